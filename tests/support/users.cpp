/*
 * Lets a test running as root act as an ordinary user. Unprivileged does it for a program, by
 * putting setpriv in front of its command line; AsOtherUser does it for a function, in a forked
 * child whose string comes back through a pipe. Other changes the function makes in memory are
 * lost with the child.
 */
#include "tests/support/users.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

namespace test_support {

bool IsRoot() { return ::geteuid() == 0; }

std::vector<std::string> Unprivileged(std::vector<std::string> argv) {
  if (!IsRoot()) return argv;
  argv.insert(argv.begin(),
              {"/usr/bin/setpriv", "--reuid=" + std::to_string(kOtherUid),
               "--regid=" + std::to_string(kOtherGid), "--clear-groups", "--"});
  return argv;
}

std::string AsOtherUser(const std::function<std::string()>& body) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    std::string said = "cannot become the other user";
    // The user id goes last, because giving up root also gives up the right to change groups.
    if (::setgroups(0, nullptr) == 0 && ::setresgid(kOtherGid, kOtherGid, kOtherGid) == 0 &&
        ::setresuid(kOtherUid, kOtherUid, kOtherUid) == 0)
      said = body();
    size_t done = 0;
    while (done < said.size()) {
      const ssize_t n = ::write(pipe_fds[1], said.data() + done, said.size() - done);
      if (n <= 0) break;
      done += size_t(n);
    }
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string said;
  char chunk[4096];
  // Read to the end before waitpid: a child with more to say than the pipe holds would otherwise
  // block for good.
  for (ssize_t n; (n = ::read(pipe_fds[0], chunk, sizeof chunk)) > 0;)
    said.append(chunk, size_t(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return said;
}

}  // namespace test_support
