/*
 * Starts tweens through the transitions functions on a harness-driven clock and checks when they
 * end and when the touch blocker of a blocking tween comes and goes. The third argument of to and
 * from decides whether a tween blocks, and the fourth names its owner. Running tweens and blockers
 * are kept outside the fixture, so it resets them before and after each test.
 */
#include "core/transitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "support/harness.h"

namespace {

class TransitionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::resetGlobals();
    transitions::reset();
  }
  // Runs before h is destroyed, so tweens that a test leaves running, such as the 500 ms ones, are
  // dropped while the harness still exists.
  void TearDown() override { transitions::reset(); }

  // Sets just time and x, so a tween of another property has to clear x first.
  engine::TweenParams moveBy(float x, double ms = 100) {
    engine::TweenParams p;
    p.time = ms;
    p.x = x;
    return p;
  }

  test::Harness h;
};

TEST_F(TransitionsTest, NoObjectGivesNoHandleAndNoBlocker) {
  EXPECT_EQ(transitions::to(nullptr, moveBy(10), true), nullptr);
  EXPECT_EQ(transitions::blockerCount(), 0u);
}

TEST_F(TransitionsTest, BlockerSwallowsTouchesUntilTheTweenCompletes) {
  auto target = engine::newRect(50, 50, 20, 20);
  int touches = 0;
  auto under = engine::newRect(100, 100, 200, 200);
  under->addTouchListener([&](const engine::TouchEvent&) { return ++touches, true; });
  under->toBack();
  auto handle = transitions::to(target, moveBy(100, 100), true);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->_autoIncrmnt, 1);
  // The point lies inside under but off target, whose y stays near 50, so it takes the blocker to
  // keep this tap from under.
  h.tap(150, 150);
  EXPECT_EQ(touches, 0);
  h.advance(120);
  EXPECT_EQ(transitions::blockerCount(), 0u);
  EXPECT_EQ(transitions::runningCount(), 0u);
  h.tap(150, 150);
  EXPECT_GT(touches, 0);
}

TEST_F(TransitionsTest, BlockerIsReleasedWhenTheTargetIsRemoved) {
  auto target = engine::newRect(50, 50, 20, 20);
  transitions::to(target, moveBy(100, 1000), true);
  auto blocker = transitions::blockerOf(target);
  ASSERT_NE(blocker, nullptr);
  target->removeSelf();
  // Two frames are far less than 1000 ms, so it is the removal, not completion, that ends the
  // tween.
  h.frames(2);
  EXPECT_TRUE(blocker->isRemoved());
  EXPECT_EQ(transitions::blockerCount(), 0u);
  EXPECT_EQ(transitions::runningCount(), 0u);
}

TEST_F(TransitionsTest, SecondBlockingTweenReplacesTheBlocker) {
  auto target = engine::newRect(50, 50, 20, 20);
  transitions::to(target, moveBy(100, 500), true);
  auto first = transitions::blockerOf(target);
  transitions::to(target, moveBy(200, 500), true);
  EXPECT_TRUE(first->isRemoved());
  EXPECT_EQ(transitions::blockerCount(), 1u);
}

TEST_F(TransitionsTest, AnyTweenOfTheObjectTakesItsBlockerDown) {
  auto target = engine::newRect(50, 50, 20, 20);
  transitions::to(target, moveBy(100, 1000), true);
  auto other = moveBy(0, 50);
  other.x.reset();
  other.alpha = 0.5f;
  transitions::to(target, other, false);
  // At 70 ms the 50 ms fade is over while the 1000 ms move still has 930 ms to go, yet the blocker
  // is gone.
  h.advance(70);
  EXPECT_EQ(transitions::blockerOf(target), nullptr);
}

TEST_F(TransitionsTest, CancelRunsNoCompletionAndRemovesTheBlocker) {
  auto target = engine::newRect(50, 50, 20, 20);
  int completed = 0;
  auto p = moveBy(100, 100);
  p.onComplete = [&](const engine::ObjectPtr&) { ++completed; };
  auto handle = transitions::to(target, p, true);
  transitions::cancel(handle);
  transitions::cancel(nullptr);
  // Twice the tween's length, so a completion that survived the cancel would have run by now.
  h.advance(200);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(transitions::blockerCount(), 0u);
  EXPECT_EQ(transitions::runningCount(), 0u);
}

TEST_F(TransitionsTest, CallersCompletionRunsOnceAfterTheBlockerIsGone) {
  auto target = engine::newRect(50, 50, 20, 20);
  int completed = 0;
  bool blockerGone = false;
  auto p = moveBy(100, 100);
  p.onComplete = [&](const engine::ObjectPtr&) {
    ++completed;
    blockerGone = transitions::blockerOf(target) == nullptr;
    // A blocking tween started from the completion keeps its own blocker.
    transitions::to(target, moveBy(0, 100), true);
  };
  transitions::to(target, p, true);
  // The first tween ends at about 100 ms and its completion starts another of 100 ms, which is
  // still under way at 120 ms; hence one completion and a blocker present.
  h.advance(120);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(blockerGone);
  EXPECT_NE(transitions::blockerOf(target), nullptr);
}

TEST_F(TransitionsTest, CancelOwnerStopsEveryTweenOfThatOwnerAndNoOther) {
  std::vector<std::string> completed;
  auto tweenOf = [&](const char* name) {
    auto p = moveBy(100, 100);
    // name is captured by value because the lambda outlives this call; the pointer stays valid as
    // the callers pass string literals.
    p.onComplete = [&completed, name](const engine::ObjectPtr&) { completed.push_back(name); };
    return p;
  };
  auto a = engine::newRect(50, 50, 20, 20), b = engine::newRect(50, 50, 20, 20);
  auto c = engine::newRect(50, 50, 20, 20), d = engine::newRect(50, 50, 20, 20);
  transitions::to(a, tweenOf("home blocking"), true, "home");
  transitions::from(b, tweenOf("home from"), false, "home");
  transitions::to(c, tweenOf("menu"), true, "menu");
  transitions::to(d, tweenOf("no owner"));

  transitions::cancelOwner("");  // names no one: the tweens of no one in particular keep running
  EXPECT_EQ(transitions::runningCount(), 4u);
  transitions::cancelOwner("home");
  EXPECT_EQ(transitions::runningCount(), 2u);
  EXPECT_EQ(transitions::blockerOf(a), nullptr);
  EXPECT_NE(transitions::blockerOf(c), nullptr);
  h.advance(120);
  EXPECT_EQ(completed, (std::vector<std::string>{"menu", "no owner"}));
  EXPECT_EQ(transitions::blockerCount(), 0u);
}

}  // namespace
