// The designer fed an arbitrary sequence of events: the input is read as an
// events file (screenshots left out). Whatever the keys and the mouse do, the
// run must end cleanly and temp.wex must hold only whole records.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "designer/wexavis.h"
#include "platform/hosts/events.h"
#include "platform/hosts/headless_host.h"
#include "platform/machine.h"

namespace {

class BoundedHost : public platform::hosts::HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  // Ends the run after kMaxTurns turns, or once the program has polled for
  // input with nothing left to take for kMaxIdle turns in a row (the window
  // is closed, as a user would).
  void Turn(platform::Service service, bool idle) override {
    if (++turns_ > kMaxTurns) throw platform::WindowClosed{};
    bool input = service != platform::Service::kClock;
    idle_ = input && idle && events_left() == 0 ? idle_ + 1 : 0;
    if (idle_ > kMaxIdle) throw platform::WindowClosed{};
    HeadlessHost::Turn(service, idle);
  }

 private:
  static constexpr int kMaxTurns = 200000;
  static constexpr int kMaxIdle = 2000;
  int turns_ = 0;
  int idle_ = 0;
};

std::string WorkDir() {
  std::string dir = (std::filesystem::temp_directory_path() /
                     ("wexavis-fuzz-" + std::to_string(getpid())))
                        .string();
  std::filesystem::create_directories(dir);
  return dir;
}

// Every record is whole: a BUTTON line and 5 more, or a BOX line and 10
// more, each line ending in CR LF.
bool WholeRecords(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)),
                   std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) return false;
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  for (size_t i = 0; i < lines.size();) {
    size_t n = lines[i] == "BUTTON" ? 6 : lines[i] == "BOX" ? 11 : 0;
    if (n == 0 || i + n > lines.size()) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = WorkDir();
  std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<platform::hosts::Event> events;
  try {
    events = platform::hosts::ParseEvents(text, "fuzz");
  } catch (const platform::HostFailure&) {
    return 0;  // not an events file
  }
  std::erase_if(events, [](const platform::hosts::Event& e) {
    return e.kind == platform::hosts::Event::Kind::kShot;
  });

  platform::Machine machine;
  BoundedHost host(machine, std::move(events), "fuzz");
  std::ostringstream err;
  const std::string path = dir + "/temp.wex";
  try {
    designer::RunWexavis(machine, err, path);
  } catch (const platform::HostFailure&) {
    // An event the designer never took: a scripted-input problem.
  }
  if (!WholeRecords(path)) std::abort();
  return 0;
}
