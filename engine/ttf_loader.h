#pragma once
// SDL_ttf, loaded when the first font is opened rather than at process start. Linking it pulls in FreeType,
// HarfBuzz, GLib and their libraries, which the dynamic loader would resolve before the first frame although
// the first frame (the splash) draws no text. Only SDL_ttf's header is used at build time.
#include <SDL_ttf.h>

namespace engine {

/// The SDL_ttf functions the engine calls, resolved from the shared library.
struct TtfApi {
  int (*WasInit)() = nullptr;
  int (*Init)() = nullptr;
  TTF_Font* (*OpenFont)(const char* file, int ptsize) = nullptr;
  int (*SizeUTF8)(TTF_Font* font, const char* text, int* w, int* h) = nullptr;
  int (*FontLineSkip)(const TTF_Font* font) = nullptr;
  SDL_Surface* (*RenderUTF8_Blended)(TTF_Font* font, const char* text, SDL_Color fg) = nullptr;
};

/// Loads SDL_ttf once; later calls return the same table. Returns nullptr when the library or one of its
/// functions is missing: then no font opens, and text measures nothing and draws nothing.
const TtfApi* loadTtf();

/// The table loadTtf() filled. Only valid after loadTtf() returned non-null (any open font implies it).
const TtfApi& ttf();

}  // namespace engine
