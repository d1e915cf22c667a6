/*
 * Gives a test a directory of its own and small helpers for whole files. TempDir's Write and Read
 * pass through WriteFile and ReadFile, but only Write makes missing folders. The destructors use
 * the error_code forms, so a failed clean-up does not throw.
 */
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace test_support {

TempDir::TempDir() {
  std::string pattern = fs::temp_directory_path() / "wexa-test-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern then holds the real path.
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a directory like " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  if (keep || ::testing::Test::HasFailure()) {
    std::cerr << "kept " << path_ << "\n";
    return;
  }
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  const fs::path file = path_ / name;
  fs::create_directories(file.parent_path());
  WriteFile(file, bytes);
}

std::string TempDir::Read(const std::string& name) const {
  return ReadFile(path_ / name);
}

// The old directory is saved before the change. An InDirectory declared after its TempDir is
// destroyed first and so leaves the folder before it is removed.
InDirectory::InDirectory(const fs::path& dir) : old_(fs::current_path()) {
  fs::current_path(dir);
}

InDirectory::~InDirectory() {
  std::error_code ignored;
  fs::current_path(old_, ignored);
}

void WriteFile(const fs::path& file, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are written out on
  // return.
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

}  // namespace test_support
