#include "core/creator/builders/toolbar.h"

#include <algorithm>
#include <cmath>

#include "core/creator/builders/display_basics.h"
#include "core/globals.h"
#include "engine/easing.h"
#include "engine/runtime.h"
#include "engine/touch.h"

namespace creator {
namespace {

constexpr float kTitleSize = 18;
constexpr float kSubHeaderSize = 12;
constexpr float kTitleMargin = 140;     // the title keeps clear of the corner buttons
constexpr double kBackToTopTime = 200;  // ms, a tap on the bar
constexpr double kSnapTime = 100;       // ms, the snap and the cover's fades
constexpr float kTurnDistance = 50;     // scrolling back up moves the bar only past this distance
constexpr float kSnapMargin = 5;        // the snap threshold is (5 - B) / 2, not half the hidden part
constexpr float kTinyScale = 0.01f;     // a header scaled to nothing still has a size

ToolbarGesture& gesture() {
  static ToolbarGesture g;
  return g;
}

void insertInto(engine::Group* parent, const engine::ObjectPtr& object) {
  if (parent)
    parent->insert(object);
  else
    engine::rt().stage().insert(object);
}

engine::Group& parentOf(Toolbar& t) { return t.parent() ? *t.parent() : engine::rt().stage(); }

void stopSnap(Toolbar& t) {
  for (auto& h : t.snapTweens) transitions::cancel(h);
  t.snapTweens.clear();
}

void tween(Toolbar& t, const engine::ObjectPtr& object, engine::TweenParams p) {
  if (!object || object->isRemoved()) return;
  p.time = kSnapTime;
  if (auto h = transitions::to(object, std::move(p))) t.snapTweens.push_back(h);
}

void setHeaderScale(Toolbar& t, float s) {
  if (!t.header) return;
  t.header->xScale = t.header->yScale = s;
}

// The cover keeps the status-bar strip in the bar's colour while the bar itself is hidden: the list scrolls
// under the status bar, and the strip must not show it.
void addCover(Toolbar& t) {
  const auto& g = core::globals();
  auto cover = engine::newRect(g._W / 2, g.statusBarHeight / 2, g._W, g.statusBarHeight);
  cover->id = "animToolbar_statusBarSub";
  cover->setFillColor(t.color);
  cover->alpha = 0;
  cover->isHitTestable = true;
  cover->addTouchListener([](const engine::TouchEvent&) { return true; });
  cover->addTapListener([](const engine::TapEvent&) { return true; });
  engine::Group& parent = parentOf(t);
  parent.insert(parent.indexOf(&t) + 1, cover);
  t.animToolbar_statusBarSub = cover;
}

void fadeCover(Toolbar& t, float from, float to, std::function<void()> then = nullptr) {
  auto cover = t.animToolbar_statusBarSub;
  if (!cover) return;
  cover->alpha = from;
  engine::TweenParams p;
  p.alpha = to;
  if (then) p.onComplete = [then](const engine::ObjectPtr&) { then(); };
  tween(t, cover, std::move(p));
}

void follow(Toolbar& t, const ToolbarList& list, float step, float hidden) {
  t.y = std::clamp(t.y + step, hidden, 0.f);
  const float offset = t.y;
  if (list.fixed) {
    if (auto fixed = list.fixed()) fixed->y = offset;
  }
  const float shown = hidden != 0 ? 1 - offset / hidden : 1;
  if (t.contents) t.contents->alpha = shown;
  float scale = shown;
  if (t.header && t.header->origScale != 1) scale -= 1 - t.header->origScale;
  setHeaderScale(t, scale == 0 ? kTinyScale : scale);
  if (list.bg) {
    if (auto bg = list.bg()) {
      if (!bg->fields.contains("origHeight")) bg->fields["origHeight"] = bg->height();
      const float origHeight = engine::json::number(bg->fields, "origHeight", bg->height());
      if (origHeight > 0) bg->yScale = (bg->height() - offset) / origHeight;
      bg->y = offset;
    }
  }
  gesture().following = true;

  auto cover = t.animToolbar_statusBarSub;
  if (!cover) return;
  std::weak_ptr<Toolbar> weak = std::static_pointer_cast<Toolbar>(t.shared_from_this());
  if (offset > hidden && cover->alpha == 1) {
    stopSnap(t);
    t.alpha = 1;
    fadeCover(t, 0.99f, 0);
  } else if (offset <= hidden && cover->alpha == 0) {
    stopSnap(t);
    fadeCover(t, 0.01f, 1, [weak] {
      if (auto tb = weak.lock()) tb->alpha = 0;
    });
  }
}

void snap(Toolbar& t, const ToolbarList& list, const ToolbarScrollEvent& e, const AnimateToolbarOptions& o, float B,
          float hidden, bool fits) {
  const auto& g = core::globals();
  stopSnap(t);
  const float y = list.y();
  const float top = list.top ? list.top() : 0;
  const bool show = t.y >= (kSnapMargin - B) / 2 || y + top > g.statusBarHeight ||
                    (o.slowDownSpeedAtHeight != 0 && y * o.slowDownSpeed + top > g.statusBarHeight) || fits ||
                    (e.type == "scrollToY" && y == 0);
  std::weak_ptr<Toolbar> weak = std::static_pointer_cast<Toolbar>(t.shared_from_this());
  const float headerScale = show ? (t.header ? t.header->origScale : 1) : kTinyScale;
  if (show) t.alpha = 1;
  engine::TweenParams bar;
  bar.y = show ? 0 : hidden;
  if (!show) {
    bar.onComplete = [weak](const engine::ObjectPtr&) {
      if (auto tb = weak.lock()) tb->alpha = 0;
    };
  }
  tween(t, t.self(), std::move(bar));
  engine::TweenParams contents;
  contents.alpha = show ? 1 : 0;
  tween(t, t.contents, std::move(contents));
  engine::TweenParams header;
  header.xScale = header.yScale = headerScale;
  tween(t, t.header, std::move(header));
  engine::TweenParams cover;
  cover.alpha = show ? 0 : 1;
  tween(t, t.animToolbar_statusBarSub, std::move(cover));
  gesture().following = false;
}

}  // namespace

void ToolbarHeader::fit() {
  xScale = yScale = 1;
  const float w = width();
  const float room = core::globals()._W - kTitleMargin;
  origScale = w > room && w > 0 ? room / w : 1;
  xScale = yScale = origScale;
}

void ToolbarHeader::setLabel(const std::optional<std::string>& text) {
  if (headerLabel) headerLabel->setText(text.value_or(""));
  if (suHeader && headerLabel) suHeader->y = headerLabel->height() - 1;
  fit();
}

Toolbar::Info Toolbar::getInfo() const { return {layout::font("arialRounded"), kTitleSize}; }

ToolbarPtr makeToolbar(const std::string& title, const ToolbarOptions& options) {
  const auto& g = core::globals();
  auto t = std::make_shared<Toolbar>();
  insertInto(options.parent, t);
  t->id = "toolbar";
  t->list = options.list;
  t->color = options.toolbarColor.value_or(g.UIDefaultColor);
  t->bg = engine::newGroup(t.get());
  t->contents = engine::newGroup(t.get());

  const float barHeight = g.toolbarHeight + g.statusBarHeight;
  auto bar = engine::newRect(g._W / 2, barHeight / 2, g._W, barHeight, t->bg.get());
  bar->id = "toolbarBar";
  bar->setFillColor(t->color);
  bar->fields["color"] = {t->color.r, t->color.g, t->color.b, t->color.a};
  bar->isHitTestable = true;
  t->toolbar = bar;
  std::weak_ptr<engine::Rect> weakBar = bar;
  std::weak_ptr<Toolbar> weak = t;
  bar->addTouchListener([weakBar, weak](const engine::TouchEvent& e) {
    auto self = weakBar.lock();
    if (!self) return true;
    auto& touch = engine::rt().touch();
    if (e.phase == "began") {
      touch.setFocus(self, e.id);
    } else if (e.phase == "ended" || e.phase == "cancelled") {
      touch.setFocus(nullptr);
      auto tb = weak.lock();
      if (tb && tb->list && tb->list.scrollTo && (!tb->list.alive || tb->list.alive())) {
        tb->list.scrollTo(tb->list.topPadding ? tb->list.topPadding() : 0, kBackToTopTime);
      }
    }
    return true;
  });
  bar->addTapListener([](const engine::TapEvent&) { return true; });

  t->yCenter = g.statusBarHeight + g.toolbarHeight / 2;
  auto header = std::make_shared<ToolbarHeader>();
  t->contents->insert(header);
  header->id = "toolbarHeader";
  header->anchorChildren = true;
  header->headerLabel = engine::newText(title, 0, 0, layout::font("arialRounded"), kTitleSize, header.get());
  header->headerLabel->anchorY = 0;
  header->headerLabel->align = "center";
  if (!options.subHeader.empty()) {
    header->suHeader = engine::newText(options.subHeader, 0, header->headerLabel->height() - 1, layout::font("light"),
                                       kSubHeaderSize, header.get());
    header->suHeader->anchorY = 0;
    header->suHeader->align = "center";
  }
  header->x = g._W / 2;
  header->y = t->yCenter;
  header->fit();
  t->header = header;
  return t;
}

void animateToolbar(const ToolbarScrollEvent& e, const AnimateToolbarOptions& o) {
  const ToolbarPtr& tp = o.toolbar;
  if (!tp || tp->isRemoved()) return;
  Toolbar& t = *tp;
  const ToolbarList& list = o.list ? o.list : t.list;
  if (!list || (list.alive && !list.alive())) return;
  const auto& g = core::globals();
  if (!t.animToolbar_statusBarSub) addCover(t);

  auto& gs = gesture();
  const float B = t.bg ? t.bg->height() : 0;
  const float hidden = g.statusBarHeight - B;
  const float y = list.y();
  const float topPadding = list.topPadding ? list.topPadding() : 0;
  const float top = list.top ? list.top() : 0;
  const float offTop = y - topPadding;
  const float contentHeight = list.contentHeight ? list.contentHeight() : 0;
  const float room = g._H + t.height() - g.statusBarHeight;
  const bool isLong = contentHeight + top > room;
  const bool fits = contentHeight <= room;

  if (e.phase == "press") {
    gs.anchor = gs.lastPosition = y;
    gs.following = false;
    return;
  }
  if (e.phase == "moved") {
    if (!isLong || t.y < hidden || t.y > 0) return;
    float step = y - gs.lastPosition;
    if (o.slowDownSpeedAtHeight != 0 && t.y - y < o.slowDownSpeedAtHeight) step *= o.slowDownSpeed;
    if (step != 0 && gs.lastStep != 0 && (step > 0) != (gs.lastStep > 0)) {
      gs.anchor = gs.lastPosition = y;
      gs.following = false;
      if (t.y != 0 && t.y != hidden) gs.following = true;
    }
    const bool follows = gs.following ||
                         (step > 0 && (std::abs(y - gs.anchor) > kTurnDistance || offTop > hidden ||
                                       (o.slowDownSpeedAtHeight != 0 && offTop * o.slowDownSpeed > hidden))) ||
                         (step < 0 && offTop < 0);
    if (follows) follow(t, list, step, hidden);
    gs.lastPosition = y;
    if (step != 0) gs.lastStep = step;
    return;
  }
  if (e.phase == "endedScroll" || e.type == "endedScroll" || e.type == "movingToTopLimit" ||
      e.type == "movingToBottomLimit" || e.type == "scrollToY") {
    snap(t, list, e, o, B, hidden, fits);
  }
}

ToolbarGesture& toolbarGesture() { return gesture(); }

void resetToolbarGesture() { gesture() = ToolbarGesture{}; }

}  // namespace creator
