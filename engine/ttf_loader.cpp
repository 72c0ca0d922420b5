/*
 * Loads SDL2_ttf at run time and hands out its functions as a table, so a system lacking the
 * library gets null from loadTtf() instead of failing to start.
 */
#include "engine/ttf_loader.h"

#include <dlfcn.h>

#include "engine/dl_symbol.h"

namespace engine {
namespace {

TtfApi loaded;

}  // namespace

const TtfApi* loadTtf() {
  // Runs once; a failure is remembered and not retried.
  static const bool ok = [] {
    void* lib = ::dlopen("libSDL2_ttf-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    TtfApi a;
    bool found = resolveSymbol(lib, "TTF_WasInit", a.WasInit) && resolveSymbol(lib, "TTF_Init", a.Init) &&
                 resolveSymbol(lib, "TTF_OpenFont", a.OpenFont) && resolveSymbol(lib, "TTF_SizeUTF8", a.SizeUTF8) &&
                 resolveSymbol(lib, "TTF_FontLineSkip", a.FontLineSkip) &&
                 resolveSymbol(lib, "TTF_RenderUTF8_Blended", a.RenderUTF8_Blended);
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
