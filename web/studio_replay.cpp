#include "web/studio_replay.h"

#include <climits>
#include <ostream>

#include "hosts/headless/replay_host.h"
#include "interpreter/wexapro.h"
#include "platform/machine.h"
#include "platform/port/host_port.h"

namespace web {
namespace {

// Thrown through the program: the replay has seen what it was asked for.
struct Stop {};

// The replay host, telling of every wait: it never hands over on its own
// (no target slide); a key wait before `last` ends the show.
class WatchingReplay : public hosts::ReplayHost {
 public:
  WatchingReplay(platform::HostPort port, int last, const SlideSeen& seen)
      : ReplayHost(port, INT_MAX,
                   [](const hosts::SlideTracker&, double, platform::WaitKind) {
                     throw Stop{};
                   }),
        last_(last),
        seen_(seen) {}

  void set_at(int64_t at) { at_ = at; }

  void WaitBegins(platform::WaitKind kind) override {
    const int before = slides().count();
    ReplayHost::WaitBegins(kind);
    const int now = slides().count();
    seen_(Wait{at_, now}, now > before ? &screen() : nullptr);
    if (last_ > 0 && now >= last_) throw Stop{};
  }

 private:
  int last_;
  const SlideSeen& seen_;
  int64_t at_ = 0;
};

}  // namespace

void ReplayShow(const std::string& name, int last, const SlideSeen& seen) {
  platform::Machine machine;
  WatchingReplay host(platform::HostPort(machine), last, seen);
  std::ostream err(nullptr);  // the run's messages: nowhere
  try {
    interpreter::RunWexapro(machine, name, err, false, true, {},
                            [&](int64_t at) { host.set_at(at); });
  } catch (const Stop&) {
  } catch (const platform::WindowClosed&) {
  }
}

}  // namespace web
