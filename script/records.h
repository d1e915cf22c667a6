// The record writer: the lines a script is made of, in the form the item
// reader reads back as written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace script {

// A number as printed: a blank (or "-") for the sign, the digits, a blank.
std::string FormatNumber(int64_t value);

// A line of text: the characters as they are, then CR LF.
std::string TextLine(std::string_view text);
// A line holding an integer: FormatNumber, then CR LF. 7 gives 20 37 20 0D 0A.
std::string IntegerLine(int16_t value);

// How a caption goes into a record. An unquoted item loses its leading
// blanks and tabs and its trailing blanks, ends at a comma or a CR and
// drops LFs, so such a caption is written in double quotes. A quoted item
// ends at the next double quote, and an unquoted one beginning with a
// double quote is read as quoted, so a caption beginning with one is
// written after one tab (kAfterTab: the tab goes when it is read back). A
// caption that holds a double quote and also needs quotes has no form that
// reads back, nor has one holding a NUL (every item drops it) or a Ctrl-Z
// (the end of the script).
enum class CaptionForm { kPlain, kQuoted, kAfterTab, kRefused };
CaptionForm FormOfCaption(std::string_view caption);
// The caption's line in a record. Throws std::invalid_argument for a
// caption of form kRefused.
std::string CaptionLine(std::string_view caption);

}  // namespace script
