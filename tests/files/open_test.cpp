// Opening files to read and to change: regular files only, never waiting
// on a FIFO or a device; links only to a file of their own owner.
#include "files/open.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/users.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using test_support::kOtherGid;
using test_support::kOtherUid;

// Closes the wanted message of each refused link below, after the two paths and owners.
const std::string kFollowedOnly =
    ": a link is followed only to a file of its own owner";

// Gives each test a folder to work in; P turns a name in it into the full path, since the
// functions under test take paths and report them in errors.
class Open : public testing::Test {
 protected:
  std::string P(const std::string& name) const { return (dir_ / name).string(); }
  void Link(const std::string& name, const std::string& to) const {
    // The target is stored as given, so a relative one is resolved from the link's own folder, not
    // from the working directory.
    fs::create_symlink(to, dir_ / name);
  }
  // Changes the link itself, not what it leads to, which lets a link and its file have different
  // owners. The uid serves as the gid too. A failed ASSERT leaves only this helper, and the test
  // goes on.
  static void Own(const std::string& path, uid_t uid) {
    ASSERT_EQ(::lchown(path.c_str(), uid, uid), 0) << path;
  }
  test_support::TempDir dir_;
};

// A FIFO with no writer would block an open for ever; a device would be
// read without end.
TEST_F(Open, OnlyRegularFilesAndNeverWaits) {
  // Six bytes, the size checked at the end through the stat that OpenForReading returns.
  dir_.Write("script.wex", "BEEP\r\n");
  ASSERT_EQ(::mkfifo(P("fifo").c_str(), 0644), 0);
  fs::create_directory(dir_ / "folder");
  Link("link", "script.wex");
  Link("fifo-link", "fifo");
  // An empty want means the open succeeds: the descriptor must be valid exactly when there is no
  // error.
  const struct {
    std::string path;
    std::string want;
  } cases[] = {
      {P("script.wex"), ""},
      {P("link"), ""},
      {P("fifo"), "it is a FIFO, not a regular file"},
      {P("fifo-link"), "it is a FIFO, not a regular file"},
      {P("folder"), "it is a folder, not a regular file"},
      {"/dev/zero", "it is a character device, not a regular file"},
      {P("missing"), "No such file or directory"},
  };
  for (const auto& c : cases) {
    ReadFile read = OpenForReading(c.path);
    EXPECT_EQ(read.error, c.want) << c.path;
    EXPECT_EQ(bool(read.fd), c.want.empty()) << c.path;
    // kWriteOrCreate is left out because it would make the file "missing". A FIFO must give the
    // same message for writing, where a non-blocking open without a reader would by itself fail
    // with ENXIO.
    for (Access access : {Access::kRead, Access::kWrite}) {
      Target target = OpenTarget(c.path, access);
      EXPECT_EQ(target.error, c.want) << c.path;
      EXPECT_EQ(bool(target.fd), c.want.empty()) << c.path;
    }
  }
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
  EXPECT_EQ(OpenForReading(P("script.wex")).st.st_size, 6);
}

TEST_F(Open, TargetNamesTheFileAndItsFolder) {
  dir_.Write("sub/a.wex", "x");
  Link("to-a", "sub/a.wex");
  // The target is described past the link: path, name and folder are those of sub/a.wex, so a
  // replace made with folder and name lands beside the real file and not beside the link.
  Target t = OpenTarget(P("to-a"), Access::kWrite);
  ASSERT_TRUE(t) << t.error;
  EXPECT_EQ(t.path, P("sub/a.wex"));
  EXPECT_EQ(t.name, "a.wex");
  EXPECT_TRUE(t.existed);
  EXPECT_FALSE(t.created);
  struct stat folder, sub;
  ASSERT_EQ(::fstat(t.folder.get(), &folder), 0);
  ASSERT_EQ(::stat(P("sub").c_str(), &sub), 0);
  // Equal inodes show that the descriptor is of sub, not of the folder that holds the link.
  EXPECT_EQ(folder.st_ino, sub.st_ino);
  // The one byte lands at offset 0 over the "x"; a descriptor opened for appending would leave
  // "xy".
  EXPECT_EQ(::write(t.fd.get(), "y", 1), 1);
  EXPECT_EQ(dir_.Read("sub/a.wex"), "y");
  EXPECT_EQ(fs::read_symlink(dir_ / "to-a"), "sub/a.wex") << "the link stays";
}

// A file made for writing is on the disk with its folder's entry synced.
TEST_F(Open, CreatesAndSyncsTheFolder) {
  int folder_syncs = 0;
  // Counts syncs of folders only, so a sync of the new file itself would not upset the count; the
  // real fsync still runs.
  IoOverride io({.fsync = [&](int fd) {
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) ++folder_syncs;
    return ::fsync(fd);
  }});
  Target t = OpenTarget(P("new.wex"), Access::kWriteOrCreate);
  ASSERT_TRUE(t) << t.error;
  EXPECT_TRUE(t.created);
  EXPECT_FALSE(t.existed);
  EXPECT_EQ(folder_syncs, 1);
  EXPECT_EQ(fs::file_size(dir_ / "new.wex"), 0u);

  // The second open finds the file, so created is false and the folder is not synced again: the
  // count stays 1.
  t = OpenTarget(P("new.wex"), Access::kWriteOrCreate);
  EXPECT_FALSE(t.created) << "made once";
  EXPECT_EQ(folder_syncs, 1);

  t = OpenTarget(P("no/such/new.wex"), Access::kWriteOrCreate);
  EXPECT_EQ(t.error, "No such file or directory");
  EXPECT_FALSE(t.existed);
  // Only kWriteOrCreate makes a file; a link to nothing makes none.
  EXPECT_EQ(OpenTarget(P("other.wex"), Access::kWrite).error,
            "No such file or directory");
  // A plain open with O_CREAT follows a dangling link and makes the file it names, so the error
  // alone is not enough: nowhere.wex must also still be absent.
  Link("dangling", "nowhere.wex");
  EXPECT_EQ(OpenTarget(P("dangling"), Access::kWriteOrCreate).error,
            "it is a link to " + P("nowhere.wex") + ", which does not exist");
  EXPECT_FALSE(fs::exists(dir_ / "nowhere.wex"));
}

// The kernel's protected-symlinks rule: a link leads on only to a file of
// its own owner, through every link of a chain.
TEST_F(Open, LinksAreFollowedOnlyToAFileOfTheirOwnOwner) {
  // Giving files and links to another user takes root. Whatever is not passed to Own below stays
  // root's.
  WEXA_NEEDS_ROOT();
  dir_.Write("root.wex", "root's");
  dir_.Write("user.wex", "the user's");
  Own(P("user.wex"), kOtherUid);
  Link("root-to-root", "root.wex");
  Link("user-to-user", "user.wex");
  Own(P("user-to-user"), kOtherUid);
  Link("user-to-root", "root.wex");
  Own(P("user-to-root"), kOtherUid);
  Link("root-to-user", "user.wex");
  Link("chain", "user-to-user");  // root's link to the user's
  Own(P("chain"), kOtherUid);
  Link("mixed", "root-to-user");  // the user's link to root's to the user's
  // The first link and the final file are both the user's; only root-to-user between them differs.
  // Comparing just the two ends would let this through, so the error must name the middle link.
  Own(P("mixed"), kOtherUid);
  const std::string root = OwnerName(0), user = OwnerName(kOtherUid);
  const struct {
    const char* name;
    std::string want;
  } cases[] = {
      {"root-to-root", ""},
      {"user-to-user", ""},
      {"chain", ""},
      {"user-to-root", "the link " + P("user-to-root") + ", owned by " + user +
                           ", leads to " + P("root.wex") + ", owned by " + root +
                           kFollowedOnly},
      {"root-to-user", "the link " + P("root-to-user") + ", owned by " + root +
                           ", leads to " + P("user.wex") + ", owned by " + user +
                           kFollowedOnly},
      {"mixed", "the link " + P("root-to-user") + ", owned by " + root +
                    ", leads to " + P("user.wex") + ", owned by " + user +
                    kFollowedOnly},
  };
  // All three kinds of access must agree, as the rule depends on owners and not on what the file
  // is opened for.
  for (const auto& c : cases)
    for (Access access : {Access::kRead, Access::kWrite, Access::kWriteOrCreate}) {
      Target t = OpenTarget(P(c.name), access);
      EXPECT_EQ(t.error, c.want) << c.name;
      EXPECT_EQ(bool(t.fd), c.want.empty()) << c.name;
    }
  // The opens for writing that succeeded must not have truncated anything.
  EXPECT_EQ(dir_.Read("root.wex"), "root's");
  EXPECT_EQ(dir_.Read("user.wex"), "the user's");
}

// NotReplaceable judges by the stat alone, from the mode bits and the link count; an empty string
// means the file may be replaced.
TEST_F(Open, WhatAReplaceRefuses) {
  dir_.Write("plain.wex", "x");
  for (const char* name : {"setuid.wex", "setgid.wex", "one-link.wex", "two-links.wex"})
    dir_.Write(name, "x");
  ASSERT_EQ(::chmod(P("setuid.wex").c_str(), 04755), 0);
  ASSERT_EQ(::chmod(P("setgid.wex").c_str(), 02750), 0);
  // The link count includes the file's own name: a count of 2 is reported as "1 other hard link",
  // and 3 as "2 other hard links".
  fs::create_hard_link(dir_ / "one-link.wex", dir_ / "other");
  fs::create_hard_link(dir_ / "two-links.wex", dir_ / "other2");
  fs::create_hard_link(dir_ / "two-links.wex", dir_ / "other3");
  const std::string parted =
      ": a new file in its place would part it from them (they would keep the "
      "old contents)";
  const struct {
    const char* name;
    std::string want;
  } cases[] = {
      {"plain.wex", ""},
      {"setuid.wex", "it is set-user-ID or set-group-ID (mode 4755): such a "
                     "file is never rewritten"},
      {"setgid.wex", "it is set-user-ID or set-group-ID (mode 2750): such a "
                     "file is never rewritten"},
      {"one-link.wex", "it has 1 other hard link" + parted},
      {"two-links.wex", "it has 2 other hard links" + parted},
  };
  for (const auto& c : cases) {
    struct stat st;
    ASSERT_EQ(::stat(P(c.name).c_str(), &st), 0);
    EXPECT_EQ(NotReplaceable(st), c.want) << c.name;
  }
}

}  // namespace
}  // namespace files
