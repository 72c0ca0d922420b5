/*
 * Slides a scene's content group sideways to uncover the menu behind it, and builds the pieces
 * both menus share. A touch on an edge strip or a corner button first announces the interaction
 * and shows the menu group of that side, then usually ends in slideMenu, which plays a two-stage
 * tween, sets the strip's width and sends the closing events. Drags move the content directly and
 * let the release choose between opening, closing and springing back. The skeleton of a side has
 * to exist before its edge strip, and sliding does nothing until both menus are stored on the
 * content group.
 */
#include "ui/menu/menu.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/creator/event_bus.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/easing.h"
#include "engine/runtime.h"
#include "engine/touch.h"
#include "ui/menu/left_menu.h"
#include "ui/menu/right_menu.h"
#include "ui/widgets/button.h"

namespace menu {
namespace {

// The slice of content left visible beside an open menu.
constexpr float kVisibleSlice = 100;
// The smallest backdrop: a menu on a small screen is still laid out for this size.
constexpr float kMinBackdropWidth = 320, kMinBackdropHeight = 568;
constexpr float kHairlineWidth = 0.5f;
constexpr float kCornerButtonInset = 10;

// One drag for the whole app: only one strip is driven by a finger at a time, and every animation blocks
// touches until it ends.
struct DragState {
  float startX = 0;
  float lastX = 0;
  // Where the content stood when the touch began: 0 when closed, plus or minus menuWidth() when
  // open. An undecided drag springs back to it.
  float startPos = 0;
  bool moved = false;
  bool active = false;
};
DragState drag;

float dirOf(const std::string& side) { return side == "left" ? 1.f : -1.f; }

// Both menus lie behind the content, so the one not wanted is hidden or it could show in the gap.
// Either may still be null while a scene is building them.
void showOnly(const Everything& everything, const std::string& side) {
  auto shown = everything.menuOf(side);
  auto hidden = everything.menuOf(side == "left" ? "right" : "left");
  if (shown) shown->isVisible = true;
  if (hidden) hidden->isVisible = false;
}

// Two tweens of `everything` one after the other, touches blocked during both; `done` runs after the second.
void twoStages(const EverythingPtr& everything, float firstX, double firstTime, float secondX, double secondTime,
               std::function<void()> done) {
  engine::TweenParams second;
  second.x = secondX;
  second.time = secondTime;
  second.transition = engine::easing::outQuad;
  second.onComplete = [done = std::move(done)](const engine::ObjectPtr&) {
    if (done) done();
  };
  engine::TweenParams first;
  first.x = firstX;
  first.time = firstTime;
  first.transition = engine::easing::outQuad;
  // Held weakly, so a scene dropped between the stages is not kept alive; the second stage and
  // `done` are then skipped.
  std::weak_ptr<Everything> weak = everything;
  first.onComplete = [weak, second = std::move(second)](const engine::ObjectPtr&) {
    if (auto e = weak.lock()) transitions::to(e, second, true);
  };
  transitions::to(everything, std::move(first), true);
}

// Widens the strip by scaling it about its anchored edge. On a 320 wide screen menuWidth() is 220:
// the left strip goes to 220 / 10 = 22, reaching past the screen's right edge, and the right one
// to 100 / 10 = 10, just the visible slice. A width at rest of 0 gives scale 1 instead of a
// division by zero.
void setStripScale(const EverythingPtr& everything, const std::string& side, bool widened) {
  auto strip = everything->stripOf(side);
  if (!strip) return;
  strip->xScale = widened && strip->origWidth > 0 ? strip->stretchWidth / strip->origWidth : 1.f;
}

engine::Color tabBarLineColor() {
  engine::Color c = core::globals().UIDefaultColor;
  c.a = 0.25f;
  return c;
}

engine::GroupPtr cornerButton(const EverythingPtr& everything, const std::string& side, const std::string& img) {
  const auto& g = core::globals();
  auto group = engine::newGroup();
  widgets::ButtonOptions o;
  o.width = g.cornerBtnsSize;
  o.height = g.cornerBtnsSize;
  o.default_ = img + ".png";
  o.over = img + "-over.png";
  o.id = side == "left" ? "leftMenuButton" : "rightMenuButton";
  o.left = side == "left" ? kCornerButtonInset : g._W - kCornerButtonInset - g.cornerBtnsSize;
  o.top = g.statusBarHeight + g.toolbarHeight / 2 - g.cornerBtnsSize / 2;
  o.parent = group.get();
  std::weak_ptr<Everything> weak = everything;
  o.onRelease = [weak, side](const engine::TouchEvent&) {
    auto e = weak.lock();
    if (!e) return true;
    // slideMenu does not send "beginMenuInteract" itself, so the button sends it first, as a strip
    // does on "began".
    beginMenuSlide(side, e);
    slideMenu(e, e->menuOf(side), side, "open", 0);
    return true;
  };
  widgets::newButton(o);
  return group;
}

}  // namespace

MenuGroupPtr Everything::menuOf(const std::string& side) const { return side == "left" ? _leftMenu : _rightMenu; }

EdgeStripPtr Everything::stripOf(const std::string& side) const {
  return side == "left" ? _slideToRevealLeft : _slideToRevealRight;
}

EverythingPtr newEverything(engine::Group* parent) {
  auto everything = std::make_shared<Everything>();
  everything->id = "everything";
  if (parent) {
    parent->insert(everything);
  } else {
    engine::rt().stage().insert(everything);
  }
  return everything;
}

float menuWidth() { return core::globals()._W - kVisibleSlice; }

void slideMenu(const EverythingPtr& everything, const MenuGroupPtr& menuGroup, const std::string& side,
               const std::string& action, float distance, std::function<void()> onComplete) {
  // With one menu missing nothing moves and `onComplete` is not called.
  if (!everything || !everything->_leftMenu || !everything->_rightMenu) return;
  const float dir = dirOf(side);
  showOnly(*everything, side);
  std::weak_ptr<Everything> weak = everything;

  if (action == "open") {
    creator::dispatchEvent("cancelPromoImagesTimer");
    // For the left menu on a 320 wide screen the content runs to 224 in 320 ms and settles at 220
    // in another 160.
    twoStages(everything, (menuWidth() + kOvershoot) * dir, kSlideTime, menuWidth() * dir, kSlideTime / 2,
              [weak, side, onComplete = std::move(onComplete)] {
                auto e = weak.lock();
                if (!e) return;
                // The strip is widened only once the content is at rest, and then takes taps and
                // drags on the slice beside the menu.
                setStripScale(e, side, true);
                if (onComplete) onComplete();
                if (side == "left") showFirstOpenHintIfDue(e->_leftMenu);
              });
    return;
  }

  // Both tests matter: a tap that wobbled by a unit has already shifted the content and takes the
  // ordinary close below, and an entry's close has distance 0 but starts from the open position.
  if (distance == 0 && everything->x == 0) {
    // A nudge. The touch that caused it sent "beginMenuInteract"; "stoppedMenuInteract" follows so that the
    // hosting screen shows its side page again. No "resumePromoImagesTimer": nothing cancelled the carousel.
    twoStages(everything, kOvershoot * dir, kNudgeTime, 0, kNudgeTime / 2,
              [weak, side, onComplete = std::move(onComplete)] {
                auto e = weak.lock();
                if (!e) return;
                setStripScale(e, side, false);
                creator::dispatchEvent("stoppedMenuInteract");
                if (onComplete) onComplete();
              });
    return;
  }

  // Closing overshoots to the other side, to -4 for the left menu, before it settles at 0. The
  // events go out before `onComplete`, so a menu entry's action runs after the hosting screen has
  // been told.
  twoStages(everything, -kOvershoot * dir, kSlideTime, 0, kSlideTime / 2,
            [weak, side, onComplete = std::move(onComplete)] {
              auto e = weak.lock();
              if (!e) return;
              setStripScale(e, side, false);
              creator::dispatchEvent("stoppedMenuInteract");
              creator::dispatchEvent("resumePromoImagesTimer");
              if (onComplete) onComplete();
            });
}

void beginMenuSlide(const std::string& side, const EverythingPtr& everything) {
  creator::dispatchEvent("beginMenuInteract");
  if (everything) showOnly(*everything, side);
}

bool onEdgeStripTouch(const engine::TouchEvent& event) {
  auto strip = std::dynamic_pointer_cast<EdgeStrip>(event.target);
  if (!strip) return true;
  auto& touch = engine::rt().touch();
  // The focus keeps later events of this touch coming to the strip after the finger has left its
  // 10 units.
  touch.setFocus(strip, event.id);
  auto everything = strip->everything.lock();
  if (!everything) return true;
  const std::string side = strip->id;

  if (event.phase == "began") {
    drag.startX = drag.lastX = event.x;
    drag.startPos = everything->x;
    drag.moved = false;
    drag.active = true;
    beginMenuSlide(side, everything);
    return true;
  }
  if (!drag.active) return true;

  if (event.phase == "moved") {
    const float delta = event.x - drag.lastX;
    // Judged per event, not summed: one step of 3 units counts as a drag, steps of 2 do not.
    if (std::abs(delta) > kMovedThreshold) drag.moved = true;
    const float current = everything->x;
    float p = current + delta;
    if (side == "left") {
      // The whole step is damped when it would pass the open position: at 220 a move of 10 gives
      // 221.5. The other bound is hard, so a strip cannot pull the content past closed.
      if (p > menuWidth()) p = current + delta * kRubberBand;
      if (p < 0) p = 0;
    } else {
      if (p < -menuWidth()) p = current + delta * kRubberBand;
      if (p > 0) p = 0;
    }
    everything->x = p;
    drag.lastX = event.x;
    return true;
  }

  if (event.phase == "ended" || event.phase == "cancelled") {
    touch.setFocus(nullptr, event.id);
    const float total = event.x - drag.startX;
    const bool moved = drag.moved;
    const float startPos = drag.startPos;
    drag.moved = false;
    drag.active = false;
    auto group = everything->menuOf(side);
    // The signs mirror for the two sides. From a closed left menu a release 40 units to the right
    // opens, from an open one 40 to the left closes; a drag of 20 either way decides nothing.
    const bool opens = side == "left" ? total > kDecideDistance : total < -kDecideDistance;
    const bool closes = side == "left" ? total < -kDecideDistance : total > kDecideDistance;
    if (opens) {
      slideMenu(everything, group, side, "open", total);
    } else if (closes || !moved) {
      // A release within the limit that did not count as a drag is a tap: it closes an open menu
      // and nudges a closed one.
      slideMenu(everything, group, side, "close", total);
    } else {
      engine::TweenParams back;
      back.x = startPos;
      back.time = kSlideTime;
      back.transition = engine::easing::outQuad;
      if (startPos == 0) {
        // Springing back to closed ends the interaction that "beginMenuInteract" started, as a close does.
        back.onComplete = [](const engine::ObjectPtr&) { creator::dispatchEvent("stoppedMenuInteract"); };
      }
      transitions::to(everything, std::move(back), true);
    }
  }
  return true;
}

// The action is handed over as the slide's completion, so it runs after the animation, and is
// dropped when `everything` is null or slideMenu declines.
void closeMenuThen(const EverythingPtr& everything, const std::string& side, std::function<void()> action) {
  if (!everything) return;
  slideMenu(everything, everything->menuOf(side), side, "close", 0, std::move(action));
}

MenuGroupPtr makeMenuSkeleton(const EverythingPtr& everything, const std::string& side,
                              const SkeletonOptions& options) {
  const auto& g = core::globals();
  auto group = std::make_shared<MenuGroup>();
  group->side = side;
  group->id = side == "left" ? "leftMenu" : "rightMenu";
  engine::rt().stage().insert(group);
  group->back = engine::newGroup(group.get());
  group->front = engine::newGroup(group.get());

  const bool small = g._W < kMinBackdropWidth || g._H < kMinBackdropHeight;
  const float bw = small ? kMinBackdropWidth : g._W;
  const float bh = small ? kMinBackdropHeight : g._H;
  group->backdrop = engine::newRect(g._W / 2, g._H, bw, bh, group->back.get());
  group->backdrop->anchorY = 1;
  group->backdrop->setFillColor(options.backdropColor.value_or(g.UIDefaultColor));
  if (!options.bgImage.empty()) {
    group->bgImage = engine::newImageRect(options.bgImage, engine::BaseDir::Resource, bw, bh, group->back.get());
    if (group->bgImage) {
      group->bgImage->x = g._W / 2;
      group->bgImage->y = g._H;
      group->bgImage->anchorY = 1;
    }
  }

  group->statusBarCover = engine::newRect(0, 0, g._W, g.statusBarHeight, group->front.get());
  group->statusBarCover->anchorX = 0;
  group->statusBarCover->anchorY = 0;
  group->statusBarCover->setFillColor(g.UIDefaultColor);

  const float lineHeight = options.lineHeight.value_or(g._H);
  // The left menu's hairline sits at the content's right edge, where it is seen while the right
  // menu is open, and the other way round. The anchors keep it outside the content.
  group->hairline = engine::newRect(side == "left" ? g._W : 0, g._H, kHairlineWidth, lineHeight, everything.get());
  group->hairline->anchorX = side == "left" ? 0 : 1;
  group->hairline->anchorY = 1;
  group->hairline->setFillColor(tabBarLineColor());
  group->hairline->id = side == "left" ? "leftMenuHairline" : "rightMenuHairline";

  if (side == "left") {
    everything->_leftMenu = group;
  } else {
    everything->_rightMenu = group;
  }
  return group;
}

EdgeStripPtr makeEdgeStrip(const EverythingPtr& everything, const std::string& side) {
  const auto& g = core::globals();
  auto strip = std::make_shared<EdgeStrip>();
  strip->id = side == "left" ? "left" : "right";
  strip->w = kStripWidth;
  strip->h = g._H;
  strip->anchorX = side == "left" ? 0 : 1;
  strip->anchorY = 0;
  strip->x = side == "left" ? 0 : g._W;
  strip->y = 0;
  // Not drawn, yet still hit by touches.
  strip->isVisible = false;
  strip->isHitTestable = true;
  // Weak, because `everything` owns the strip and a strong pointer back would keep both alive.
  strip->everything = everything;
  strip->origWidth = kStripWidth;
  strip->stretchWidth = side == "left" ? menuWidth() : g._W - menuWidth();
  strip->menuGroup = everything->menuOf(side);
  strip->addTouchListener(onEdgeStripTouch);
  everything->insert(strip);
  if (side == "left") {
    everything->_slideToRevealLeft = strip;
  } else {
    everything->_slideToRevealRight = strip;
  }
  return strip;
}

widgets::ButtonPtr createBackButton(engine::Group& contents, float yCenter, const std::string& id, float left,
                                    bool returnLook, widgets::ButtonCallback onRelease) {
  widgets::ButtonOptions b;
  b.id = id;
  b.width = b.height = 40;
  b.default_ = returnLook ? "return.png" : "back.png";
  b.over = returnLook ? "return-over.png" : "back-over.png";
  b.left = left;
  b.top = yCenter - 20;
  b.parent = &contents;
  b.onRelease = std::move(onRelease);
  return widgets::newButton(b);
}

engine::GroupPtr createLeftMenuButton(const EverythingPtr& everything, const CornerButtonOptions& options) {
  return cornerButton(everything, "left", options.btnimg.empty() ? "profilebtn" : options.btnimg);
}

engine::GroupPtr createRightMenuButton(const EverythingPtr& everything, const CornerButtonOptions& options) {
  auto group = cornerButton(everything, "right", options.btnimg.empty() ? "socialbtn" : options.btnimg);
  addNewMessageMarker(group);
  return group;
}

// Back to an inactive drag, so a following "moved" is ignored until the next "began".
void resetMenuFrame() { drag = DragState{}; }

}  // namespace menu
