// The text a program draws, for the page to tell screen readers: the
// display's Print (PRINT, CENTER, the programs' prompts and messages) and
// the captions and big text of the widgets, in code page 437. The browser
// link routes those calls through here (linker wraps, web/CMakeLists.txt);
// the libraries themselves know nothing of it. A clear screen (CLS, a new
// mode) forgets the text drawn before it.
#pragma once

#include <string>

namespace web {

// The text drawn since the last take, a line for each caption or printed
// line, as UTF-8 (each code as the character it shows); at most the last
// few kilobytes.
std::string TakeShownText();

}  // namespace web
