// Progress of a long headless recording on a terminal: one line, redrawn in
// place, on stderr only when stderr is a terminal.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace recorder {

class Progress {
 public:
  // Shown on `out` when it is a terminal, once `delay_seconds` of real time
  // have passed (short runs stay quiet).
  explicit Progress(std::FILE* out = stderr, double delay_seconds = 1.0);
  // `enabled` decides instead of the terminal test.
  Progress(std::FILE* out, bool enabled, double delay_seconds);
  ~Progress();

  bool enabled() const { return enabled_; }
  // `share_read`: 0..1 of the script read; `seconds`: the show's time so far.
  // Redraws at most ten times a second.
  void Update(double share_read, double seconds);
  // Clears the line (when one was drawn). Also done on destruction.
  void Done();

  // "recording: 42% of the script read, 1:23 shown"
  static std::string Format(double share_read, double seconds);

 private:
  using Clock = std::chrono::steady_clock;
  std::FILE* out_;
  bool enabled_;
  bool drawn_ = false;
  Clock::time_point start_;
  Clock::time_point last_;
  double delay_;
};

}  // namespace recorder
