// The programs' modules (libwexa-window.so, libwexa-record.so), found
// relative to the running program, never on a search path.
#pragma once

namespace app {

struct ModuleEntry {
  const char* path;     // from the program's folder, as installed
  const char* symbol;   // the function the module exports
  const char* holds;    // what the module holds: "PATH has no HOLDS"
  const char* failure;  // what cannot be done without it: "cannot record"
  const char* advice;   // after the reason: "; use --headless ..." or ""
};

// Opens the module at `entry.path` from the program's folder (as
// installed), else from the folder above (test programs one level deeper in
// the build tree), and returns its exported function. Throws HostFailure
// (status 1), "FAILURE (WHY)ADVICE", when it is missing, cannot be opened
// or lacks the function.
void* LoadModuleEntry(const ModuleEntry& entry);

}  // namespace app
