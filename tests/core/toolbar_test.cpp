// The toolbar: the tap that brings the list back to its top, the title's fit, and the follow-and-snap
// arithmetic of the scroll animation on a bar of B = 64 (a status bar of 20 and a toolbar of 44).
#include "core/creator/builders/toolbar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/globals.h"
#include "core/transitions.h"
#include "support/app_fixture.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/table_view.h"

namespace {

using creator::animateToolbar;
using creator::ToolbarScrollEvent;

constexpr float kStatusBar = 20, kBar = 44, kB = kStatusBar + kBar, kHidden = kStatusBar - kB;

// A list that is only numbers: where it is, how tall its content is, and where it sits.
struct FakeList {
  float y = 0, topPadding = 0, top = 0, contentHeight = 5000;
  std::shared_ptr<engine::Group> fixed = engine::newGroup();
  std::shared_ptr<engine::Rect> bg = engine::newRect(0, 0, 375, 600);

  creator::ToolbarList view() {
    creator::ToolbarList l;
    l.id = "widget_tableView";
    l.y = [this] { return y; };
    l.topPadding = [this] { return topPadding; };
    l.top = [this] { return top; };
    l.contentHeight = [this] { return contentHeight; };
    l.scrollTo = [this](float to, double) { y = to; };
    l.fixed = [this] { return fixed; };
    l.bg = [this]() -> engine::ObjectPtr { return bg; };
    return l;
  }
};

class ToolbarTest : public test::AppTest {
 protected:
  ToolbarTest() {
    auto& g = core::globals();
    g.statusBarHeight = kStatusBar;
    g.toolbarHeight = kBar;
    creator::resetToolbarGesture();
    bar = creator::makeToolbar("HOME", {});
  }
  ~ToolbarTest() override { creator::resetToolbarGesture(); }

  void send(const std::string& phase, float y, const std::string& type = "contentTouch") {
    list.y = y;
    animateToolbar(ToolbarScrollEvent{type, phase}, {bar, list.view()});
  }
  // A drag from `from` through the given positions, one move each.
  void drag(float from, std::initializer_list<float> ys) {
    send("press", from);
    for (float y : ys) send("moved", y);
  }

  FakeList list;
  creator::ToolbarPtr bar;
};

TEST_F(ToolbarTest, TapOnTheBarBringsEachKindOfListBackToItsTopPadding) {
  auto& g = core::globals();
  for (const std::string kind : {"table", "scroll"}) {
    SCOPED_TRACE(kind);
    widgets::ScrollViewPtr view;
    if (kind == "table") {
      widgets::TableViewOptions o;
      o.top = kB;
      o.height = g._H - kB;
      o.topPadding = 12;
      auto table = widgets::newTableView(o);
      for (int i = 0; i < 40; ++i) table->insertRow({});
      view = table;
    } else {
      widgets::ScrollViewOptions o;
      o.top = kB;
      o.height = g._H - kB;
      o.topPadding = 12;
      auto scroll = widgets::newScrollView(o);
      scroll->insert(engine::newRect(100, 1000, 100, 2000));
      view = scroll;
    }
    view->content->y = -700;
    auto tb = creator::makeToolbar(
        "LIST", {kind == "table" ? creator::toolbarList(std::static_pointer_cast<widgets::TableView>(view))
                                 : creator::toolbarList(view)});
    h.tap(g._W / 2, kB / 2);
    h.advance(100);
    EXPECT_GT(view->content->y, -700);
    EXPECT_LT(view->content->y, 12);
    h.advance(150);
    EXPECT_FLOAT_EQ(view->content->y, 12);
    EXPECT_FLOAT_EQ(view->content->x, 0);
    tb->removeSelf();
    view->removeSelf();
  }
}

TEST_F(ToolbarTest, TapWithoutAListOnlyKeepsTheTouchFromWhatLiesBehind) {
  auto& g = core::globals();
  int behind = 0;
  auto under = engine::newRect(g._W / 2, kB / 2, g._W, kB);
  under->addTouchListener([&](const engine::TouchEvent&) {
    ++behind;
    return true;
  });
  under->toBack();
  h.tap(g._W / 2, kB / 2);
  EXPECT_EQ(behind, 0);
}

TEST_F(ToolbarTest, TitleFitsBetweenTheCornerButtonsAndNeverGrows) {
  const float room = core::globals()._W - 140;
  EXPECT_FLOAT_EQ(bar->header->origScale, 1);
  EXPECT_FLOAT_EQ(bar->header->xScale, 1);
  EXPECT_NEAR(test::Harness::bounds(bar->header).xMin + test::Harness::bounds(bar->header).xMax, core::globals()._W,
              0.5);

  bar->header->setLabel("A TITLE FAR TOO LONG TO SIT BETWEEN THE TWO CORNER BUTTONS OF THE BAR");
  EXPECT_LT(bar->header->origScale, 1);
  EXPECT_NEAR(bar->header->contentWidth(), room, 0.01);
  EXPECT_FLOAT_EQ(bar->header->xScale, bar->header->origScale);

  bar->header->setLabel(std::nullopt);
  EXPECT_EQ(bar->header->headerLabel->text(), "");
  EXPECT_FLOAT_EQ(bar->header->origScale, 1);

  auto two = creator::makeToolbar("PROFILE", {.subHeader = "a second line"});
  ASSERT_TRUE(two->header->suHeader);
  EXPECT_EQ(two->header->suHeader->text(), "a second line");
}

TEST_F(ToolbarTest, ReadingDownSlidesTheBarOneUnitPerUnitUntilHidden) {
  drag(0, {-1, -10, -30});
  EXPECT_FLOAT_EQ(bar->y, -30);
  EXPECT_FLOAT_EQ(list.fixed->y, -30);
  EXPECT_NEAR(bar->contents->alpha, 1 - 30 / 44.f, 1e-5);
  EXPECT_NEAR(bar->header->xScale, 1 - 30 / 44.f, 1e-5);
  EXPECT_FLOAT_EQ(list.bg->y, -30);
  EXPECT_NEAR(list.bg->yScale, 630 / 600.f, 1e-5);
  EXPECT_FLOAT_EQ(bar->animToolbar_statusBarSub->alpha, 0);

  send("moved", -90);
  EXPECT_FLOAT_EQ(bar->y, kHidden);
  EXPECT_FLOAT_EQ(bar->header->xScale, 0.01f);
  // The status-bar cover fades in over the strip and then the bar itself goes.
  h.advance(120);
  EXPECT_FLOAT_EQ(bar->animToolbar_statusBarSub->alpha, 1);
  EXPECT_EQ(bar->animToolbar_statusBarSub->fill, core::globals().UIDefaultColor);
  EXPECT_FLOAT_EQ(bar->alpha, 0);
}

TEST_F(ToolbarTest, ScrollingBackUpMovesTheBarOnlyPastFiftyFromTheAnchor) {
  drag(0, {-100, -400, -1000});
  ASSERT_FLOAT_EQ(bar->y, kHidden);
  h.advance(120);
  // A new gesture deep in the list: its first step up is a turn, so the anchor is where that step ended (-990);
  // the bar waits until the finger is more than 50 from there.
  drag(-1000, {-990, -941});
  EXPECT_FLOAT_EQ(bar->y, kHidden);
  send("moved", -939);
  EXPECT_FLOAT_EQ(bar->y, kHidden + 2);
  // Once the bar follows, the cover gives the strip back and the bar shows again.
  EXPECT_FLOAT_EQ(bar->alpha, 1);
  send("moved", -890);
  EXPECT_FLOAT_EQ(bar->y, 0);
}

TEST_F(ToolbarTest, ATurnOfDirectionKeepsAHalfShownBarFollowing) {
  drag(0, {-10, -20});
  ASSERT_FLOAT_EQ(bar->y, -20);
  send("moved", -15);  // turns: anchor moves, the half-shown bar follows at once
  EXPECT_FLOAT_EQ(bar->y, -15);
  EXPECT_FLOAT_EQ(creator::toolbarGesture().anchor, -15);
  EXPECT_FLOAT_EQ(creator::toolbarGesture().lastStep, 5);
}

struct SnapCase {
  const char* name;
  float hiddenBy;  // how much of the bar is hidden at the release
  float listY;     // where the list rests
  float contentHeight;
  std::string type;  // the event that snaps
  bool shows;
};

class ToolbarSnap : public ToolbarTest, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(ToolbarSnap, ReleaseSnapsFullyInOrOut) {
  const SnapCase& c = GetParam();
  send("press", c.listY);  // the first call puts the cover up
  bar->y = -c.hiddenBy;
  list.contentHeight = c.contentHeight;
  send(c.type == "contentTouch" ? "endedScroll" : "", c.listY, c.type);
  EXPECT_FALSE(creator::toolbarGesture().following);
  h.advance(120);
  if (c.shows) {
    EXPECT_FLOAT_EQ(bar->y, 0);
    EXPECT_FLOAT_EQ(bar->alpha, 1);
    EXPECT_FLOAT_EQ(bar->contents->alpha, 1);
    EXPECT_FLOAT_EQ(bar->header->xScale, bar->header->origScale);
    EXPECT_FLOAT_EQ(bar->animToolbar_statusBarSub->alpha, 0);
  } else {
    EXPECT_FLOAT_EQ(bar->y, kHidden);
    EXPECT_FLOAT_EQ(bar->alpha, 0);
    EXPECT_FLOAT_EQ(bar->contents->alpha, 0);
    EXPECT_FLOAT_EQ(bar->header->xScale, 0.01f);
    EXPECT_FLOAT_EQ(bar->animToolbar_statusBarSub->alpha, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ToolbarSnap,
                         ::testing::Values(SnapCase{"TwentyHiddenSnapsBackIn", 20, -1000, 5000, "contentTouch", true},
                                           SnapCase{"JustInsideTheThreshold", 29.5f, -1000, 5000, "contentTouch", true},
                                           SnapCase{"FortyHiddenSnapsOut", 40, -1000, 5000, "contentTouch", false},
                                           SnapCase{"SpringBackAtTheEndSnapsToo", 40, -1000, 5000,
                                                    "movingToBottomLimit", false},
                                           SnapCase{"NearTheTopTheBarShows", 40, 25, 5000, "contentTouch", true},
                                           SnapCase{"AListThatFitsAlwaysShows", 40, -1000, 300, "contentTouch", true},
                                           SnapCase{"ScrollToTheTopShows", 40, 0, 5000, "scrollToY", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolbarTest, AListThatIsNotLongNeverMovesTheBar) {
  list.contentHeight = 400;
  drag(0, {-10, -40, -80});
  EXPECT_FLOAT_EQ(bar->y, 0);
  EXPECT_FALSE(creator::toolbarGesture().following);
}

TEST_F(ToolbarTest, SlowDownNearTheCarouselMovesTheBarAtItsFactor) {
  list.y = 0;
  animateToolbar(ToolbarScrollEvent{"contentTouch", "press"}, {bar, list.view(), 160, 0.4f});
  list.y = -10;
  animateToolbar(ToolbarScrollEvent{"contentTouch", "moved"}, {bar, list.view(), 160, 0.4f});
  EXPECT_FLOAT_EQ(bar->y, -4);
}

}  // namespace
