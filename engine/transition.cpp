/*
 * Moves numeric properties of display objects from one value to another over time. to() and from()
 * put a tween in tweens_, and advance() turns the clock into a progress value, eases it and writes
 * the result through the tween's channels, one per property. finish() marks a tween done and runs
 * its closing callbacks, but the tween stays in the list until the sweep at the end of advance().
 * Callbacks may add or cancel tweens at nearly any step, which is why loops work on snapshots or a
 * fixed count.
 */
#include "engine/transition.h"

#include <algorithm>

#include "engine/guard.h"
#include "engine/runtime.h"

namespace engine {
namespace {

std::string tagOf(const std::string& tag) { return tag.empty() ? std::string() : " (tag \"" + tag + "\")"; }

enum Prop { kX, kY, kAlpha, kXScale, kYScale, kWidth, kHeight, kMaskX, kMaskY };

float read(const DisplayObject& o, int p) {
  switch (p) {
    case kX:
      return o.x;
    case kY:
      return o.y;
    case kAlpha:
      return o.alpha;
    case kXScale:
      return o.xScale;
    case kYScale:
      return o.yScale;
    case kWidth:
      return o.width();
    case kHeight:
      return o.height();
    case kMaskX:
      return o.maskX;
    case kMaskY:
      return o.maskY;
  }
  return 0;
}

void write(DisplayObject& o, int p, float v) {
  switch (p) {
    case kX:
      o.x = v;
      break;
    case kY:
      o.y = v;
      break;
    case kAlpha:
      // An easing that overshoots can ask for 1.1, which is stored as 1; the other properties take
      // such values as they are.
      o.alpha = std::clamp(v, 0.0f, 1.0f);
      break;
    case kXScale:
      o.xScale = v;
      break;
    case kYScale:
      o.yScale = v;
      break;
    case kWidth:
      o.setSize(v, o.height());
      break;
    case kHeight:
      o.setSize(o.width(), v);
      break;
    case kMaskX:
      o.maskX = v;
      break;
    case kMaskY:
      o.maskY = v;
      break;
  }
}

std::vector<std::pair<int, float>> targets(const TweenParams& p) {
  std::vector<std::pair<int, float>> out;
  auto add = [&](int prop, const std::optional<float>& v) {
    if (v) out.emplace_back(prop, *v);
  };
  add(kX, p.x);
  add(kY, p.y);
  add(kAlpha, p.alpha);
  add(kXScale, p.xScale);
  add(kYScale, p.yScale);
  add(kWidth, p.width);
  add(kHeight, p.height);
  add(kMaskX, p.maskX);
  add(kMaskY, p.maskY);
  return out;
}

}  // namespace

TweenPtr TweenSystem::to(const ObjectPtr& target, TweenParams p, double now) {
  auto t = std::make_shared<Tween>();
  t->target_ = target;
  t->params_ = std::move(p);
  if (!t->params_.transition) t->params_.transition = easing::linear;
  t->createdAt_ = now;
  if (!target) {
    // With no target the tween never enters the list, and onEnd runs before the caller has
    // received the pointer.
    finish(t, TweenEnd::TargetRemoved);
    return t;
  }
  tweens_.push_back(t);
  return t;
}

TweenPtr TweenSystem::from(const ObjectPtr& target, TweenParams p, double now) {
  TweenPtr t = to(target, std::move(p), now);
  if (!target || t->done_) return t;
  // Jump to the given values now; tween back to where the object was.
  t->isFrom_ = true;
  // The channels are filled now rather than at the start, so the object shows the given values
  // during the delay too.
  for (auto [prop, v] : targets(t->params_)) {
    t->channels_.push_back({prop, v, read(*target, prop)});
    write(*target, prop, v);
  }
  return t;
}

void TweenSystem::finish(const TweenPtr& t, TweenEnd why) {
  if (t->done_) return;
  // Set before the callbacks run, so a callback that cancels its own tween returns at the check
  // above and onEnd is not run twice.
  t->done_ = true;
  ObjectPtr target = t->target_.lock();
  // onEnd runs even when onComplete throws: whatever the app hung on the tween must still be released.
  if (why == TweenEnd::Completed && t->params_.onComplete)
    guarded([&] { t->params_.onComplete(target); }, [&] { return "a tween's onComplete" + tagOf(t->params_.tag); });
  if (t->params_.onEnd)
    guarded([&] { t->params_.onEnd(why); }, [&] { return "a tween's onEnd" + tagOf(t->params_.tag); });
}

void TweenSystem::cancel(const TweenPtr& t) {
  if (t) finish(t, TweenEnd::Cancelled);
}

void TweenSystem::cancelTag(const std::string& tag) {
  // onEnd may start a new tween, and growing tweens_ would invalidate iterators into it.
  auto snapshot = tweens_;
  for (auto& t : snapshot)
    if (!t->done_ && t->params_.tag == tag) finish(t, TweenEnd::Cancelled);
}

void TweenSystem::cancelTarget(const DisplayObject* target) {
  auto snapshot = tweens_;
  // The pointer is only compared, not dereferenced.
  for (auto& t : snapshot)
    if (!t->done_ && t->target_.lock().get() == target) finish(t, TweenEnd::Cancelled);
}

void TweenSystem::pause(const TweenPtr& t, double now) {
  if (!t || t->done_ || t->paused_) return;
  t->paused_ = true;
  t->pausedAt_ = now;
}

void TweenSystem::resume(const TweenPtr& t, double now) {
  if (!t || t->done_ || !t->paused_) return;
  t->paused_ = false;
  // Shifts the start by the time spent paused: created at 1000, paused at 1200 and resumed at 1700
  // gives 1500, so elapsed is again 200. A pause during the delay works the same way.
  t->createdAt_ += now - t->pausedAt_;
}

void TweenSystem::advance(double now) {
  const size_t n = tweens_.size();  // tweens added by callbacks below start next frame
  // The second test matters when a callback calls clear() and the list shrinks below n.
  for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
    TweenPtr t = tweens_[i];
    if (t->done_ || t->paused_) continue;
    ObjectPtr target = t->target_.lock();
    if (!target || target->isRemoved()) {
      finish(t, TweenEnd::TargetRemoved);
      continue;
    }
    double elapsed = now - t->createdAt_ - t->params_.delay;
    // Still in the delay: created at 1000 with a delay of 200, a frame at 1150 gives -50 and one
    // at 1300 gives 100.
    if (elapsed < 0) continue;
    if (!t->started_) {
      t->started_ = true;
      // Start values are read after the delay, so changes made to the object meanwhile are picked
      // up; those made by onStart to the same properties are overwritten.
      if (!t->isFrom_)
        for (auto [prop, v] : targets(t->params_)) t->channels_.push_back({prop, read(*target, prop), v});
      if (t->params_.onStart)
        guarded([&] { t->params_.onStart(target); }, [&] { return "a tween's onStart" + tagOf(t->params_.tag); });
      // onStart may have cancelled this tween.
      if (t->done_) continue;
    }
    // A time of 0 finishes on the first frame after the delay and avoids dividing by zero.
    double progress = t->params_.time <= 0 ? 1.0 : elapsed / t->params_.time;
    if (progress >= 1) {
      // Writes the exact end values, free of easing and rounding error, before onComplete sees the
      // object.
      for (auto& c : t->channels_) write(*target, c.prop, c.to);
      finish(t, TweenEnd::Completed);
      continue;
    }
    double k = t->params_.transition(progress);
    // With from 10, to 50 and k 0.25 this writes 20.
    for (auto& c : t->channels_) write(*target, c.prop, static_cast<float>(c.from + (c.to - c.from) * k));
  }
  std::erase_if(tweens_, [](const TweenPtr& t) { return t->done_; });
}

size_t TweenSystem::activeCount() const {
  return std::count_if(tweens_.begin(), tweens_.end(), [](const TweenPtr& t) { return !t->done_; });
}

void TweenSystem::clear() {
  // Emptied before the tweens are destroyed; they are marked done without finish(), so no callback
  // runs.
  auto snapshot = std::move(tweens_);
  tweens_.clear();
  for (auto& t : snapshot) t->done_ = true;
}

namespace transition {
TweenPtr to(const ObjectPtr& target, TweenParams p) { return rt().tweens().to(target, std::move(p), rt().now()); }
TweenPtr from(const ObjectPtr& target, TweenParams p) { return rt().tweens().from(target, std::move(p), rt().now()); }
void cancel(const TweenPtr& t) {
  // Handles can outlive the Runtime, so this does nothing once it is gone; to() and from() need a
  // live one.
  if (t && Runtime::exists()) rt().tweens().cancel(t);
}
void cancel(const std::string& tag) {
  if (Runtime::exists()) rt().tweens().cancelTag(tag);
}
void pause(const TweenPtr& t) {
  if (t && Runtime::exists()) rt().tweens().pause(t, rt().now());
}
void resume(const TweenPtr& t) {
  if (t && Runtime::exists()) rt().tweens().resume(t, rt().now());
}
}  // namespace transition

}  // namespace engine
