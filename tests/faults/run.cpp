/*
 * Runs a program as a child process, gathers its exit state, output, time and memory, and compares
 * screenshots with an expected display. Exec is Spawn followed by Wait, and both must be given the
 * same log directory, since the output passes through out.txt and err.txt there. Because these are
 * files and not pipes, a child with much output does not block while the parent polls. Wait reaps
 * the child, so it can be called once for each pid.
 */
#include "run.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/hosts/png_file.h"

namespace faults_test {

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "wexa-faults-XXXXXX");
  // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the path is
  // taken only afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  if (keep) {
    std::cerr << "kept " << path_ << "\n";
    return;
  }
  // With an error code remove_all reports failure without throwing, which matters in a destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

pid_t Spawn(const std::vector<std::string>& argv, const fs::path& dir,
            const fs::path& logs) {
  // Strings and the pointer array are built before the fork, because the child must not allocate.
  // The pointers refer into argv, and execv needs the null at the end.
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
  // The logs are opened before chdir, so relative log paths still start from the caller's
  // directory. A relative program path is looked up from dir. Status 126 means this set-up failed,
  // 127 that the exec did.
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
    // WNOHANG returns 0 while the child runs, so the loop can watch the time limit between sleeps
    // of 2 ms.
    pid_t done = ::wait4(pid, &raw, WNOHANG, &usage);
    if (done == pid) break;
    if (done < 0) {
      r.err = "wait4 failed";
      return r;
    }
    if (elapsed() > timeout) {
      // The wait after the kill blocks until the child is reaped. A timed-out result therefore
      // normally carries SIGKILL as its signal too.
      r.timed_out = true;
      ::kill(pid, SIGKILL);
      ::wait4(pid, &raw, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  r.seconds = elapsed();
  r.max_rss_kb = usage.ru_maxrss;
  // A child either exits or is killed, so one of these two fields keeps its initial value.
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

testing::AssertionResult SameScreen(const fs::path& png,
                                    const platform::Display& want) {
  platform::Image got;
  try {
    got = platform::hosts::ReadPng(png.string());
  } catch (const std::exception& e) {
    return testing::AssertionFailure() << e.what();
  }
  const platform::ModeInfo& mode = want.mode();
  // Sizes are compared first, so the loops below read both sides within their bounds.
  if (got.width != mode.width || got.height != mode.height)
    return testing::AssertionFailure()
           << "screenshot is " << got.width << "x" << got.height << ", not "
           << mode.width << "x" << mode.height;
  const int page = want.visible_page();
  for (int y = 0; y < got.height; ++y)
    for (int x = 0; x < got.width; ++x) {
      if (got.At(x, y) == want.PixelAt(page, x, y)) continue;
      std::ostringstream s;
      s << "first difference at (" << x << ", " << y << "); got, then want:\n";
      // For a difference at (100, 345) on a 640 x 350 screen this prints columns 92 to 139 of rows
      // 345 to 349.
      const int x0 = std::max(0, x - 8), y1 = std::min(got.height, y + 8);
      const int x1 = std::min(got.width, x0 + 48);
      for (int yy = y; yy < y1; ++yy) {
        for (int xx = x0; xx < x1; ++xx)
          s << "0123456789ABCDEF"[got.At(xx, yy) & 15];
        s << "  ";
        for (int xx = x0; xx < x1; ++xx)
          s << "0123456789ABCDEF"[want.PixelAt(page, xx, yy) & 15];
        s << "\n";
      }
      return testing::AssertionFailure() << s.str();
    }
  return testing::AssertionSuccess();
}

platform::Display CyanScreen() {
  platform::Display d;
  // The mode is set first so that the fill works on a mode 9 page.
  d.SetMode(9);
  d.FloodFill(0, 0, 3);
  return d;
}

}  // namespace faults_test
