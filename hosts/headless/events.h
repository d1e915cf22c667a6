// Scripted input for a headless run: one event a line.
//
//   key NAME          a key (see KeyByName)
//   type TEXT         the rest of the line, each character a key
//   move X Y          the mouse to (X, Y), in pixels of the current mode
//   press [left|right], release [left|right]
//   click X Y         move, press left, release left
//   wait SECONDS      the events after it come that much later
//   shot FILE.png     save what the screen shows now
//   close             the user closes the window
//
// Blank lines and lines starting with '#' are skipped; on lines other than
// type and shot a word starting with '#' after the event's own words starts
// a comment. Event words are matched without regard to case.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace hosts {

struct Event {
  enum class Kind { kKey, kMove, kPress, kRelease, kShot, kClose };
  Kind kind = Kind::kKey;
  platform::Key key;     // kKey
  int x = 0, y = 0;      // kMove
  int button = 0;        // kPress, kRelease: bit 0 left, bit 1 right
  std::string file;      // kShot
  double delay = 0;      // seconds after the previous event was taken
  int line = 0;          // where it was written
  std::string text;      // that line, for messages
  bool mouse() const {
    return kind == Kind::kMove || kind == Kind::kPress ||
           kind == Kind::kRelease;
  }
};

// Parses an events file's text. Throws HostFailure (status 1) for a bad
// line: "FILE:LINE: what is wrong".
std::vector<Event> ParseEvents(std::istream& in, const std::string& file_name);
// Reads and parses a file; an unreadable file is a HostFailure (status 1).
std::vector<Event> LoadEvents(const std::string& path);

}  // namespace hosts
