/*
 * Connects the hosts to the shell's own log, signal and screenshot functions through one shared
 * object. Most calls are forwarded unchanged; numbered screenshots also choose a file name and
 * report the outcome on stderr.
 */
#include "app/services.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/library_log.h"
#include "app/png_file.h"
#include "app/signals.h"
#include "platform/host.h"

namespace app {

namespace {

class ShellServices final : public hosts::Services {
 public:
  ShellServices() : Services(NotedSignal()) {}

  // The app:: prefix is needed here and below: without it the name would find this member, not the
  // free function.
  void HoldLibraryOutput() override { app::HoldLibraryOutput(); }
  void ReleaseLibraryOutput() override { app::ReleaseLibraryOutput(); }
  void LibraryLine(const std::string& line) override { app::LibraryLine(line); }

  void WriteScreenshot(const platform::Image& image,
                       const platform::ModeInfo& mode, bool sharp, int width,
                       int height, const std::string& path) override {
    app::WriteScreenshot(image, mode, sharp, width, height, path);
  }

  void SaveNumberedScreenshot(const platform::Image& image,
                              const platform::ModeInfo& mode, bool sharp,
                              int width, int height) override {
    namespace fs = std::filesystem;
    for (int n = 1; n <= 9999; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "wexa-%04d.png", n);
      std::error_code ec;
      // A name that cannot be checked counts as taken. With 0001 and 0003 present, the picture
      // becomes wexa-0002.png.
      if (fs::exists(name, ec) || ec) continue;
      try {
        app::WriteScreenshot(image, mode, sharp, width, height, name);
        std::cerr << "screenshot saved as " << name << "\n";
      } catch (const platform::HostFailure& failure) {
        // Caught here so that a failed save does not end the run; no further number is tried.
        std::cerr << "screenshot not saved: " << failure.what() << "\n";
      }
      return;
    }
    std::cerr << "screenshot not saved: wexa-0001.png to wexa-9999.png all "
                 "exist\n";
  }
};

}  // namespace

hosts::Services& Shell() {
  static ShellServices shell;
  return shell;
}

}  // namespace app
