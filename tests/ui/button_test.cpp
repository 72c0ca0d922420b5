/*
 * Puts buttons on a headless display, sends them touches through the harness and checks which
 * phases reach the callback, together with the pressed look and the touch focus. Most tests share
 * one 100 x 40 button whose callback writes to a log, so the expected result is simply a list of
 * phases. The table of finger paths covers lifting, leaving and cancelling; the other tests cover
 * handing a drag to another object, switching touch off, removing a parent group and callbacks
 * that return nothing.
 */
#include "ui/widgets/button.h"

#include <gtest/gtest.h>

#include "core/globals.h"
#include "core/transitions.h"
#include "engine/touch.h"
#include "support/harness.h"

namespace {

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::resetGlobals();
    transitions::reset();
  }

  // A 100 x 40 button at (50, 100); the log gets one entry per callback.
  widgets::ButtonPtr make(widgets::ButtonCallback onEvent = nullptr) {
    widgets::ButtonOptions o;
    o.width = 100;
    o.height = 40;
    o.left = 50;
    o.top = 100;
    o.label = "Go";
    // Returning true marks the touch as handled. A callback passed in replaces this one
    // altogether, so the log then stays empty unless that callback writes to it.
    o.onEvent = onEvent ? onEvent : [this](const engine::TouchEvent& e) {
      log.push_back(e.phase);
      return true;
    };
    return widgets::newButton(o);
  }

  test::Harness h;
  std::vector<std::string> log;
};

TEST_F(ButtonTest, PlainButtonLooksAndLabelColours) {
  widgets::ButtonOptions o;
  o.label = "Plain";
  // Only the default colour is set, by a single number that stands for red, green and blue alike
  // with full alpha; the pressed label colour must keep its own default, white.
  o.labelColor.default_ = widgets::ColorList{0.5f};
  auto b = widgets::newButton(o);
  EXPECT_FLOAT_EQ(b->buttonWidth, 124);
  EXPECT_FLOAT_EQ(b->buttonHeight, 42);
  EXPECT_EQ(b->defaultLook->fill, (engine::Color{1, 1, 1, 1}));
  EXPECT_EQ(b->overLook->fill, (engine::Color{128 / 255.f, 128 / 255.f, 128 / 255.f, 1}));
  EXPECT_EQ(b->label->fill, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(b->labelOverColor, (engine::Color{1, 1, 1, 1}));
}

struct PhaseCase {
  const char* name;
  // Needs at least one point, as the test reads front() and back(). With a single point there is
  // no "moved" and the finger ends where it began.
  std::vector<engine::Point> path;  // began at the first point, moved through the rest, ended at the last
  std::string lastPhase;            // "ended" or "cancelled"
  std::vector<std::string> expected;
};

class ButtonPhases : public ButtonTest, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(ButtonPhases, CallbacksFollowTheFinger) {
  const PhaseCase& c = GetParam();
  auto b = make();
  h.touch("began", c.path.front().x, c.path.front().y);
  EXPECT_TRUE(b->isPressedLook());
  // Starts at the second point, because the first was the "began". The last point is sent twice,
  // as a move and then as the ending.
  for (size_t i = 1; i < c.path.size(); ++i) h.touch("moved", c.path[i].x, c.path[i].y);
  h.touch(c.lastPhase, c.path.back().x, c.path.back().y);
  EXPECT_EQ(log, c.expected);
  EXPECT_FALSE(b->isPressedLook());
  EXPECT_FALSE(b->isFocus);
}

// The button covers x 50 to 150 and y 100 to 140. Lifting at y = 200 is outside, so no "release"
// is reported, while (150, 140) is exactly its far corner and still counts as inside. What matters
// is where the finger ends: a trip out to x = 300 and back still releases, and a cancelled touch
// inside does too.
INSTANTIATE_TEST_SUITE_P(
    Touches, ButtonPhases,
    ::testing::Values(PhaseCase{"TapInside", {{100, 120}}, "ended", {"press", "release"}},
                      PhaseCase{"LiftedOutside", {{100, 120}, {100, 200}}, "ended", {"press", "moved"}},
                      PhaseCase{"OutAndBackIn",
                                {{100, 120}, {300, 120}, {101, 121}},
                                "ended",
                                {"press", "moved", "moved", "release"}},
                      PhaseCase{"CancelledInside", {{100, 120}}, "cancelled", {"press", "release"}},
                      PhaseCase{"LiftedOnTheEdge", {{100, 120}, {150, 140}}, "ended", {"press", "moved", "release"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, LookFollowsTheFingerOutAndBack) {
  auto b = make();
  h.touch("began", 100, 120);
  h.touch("moved", 300, 120);
  EXPECT_FALSE(b->isPressedLook());
  h.touch("moved", 100, 120);
  EXPECT_TRUE(b->isPressedLook());
  h.touch("ended", 100, 120);
}

TEST_F(ButtonTest, DragHandedToAListDoesNotAct) {
  // A stand-in list under the button: takes the touch over the way a list's takeFocus does.
  auto list = engine::newRect(160, 240, 320, 480);
  list->toBack();
  int listMoves = 0;
  list->addTouchListener([&](const engine::TouchEvent& e) {
    if (e.phase == "moved") ++listMoves;
    return true;
  });
  // Declared before it is assigned because the callback captures it by reference; the callback
  // runs only once touches arrive, when make has returned.
  widgets::ButtonPtr b;
  b = make([&](const engine::TouchEvent& e) {
    log.push_back(e.phase);
    // The move to y = 121 is 1 from the start and stays with the button; y = 125 is 5 away, so the
    // touch is handed over during that second "moved".
    if (e.phase == "moved" && std::abs(e.y - e.yStart) > 2) {
      b->yieldTouch();
      h.rt().touch().setFocus(list, e.id);
    }
    return true;
  });
  // The button hears the first three points, the list the moves to 130 and 122. The finger lifts
  // at y = 122, inside the button, so without the hand-over a "release" would follow.
  h.drag({{100, 120}, {100, 121}, {100, 125}, {100, 130}, {100, 122}});
  EXPECT_EQ(log, (std::vector<std::string>{"press", "moved", "moved"}));
  EXPECT_EQ(listMoves, 2);
  EXPECT_FALSE(b->isPressedLook());
  EXPECT_FALSE(b->isFocus);
}

TEST_F(ButtonTest, DisabledButtonLetsTouchesThrough) {
  auto b = make();
  b->disableTouch();
  // Both switches are called twice to check that repeats do no harm: if a second enableTouch made
  // the button answer twice, the log would hold more than one press and release.
  b->disableTouch();
  h.tap(100, 120);
  EXPECT_TRUE(log.empty());
  b->enableTouch();
  b->enableTouch();
  h.tap(100, 120);
  EXPECT_EQ(log, (std::vector<std::string>{"press", "release"}));
}

TEST_F(ButtonTest, RemovingAGroupCleansUpNestedButtons) {
  auto scene = engine::newGroup();
  auto inner = engine::newGroup(scene.get());
  widgets::ButtonOptions o;
  o.parent = inner.get();
  auto b = widgets::newButton(o);
  h.touch("began", 60, 20);
  // An ASSERT, since the checks after the removal would prove nothing if the press had missed the
  // button.
  ASSERT_TRUE(b->isFocus);
  scene->removeSelf();
  EXPECT_TRUE(b->isRemoved());
  EXPECT_FALSE(b->isFocus);
  EXPECT_EQ(h.rt().touch().focus(0), nullptr);
}

TEST_F(ButtonTest, ACallbackThatReturnsNothingLeavesTheTouchToWhatLiesBeneath) {
  int beneath = 0;
  auto under = engine::newRect(100, 120, 300, 300);
  // The comma expression adds one for a "began" and then returns true, so the count shows whether
  // the press got past the button.
  under->addTouchListener([&](const engine::TouchEvent& e) { return beneath += e.phase == "began", true; });
  std::vector<std::string> phases;
  make([&](const engine::TouchEvent& e) { phases.push_back(e.phase); });
  h.tap(100, 120);
  EXPECT_EQ(phases, (std::vector<std::string>{"press", "release"}));
  EXPECT_EQ(beneath, 1) << "nothing returned counts as not handled";

  widgets::ButtonOptions o;
  o.width = 100;
  o.height = 40;
  o.left = 50;
  o.top = 300;
  // Has only a release handler, again one that returns nothing, to show that it is called without
  // an onEvent.
  o.onRelease = [&](const engine::TouchEvent&) { phases.push_back("released"); };
  widgets::newButton(o);
  h.tap(100, 320);
  EXPECT_EQ(phases.back(), "released");
}

}  // namespace
