// The table view: which rows own views, pinned category rows, the row touch events, row deletion, render
// passes that the rows' own callbacks change under them, and rows that outlive their list.
#include "ui/widgets/table_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/touch.h"
#include "support/harness.h"

namespace {

using widgets::RowEvent;

// The tests share this fixture: makeList builds the list, the harness supplies touches and time,
// and rowEvents collects what the rows report. Row indexes count from 1 while the rows vector
// counts from 0, so row 2 is rows[1].
struct TableViewTest : ::testing::Test {
  // Members are destroyed in reverse order, so the fixture lets go of list while rowEvents and the
  // harness still exist. The row callbacks capture this, so keep list declared last.
  test::Harness h;
  std::vector<std::string> rowEvents;
  widgets::TableViewPtr list;

  // A 300 x 400 list at the top-left corner; rows of 56 px, with a category row at each given index.
  void makeList(int rowCount, std::vector<int> categoryAt = {}, widgets::TableViewOptions o = {}) {
    // Width and height are overwritten whatever o holds; layoutFault relies on the height of 400.
    // The other options reach the list unchanged.
    o.width = 300;
    o.height = 400;
    list = widgets::newTableView(o);
    for (int i = 1; i <= rowCount; ++i) {
      widgets::RowOptions r;
      r.id = i;
      r.isCategory = std::find(categoryAt.begin(), categoryAt.end(), i) != categoryAt.end();
      // An entry is the phase, a colon and the id as dumped, for example "tap:2". A string id
      // would be dumped with its quotes.
      r.onEvent = [this](const RowEvent& e) { rowEvents.push_back(e.phase + ":" + e.id.dump()); };
      // Without this flag insertRow renders at once. Holding it back means the single renderPass
      // below is the first to call the render callbacks, with all the rows already in place.
      r.skipRender = true;
      list->insertRow(r);
    }
    list->renderPass();
  }
  // Collects the 1-based indexes of rows that own a view, in list order, so the result compares
  // directly with range().
  std::vector<int> rendered() const {
    std::vector<int> out;
    for (auto& r : list->rows)
      if (r->view) out.push_back(r->index);
    return out;
  }
  // What is wrong with the row views, or "": every row in the render window has a view at its place, no row
  // outside has one, and the views layer holds exactly those views in row order.
  std::string layoutFault() const {
    // Y is zero or negative once scrolled down, so Y + topOffset is a row's top within the window.
    // With Y = -1000 and T = 200, row 15 ends at -1000 + 840 = -160 and counts as inside, while
    // row 14 ends at -216 and does not.
    const float Y = list->getContentPosition(), T = list->renderThresh;
    int views = 0;
    for (auto& r : list->rows) {
      // Both comparisons are strict: a row that merely touches the edge of the margin must not own
      // a view.
      bool inWindow = Y + r->topOffset + r->height > -T && Y + r->topOffset < 400 + T;
      std::string name = "row " + r->id.dump();
      if (inWindow && !r->view) return name + " has no view";
      if (!inWindow && r->view) return name + " keeps a view outside the window";
      if (!r->view) continue;
      ++views;
      if (r->view->isRemoved()) return name + " holds a removed view";
      if (r->view->y != Y + r->topOffset) return name + " is drawn at the wrong place";
      if (r->view->index != r->index) return name + "'s view has a stale index";
    }
    // The loop above sees views through their rows, so a view whose row was deleted would escape
    // it. Comparing the counts catches such leftovers.
    if (list->virtual_->numChildren() != views) return "views left in the layer without a row";
    // Indexes start at 1, so 0 lets the first view pass. After that each index must be greater
    // than the one before, which also rules out two views for one row.
    int last = 0;
    for (int i = 0; i < list->virtual_->numChildren(); ++i) {
      auto* v = dynamic_cast<widgets::RowView*>(list->virtual_->at(i).get());
      if (!v || v->index <= last) return "views out of row order";
      last = v->index;
    }
    return "";
  }
  // Both ends are included; a greater than b gives an empty vector.
  static std::vector<int> range(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
  }
};

TEST_F(TableViewTest, OnlyRowsWithinTheMarginOfTheWindowOwnViews) {
  makeList(100);
  EXPECT_EQ(rendered(), range(1, 11));  // tops below 400 + 200
  // The rows are 56 px high, so row 15 ends at 840 - 1000 = -160, inside the margin, and row 29
  // starts at 1568 - 1000 = 568, just before 600.
  list->scrollToY(-1000);
  EXPECT_EQ(rendered(), range(15, 29));  // bottoms past -200, tops before 600
  EXPECT_EQ(list->rows[14]->view->y, list->rows[14]->topOffset - 1000);

  // A drag moves the content and the next passes follow it.
  h.drag({{150, 300}, {150, 290}, {150, 240}, {150, 200}});
  // Gives the movement after the release time to settle before positions are compared.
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
  // Row 1 now spans -100 to -44, out of sight but within the 200 px margin. It therefore still
  // owns a view, and that view must be hidden.
  ASSERT_TRUE(list->rows[0]->view);
  EXPECT_FALSE(list->rows[0]->view->isVisible);  // the header stands in for it
  // Row 12 (offset 616) 30 px below the band pushes the header up.
  list->scrollToY(-586);
  list->renderPass();
  ASSERT_TRUE(list->category);
  EXPECT_EQ(list->category->index, 1);
  // Row 12's top is at 616 - 586 = 30, which leaves the header at -24: it is pushed partly out of
  // the top instead of being replaced already.
  EXPECT_EQ(list->category->y, 30 - 54);
  list->scrollToY(-616);
  ASSERT_TRUE(list->category);
  EXPECT_EQ(list->category->index, 12);
  EXPECT_EQ(list->category->y, 0);
  // Row 12 drops to 116, below the band, so the header goes back to row 1. Row 1 itself lies at
  // -500, beyond the margin, so the header has to come back although its row is far out of the
  // render window.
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
      // Waiting before a step decides whether the press fires first: 200 ms is long enough, no
      // wait is not. In the last case the press comes before the move, and the swipe then takes
      // the place of a release.
      if (s.waitMs > 0) h.advance(s.waitMs);
      h.touch(s.phase, 150 + s.dx, 80 + s.dy);  // row 2 spans 56..112
    }
    // Runs out any timer still pending, so a late or surplus event would show up in rowEvents.
    h.advance(1000);
    EXPECT_EQ(rowEvents, c.expected) << c.name;
    // The next case builds its list in the same place, so this one must be gone before new touches
    // arrive.
    list->removeSelf();
  }
}

TEST_F(TableViewTest, ATapYieldsOneBeganAndOneEndedScroll) {
  makeList(10);
  std::vector<std::string> seen;
  list->userListener = [&](const widgets::ScrollEvent& e) {
    // Content touches are left out because the test counts scroll phases; a tap must give one
    // matching pair even though nothing moves.
    if (e.type != "contentTouch") seen.push_back(e.type);
  };
  h.tap(150, 80);
  h.advance(200);
  EXPECT_EQ(seen, (std::vector<std::string>{"beganScroll", "endedScroll"}));
}

TEST_F(TableViewTest, DeletingARowClosesTheGapWhileItsViewFades) {
  makeList(10);
  // Keeps a handle on the view, since after the deletion rows[1] is already the next row.
  auto old = list->rows[1]->view;
  list->deleteRow(2, 320);
  ASSERT_EQ(list->rows.size(), 9u);
  EXPECT_EQ(list->rows[1]->id, 3);
  EXPECT_EQ(list->rows[1]->index, 2);
  // Row 3 moves from 112 to 56 at once, without waiting for the fade.
  EXPECT_EQ(list->rows[1]->view->y, 56);
  EXPECT_EQ(*list->virtualContentHeight, 9 * 56);
  // Half of the 320 ms fade: the view must still exist but be partly transparent. The next 200 ms
  // take it past the end.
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
  // The list starts with a category row, so a header exists and has to go along with the rows and
  // their views.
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
  // The first test shows a margin of 200 px; a row of 250 px raises it to 260, so the margin is
  // larger than the tallest row here. Deleting that row does not shrink it again.
  EXPECT_EQ(list->renderThresh, 260);
  list->deleteRow(1);
  EXPECT_EQ(list->renderThresh, 260);
}

TEST_F(TableViewTest, ScrollToYClampsToTheEnds) {
  makeList(20);  // 1120 px of rows in a 400 px window
  list->scrollToY(-5000);
  // The lowest position is window minus content: 400 - 1120 = -720. The upper limit is 0.
  EXPECT_EQ(list->getContentPosition(), -720);
  list->scrollToY(50);
  EXPECT_EQ(list->getContentPosition(), 0);
  // This flag switches the clamp off, so the same call that stopped at -720 now goes all the way
  // to -5000.
  list->scrollRegardlessOfConditions = true;
  list->scrollToY(-5000);
  EXPECT_EQ(list->getContentPosition(), -5000);
}

// Each case changes the list from inside a row's render callback, while the pass is still walking
// the rows. Afterwards views, positions and order must agree again, and a drag must still work.
TEST_F(TableViewTest, ARenderPassStaysSoundWhenOnRenderChangesTheList) {
  using Act = std::function<void(widgets::TableView&, const RowEvent&)>;
  // Returns an action that inserts count rows. A rowNr of 0 leaves the option unset, which
  // appends; 1 puts each new row on top. These rows do not set skipRender, so each insertion can
  // render within the running pass.
  auto insertAt = [](int rowNr, int count) {
    return [=](widgets::TableView& l, const RowEvent&) {
      for (int i = 0; i < count; ++i) {
        widgets::RowOptions r;
        r.id = "new" + std::to_string(i);
        if (rowNr > 0) r.rowNr = rowNr;
        l.insertRow(r);
      }
    };
  };
  struct Case {
    std::string name;
    int onRow;  // the row whose first render acts
    Act act;
    std::function<void()> check;
  };
  std::map<std::string, int> renders;
  std::vector<Case> cases = {
      {"inserts so many rows above that the row array moves", 3, insertAt(1, 40),
       [&] {
         EXPECT_EQ(list->rows.size(), 60u);
         // Forty rows land above, so the row with id 3 moves to index 43. Looking it up by id
         // still finds it.
         EXPECT_EQ(list->findRow(3)->index, 43);
       }},
      {"appends rows below, as a load-more row does", 11, insertAt(0, 5), [&] { EXPECT_EQ(list->rows.size(), 25u); }},
      {"deletes a row above", 5, [](widgets::TableView& l, const RowEvent&) { l.deleteRow(1); },
       [&] {
         EXPECT_EQ(list->rows.size(), 19u);
         EXPECT_EQ(list->rows[0]->id, 2);
       }},
      {"deletes itself", 4, [](widgets::TableView& l, const RowEvent& e) { l.deleteRow(e.row); },
       [&] { EXPECT_FALSE(list->findRow(4)); }},
      {"deletes every row", 3, [](widgets::TableView& l, const RowEvent&) { l.deleteAllRows(); },
       [&] { EXPECT_TRUE(list->rows.empty()); }},
      {"asks for row 1 again", 6,
       [](widgets::TableView& l, const RowEvent&) {
         // Marks a row the pass has already drawn and starts a second pass inside the first. Row 1
         // must be rendered exactly twice: once by each, not again when the outer pass resumes.
         l.rows[0]->reRender = true;
         l.renderPass();
       },
       [&] { EXPECT_EQ(renders["1"], 2); }},
      {"scrolls the list", 3, [](widgets::TableView& l, const RowEvent&) { l.scrollToY(-300); },
       [&] { EXPECT_EQ(list->getContentPosition(), -300); }},
  };
  for (auto& c : cases) {
    renders.clear();
    bool acted = false;
    widgets::TableViewOptions o;
    o.onRowRender = [&](const RowEvent& e) {
      ++renders[e.id.dump()];
      // Matching by id keeps the trigger on the same row even when its index has changed.
      if (!acted && e.id == c.onRow) {
        // Set before the action runs, because the action may render rows itself and come back into
        // this callback.
        acted = true;
        c.act(*e.parent, e);
      }
    };
    makeList(20, {}, o);
    EXPECT_TRUE(acted) << c.name;
    EXPECT_EQ(layoutFault(), "") << c.name;
    c.check();
    // The list goes on working: a drag lays the rows out afresh.
    h.drag({{150, 300}, {150, 250}, {150, 200}});
    h.advance(1000);
    EXPECT_EQ(layoutFault(), "") << c.name << ", after a drag";
    // The render callback holds references to acted and c, which end with this iteration, so the
    // list is taken down first.
    list->removeSelf();
  }
}

TEST_F(TableViewTest, OnlyTheRowTheHeaderStandsInForIsHidden) {
  widgets::TableViewOptions o;
  o.categoryYPos = 100;  // headers stick 100 px down, below a bar
  makeList(30, {1, 3}, o);
  list->scrollToY(-40);  // row 1 at -40..16 (partly in sight), row 3 at 72 over the band
  list->renderPass();
  ASSERT_TRUE(list->category);
  EXPECT_EQ(list->category->index, 3);
  EXPECT_TRUE(list->rows[0]->view->isVisible);
  EXPECT_FALSE(list->rows[2]->view->isVisible);
  // Row 3 starts at 112, past the band at 100, while row 1 at 0 is above it. The two rows
  // therefore swap: row 1 is hidden behind the header and row 3 must become visible again.
  list->scrollToY(0);  // row 3 back below the band: row 1 sticks again
  list->renderPass();
  ASSERT_TRUE(list->category);
  EXPECT_EQ(list->category->index, 1);
  EXPECT_FALSE(list->rows[0]->view->isVisible);
  EXPECT_TRUE(list->rows[2]->view->isVisible);
}

TEST_F(TableViewTest, AStuckHeaderFollowsItsRowWhenARowAboveIsDeleted) {
  int headerRenders = 0;
  widgets::TableViewOptions o;
  o.onRowRender = [&](const RowEvent& e) {
    // Rows and header share this callback; the view tells them apart, so only renders into the
    // header are counted.
    if (e.view == e.parent->category) ++headerRenders;
  };
  makeList(40, {1, 12}, o);
  list->scrollToY(-616);
  ASSERT_TRUE(list->category);
  ASSERT_EQ(list->category->index, 12);
  // Drops the renders made while building the list and scrolling, so the count covers the deletion
  // alone.
  headerRenders = 0;
  // Row 3 lies above the stuck row, so id 12 moves from index 12 to 11 and its offset from 616 to
  // 560. The header must take the new index without being swapped for another.
  list->deleteRow(3);
  ASSERT_TRUE(list->category);
  EXPECT_EQ(list->category->index, 11);
  EXPECT_EQ(list->rowAt(11)->id, 12);
  EXPECT_EQ(headerRenders, 0) << "the header is not built again for the same row";
}

TEST_F(TableViewTest, APressCountsFromWhenTheFingerCameDownNotFromAHandOver) {
  // Row 2 holds a control that keeps the touch until the finger moves, then hands it to the list.
  widgets::TableViewOptions o;
  o.onRowRender = [this](const RowEvent& e) {
    if (e.id != 2) return;
    auto chip = engine::newRect(0, 0, 300, 56, e.view.get());
    chip->anchorX = chip->anchorY = 0;
    chip->addTouchListener([this](const engine::TouchEvent& t) {
      // The focus keeps later phases of this touch coming to the chip, so the list learns of the
      // finger only through takeFocus.
      if (t.phase == "began") engine::rt().touch().setFocus(t.target, t.id);
      if (t.phase == "moved") list->takeFocus(t);
      return true;
    });
  };
  makeList(10, {}, o);
  h.touch("began", 150, 80);
  h.advance(80);
  // One pixel is too little to count as a scroll, so the touch can still become a press.
  h.touch("moved", 150, 81);  // the hand-over
  EXPECT_TRUE(rowEvents.empty());
  // 80 + 45 = 125 ms since the touch began, but 45 ms since the list took over. A timer started at
  // the hand-over would not have fired yet.
  h.advance(45);  // over 110 ms since the finger came down, well under it since the hand-over
  EXPECT_EQ(rowEvents, (std::vector<std::string>{"press:2"}));
  h.touch("ended", 150, 81);
  h.advance(100);
  EXPECT_EQ(rowEvents, (std::vector<std::string>{"press:2", "release:2"}));
}

TEST_F(TableViewTest, AListGoesIntoItsParentAndFindsRowsById) {
  auto screen = engine::newGroup();
  widgets::TableViewOptions o;
  o.parent = screen.get();
  o.width = 300;
  o.height = 400;
  list = widgets::newTableView(o);
  EXPECT_EQ(test::Harness::parent(list), screen);
  for (const char* id : {"searchRow", "userRow", "loadMore"}) {
    widgets::RowOptions r;
    r.id = id;
    list->insertRow(r);
  }
  ASSERT_TRUE(list->findRow("userRow"));
  EXPECT_EQ(list->findRow("userRow")->index, 2);
  EXPECT_FALSE(list->findRow("nobody"));
  // The row at index 2 has the id "userRow", so a search for the number 2 must find nothing.
  EXPECT_FALSE(list->findRow(2)) << "an id is matched by value and type, not by position";
  // The fixture's own pointer keeps the list object alive, so its state can still be read after
  // the parent removed it.
  screen->removeSelf();  // the list's clean-up runs with its screen
  EXPECT_TRUE(list->isRemoved());
  EXPECT_FALSE(list->category);
}

TEST_F(TableViewTest, RowsTakeTheListsLookUnlessTheyBringTheirOwnAndOutliveTheirList) {
  const engine::Color blue{0, 0, 1, 1}, red{1, 0, 0, 1};
  std::vector<std::string> seen;
  widgets::TableViewOptions o;
  o.width = 300;
  o.height = 400;
  o.rowColor = blue;
  o.onRowRender = [&](const RowEvent& e) { seen.push_back("list:" + e.id.dump()); };
  list = widgets::newTableView(o);
  widgets::RowOptions plain, own;
  plain.id = 1;
  own.id = 2;
  own.rowColor = red;
  own.onRender = [&](const RowEvent& e) { seen.push_back("own:" + e.id.dump()); };
  list->insertRow(plain);
  list->insertRow(own);
  // A row's own onRender replaces the list's callback instead of adding to it: row 2 appears once,
  // as "own:2".
  EXPECT_EQ(seen, (std::vector<std::string>{"list:1", "own:2"}));
  EXPECT_EQ(list->rows[0]->view->background->fill, blue);
  EXPECT_EQ(list->rows[1]->view->background->fill, red);
  EXPECT_TRUE(list->rows[0]->fields.is_null());
  list->rows[0]->fields["page"] = 2;  // a screen's first write makes it a record
  EXPECT_EQ(list->rows[0]->fields["page"], 2);

  // Handles a screen kept stay readable after their row is deleted and after the list is gone.
  widgets::RowPtr deleted = list->rows[0], kept = list->rows[1];
  // The row is passed by a handle the test owns, so its id can still be read once the list has
  // dropped it.
  list->deleteRow(deleted);
  EXPECT_EQ(deleted->id, 1);
  EXPECT_EQ(kept->index, 1);
  // A weak pointer does not keep the list alive, so it can show that the list is really freed, and
  // that the kept row does not hold on to it.
  std::weak_ptr<widgets::TableView> gone = list;
  list->removeSelf();
  list.reset();
  h.frames(2);
  ASSERT_TRUE(gone.expired());
  EXPECT_EQ(kept->id, 2);
  // The colour was set on the row itself, so it must still be readable without the list.
  EXPECT_EQ(kept->rowColor(), red);
  EXPECT_EQ(kept->top(), 0);
  // Neither the row nor the list was given an event callback, so the lookup must give an empty
  // one, even with the list gone.
  EXPECT_FALSE(kept->onEvent());
}

}  // namespace
