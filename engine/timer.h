#pragma once
// Timers serviced once a frame: a timer fires at most once per frame and never catches up in bursts.
#include <functional>
#include <memory>
#include <vector>

namespace engine {

struct TimerEvent {
  int count = 0;  ///< how many times this timer has fired, this one included
  double time = 0;
};

class Timer {
 public:
  double delay = 0;
  int iterations = 1;  ///< 0 or less: for ever
  std::function<void(const TimerEvent&)> fn;
  bool isCancelled() const { return cancelled_; }
  bool isPaused() const { return paused_; }
  /// True once a timer with a count has fired its last time, or was cancelled.
  bool isDone() const { return cancelled_ || (iterations > 0 && count_ >= iterations); }
  int count() const { return count_; }

 private:
  friend class TimerSystem;
  double due_ = 0;
  double createdAt_ = 0;
  double remainingWhenPaused_ = 0;
  int count_ = 0;
  bool cancelled_ = false;
  bool paused_ = false;
};
using TimerPtr = std::shared_ptr<Timer>;

class TimerSystem {
 public:
  TimerPtr add(double delayMs, std::function<void(const TimerEvent&)> fn, int iterations, double now);
  void cancel(const TimerPtr& t);
  void pause(const TimerPtr& t, double now);
  void resume(const TimerPtr& t, double now);
  /// Phase 2 of a frame: fires each due timer once. Timers added meanwhile wait for a later frame.
  void fire(double now);
  size_t activeCount() const;
  void clear();

 private:
  std::vector<TimerPtr> timers_;
};

namespace timer {
/// Calls fn after `delayMs`, `iterations` times (0 or less: for ever). A delay of 0 means the next frame.
TimerPtr performWithDelay(double delayMs, std::function<void(const TimerEvent&)> fn, int iterations = 1);
inline TimerPtr performWithDelay(double delayMs, std::function<void()> fn, int iterations = 1) {
  return performWithDelay(
      delayMs, [f = std::move(fn)](const TimerEvent&) { f(); }, iterations);
}
/// Safe on null, fired and cancelled timers.
void cancel(const TimerPtr& t);
void pause(const TimerPtr& t);
void resume(const TimerPtr& t);
}  // namespace timer

}  // namespace engine
