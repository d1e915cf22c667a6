// The watch sees a save once the file holds still.
#include "app/file_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"

namespace app {
namespace {

TEST(FileWatchTest, ASaveCountsOnceWhenTheFileHoldsStill) {
  namespace fs = std::filesystem;
  using std::chrono::milliseconds;
  test_support::TempDir dir;
  fs::path file = dir / "deck.wex";
  auto write = [&](const char* text) { std::ofstream(file) << text; };
  write("CLS\r\n");
  auto t = FileWatch::Clock::now();
  FileWatch watch(file.string(), t);
  t += milliseconds(500);
  EXPECT_FALSE(watch.Saved(t));  // unchanged

  write("CLS\r\nBEEP\r\n");  // a save (a new size)
  t += milliseconds(100);
  EXPECT_FALSE(watch.Saved(t));  // just changed: not yet
  t += milliseconds(100);
  EXPECT_FALSE(watch.Saved(t));
  t += milliseconds(150);
  EXPECT_TRUE(watch.Saved(t));   // held still for the settle time
  t += milliseconds(500);
  EXPECT_FALSE(watch.Saved(t));  // once

  fs::remove(file);  // an editor replacing it: missing for a while
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(watch.Saved(t += milliseconds(150)));
  write("");  // back, empty
  EXPECT_FALSE(watch.Saved(t += milliseconds(150)));
  EXPECT_TRUE(watch.Saved(t += milliseconds(250)));
  EXPECT_FALSE(watch.Saved(t + milliseconds(10)));  // looked at too soon
}

}  // namespace
}  // namespace app
