/*
 * Runs a program as a child process and collects how it ended, what it wrote and what it used.
 * Spawn forks and points the child's output at two files; Wait polls until the child ends or the
 * limit passes, then reads the same files back. Both must therefore be given the same folder,
 * which Exec sees to.
 */
#include "tests/support/run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace test_support {

pid_t Spawn(const std::vector<std::string>& argv, const fs::path& dir,
            const fs::path& logs) {
  // The array and both paths are built before the fork, since allocating memory in the child would
  // not be async-signal-safe. The pointers lead into argv's own strings.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const fs::path& to = logs.empty() ? dir : logs;
  const std::string out = (to / "out.txt").string();
  const std::string err = (to / "err.txt").string();
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  // The child: only async-signal-safe calls until exec.
  int in_fd = ::open("/dev/null", O_RDONLY);
  int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The logs are opened before the chdir, so a relative log folder is taken from the parent's
  // current directory, while a relative argv[0] is looked up from dir. Status 126 means this setup
  // failed, 127 that the exec did.
  if (in_fd < 0 || out_fd < 0 || err_fd < 0 || ::chdir(dir.c_str()) != 0)
    ::_exit(126);
  ::dup2(in_fd, 0);
  ::dup2(out_fd, 1);
  ::dup2(err_fd, 2);
  ::execv(args[0], args.data());
  ::_exit(127);
}

Result Wait(pid_t pid, const fs::path& logs, double timeout) {
  Result r;
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                         start)
        .count();
  };
  int raw = 0;
  struct rusage usage {};
  for (;;) {
    pid_t done = ::wait4(pid, &raw, WNOHANG, &usage);
    if (done == pid) break;
    if (done < 0) {
      r.err = "wait4 failed";
      return r;
    }
    // Reached only while the child still runs, so one that has already ended is not marked timed
    // out. The blocking wait4 after the kill reaps the child and fills in raw and usage.
    if (elapsed() > timeout) {
      r.timed_out = true;
      ::kill(pid, SIGKILL);
      ::wait4(pid, &raw, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  r.seconds = elapsed();
  r.max_rss_kb = usage.ru_maxrss;
  if (WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) r.signal = WTERMSIG(raw);
  std::ifstream out(logs / "out.txt", std::ios::binary),
      err(logs / "err.txt", std::ios::binary);
  std::stringstream o, e;
  o << out.rdbuf();
  e << err.rdbuf();
  r.out = o.str();
  r.err = e.str();
  return r;
}

Result Exec(const std::vector<std::string>& argv, const fs::path& dir,
            double timeout, const fs::path& logs) {
  return Wait(Spawn(argv, dir, logs), logs.empty() ? dir : logs, timeout);
}

std::string Describe(const Result& r) {
  std::ostringstream s;
  if (r.timed_out) s << "timed out after " << r.seconds << " s; ";
  if (r.signal) s << "killed by signal " << r.signal << "; ";
  s << "status " << r.status << "; stderr: " << r.err.substr(0, 2000);
  return s.str();
}

}  // namespace test_support
