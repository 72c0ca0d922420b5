// The harness: finding objects by text, id and tag over stage and overlay, and touches through hit-testing.
#include "support/harness.h"

#include <gtest/gtest.h>

#include "engine/display.h"
#include "engine/touch.h"

namespace {

using test::Harness;

TEST(Harness, FindsAButtonByItsLabelAndTapsIt) {
  Harness h;
  auto face = engine::newRoundedRect(150, 200, 120, 40, 8);
  auto label = engine::newText("Press me", 150, 200, "", 16);
  int taps = 0;
  face->addTapListener([&](const engine::TapEvent&) {
    ++taps;
    label->setText("Pressed");
    return true;
  });

  // The label lies over the middle of the button but has no listener, so the tap at its place goes
  // through to `face`.
  h.tap("Press me");
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(h.has("Pressed"));
  EXPECT_FALSE(h.has("Press me"));
  EXPECT_EQ(h.screenText(), "Pressed");

  // The button covers 90..210 across and 180..220 down.
  h.tap(300, 500);  // off the button
  EXPECT_EQ(taps, 1);
}

TEST(Harness, PressAndDragDeliverPhasesAtVirtualTimes) {
  Harness h;
  auto pad = engine::newRect(100, 100, 200, 200);
  std::vector<std::string> phases;
  std::vector<double> times;
  pad->addTouchListener([&](const engine::TouchEvent& e) {
    phases.push_back(e.phase);
    times.push_back(e.time);
    // The pad ends at x = 200. Without focus, the drag's last move and its end at x = 400 would
    // miss it.
    if (e.phase == "began") h.rt().touch().setFocus(e.target, e.id);
    return true;
  });

  h.press(100, 100, 400);
  ASSERT_EQ(phases, (std::vector<std::string>{"began", "ended"}));
  // Touches land on frame times, so the gap may differ from 400 ms by up to one frame.
  EXPECT_NEAR(times[1] - times[0], 400, h.rt().frameInterval());

  phases.clear();
  // The first point gives "began", each later one a "moved", and the release adds "ended".
  h.drag({{100, 100}, {120, 100}, {400, 100}});  // leaves the pad: focus keeps the touch
  EXPECT_EQ(phases, (std::vector<std::string>{"began", "moved", "moved", "ended"}));
}

TEST(Harness, FindsByIdAndTagInStageAndOverlayAndReadsEffectiveState) {
  Harness h;
  auto g = engine::newGroup();
  g->alpha = 0.5f;
  auto a = engine::newRect(10, 10, 5, 5, g.get());
  a->id = "row";
  a->tag = "scene";
  // The overlay is a separate root: the search has to cover it too, and hiding `g` later leaves
  // this object visible.
  auto b = engine::newRect(10, 10, 5, 5, &h.rt().overlay());
  b->id = "row";
  auto gone = engine::newRect(0, 0, 1, 1);
  gone->id = "gone";
  // The handle is still held here, so a lookup must go by what is in the trees, not by which
  // objects are alive.
  gone->removeSelf();

  EXPECT_EQ(h.allById("row").size(), 2u);
  EXPECT_EQ(h.byTag("scene"), a);
  EXPECT_EQ(h.byId("gone"), nullptr);
  EXPECT_EQ(Harness::parent(a), g);
  // The object's own alpha is untouched; the 0.5 comes from its group.
  EXPECT_FLOAT_EQ(Harness::alpha(a), 0.5f);
  g->isVisible = false;
  EXPECT_FALSE(Harness::visible(a));
  // A hidden parent brings the effective alpha to 0, although the group's own value is still 0.5.
  EXPECT_EQ(Harness::alpha(a), 0.0f);
  EXPECT_TRUE(Harness::visible(b));
}

}  // namespace
