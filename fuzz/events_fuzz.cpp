// The events file reader (--events, both programs) on arbitrary text: it
// either gives events or throws HostFailure naming the file and line, and
// every event it gives is one the headless host can take.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "hosts/headless/events.h"
#include "platform/host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  try {
    for (const hosts::Event& e : hosts::ParseEvents(in, "f")) {
      using Kind = hosts::Event::Kind;
      if (!(e.delay >= 0) || e.line < 1) std::abort();
      if ((e.kind == Kind::kPress || e.kind == Kind::kRelease) &&
          e.button != 1 && e.button != 2)
        std::abort();
      if (e.kind == Kind::kShot && e.file.empty()) std::abort();
    }
  } catch (const platform::HostFailure& failure) {
    if (failure.status() != 1 ||
        std::string(failure.what()).rfind("f:", 0) != 0)
      std::abort();
  }
  return 0;
}
