// The switch: the release thresholds, a tap that toggles, the listener only once the knob's slide has ended,
// the knob's travel, and the hand-over of a vertical drag to a list.
#include "ui/switch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/transitions.h"
#include "support/app_fixture.h"
#include "ui/widgets/scroll_view.h"

namespace {

constexpr float kX = 150, kY = 200;

class SwitchTest : public test::AppTest {
 protected:
  toggleSwitch::SwitchPtr make(const std::string& state, const widgets::ScrollViewPtr& list = nullptr) {
    auto sw = toggleSwitch::new_(
        [this](const toggleSwitch::SwitchEvent& e) {
          heard.push_back(e.state);
          EXPECT_EQ(e.target.get(), current);
        },
        state, list);
    sw->x = kX;
    sw->y = kY;
    current = sw.get();
    return sw;
  }
  // Down at the switch's centre, across by dx in one move, up there.
  void swipe(float dx, float dy = 0) {
    h.touch("began", kX, kY);
    if (dx != 0 || dy != 0) h.touch("moved", kX + dx, kY + dy);
    h.touch("ended", kX + dx, kY + dy);
  }

  std::vector<std::string> heard;
  toggleSwitch::Switch* current = nullptr;
};

struct ReleaseCase {
  const char* name;
  const char* from;
  float dx;
  const char* to;
};

class SwitchRelease : public SwitchTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(SwitchRelease, DecidesByTheHorizontalDistance) {
  const ReleaseCase& c = GetParam();
  auto sw = make(c.from);
  swipe(c.dx);
  h.advance(400);
  EXPECT_EQ(sw->state, c.to);
  const bool changed = std::string(c.from) != c.to;
  EXPECT_EQ(heard, changed ? std::vector<std::string>{c.to} : std::vector<std::string>{});
  const bool yes = std::string(c.to) == "yes";
  EXPECT_FLOAT_EQ(sw->on->alpha, yes ? 1 : 0);
  EXPECT_FLOAT_EQ(sw->off->alpha, yes ? 0 : 1);
  // Both knobs are back at rest, whatever happened.
  EXPECT_FLOAT_EQ(sw->knobOn->x, 25.5f);
  EXPECT_FLOAT_EQ(sw->knobOff->x, -25.5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SwitchRelease,
                         ::testing::Values(ReleaseCase{"YesMinus8SnapsBack", "yes", -8, "yes"},
                                           ReleaseCase{"YesMinus9SaysNo", "yes", -9, "no"},
                                           ReleaseCase{"YesPlus10StaysYes", "yes", 10, "yes"},
                                           ReleaseCase{"NoPlus7SnapsBack", "no", 7, "no"},
                                           ReleaseCase{"NoPlus8SaysYes", "no", 8, "yes"},
                                           ReleaseCase{"NoMinus20StaysNo", "no", -20, "no"},
                                           ReleaseCase{"TapOnYes", "yes", 0, "no"},
                                           ReleaseCase{"TapOnNo", "no", 0, "yes"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SwitchTest, TheListenerHearsOnlyOnceTheSlideHasEnded) {
  auto sw = make("no");
  h.touch("began", kX, kY);
  h.advance(450);  // the white fill shrinks away under the finger
  EXPECT_FALSE(sw->whiteFill->isVisible);
  h.touch("ended", kX, kY);
  EXPECT_TRUE(sw->whiteFill->isVisible);
  h.advance(150);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(sw->state, "no");
  EXPECT_GT(sw->knobOff->x, -25.5f);  // sliding to the right end
  h.advance(200);
  EXPECT_EQ(heard, std::vector<std::string>{"yes"});
  EXPECT_EQ(sw->state, "yes");
  h.advance(100);
  EXPECT_FLOAT_EQ(sw->on->alpha, 1);
  EXPECT_FLOAT_EQ(sw->off->alpha, 0);
  EXPECT_FLOAT_EQ(sw->whiteFill->xScale, 1);
  EXPECT_EQ(transitions::blockerCount(), 0u);
}

TEST_F(SwitchTest, TheKnobFollowsOnlyHorizontallyAndStaysInItsTravel) {
  auto sw = make("no");
  h.touch("began", kX, kY);
  h.touch("moved", kX + 12, kY + 40);  // without a list, the vertical part is ignored
  EXPECT_FLOAT_EQ(sw->knobOff->x, -25.5f + 12);
  h.touch("moved", kX + 200, kY);
  EXPECT_FLOAT_EQ(sw->knobOff->x, -5.5f);
  h.touch("moved", kX - 200, kY);
  EXPECT_FLOAT_EQ(sw->knobOff->x, -25.5f);
  h.touch("ended", kX - 200, kY);
  h.advance(400);
  EXPECT_EQ(sw->state, "no");
  EXPECT_TRUE(heard.empty());
}

TEST_F(SwitchTest, AVerticalDragGoesToTheListAfterEndingAsARelease) {
  auto& g = core::globals();
  widgets::ScrollViewOptions o;
  o.height = 300;
  auto list = widgets::newScrollView(o);
  list->insert(engine::newRect(g._W / 2, 600, g._W, 1200));
  auto sw = make("yes", list);
  list->insert(sw);
  sw->x = kX;
  sw->y = kY;
  h.touch("began", kX, kY);
  h.touch("moved", kX, kY - 2);  // 3 or less: nothing yet
  EXPECT_EQ(list->content->y, 0);
  h.touch("moved", kX, kY - 10);  // hand-over: no horizontal movement counts as a tap
  h.touch("moved", kX, kY - 30);  // the list picks its axis
  h.touch("moved", kX, kY - 70);
  EXPECT_LT(list->content->y, -20);
  h.touch("ended", kX, kY - 70);
  h.advance(400);
  EXPECT_EQ(heard, std::vector<std::string>{"no"});
}

TEST_F(SwitchTest, AnUnknownStateShowsNothingAndIgnoresTouches) {
  auto sw = make("maybe");
  EXPECT_FLOAT_EQ(sw->on->alpha, 0);
  EXPECT_FLOAT_EQ(sw->off->alpha, 0);
  swipe(0);
  h.advance(400);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(sw->state, "maybe");
}

}  // namespace
