/*
 * Prints a fault and flushes at once; a null reason prints as empty text.
 */
#include "engine/guard.h"

#include <cstdio>

namespace engine {

void reportCallbackFault(const std::string& what, const char* why) noexcept {
  std::fprintf(stderr, "engine: %s failed: %s\n", what.c_str(), why ? why : "");
  std::fflush(stderr);
}

}  // namespace engine
