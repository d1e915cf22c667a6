// Owners and permissions in tests. Root can give files to another user and
// run a program as one; a test that needs root skips elsewhere, and fails
// where WEXA_NO_SKIP is set (CI runs as root). Use WEXA_NEEDS_ROOT() in a
// test body.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/skip.h"

namespace test_support {

// Another user's ids, for root to give files to and to run programs as.
inline constexpr uid_t kOtherUid = 1000;
inline constexpr gid_t kOtherGid = 1000;

bool IsRoot();

// `argv` as run as kOtherUid (through setpriv) when root, else as it is:
// for what root's privileges would let pass (a read-only folder).
std::vector<std::string> Unprivileged(std::vector<std::string> argv);

// Runs `body` in a child process as kOtherUid and kOtherGid (the caller
// must be root) and returns what it returns.
std::string AsOtherUser(const std::function<std::string()>& body);

}  // namespace test_support

#define WEXA_NEEDS_ROOT()                          \
  do {                                             \
    if (!::test_support::IsRoot()) WEXA_SKIP("needs root"); \
  } while (false)
