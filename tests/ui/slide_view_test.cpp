// The image carousel: the 30 px move threshold, the tap, the drag past the ends, the hand-over of a vertical drag
// to a list, and the downloads that rebuild a slot while the view rests on another picture.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/creator/event_bus.h"
#include "core/globals.h"
#include "engine/paths.h"
#include "support/app_fixture.h"
#include "ui/slideView.h"
#include "ui/widgets/scroll_view.h"

namespace {

using slideView::ImageEntry;

class SlideViewTest : public test::AppTest {
 protected:
  SlideViewTest() {
    for (const char* name : {"beganSlideView", "viewingImage", "cancelledSlideViewMove"}) {
      creator::addRuntimeListener(name, [this](engine::Json& e) {
        std::string entry = engine::json::string(e, "name");
        if (engine::json::has(e, "imgNum")) entry += " " + std::to_string(engine::json::integer(e, "imgNum", 0));
        log.push_back(entry);
      });
    }
    cx = core::globals()._W / 2;
  }

  // `n` pictures whose files are not on the device (each shows the stand-in picture).
  static slideView::Images plain(int n) {
    auto images = std::make_shared<std::vector<ImageEntry>>();
    for (int i = 1; i <= n; ++i) images->push_back({true, "slide" + std::to_string(i) + ".jpg"});
    return images;
  }

  slideView::SlideViewPtr make(slideView::Images images, slideView::Options o = {}) {
    auto view = slideView::new_(std::move(images), std::move(o));
    view->x = cx;
    view->y = cy;
    return view;
  }

  // A horizontal swipe of `dx` in two moves, then the release.
  void swipe(float dx) { h.drag({{cx, cy}, {cx + dx / 2, cy}, {cx + dx, cy}}); }

  // At rest: only the current picture shows, in the window's place.
  static void expectAtRest(const slideView::SlideViewPtr& view) {
    EXPECT_EQ(view->imagesState, "stacked");
    for (int i = 1; i <= static_cast<int>(view->images.size()); ++i) {
      EXPECT_EQ(view->images[i - 1]->isVisible, i == view->imgNum) << "slot " << i;
    }
    auto b = test::Harness::bounds(view->images[view->imgNum - 1]);
    auto window = test::Harness::bounds(view);
    EXPECT_NEAR(b.xMin, window.xMin, 0.01);
    EXPECT_NEAR(b.xMax, window.xMax, 0.01);
  }

  std::vector<std::string> log;
  float cx = 0, cy = 300;
};

TEST_F(SlideViewTest, AReleaseMovesOnlyBeyondThirtyPixelsAndNeverPastTheEnds) {
  struct Case {
    int count, start;
    float dx;
    int shown;
    const char* event;
  };
  const Case cases[] = {
      {3, 2, -31, 3, "viewingImage 3"},         {3, 2, -30, 2, "cancelledSlideViewMove"},
      {3, 2, 31, 1, "viewingImage 1"},          {3, 2, 30, 2, "cancelledSlideViewMove"},
      {3, 3, -80, 3, "cancelledSlideViewMove"}, {3, 1, 80, 1, "cancelledSlideViewMove"},
      {1, 1, -80, 1, "cancelledSlideViewMove"}, {1, 1, 80, 1, "cancelledSlideViewMove"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("picture " + std::to_string(c.start) + " of " + std::to_string(c.count) + ", dx " +
                 std::to_string(c.dx));
    log.clear();
    slideView::Options o;
    o.imgNum = c.start;
    auto view = make(plain(c.count), o);
    swipe(c.dx);
    EXPECT_EQ(view->imgNum, c.shown);
    EXPECT_EQ(log, (std::vector<std::string>{"beganSlideView", c.event}));
    EXPECT_EQ(view->imagesState, "sidebyside");  // until the move's 200 ms are over
    h.advance(220);
    expectAtRest(view);
    engine::remove(view);
  }
}

TEST_F(SlideViewTest, ATapSnapsBackThenCallsTheCallback) {
  for (bool withCallback : {true, false}) {
    SCOPED_TRACE(withCallback ? "with a callback" : "without one");
    log.clear();
    slideView::Options o;
    if (withCallback) o.callback = [this] { log.push_back("callback"); };
    o.imgNum = 2;
    auto view = make(plain(3), o);
    swipe(-9);  // under 10 px is a tap, however it moved
    std::vector<std::string> expected = {"beganSlideView", "cancelledSlideViewMove"};
    if (withCallback) expected.push_back("callback");
    EXPECT_EQ(log, expected);
    EXPECT_EQ(view->imgNum, 2);
    h.advance(220);
    expectAtRest(view);
    engine::remove(view);
  }
}

TEST_F(SlideViewTest, DraggingPastTheFirstPictureFollowsForTheSeparatorThenAtAFifth) {
  slideView::Options o;
  o.lineSeparator = slideView::LineSeparator{{1, 0, 0, 1}, 2, 40};
  auto view = make(plain(2), o);
  const float rest = view->stripX(1);
  h.touch("began", cx, cy);
  for (int step = 1; step <= 12; ++step) h.touch("moved", cx + step, cy);
  // Two steps of a pixel while the left separator is still outside the window, then ten at 0.2 each.
  EXPECT_NEAR(view->imagesGroup->x - rest, 2 + 10 * 0.2f, 1e-3);
  h.touch("ended", cx + 12, cy);
  EXPECT_EQ(view->imgNum, 1);
  EXPECT_EQ(log.back(), "cancelledSlideViewMove");
}

TEST_F(SlideViewTest, AFirstVerticalDragGoesToTheListButNotOnceTheDragIsSideways) {
  struct Case {
    const char* what;
    std::vector<engine::Point> path;  // offsets from the touch's start
    bool listScrolls;
  };
  const Case cases[] = {
      {"first vertical", {{0, 0}, {2, -8}, {2, -20}, {2, -40}}, true},
      {"first sideways", {{0, 0}, {12, 0}, {12, -20}, {12, -40}}, false},
      {"just 5 px down", {{0, 0}, {0, -5}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    widgets::ScrollViewOptions so;
    so.top = 0;
    so.height = 600;
    auto list = widgets::newScrollView(so);
    auto filler = engine::newRect(0, 0, 10, 3000);
    filler->anchorX = filler->anchorY = 0;
    list->insert(filler);
    slideView::Options o;
    o.list = list;
    o.imgNum = 2;
    auto view = slideView::new_(plain(3), o);
    list->insert(view);
    view->x = cx;
    view->y = cy;

    h.touch("began", cx, cy);
    for (size_t i = 1; i < c.path.size(); ++i) h.touch("moved", cx + c.path[i].x, cy + c.path[i].y);
    if (c.listScrolls) {
      // The list chooses its axis on the first move it gets, then catches up from where it took over (-8).
      EXPECT_EQ(list->getContentPosition().y, -32);
      EXPECT_FALSE(view->isTouchActive());
      // The carousel settles by the distance so far: a snap back.
      EXPECT_EQ(log, (std::vector<std::string>{"beganSlideView", "cancelledSlideViewMove"}));
    } else {
      EXPECT_EQ(list->getContentPosition().y, 0);
      EXPECT_TRUE(view->isTouchActive());
    }
    auto end = c.path.back();
    h.touch("ended", cx + end.x, cy + end.y);
    EXPECT_EQ(view->imgNum, 2);
    engine::remove(list);
    h.advance(1000);
  }
}

TEST_F(SlideViewTest, WithoutAListAVerticalDragGivesTheTouchToTheCancelRect) {
  auto backdrop = engine::newRect(cx, cy, 400, 400);
  std::vector<std::string> phases;
  backdrop->addTouchListener([&](const engine::TouchEvent& e) {
    phases.push_back(e.phase);
    return true;
  });
  slideView::Options o;
  o.cancelRect = backdrop;
  auto view = make(plain(2), o);
  h.drag({{cx, cy}, {cx, cy + 8}, {cx, cy + 30}});
  EXPECT_EQ(phases, (std::vector<std::string>{"moved", "ended"}));
  EXPECT_FALSE(view->isTouchActive());
}

TEST_F(SlideViewTest, ALateDownloadRebuildsItsSlotWithoutShowingItOverTheCurrentPicture) {
  std::ifstream logo(engine::sourceDir() + "/assets/demo_logo.png", std::ios::binary);
  std::stringstream png;
  png << logo.rdbuf();
  struct Case {
    const char* what;
    int status;
    bool leaveScene;
    engine::Json hasImage;  // what entry 2 says afterwards
  };
  const Case cases[] = {
      {"found", 200, false, true},
      {"not found", 404, false, false},
      {"after a scene change", 200, true, {{"url", "http://127.0.0.1/b.png"}, {"isDownloading", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto images = plain(3);
    (*images)[1] = {{{"url", "http://127.0.0.1/b.png"}, {"isDownloading", false}}, "b.png"};
    // Already on its way from an earlier view: no second download.
    (*images)[2] = {{{"url", "http://127.0.0.1/c.png"}, {"isDownloading", true}}, "c.png"};
    auto view = make(images);
    ASSERT_EQ(http().pending().size(), 1u);
    const auto* call = http().pendingWithUrl("b.png");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(engine::json::boolean((*images)[1].hasImage, "isDownloading", false), true);
    auto placeholder = view->images[1];

    // A touch lays the placeholders out at their side-by-side places like any other slot.
    h.touch("began", cx, cy);
    EXPECT_TRUE(view->images[1]->isVisible);
    EXPECT_NEAR(test::Harness::bounds(view->images[1]).xMin - test::Harness::bounds(view).xMin, view->slideWidth(),
                0.01);
    h.touch("ended", cx, cy);
    h.advance(220);
    expectAtRest(view);

    if (c.leaveScene) core::globals().session += 1;
    http().complete(call->id, c.status, png.str());
    h.frames(1);
    EXPECT_EQ((*images)[1].hasImage, c.hasImage);
    EXPECT_EQ(view->images[1] == placeholder, c.leaveScene);
    // The view still rests on picture 1: the rebuilt slot stays hidden in the window's place.
    expectAtRest(view);
    engine::remove(view);
    http().pending();
  }
  EXPECT_EQ(slideView::textureKeeperCount(), 1u);  // the downloaded file, once
}

}  // namespace
