// A test that cannot run here (a tool, a device or a permission is missing)
// skips with a reason; where WEXA_NO_SKIP is set in the environment (CI),
// nothing may be skipped and the same reason fails the test. Use in a test
// body or SetUp: WEXA_SKIP("no /dev/full"), WEXA_SKIP("cannot mount: " << e).
#pragma once

#include <gtest/gtest.h>

namespace test_support {

// WEXA_NO_SKIP is set and not empty.
bool NoSkip();

}  // namespace test_support

#define WEXA_SKIP(reason)                                                \
  do {                                                                   \
    if (::test_support::NoSkip()) {                                      \
      GTEST_FAIL() << "cannot run, and WEXA_NO_SKIP is set: " << reason; \
    } else {                                                             \
      GTEST_SKIP() << reason;                                            \
    }                                                                    \
  } while (false)
