/*
 * Moves a content group inside a window by finger, by momentum and by tween. touchStart takes the
 * focus, computes the limits and attaches a frame listener; fingerMoved shifts the content along
 * one axis and records its speed. After fingerLifted the same listener, onFrame, coasts until the
 * speed runs out or boundsCheck finds the content past a limit and starts a spring-back. These
 * steps share the position, speed and axis held in content, and one tween handle that a new touch
 * cancels. Events leave through send, whose listener may remove the view, so code that goes on
 * using the view has to test isRemoved.
 */
#include "ui/widgets/scroll_view.h"

#include <cmath>

#include "core/transitions.h"
#include "engine/easing.h"
#include "engine/touch.h"

namespace widgets {
namespace {

// Dragging and coasting.
constexpr float kAxisThreshold = 3;         // px from the start point before an axis is chosen
constexpr float kOverscrollFactor = 0.25f;  // a drag past a limit moves the content this much of the finger
constexpr double kStopSpeed = 0.01;         // px per ms: a coast slower than this stops
constexpr int kRestFrames = 5;              // a finger resting for more frames than this leaves no speed
constexpr float kDefaultFriction = 0.935f;  // speed factor per coasting frame
constexpr double kSpringBackTime = 220;     // ms
constexpr double kRowTimerStopDelay = 1;    // ms after a spring-back ends, the table's render timer stops

// Scroll bar.
constexpr float kBarInset = 4;        // px kept free above and below the bar's track
constexpr float kBarTrackMargin = 8;  // the track is the window's height less this
constexpr float kBarMinLength = 20;
constexpr float kBarWidth = 4;
constexpr float kBarRadius = 2;
constexpr float kBarRightInset = 3;  // the bar's right edge sits this far from the window's right edge
constexpr double kBarHideDelay = 300;
constexpr double kBarFadeTime = 300;

// Programmatic scrolls.
constexpr double kScrollOneAxisTime = 500;   // scrollToPosition with one coordinate, and scrollToTop
constexpr double kScrollBothAxesTime = 220;  // scrollToPosition with both coordinates

// Rounds down to half a pixel, towards minus infinity: 10.7 gives 10.5 and -10.2 gives -10.5.
float floorHalf(double v) { return static_cast<float>(std::floor(v * 2) / 2); }

}  // namespace

// build needs shared_from_this for its weak pointers, so it runs only once make has put the view
// under a shared_ptr.
ScrollViewPtr newScrollView(const ScrollViewOptions& options) {
  auto view = make<ScrollView>(options.parent);
  view->build(options);
  return view;
}

void ScrollView::build(const ScrollViewOptions& o) {
  const auto& screen = engine::rt().screen();
  id = o.id;
  left = o.left;
  top = o.top;
  widgetWidth = o.width.value_or(screen.contentWidth - o.left);
  widgetHeight = o.height.value_or(screen.contentHeight - o.top);
  bgColor = o.bgColor;
  isVirtualized = o.isVirtualized;
  topPadding = o.topPadding;
  bottomPadding = o.bottomPadding;
  leftPadding = o.leftPadding;
  rightPadding = o.rightPadding;
  alwaysScrollable = o.alwaysScrollable;
  isPicker = o.isPicker;
  pickerTop = o.pickerTop;
  scrollBarColor = o.scrollBarColor;
  anchorX = o.anchorX;
  anchorY = o.anchorY;
  x = left;
  y = top;

  engine::Group* holder = this;
  if (o.isCropped) {
    clip_ = engine::newContainer(widgetWidth, widgetHeight, this);
    clip_->anchorX = clip_->anchorY = 0;
    holder = clip_.get();
  }
  if (!o.maskFile.empty()) {
    setMask({o.maskFile, o.baseDir});
    maskX = widgetWidth / 2;
    maskY = widgetHeight / 2;
  }

  bg = engine::newRect(0, 0, widgetWidth, widgetHeight, holder);
  bg->anchorX = bg->anchorY = 0;
  bg->setFillColor(bgColor);
  bg->isHitTestable = true;
  if (o.hideBackground) bg->isVisible = false;

  content = std::make_shared<ScrollContent>();
  // The qualified call uses the group's own insert. ScrollView::insert hands objects to content,
  // and content cannot be put into itself.
  holder->Group::insert(content);
  content->maskWidth = widgetWidth;
  content->maskHeight = widgetHeight;
  content->friction = o.friction;
  content->listener = o.listener;
  content->moveToBoundsAnimTime = kSpringBackTime;
  content->moveToBoundsEasingEffect = engine::easing::outQuad;
  content->hideScrollBar = o.hideScrollBar;
  content->selectionHeight = o.selectionHeight;
  // An invisible rectangle that still takes hits, so a touch on a gap between the content's
  // objects can start a drag.
  touchRect_ =
      engine::newRect(0, 0, o.scrollWidth.value_or(widgetWidth), o.scrollHeight.value_or(widgetHeight), content.get());
  touchRect_->anchorX = touchRect_->anchorY = 0;
  touchRect_->isVisible = false;
  touchRect_->isHitTestable = true;

  virtual_ = engine::newGroup(holder);
  fixed = engine::newGroup(holder);

  std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(shared_from_this());
  content->addTouchListener([weak](const engine::TouchEvent& e) {
    auto v = weak.lock();
    return v && v->onContentTouch(e);
  });
  // A touch that begins on the background drags the content like one on the content itself.
  bg->addTouchListener([weak](const engine::TouchEvent& e) {
    auto v = weak.lock();
    return v && v->onContentTouch(e);
  });
}

ScrollView::~ScrollView() {
  if (!engine::Runtime::exists()) return;
  if (frameListener_) engine::rt().removeEnterFrame(frameListener_);
  if (scrollbarListener_) engine::rt().removeEnterFrame(scrollbarListener_);
}

void ScrollView::insert(const engine::ObjectPtr& object) { content->insert(object); }
void ScrollView::insert(int index, const engine::ObjectPtr& object) { content->insert(index, object); }

engine::Point ScrollView::getContentPosition() const { return {content->x, content->y}; }

void ScrollView::send(ScrollEvent e) {
  if (!content || !content->listener) return;
  e.target = this;
  // The listener may remove the view; keep it alive for the rest of this call.
  auto keep = shared_from_this();
  // A copy, so a listener that replaces content->listener does not destroy the function that is
  // running.
  auto listener = content->listener;
  listener(e);
}

// x and y are the finger's place, but prevX and prevY are the content's position, as touchStart
// and fingerMoved record it.
ScrollEvent ScrollView::touchEvent(const std::string& phase, const engine::TouchEvent& e) const {
  ScrollEvent s;
  s.type = "contentTouch";
  s.phase = phase;
  s.x = e.x;
  s.y = e.y;
  s.xStart = content->xStart;
  s.yStart = content->yStart;
  s.prevX = content->prevX;
  s.prevY = content->prevY;
  s.id = e.id;
  s.time = e.time;
  return s;
}

bool ScrollView::onContentTouch(const engine::TouchEvent& e) {
  if (isRemoved() || !content) return false;
  if (e.phase == "began") {
    touchStart(e);
    return true;
  }
  if (!content->isFocus) return false;
  if (e.phase == "moved") {
    fingerMoved(e);
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    fingerLifted(e);
  }
  return true;
}

void ScrollView::cancelContentTween() {
  engine::transition::cancel(content->tween);
  // onFrame reads a null tween as no spring-back under way, so the handle must not outlive the
  // cancel.
  content->tween = nullptr;
}

// Limits are content positions, so the lower limit is the smaller number: a 480 px window over
// 1000 px of content without padding scrolls from 0 to -520. In a virtualized 222 px window with
// five 46 px rows and a bottom padding of 86, 222 - 230 - 86 gives -94, which puts the fifth row
// at -94 + 184 = 90.
void ScrollView::fixLimits() {
  auto& c = *content;
  c.upperLimit = topPadding;
  c.leftLimit = leftPadding;
  float lower = c.maskHeight - c.contentHeight();
  if (isVirtualized && virtualContentHeight)
    lower = c.maskHeight - *virtualContentHeight - bottomPadding;
  else
    lower += bottomPadding;
  c.lowerLimit = lower;
  c.rightLimit = c.maskWidth - c.contentWidth() + rightPadding;
}

void ScrollView::touchStart(const engine::TouchEvent& e) {
  auto& c = *content;
  lastTouch_ = e;
  // The touch may have begun on bg; with the focus on content its later phases arrive through
  // content's listener.
  engine::rt().touch().setFocus(content, e.id);
  c.isFocus = true;

  engine::timer::cancel(rowTimer);
  cancelContentTween();
  if (reRender) reRender();
  // reRender is a callback set from outside and may have removed the view.
  if (isRemoved()) return;

  stopFling();
  stopScrollbarListener();
  cancel_scrollbar_hide();

  c.velocity = 0;
  c.prevX = c.x;
  c.prevY = c.y;
  c.xStart = e.xStart;
  c.yStart = e.yStart;
  // The current finger place, not the start point. The two differ when takeFocus hands over a drag
  // in progress: the axis is judged from where the finger went down, yet the content does not jump
  // by the distance already covered.
  c.lastFingerX_ = e.x;
  c.lastFingerY_ = e.y;
  c.markTime = e.time;
  c.trackVelocity = true;
  c.restCounter_ = 0;

  fixLimits();
  if ((c.contentWidth() <= c.maskWidth && !alwaysScrollable) || isVirtualized) c.horizontalScrollDisabled = true;
  // A virtualized view has its axis from the start, so fingerMoved skips the threshold and with it
  // the beganScroll event and the hasScrolled flag.
  c.moveDirection = isVirtualized ? "vertical" : "";

  // Attached before the event, so that if a listener removes the view, cleanUp finds the frame
  // listener already there to drop.
  attachFrame();
  send(touchEvent("press", e));
}

// The call that passes the threshold only picks the axis; the content moves from the next one on.
// The last finger place is left alone until then, so no distance is lost: down at 100, axis chosen
// at 105, then 108 gives a d of 8.
void ScrollView::fingerMoved(const engine::TouchEvent& e) {
  auto& c = *content;
  lastTouch_ = e;
  cancelContentTween();
  engine::timer::cancel(rowTimer);

  bool bothDisabled = c.horizontalScrollDisabled && c.verticalScrollDisabled;
  if (c.moveDirection.empty()) {
    if (!bothDisabled) {
      float dx = std::abs(e.x - c.xStart), dy = std::abs(e.y - c.yStart);
      if (dx > kAxisThreshold || dy > kAxisThreshold) {
        c.moveDirection = dx > dy ? "horizontal" : "vertical";
        ScrollEvent began;
        began.type = "beganScroll";
        began.time = e.time;
        c.hasScrolled = true;
        send(began);
      }
    }
  } else if (!c.canSwipe) {
    bool vertical = c.moveDirection == "vertical";
    bool disabled = vertical ? c.verticalScrollDisabled : c.horizontalScrollDisabled;
    if (!disabled) {
      float finger = vertical ? e.y : e.x;
      float& lastFinger = vertical ? c.lastFingerY_ : c.lastFingerX_;
      float& pos = vertical ? c.y : c.x;
      float& prev = vertical ? c.prevY : c.prevX;
      float lo = vertical ? c.upperLimit : c.leftLimit;   // the resting place at the start
      float hi = vertical ? c.lowerLimit : c.rightLimit;  // the resting place at the end
      float d = finger - lastFinger;
      // Judged before the move, so the step that crosses a limit counts in full. With lo at 0, a
      // pos of -2 and a d of 10 give 8; another 10 gives floor(8 + 2.5) = 10.
      bool beyond = pos > lo || pos < hi;
      pos = std::floor(pos + (beyond ? d * kOverscrollFactor : d));
      double dt = e.time - c.markTime;
      // Two samples in the same instant carry no speed of their own: the last speed stands.
      if (dt > 0) c.velocity = (pos - prev) / dt;
      prev = pos;
      lastFinger = finger;
      c.markTime = e.time;
    }
  }
  send(touchEvent("moved", e));
}

void ScrollView::fingerLifted(const engine::TouchEvent& e) {
  auto& c = *content;
  lastTouch_ = e;
  // The frame listener keeps running; clearing trackVelocity switches it from watching the finger
  // to coasting, and this time is the start of the first coasting step.
  c.lastFrameTime_ = e.time;
  c.trackVelocity = false;
  send(touchEvent("release", e));
  if (isRemoved()) return;
  engine::rt().touch().setFocus(nullptr);
  c.isFocus = false;
}

void ScrollView::attachFrame() {
  // Drops the previous listener first; two at once would move the content twice per frame.
  stopFling();
  std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(shared_from_this());
  frameListener_ = engine::rt().addEnterFrame([weak](const engine::FrameEvent& f) {
    if (auto v = weak.lock()) v->onFrame(f);
  });
}

void ScrollView::stopFling() {
  if (frameListener_) engine::rt().removeEnterFrame(frameListener_);
  frameListener_ = 0;
}

void ScrollView::stopScrollbarListener() {
  if (scrollbarListener_) engine::rt().removeEnterFrame(scrollbarListener_);
  scrollbarListener_ = 0;
}

void ScrollView::onFrame(const engine::FrameEvent& f) {
  if (isRemoved() || !content) return;
  auto& c = *content;
  auto keep = shared_from_this();
  if (c.trackVelocity) {
    if (!c.moveDirection.empty()) {
      bool vertical = c.moveDirection == "vertical";
      float pos = vertical ? c.y : c.x;
      float prev = vertical ? c.prevY : c.prevX;
      if (pos == prev) {
        // The counter climbs from 0 to 6 in six frames and the seventh clears the speed, so a
        // finger lifted after a long enough pause starts no coast.
        if (c.restCounter_ > kRestFrames) {
          c.velocity = 0;
          c.restCounter_ = 0;
        } else {
          ++c.restCounter_;
        }
      }
    }
  } else {
    double dt = f.time - c.lastFrameTime_;
    c.lastFrameTime_ = f.time;
    bool vertical = c.moveDirection != "horizontal";
    float& pos = vertical ? c.y : c.x;
    if (std::abs(c.velocity) < kStopSpeed) {
      c.velocity = 0;
      pos = std::floor(pos);
      boundsCheck(vertical);
      c.moveDirection.clear();
      stopFling();
      if (c.listener) {
        if (isPicker && pickerSnap) pickerSnap();
        if (c.hasScrolled) {
          ScrollEvent ended;
          ended.type = "endedScroll";
          ended.time = f.time;
          c.hasScrolled = false;
          send(ended);
          hide_scrollbar();
        }
      }
      if (!c.tween) hide_scrollbar();
    } else {
      c.velocity *= c.friction;
      // One step from speed 1 with a friction of 0.935 and 16 ms makes 14.96 px, so a pos of 0
      // becomes 14.5. Friction applies once per frame, whatever the frame's length.
      pos = floorHalf(pos + c.velocity * dt);
      boundsCheck(vertical);
      engine::TouchEvent at = lastTouch_;
      at.x = c.xStart;
      at.y = c.yStart;
      at.time = f.time;
      send(touchEvent("moved", at));
    }
  }
  // This shows the bar again but leaves the hide timer running, so a hide started above still
  // takes place.
  if (!c.hideScrollBar && !isRemoved()) update_scrollbar();
}

// Runs from onFrame once the finger is up, so a drag can hold content beyond a limit. With a 480
// px window and 300 px of content, hi is 180 and a pos of 0 falls in the third case, which picks
// lo. Two 46 px rows in a virtualized 222 px window with a bottom padding of 86 give a hi of 44;
// shortList picks that, and the second row sits at 44 + 46 = 90.
void ScrollView::boundsCheck(bool vertical) {
  auto& c = *content;
  float pos = vertical ? c.y : c.x;
  float lo = vertical ? c.upperLimit : c.leftLimit;
  float hi = vertical ? c.lowerLimit : c.rightLimit;
  std::string toStart = vertical ? "movingToTopLimit" : "movingToLeftLimit";
  std::string toEnd = vertical ? "movingToBottomLimit" : "movingToRightLimit";
  std::optional<float> target;
  std::string type;
  if (pos > lo) {
    target = lo;
    type = toStart;
  } else if (pos < hi && hi < 0) {
    target = hi;
    type = toEnd;
  } else if (pos < hi) {
    // Content shorter than the window rests at its start, a short picker column at its end.
    target = c.shortList ? hi : lo;
    type = toStart;
  }
  if (!target) return;
  // Both the speed and the frame listener must go, or the coast would pull against the tween.
  c.velocity = 0;
  stopFling();
  springBack(vertical, *target);
  ScrollEvent e;
  e.type = type;
  e.time = engine::rt().now();
  send(e);
}

void ScrollView::springBack(bool vertical, float target) {
  cancelContentTween();
  std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(shared_from_this());
  engine::TweenParams p;
  p.time = content->moveToBoundsAnimTime;
  p.transition = content->moveToBoundsEasingEffect;
  (vertical ? p.y : p.x) = target;
  p.onComplete = [weak](const engine::ObjectPtr&) {
    auto v = weak.lock();
    if (!v || v->isRemoved()) return;
    auto& c = *v->content;
    c.tween = nullptr;
    v->stopScrollbarListener();
    if (c.listener) {
      if (v->isPicker && v->pickerSnap) v->pickerSnap();
      if (c.hasScrolled) {
        ScrollEvent ended;
        ended.type = "endedScroll";
        ended.time = engine::rt().now();
        c.hasScrolled = false;
        v->send(ended);
      }
    }
    // The bar fades after every spring-back; leaving it up whenever a listener is attached would strand it.
    if (!v->isRemoved()) v->hide_scrollbar();
    engine::timer::performWithDelay(kRowTimerStopDelay, [weak] {
      if (auto v2 = weak.lock()) engine::timer::cancel(v2->rowTimer);
    });
    ScrollEvent done;
    done.name = "";
    done.type = "finishedTweening";
    done.time = engine::rt().now();
    v->send(done);
  };
  content->tween = engine::transition::to(content, std::move(p));
  // boundsCheck has stopped onFrame by now, so the bar needs its own listener to follow the tween.
  // Horizontal moves get none.
  if (vertical && !content->hideScrollBar) {
    stopScrollbarListener();
    scrollbarListener_ = engine::rt().addEnterFrame([weak](const engine::FrameEvent&) {
      if (auto v = weak.lock(); v && !v->isRemoved()) v->update_scrollbar();
    });
  }
}

// The event is copied and turned into a "began" on content, keeping its id and start point, and
// goes straight to touchStart. Its other listeners see no new touch, as nothing is dispatched.
void ScrollView::takeFocus(const engine::TouchEvent& event) {
  if (isRemoved() || !content) return;
  // A control (a button, say) shows its resting look again and forgets the touch.
  if (auto* control = dynamic_cast<Widget*>(event.target.get())) control->yieldTouch();
  engine::rt().touch().setFocus(nullptr);
  engine::TouchEvent e = event;
  e.target = content;
  e.phase = "began";
  touchStart(e);
}

// Targets are content positions and are not held to the limits: a ty of -200 brings what lies 200
// px down to the window's top. With neither coordinate nothing happens and onComplete is not
// called.
void ScrollView::scrollToPosition(std::optional<float> tx, std::optional<float> ty, std::optional<double> time,
                                  std::function<void()> onComplete) {
  if (!tx && !ty) return;
  cancelContentTween();
  engine::TweenParams p;
  p.onComplete = [onComplete](const engine::ObjectPtr&) {
    if (onComplete) onComplete();
  };
  if (tx && ty) {
    p.time = time.value_or(kScrollBothAxesTime);
    p.transition = engine::easing::outQuad;
    p.x = *tx;
    p.y = *ty;
    content->tween = engine::transition::to(content, std::move(p));
    ScrollEvent e;
    e.name = "";
    e.type = "scrollToY";
    e.time = engine::rt().now();
    send(e);
  } else if (tx) {
    p.time = time.value_or(kScrollOneAxisTime);
    p.transition = engine::easing::inOutQuad;
    p.x = *tx;
    content->tween = engine::transition::to(content, std::move(p));
  } else {
    p.time = time.value_or(kScrollOneAxisTime);
    p.transition = engine::easing::inOutQuad;
    p.y = *ty;
    auto handle = transitions::to(content, std::move(p), true);
    content->tween = handle ? handle->tween : nullptr;
  }
}

void ScrollView::scrollToTop(std::optional<double> time, std::function<void()> onComplete) {
  cancelContentTween();
  engine::TweenParams p;
  p.time = time.value_or(kScrollOneAxisTime);
  p.transition = engine::easing::outQuad;
  p.y = 0;
  p.onComplete = [onComplete](const engine::ObjectPtr&) {
    if (onComplete) onComplete();
  };
  content->tween = engine::transition::to(content, std::move(p));
}

// O is the overflow, C less V. For a window of 400 and content of 500 the track is 392 and the bar
// 392 * 0.75 = 294; at a y of -50, half way, its top is 4 + 98 * 0.5 = 53.
void ScrollView::update_scrollbar() {
  if (!content || content->hideScrollBar) return;
  float V = content->maskHeight;
  float C = virtualContentHeight.value_or(content->contentHeight());
  float O = C - V;
  if (O <= 0) {
    engine::remove(scrollBar);
    scrollBar = nullptr;
    return;
  }
  float track = V - kBarTrackMargin;
  float length = O > V ? kBarMinLength : track * (1 - O / V);
  float p = -content->y / O;
  float barTop = kBarInset + (track - length) * p;
  // Past a limit the bar shrinks against the end of its track. At a y of 20 in that example barTop
  // comes to -15.6, so 19.6 is taken off the length and a bar of 274.4 stays at 4.
  if (barTop < kBarInset) {
    length = std::max(length - (kBarInset - barTop), kBarMinLength);
    barTop = kBarInset;
  } else if (barTop > kBarInset + track - length) {
    length = std::max(length - (barTop - (kBarInset + track - length)), kBarMinLength);
    barTop = kBarInset + track - length;
  }
  if (!scrollBar || scrollBar->isRemoved()) {
    scrollBar = engine::newRoundedRect(0, 0, kBarWidth, length, kBarRadius, fixed.get());
    scrollBar->anchorX = 1;
    scrollBar->anchorY = 0;
    scrollBar->id = "scrollBar";
  }
  // A fade still running would pull alpha down again after it is set to 1.
  engine::transition::cancel(barFade_);
  barFade_ = nullptr;
  scrollBar->h = length;
  scrollBar->x = content->maskWidth - kBarRightInset;
  scrollBar->y = barTop;
  scrollBar->setFillColor(scrollBarColor);
  scrollBar->alpha = 1;
}

void ScrollView::hide_scrollbar() {
  // Each call restarts the delay; the bar begins to fade 300 ms after the last one, takes another
  // 300 ms and is then removed.
  engine::timer::cancel(hideTimer_);
  std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(shared_from_this());
  hideTimer_ = engine::timer::performWithDelay(kBarHideDelay, [weak] {
    auto v = weak.lock();
    if (!v || v->isRemoved() || !v->scrollBar) return;
    engine::TweenParams p;
    p.time = kBarFadeTime;
    p.alpha = 0;
    p.onComplete = [weak](const engine::ObjectPtr&) {
      if (auto v2 = weak.lock()) {
        engine::remove(v2->scrollBar);
        v2->scrollBar = nullptr;
        v2->barFade_ = nullptr;
      }
    };
    v->barFade_ = engine::transition::to(v->scrollBar, std::move(p));
  });
}

// Stops only a pending hide; a fade already running is ended by update_scrollbar.
void ScrollView::cancel_scrollbar_hide() {
  engine::timer::cancel(hideTimer_);
  hideTimer_ = nullptr;
}

void ScrollView::cleanUp() {
  if (clean) clean();
  // The tweens, the hide timer and the frame listeners go before the objects they act on.
  if (content) cancelContentTween();
  engine::transition::cancel(barFade_);
  cancel_scrollbar_hide();
  stopFling();
  stopScrollbarListener();
  engine::remove(content);
  engine::remove(virtual_);
  engine::remove(fixed);
  clearMask();
}

}  // namespace widgets
