// A small file system of its own, for runs that fill the disk: a tmpfs
// mounted on a fresh folder (root only; where mounting is not permitted,
// mounted() is false and error() says why), unmounted when the object goes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace test_support {

namespace fs = std::filesystem;

class SmallDisk {
 public:
  // Mounts a tmpfs of `kilobytes` on `dir` (made here).
  SmallDisk(const fs::path& dir, int kilobytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }
  // The bytes still free, and the size of a block (what a file takes at
  // least).
  size_t free_bytes() const;
  size_t block() const;
  // Fills the disk (a file "filler") until only `bytes`, rounded down to
  // whole blocks, are free.
  void LeaveFree(size_t bytes) const;

 private:
  fs::path path_;
  std::string error_;
  bool mounted_ = false;
};

}  // namespace test_support
