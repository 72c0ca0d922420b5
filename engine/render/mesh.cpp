/*
 * Turns convex shapes and open lines into triangles with soft edges, appended to a Mesh as
 * vertices and indices. Closed shapes start as an outline of points, either built here or supplied
 * by the caller. That outline is cleaned of repeated points, given an outward vector per vertex,
 * and expanded into strips at offsets from the true edge. Smooth edges come from a one-pixel
 * fringe whose alpha runs to zero across the edge. New indices are based on the vertex count at
 * that moment, so many shapes can share one mesh.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>

namespace engine::mesh {
namespace {

constexpr float kPi = 3.14159265358979f;
// How far (pixels) a chord may stray from the true curve; the fringe hides less than this.
constexpr float kFlatness = 0.15f;

// Points for a full turn of radius r so that no chord strays more than kFlatness from the arc.
int pointsForTurn(float r) {
  // Below half of kFlatness the acos argument would drop under -1 and give NaN, so tiny radii
  // leave early.
  if (r <= kFlatness) return 8;
  // A chord spanning angle t strays r * (1 - cos(t / 2)), which is solved here for t and divided
  // into a full turn. Radius 10 gives pi / acos(0.985), about 18.1, so 19 points.
  return static_cast<int>(std::ceil(kPi / std::acos(1 - kFlatness / r)));
}

// Only alpha is scaled. The clear end of a fringe keeps its red, green and blue, so an edge fades
// out without darkening.
SDL_Color withAlpha(SDL_Color c, float k) {
  c.a = static_cast<Uint8>(std::clamp(c.a * k + 0.5f, 0.0f, 255.0f));
  return c;
}

int add(Mesh& m, SDL_FPoint p, SDL_Color c) {
  m.vertices.push_back(SDL_Vertex{p, c, SDL_FPoint{0, 0}});
  return static_cast<int>(m.vertices.size()) - 1;
}

void tri(Mesh& m, int a, int b, int c) { m.indices.insert(m.indices.end(), {a, b, c}); }

std::vector<SDL_FPoint> dedupe(const std::vector<SDL_FPoint>& in) {
  std::vector<SDL_FPoint> out;
  for (const auto& p : in) {
    if (!out.empty() && std::abs(out.back().x - p.x) < 1e-3f && std::abs(out.back().y - p.y) < 1e-3f) continue;
    out.push_back(p);
  }
  // The outline is closed, so a last point equal to the first would make a zero-length edge, which
  // has no normal.
  while (out.size() > 1 && std::abs(out.front().x - out.back().x) < 1e-3f &&
         std::abs(out.front().y - out.back().y) < 1e-3f)
    out.pop_back();
  return out;
}

// For each vertex, the vector v such that p + v * d is the outline moved outwards by d (a mitred offset).
std::vector<SDL_FPoint> miters(const std::vector<SDL_FPoint>& pts) {
  size_t n = pts.size();
  float area = 0;
  for (size_t i = 0; i < n; ++i) {
    const auto& a = pts[i];
    const auto& b = pts[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  // The sign of the summed area tells the winding, so normals point outwards whichever way the
  // outline runs.
  float sign = area >= 0 ? 1.0f : -1.0f;
  auto normal = [&](const SDL_FPoint& a, const SDL_FPoint& b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) return SDL_FPoint{0, 0};
    return SDL_FPoint{sign * dy / len, -sign * dx / len};
  };
  std::vector<SDL_FPoint> out(n);
  for (size_t i = 0; i < n; ++i) {
    SDL_FPoint n1 = normal(pts[(i + n - 1) % n], pts[i]);
    SDL_FPoint n2 = normal(pts[i], pts[(i + 1) % n]);
    // Dividing the summed normals by 1 + cos of the angle between them moves both edges by exactly
    // d. At a right angle, (-1, 0) and (0, -1) give k = 1 and the vector (-1, -1).
    float k = 1 + n1.x * n2.x + n1.y * n2.y;
    k = std::max(k, 0.25f);  // caps the miter of very sharp corners
    out[i] = {(n1.x + n2.x) / k, (n1.y + n2.y) / k};
  }
  return out;
}

SDL_FPoint offset(SDL_FPoint p, SDL_FPoint v, float d) { return {p.x + v.x * d, p.y + v.y * d}; }

// A closed band between offsets d0 and d1 of the outline, coloured c0 and c1.
void band(Mesh& m, const std::vector<SDL_FPoint>& pts, const std::vector<SDL_FPoint>& mv, float d0, float d1,
          SDL_Color c0, SDL_Color c1) {
  size_t n = pts.size();
  int base = static_cast<int>(m.vertices.size());
  for (size_t i = 0; i < n; ++i) {
    add(m, offset(pts[i], mv[i], d0), c0);
    add(m, offset(pts[i], mv[i], d1), c1);
  }
  // Vertices alternate between d0 and d1, so point i owns base + 2i and base + 2i + 1; the modulo
  // joins the last point to the first.
  for (size_t i = 0; i < n; ++i) {
    int a0 = base + static_cast<int>(2 * i), a1 = a0 + 1;
    int b0 = base + static_cast<int>(2 * ((i + 1) % n)), b1 = b0 + 1;
    tri(m, a0, a1, b1);
    tri(m, a0, b1, b0);
  }
}

}  // namespace

SDL_Color Paint::at(SDL_FPoint p) const {
  if (!linear) return from;
  float dx = end.x - start.x, dy = end.y - start.y;
  float len2 = dx * dx + dy * dy;
  // Projects p onto the line from start to end. Coinciding ends give 0, hence the plain `from`
  // colour.
  float t = len2 > 0 ? ((p.x - start.x) * dx + (p.y - start.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  auto mix = [t](Uint8 a, Uint8 b) { return static_cast<Uint8>(a + (b - a) * t + 0.5f); };
  return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
}

std::vector<SDL_FPoint> roundedRect(float x0, float y0, float x1, float y1, float radius) {
  float r = std::clamp(radius, 0.0f, std::min(x1 - x0, y1 - y0) / 2);
  if (r < 0.5f) return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  // Segments per quarter turn: radius 10 gives 19 / 4 + 1 = 5, so six points a corner. The
  // straight sides appear where one arc's end meets the next arc's start.
  int seg = std::clamp(pointsForTurn(r) / 4 + 1, 2, 48);
  std::vector<SDL_FPoint> out;
  const float cx[4] = {x1 - r, x1 - r, x0 + r, x0 + r};
  const float cy[4] = {y0 + r, y1 - r, y1 - r, y0 + r};
  for (int c = 0; c < 4; ++c) {
    float a0 = -kPi / 2 + c * kPi / 2;
    for (int i = 0; i <= seg; ++i) {
      float a = a0 + (kPi / 2) * i / seg;
      out.push_back({cx[c] + r * std::cos(a), cy[c] + r * std::sin(a)});
    }
  }
  return out;
}

std::vector<SDL_FPoint> ellipse(float cx, float cy, float rx, float ry) {
  // The larger radius sets the count, which keeps the flatter direction within the same tolerance.
  float r = std::max(rx, ry);
  int n = std::clamp(pointsForTurn(r), 12, 360);
  std::vector<SDL_FPoint> out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) {
    float a = 2 * kPi * i / n;
    out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return out;
}

void fillConvex(Mesh& m, std::vector<SDL_FPoint> outline, const Paint& paint) {
  outline = dedupe(outline);
  if (outline.size() < 3) return;
  float minX = outline[0].x, maxX = minX, minY = outline[0].y, maxY = minY;
  for (const auto& p : outline) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  // Hairlines: widen to one pixel and lower the alpha by the same factor, which keeps the coverage right.
  float k = 1;
  auto widen = [&](bool horizontal) {
    float lo = horizontal ? minX : minY, hi = horizontal ? maxX : maxY;
    float size = hi - lo;
    if (size >= 1) return true;
    if (size <= 1e-4f) return false;
    // A bar 0.4 wide from x = 0 becomes -0.3 to 0.7 at 0.4 of its alpha. Thin in both directions,
    // the factors multiply.
    k *= size;
    float c = (lo + hi) / 2;
    for (auto& p : outline) (horizontal ? p.x : p.y) = c + ((horizontal ? p.x : p.y) - c) / size;
    return true;
  };
  // Runs before anything is added, so a shape with no extent leaves the mesh untouched.
  if (!widen(true) || !widen(false)) return;
  auto colour = [&](SDL_FPoint p) { return withAlpha(paint.at(p), k); };

  auto mv = miters(outline);
  // The mean of the points lies inside a convex outline, so the fan of triangles around it does
  // not fold over.
  SDL_FPoint c{0, 0};
  for (const auto& p : outline) c.x += p.x, c.y += p.y;
  c.x /= outline.size(), c.y /= outline.size();
  int centre = add(m, c, colour(c));
  size_t n = outline.size();
  int base = static_cast<int>(m.vertices.size());
  for (size_t i = 0; i < n; ++i) {
    SDL_FPoint in = offset(outline[i], mv[i], -0.5f);
    SDL_FPoint out = offset(outline[i], mv[i], 0.5f);
    add(m, in, colour(in));
    add(m, out, withAlpha(colour(out), 0));
  }
  for (size_t i = 0; i < n; ++i) {
    int a0 = base + static_cast<int>(2 * i), a1 = a0 + 1;
    int b0 = base + static_cast<int>(2 * ((i + 1) % n)), b1 = b0 + 1;
    tri(m, centre, a0, b0);
    tri(m, a0, a1, b1);
    tri(m, a0, b1, b0);
  }
}

void strokeConvex(Mesh& m, const std::vector<SDL_FPoint>& outline, float width, SDL_Color color) {
  auto pts = dedupe(outline);
  if (pts.size() < 3 || width <= 0) return;
  if (width < 1) {
    color = withAlpha(color, width);
    width = 1;
  }
  auto mv = miters(pts);
  SDL_Color clear = withAlpha(color, 0);
  float h = width / 2;
  // For width 3 the offsets are -2, -1, 1 and 2: solid between -1 and 1, fading over one pixel on
  // both sides. At width 1 the two fringes meet and no solid band is left.
  band(m, pts, mv, -h - 0.5f, -h + 0.5f, clear, color);
  if (width > 1) band(m, pts, mv, -h + 0.5f, h - 0.5f, color, color);
  band(m, pts, mv, h - 0.5f, h + 0.5f, color, clear);
}

void polyline(Mesh& m, const std::vector<SDL_FPoint>& points, float width, SDL_Color color) {
  if (width <= 0) return;
  if (width < 1) {
    color = withAlpha(color, width);
    width = 1;
  }
  SDL_Color clear = withAlpha(color, 0);
  float h = width / 2;
  const float offs[4] = {-h - 0.5f, -h + 0.5f, h - 0.5f, h + 0.5f};
  const SDL_Color cols[4] = {clear, color, color, clear};
  // Each segment gets its own eight vertices, and the last point is not joined to the first. Fewer
  // than two points draw nothing.
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    SDL_FPoint a = points[i], b = points[i + 1];
    float dx = b.x - a.x, dy = b.y - a.y;
    float len = std::sqrt(dx * dx + dy * dy);
    // Skips repeated points, whose length would otherwise divide by zero in the normal.
    if (len <= 1e-4f) continue;
    SDL_FPoint nrm{-dy / len, dx / len};
    int base = static_cast<int>(m.vertices.size());
    for (int j = 0; j < 4; ++j) {
      add(m, offset(a, nrm, offs[j]), cols[j]);
      add(m, offset(b, nrm, offs[j]), cols[j]);
    }
    // Three strips lie between the four offsets: fringe, solid core, fringe. Even indices belong
    // to a, odd ones to b.
    for (int j = 0; j < 3; ++j) {
      int a0 = base + 2 * j, b0 = a0 + 1, a1 = a0 + 2, b1 = a0 + 3;
      tri(m, a0, b0, b1);
      tri(m, a0, b1, a1);
    }
  }
}

}  // namespace engine::mesh
