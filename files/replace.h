// The one durable replace, for every file a program rewrites (--fix, the
// designer's kept copy). The new contents go into a file beside the old one
// in the same folder, which takes the old file's owner, group and
// permission bits (never set-user-ID or set-group-ID) or is given up when
// they cannot be kept; it is synced and renamed over the old name, and the
// folder is synced. Whatever happens, the name holds the old contents or
// the new, whole. The file beside is named ".wexa-PID-NAME": one that a
// killed process left is removed by the next replace in that folder.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>

namespace files {

// Writes the new contents into the open file beside: "" when done, or why
// not ("cannot write the new file: No space left on device").
using Fill = std::function<std::string(int fd)>;
// Looks last, once the new file is synced: "" to go on with the rename, or
// why not (the old file changed meanwhile).
using Recheck = std::function<std::string()>;

// Replaces `name` in the open `folder` by what `fill` writes, the new file
// taking the owner, group and permission bits of `model`. "" when done, or
// why not; then nothing has changed (no file beside is left), except when
// only the folder's sync failed after the rename (the message says so).
std::string Replace(int folder, const std::string& name,
                    const struct stat& model, const Fill& fill,
                    const Recheck& recheck = {});

// The name of this process's file beside `name`.
std::string TemporaryName(const std::string& name);

// Removes the files beside that replaces of processes now gone left in the
// open `folder` (killed before they could remove them).
void RemoveLeftovers(int folder);

// "" when the file open as `fd`, named `name` in `folder`, is still the one
// `as_read` describes (the same file, size, and change and modification
// times); else why not.
std::string Unchanged(int fd, int folder, const std::string& name,
                      const struct stat& as_read);

}  // namespace files
