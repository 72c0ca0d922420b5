// The scroll view: axis choice, coasting at its friction, spring-back past a limit, the scroll bar, and the
// hand-over of a touch from a control inside it.
#include "ui/widgets/scroll_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/touch.h"
#include "support/harness.h"

namespace {

using widgets::ScrollEvent;

struct ScrollViewTest : ::testing::Test {
  test::Harness h;
  std::vector<ScrollEvent> events;

  widgets::ScrollViewPtr makeView(float contentHeight, widgets::ScrollViewOptions o = {}) {
    o.width = 300;
    o.height = 400;
    o.listener = [this](const ScrollEvent& e) { events.push_back(e); };
    auto view = widgets::newScrollView(o);
    auto filler = engine::newRect(0, 0, 300, contentHeight);
    filler->anchorX = filler->anchorY = 0;
    view->insert(filler);
    return view;
  }
  // One finger sample and, when given, where the content must be right after it.
  struct Touch {
    const char* phase;
    float x, y;
    std::optional<float> contentY = std::nullopt;
  };
  // Delivers the samples a frame apart and checks the content after those that say where it must be.
  void play(const widgets::ScrollViewPtr& view, const std::vector<Touch>& touches) {
    for (const auto& t : touches) {
      h.touch(t.phase, t.x, t.y);
      if (t.contentY) {
        EXPECT_EQ(view->content->y, *t.contentY) << t.phase << " at " << t.x << "," << t.y;
      }
    }
  }
  int count(const std::string& type) const {
    int n = 0;
    for (auto& e : events) n += e.type == type;
    return n;
  }
};

TEST_F(ScrollViewTest, AFlickCoastsAtTheFrictionAndStopsOnAWholePixel) {
  auto view = makeView(4000);
  play(view, {{"began", 100, 300},
              {"moved", 100, 290, 0},    // chooses the axis; the content stays
              {"moved", 100, 270, -30},  // catches up with the finger since the touch began
              {"moved", 100, 250, -50},
              {"ended", 100, 250}});

  double v = view->content->velocity;
  float y = view->content->y;
  ASSERT_LT(v, -0.5);
  h.frames(1);
  double expectV = v * 0.935;
  EXPECT_NEAR(view->content->velocity, expectV, 1e-6);
  EXPECT_EQ(view->content->y, std::floor((y + expectV * (1000.0 / 60)) * 2) / 2);

  h.advance(3000);
  EXPECT_EQ(view->content->velocity, 0);
  EXPECT_EQ(view->content->y, std::floor(view->content->y));
  EXPECT_LT(view->content->y, -50);
  EXPECT_EQ(count("beganScroll"), 1);
  EXPECT_EQ(count("endedScroll"), 1);
}

TEST_F(ScrollViewTest, DraggedPastTheTopItGivesAQuarterAndSpringsBackIn220ms) {
  auto view = makeView(4000);
  play(view, {{"began", 100, 100},
              {"moved", 100, 110},
              {"moved", 100, 150, 50},  // within the limits: follows the finger
              {"moved", 100, 190, 60},  // beyond the top: a quarter of the finger's 40 px
              {"ended", 100, 190}});
  h.frames(1);
  EXPECT_EQ(count("movingToTopLimit"), 1);
  h.advance(110);
  EXPECT_GT(view->content->y, 0);
  EXPECT_LT(view->content->y, 30);  // outQuad: more than half the way at half the time
  h.advance(130);
  EXPECT_EQ(view->content->y, 0);
  EXPECT_EQ(count("finishedTweening"), 1);
  EXPECT_EQ(count("endedScroll"), 1);
}

TEST_F(ScrollViewTest, AMoveOfExactlyThreePixelsChoosesNoAxisAndATapLeavesNoCoast) {
  auto view = makeView(4000);
  play(view, {{"began", 100, 100}, {"moved", 103, 97}});
  EXPECT_EQ(view->content->moveDirection, "");
  play(view, {{"ended", 103, 97}});
  h.advance(500);
  EXPECT_EQ(view->content->y, 0);
  EXPECT_EQ(count("beganScroll"), 0);
  EXPECT_EQ(count("contentTouch"), 3);
}

TEST_F(ScrollViewTest, TwoSamplesAtTheSameInstantKeepAFiniteSpeed) {
  auto view = makeView(4000);
  play(view, {{"began", 100, 300}, {"moved", 100, 290}, {"moved", 100, 280}});
  // Two moves delivered within one frame carry the same time stamp.
  engine::rt().touch().deliver({"moved", 100, 260, 0});
  engine::rt().touch().deliver({"moved", 100, 240, 0});
  EXPECT_TRUE(std::isfinite(view->content->velocity));
  EXPECT_EQ(view->content->y, -60);
  h.touch("ended", 100, 240);
  h.advance(3000);
  EXPECT_TRUE(std::isfinite(view->content->y));
}

TEST_F(ScrollViewTest, TheScrollBarLengthFollowsTheContentHeight) {
  struct Case {
    float contentHeight;
    float length;
  };
  // Window 400: the track is 392; 1.9 windows give a tenth of it, more than two windows give 20 px.
  for (Case c : {Case{760, 39.2f}, Case{801, 20}, Case{600, 196}}) {
    auto view = makeView(c.contentHeight);
    view->update_scrollbar();
    ASSERT_TRUE(view->scrollBar) << c.contentHeight;
    EXPECT_NEAR(view->scrollBar->h, c.length, 1e-3) << c.contentHeight;
    EXPECT_EQ(view->scrollBar->x, 297);
    view->removeSelf();
  }
  auto shortView = makeView(400);
  shortView->update_scrollbar();
  EXPECT_FALSE(shortView->scrollBar);
}

TEST_F(ScrollViewTest, TheBarFadesAfterTheContentComesToRest) {
  auto view = makeView(4000);
  h.drag({{100, 300}, {100, 290}, {100, 270}, {100, 250}});
  ASSERT_TRUE(view->scrollBar);
  h.advance(3000);
  EXPECT_FALSE(view->scrollBar);
}

TEST_F(ScrollViewTest, AControlHandsItsDragOverAndTheViewDragsFromThere) {
  auto view = makeView(4000);
  auto chip = engine::newRect(50, 50, 100, 40);
  chip->anchorX = chip->anchorY = 0;
  view->insert(chip);
  bool handedOver = false;
  chip->addTouchListener([&](const engine::TouchEvent& e) {
    if (e.phase == "began") engine::rt().touch().setFocus(e.target, e.id);
    if (e.phase == "moved" && std::abs(e.y - e.yStart) > 2 && !handedOver) {
      handedOver = true;
      view->takeFocus(e);
    }
    return true;
  });
  play(view, {{"began", 80, 70}, {"moved", 80, 68}});
  EXPECT_FALSE(handedOver);
  play(view, {{"moved", 80, 66}});  // 4 px: the chip hands over
  ASSERT_TRUE(handedOver);
  ASSERT_EQ(count("contentTouch"), 1);
  EXPECT_EQ(events.back().phase, "press");
  EXPECT_EQ(events.back().yStart, 70);  // the touch keeps where it began
  EXPECT_EQ(engine::rt().touch().focus(0), view->content);
  play(view, {{"moved", 80, 56},       // 14 px from the start: the axis is chosen
              {"moved", 80, 36, -30},  // 30 px from the hand-over point
              {"ended", 80, 36}});
}

TEST_F(ScrollViewTest, ScrollToPositionTimesAndBlocking) {
  auto view = makeView(4000);
  view->scrollToPosition(0, 0);  // both present, even at 0: 220 ms and "scrollToY"
  EXPECT_EQ(count("scrollToY"), 1);
  view->scrollToPosition(std::nullopt, -100);
  h.frames(1);
  auto blocker = engine::rt().touch().hitTest(10, 10);
  ASSERT_FALSE(blocker.empty());
  EXPECT_NE(blocker.front(), view->content);  // a full-screen blocker stands over everything
  h.advance(400);
  EXPECT_NE(view->content->y, -100);
  h.advance(120);
  EXPECT_EQ(view->content->y, -100);
  auto after = engine::rt().touch().hitTest(10, 10);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.front(), view->content);
}

TEST_F(ScrollViewTest, RemovingTheViewStopsItsCoast) {
  auto view = makeView(4000);
  play(view, {{"began", 100, 300}, {"moved", 100, 290}, {"moved", 100, 250}, {"ended", 100, 250}});
  auto parent = engine::newGroup();
  parent->insert(view);
  parent->removeSelf();
  EXPECT_TRUE(view->content->isRemoved());
  h.advance(100);  // no frame callback runs on the removed view
  SUCCEED();
}

TEST_F(ScrollViewTest, AViewMadeWithAParentGoesIntoIt) {
  auto screen = engine::newGroup();
  widgets::ScrollViewOptions o;
  o.parent = screen.get();
  auto view = makeView(800, o);
  EXPECT_EQ(view->parent(), screen.get());
  screen->removeSelf();
  EXPECT_TRUE(view->isRemoved());
}

}  // namespace
