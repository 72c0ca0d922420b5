#include "engine/ttf_loader.h"

#include <dlfcn.h>

namespace engine {
namespace {

template <typename Fn>
bool resolve(void* lib, const char* name, Fn& slot) {
  slot = reinterpret_cast<Fn>(::dlsym(lib, name));
  return slot != nullptr;
}

TtfApi loaded;

}  // namespace

const TtfApi* loadTtf() {
  static const bool ok = [] {
    void* lib = ::dlopen("libSDL2_ttf-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    TtfApi a;
    bool found = resolve(lib, "TTF_WasInit", a.WasInit) && resolve(lib, "TTF_Init", a.Init) &&
                 resolve(lib, "TTF_OpenFont", a.OpenFont) && resolve(lib, "TTF_SizeUTF8", a.SizeUTF8) &&
                 resolve(lib, "TTF_FontLineSkip", a.FontLineSkip) &&
                 resolve(lib, "TTF_RenderUTF8_Blended", a.RenderUTF8_Blended);
    if (!found) {
      ::dlclose(lib);
      return false;
    }
    // Kept loaded for the rest of the process, like the fonts opened from it.
    loaded = a;
    return true;
  }();
  return ok ? &loaded : nullptr;
}

const TtfApi& ttf() { return loaded; }

}  // namespace engine
