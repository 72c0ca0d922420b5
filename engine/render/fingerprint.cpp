#include "engine/render/fingerprint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace engine {
namespace {

// FNV-1a-like over the drawn values, 64 bits: a collision would cost one skipped frame at most.
class Digest {
 public:
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    // Eight bytes a step (texts can be long paragraphs), then the rest one by one.
    for (; n >= 8; b += 8, n -= 8) {
      uint64_t w;
      std::memcpy(&w, b, sizeof w);
      word(w);
    }
    for (; n > 0; ++b, --n) h_ = (h_ ^ *b) * 0x100000001b3ull;
  }
  void f(float v) {
    if (v == 0) v = 0;  // -0 draws as 0
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    word(bits);
  }
  void i(int64_t v) { word(static_cast<uint64_t>(v)); }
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
  void word(uint64_t w) {
    h_ = (h_ ^ w) * 0x100000001b3ull;
    h_ ^= h_ >> 29;
  }

  uint64_t h_ = 0xcbf29ce484222325ull;
};

// What an object itself draws with: its paint, its mask and the fields of its kind (not its place).
void ownFields(Digest& d, const DisplayObject& o) {
  d.i(static_cast<int>(o.kind()));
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
    case Kind::Container:
      break;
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

// The whole of `o` and everything below it, wherever it lies: for what is drawn as one picture (a masked
// object), and for drawnFingerprint().
void addWhole(Digest& d, const DisplayObject& o, float parentAlpha) {
  if (!o.isVisible) return;
  float a = parentAlpha * o.alpha;
  if (a <= 0.0f) return;
  d.f(o.x);
  d.f(o.y);
  d.f(o.anchorX);
  d.f(o.anchorY);
  d.f(o.xScale);
  d.f(o.yScale);
  d.f(o.alpha);
  ownFields(d, o);
  if (o.kind() == Kind::Group || o.kind() == Kind::Container) {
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
    for (const auto& c : g.children()) addWhole(d, *c, a);
    d.i(-1);  // closes the group, so a child cannot pass for a sibling of its parent
  }
}

using Transform = DisplayObject::Transform;

Transform compose(const Transform& outer, const Transform& inner) {
  return {outer.sx * inner.sx, outer.sy * inner.sy, outer.tx + outer.sx * inner.tx, outer.ty + outer.sy * inner.ty};
}

Bounds boxOf(const Transform& t, const Bounds& b) {
  Point a = t.apply(b.xMin, b.yMin), c = t.apply(b.xMax, b.yMax);
  return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

Bounds intersect(const Bounds& a, const Bounds& b) {
  return {std::max(a.xMin, b.xMin), std::max(a.yMin, b.yMin), std::min(a.xMax, b.xMax), std::min(a.yMax, b.yMax)};
}

bool isEmpty(const Bounds& b) { return !(b.xMin < b.xMax && b.yMin < b.yMax); }

// One drawn object as the screen's digest sees it.
struct Drawn {
  uint64_t digest = 0;                  ///< where it lands, its alpha and its clip (all of it, when masked)
  const DisplayObject* leaf = nullptr;  ///< what it draws with comes on top, once it is known to show
  Bounds box;                           ///< what it may touch, in content units
  Bounds cover;                         ///< what it surely paints opaque (empty for most)
};

// The drawn objects below `o`, in drawing order, each with where it lands, its alpha and its clip. What lies
// wholly off the screen or outside its container's clip draws nothing and is left out, like what is hidden.
// `world` is the transform of o's parent to content units, `offset` the parent's offset of its children.
void collectDrawn(std::vector<Drawn>& out, const DisplayObject& o, float parentAlpha, const Transform& world,
                  const Point& offset, const Bounds& clip) {
  if (!o.isVisible) return;
  float a = parentAlpha * o.alpha;
  if (a <= 0.0f) return;
  Transform t = compose(world, Transform{o.xScale, o.yScale, o.x + offset.x, o.y + offset.y});
  auto placed = [&](Digest& d) {
    d.f(t.sx);
    d.f(t.sy);
    d.f(t.tx);
    d.f(t.ty);
    d.f(a);
    d.f(clip.xMin);
    d.f(clip.yMin);
    d.f(clip.xMax);
    d.f(clip.yMax);
  };
  if (o.mask) {
    // Drawn as one picture through its mask: all of it counts.
    Digest d;
    placed(d);
    addWhole(d, o, parentAlpha);
    Bounds cb = o.contentBounds();
    out.push_back({d.value(), nullptr, intersect({cb.xMin - 2, cb.yMin - 2, cb.xMax + 2, cb.yMax + 2}, clip), {}});
    return;
  }
  if (o.kind() == Kind::Group || o.kind() == Kind::Container) {
    const auto& g = static_cast<const Group&>(o);
    Bounds inner = clip;
    if (o.kind() == Kind::Container) {
      inner = intersect(clip, static_cast<const Container&>(o).clipBounds());
      if (isEmpty(inner)) return;
    }
    Point off = g.childOffset();  // worked out once for all the children
    for (const auto& c : g.children()) collectDrawn(out, *c, a, t, off, inner);
    return;
  }
  // Strokes, glyphs and smoothing reach a little past the box.
  float k = std::max(std::abs(t.sx), std::abs(t.sy));
  float margin = 2 + o.strokeWidth * k;
  if (o.kind() == Kind::Text) margin += static_cast<const Text&>(o).fontSize() * k;
  Bounds box = boxOf(t, o.localBounds());
  Bounds reach = intersect({box.xMin - margin, box.yMin - margin, box.xMax + margin, box.yMax + margin}, clip);
  if (isEmpty(reach)) return;
  Digest d;
  placed(d);
  Drawn drawn{d.value(), &o, reach, {}};
  // A square-cornered rect filled opaque at full alpha hides what lies wholly under it; one unit in from its
  // edges, for the pixels its edges may only partly cover.
  if (o.kind() == Kind::Rect && static_cast<const Rect&>(o).cornerRadius <= 0) {
    bool solid = o.gradient ? o.gradient->from.a * a >= 1 && o.gradient->to.a * a >= 1 : o.fill.a * a >= 1;
    if (solid) drawn.cover = intersect({box.xMin + 1, box.yMin + 1, box.xMax - 1, box.yMax - 1}, clip);
  }
  out.push_back(drawn);
}

bool inside(const Bounds& a, const Bounds& b) {
  return a.xMin >= b.xMin && a.yMin >= b.yMin && a.xMax <= b.xMax && a.yMax <= b.yMax;
}

}  // namespace

uint64_t drawnFingerprint(const DisplayObject& root, float parentAlpha) {
  Digest d;
  addWhole(d, root, parentAlpha);
  return d.value();
}

uint64_t screenFingerprint(const ScreenConfig& screen, const Group& stage, const Group& overlay) {
  Digest d;
  d.f(screen.contentWidth);
  d.f(screen.contentHeight);
  d.f(screen.pixelScale);
  const Bounds all{0, 0, screen.contentWidth, screen.contentHeight};
  // Kept from call to call: a frame's list is about as long as the last one's.
  static thread_local std::vector<Drawn> drawn;
  drawn.clear();
  collectDrawn(drawn, stage, 1, Transform{}, Point{0, 0}, all);
  const size_t stageEnd = drawn.size();
  collectDrawn(drawn, overlay, 1, Transform{}, Point{0, 0}, all);
  // From the top down, as the renderer leaves them out: what lies wholly under an opaque rect drawn later
  // shows nothing (the page over a closed side menu and its ticker).
  static thread_local std::vector<Bounds> covers;
  static thread_local std::vector<char> shown;
  covers.clear();
  shown.assign(drawn.size(), 1);
  for (size_t i = drawn.size(); i-- > 0;) {
    for (const auto& c : covers) {
      if (inside(drawn[i].box, c)) {
        shown[i] = 0;
        break;
      }
    }
    if (shown[i] && !isEmpty(drawn[i].cover)) covers.push_back(drawn[i].cover);
  }
  for (size_t i = 0; i < drawn.size(); ++i) {
    if (i == stageEnd) d.i(-2);
    if (!shown[i]) continue;
    d.i(static_cast<int64_t>(drawn[i].digest));
    if (drawn[i].leaf) ownFields(d, *drawn[i].leaf);
  }
  if (stageEnd == drawn.size()) d.i(-2);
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
