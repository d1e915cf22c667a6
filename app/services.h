// The shell's services (services.h) for the hosts it makes: its signal
// state (signals.h), its library log (library_log.h) and its PNG files
// (png_file.h). There is one of them in a program.
#pragma once

#include "hosts/core/services.h"

namespace app {

hosts::Services& Shell();

}  // namespace app
