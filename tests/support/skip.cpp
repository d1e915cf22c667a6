/*
 * Reads the environment at each call; an empty value counts as unset.
 */
#include "tests/support/skip.h"

#include <cstdlib>

namespace test_support {

bool NoSkip() {
  const char* value = std::getenv("WEXA_NO_SKIP");
  return value != nullptr && *value != '\0';
}

}  // namespace test_support
