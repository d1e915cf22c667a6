// Errors a script can cause while it runs. They are values: the reader and
// the commands throw a ScriptFailure carrying one, and the program reports it.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace script {

enum class ErrorKind {
  kInputPastEnd,         // an item asked for after the end of the file
  kOverflow,             // a number that does not fit its type
  kTypeMismatch,         // a type character that does not fit its number
  kIllegalFunctionCall,  // refused by the display, or a PRINT item too short
};

// "Input past end of file", "Overflow", "Type mismatch",
// "Illegal function call".
std::string_view ErrorName(ErrorKind kind);

struct ScriptError {
  ErrorKind kind = ErrorKind::kIllegalFunctionCall;
  int64_t line = 0;     // 1-based line of the script where it happened
  std::string command;  // the command's keyword, upper case ("BOX")
  int64_t column = 0;   // 1-based column of that item (0: not known)
  std::string detail;   // what was wrong, in plain words ("" : not known)
};

class ScriptFailure : public std::exception {
 public:
  explicit ScriptFailure(ScriptError error);
  const ScriptError& error() const { return error_; }
  ScriptError& error() { return error_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  ScriptError error_;
  std::string what_;
};

}  // namespace script
