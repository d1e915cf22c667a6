// Starts a program and reports, on one line, the milliseconds from its
// start to the first top-level window mapped on the X display, then its
// peak resident memory (VmHWM) after it has run HOLD seconds.
// Usage: launch_probe HOLD PROGRAM [ARGS...]
#include <X11/Xlib.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  Display* x = XOpenDisplay(nullptr);
  if (!x) return 2;
  XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
  XSync(x, False);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  double ms = -1;
  while (ms < 0) {
    XEvent e;
    XNextEvent(x, &e);
    if (e.type == MapNotify)
      ms = std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now() - start).count();
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(argv[1])));
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line, hwm = "?";
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) hwm = line.substr(6);
  kill(pid, SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  std::printf("%.1f ms %s\n", ms, hwm.c_str() + hwm.find_first_not_of(" \t"));
  return 0;
}
