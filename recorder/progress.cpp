/*
 * Draws one status line in place on a stream and wipes it again. Update returns early until the
 * delay since construction is over, then until 100 ms have passed since the last drawing. drawn_
 * says whether a line stands on the terminal, so Done clears nothing when none does.
 */
#include "recorder/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace recorder {

Progress::Progress(std::FILE* out, double delay_seconds)
    : Progress(out, out && isatty(fileno(out)) == 1, delay_seconds) {}

Progress::Progress(std::FILE* out, bool enabled, double delay_seconds)
    : out_(out), enabled_(enabled && out), start_(Clock::now()),
      last_(start_), delay_(delay_seconds) {}

Progress::~Progress() { Done(); }

std::string Progress::Format(double share_read, double seconds) {
  // Rounded down, so 0.999 of the script is still 99%.
  int percent = int(std::floor(std::clamp(share_read, 0.0, 1.0) * 100));
  long s = long(std::floor(std::max(0.0, seconds)));
  char buf[96];
  if (s >= 3600)
    std::snprintf(buf, sizeof buf, "recording: %d%% of the script read, %ld:%02ld:%02ld shown",
                  percent, s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(buf, sizeof buf, "recording: %d%% of the script read, %ld:%02ld shown",
                  percent, s / 60, s % 60);
  return buf;
}

void Progress::Update(double share_read, double seconds) {
  if (!enabled_) return;
  auto now = Clock::now();
  if (std::chrono::duration<double>(now - start_).count() < delay_) return;
  if (drawn_ && now - last_ < std::chrono::milliseconds(100)) return;
  last_ = now;
  drawn_ = true;
  // Back to column one and erase to the end, so a shorter text leaves no tail.
  std::fprintf(out_, "\r\033[K%s", Format(share_read, seconds).c_str());
  std::fflush(out_);
}

void Progress::Done() {
  if (!drawn_) return;
  drawn_ = false;
  std::fputs("\r\033[K", out_);
  std::fflush(out_);
}

}  // namespace recorder
