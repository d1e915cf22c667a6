/*
 * Gives each error kind its message and builds the exception that carries a ScriptError with that
 * message.
 */
#include "script/script_error.h"

#include <utility>

namespace script {

std::string_view ErrorName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::kInputPastEnd: return "Input past end of file";
    case ErrorKind::kOverflow: return "Overflow";
    case ErrorKind::kTypeMismatch: return "Type mismatch";
    case ErrorKind::kIllegalFunctionCall: return "Illegal function call";
  }
  return "Illegal function call";
}

// what_ reads error_, not the moved-from parameter, so error_ must stay declared first.
ScriptFailure::ScriptFailure(ScriptError error)
    : error_(std::move(error)), what_(ErrorName(error_.kind)) {}

}  // namespace script
