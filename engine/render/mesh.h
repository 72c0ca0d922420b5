#pragma once
// Triangle meshes for shapes, in device pixels, for SDL_RenderGeometry. Every edge gets a one-pixel fringe that
// fades to transparent, which gives smooth edges on any SDL renderer (the software one has no multisampling).
#include <SDL.h>

#include <vector>

namespace engine::mesh {

/// Vertices and triangle indices ready for SDL_RenderGeometry.
struct Mesh {
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
};

/// A solid colour, or a linear gradient from `from` at `start` to `to` at `end`.
struct Paint {
  SDL_Color from{255, 255, 255, 255}, to{255, 255, 255, 255};
  bool linear = false;
  SDL_FPoint start{0, 0}, end{0, 0};
  SDL_Color at(SDL_FPoint p) const;
};

/// The outline of a rectangle with rounded corners (radius clamped to half the shorter side), clockwise.
std::vector<SDL_FPoint> roundedRect(float x0, float y0, float x1, float y1, float radius);
/// The outline of an ellipse, clockwise, with enough points for a smooth edge at its size.
std::vector<SDL_FPoint> ellipse(float cx, float cy, float rx, float ry);

/// Fills a convex outline. Shapes thinner than a pixel are drawn one pixel wide at proportionally lower alpha.
void fillConvex(Mesh& m, std::vector<SDL_FPoint> outline, const Paint& paint);
/// Strokes a convex outline with a band `width` pixels wide centred on it.
void strokeConvex(Mesh& m, const std::vector<SDL_FPoint>& outline, float width, SDL_Color color);
/// Strokes an open polyline `width` pixels wide.
void polyline(Mesh& m, const std::vector<SDL_FPoint>& points, float width, SDL_Color color);

}  // namespace engine::mesh
