// Running a built program: argv as given (no shell), in a directory, stdin
// from /dev/null, stdout and stderr captured, killed when it passes a time
// limit.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

namespace fs = std::filesystem;

struct Result {
  int status = -1;      // exit status, or -1 when killed by a signal
  int signal = 0;       // the signal that ended it, if any
  bool timed_out = false;
  std::string out, err;
  double seconds = 0;   // wall time
  long max_rss_kb = 0;  // peak resident set of the child
};

// Starts `argv` (argv[0] a path) in `dir` with stdin from /dev/null and
// stdout/stderr into out.txt and err.txt in `logs` (default: `dir`).
// Returns the process id.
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

}  // namespace test_support
