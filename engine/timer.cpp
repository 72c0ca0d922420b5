#include "engine/timer.h"

#include <algorithm>

#include "engine/guard.h"
#include "engine/runtime.h"

namespace engine {

TimerPtr TimerSystem::add(double delayMs, std::function<void(const TimerEvent&)> fn, int iterations, double now) {
  auto t = std::make_shared<Timer>();
  t->delay = std::max(0.0, delayMs);
  t->iterations = iterations;
  t->fn = std::move(fn);
  t->due_ = now + t->delay;
  t->createdAt_ = now;
  timers_.push_back(t);
  return t;
}

void TimerSystem::cancel(const TimerPtr& t) {
  if (t) t->cancelled_ = true;
}

void TimerSystem::pause(const TimerPtr& t, double now) {
  if (!t || t->isDone() || t->paused_) return;
  t->paused_ = true;
  t->remainingWhenPaused_ = std::max(0.0, t->due_ - now);
}

void TimerSystem::resume(const TimerPtr& t, double now) {
  if (!t || t->isDone() || !t->paused_) return;
  t->paused_ = false;
  t->due_ = now + t->remainingWhenPaused_;
}

void TimerSystem::fire(double now) {
  // Only timers that existed when the frame began can fire in it; each at most once.
  const size_t n = timers_.size();
  for (size_t i = 0; i < n; ++i) {
    TimerPtr t = timers_[i];
    if (t->isDone() || t->paused_) continue;
    // A timer made during this frame waits for a later one, whatever its delay.
    if (t->due_ > now || t->createdAt_ >= now) continue;
    ++t->count_;
    double next = t->due_ + std::max(t->delay, 1e-6);
    // No catch-up bursts: a late timer is rescheduled from now.
    t->due_ = next <= now ? now + std::max(t->delay, 1e-6) : next;
    if (t->fn) {
      auto fn = t->fn;  // the callback may cancel its own timer
      guarded(
          [&] {
            fn(TimerEvent{t->count_, now});
          },
          [&] {
            return "a timer callback (delay " + std::to_string(t->delay) + " ms, firing " + std::to_string(t->count_) +
                   ")";
          });
    }
  }
  std::erase_if(timers_, [](const TimerPtr& t) { return t->isDone(); });
}

size_t TimerSystem::activeCount() const {
  return std::count_if(timers_.begin(), timers_.end(), [](const TimerPtr& t) { return !t->isDone(); });
}

void TimerSystem::clear() {
  for (auto& t : timers_) t->cancelled_ = true;
  timers_.clear();
}

namespace timer {
TimerPtr performWithDelay(double delayMs, std::function<void(const TimerEvent&)> fn, int iterations) {
  Runtime& r = rt();
  return r.timers().add(delayMs, std::move(fn), iterations, r.now());
}
void cancel(const TimerPtr& t) {
  if (t && Runtime::exists()) rt().timers().cancel(t);
}
void pause(const TimerPtr& t) {
  if (t && Runtime::exists()) rt().timers().pause(t, rt().now());
}
void resume(const TimerPtr& t) {
  if (t && Runtime::exists()) rt().timers().resume(t, rt().now());
}
}  // namespace timer

}  // namespace engine
