// The table view: which rows own views, pinned category rows, the row touch events, and row deletion.
#include "ui/widgets/table_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace {

using widgets::RowEvent;

struct TableViewTest : ::testing::Test {
  test::Harness h;
  std::vector<std::string> rowEvents;
  widgets::TableViewPtr list;

  // A 300 x 400 list at the top-left corner; rows of 56 px, with a category row at each given index.
  void makeList(int rowCount, std::vector<int> categoryAt = {}) {
    widgets::TableViewOptions o;
    o.width = 300;
    o.height = 400;
    list = widgets::newTableView(o);
    for (int i = 1; i <= rowCount; ++i) {
      widgets::RowOptions r;
      r.id = i;
      r.isCategory = std::find(categoryAt.begin(), categoryAt.end(), i) != categoryAt.end();
      r.onEvent = [this](const RowEvent& e) { rowEvents.push_back(e.phase + ":" + e.id.dump()); };
      r.skipRender = true;
      list->insertRow(r);
    }
    list->renderPass();
  }
  std::vector<int> rendered() const {
    std::vector<int> out;
    for (auto& r : list->rows)
      if (r->view) out.push_back(r->index);
    return out;
  }
  static std::vector<int> range(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
  }
};

TEST_F(TableViewTest, OnlyRowsWithinTheMarginOfTheWindowOwnViews) {
  makeList(100);
  EXPECT_EQ(rendered(), range(1, 11));  // tops below 400 + 200
  list->scrollToY(-1000);
  EXPECT_EQ(rendered(), range(15, 29));  // bottoms past -200, tops before 600
  EXPECT_EQ(list->rows[14]->view->y, list->rows[14]->topOffset - 1000);

  // A drag moves the content and the next passes follow it.
  h.drag({{150, 300}, {150, 290}, {150, 240}, {150, 200}});
  h.advance(2000);
  EXPECT_LT(list->getContentPosition(), -1000);
  for (auto& r : list->rows) {
    if (r->view) {
      EXPECT_EQ(r->view->y, list->getContentPosition() + r->topOffset);
    }
  }
}

TEST_F(TableViewTest, CategoryRowsStickAndThePreviousOneReturnsWhenScrolledBack) {
  makeList(40, {1, 12});
  EXPECT_TRUE(list->category);  // row 1 rests exactly on the band
  EXPECT_EQ(list->category->index, 1);
  list->scrollToY(-100);
  ASSERT_TRUE(list->category);
  EXPECT_EQ(list->category->index, 1);
  ASSERT_TRUE(list->rows[0]->view);
  EXPECT_FALSE(list->rows[0]->view->isVisible);  // the header stands in for it
  // Row 12 (offset 616) 30 px below the band pushes the header up.
  list->scrollToY(-586);
  list->renderPass();
  ASSERT_TRUE(list->category);
  EXPECT_EQ(list->category->index, 1);
  EXPECT_EQ(list->category->y, 30 - 54);
  list->scrollToY(-616);
  ASSERT_TRUE(list->category);
  EXPECT_EQ(list->category->index, 12);
  EXPECT_EQ(list->category->y, 0);
  list->scrollToY(-500);
  list->renderPass();
  ASSERT_TRUE(list->category);
  EXPECT_EQ(list->category->index, 1);
  list->scrollToY(0);
  list->scrollToY(40);  // clamped at the top: row 1 rests on the band again
  EXPECT_EQ(list->category->index, 1);
}

TEST_F(TableViewTest, AListWithoutCategoriesShowsNoHeader) {
  makeList(30);
  list->scrollToY(-400);
  EXPECT_FALSE(list->category);
}

TEST_F(TableViewTest, TouchesBecomeRowEvents) {
  struct Step {
    std::string phase;
    float dx, dy;
    double waitMs;  // before this step
  };
  struct Case {
    std::string name;
    std::vector<Step> steps;
    std::vector<std::string> expected;
  };
  std::vector<Case> cases = {
      {"quick tap", {{"began", 0, 0, 0}, {"ended", 0, 0, 0}}, {"tap:2"}},
      {"held still", {{"began", 0, 0, 0}, {"ended", 0, 0, 200}}, {"press:2", "release:2"}},
      {"3 down 6 across, lifted fast", {{"began", 0, 0, 0}, {"moved", 6, 3, 0}, {"ended", 6, 3, 0}}, {"tap:2"}},
      {"4 down is a scroll", {{"began", 0, 0, 0}, {"moved", 0, 4, 0}, {"ended", 0, 4, 0}}, {}},
      {"7 right", {{"began", 0, 0, 0}, {"moved", 7, 0, 0}, {"ended", 7, 0, 0}}, {"swipeRight:2"}},
      {"7 left after a press",
       {{"began", 0, 0, 0}, {"moved", -7, 1, 200}, {"ended", -7, 1, 0}},
       {"press:2", "swipeLeft:2"}},
  };
  for (auto& c : cases) {
    makeList(10);
    rowEvents.clear();
    for (auto& s : c.steps) {
      if (s.waitMs > 0) h.advance(s.waitMs);
      h.touch(s.phase, 150 + s.dx, 80 + s.dy);  // row 2 spans 56..112
    }
    h.advance(1000);
    EXPECT_EQ(rowEvents, c.expected) << c.name;
    list->removeSelf();
  }
}

TEST_F(TableViewTest, ATapYieldsOneBeganAndOneEndedScroll) {
  makeList(10);
  std::vector<std::string> seen;
  list->userListener = [&](const widgets::ScrollEvent& e) {
    if (e.type != "contentTouch") seen.push_back(e.type);
  };
  h.tap(150, 80);
  h.advance(200);
  EXPECT_EQ(seen, (std::vector<std::string>{"beganScroll", "endedScroll"}));
}

TEST_F(TableViewTest, DeletingARowClosesTheGapWhileItsViewFades) {
  makeList(10);
  auto old = list->rows[1]->view;
  list->deleteRow(2, 320);
  ASSERT_EQ(list->rows.size(), 9u);
  EXPECT_EQ(list->rows[1]->id, 3);
  EXPECT_EQ(list->rows[1]->index, 2);
  EXPECT_EQ(list->rows[1]->view->y, 56);
  EXPECT_EQ(*list->virtualContentHeight, 9 * 56);
  h.advance(160);
  EXPECT_FALSE(old->isRemoved());
  EXPECT_LT(old->alpha, 1);
  h.advance(200);
  EXPECT_TRUE(old->isRemoved());

  list->deleteRow(99);  // no such row: only re-indexes
  EXPECT_EQ(list->rows.size(), 9u);
}

TEST_F(TableViewTest, DeleteAllRowsLeavesAnEmptyList) {
  makeList(50, {1});
  list->deleteAllRows();
  EXPECT_TRUE(list->rows.empty());
  EXPECT_EQ(list->virtual_->numChildren(), 0);
  EXPECT_FALSE(list->category);
  EXPECT_EQ(*list->virtualContentHeight, 0);
}

TEST_F(TableViewTest, InsertingAtTheTopAndTallRows) {
  makeList(3);
  widgets::RowOptions r;
  r.id = "new";
  r.rowNr = 1;
  r.height = 250;
  list->insertRow(r);
  EXPECT_EQ(list->rows[0]->id, "new");
  EXPECT_EQ(list->rows[1]->index, 2);
  EXPECT_EQ(list->rows[1]->topOffset, 250);
  EXPECT_EQ(list->renderThresh, 260);
  list->deleteRow(1);
  EXPECT_EQ(list->renderThresh, 260);
}

TEST_F(TableViewTest, ScrollToYClampsToTheEnds) {
  makeList(20);  // 1120 px of rows in a 400 px window
  list->scrollToY(-5000);
  EXPECT_EQ(list->getContentPosition(), -720);
  list->scrollToY(50);
  EXPECT_EQ(list->getContentPosition(), 0);
  list->scrollRegardlessOfConditions = true;
  list->scrollToY(-5000);
  EXPECT_EQ(list->getContentPosition(), -5000);
}

}  // namespace
