// What the sound and video libraries write to stderr themselves (a sound
// library with no sound card, a driver's warnings) is not ours to show:
// while a LibraryOutput lives, stderr goes to a temporary file, and at its
// end that output is dropped, or with --verbose copied to stderr with each
// line prefixed "NAME: library: ".
#pragma once

#include <cstdio>
#include <string>

namespace platform::hosts {

// Set once by the program's lifetime: the prefix's name and --verbose.
void SetLibraryLog(const std::string& name, bool verbose);
// Writes one line of the libraries' own output (SDL's log) the same way.
void LibraryLine(const std::string& line);

class LibraryOutput {
 public:
  LibraryOutput();
  ~LibraryOutput();
  LibraryOutput(const LibraryOutput&) = delete;
  LibraryOutput& operator=(const LibraryOutput&) = delete;

 private:
  int saved_ = -1;                // the real stderr
  std::FILE* file_ = nullptr;     // the temporary file
};

}  // namespace platform::hosts
