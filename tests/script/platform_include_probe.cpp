// Compiled as a source of the script library: it must not compile, for the
// format library sees no emulated display (tests/script/CMakeLists.txt).
#include "platform/display.h"
