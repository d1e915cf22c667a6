/*
 * Mounts a tmpfs of a given size and fills it to a chosen amount of free room. A failed mount does
 * not throw, so callers check mounted() first: without the mount, the path is a plain folder on
 * the surrounding file system.
 */
#include "tests/support/small_disk.h"

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace test_support {

SmallDisk::SmallDisk(const fs::path& dir, int kilobytes) : path_(dir) {
  fs::create_directories(path_);
  const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
  if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
              options.c_str()) != 0) {
    error_ = std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallDisk::~SmallDisk() {
  // MNT_DETACH lets the unmount go through even while files on the disk are open.
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

size_t SmallDisk::free_bytes() const {
  struct statvfs vfs {};
  if (::statvfs(path_.c_str(), &vfs) != 0) return 0;
  return size_t(vfs.f_bavail) * vfs.f_frsize;
}

size_t SmallDisk::block() const {
  struct statvfs vfs {};
  if (::statvfs(path_.c_str(), &vfs) != 0) return 0;
  return vfs.f_bsize;
}

void SmallDisk::LeaveFree(size_t bytes) const {
  // An earlier filler goes first, so that its room counts as free again.
  fs::remove(path_ / "filler");
  // With blocks of 4096 bytes, a request for 10000 keeps 8192.
  const size_t free = free_bytes(), keep = bytes / block() * block();
  if (free < keep) throw std::runtime_error("the small disk has too little room");
  {
    // The inner scope closes the file, so its data is written out before the check below.
    std::ofstream filler(path_ / "filler", std::ios::binary);
    filler << std::string(free - keep, 'x');
  }
  if (free_bytes() != keep)
    throw std::runtime_error("the small disk did not fill as asked");
}

}  // namespace test_support
