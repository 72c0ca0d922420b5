/*
 * Checks the engine's timers, enter-frame listeners and tweens on a virtual clock that the tests
 * step themselves, at 1000/60 ms a frame. Because callbacks run only on frames, expected times are
 * either exact frame counts or allow for rounding up to the next frame. Both suite names are
 * aliases of one fixture and serve to group the tests.
 */
#include <cmath>
#include <vector>

#include "core_fixture.h"

using namespace engine;

using FrameClock = EngineTest;

// A count of 0 repeats without end. A 1 ms timer falls due many times within a 16.7 ms frame, yet
// missed firings are not made up: ten frames give ten calls.
TEST_F(FrameClock, RepeatingTimerFiresAtMostOncePerFrame) {
  int fired = 0;
  timer::performWithDelay(
      1, [&] { ++fired; }, 0);
  frames(10);
  EXPECT_EQ(fired, 10);
}

TEST_F(FrameClock, TimerDelaysCountsCancelPauseResume) {
  std::vector<double> at;
  auto t = timer::performWithDelay(
      100, [&](const TimerEvent& e) { at.push_back(e.time); }, 3);
  rt().advance(1000);
  ASSERT_EQ(at.size(), 3u);
  EXPECT_GE(at[0], 100);
  // A timer fires on the first frame at or after its due time, so it may be late, but by less than
  // one frame.
  EXPECT_LT(at[0], 100 + 1000.0 / 60);
  EXPECT_TRUE(t->isDone());
  timer::cancel(t);  // safe on a fired timer

  int n = 0;
  auto c = timer::performWithDelay(50, [&] { ++n; });
  timer::cancel(c);
  rt().advance(200);
  EXPECT_EQ(n, 0);

  auto p = timer::performWithDelay(100, [&] { ++n; });
  rt().advance(50);
  timer::pause(p);
  // Ten times the 50 ms still to run, so a pause that let time count would show up as a firing.
  rt().advance(500);
  EXPECT_EQ(n, 0);
  timer::resume(p);
  rt().advance(30);  // two frames: 33 of the 50 ms it had left
  EXPECT_EQ(n, 0);
  rt().advance(30);
  EXPECT_EQ(n, 1);
}

TEST_F(FrameClock, ZeroDelayWaitsForTheNextFrameAndCallbacksMayAddTimers) {
  int inner = 0;
  // The inner timer is added while the first frame's timers run and must wait for the second, or a
  // callback that re-adds itself could keep one frame going for ever.
  timer::performWithDelay(0, [&] { timer::performWithDelay(0, [&] { ++inner; }); });
  frames(1);
  EXPECT_EQ(inner, 0);
  frames(1);
  EXPECT_EQ(inner, 1);
}

TEST_F(FrameClock, VirtualFramesCarryOnFromARealClockFrame) {
  frames(2);
  rt().stepAt(5000);
  rt().stepAt(10);  // an earlier time keeps the clock where it is
  EXPECT_DOUBLE_EQ(rt().now(), 5000);
  frames(3);
  EXPECT_DOUBLE_EQ(rt().now(), 5000 + 3 * 1000.0 / 60);
}

TEST_F(FrameClock, EnterFrameOrderAndRemovalInsideCallback) {
  std::vector<int> calls;
  // Captured by reference, because the first listener is registered before the second one's id
  // exists.
  int second = 0;
  rt().addEnterFrame([&](const FrameEvent&) {
    calls.push_back(1);
    rt().removeEnterFrame(second);
  });
  second = rt().addEnterFrame([&](const FrameEvent&) { calls.push_back(2); });
  rt().addEnterFrame([&](const FrameEvent& e) { calls.push_back(3); });
  frames(2);
  // The removed listener is skipped even in the frame that removes it, and removing its id again
  // in the second frame changes nothing.
  EXPECT_EQ(calls, (std::vector<int>{1, 3, 1, 3}));
}

using Tweens = EngineTest;

TEST_F(Tweens, ValuesAtFixedTimesForEachEasing) {
  struct Case {
    const char* name;
    Easing ease;
  };
  const Case cases[] = {{"linear", easing::linear},     {"outQuad", easing::outQuad}, {"inOutQuad", easing::inOutQuad},
                        {"outCubic", easing::outCubic}, {"outExpo", easing::outExpo}, {"outCirc", easing::outCirc}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = newRect(0, 0, 10, 10);
    TweenParams p;
    p.time = 600;
    p.x = 300;
    p.transition = c.ease;
    transition::to(r, p);
    double start = rt().now();
    frames(18);  // 300 ms: half-way
    double k = (rt().now() - start) / 600;
    // At k = 0.5 the linear case stands at 150 and outQuad at 300 * 0.75 = 225.
    EXPECT_NEAR(r->x, 300 * c.ease(k), 1e-3);
    frames(18);
    EXPECT_FLOAT_EQ(r->x, 300);
    r->removeSelf();
  }
  // The loop compares each tween with the same easing function it was given, so fixed values pin
  // the curves themselves, such as 1 - 0.5 * 0.5 = 0.75.
  EXPECT_NEAR(easing::outQuad(0.5), 0.75, 1e-12);
  EXPECT_NEAR(easing::inOutQuad(0.25), 0.125, 1e-12);
  EXPECT_NEAR(easing::outCubic(0.5), 0.875, 1e-12);
  EXPECT_NEAR(easing::outExpo(0.5), 1 - std::pow(2, -5), 1e-12);
}

TEST_F(Tweens, CancelNeverCompletesAndEndsOnce) {
  auto r = newRect(0, 0, 10, 10);
  int completed = 0;
  std::vector<TweenEnd> ends;
  TweenParams p;
  p.time = 200;
  p.alpha = 0;
  p.onComplete = [&](const ObjectPtr&) { ++completed; };
  p.onEnd = [&](TweenEnd why) { ends.push_back(why); };
  auto t = transition::to(r, p);
  frames(3);
  transition::cancel(t);
  // The second cancel must not report another end.
  transition::cancel(t);
  frames(30);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(ends, (std::vector<TweenEnd>{TweenEnd::Cancelled}));
  EXPECT_GT(r->alpha, 0);
}

TEST_F(Tweens, RemovedTargetStopsItsTweenAndReleasesWhatHangsOnIt) {
  auto g = newGroup();
  auto r = newRect(0, 0, 10, 10, g.get());
  bool blockerUp = true;
  TweenParams p;
  p.time = 500;
  p.x = 100;
  p.onComplete = [&](const ObjectPtr&) { ADD_FAILURE() << "completed a removed object's tween"; };
  p.onEnd = [&](TweenEnd why) {
    EXPECT_EQ(why, TweenEnd::TargetRemoved);
    blockerUp = false;
  };
  transition::to(r, p);
  frames(2);
  g->removeSelf();  // the target goes with its group
  frames(1);
  EXPECT_FALSE(blockerUp);
  // The tween has to leave the active list, not merely stop moving.
  EXPECT_EQ(rt().tweens().activeCount(), 0u);
}

TEST_F(Tweens, FromDelayAndChainedOnComplete) {
  auto r = newRect(50, 0, 10, 10);
  TweenParams p;
  p.time = 100;
  p.delay = 100;
  p.x = 0;
  p.onComplete = [&](const ObjectPtr& o) {
    TweenParams q;
    q.time = 100;
    q.y = 40;
    transition::to(o, q);
  };
  transition::from(r, p);
  EXPECT_FLOAT_EQ(r->x, 0);  // jumps to the given value at once
  rt().advance(90);
  EXPECT_FLOAT_EQ(r->x, 0);  // still in its delay
  // This makes 210 ms in all, past the 100 ms delay and the 100 ms run, so x is back at its
  // original 50 and the chained tween has started.
  rt().advance(120);
  EXPECT_FLOAT_EQ(r->x, 50);
  rt().advance(150);
  EXPECT_FLOAT_EQ(r->y, 40);
}
