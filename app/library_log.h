// What the sound and video libraries write to stderr themselves (a sound
// library with no sound card, a driver's warnings) is not ours to show:
// while it is held (Hold... to Release..., nested), stderr goes to a
// temporary file, and at the end that output is dropped, or with --verbose
// copied to stderr with each line prefixed "NAME: library: ". The hosts
// reach this through the shell's services (services.h).
#pragma once

#include <string>

namespace app {

// Set once by the program's lifetime: the prefix's name and --verbose.
void SetLibraryLog(const std::string& name, bool verbose);
// Writes one line of the libraries' own output (SDL's log) the same way.
void LibraryLine(const std::string& line);

void HoldLibraryOutput();
void ReleaseLibraryOutput();

}  // namespace app
