// The side-menu frame: drags on the edge strips, the open, close and nudge animations, the corner buttons and
// the app events that tell the other screens a menu is moving.
#include "ui/menu/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/creator/event_bus.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "support/app_fixture.h"

namespace {

using engine::Point;

// The pattern of events tells the movements apart: an opening sends the first two, a full close
// ends with the last two, and a nudge or a spring-back to closed ends with "stoppedMenuInteract"
// alone.
const std::vector<std::string> kMenuEvents = {"beginMenuInteract", "cancelPromoImagesTimer", "stoppedMenuInteract",
                                              "resumePromoImagesTimer"};

// Builds the frame with two empty menus and records its events and its extreme positions, so a
// test can check the path of a movement as well as its end.
class MenuFrameTest : public test::AppTest {
 protected:
  MenuFrameTest() {
    // The frame's state outlives a single test, so it is reset here and again in the destructor.
    menu::resetMenuFrame();
    root = engine::newGroup();
    everything = menu::newEverything(root.get());
    auto content = engine::newRect(0, 0, W(), H(), everything.get());
    content->anchorX = content->anchorY = 0;
    for (const char* side : {"left", "right"}) {
      auto group = menu::makeMenuSkeleton(everything, side, {});
      root->insert(group);
      group->toBack();
    }
    // The strips are made after the content so that they lie above it and get the touches first.
    // The right one comes last and is therefore the topmost child.
    for (const char* side : {"left", "right"}) menu::makeEdgeStrip(everything, side);
    for (const auto& name : kMenuEvents) {
      // The name is captured by value, so each listener records its own event, and `events` keeps
      // the order in which they were sent.
      creator::addRuntimeListener(name, [this, name](engine::Json&) { events.push_back(name); });
    }
  }
  ~MenuFrameTest() override { menu::resetMenuFrame(); }

  float W() const { return core::globals()._W; }
  float H() const { return core::globals()._H; }
  float mw() const { return menu::menuWidth(); }

  // Runs frames until the frame is at rest, noting the extremes `everything` passed through.
  void settle() {
    // A fixed number of frames, which has to outlast the longest animation. The extremes add up
    // over several calls until a test sets minX and maxX again.
    for (int i = 0; i < 60; ++i) {
      h.frames(1);
      minX = std::min(minX, everything->x);
      maxX = std::max(maxX, everything->x);
    }
  }

  // A drag along x at the screen's middle height, from `from` by `step` until `to`, then released.
  void dragX(float from, float to, float step) {
    std::vector<Point> path;
    const float y = H() / 2;
    float x = from;
    path.push_back({x, y});
    // Stops short of `to`, which is then added as the exact last point. From 5 to 36 by 10 gives
    // 5, 15, 25, 35 and 36. With `from` equal to `to` the path holds the same point twice, which
    // makes it a tap.
    while ((step > 0 && x + step < to) || (step < 0 && x + step > to)) {
      x += step;
      path.push_back({x, y});
    }
    path.push_back({to, y});
    h.drag(path);
  }

  // Forgets the events and extremes of the opening, so that a test sees only what follows it.
  void openLeft() {
    menu::slideMenu(everything, everything->_leftMenu, "left", "open", 0);
    settle();
    events.clear();
    minX = maxX = everything->x;
  }

  engine::GroupPtr root;
  menu::EverythingPtr everything;
  std::vector<std::string> events;
  float minX = 0, maxX = 0;
};

// One drag and its expected result. `step` sets the size of the single moves, which matters as
// much as the total distance, and its sign has to match the direction.
struct DragCase {
  const char* what;
  bool startOpen;
  float from, to, step;
  float endX;                       // as a multiple of menuWidth
  std::vector<std::string> events;  // in order
};

TEST_F(MenuFrameTest, ReleaseDecidesByMoreThanThirtyUnitsAndMovesOfMoreThanTwo) {
  // The cases sit on both sides of the limits. A total of 31 units changes the state and 30 does
  // not; 30 units made in moves of 2 never count as a drag and end as a tap does.
  const std::vector<DragCase> cases = {
      {"31 units right opens", false, 5, 36, 10, 1, {"beginMenuInteract", "cancelPromoImagesTimer"}},
      {"30 units right in big steps springs back, then the interaction ends",
       false,
       5,
       35,
       10,
       0,
       {"beginMenuInteract", "stoppedMenuInteract"}},
      {"30 units in steps of 2 is a tap: a normal close from where the content stands",
       false,
       5,
       35,
       2,
       0,
       {"beginMenuInteract", "stoppedMenuInteract", "resumePromoImagesTimer"}},
      {"a tap where it began is a nudge", false, 5, 5, 1, 0, {"beginMenuInteract", "stoppedMenuInteract"}},
      {"dragging a closed strip left keeps the content at 0",
       false,
       8,
       0,
       -4,
       0,
       {"beginMenuInteract", "stoppedMenuInteract"}},
      {"31 units left on an open menu closes",
       true,
       300,
       269,
       -10,
       0,
       {"beginMenuInteract", "stoppedMenuInteract", "resumePromoImagesTimer"}},
      {"a tap on the slice beside an open menu closes",
       true,
       320,
       320,
       1,
       0,
       {"beginMenuInteract", "stoppedMenuInteract", "resumePromoImagesTimer"}},
      {"30 units left on an open menu springs back open, nothing sent", true, 330, 300, -10, 1, {"beginMenuInteract"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.startOpen) {
      openLeft();
    } else {
      // The case before may have left the menu open, so the closed state is set by hand: content
      // at 0 and the strip at its normal width.
      everything->x = 0;
      everything->_slideToRevealLeft->xScale = 1;
      events.clear();
    }
    minX = maxX = everything->x;
    dragX(c.from, c.to, c.step);
    settle();
    EXPECT_FLOAT_EQ(everything->x, c.endX * mw());
    EXPECT_EQ(events, c.events);
    EXPECT_GE(minX, -menu::kOvershoot) << "never past the overshoot";
    // A blocker left behind would keep swallowing touches after the movement has ended.
    EXPECT_EQ(transitions::blockerCount(), 0u);
  }
}

TEST_F(MenuFrameTest, RightStripMirrorsTheLeft) {
  // Starts 5 units inside the right edge and travels 31 to the left, just over the limit for
  // opening.
  dragX(W() - 5, W() - 36, -10);
  settle();
  EXPECT_FLOAT_EQ(everything->x, -mw());
  EXPECT_FLOAT_EQ(minX, -mw() - menu::kOvershoot);
  // The widened strip is as wide as the part of the page that is still visible, W - menuWidth.
  EXPECT_FLOAT_EQ(everything->_slideToRevealRight->xScale, (W() - mw()) / menu::kStripWidth);
  EXPECT_TRUE(everything->_rightMenu->isVisible);
  EXPECT_FALSE(everything->_leftMenu->isVisible);
  // The widened strip covers the 100-unit slice left of the open menu; a tap there closes with the overshoot.
  events.clear();
  h.tap(50, H() / 2);
  settle();
  EXPECT_FLOAT_EQ(everything->x, 0);
  // Closing the right menu moves the content to the right, so here the overshoot lies above 0.
  EXPECT_FLOAT_EQ(maxX, menu::kOvershoot);
  EXPECT_FLOAT_EQ(everything->_slideToRevealRight->xScale, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"beginMenuInteract", "stoppedMenuInteract", "resumePromoImagesTimer"}));
}

TEST_F(MenuFrameTest, TouchesAreBlockedThroughBothStagesOfAnOpening) {
  bool completed = false;
  menu::slideMenu(everything, everything->_leftMenu, "left", "open", 0, [&] { completed = true; });
  const double t0 = h.now();
  // A full opening takes about 480 ms, so the two samples fall into the first and the second stage
  // of the animation.
  for (double at : {100.0, 400.0}) {
    while (h.now() - t0 < at) h.frames(1);
    EXPECT_NE(transitions::blockerOf(everything), nullptr) << "at " << at << " ms";
    EXPECT_FALSE(completed);
    EXPECT_FLOAT_EQ(everything->_slideToRevealLeft->xScale, 1) << "the strip widens only at the end";
  }
  while (h.now() - t0 < 520) h.frames(1);
  EXPECT_EQ(transitions::blockerOf(everything), nullptr);
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(everything->x, mw());
  // At this scale the strip is exactly as wide as the menu.
  EXPECT_FLOAT_EQ(everything->_slideToRevealLeft->xScale, mw() / menu::kStripWidth);
}

TEST_F(MenuFrameTest, StageEndpointsOfOpenCloseAndNudge) {
  struct Case {
    const char* what;
    std::string action;
    // A "close" on a menu that is already closed is what makes a nudge.
    bool startOpen;
    float extreme;  // the furthest point of the first stage
    double duration;
  };
  // The cases build on each other: the opening starts from the fresh, closed frame, and the nudge
  // needs the closed state that the case before it leaves behind.
  const std::vector<Case> cases = {
      {"open overshoots by 4", "open", false, 1, 480},
      {"close runs 4 past closed", "close", true, -menu::kOvershoot, 480},
      {"nudge shows 4 units of the menu", "close", false, menu::kOvershoot, 270},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.startOpen) openLeft();
    minX = maxX = everything->x;
    const double t0 = h.now();
    bool done = false;
    menu::slideMenu(everything, everything->_leftMenu, "left", c.action, 0, [&] { done = true; });
    // The limit of 2000 ms ends the loop if the callback never comes, so the test fails instead of
    // hanging.
    while (!done && h.now() - t0 < 2000) {
      h.frames(1);
      minX = std::min(minX, everything->x);
      maxX = std::max(maxX, everything->x);
    }
    const double took = h.now() - t0;
    EXPECT_TRUE(done);
    // The time is measured in whole frames, hence the tolerance.
    EXPECT_NEAR(took, c.duration, 40);
    if (c.action == "open") {
      EXPECT_FLOAT_EQ(maxX, mw() + menu::kOvershoot);
    } else if (c.extreme < 0) {
      // The sign of `extreme` tells which side to check: below 0 for a close that runs past its
      // end, above 0 for a nudge.
      EXPECT_FLOAT_EQ(minX, c.extreme);
    } else {
      EXPECT_FLOAT_EQ(maxX, c.extreme);
    }
  }
}

TEST_F(MenuFrameTest, RubberBandPastTheOpenPosition) {
  // Steps of 25 from the closed strip: the content follows the finger up to menuWidth, then at 0.15.
  std::vector<Point> path;
  for (float x = 5; x <= 5 + mw() + 50; x += 25) path.push_back({x, H() / 2});
  h.touch("began", path[0].x, path[0].y);
  for (size_t i = 1; i < path.size(); ++i) h.touch("moved", path[i].x, path[i].y);
  const float travelled = path.back().x - path.front().x;
  // The last multiple of 25 that does not exceed the menu width; the move that would cross it is
  // damped as a whole. With a width of 240 and a rubber band of 0.15, the finger travels 275, 225
  // of it count in full, and the content stands at 225 + 50 * 0.15 = 232.5.
  const float lastOnRail = 25 * std::floor(mw() / 25);
  const float expected = lastOnRail + (travelled - lastOnRail) * menu::kRubberBand;
  EXPECT_NEAR(everything->x, expected, 0.01);
  h.touch("ended", path.back().x, path.back().y);
  settle();
  EXPECT_FLOAT_EQ(everything->x, mw()) << "the release snaps back to the open position";
}

TEST_F(MenuFrameTest, EntryActsAfterTheCloseHasSentItsEvents) {
  openLeft();
  menu::closeMenuThen(everything, "left", [&] { events.push_back("action"); });
  // Well before the end of the close, so neither its events nor the action may have come.
  h.advance(200);
  EXPECT_TRUE(events.empty()) << "nothing acts while the close runs";
  settle();
  // The action comes last, so other screens have already been told that the menu stopped moving
  // when the entry acts.
  EXPECT_EQ(events, (std::vector<std::string>{"stoppedMenuInteract", "resumePromoImagesTimer", "action"}));
}

TEST_F(MenuFrameTest, CornerButtonsOpenTheirMenus) {
  const auto& g = core::globals();
  auto left = menu::createLeftMenuButton(everything);
  auto right = menu::createRightMenuButton(everything);
  // As children of `everything` the buttons move along with the page when a menu opens.
  everything->insert(left);
  everything->insert(right);
  h.frames(1);
  // The buttons are centred in the toolbar, which begins below the status bar.
  const float cy = g.statusBarHeight + g.toolbarHeight / 2;
  auto lb = test::Harness::bounds(left->at(0));
  auto rb = test::Harness::bounds(right->at(0));
  EXPECT_FLOAT_EQ(lb.xMin, 10);
  EXPECT_FLOAT_EQ(rb.xMax, W() - 10);
  EXPECT_FLOAT_EQ((lb.yMin + lb.yMax) / 2, cy);
  EXPECT_FLOAT_EQ(lb.width(), g.cornerBtnsSize);

  h.tap(lb.xMin + 5, cy);
  settle();
  EXPECT_FLOAT_EQ(everything->x, mw());
  EXPECT_EQ(events, (std::vector<std::string>{"beginMenuInteract", "cancelPromoImagesTimer"}));

  // The left menu is closed without a follow-up action, so that the right button starts from a
  // closed frame.
  menu::closeMenuThen(everything, "left", nullptr);
  settle();
  h.tap(rb.xMax - 5, cy);
  settle();
  EXPECT_FLOAT_EQ(everything->x, -mw());
  EXPECT_TRUE(everything->_rightMenu->isVisible);
}

TEST_F(MenuFrameTest, SkeletonLaysOutTheContract) {
  const auto& g = core::globals();
  auto left = everything->_leftMenu;
  auto right = everything->_rightMenu;
  auto lb = test::Harness::bounds(left->hairline);
  auto rb = test::Harness::bounds(right->hairline);
  // The left menu's hairline begins at the right edge of the screen and the right menu's ends at
  // the left edge, so neither lies within the screen.
  EXPECT_FLOAT_EQ(lb.xMin, W());
  EXPECT_FLOAT_EQ(rb.xMax, 0);
  EXPECT_FLOAT_EQ(lb.yMax, H());
  EXPECT_FLOAT_EQ(left->hairline->fill.a, 0.25f);
  EXPECT_EQ(left->front->at(0), left->statusBarCover);
  EXPECT_FLOAT_EQ(left->statusBarCover->h, g.statusBarHeight);
  auto back = test::Harness::bounds(left->backdrop);
  EXPECT_FLOAT_EQ(back.yMax, H());
  // The backdrop is never narrower than 320, even on a narrower screen.
  EXPECT_FLOAT_EQ(back.width(), std::max(320.f, W()));
  auto strip = everything->_slideToRevealLeft;
  // The strip draws nothing but still has to receive touches. An invisible object would otherwise
  // be skipped in hit testing, hence the separate flag.
  EXPECT_FALSE(strip->isVisible);
  EXPECT_TRUE(strip->isHitTestable);
  EXPECT_EQ(everything->at(everything->numChildren() - 1), everything->_slideToRevealRight)
      << "the strips lie above the content";
}

}  // namespace
