// The text a program draws, for the page to tell screen readers: the
// display's kept text (platform/shown_text.h) of the visible page, PRINT,
// CENTER, the programs' prompts and messages and the widgets' captions.
#pragma once

#include <cstdint>
#include <string>

#include "platform/port/host_port.h"

namespace web {

class ShownTextReader {
 public:
  // Keeps the text `display` draws from now on.
  explicit ShownTextReader(platform::DisplayPort display);

  // The runs drawn since the last take and still shown, a line each, as
  // UTF-8 (each code as the character it shows, 0 blank); at most the last
  // few kilobytes.
  std::string Take();

 private:
  platform::DisplayPort display_;
  uint64_t taken_ = 0;  // the last serial taken
};

}  // namespace web
