#pragma once
// Looking up a function of a library opened with dlopen, for the libraries the engine loads on first use.
#include <dlfcn.h>

namespace engine {

/// Sets `slot` to the function `name` of `lib`; false when the library has no such symbol.
template <typename Fn>
bool resolveSymbol(void* lib, const char* name, Fn& slot) {
  slot = reinterpret_cast<Fn>(::dlsym(lib, name));
  return slot != nullptr;
}

}  // namespace engine
