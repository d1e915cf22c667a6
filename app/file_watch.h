// Whether a file was saved: polls its modification time, size and inode.
// A change counts once the file has held still for a moment (an editor
// that writes in steps, or replaces the file, is seen once, when done); a
// file that is missing counts only when it is back.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace app {

class FileWatch {
 public:
  using Clock = std::chrono::steady_clock;
  // How long the file must hold still before a change counts.
  static constexpr std::chrono::milliseconds kSettle{200};
  // How often the file is looked at.
  static constexpr std::chrono::milliseconds kEvery{100};

  // Remembers the file as it is at `now`.
  FileWatch(std::string path, Clock::time_point now);

  // True once for each save: the file differs from how it was when the
  // last change counted (or at the start), exists, and has not changed
  // for kSettle. Looks at the file at most every kEvery.
  bool Saved(Clock::time_point now);

  const std::string& path() const { return path_; }

 private:
  struct Stamp {
    bool exists = false;
    int64_t mtime_ns = 0, size = 0;
    uint64_t inode = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp Look() const;

  std::string path_;
  Stamp counted_;  // as it was when the last change counted
  Stamp seen_;     // as it was at the last look
  Clock::time_point seen_since_;  // when it last changed
  Clock::time_point looked_;
};

}  // namespace app
