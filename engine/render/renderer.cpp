#include "engine/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/fonts.h"
#include "engine/image_loader.h"
#include "engine/render/mesh.h"
#include "engine/render/shapes.h"
#include "engine/runtime.h"
#include "engine/ttf_loader.h"

namespace engine {
namespace {

// Cached text lines not drawn for this many frames are dropped once the cache has grown past kTextCacheSoftMax.
constexpr int kTextCacheIdleFrames = 120;
constexpr size_t kTextCacheSoftMax = 256;

Uint8 channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_Color toSdl(const Color& c, float alpha) {
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)};
}

struct Box {
  float x0, y0, x1, y1;
};

// Where drawing goes: content point (ox, oy) lands on pixel (0, 0) of the target, `ps` pixels per unit.
struct Frame {
  float ox = 0, oy = 0, ps = 1;
  bool clipped = false;
  SDL_Rect clip{0, 0, 0, 0};
};

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Text is rasterised at a size quantised by scale steps, so a scale tween re-rasterises a handful of times
// rather than every frame.
float quantisedScale(float s) {
  s = std::abs(s);
  if (s <= 0) return 0;
  return std::max(0.25f, std::ceil(s * 4.0f - 1e-3f) / 4.0f);
}

}  // namespace

struct Renderer::Impl {
  SDL_Renderer* r = nullptr;
  int drawCounter = 0;
  int textRasters = 0;

  struct Tex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    bool opaque = false;  ///< every pixel has full alpha: it hides what is below it
  };
  std::unordered_map<std::string, Tex> images;
  // Textures that a prefetch is writing into (prepareImage); the first use waits for it.
  struct Preparing {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    std::future<PrefetchWritten> written;
  };
  std::unordered_map<std::string, Preparing> preparing;
  std::unordered_map<std::string, SDL_Surface*> maskSurfaces;
  struct TextEntry {
    Tex t;
    int lastUsed = 0;
  };
  std::map<std::tuple<std::string, std::string, int>, TextEntry> texts;
  std::map<shapes::Key, TextEntry> shapeMasks;
  std::map<std::pair<std::string, int>, std::string> sheetPaths;

  ~Impl() { clear(); }

  void clear() {
    for (auto& [k, p] : preparing) {
      p.written.wait();
      SDL_UnlockTexture(p.tex);
      SDL_DestroyTexture(p.tex);
    }
    preparing.clear();
    for (auto& [k, t] : images)
      if (t.tex) SDL_DestroyTexture(t.tex);
    images.clear();
    for (auto& [k, s] : maskSurfaces)
      if (s) SDL_FreeSurface(s);
    maskSurfaces.clear();
    for (auto& [k, e] : texts)
      if (e.t.tex) SDL_DestroyTexture(e.t.tex);
    texts.clear();
    for (auto& [k, e] : shapeMasks)
      if (e.t.tex) SDL_DestroyTexture(e.t.tex);
    shapeMasks.clear();
    sheetPaths.clear();
  }

  // ---- resources ----

  // True when every pixel of `s` is fully opaque. Pictures with a palette or a colour key count as see-through.
  static bool isOpaque(SDL_Surface* s) {
    const SDL_PixelFormat* fmt = s->format;
    if (fmt->palette || SDL_HasColorKey(s)) return false;
    if (fmt->Amask == 0) return true;
    if (fmt->BytesPerPixel != 4) return false;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) {
        if ((row[x] & fmt->Amask) != fmt->Amask) {
          opaque = false;
          break;
        }
      }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return opaque;
  }

  void prepare(const std::string& path, int w, int h) {
    if (images.count(path) || preparing.count(path)) return;
    SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!tex) return;
    void* pixels = nullptr;
    int pitch = 0;
    std::future<PrefetchWritten> written;
    if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) == 0) {
      written = writePrefetchedImage(path, w, h, pixels, pitch);
      if (!written.valid()) SDL_UnlockTexture(tex);
    }
    if (!written.valid()) {
      SDL_DestroyTexture(tex);
      return;
    }
    preparing.emplace(path, Preparing{tex, w, h, std::move(written)});
  }

  const Tex& image(const std::string& path) {
    auto it = images.find(path);
    if (it != images.end()) return it->second;
    Tex t;
    auto ready = preparing.find(path);
    if (ready != preparing.end()) {
      Preparing p = std::move(ready->second);
      preparing.erase(ready);
      PrefetchWritten done = p.written.get();
      SDL_UnlockTexture(p.tex);
      if (done.ok) {
        SDL_SetTextureBlendMode(p.tex, SDL_BLENDMODE_BLEND);
        return images.emplace(path, Tex{p.tex, p.w, p.h, done.opaque}).first->second;
      }
      SDL_DestroyTexture(p.tex);
    }
    if (SDL_Surface* s = loadImageFile(path)) {
      t.tex = SDL_CreateTextureFromSurface(r, s);
      t.w = s->w;
      t.h = s->h;
      t.opaque = isOpaque(s);
      SDL_FreeSurface(s);
      // Textures made from JPEGs default to no blending; a fade would then write alpha instead of blending.
      if (t.tex) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
    }
    return images.emplace(path, t).first->second;
  }

  SDL_Surface* maskSurface(const std::string& path) {
    auto it = maskSurfaces.find(path);
    if (it != maskSurfaces.end()) return it->second;
    SDL_Surface* out = nullptr;
    if (SDL_Surface* s = loadImageFile(path)) {
      out = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(s);
    }
    return maskSurfaces.emplace(path, out).first->second;
  }

  const Tex* textLine(const std::string& line, const std::string& fontPath, int pixelSize) {
    auto key = std::make_tuple(line, fontPath, pixelSize);
    auto it = texts.find(key);
    if (it == texts.end()) {
      TextEntry e;
      // Glyphs are rasterised white and coloured by the texture's colour mod, so a colour change or a fade
      // reuses the same texture.
      if (auto* font = static_cast<TTF_Font*>(openFont(fontPath, pixelSize))) {
        if (SDL_Surface* s = ttf().RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255})) {
          e.t.tex = SDL_CreateTextureFromSurface(r, s);
          e.t.w = s->w;
          e.t.h = s->h;
          SDL_FreeSurface(s);
          if (e.t.tex) SDL_SetTextureBlendMode(e.t.tex, SDL_BLENDMODE_BLEND);
        }
      }
      ++textRasters;
      it = texts.emplace(key, e).first;
    }
    it->second.lastUsed = drawCounter;
    return it->second.t.tex ? &it->second.t : nullptr;
  }

  const Tex* shapeMask(const shapes::Key& key) {
    auto it = shapeMasks.find(key);
    if (it == shapeMasks.end()) {
      TextEntry e;
      if (SDL_Surface* s = shapes::rasterise(key)) {
        e.t.tex = SDL_CreateTextureFromSurface(r, s);
        e.t.w = s->w;
        e.t.h = s->h;
        SDL_FreeSurface(s);
        if (e.t.tex) SDL_SetTextureBlendMode(e.t.tex, SDL_BLENDMODE_BLEND);
      }
      it = shapeMasks.emplace(key, e).first;
    }
    it->second.lastUsed = drawCounter;
    return it->second.t.tex ? &it->second.t : nullptr;
  }

  template <class Map>
  void trim(Map& cache) {
    if (cache.size() <= kTextCacheSoftMax) return;
    for (auto it = cache.begin(); it != cache.end();) {
      if (drawCounter - it->second.lastUsed > kTextCacheIdleFrames) {
        if (it->second.t.tex) SDL_DestroyTexture(it->second.t.tex);
        it = cache.erase(it);
      } else {
        ++it;
      }
    }
  }

  void trimTextCache() {
    trim(texts);
    trim(shapeMasks);
  }

  // ---- geometry ----

  Box deviceBox(const DisplayObject& o, const Bounds& local, const Frame& f) {
    auto t = o.worldTransform();
    Point a = t.apply(local.xMin, local.yMin), b = t.apply(local.xMax, local.yMax);
    return {(a.x - f.ox) * f.ps, (a.y - f.oy) * f.ps, (b.x - f.ox) * f.ps, (b.y - f.oy) * f.ps};
  }

  SDL_FPoint toDevice(const DisplayObject::Transform& t, float lx, float ly, const Frame& f) {
    Point p = t.apply(lx, ly);
    return {(p.x - f.ox) * f.ps, (p.y - f.oy) * f.ps};
  }

  void submit(const mesh::Mesh& m) {
    if (m.indices.empty()) return;
    SDL_RenderGeometry(r, nullptr, m.vertices.data(), static_cast<int>(m.vertices.size()), m.indices.data(),
                       static_cast<int>(m.indices.size()));
  }

  void applyClip(const Frame& f) { SDL_RenderSetClipRect(r, f.clipped ? &f.clip : nullptr); }

  // ---- objects ----

  void drawObject(const DisplayObject& o, float parentAlpha, const Frame& f, bool forceVisible, bool skipMask) {
    if (!o.isVisible && !forceVisible) return;
    float a = parentAlpha * o.alpha;
    if (a <= 0.0f) return;
    if (o.mask && !skipMask) {
      drawMasked(o, parentAlpha, f);
      return;
    }
    switch (o.kind()) {
      case Kind::Group:
        for (const auto& c : static_cast<const Group&>(o).children()) drawObject(*c, a, f, false, false);
        break;
      case Kind::Container:
        drawContainer(static_cast<const Container&>(o), a, f);
        break;
      case Kind::Rect:
        drawRect(static_cast<const Rect&>(o), a, f);
        break;
      case Kind::Circle:
        drawCircle(static_cast<const Circle&>(o), a, f);
        break;
      case Kind::Line:
        drawLine(static_cast<const Line&>(o), a, f);
        break;
      case Kind::Image:
        drawImage(static_cast<const Image&>(o), a, f);
        break;
      case Kind::Sprite:
        drawSprite(static_cast<const Sprite&>(o), a, f);
        break;
      case Kind::Text:
        drawText(static_cast<const Text&>(o), a, f);
        break;
    }
  }

  SDL_Rect pixelRect(const Box& b) {
    float x0 = std::min(b.x0, b.x1), x1 = std::max(b.x0, b.x1);
    float y0 = std::min(b.y0, b.y1), y1 = std::max(b.y0, b.y1);
    int ix0 = static_cast<int>(std::lround(x0)), iy0 = static_cast<int>(std::lround(y0));
    int ix1 = static_cast<int>(std::lround(x1)), iy1 = static_cast<int>(std::lround(y1));
    return {ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
  }

  // Runs `body` with drawing clipped to `box` (device pixels) inside the current clip; skips it when empty.
  template <class F>
  void withClip(const Box& box, const Frame& f, F&& body) {
    Frame inner = f;
    SDL_Rect rect = pixelRect(box);
    inner.clip = f.clipped ? intersect(f.clip, rect) : rect;
    inner.clipped = true;
    if (inner.clip.w <= 0 || inner.clip.h <= 0) return;
    applyClip(inner);
    body(inner);
    applyClip(f);
  }

  void drawContainer(const Container& c, float a, const Frame& f) {
    Bounds cb = c.clipBounds();
    Box box{(cb.xMin - f.ox) * f.ps, (cb.yMin - f.oy) * f.ps, (cb.xMax - f.ox) * f.ps, (cb.yMax - f.oy) * f.ps};
    withClip(box, f, [&](const Frame& inner) {
      for (const auto& ch : c.children()) drawObject(*ch, a, inner, false, false);
    });
  }

  mesh::Paint paintFor(const DisplayObject& o, float a, const Box& box) {
    mesh::Paint p;
    p.from = toSdl(o.fill, a);
    p.to = p.from;
    if (o.gradient) {
      p.from = toSdl(o.gradient->from, a);
      p.to = toSdl(o.gradient->to, a);
      const std::string& d = o.gradient->direction;
      float x0 = std::min(box.x0, box.x1), x1 = std::max(box.x0, box.x1);
      float y0 = std::min(box.y0, box.y1), y1 = std::max(box.y0, box.y1);
      if (d == "up") {
        p.start = {x0, y1}, p.end = {x0, y0};
      } else if (d == "left") {
        p.start = {x1, y0}, p.end = {x0, y0};
      } else if (d == "right") {
        p.start = {x0, y0}, p.end = {x1, y0};
      } else {
        p.start = {x0, y0}, p.end = {x0, y1};
      }
      p.linear = true;
    }
    return p;
  }

  // Fills an axis-aligned box (device pixels) with FillRects: full pixels inside, partial ones on the edges at
  // their coverage. Exact, and far cheaper than triangles on the software renderer.
  void fillAxisBox(float x0, float y0, float x1, float y1, const mesh::Paint& paint) {
    if (x1 <= x0 || y1 <= y0) return;
    // Up to three runs per axis: a partly covered first pixel, the fully covered ones, a partly covered last.
    struct Run {
      int start, end;
      float cover;
    };
    auto runs = [](float lo, float hi, Run out[3]) {
      int n = 0;
      int first = static_cast<int>(std::floor(lo)), last = static_cast<int>(std::ceil(hi)) - 1;
      if (first == last) {
        out[n++] = {first, first + 1, hi - lo};
        return n;
      }
      int fullStart = first, fullEnd = last + 1;
      if (lo > first) out[n++] = {first, first + 1, first + 1 - lo}, fullStart = first + 1;
      bool partialEnd = hi < last + 1;
      if (partialEnd) fullEnd = last;
      if (fullEnd > fullStart) out[n++] = {fullStart, fullEnd, 1};
      if (partialEnd) out[n++] = {last, last + 1, hi - last};
      return n;
    };
    Run xs[3], ys[3];
    int nx = runs(x0, x1, xs), ny = runs(y0, y1, ys);
    auto fill = [&](int rx0, int ry0, int rx1, int ry1, SDL_Color c, float cover) {
      auto alpha = static_cast<Uint8>(std::clamp(c.a * cover + 0.5f, 0.0f, 255.0f));
      if (alpha == 0) return;
      SDL_SetRenderDrawColor(r, c.r, c.g, c.b, alpha);
      SDL_Rect rect{rx0, ry0, rx1 - rx0, ry1 - ry0};
      // Opaque pixels replace what is below: the software renderer then fills without per-pixel blending.
      if (alpha == 255) SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      SDL_RenderFillRect(r, &rect);
      if (alpha == 255) SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    };
    bool vertical = paint.linear && std::abs(paint.end.y - paint.start.y) >= std::abs(paint.end.x - paint.start.x);
    bool horizontal = paint.linear && !vertical;
    for (int j = 0; j < ny; ++j) {
      for (int i = 0; i < nx; ++i) {
        float cover = xs[i].cover * ys[j].cover;
        if (vertical) {
          for (int y = ys[j].start; y < ys[j].end; ++y)
            fill(xs[i].start, y, xs[i].end, y + 1, paint.at({x0, y + 0.5f}), cover);
        } else if (horizontal) {
          for (int x = xs[i].start; x < xs[i].end; ++x)
            fill(x, ys[j].start, x + 1, ys[j].end, paint.at({x + 0.5f, y0}), cover);
        } else {
          fill(xs[i].start, ys[j].start, xs[i].end, ys[j].end, paint.from, cover);
        }
      }
    }
  }

  // A rounded rect or ellipse of solid colour, from its cached coverage mask.
  void drawShape(shapes::Outline outline, shapes::Layer layer, float x0, float y0, float x1, float y1, float radius,
                 float stroke, SDL_Color c) {
    if (c.a == 0) return;
    auto p = shapes::place(outline, layer, x0, y0, x1, y1, radius, stroke);
    const Tex* t = shapeMask(p.key);
    if (!t) return;
    SDL_SetTextureColorMod(t->tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t->tex, c.a);
    auto copy = [&](int sx, int sy, int w, int h) {
      if (w <= 0 || h <= 0) return;
      SDL_Rect src{sx, sy, w, h}, dst{p.left + sx, p.top + sy, w, h};
      SDL_RenderCopy(r, t->tex, &src, &dst);
    };
    // A rounded rect's straight runs are plain boxes: only its corners come from the mask. The split lies on
    // whole pixels, so every pixel is drawn exactly once.
    int a = static_cast<int>(std::ceil(x0 + radius)), b = static_cast<int>(std::floor(x1 - radius));
    int cTop = static_cast<int>(std::ceil(y0 + radius)), d = static_cast<int>(std::floor(y1 - radius));
    if (outline == shapes::Outline::Ellipse || a >= b || cTop >= d) {
      copy(0, 0, t->w, t->h);
      return;
    }
    int L = p.left, T = p.top, R = p.left + t->w, B = p.top + t->h;
    copy(0, 0, a - L, cTop - T);
    copy(b - L, 0, R - b, cTop - T);
    copy(0, d - T, a - L, B - d);
    copy(b - L, d - T, R - b, B - d);
    mesh::Paint ink;
    ink.from = c;
    auto fa = static_cast<float>(a), fb = static_cast<float>(b), fc = static_cast<float>(cTop),
         fd = static_cast<float>(d);
    if (layer == shapes::Layer::Fill) {
      fillAxisBox(fa, y0, fb, fc, ink);
      fillAxisBox(x0, fc, x1, fd, ink);
      fillAxisBox(fa, fd, fb, y1, ink);
    } else {
      float h = p.key.stroke / 8.0f;  // the quantised half width the mask was drawn with
      fillAxisBox(fa, y0 - h, fb, y0 + h, ink);
      fillAxisBox(fa, y1 - h, fb, y1 + h, ink);
      fillAxisBox(x0 - h, fc, x0 + h, fd, ink);
      fillAxisBox(x1 - h, fc, x1 + h, fd, ink);
    }
  }

  void drawRect(const Rect& o, float a, const Frame& f) {
    Box b = deviceBox(o, o.localBounds(), f);
    auto t = o.worldTransform();
    float k = std::min(std::abs(t.sx), std::abs(t.sy)) * f.ps;
    float x0 = std::min(b.x0, b.x1), y0 = std::min(b.y0, b.y1), x1 = std::max(b.x0, b.x1), y1 = std::max(b.y0, b.y1);
    float radius = std::min(o.cornerRadius * k, std::min(x1 - x0, y1 - y0) / 2);
    float sw = o.strokeWidth * k;
    if (radius < 0.5f) {
      fillAxisBox(x0, y0, x1, y1, paintFor(o, a, b));
      if (sw > 0) {
        mesh::Paint ink;
        ink.from = toSdl(o.stroke, a);
        float h = sw / 2;
        fillAxisBox(x0 - h, y0 - h, x1 + h, y0 + h, ink);
        fillAxisBox(x0 - h, y1 - h, x1 + h, y1 + h, ink);
        fillAxisBox(x0 - h, y0 + h, x0 + h, y1 - h, ink);
        fillAxisBox(x1 - h, y0 + h, x1 + h, y1 - h, ink);
      }
      return;
    }
    if (o.gradient) {
      mesh::Mesh m;
      mesh::fillConvex(m, mesh::roundedRect(x0, y0, x1, y1, radius), paintFor(o, a, b));
      submit(m);
    } else {
      drawShape(shapes::Outline::RoundedRect, shapes::Layer::Fill, x0, y0, x1, y1, radius, 0, toSdl(o.fill, a));
    }
    if (sw > 0)
      drawShape(shapes::Outline::RoundedRect, shapes::Layer::Stroke, x0, y0, x1, y1, radius, sw, toSdl(o.stroke, a));
  }

  void drawCircle(const Circle& o, float a, const Frame& f) {
    Box b = deviceBox(o, o.localBounds(), f);
    float x0 = std::min(b.x0, b.x1), y0 = std::min(b.y0, b.y1), x1 = std::max(b.x0, b.x1), y1 = std::max(b.y0, b.y1);
    if (o.gradient) {
      mesh::Mesh m;
      mesh::fillConvex(m, mesh::ellipse((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2), paintFor(o, a, b));
      submit(m);
    } else {
      drawShape(shapes::Outline::Ellipse, shapes::Layer::Fill, x0, y0, x1, y1, 0, 0, toSdl(o.fill, a));
    }
    if (o.strokeWidth > 0) {
      auto t = o.worldTransform();
      float sw = o.strokeWidth * std::min(std::abs(t.sx), std::abs(t.sy)) * f.ps;
      drawShape(shapes::Outline::Ellipse, shapes::Layer::Stroke, x0, y0, x1, y1, 0, sw, toSdl(o.stroke, a));
    }
  }

  void drawLine(const Line& o, float a, const Frame& f) {
    if (o.points.size() < 2) return;
    auto t = o.worldTransform();
    std::vector<SDL_FPoint> pts;
    pts.reserve(o.points.size());
    for (const auto& p : o.points) pts.push_back(toDevice(t, p.x, p.y, f));
    float w = (o.strokeWidth > 0 ? o.strokeWidth : 1.0f) * std::min(std::abs(t.sx), std::abs(t.sy)) * f.ps;
    mesh::Mesh m;
    mesh::polyline(m, pts, w, toSdl(o.stroke, a));
    submit(m);
  }

  // Copies `src` of `tex` into the device box, mirroring when the box is flipped.
  void blit(SDL_Texture* tex, const SDL_Rect* src, const Box& b) {
    SDL_FRect dst{std::min(b.x0, b.x1), std::min(b.y0, b.y1), std::abs(b.x1 - b.x0), std::abs(b.y1 - b.y0)};
    int flip = SDL_FLIP_NONE;
    if (b.x1 < b.x0) flip |= SDL_FLIP_HORIZONTAL;
    if (b.y1 < b.y0) flip |= SDL_FLIP_VERTICAL;
    if (flip == SDL_FLIP_NONE) {
      SDL_RenderCopyF(r, tex, src, &dst);
    } else {
      SDL_RenderCopyExF(r, tex, src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
  }

  void tint(SDL_Texture* tex, const Color& c, float a, bool smooth) {
    SDL_SetTextureColorMod(tex, channel(c.r), channel(c.g), channel(c.b));
    SDL_SetTextureAlphaMod(tex, channel(c.a * a));
    SDL_SetTextureScaleMode(tex, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }

  static std::string imagePathOf(const std::string& path, const std::string& file, BaseDir dir) {
    return !path.empty() ? path : pathFor(file, dir);
  }

  void drawImage(const Image& o, float a, const Frame& f) {
    const Tex& t = image(imagePathOf(o.path, o.file, o.dir));
    if (!t.tex) return;
    tint(t.tex, o.fill, a, o.smooth);
    // In the window's frame an opaque picture drawn at full alpha is copied, not blended: the colours are the
    // same and a full-screen picture costs a copy.
    bool copy = windowFrame && t.opaque && channel(o.fill.a * a) == 255;
    if (copy) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_NONE);
    blit(t.tex, nullptr, deviceBox(o, o.localBounds(), f));
    if (copy) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
  }

  // A sheet is cut in base-file pixels; on a dense screen its "@2x"/"@3x" file is drawn, scaled to match.
  const std::string& sheetPath(const ImageSheet& sheet) {
    auto key = std::make_pair(sheet.file, static_cast<int>(sheet.dir));
    auto it = sheetPaths.find(key);
    if (it != sheetPaths.end()) return it->second;
    std::string p = sheet.file.empty() ? sheet.path : scaledImagePath(sheet.file, sheet.dir);
    return sheetPaths.emplace(key, p).first->second;
  }

  void drawSprite(const Sprite& o, float a, const Frame& f) {
    if (!o.sheet) return;
    const Tex& t = image(sheetPath(*o.sheet));
    if (!t.tex) return;
    auto fb = o.sheet->frame(o.sheetFrame());
    // The sheet may have been loaded at "@2x"/"@3x": frame boxes are in base-file pixels.
    float kx = o.sheet->sheetWidth > 0 ? static_cast<float>(t.w) / o.sheet->sheetWidth : 1.0f;
    float ky = o.sheet->sheetHeight > 0 ? static_cast<float>(t.h) / o.sheet->sheetHeight : 1.0f;
    SDL_Rect src{static_cast<int>(std::lround(fb.x * kx)), static_cast<int>(std::lround(fb.y * ky)),
                 static_cast<int>(std::lround(fb.w * kx)), static_cast<int>(std::lround(fb.h * ky))};
    tint(t.tex, o.fill, a, true);
    blit(t.tex, &src, deviceBox(o, o.localBounds(), f));
  }

  void drawText(const Text& o, float a, const Frame& f) {
    const auto& lines = o.lines();
    const auto& widths = o.lineWidths();
    if (lines.empty()) return;
    auto tr = o.worldTransform();
    float dsx = tr.sx * f.ps, dsy = tr.sy * f.ps;
    float q = quantisedScale(std::max(std::abs(tr.sx), std::abs(tr.sy)));
    if (q <= 0) return;
    int pixelSize = std::max(1, static_cast<int>(std::lround(o.fontSize() * f.ps * q)));
    Bounds lb = o.localBounds();
    float boxW = lb.xMax - lb.xMin;
    float lh = o.lineHeight();
    auto drawLines = [&]() {
      for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        float lw = i < widths.size() ? widths[i] : 0;
        if (lw <= 0) continue;
        const Tex* t = textLine(lines[i], o.fontPath(), pixelSize);
        if (!t) continue;
        float lx = lb.xMin;
        if (o.align == "center")
          lx += (boxW - lw) / 2;
        else if (o.align == "right")
          lx += boxW - lw;
        float ly = lb.yMin + static_cast<float>(i) * lh;
        // The line is stretched to its measured width, so the text covers exactly the box it measures; its
        // height follows the rasterised size back to device pixels.
        SDL_FPoint p0 = toDevice(tr, lx, ly, f);
        float h = static_cast<float>(t->h) / static_cast<float>(pixelSize) * o.fontSize() * dsy;
        Box b{p0.x, p0.y, p0.x + lw * dsx, p0.y + h};
        tint(t->tex, o.fill, a, true);
        blit(t->tex, nullptr, b);
      }
    };
    if (o.boxHeight() > 0) {
      withClip(deviceBox(o, lb, f), f, [&](const Frame&) { drawLines(); });
    } else {
      drawLines();
    }
  }

  // A mask multiplies the object's alpha by the mask image's luminance. The software renderer has no blend
  // mode for that, so the object is drawn into a target texture, read back, masked on the CPU and uploaded.
  void drawMasked(const DisplayObject& o, float parentAlpha, const Frame& f) {
    SDL_Surface* ms = maskSurface(pathFor(o.mask->file, o.mask->dir));
    if (!ms) {
      drawObject(o, parentAlpha, f, false, true);
      return;
    }
    Bounds cb = o.contentBounds();
    Box box{(cb.xMin - f.ox) * f.ps, (cb.yMin - f.oy) * f.ps, (cb.xMax - f.ox) * f.ps, (cb.yMax - f.oy) * f.ps};
    SDL_Rect area = pixelRect(box);
    if (f.clipped) area = intersect(area, f.clip);
    if (area.w <= 0 || area.h <= 0) return;

    SDL_Texture* previous = SDL_GetRenderTarget(r);
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, area.w, area.h);
    if (!target) return;
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(r, target);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    Frame inner;
    inner.ps = f.ps;
    inner.ox = f.ox + area.x / f.ps;
    inner.oy = f.oy + area.y / f.ps;
    drawObject(o, 1.0f, inner, false, true);
    SDL_RenderFlush(r);
    std::vector<Uint32> px(static_cast<size_t>(area.w) * area.h);
    bool ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), area.w * 4) == 0;
    SDL_SetRenderTarget(r, previous);
    SDL_DestroyTexture(target);
    applyClip(f);
    if (!ok) return;

    // Where the mask sits: centred on the object's box (a group's origin), moved by maskX/maskY, scaled by
    // maskScaleX/Y; one mask pixel is one content unit at scale 1. Outside the mask image is masked out.
    auto t = o.worldTransform();
    Bounds lb = o.localBounds();
    float lcx = o.kind() == Kind::Group ? 0 : (lb.xMin + lb.xMax) / 2;
    float lcy = o.kind() == Kind::Group ? 0 : (lb.yMin + lb.yMax) / 2;
    Point centre = t.apply(lcx + o.maskX, lcy + o.maskY);
    float kx = t.sx * o.maskScaleX, ky = t.sy * o.maskScaleY;
    if (kx == 0 || ky == 0) return;
    SDL_LockSurface(ms);
    const auto* mp = static_cast<const Uint8*>(ms->pixels);
    for (int yy = 0; yy < area.h; ++yy) {
      for (int xx = 0; xx < area.w; ++xx) {
        Uint32& p = px[static_cast<size_t>(yy) * area.w + xx];
        Uint32 pa = p >> 24;
        if (pa == 0) continue;
        float cx = f.ox + (area.x + xx + 0.5f) / f.ps, cy = f.oy + (area.y + yy + 0.5f) / f.ps;
        float mx = (cx - centre.x) / kx + ms->w / 2.0f, my = (cy - centre.y) / ky + ms->h / 2.0f;
        int ix = static_cast<int>(std::floor(mx)), iy = static_cast<int>(std::floor(my));
        float lum = 0;
        if (ix >= 0 && iy >= 0 && ix < ms->w && iy < ms->h) {
          Uint32 m = *reinterpret_cast<const Uint32*>(mp + iy * ms->pitch + ix * 4);
          float mr = (m >> 16) & 255, mg = (m >> 8) & 255, mb = m & 255, ma = m >> 24;
          lum = (0.299f * mr + 0.587f * mg + 0.114f * mb) / 255.0f * (ma / 255.0f);
        }
        // Drawing onto a cleared target leaves colours multiplied by alpha: undo that before re-blending.
        Uint32 cr = (p >> 16) & 255, cg = (p >> 8) & 255, cbl = p & 255;
        cr = std::min<Uint32>(255, cr * 255 / pa);
        cg = std::min<Uint32>(255, cg * 255 / pa);
        cbl = std::min<Uint32>(255, cbl * 255 / pa);
        auto na = static_cast<Uint32>(std::lround(pa * lum));
        p = (na << 24) | (cr << 16) | (cg << 8) | cbl;
      }
    }
    SDL_UnlockSurface(ms);
    SDL_Texture* masked = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, area.w, area.h);
    if (!masked) return;
    SDL_UpdateTexture(masked, nullptr, px.data(), area.w * 4);
    SDL_SetTextureBlendMode(masked, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(masked, channel(parentAlpha));
    SDL_Rect dst = area;
    SDL_RenderCopy(r, masked, nullptr, &dst);
    SDL_DestroyTexture(masked);
  }

  // ---- the window's frame: a flat list of what is drawn, so hidden work can be left out ----
  //
  // An object is left out when pixels drawn later cover everything it could touch and leave them opaque
  // whatever was below: a screen under a full-screen background, rows under the rows of the scene on top. A
  // plain rect (a background, a list's backing) that is only partly covered is drawn only where it shows, and
  // so is the clear. Pixels that show are drawn exactly as the whole tree would draw them.

  struct Item {
    const DisplayObject* o = nullptr;
    float a = 1;  ///< the alpha it is drawn at (a masked object: its parent's alpha)
    Frame f;
    bool masked = false;
    SDL_Rect extent{0, 0, 0, 0};  ///< every pixel it may touch
    SDL_Rect cover{0, 0, 0, 0};   ///< pixels it leaves opaque whatever is below them
    bool skip = false;
    std::vector<SDL_Rect> pieces;  ///< when set, only these parts of it show
  };
  std::vector<Item> items;
  std::vector<SDL_Rect> covers;
  SDL_Rect screenRect{0, 0, 0, 0};
  bool fullClear = false;    ///< the whole target is cleared and every item drawn whole, covered or not
  bool windowFrame = false;  ///< drawing the window's frame (not a capture or a screenshot)
  Renderer::FrameStats stats;

  static bool empty(const SDL_Rect& a) { return a.w <= 0 || a.h <= 0; }
  static bool inside(const SDL_Rect& in, const SDL_Rect& out) {
    return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w && in.y + in.h <= out.y + out.h;
  }
  static bool overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  }
  // Pixels touched by a box grown by `pad`, rounded outwards.
  static SDL_Rect outer(float x0, float y0, float x1, float y1, float pad) {
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    int ix0 = static_cast<int>(std::floor(x0 - pad)), iy0 = static_cast<int>(std::floor(y0 - pad));
    int ix1 = static_cast<int>(std::ceil(x1 + pad)), iy1 = static_cast<int>(std::ceil(y1 + pad));
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
  }
  // Pixels wholly inside a box shrunk by `pad`.
  static SDL_Rect inner(float x0, float y0, float x1, float y1, float pad) {
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    int ix0 = static_cast<int>(std::ceil(x0 + pad)), iy0 = static_cast<int>(std::ceil(y0 + pad));
    int ix1 = static_cast<int>(std::floor(x1 - pad)), iy1 = static_cast<int>(std::floor(y1 - pad));
    return {ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
  }
  // What is left of `pieces` once `cut` is taken out; false when that would split them past `limit` parts.
  static bool subtract(std::vector<SDL_Rect>& pieces, const SDL_Rect& cut, size_t limit) {
    std::vector<SDL_Rect> out;
    for (const auto& p : pieces) {
      if (!overlap(p, cut)) {
        out.push_back(p);
        continue;
      }
      int py1 = p.y + p.h, px1 = p.x + p.w, cy1 = cut.y + cut.h, cx1 = cut.x + cut.w;
      if (cut.y > p.y) out.push_back({p.x, p.y, p.w, cut.y - p.y});
      if (cy1 < py1) out.push_back({p.x, cy1, p.w, py1 - cy1});
      int y0 = std::max(p.y, cut.y), y1 = std::min(py1, cy1);
      if (cut.x > p.x) out.push_back({p.x, y0, cut.x - p.x, y1 - y0});
      if (cx1 < px1) out.push_back({cx1, y0, px1 - cx1, y1 - y0});
    }
    if (out.size() > limit) return false;
    pieces.swap(out);
    return true;
  }

  void collect(const DisplayObject& o, float parentAlpha, const Frame& f) {
    if (!o.isVisible) return;
    float a = parentAlpha * o.alpha;
    if (a <= 0.0f) return;
    if (o.mask) {
      items.push_back(Item{&o, parentAlpha, f, true});
      return;
    }
    if (o.kind() == Kind::Group) {
      for (const auto& c : static_cast<const Group&>(o).children()) collect(*c, a, f);
    } else if (o.kind() == Kind::Container) {
      // The same clip drawContainer() sets.
      Bounds cb = static_cast<const Container&>(o).clipBounds();
      Box box{(cb.xMin - f.ox) * f.ps, (cb.yMin - f.oy) * f.ps, (cb.xMax - f.ox) * f.ps, (cb.yMax - f.oy) * f.ps};
      Frame in = f;
      SDL_Rect rect = pixelRect(box);
      in.clip = f.clipped ? intersect(f.clip, rect) : rect;
      in.clipped = true;
      if (empty(in.clip)) return;
      for (const auto& c : static_cast<const Container&>(o).children()) collect(*c, a, in);
    } else {
      items.push_back(Item{&o, a, f, false});
    }
  }

  // Fills in the item's extent and cover.
  void measure(Item& it) {
    const DisplayObject& o = *it.o;
    const Frame& f = it.f;
    SDL_Rect ext{0, 0, 0, 0};
    if (it.masked) {
      Bounds cb = o.contentBounds();
      ext =
          outer((cb.xMin - f.ox) * f.ps, (cb.yMin - f.oy) * f.ps, (cb.xMax - f.ox) * f.ps, (cb.yMax - f.oy) * f.ps, 2);
    } else {
      auto t = o.worldTransform();
      float k = std::min(std::abs(t.sx), std::abs(t.sy)) * f.ps;
      switch (o.kind()) {
        case Kind::Rect: {
          const auto& rc = static_cast<const Rect&>(o);
          Box b = deviceBox(o, o.localBounds(), f);
          ext = outer(b.x0, b.y0, b.x1, b.y1, o.strokeWidth * k / 2 + 2);
          // The same test as drawRect() for a box filled with FillRects: its whole pixels are written opaque.
          float w = std::abs(b.x1 - b.x0), h = std::abs(b.y1 - b.y0);
          float radius = std::min(rc.cornerRadius * k, std::min(w, h) / 2);
          bool solid = o.gradient ? channel(o.gradient->from.a * it.a) == 255 && channel(o.gradient->to.a * it.a) == 255
                                  : channel(o.fill.a * it.a) == 255;
          if (radius < 0.5f && solid) it.cover = inner(b.x0, b.y0, b.x1, b.y1, 0);
          break;
        }
        case Kind::Circle: {
          Box b = deviceBox(o, o.localBounds(), f);
          ext = outer(b.x0, b.y0, b.x1, b.y1, o.strokeWidth * k + 2);
          break;
        }
        case Kind::Line: {
          const auto& l = static_cast<const Line&>(o);
          if (l.points.empty()) return;
          float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
          for (const auto& p : l.points) {
            SDL_FPoint d = toDevice(t, p.x, p.y, f);
            x0 = std::min(x0, d.x), y0 = std::min(y0, d.y), x1 = std::max(x1, d.x), y1 = std::max(y1, d.y);
          }
          ext = outer(x0, y0, x1, y1, (o.strokeWidth > 0 ? o.strokeWidth : 1.0f) * k + 2);
          break;
        }
        case Kind::Image: {
          Box b = deviceBox(o, o.localBounds(), f);
          ext = outer(b.x0, b.y0, b.x1, b.y1, 2);
          const auto& im = static_cast<const Image&>(o);
          const Tex& tex = image(imagePathOf(im.path, im.file, im.dir));
          // A blit lands on whole pixels by its own rounding: one pixel in from the box is surely covered.
          if (tex.tex && tex.opaque && channel(o.fill.a * it.a) == 255) it.cover = inner(b.x0, b.y0, b.x1, b.y1, 1);
          break;
        }
        case Kind::Sprite: {
          Box b = deviceBox(o, o.localBounds(), f);
          ext = outer(b.x0, b.y0, b.x1, b.y1, 2);
          break;
        }
        case Kind::Text: {
          // Glyphs may reach past the measured box: allow a whole font size around it.
          const auto& tx = static_cast<const Text&>(o);
          Box b = deviceBox(o, o.localBounds(), f);
          float scale = std::max(std::abs(t.sx), std::abs(t.sy)) * f.ps;
          ext = outer(b.x0, b.y0, b.x1, b.y1, tx.fontSize() * scale + 2);
          break;
        }
        default:
          break;
      }
    }
    SDL_Rect bound = f.clipped ? intersect(f.clip, screenRect) : screenRect;
    it.extent = intersect(ext, bound);
    it.cover = empty(it.cover) ? SDL_Rect{0, 0, 0, 0} : intersect(it.cover, bound);
  }

  // Decides, from the top down, what of each item shows.
  void cull() {
    covers.clear();
    for (size_t i = items.size(); i-- > 0;) {
      Item& it = items[i];
      measure(it);
      if (empty(it.extent)) {
        it.skip = true;
        continue;
      }
      bool hidden = false;
      for (const auto& c : covers) {
        if (inside(it.extent, c)) {
          hidden = true;
          break;
        }
      }
      if (hidden) {
        it.skip = true;
        continue;
      }
      if (!it.masked && it.o->kind() == Kind::Rect) {
        std::vector<SDL_Rect> pieces{it.extent};
        bool ok = true, cut = false;
        for (const auto& c : covers) {
          if (!overlap(c, it.extent)) continue;
          cut = true;
          if (!(ok = subtract(pieces, c, kMaxPieces))) break;
        }
        if (ok && cut) {
          if (pieces.empty()) {
            it.skip = true;
            continue;
          }
          // Each piece is a draw call of its own: worth it for a background mostly covered, not for a small
          // rect with a corner under its neighbour.
          long long shown = 0;
          for (const auto& p : pieces) shown += static_cast<long long>(p.w) * p.h;
          long long saved = static_cast<long long>(it.extent.w) * it.extent.h - shown;
          if (saved >= kMinSavingPerPiece * static_cast<long long>(pieces.size())) it.pieces = std::move(pieces);
        }
      }
      // Small covers hide little and would make every later test longer.
      if (!empty(it.cover) && it.cover.w * it.cover.h >= kMinCoverArea) covers.push_back(it.cover);
    }
  }

  static constexpr size_t kMaxPieces = 64;
  static constexpr int kMinCoverArea = 256;
  static constexpr long long kMinSavingPerPiece = 8192;

  void drawItem(const Item& it, const Frame& f) {
    applyClip(f);
    if (it.masked) {
      drawMasked(*it.o, it.a, f);
      return;
    }
    switch (it.o->kind()) {
      case Kind::Rect:
        drawRect(static_cast<const Rect&>(*it.o), it.a, f);
        break;
      case Kind::Circle:
        drawCircle(static_cast<const Circle&>(*it.o), it.a, f);
        break;
      case Kind::Line:
        drawLine(static_cast<const Line&>(*it.o), it.a, f);
        break;
      case Kind::Image:
        drawImage(static_cast<const Image&>(*it.o), it.a, f);
        break;
      case Kind::Sprite:
        drawSprite(static_cast<const Sprite&>(*it.o), it.a, f);
        break;
      case Kind::Text:
        drawText(static_cast<const Text&>(*it.o), it.a, f);
        break;
      default:
        break;
    }
  }

  // Clears what no item covers, then draws what shows of each item, bottom to top.
  void drawScreen(int w, int h, float ps, const std::vector<const DisplayObject*>& roots) {
    screenRect = {0, 0, w, h};
    items.clear();
    Frame f;
    f.ps = ps;
    for (const auto* root : roots) collect(*root, 1.0f, f);
    if (fullClear) {
      // Nothing counts as covered: every item is drawn whole over the full clear.
      covers.clear();
    } else {
      cull();
    }
    std::vector<SDL_Rect> bare{screenRect};
    for (const auto& c : covers)
      if (!subtract(bare, c, kMaxPieces)) {
        bare = {screenRect};
        break;
      }
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    if (fullClear || (bare.size() == 1 && bare[0].w == w && bare[0].h == h)) {
      SDL_RenderClear(r);
    } else if (!bare.empty()) {
      SDL_RenderFillRects(r, bare.data(), static_cast<int>(bare.size()));
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    windowFrame = true;
    stats = {};
    if (fullClear || (bare.size() == 1 && bare[0].w == w && bare[0].h == h)) {
      stats.clearedPixels = static_cast<long long>(w) * h;
    } else {
      for (const auto& b : bare) stats.clearedPixels += static_cast<long long>(b.w) * b.h;
    }
    for (const auto& it : items) {
      if (it.skip) {
        ++stats.hidden;
        continue;
      }
      if (it.pieces.empty()) {
        ++stats.drawn;
        drawItem(it, it.f);
        continue;
      }
      ++stats.partly;
      for (const auto& p : it.pieces) {
        Frame pf = it.f;
        pf.clip = it.f.clipped ? intersect(it.f.clip, p) : p;
        pf.clipped = true;
        if (!empty(pf.clip)) drawItem(it, pf);
      }
    }
    windowFrame = false;
    SDL_RenderSetClipRect(r, nullptr);
    items.clear();
  }

  // Renders `root` into a new target texture covering `bounds` (content units) over `bg` and reads it back.
  SDL_Surface* renderToSurface(const std::vector<const DisplayObject*>& roots, const Bounds& bounds, Color bg,
                               bool forceRootVisible) {
    float ps = rt().screen().pixelScale;
    int w = static_cast<int>(std::lround(bounds.width() * ps));
    int h = static_cast<int>(std::lround(bounds.height() * ps));
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) return nullptr;
    SDL_SetRenderTarget(r, target);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, channel(bg.r), channel(bg.g), channel(bg.b), channel(bg.a));
    SDL_RenderClear(r);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    ++drawCounter;
    Frame f;
    f.ps = ps;
    f.ox = bounds.xMin;
    f.oy = bounds.yMin;
    for (const auto* root : roots) drawObject(*root, 1.0f, f, forceRootVisible, false);
    SDL_RenderFlush(r);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s && SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
      SDL_FreeSurface(s);
      s = nullptr;
    }
    SDL_SetRenderTarget(r, previous);
    SDL_DestroyTexture(target);
    trimTextCache();
    return s;
  }
};

Renderer::Renderer(SDL_Renderer* sdl) : impl_(std::make_unique<Impl>()), sdl_(sdl) { impl_->r = sdl; }

Renderer::~Renderer() {
  impl_.reset();  // textures belong to the SDL renderer: free them first
  if (ownedRenderer_) SDL_DestroyRenderer(ownedRenderer_);
  if (ownedSurface_) SDL_FreeSurface(ownedSurface_);
}

std::unique_ptr<Renderer> Renderer::createHeadless() {
  const ScreenConfig& sc = rt().screen();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, sc.pixelWidth()), std::max(1, sc.pixelHeight()),
                                                        32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  if (!sdl) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  auto out = std::make_unique<Renderer>(sdl);
  out->ownedSurface_ = surface;
  out->ownedRenderer_ = sdl;
  return out;
}

void Renderer::drawFrame() {
  Impl& m = *impl_;
  ++m.drawCounter;
  const ScreenConfig& sc = rt().screen();
  // Culling works in device pixels. A window that scales them to a size of its own writes other pixels than
  // those the covers were worked out in: a cover edge on an odd device pixel lands inside a window pixel, and
  // the backend's rounding of scaled rects and clips may leave that row to no one, so the last frame's pixels
  // stayed there. A scaled window is therefore cleared whole and drawn whole; the bars beside a picture of
  // another shape are painted by that clear too.
  int w = 0, h = 0, ow = 0, oh = 0;
  SDL_RenderGetLogicalSize(sdl_, &w, &h);
  if (SDL_GetRendererOutputSize(sdl_, &ow, &oh) != 0) ow = oh = 0;
  bool scaled = false;
  if (w > 0 && h > 0) {
    scaled = ow != w || oh != h;
  } else {
    w = ow > 0 ? ow : sc.pixelWidth();
    h = oh > 0 ? oh : sc.pixelHeight();
  }
  m.fullClear = scaled;
  m.drawScreen(w, h, sc.pixelScale, {&rt().stage(), &rt().overlay()});
  m.trimTextCache();
}

namespace {
bool save(SDL_Surface* s, const std::string& path, ImageFormat format) {
  if (!s) return false;
  bool ok;
  if (format == ImageFormat::Jpeg) {
    // Blending leaves alpha short of 255 (253 and the like); a JPEG is opaque.
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) row[x] |= 0xFF000000u;
    }
    SDL_UnlockSurface(s);
    ok = saveJpegFile(s, path, 90);
  } else {
    ok = savePngFile(s, path);
  }
  SDL_FreeSurface(s);
  return ok;
}
}  // namespace

bool Renderer::capture(const ObjectPtr& object, const std::string& path, Color background, ImageFormat format) {
  if (!object) return false;
  Bounds b = object->contentBounds();
  return save(impl_->renderToSurface({object.get()}, b, background, true), path, format);
}

bool Renderer::screenshot(const std::string& path) {
  const ScreenConfig& sc = rt().screen();
  Bounds b{0, 0, sc.contentWidth, sc.contentHeight};
  return save(impl_->renderToSurface({&rt().stage(), &rt().overlay()}, b, Color{0, 0, 0, 1}, false), path,
              ImageFormat::Png);
}

const Renderer::FrameStats& Renderer::lastFrameStats() const { return impl_->stats; }

int Renderer::textRasterCount() const { return impl_->textRasters; }

void Renderer::clearCaches() { impl_->clear(); }

void Renderer::prepareImage(const std::string& path, int width, int height) {
  if (width > 0 && height > 0) impl_->prepare(path, width, height);
}

float effectiveAlpha(const DisplayObject& object) {
  float a = 1;
  for (const DisplayObject* o = &object; o; o = o->parent()) {
    if (!o->isVisible) return 0;
    a *= o->alpha;
  }
  return a;
}

bool effectivelyVisible(const DisplayObject& object) {
  if (!object.isOnDisplay()) return false;
  for (const DisplayObject* o = &object; o; o = o->parent())
    if (!o->isVisible) return false;
  return true;
}

}  // namespace engine
