// A fresh directory under the system's temporary directory, removed when
// the object goes unless the running test failed (or `keep` is set): then
// its path is printed and the files stay for a look.
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace test_support {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }
  // Writes `bytes` to `name` in the directory, making folders on the way.
  void Write(const std::string& name, const std::string& bytes) const;
  // The bytes of `name` in the directory, or "" when it cannot be read.
  std::string Read(const std::string& name) const;
  bool keep = false;

 private:
  fs::path path_;
};

// Makes the directory the current one for as long as it lives.
class InDirectory {
 public:
  explicit InDirectory(const fs::path& dir);
  ~InDirectory();
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  fs::path old_;
};

void WriteFile(const fs::path& file, const std::string& bytes);
std::string ReadFile(const fs::path& file);
// The names of what a directory holds.
std::set<std::string> Entries(const fs::path& dir);

}  // namespace test_support
