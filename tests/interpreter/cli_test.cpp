// The built wexapro binary, run headless.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/png_file.h"
#include "platform/colours.h"
#include "platform/display.h"
#include "tests/support/pixels.h"
#include "tests/support/run.h"
#include "tests/support/temp_dir.h"
#include "widgets/widgets.h"

#ifndef WEXAPRO_PATH
#error "WEXAPRO_PATH must name the wexapro binary"
#endif

namespace interpreter {
namespace {

namespace fs = std::filesystem;

class Cli : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& bytes) {
    dir_.Write(name, bytes);
  }
  std::string Read(const std::string& name) { return dir_.Read(name); }
  // Runs wexapro in the temporary directory; stdout and stderr are kept in
  // out.txt and err.txt.
  int Wexapro(std::vector<std::string> args) {
    args.insert(args.begin(), WEXAPRO_PATH);
    return test_support::Exec(args, dir_.path()).status;
  }
  test_support::TempDir dir_;
};

TEST_F(Cli, PlaysHeadlessWithEventsAndScreenshots) {
  Write("show.wex",
        "COLOR\r\n14, 0\r\nPRINT \"A\"\r\nSLEEP\r\n5\r\n"
        "BOX\r\n7, 20, 60, 300, 200, Window, 15, 0, 1, 0\r\n"
        "BUTTON\r\n100, 250, 0, OK, 1\r\n");
  Write("events.txt",
        "shot loading.png\n"
        "wait 3\n"
        "# during SLEEP\n"
        "shot sleeping.png\n"
        "wait 5\n"
        "key enter\n");
  ASSERT_EQ(Wexapro({"--headless", "--events", "events.txt", "--screenshot",
                     "final.png", "--", "SHOW"}),
            0)
      << Read("err.txt");
  EXPECT_EQ(Read("err.txt"), "");

  platform::Image loading = app::ReadPng((dir_ / "loading.png").string());
  EXPECT_EQ(loading.width, 720) << "the text-mode loading screen";
  EXPECT_EQ(loading.height, 400);

  platform::Display want = test_support::CyanScreen();
  want.SetColor(platform::colours::kYellow, platform::colours::kBlack);
  want.Print("A", true);
  EXPECT_TRUE(test_support::SameScreen((dir_ / "sleeping.png").string(), want));

  widgets::DrawWindow(want, 7, 20, 60, 300, 200, "Window", 15, 0, 1, 0);
  widgets::DrawButton(want, 100, 250, 0, "OK", 1);
  want.Print("", true);
  EXPECT_TRUE(test_support::SameScreen((dir_ / "final.png").string(), want));
}

TEST_F(Cli, ExitStatuses) {
  EXPECT_EQ(Wexapro({"--headless", "missing"}), 1);
  EXPECT_EQ(
      Read("err.txt"),
      "wexapro: Error while loading missing.wex.  File could not be found.\n");

  // A failure is reported, waits for a key (the headless host gives up
  // waiting after 60 virtual seconds) and still ends with status 1.
  Write("BAD.WEX", "SCREEN\r\n5\r\n");
  EXPECT_EQ(Wexapro({"--headless", "bad.wex"}), 1);
  EXPECT_EQ(Read("err.txt"),
            "BAD.WEX:1:1: error: Illegal function call: SCREEN 5: no such "
            "mode (modes: 0, 1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13)\n");

  Write("fine.wex", "BEEP\r\n  ");
  EXPECT_EQ(Wexapro({"--headless", "fine"}), 0);
  EXPECT_EQ(Wexapro({"--headless"}), 0) << "help screen";

  EXPECT_EQ(Wexapro({"--bogus"}), 2);
  EXPECT_NE(Read("err.txt").find("wexapro: "), std::string::npos);
  EXPECT_NE(Read("err.txt").find("--help"), std::string::npos);

  // The player's own options stand anywhere among the host options, also
  // after one that takes a value.
  for (auto [option, value] : {std::pair{"--record", "fine.gif"},
                                {"--scaling", "nearest"}})
    EXPECT_EQ(Wexapro({"--headless", option, value, "--utf8", "fine"}), 0)
        << option << ": " << Read("err.txt");

  // Options that cannot go together, and one that needs a script, are
  // refused before anything plays.
  struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } refused[] = {
      {{"--check", "--screenshot", "deck", "fine"}, 2,
       "wexapro: '--check' plays nothing: no '--events' or '--screenshot'\n"},
      {{"--check", "--slides", "deck", "fine"}, 2,
       "wexapro: '--check' plays nothing: no '--record' or '--slides'\n"},
      {{"--present"}, 2, "wexapro: option '--present' needs a script\n"},
  };
  for (auto& r : refused) {
    EXPECT_EQ(Wexapro(r.args), r.status) << r.args[0] << " " << r.args[1];
    EXPECT_EQ(Read("err.txt").substr(0, Read("err.txt").find('\n') + 1),
              r.message);
    EXPECT_FALSE(fs::exists(dir_.path() / "deck"));
  }
  EXPECT_EQ(Wexapro({"--headless", "--version", "fine"}), 0);
  EXPECT_EQ(Read("out.txt").rfind("wexapro ", 0), 0u) << Read("out.txt");

  EXPECT_EQ(Wexapro({"--help"}), 0);
  EXPECT_EQ(Read("out.txt").rfind(
                "Usage: wexapro [options] [--] [filename[.wex]]", 0),
            0u);
  EXPECT_NE(Read("out.txt").find("--screenshot"), std::string::npos);
  EXPECT_NE(Read("out.txt").find("Alt+Enter"), std::string::npos);
}

// A script whose reads fail (EIO: a process's own /proc/self/mem is a
// regular file whose first page is not mapped) is reported with the cause,
// by the player and by the checker, and ends with status 1.
TEST_F(Cli, AScriptThatCannotBeReadIsReported) {
  fs::create_symlink("/proc/self/mem", dir_.path() / "mem.wex");
  EXPECT_EQ(Wexapro({"--headless", "mem"}), 1);
  EXPECT_EQ(Read("err.txt"),
            "mem.wex:1:1: error: cannot read the script: Input/output error\n");
  EXPECT_EQ(Wexapro({"--check", "mem.wex"}), 1);
  EXPECT_NE(Read("out.txt").find(
                "mem.wex: error: cannot read it: Input/output error\n"),
            std::string::npos)
      << Read("out.txt") << Read("err.txt");
}

// Without a display the window is refused with advice, also when SDL would
// fall back to a driver that shows nothing (asked for only as a fallback).
TEST_F(Cli, WithoutADisplayTheWindowIsRefused) {
  Write("fine.wex", "BEEP\r\n");
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  for (const char* drivers : {"x11", "x11,dummy", "x11,offscreen"}) {
    ::setenv("SDL_VIDEODRIVER", drivers, 1);
    EXPECT_EQ(Wexapro({"fine"}), 1) << drivers;
    EXPECT_EQ(
        Read("err.txt"),
        "wexapro: cannot open a window (no display found: DISPLAY is not set); "
        "use --headless to run without one\n")
        << drivers;
  }
  ::unsetenv("SDL_VIDEODRIVER");
}

// The examples play to their end without a failure.
TEST_F(Cli, ExamplesPlay) {
  for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR)) {
    if (entry.path().extension() != ".wex") continue;
    EXPECT_EQ(Wexapro({"--headless", entry.path().string()}), 0)
        << entry.path() << ": " << Read("err.txt");
    EXPECT_EQ(Read("err.txt"), "") << entry.path();
  }
}

TEST_F(Cli, ArgumentsJoinIntoTheCommandTail) {
  Write("TWO WORDS.wex", "BEEP\r\n");
  EXPECT_EQ(Wexapro({"--headless", "two", "words"}), 0) << Read("err.txt");
}

}  // namespace
}  // namespace interpreter
