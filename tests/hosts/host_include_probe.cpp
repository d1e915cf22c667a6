// Compiled as a program library's source by the hosts_refused_in_* tests,
// which pass only when this include is not found.
#include "platform/port/host_port.h"
#include "platform/machine.h"

void Probe(platform::Machine& machine) {
  platform::HostPort(machine).PushKey({13, 28});
}
