#include "engine/render/shapes.h"

#include <algorithm>
#include <cmath>

namespace engine::shapes {
namespace {

int quarters(float v) { return static_cast<int>(std::lround(v * 4)); }

// Pixels of margin around the box: room for the edge's soft pixel and half the stroke.
int margin(const Key& k) { return 1 + (k.layer == Layer::Stroke ? (k.stroke + 7) / 8 : 0); }

// Signed distance (pixels, negative inside) from (px, py) to the outline of box (0, 0)-(w, h).
float distance(const Key& k, float px, float py, float w, float h) {
  float cx = w / 2, cy = h / 2;
  if (k.outline == Outline::Ellipse) {
    float rx = std::max(w / 2, 1e-3f), ry = std::max(h / 2, 1e-3f);
    float nx = (px - cx) / rx, ny = (py - cy) / ry;
    return (std::sqrt(nx * nx + ny * ny) - 1) * std::min(rx, ry);
  }
  float r = std::clamp(k.radius / 4.0f, 0.0f, std::min(w, h) / 2);
  float qx = std::abs(px - cx) - (w / 2 - r), qy = std::abs(py - cy) - (h / 2 - r);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

}  // namespace

Placement place(Outline outline, Layer layer, float x0, float y0, float x1, float y1, float radius, float stroke) {
  Placement p;
  Key& k = p.key;
  k.outline = outline;
  k.layer = layer;
  int qx0 = quarters(x0), qy0 = quarters(y0);
  k.w = std::max(0, quarters(x1) - qx0);
  k.h = std::max(0, quarters(y1) - qy0);
  k.radius = outline == Outline::RoundedRect ? std::max(0, quarters(radius)) : 0;
  k.stroke = layer == Layer::Stroke ? std::max(0, quarters(stroke)) : 0;
  // Floor division in quarters: the first pixel and how far into it the box starts.
  int px = qx0 >= 0 ? qx0 / 4 : -((-qx0 + 3) / 4), py = qy0 >= 0 ? qy0 / 4 : -((-qy0 + 3) / 4);
  k.fx = qx0 - px * 4;
  k.fy = qy0 - py * 4;
  int m = margin(k);
  p.left = px - m;
  p.top = py - m;
  return p;
}

SDL_Surface* rasterise(const Key& k) {
  int m = margin(k);
  float w = k.w / 4.0f, h = k.h / 4.0f;
  float ox = m + k.fx / 4.0f, oy = m + k.fy / 4.0f;  // the box's corner inside the texture
  int tw = static_cast<int>(std::ceil(ox + w)) + m, th = static_cast<int>(std::ceil(oy + h)) + m;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, tw), std::max(1, th), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  float half = k.stroke / 8.0f;
  SDL_LockSurface(s);
  for (int y = 0; y < th; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < tw; ++x) {
      float d = distance(k, x + 0.5f - ox, y + 0.5f - oy, w, h);
      // Coverage of the pixel's one-pixel span across the edge [d - 0.5, d + 0.5].
      float cover = k.layer == Layer::Fill ? std::clamp(0.5f - d, 0.0f, 1.0f)
                                           : std::max(0.0f, std::min(d + 0.5f, half) - std::max(d - 0.5f, -half));
      auto a = static_cast<Uint32>(std::lround(std::min(cover, 1.0f) * 255));
      row[x] = (a << 24) | 0x00FFFFFFu;
    }
  }
  SDL_UnlockSurface(s);
  return s;
}

}  // namespace engine::shapes
