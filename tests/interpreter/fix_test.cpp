// wexapro --check --fix and the files --check opens: regular files only,
// never waited on or read without end; the fix is a durable replace that
// keeps owner, group and permissions, follows a link only to a file of the
// link's owner, leaves alone what it must not replace, and gives up when the
// file changed while it was read. The built binary with a time limit, and
// in-process runs where a call is made to fail.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/io.h"
#include "files/open.h"
#include "interpreter/check.h"
#include "tests/support/run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/users.h"

#ifndef WEXAPRO_PATH
#error "WEXAPRO_PATH must name the wexapro binary"
#endif

namespace interpreter {
namespace {

namespace fs = std::filesystem;
using test_support::Entries;
using test_support::Result;

const std::string kLf = "COLOR\n14, 1\nCENTER\n3\nHi\n";
const std::string kCrLf = "COLOR\r\n14, 1\r\nCENTER\r\n3\r\nHi\r\n";

struct stat Stat(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

class Fix : public testing::Test {
 protected:
  std::string P(const std::string& name) const { return (dir_ / name).string(); }
  // wexapro ARGS in the folder (its output kept elsewhere).
  Result Wexapro(std::vector<std::string> args) const {
    args.insert(args.begin(), WEXAPRO_PATH);
    return test_support::Exec(args, dir_.path(), 20, logs_.path());
  }
  // --check --fix in-process, as the summary and the rest say.
  std::string RunFix(const std::string& path) const {
    std::ostringstream out;
    RunCheck({path}, true, false, out);
    return out.str();
  }
  static std::string CannotFix(const std::string& path, const std::string& why) {
    return path + ": error: cannot fix the line ends: " + why + "\n";
  }
  test_support::TempDir dir_, logs_;
};

TEST_F(Fix, RewritesLineEndsKeepingTheFileAndNothingBeside) {
  dir_.Write("lf.wex", kLf);
  dir_.Write("sub/target.wex", kLf);
  fs::create_symlink("sub/target.wex", dir_ / "link.wex");
  ASSERT_EQ(::chmod(P("lf.wex").c_str(), 0640), 0);
  Result r = Wexapro({"--check", "--fix", "lf.wex", "link.wex"});
  EXPECT_EQ(r.status, 0) << test_support::Describe(r);
  EXPECT_EQ(r.out, "lf.wex: fixed: 5 line ends now CR LF\n"
                   "link.wex: fixed: 5 line ends now CR LF\n"
                   "2 scripts checked: 0 errors, 0 warnings\n");
  EXPECT_EQ(dir_.Read("lf.wex"), kCrLf);
  EXPECT_EQ(dir_.Read("sub/target.wex"), kCrLf) << "the link's target";
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.wex"));
  EXPECT_EQ(Stat(P("lf.wex")).st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(dir_.path()), (std::set<std::string>{"lf.wex", "link.wex", "sub"}));
}

// Root fixing a user's file leaves it the user's.
TEST_F(Fix, RootKeepsTheOwnerAndGroup) {
  WEXA_NEEDS_ROOT();
  dir_.Write("lf.wex", kLf);
  ASSERT_EQ(::chown(P("lf.wex").c_str(), test_support::kOtherUid,
                    test_support::kOtherGid), 0);
  ASSERT_EQ(::chmod(P("lf.wex").c_str(), 0640), 0);
  Result r = Wexapro({"--check", "--fix", "lf.wex"});
  EXPECT_EQ(r.status, 0) << test_support::Describe(r);
  EXPECT_EQ(dir_.Read("lf.wex"), kCrLf);
  const struct stat st = Stat(P("lf.wex"));
  EXPECT_EQ(st.st_uid, test_support::kOtherUid);
  EXPECT_EQ(st.st_gid, test_support::kOtherGid);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Each is refused with its reason, and the file stays as it was: same
// bytes, same file, same mode. The check runs on.
TEST_F(Fix, LeavesAloneWhatItMustNotReplace) {
  dir_.Write("setuid.wex", kLf);
  dir_.Write("linked.wex", kLf);
  fs::create_hard_link(dir_ / "linked.wex", dir_ / "other-name.wex");
  ASSERT_EQ(::chmod(P("setuid.wex").c_str(), 06755), 0);
  if (test_support::IsRoot()) {
    ASSERT_EQ(::chown(P("setuid.wex").c_str(), test_support::kOtherUid,
                      test_support::kOtherGid), 0);
    ASSERT_EQ(::chmod(P("setuid.wex").c_str(), 06755), 0);
  }
  const struct {
    const char* name;
    std::string why;
  } cases[] = {
      {"setuid.wex", "it is set-user-ID or set-group-ID (mode 6755): such a "
                     "file is never rewritten"},
      {"linked.wex", "it has 1 other hard link: a new file in its place would "
                     "part it from them (they would keep the old contents)"},
  };
  for (const auto& c : cases) {
    const struct stat before = Stat(P(c.name));
    Result r = Wexapro({"--check", "--fix", c.name});
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.out.rfind(CannotFix(c.name, c.why), 0), 0u) << r.out;
    EXPECT_NE(r.out.find("line ends are LF only"), std::string::npos) << r.out;
    const struct stat after = Stat(P(c.name));
    EXPECT_EQ(dir_.Read(c.name), kLf) << c.name;
    EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
    EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
    EXPECT_EQ(after.st_uid, before.st_uid) << c.name;
  }
  EXPECT_EQ(Stat(P("other-name.wex")).st_ino, Stat(P("linked.wex")).st_ino);
}

// A file its user may not write is theirs to keep as it is, even in a
// folder that would take the new file: refused, nothing changed.
TEST_F(Fix, AReadOnlyFileIsLeftAsItIs) {
  dir_.Write("read-only.wex", kLf);
  ASSERT_EQ(::chmod(P("read-only.wex").c_str(), 0444), 0);
  if (test_support::IsRoot()) {
    for (const std::string& p : {dir_.path().string(), P("read-only.wex")})
      ASSERT_EQ(::chown(p.c_str(), test_support::kOtherUid, test_support::kOtherGid), 0);
  }
  const struct stat before = Stat(P("read-only.wex"));
  std::vector<std::string> argv = {WEXAPRO_PATH, "--check", "--fix", "read-only.wex"};
  Result r = test_support::Exec(test_support::Unprivileged(argv), dir_.path(), 20,
                                logs_.path());
  EXPECT_EQ(r.status, 1) << test_support::Describe(r);
  EXPECT_EQ(r.out.rfind(CannotFix("read-only.wex",
                                  "it cannot be written (Permission denied)"), 0),
            0u)
      << r.out;
  EXPECT_EQ(dir_.Read("read-only.wex"), kLf);
  EXPECT_EQ(Stat(P("read-only.wex")).st_ino, before.st_ino);
}

// A user's link to a file only root may change is not followed by root's
// fix (the rule of the kernel's protected symlinks).
TEST_F(Fix, RootDoesNotFollowAUsersLinkToRootsFile) {
  WEXA_NEEDS_ROOT();
  dir_.Write("rootonly/copy", kLf);
  ASSERT_EQ(::chmod(P("rootonly").c_str(), 0700), 0);
  fs::create_directory(dir_ / "user");
  fs::create_symlink("../rootonly/copy", dir_ / "user/talk.wex");
  ASSERT_EQ(::lchown(P("user/talk.wex").c_str(), test_support::kOtherUid,
                     test_support::kOtherGid), 0);
  Result r = Wexapro({"--check", "--fix", "user/talk.wex"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.rfind(CannotFix("user/talk.wex",
                                  "the link user/talk.wex, owned by " +
                                      files::OwnerName(test_support::kOtherUid) +
                                      ", leads to user/../rootonly/copy, owned by " +
                                      files::OwnerName(0) +
                                      ": a link is followed only to a file of "
                                      "its own owner"),
                        0),
            0u)
      << r.out;
  EXPECT_EQ(dir_.Read("rootonly/copy"), kLf);
}

// A FIFO would block the open for ever and a device be read without end
// (until memory runs out): both are refused at once, and left as they are.
TEST_F(Fix, SpecialFilesAreNeitherWaitedOnNorReplaced) {
  ASSERT_EQ(::mkfifo(P("p.wex").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", dir_ / "zero.wex");
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"--check", "p.wex"}, "p.wex: error: cannot open it: it is a FIFO, not a regular file\n"},
      {{"--check", "--fix", "p.wex"},
       "p.wex: error: cannot open it: it is a FIFO, not a regular file\n"},
      {{"--check", "--fix", "/dev/zero"},
       "/dev/zero: error: cannot open it: it is a character device, not a "
       "regular file\n"},
      {{"--check", "--fix", "zero.wex"},
       "zero.wex: error: cannot open it: it is a character device, not a "
       "regular file\n"},
  };
  for (const auto& c : cases) {
    Result r = Wexapro(c.args);
    EXPECT_EQ(r.status, 1) << c.args.back() << ": " << test_support::Describe(r);
    EXPECT_EQ(r.out, c.out + "1 script checked: 1 error, 0 warnings\n");
  }
  EXPECT_TRUE(fs::is_fifo(dir_ / "p.wex"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "zero.wex"));
}

// A full disk (here a file size limit) while writing, a folder where no
// file can be made beside, a rename that fails: the file stays as it was
// and nothing is left beside it.
TEST_F(Fix, AFailedWriteOrRenameChangesNothing) {
  const std::string big = [] {
    std::string s;
    while (s.size() < 16384) s += "PRINT \"a line of a script\";\n";
    return s;
  }();
  dir_.Write("big.wex", big);
  Result r = test_support::Exec(
      {"/bin/bash", "-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\"",
       WEXAPRO_PATH, "--check", "--fix", "big.wex"},
      dir_.path(), 20, logs_.path());
  EXPECT_EQ(r.status, 1) << test_support::Describe(r);
  EXPECT_EQ(r.out.rfind(CannotFix("big.wex", "cannot write the new file: File too large"), 0), 0u)
      << r.out;
  EXPECT_EQ(dir_.Read("big.wex"), big);
  EXPECT_EQ(Entries(dir_.path()), std::set<std::string>{"big.wex"});

  // A read-only folder (for root's fix, as another user: root writes any).
  dir_.Write("ro/lf.wex", kLf);
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  if (test_support::IsRoot()) {
    ASSERT_EQ(::chown(P("ro/lf.wex").c_str(), test_support::kOtherUid,
                      test_support::kOtherGid), 0);
  }
  ASSERT_EQ(::chmod(P("ro").c_str(), 0555), 0);
  r = test_support::Exec(
      test_support::Unprivileged({WEXAPRO_PATH, "--check", "--fix", "ro/lf.wex"}),
      dir_.path(), 20, logs_.path());
  EXPECT_EQ(r.status, 1) << test_support::Describe(r);
  EXPECT_EQ(r.out.rfind(CannotFix("ro/lf.wex", "cannot create a file beside it: "
                                               "Permission denied"),
                        0),
            0u)
      << r.out;
  EXPECT_EQ(dir_.Read("ro/lf.wex"), kLf);
  ASSERT_EQ(::chmod(P("ro").c_str(), 0755), 0);

  dir_.Write("lf.wex", kLf);
  {
    files::IoOverride io({.renameat = [](int, const char*, int, const char*) {
      errno = EXDEV;
      return -1;
    }});
    EXPECT_EQ(RunFix(P("lf.wex")).rfind(
                  CannotFix(P("lf.wex"), "cannot put the new file in its place: "
                                         "Invalid cross-device link"),
                  0),
              0u);
  }
  EXPECT_EQ(dir_.Read("lf.wex"), kLf);
  EXPECT_EQ(Entries(dir_.path()), (std::set<std::string>{"big.wex", "lf.wex", "ro"}));
}

// What was written to the file, or saved in its place, while the fix read
// it is kept: the fix gives up (and says to run it again).
TEST_F(Fix, AFileChangedWhileItWasReadIsLeftAsItIs) {
  const struct {
    const char* name;
    std::function<void()> change;
    std::string why, after;
  } cases[] = {
      {"a line appended",
       [&] { std::ofstream(P("lf.wex"), std::ios::app) << "BEEP\n"; },
       "it changed while it was being read", kLf + "BEEP\n"},
      {"an editor's save", [&] {
         dir_.Write("lf.wex.new", "BEEP\r\n");
         fs::rename(dir_ / "lf.wex.new", dir_ / "lf.wex");
       },
       "another file was put in its place while it was being read", "BEEP\r\n"},
  };
  for (const auto& c : cases) {
    dir_.Write("lf.wex", kLf);
    bool changed = false;
    std::string out;
    {
      files::IoOverride io({.write = [&](int fd, const void* p, size_t n) {
        if (!changed) c.change();
        changed = true;
        return ::write(fd, p, n);
      }});
      out = RunFix(P("lf.wex"));
    }
    EXPECT_EQ(out.rfind(CannotFix(P("lf.wex"),
                                  c.why + ": it is left as it is (fix it again)"),
                        0),
              0u)
        << c.name << ": " << out;
    EXPECT_EQ(dir_.Read("lf.wex"), c.after) << c.name;
    EXPECT_EQ(Entries(dir_.path()), std::set<std::string>{"lf.wex"}) << c.name;
  }
}

// A fix killed before its rename leaves its file beside; the next fix in
// that folder removes it.
TEST_F(Fix, LeftoversOfAKilledFixAreRemoved) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  dir_.Write(".wexa-" + std::to_string(pid) + "-lf.wex", "COLOR\r\n14, 1\r\nCEN");
  dir_.Write("lf.wex", kLf);
  Result r = Wexapro({"--check", "--fix", "lf.wex"});
  EXPECT_EQ(r.status, 0) << test_support::Describe(r);
  EXPECT_EQ(Entries(dir_.path()), std::set<std::string>{"lf.wex"});
}

}  // namespace
}  // namespace interpreter
