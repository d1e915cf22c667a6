// Opening the files the programs read and change. Only regular files are
// opened, and without blocking: a FIFO or a device is refused at once,
// never waited on or read without end. A file that is to be changed is
// found through a symbolic link only when the link and its target have the
// same owner (the rule of the kernel's protected symlinks), so nobody is
// led into changing a file of another user through a link they do not own.
#pragma once

#include <sys/stat.h>

#include <string>

#include "files/io.h"

namespace files {

// What a file of this mode is, for messages: "a FIFO", "a folder", ...
std::string KindOf(mode_t mode);

// The owner as messages name it: "alice (uid 1000)", or "uid 1000".
std::string OwnerName(uid_t uid);

// "it is a FIFO, not a regular file" for a mode that is not a regular
// file's; "" for one that is.
std::string NotRegular(mode_t mode);

// A regular file open for reading (links followed freely), as it was when
// opened; on failure `error` says why ("No such file or directory", "it is
// a FIFO, not a regular file") and `fd` is closed.
struct ReadFile {
  Fd fd;
  struct stat st {};
  std::string error;
  explicit operator bool() const { return error.empty(); }
};
ReadFile OpenForReading(const std::string& path);

enum class Access {
  kRead,           // to be replaced: opened for reading
  kWrite,          // to be written in place
  kWriteOrCreate,  // the same, made (empty) when it does not exist
};

// A regular file that is to be changed, found by the link rule above.
struct Target {
  Fd folder;         // the folder that holds it
  std::string name;  // its name there
  std::string path;  // its path (a link's target, when it was found by one)
  Fd fd;             // open as asked
  struct stat st {};  // as opened
  bool created = false;  // kWriteOrCreate made it (and synced its folder)
  bool existed = false;  // something was there by the name given
  std::string error;     // why it could not be opened; then fd is closed
  explicit operator bool() const { return error.empty(); }
};
Target OpenTarget(const std::string& path, Access access);

// Why a file that is regular and open cannot be replaced by a new one: it
// has other hard links (they would keep the old file), or it is setuid or
// setgid (such a file is never rewritten). "" when it can be.
std::string NotReplaceable(const struct stat& st);

// Why this user may not have an opened target rewritten: its mode does not
// let them write it (a replace would get past that). "" when it does.
std::string NotWritable(const Target& target);

// The folder part of a path ("" for a bare name, else up to and with the
// last slash) and the name after it.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// Opens the folder of `path` ("." for a bare name) for the *at calls.
Fd OpenFolderOf(const std::string& path);

// Makes the folder's entries durable: fsync on it. 0, or the errno (a
// folder that cannot be synced, EINVAL, counts as synced).
int SyncFolder(int folder);

}  // namespace files
