/*
 * Loads an image into one fixed pixel format, so tests can compare colours whatever format the
 * file used.
 */
#include "support/pixels.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

namespace test {

Pixels::Pixels(const std::string& path) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) return;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!c) return;
  w = c->w;
  h = c->h;
  px_.resize(static_cast<size_t>(w) * h);
  SDL_LockSurface(c);
  for (int y = 0; y < h; ++y) {
    // Rows are found through the pitch, in bytes, because a surface may pad its rows.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(c->pixels) + y * c->pitch);
    for (int x = 0; x < w; ++x) {
      Uint32 p = row[x];
      // For example, 0x80FF0010 becomes red 255, green 0, blue 16, alpha 128.
      px_[static_cast<size_t>(y) * w + x] = {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255), int(p >> 24)};
    }
  }
  SDL_UnlockSurface(c);
  SDL_FreeSurface(c);
}

Rgba Pixels::at(int x, int y) const {
  // A point outside the image gives a default Rgba.
  if (x < 0 || y < 0 || x >= w || y >= h) return {};
  return px_[static_cast<size_t>(y) * w + x];
}

bool Pixels::near(int x, int y, Rgba e, int tol) const {
  Rgba p = at(x, y);
  return std::abs(p.r - e.r) <= tol && std::abs(p.g - e.g) <= tol && std::abs(p.b - e.b) <= tol &&
         std::abs(p.a - e.a) <= tol;
}

}  // namespace test
