/*
 * Builds a two-state control from two stacked looks, `on` and `off`, and shows one of them through
 * its alpha. A touch runs from onTouch to release, which picks targetState and slides the active
 * knob; when the slide completes, slideDone commits the state, calls the listener and cross-fades
 * the looks. The white inner fill has its own tween beside this, shrinking on a press in the "no"
 * state and growing back in release. A vertical drag takes the same path early and passes the
 * touch to the list.
 */
#include "ui/switch.h"

#include <algorithm>
#include <cmath>

#include "core/transitions.h"
#include "engine/easing.h"
#include "engine/runtime.h"
#include "engine/touch.h"

namespace toggleSwitch {
namespace {

constexpr float kTrackW = 51, kTrackH = 31;
constexpr float kKnobW = 31, kKnobH = 32;
constexpr float kKnobDrop = 2;  // the knobs sit a little below the track's centre
constexpr float kTravel = 20;
constexpr float kVerticalHandOver = 3;
constexpr double kFillTime = 400;
constexpr double kSlideTime = 300;
constexpr double kFadeTime = 50;
constexpr float kFillShrinkX = 0.2f, kFillShrinkY = 0.001f;

// The green knob is anchored at its right edge, the grey one at its left edge; each travels 20 inside the track.
constexpr float kOnLeft = kHalfTrack - kTravel, kOnRight = kHalfTrack;
// A grey knob pushed fully right has its left edge at -25.5 + 20 = -5.5, and the green knob at
// rest has its left edge at 25.5 - 31 = -5.5, so both looks put the knob in the same place.
// Changing the track, the travel or the knob width alone breaks that match.
constexpr float kOffLeft = -kHalfTrack, kOffRight = -kHalfTrack + kTravel;

std::shared_ptr<engine::Image> piece(const std::string& name, float w, float h, engine::Group* into) {
  auto img = engine::newImageRect("switch/" + name + ".png", engine::BaseDir::Resource, w, h, into);
  if (!img) {
    // A missing file still gives an image object of the right size, so the control keeps its shape.
    img = std::make_shared<engine::Image>();
    img->w = w;
    img->h = h;
    into->insert(img);
  }
  img->id = "switch:" + name;
  return img;
}

}  // namespace

SwitchPtr new_(Listener listener, const std::string& state, const widgets::ScrollViewPtr& list, engine::Group* parent) {
  auto sw = widgets::make<Switch>(parent);
  sw->id = "switch";
  sw->listener_ = std::move(listener);
  sw->list_ = list;
  // Kept apart from the weak pointer: once the list is destroyed, list_ is empty, but a vertical
  // drag still ends the touch instead of moving the knob.
  sw->hasList_ = static_cast<bool>(list);
  sw->state = sw->targetState = state;

  // One invisible rectangle takes the touches for the whole track, whichever look is showing.
  auto hit = engine::newRect(0, 0, kTrackW, kTrackH, sw.get());
  hit->alpha = 0;
  hit->isHitTestable = true;

  sw->on = engine::newGroup(sw.get());
  piece("switch-fill-green", kTrackW, kTrackH, sw->on.get());
  piece("switch-border-green", kTrackW, kTrackH, sw->on.get());
  sw->knobOn = piece("switch-knob-green", kKnobW, kKnobH, sw->on.get());
  sw->knobOn->anchorX = 1;
  sw->knobOn->x = kOnRight;
  sw->knobOn->y = kKnobDrop;
  sw->knobOn->fields["origX"] = kOnRight;

  sw->off = engine::newGroup(sw.get());
  piece("switch-fill-gray", kTrackW, kTrackH, sw->off.get());
  sw->whiteFill = piece("switch-fill-white", kTrackW, kTrackH, sw->off.get());
  sw->whiteFill->fields["origX"] = 0;
  sw->whiteFill->fields["origScale"] = 1;
  piece("switch-border-gray", kTrackW, kTrackH, sw->off.get());
  sw->knobOff = piece("switch-knob-gray", kKnobW, kKnobH, sw->off.get());
  sw->knobOff->anchorX = 0;
  sw->knobOff->x = kOffLeft;
  sw->knobOff->y = kKnobDrop;
  sw->knobOff->fields["origX"] = kOffLeft;

  sw->on->alpha = state == "yes" ? 1 : 0;
  sw->off->alpha = state == "no" ? 1 : 0;

  std::weak_ptr<Switch> weak = sw;
  // The control owns this listener, so a strong pointer here would keep the control alive through
  // itself.
  sw->addTouchListener([weak](const engine::TouchEvent& e) {
    auto s = weak.lock();
    return s ? s->onTouch(e) : false;
  });
  return sw;
}

bool Switch::onTouch(const engine::TouchEvent& e) {
  // A control made in a state it does not know shows nothing and answers nothing.
  if (state != "yes" && state != "no") return false;
  auto& touch = engine::rt().touch();
  if (e.phase == "began") {
    touch.setFocus(self(), e.id);
    isFocus = touching_ = true;
    horizontal_ = false;
    transitions::cancel(fillTween_);
    fillTween_ = nullptr;
    activeKnob_ = state == "yes" ? knobOn : knobOff;
    if (state == "no") {
      // Tells growFill that there is a shrink to undo; a press in the "yes" state leaves the white
      // fill alone.
      fillShrunk_ = true;
      std::weak_ptr<engine::Image> fill = whiteFill;
      engine::TweenParams p;
      p.time = kFillTime;
      p.transition = engine::easing::outQuad;
      p.xScale = kFillShrinkX;
      p.yScale = kFillShrinkY;
      p.x = -kTrackW / 4;
      p.onComplete = [fill](const engine::ObjectPtr&) {
        if (auto f = fill.lock()) f->isVisible = false;
      };
      fillTween_ = transitions::to(whiteFill, std::move(p));
    }
    knobStartX_ = activeKnob_->x;
    return true;
  }
  // After a hand-over to the list, later events of that touch are swallowed here without moving
  // the knob.
  if (!touching_) return true;
  const float dx = e.x - e.xStart;
  if (e.phase == "moved") {
    const float adx = std::abs(dx), ady = std::abs(e.y - e.yStart);
    // The first move with more sideways than vertical travel locks the drag as horizontal, so
    // later vertical wobble cannot hand it over. With a list, a move of 2 across and 3 down does
    // nothing yet, while 2 across and 4 down goes to the list.
    if (adx > ady || horizontal_ || !hasList_) {
      horizontal_ = true;
      const bool green = activeKnob_ == knobOn;
      // The drag is added to the knob's place at the start: a green knob at 25.5 dragged by -30
      // would reach -4.5 and stops at 5.5.
      activeKnob_->x = std::clamp(knobStartX_ + dx, green ? kOnLeft : kOffLeft, green ? kOnRight : kOffRight);
    } else if (ady > kVerticalHandOver) {
      // A vertical drag belongs to the list: end this touch as a release here, then let the list scroll on.
      auto list = list_.lock();
      // Must come before takeFocus, since release clears the touch focus and would otherwise take
      // it from the list.
      release(dx);
      if (list && !list->isRemoved()) list->takeFocus(e);
    }
    return true;
  }
  if (e.phase == "ended" || e.phase == "cancelled") release(dx);
  return true;
}

// Undoes the shrink from wherever it got to. The running tween is cancelled first so that two
// tweens do not pull at the same fill, and visibility is restored because a finished shrink has
// hidden the image.
void Switch::growFill() {
  transitions::cancel(fillTween_);
  fillTween_ = nullptr;
  if (!fillShrunk_) return;
  fillShrunk_ = false;
  whiteFill->isVisible = true;
  engine::TweenParams p;
  p.time = kFillTime;
  p.transition = engine::easing::outQuad;
  p.xScale = p.yScale = 1;
  p.x = static_cast<float>(engine::json::number(whiteFill->fields, "origX", 0));
  fillTween_ = transitions::to(whiteFill, std::move(p));
}

void Switch::release(float dx) {
  engine::rt().touch().setFocus(nullptr);
  isFocus = touching_ = false;
  horizontal_ = false;
  growFill();
  const bool green = activeKnob_ == knobOn;
  const float left = green ? kOnLeft : kOffLeft, right = green ? kOnRight : kOffRight;
  // Stays the goal when the drag decides nothing: a dx of 5, or of exactly -8, slides the knob
  // back to its start.
  float to = knobStartX_;
  if (dx < -kDecideDistance) {
    targetState = "no";
    to = left;
  } else if (dx >= kDecideDistance) {
    targetState = "yes";
    to = right;
  } else if (dx == 0) {
    targetState = state == "yes" ? "no" : "yes";
    to = state == "yes" ? left : right;
  }
  std::weak_ptr<Switch> weak = std::static_pointer_cast<Switch>(shared_from_this());
  engine::TweenParams p;
  p.time = kSlideTime;
  p.transition = engine::easing::outExpo;
  p.x = to;
  p.onComplete = [weak](const engine::ObjectPtr&) {
    if (auto s = weak.lock(); s && !s->isRemoved()) s->slideDone();
  };
  transitions::to(activeKnob_, std::move(p));
}

// Both knobs go back to their resting places, even if nothing changed. The state is set before the
// listener runs, so a listener that looks at the control sees the new value there too.
void Switch::slideDone() {
  knobOn->x = static_cast<float>(engine::json::number(knobOn->fields, "origX", kOnRight));
  knobOff->x = static_cast<float>(engine::json::number(knobOff->fields, "origX", kOffLeft));
  if (targetState == state) return;
  state = targetState;
  if (listener_) {
    auto keep = listener_;  // the owner may remove the control from its listener
    keep({state, std::static_pointer_cast<Switch>(shared_from_this())});
  }
  if (isRemoved()) return;
  const bool yes = state == "yes";
  engine::TweenParams offFade;
  offFade.time = kFadeTime;
  offFade.alpha = yes ? 0 : 1;
  transitions::to(off, std::move(offFade), true);
  engine::TweenParams onFade;
  onFade.time = kFadeTime;
  onFade.alpha = yes ? 1 : 0;
  transitions::to(on, std::move(onFade));
}

// Stops the fill tween and gives up the touch focus if a gesture is still running. A slide in
// progress is not cancelled here; its completion checks isRemoved instead.
void Switch::cleanUp() {
  transitions::cancel(fillTween_);
  fillTween_ = nullptr;
  if (touching_) engine::rt().touch().setFocus(nullptr);
  touching_ = false;
}

}  // namespace toggleSwitch
