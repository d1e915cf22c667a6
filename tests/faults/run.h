// Running the built programs for fault tests: a temporary directory per
// test, processes with a time limit (killed and reported when they pass
// it), the files they leave, and screenshots compared by colour index.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display.h"

namespace faults_test {

namespace fs = std::filesystem;

struct Result {
  int status = -1;      // exit status, or -1 when killed by a signal
  int signal = 0;       // the signal that ended it, if any
  bool timed_out = false;
  std::string out, err;
  double seconds = 0;   // wall time
  long max_rss_kb = 0;  // peak resident set of the child
};

// A fresh directory under the temp directory, removed at destruction
// unless `keep` was set (a failed test keeps its files for a look).
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool keep = false;

 private:
  fs::path path_;
};

// Starts `argv` in `dir` with stdin from /dev/null and stdout/stderr into
// out.txt and err.txt in `logs` (default: `dir`). Returns the process id.
pid_t Spawn(const std::vector<std::string>& argv, const fs::path& dir,
            const fs::path& logs = {});
// Waits for `pid` at most `timeout` seconds, then kills it (SIGKILL) and
// marks the result timed out. Reads out.txt and err.txt from `logs`.
Result Wait(pid_t pid, const fs::path& logs, double timeout);
// Spawn, then Wait.
Result Exec(const std::vector<std::string>& argv, const fs::path& dir,
            double timeout = 60, const fs::path& logs = {});

// How a run ended, for failure messages.
std::string Describe(const Result& r);

// A screenshot equals the visible page of `want`, or a failure that shows
// the first differing area in both, one hex digit per pixel.
testing::AssertionResult SameScreen(const fs::path& png,
                                    const platform::Display& want);

// The interpreter's screen after loading: mode 9, flooded cyan.
platform::Display CyanScreen();

}  // namespace faults_test
