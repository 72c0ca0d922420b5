// A callback that throws is reported on the console and the loop goes on: timers, tweens, touches, taps,
// enterFrame listeners and queued arrivals.
#include <stdexcept>

#include "core_fixture.h"

using namespace engine;

namespace {

// Captures stderr once the runtime is up, so a test can read what the engine reported about a
// failed callback.
class CallbackGuard : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    testing::internal::CaptureStderr();
  }
  void TearDown() override {
    // Closes a capture the test left open. Googletest allows one stderr capture at a time, so the
    // next SetUp would otherwise abort.
    console();
    EngineTest::TearDown();
  }
  // What the engine wrote to the console since the last call.
  std::string console() {
    // Reading ends the capture and nothing starts it again, so a second call in the same test
    // returns an empty string.
    if (!capturing_) return "";
    std::string out = testing::internal::GetCapturedStderr();
    capturing_ = false;
    return out;
  }
  bool capturing_ = true;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(CallbackGuard, ThrowingTimerIsReportedAndLaterTimersStillFire) {
  int later = 0, repeats = 0;
  // Registered first with the same delay as the next timer, so `later` shows whether one failure
  // holds up another timer that is due.
  timer::performWithDelay(10, [] { throw std::runtime_error("timer boom"); });
  timer::performWithDelay(10, [&] { ++later; });
  timer::performWithDelay(
      1,
      [&] {
        ++repeats;
        throw std::runtime_error("again");
      },
      3);
  // Five frames at 60 a second are about 83 ms: past both 10 ms delays, and enough for three
  // repeats even at one per frame.
  frames(5);
  EXPECT_EQ(later, 1);
  EXPECT_EQ(repeats, 3);  // a repeating timer keeps its schedule after a throw
  std::string out = console();
  EXPECT_TRUE(contains(out, "timer callback")) << out;
  EXPECT_TRUE(contains(out, "timer boom")) << out;
}

TEST_F(CallbackGuard, TweenCallbacksThatThrowStillEndTheTween) {
  auto box = newRect(0, 0, 10, 10);
  struct Case {
    const char* name;
    bool throwStart, throwComplete;
  };
  // Each case lets just one of the two callbacks throw, so a failure points at that callback.
  for (const Case& c : {Case{"onStart", true, false}, Case{"onComplete", false, true}}) {
    SCOPED_TRACE(c.name);
    bool ended = false;
    TweenParams p;
    p.time = 50;
    p.x = 100;
    p.tag = "slide";
    if (c.throwStart) p.onStart = [](const ObjectPtr&) { throw std::runtime_error("start boom"); };
    if (c.throwComplete) p.onComplete = [](const ObjectPtr&) { throw std::runtime_error("complete boom"); };
    // Only a Completed end counts; a tween that was cut short because of the throw would leave
    // this false.
    p.onEnd = [&](TweenEnd why) { ended = why == TweenEnd::Completed; };
    // The first case leaves the box at 100, so without this reset the second would pass even if
    // the tween never moved it.
    box->x = 0;
    transition::to(box, p);
    // Ten frames are about 167 ms, well past the tween's 50 ms.
    frames(10);
    EXPECT_TRUE(ended);  // whatever hangs on onEnd (a touch blocker) is released
    EXPECT_FLOAT_EQ(box->x, 100);
  }
  std::string out = console();
  EXPECT_TRUE(contains(out, "tween's onStart (tag \"slide\")")) << out;
  EXPECT_TRUE(contains(out, "tween's onComplete (tag \"slide\")")) << out;
}

TEST_F(CallbackGuard, ThrowingTouchAndTapListenersAreReportedAndTheNextTouchWorks) {
  auto below = newRect(50, 50, 100, 100);
  below->id = "below";
  // Made later and with the same box, so it lies on top of `below` and is offered each touch
  // first.
  auto button = newRect(50, 50, 100, 100);
  button->id = "button";
  int belowHeard = 0, taps = 0, touches = 0;
  below->addTouchListener([&](const TouchEvent&) {
    ++belowHeard;
    return true;
  });
  button->addTouchListener([&](const TouchEvent& e) -> bool {
    ++touches;
    // Throws in both rounds, while the tap listener throws in the first only. The second round
    // thus shows that a tap still arrives after both kinds of failure.
    if (e.phase == "began") throw std::runtime_error("touch boom");
    return true;
  });
  button->addTapListener([&](const TapEvent&) -> bool {
    if (++taps == 1) throw std::runtime_error("tap boom");
    return true;
  });
  for (int round = 0; round < 2; ++round) {
    rt().touch().inject({"began", 50, 50, 0});
    rt().touch().inject({"ended", 50, 50, 0});
    frames(1);
  }
  // Two rounds of "began" and "ended" make four touch calls, and each round ends in one tap.
  EXPECT_EQ(touches, 4);
  EXPECT_EQ(taps, 2);
  EXPECT_EQ(belowHeard, 0);  // a listener that threw took the touch: nothing beneath acts on it too
  std::string out = console();
  EXPECT_TRUE(contains(out, "touch listener on \"button\" (phase began")) << out;
  EXPECT_TRUE(contains(out, "tap listener on \"button\"")) << out;
}

TEST_F(CallbackGuard, EnterFrameAndQueuedArrivalsThatThrowDoNotStopTheFrame) {
  int frameCalls = 0, arrivals = 0, timers = 0;
  // Added ahead of the counting listener, which must still be called in all three frames.
  rt().addEnterFrame([](const FrameEvent&) { throw std::logic_error("frame boom"); });
  rt().addEnterFrame([&](const FrameEvent&) { ++frameCalls; });
  rt().post([] { throw 42; });  // not even a std::exception
  rt().post([&] { ++arrivals; });
  timer::performWithDelay(0, [&] { ++timers; });
  // The listener runs every frame, but the queued arrival and the zero-delay timer run once
  // however many frames follow.
  frames(3);
  EXPECT_EQ(frameCalls, 3);
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(timers, 1);
  std::string out = console();
  EXPECT_TRUE(contains(out, "enterFrame listener (frame 1) failed: frame boom")) << out;
  // A thrown int carries no message, so the report falls back on fixed words where what() would
  // stand.
  EXPECT_TRUE(contains(out, "queued arrival failed: an exception of unknown type")) << out;
}

}  // namespace
