// A fuzz target's own temporary directory, made once and removed when the
// fuzzer exits.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string FuzzWorkDir(const std::string& prefix) {
  std::string dir = (std::filesystem::temp_directory_path() /
                     (prefix + std::to_string(getpid())))
                        .string();
  std::filesystem::create_directories(dir);
  // The path outlives static destructors.
  static const std::string* removed = new std::string(dir);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(*removed, ignored);
  });
  return dir;
}
