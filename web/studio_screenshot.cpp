// The headless host saves screenshots through png_file, over libpng, which
// the page's build has not. The studio's headless runs ask for none (no
// --screenshot, no events file with `shot`): the one entry they link is
// this one, which says so should it ever be reached.
#include "platform/host.h"
#include "platform/hosts/png_file.h"

namespace platform::hosts {

void WriteScreenshot(const Image&, const ModeInfo&, bool, int, int,
                     const std::string& path) {
  throw HostFailure("cannot save " + path + ": the page saves no screenshots", 1);
}

}  // namespace platform::hosts
