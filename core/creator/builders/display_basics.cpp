#include "core/creator/builders/display_basics.h"

#include <algorithm>

#include "core/globals.h"
#include "engine/runtime.h"
#include "engine/touch.h"

namespace creator {
namespace {

constexpr int kSpinnerFrame = 25;
constexpr int kSpinnerFrames = 12;
constexpr double kSpinnerLoopMs = 1000;
constexpr float kBadgeSliceWidth = 10;
constexpr float kBadgeHeight = 22;
constexpr float kBadgePadding = 20;

std::shared_ptr<engine::Sprite> spinner(float x, float y, const SpriteOptions& options, const char* fallback,
                                        bool playing) {
  const std::string file = options.img.empty() ? fallback : options.img;
  auto sheet = engine::newImageSheet(file, engine::BaseDir::Resource, kSpinnerFrame, kSpinnerFrame, kSpinnerFrames);
  if (!sheet) return nullptr;
  auto s = engine::newSprite(sheet, {{"loading", 1, kSpinnerFrames, kSpinnerLoopMs, 0}}, options.parent);
  s->x = x;
  s->y = y;
  if (playing) s->play();
  return s;
}

void placeTopLeft(const engine::ObjectPtr& o, float x, float y) {
  o->anchorX = 0;
  o->anchorY = 0;
  o->x = x;
  o->y = y;
}

// One piece of a sliced image, `w` x `h` at (x, y) from the image's top-left corner.
void piece(engine::Group& g, const SliceOptions& o, int n, float x, float y, float w, float h) {
  w = std::max(0.0f, w);
  h = std::max(0.0f, h);
  const std::string file = o.filename + std::to_string(n) + ".png";
  engine::ObjectPtr p = engine::newImageRect(file, o.dir, w, h, &g);
  if (!p) p = engine::newRect(0, 0, w, h, &g);  // a missing asset must not break the layout
  p->id = file;
  placeTopLeft(p, x, y);
}

void fill(engine::Group& g, const engine::Color& c, float x, float y, float w, float h) {
  auto r = engine::newRect(0, 0, std::max(0.0f, w), std::max(0.0f, h), &g);
  r->setFillColor(c);
  placeTopLeft(r, x, y);
}

}  // namespace

std::shared_ptr<engine::Sprite> makeSprite(float x, float y, const SpriteOptions& options) {
  return spinner(x, y, options, "activity_white.png", true);
}

std::shared_ptr<engine::Sprite> makeSpriteProgressive(float x, float y, const SpriteOptions& options) {
  return spinner(x, y, options, "activity_white_progressive.png", false);
}

std::shared_ptr<engine::Rect> makePreventTouch() {
  auto r = engine::newRect(layout::W() / 2, layout::H() / 2, layout::W(), layout::H());
  r->alpha = 0;
  r->isHitTestable = true;
  std::weak_ptr<engine::Rect> weak = r;
  r->addTouchListener([weak](const engine::TouchEvent& e) {
    auto self = weak.lock();
    if (!self) return true;
    if (e.phase == "began") {
      engine::rt().touch().setFocus(self, e.id);
    } else if (e.phase == "ended" || e.phase == "cancelled") {
      engine::rt().touch().setFocus(nullptr);
    }
    return true;
  });
  r->addTapListener([](const engine::TapEvent&) { return true; });
  return r;
}

engine::GroupPtr makeBadge(const std::string& text, float fontSize, engine::Group* parent) {
  auto g = engine::newGroup(parent);
  auto label = engine::newText(text, 0, 0, layout::font("arialRounded"), fontSize);
  const float w = label->width() + kBadgePadding;
  SliceOptions bg;
  bg.filename = "notificationsbadge-slice";
  bg.width = kBadgeSliceWidth;
  bg.height = kBadgeHeight;
  bg.resWidth = w;
  bg.resHeight = kBadgeHeight;
  bg.slices = 3;
  bg.parent = g.get();
  auto pill = makeImageFromSlices(bg);
  pill->x = -w / 2;
  pill->y = -kBadgeHeight / 2;
  g->insert(label);  // the text lies over the pill
  return g;
}

engine::GroupPtr makeImageFromSlices(const SliceOptions& o) {
  auto g = engine::newGroup(o.parent);
  const float w = o.width, h = o.height, W = o.resWidth, H = o.resHeight;
  const float midW = std::max(0.0f, W - 2 * w), midH = std::max(0.0f, H - 2 * h);
  if (o.slices == 3) {
    piece(*g, o, 1, 0, 0, w, h);
    piece(*g, o, 2, W - w, 0, w, h);
    piece(*g, o, 3, w, 0, midW, h);
  } else {
    if (o.slices == 4 && o.fillColor) {
      fill(*g, *o.fillColor, w, 0, midW, h);      // top edge
      fill(*g, *o.fillColor, 0, h, w, midH);      // left edge
      fill(*g, *o.fillColor, W - w, h, w, midH);  // right edge
      fill(*g, *o.fillColor, w, H - h, midW, h);  // bottom edge
      fill(*g, *o.fillColor, w, h, midW, midH);   // middle
    }
    if (o.slices == 9) {
      piece(*g, o, 5, w, 0, midW, h);
      piece(*g, o, 6, 0, h, w, midH);
      piece(*g, o, 7, w, H - h, midW, h);
      piece(*g, o, 8, W - w, h, w, midH);
      piece(*g, o, 9, w, h, midW, midH);
    }
    piece(*g, o, 1, 0, 0, w, h);
    piece(*g, o, 2, W - w, 0, w, h);
    piece(*g, o, 3, 0, H - h, w, h);
    piece(*g, o, 4, W - w, H - h, w, h);
  }
  auto hit = engine::newRect(0, 0, W, H, g.get());
  hit->alpha = 0;
  hit->isHitTestable = true;
  placeTopLeft(hit, 0, 0);
  return g;
}

namespace layout {

float W() { return core::globals()._W; }
float H() { return core::globals()._H; }
float statusBarHeight() { return core::globals().statusBarHeight; }
float toolbarHeight() { return core::globals().toolbarHeight; }
engine::Color uiDefaultColor() { return core::globals().UIDefaultColor; }
engine::Color uiDefaultTextColor() { return core::globals().UIDefaultTextColor; }
std::string font(const std::string& role) {
  const core::Fonts& f = core::globals().fonts;
  const std::pair<const char*, const std::string*> roles[] = {{"regular", &f.regular},
                                                              {"bold", &f.bold},
                                                              {"boldItalic", &f.boldItalic},
                                                              {"thin", &f.thin},
                                                              {"light", &f.light},
                                                              {"italic", &f.italic},
                                                              {"lightItalic", &f.lightItalic},
                                                              {"arialRounded", &f.arialRounded}};
  for (auto& [r, name] : roles)
    if (role == r) return *name;
  return role;
}

}  // namespace layout

}  // namespace creator
