// wexapro --check against the player, on the same bytes: the player plays
// them through the headless host (player_run.h), the checker reads them
// through CheckScript. They must agree:
//
//   - the player stops at an error: the checker's first error is that one,
//     at the same line and column, in the same words;
//   - the player plays to its end: the checker reports no error.
//
// (So when the checker reports no error, the player does not stop.) Only the
// checker's FIRST error is held against the player, so a checker that goes
// on after an error and reports every problem keeps to the same property.
// A player run ended by a bound is not judged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "interpreter/check.h"
#include "interpreter/diagnostic.h"
#include "interpreter/open_script.h"
#include "interpreter/wexapro.h"
#include "player_run.h"
#include "script/item_reader.h"
#include "work_dir.h"

namespace {

using interpreter::Diagnostic;

std::optional<Diagnostic> FirstError(const std::vector<Diagnostic>& found) {
  for (const Diagnostic& d : found)
    if (d.error) return d;
  return std::nullopt;
}

[[noreturn]] void Disagree(const std::string& player, const std::string& check) {
  std::fprintf(stderr, "the player and --check disagree\n  player: %s\n  check:  %s\n",
               player.c_str(), check.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = FuzzWorkDir("CHECK-FUZZ-");
  const fuzz::PlayerRun run = fuzz::PlayScript(dir, data, size);
  if (run.bounded) return 0;

  // Without --utf8 on either side; a script that begins with the UTF-8
  // mark is read as UTF-8 by both (the dictionary holds the mark).
  script::MemorySource bytes(std::string(reinterpret_cast<const char*>(data), size));
  const std::optional<Diagnostic> error =
      FirstError(interpreter::CheckScript(bytes, false));
  // The path the player finds, by its own name rule, and names in its report.
  static const std::string path = *interpreter::FindScriptFile(
      interpreter::ScriptName(interpreter::NormalizeTail(dir + "/s")));
  const std::string said =
      error ? interpreter::FormatDiagnostic(path, *error) + "\n" : "no error";

  if (run.status == 0 && error) Disagree("played to its end", said);
  if (run.status == 1 && run.report != said)
    Disagree(run.report.substr(0, run.report.find('\n')), said);
  if (run.status != 0 && run.status != 1)
    Disagree("status " + std::to_string(run.status), said);
  return 0;
}
