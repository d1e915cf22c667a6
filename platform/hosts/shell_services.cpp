/*
 * Forwards the Services interface's calls to the free functions of the hosts namespace and adds
 * one piece of logic, the search for an unused numbered screenshot name. Shell() hands out a
 * single shared object without fields, so whatever must last between calls is kept by the
 * functions behind it.
 */
#include "platform/hosts/shell_services.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "platform/host.h"
#include "platform/hosts/library_log.h"
#include "platform/hosts/png_file.h"
#include "platform/hosts/signals.h"

namespace platform::hosts {

namespace {

class ShellServices final : public Services {
 public:
  void ThrowIfSignalled() override { hosts::ThrowIfSignalled(); }

  void HoldLibraryOutput() override { hosts::HoldLibraryOutput(); }
  void ReleaseLibraryOutput() override { hosts::ReleaseLibraryOutput(); }
  void LibraryLine(const std::string& line) override { hosts::LibraryLine(line); }

  void WriteScreenshot(const Image& image, const ModeInfo& mode, bool sharp,
                       int width, int height, const std::string& path) override {
    hosts::WriteScreenshot(image, mode, sharp, width, height, path);
  }

  void SaveNumberedScreenshot(const Image& image, const ModeInfo& mode,
                              bool sharp, int width, int height) override {
    namespace fs = std::filesystem;
    for (int n = 1; n <= 9999; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "wexa-%04d.png", n);
      std::error_code ec;
      // An error from the existence check counts as taken, so a doubtful name is passed over. With
      // numbers 1 and 2 present, the search stops at 3.
      if (fs::exists(name, ec) || ec) continue;
      try {
        hosts::WriteScreenshot(image, mode, sharp, width, height, name);
        std::cerr << "screenshot saved as " << name << "\n";
      } catch (const HostFailure& failure) {
        std::cerr << "screenshot not saved: " << failure.what() << "\n";
      }
      // Reached after a HostFailure too: a failed write is reported once, not tried again under
      // the remaining numbers.
      return;
    }
    std::cerr << "screenshot not saved: wexa-0001.png to wexa-9999.png all "
                 "exist\n";
  }
};

}  // namespace

Services& Shell() {
  static ShellServices shell;
  return shell;
}

}  // namespace platform::hosts
