#include "engine/render/fingerprint.h"

#include <cstring>
#include <string>

namespace engine {
namespace {

// FNV-1a over the drawn values, 64 bits: a collision would cost one skipped frame at most.
class Digest {
 public:
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 0x100000001b3ull;
  }
  void f(float v) {
    if (v == 0) v = 0;  // -0 draws as 0
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bytes(&bits, sizeof bits);
  }
  void i(int64_t v) { bytes(&v, sizeof v); }
  void s(const std::string& v) {
    i(static_cast<int64_t>(v.size()));
    bytes(v.data(), v.size());
  }
  void color(const Color& c) {
    f(c.r);
    f(c.g);
    f(c.b);
    f(c.a);
  }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

void add(Digest& d, const DisplayObject& o, float parentAlpha) {
  if (!o.isVisible) return;
  float a = parentAlpha * o.alpha;
  if (a <= 0.0f) return;
  d.i(static_cast<int>(o.kind()));
  d.f(o.x);
  d.f(o.y);
  d.f(o.anchorX);
  d.f(o.anchorY);
  d.f(o.xScale);
  d.f(o.yScale);
  d.f(o.alpha);
  d.color(o.fill);
  d.i(o.gradient.has_value());
  if (o.gradient) {
    d.color(o.gradient->from);
    d.color(o.gradient->to);
    d.s(o.gradient->direction);
  }
  d.color(o.stroke);
  d.f(o.strokeWidth);
  d.i(o.mask.has_value());
  if (o.mask) {
    d.s(o.mask->file);
    d.i(static_cast<int>(o.mask->dir));
    d.f(o.maskX);
    d.f(o.maskY);
    d.f(o.maskScaleX);
    d.f(o.maskScaleY);
    // A mask is placed by the object's box, which hidden children can widen.
    Bounds b = o.contentBounds();
    d.f(b.xMin);
    d.f(b.yMin);
    d.f(b.xMax);
    d.f(b.yMax);
  }
  switch (o.kind()) {
    case Kind::Group:
    case Kind::Container: {
      const auto& g = static_cast<const Group&>(o);
      if (o.kind() == Kind::Container) {
        d.f(g.width());
        d.f(g.height());
      }
      d.i(g.anchorChildren);
      if (g.anchorChildren) {
        // The offset follows the box of every child, drawn or not.
        Point off = g.childOffset();
        d.f(off.x);
        d.f(off.y);
      }
      d.i(static_cast<int64_t>(g.children().size()));
      for (const auto& c : g.children()) add(d, *c, a);
      d.i(-1);  // closes the group, so a child cannot pass for a sibling of its parent
      break;
    }
    case Kind::Rect: {
      const auto& r = static_cast<const Rect&>(o);
      d.f(r.w);
      d.f(r.h);
      d.f(r.cornerRadius);
      break;
    }
    case Kind::Circle:
      d.f(static_cast<const Circle&>(o).radius);
      break;
    case Kind::Line: {
      const auto& l = static_cast<const Line&>(o);
      d.i(static_cast<int64_t>(l.points.size()));
      for (const auto& p : l.points) {
        d.f(p.x);
        d.f(p.y);
      }
      break;
    }
    case Kind::Image: {
      const auto& im = static_cast<const Image&>(o);
      d.s(im.path);
      d.s(im.file);
      d.i(static_cast<int>(im.dir));
      d.f(im.w);
      d.f(im.h);
      d.i(im.smooth);
      break;
    }
    case Kind::Sprite: {
      const auto& sp = static_cast<const Sprite&>(o);
      d.f(sp.w);
      d.f(sp.h);
      d.i(reinterpret_cast<intptr_t>(sp.sheet.get()));
      if (sp.sheet) {
        d.s(sp.sheet->file);
        d.s(sp.sheet->path);
        d.i(sp.sheetFrame());
      }
      break;
    }
    case Kind::Text: {
      const auto& t = static_cast<const Text&>(o);
      d.s(t.text());
      d.s(t.fontPath());
      d.f(t.fontSize());
      d.s(t.align);
      d.f(t.wrapWidth());
      d.f(t.boxHeight());
      break;
    }
  }
}

}  // namespace

uint64_t drawnFingerprint(const DisplayObject& root, float parentAlpha) {
  Digest d;
  add(d, root, parentAlpha);
  return d.value();
}

uint64_t screenFingerprint(const ScreenConfig& screen, const Group& stage, const Group& overlay) {
  Digest d;
  d.f(screen.contentWidth);
  d.f(screen.contentHeight);
  d.f(screen.pixelScale);
  add(d, stage, 1);
  d.i(-2);
  add(d, overlay, 1);
  return d.value();
}

bool ChangeTracker::needsDraw(Runtime& runtime) {
  uint64_t now = screenFingerprint(runtime.screen(), runtime.stage(), runtime.overlay());
  if (!stale_ && now == shown_) return false;
  stale_ = false;
  shown_ = now;
  return true;
}

}  // namespace engine
