/*
 * Finds the running executable's folder, opens the module there or one folder up, and returns the
 * address of the named symbol.
 */
#include "app/module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/host.h"

namespace app {

void* LoadModuleEntry(const ModuleEntry& entry) {
  auto fail = [&](const std::string& why) {
    return platform::HostFailure(
        std::string(entry.failure) + " (" + why + ")" + entry.advice,
        platform::kExitFailure);
  };
  char exe[PATH_MAX];
  // readlink adds no terminating zero; its return value gives the length.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) throw fail("where this program is installed is unknown");
  std::string dir(exe, size_t(n));
  dir.erase(dir.rfind('/') + 1);
  for (const char* up : {"", "../"}) {
    std::string path = dir + up + entry.path;
    // Only a missing file moves the search on; one that exists but cannot be opened fails at once.
    if (access(path.c_str(), F_OK) != 0) continue;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      const char* e = dlerror();
      throw fail(e ? e : path);
    }
    if (void* function = dlsym(module, entry.symbol)) return function;
    throw fail(path + " has no " + entry.holds);
  }
  throw fail(dir + entry.path + " is missing");
}

}  // namespace app
