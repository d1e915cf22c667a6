/*
 * Compares stat results between polls: any difference from the last look restarts the settling
 * time, and a steady file that differs from the last counted one is reported.
 */
#include "app/file_watch.h"

#include <sys/stat.h>

namespace app {

FileWatch::FileWatch(std::string path, Clock::time_point now)
    : path_(std::move(path)), seen_since_(now), looked_(now) {
  counted_ = seen_ = Look();
}

FileWatch::Stamp FileWatch::Look() const {
  struct stat st{};
  Stamp s;
  if (::stat(path_.c_str(), &st) != 0) return s;
  s.exists = true;
  s.mtime_ns = int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  s.size = int64_t(st.st_size);
  s.inode = uint64_t(st.st_ino);
  return s;
}

bool FileWatch::Saved(Clock::time_point now) {
  if (now - looked_ < kEvery) return false;
  looked_ = now;
  Stamp s = Look();
  if (!(s == seen_)) {
    seen_ = s;
    seen_since_ = now;
    return false;
  }
  // With kSettle at 200 ms, a change noticed at 100 ms counts at 300 ms at the earliest.
  if (!s.exists || s == counted_ || now - seen_since_ < kSettle) return false;
  counted_ = s;
  return true;
}

}  // namespace app
