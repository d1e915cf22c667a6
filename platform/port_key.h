// The pass to the devices' host side: the operations a host performs on
// the machine (keys in, the mouse's state, frames out, attaching itself)
// take a PortKey, and only the host port (platform/port/host_port.h, a
// header no program library sees) can make one. So the devices name no
// host, and no program can call what is a host's to call.
#pragma once

namespace platform {

class HostPort;
class DisplayPort;
class MousePort;

class PortKey {
 private:
  PortKey() = default;
  friend class HostPort;
  friend class DisplayPort;
  friend class MousePort;
};

}  // namespace platform
