#pragma once
// Coverage masks of rounded rectangles and ellipses, rasterised once on the CPU and drawn as textures.
//
// The software renderer pays per triangle, and a smooth rounded shape takes hundreds of them; a cached mask costs
// one texture copy. Geometry is quantised to a quarter pixel, so a shape keeps its sub-pixel position and size
// and a cache entry is shared by every shape of the same pixel geometry.
#include <SDL.h>

#include <cstdint>
#include <tuple>

namespace engine::shapes {

enum class Outline : uint8_t { RoundedRect, Ellipse };
enum class Layer : uint8_t { Fill, Stroke };

/// A shape's pixel geometry, in quarter pixels; the box starts at (fx, fy) quarters into its first pixel.
struct Key {
  Outline outline = Outline::RoundedRect;
  Layer layer = Layer::Fill;
  int w = 0, h = 0, radius = 0, stroke = 0, fx = 0, fy = 0;
  auto tie() const { return std::tie(outline, layer, w, h, radius, stroke, fx, fy); }
  bool operator<(const Key& o) const { return tie() < o.tie(); }
};

/// Where a shape of box (x0, y0)-(x1, y1) in device pixels lands: its key and the texture's top-left pixel.
struct Placement {
  Key key;
  int left = 0, top = 0;
};
Placement place(Outline outline, Layer layer, float x0, float y0, float x1, float y1, float radius, float stroke);

/// The mask for `key`: white, with alpha the shape's coverage of each pixel. The caller frees it.
SDL_Surface* rasterise(const Key& key);

}  // namespace engine::shapes
