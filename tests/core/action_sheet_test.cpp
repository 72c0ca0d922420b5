/*
 * Checks how an action sheet's rows are laid out and its choice reported, and how a modal card
 * closes through its backdrop. The layout cases call a plain function; the others drive touches
 * and simulated time through the harness. Globals and transitions outlive a single test, so the
 * fixture resets them around each one. Several tests end by counting the transition blockers,
 * since one left behind would show that an animation had not been wound up.
 */
#include "core/creator/builders/action_sheet.h"

#include <gtest/gtest.h>

#include "core/globals.h"
#include "core/transitions.h"
#include "support/harness.h"

namespace {

using creator::ActionSheetGroup;
using creator::ActionSheetOption;

// Without an id the option carries null, as "Cancel" does below.
ActionSheetOption opt(const std::string& label, engine::Json id = nullptr) {
  ActionSheetOption o;
  o.label = label;
  o.id = std::move(id);
  return o;
}

class ActionSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::resetGlobals();
    transitions::reset();
  }
  void TearDown() override { transitions::reset(); }
  test::Harness h;
};

// The three expected lists run in parallel, with one entry per row of the sheet from top to
// bottom, a header included.
struct LayoutCase {
  const char* name;
  bool header;
  std::vector<size_t> groupSizes;
  std::vector<int> kinds;
  std::vector<float> gaps;
  std::vector<int> indices;
};

class SheetLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SheetLayout, RowKindsGapsAndNumbers) {
  const auto& c = GetParam();
  std::vector<ActionSheetGroup> groups;
  // The layout takes only the header flag and the groups, so the same option repeated n times is
  // enough to give a group its size.
  for (size_t n : c.groupSizes) groups.push_back(ActionSheetGroup(n, opt("x")));
  std::vector<int> kinds, indices;
  std::vector<float> gaps;
  for (const auto& s : creator::layoutActionSheet(c.header, groups)) {
    kinds.push_back(s.kind);
    gaps.push_back(s.gap);
    indices.push_back(s.index);
  }
  EXPECT_EQ(kinds, c.kinds);
  EXPECT_EQ(gaps, c.gaps);
  EXPECT_EQ(indices, c.indices);
}

// The header counts as a row of the first group. Kind 1 is a group's first row, 2 a middle one, 3
// its last and 4 a row on its own. A group starts with gap 9 and goes on with gap 1, while the
// numbers run on across groups: a header with groups of 3 and 1 gives five rows numbered 1 to 5.
INSTANTIATE_TEST_SUITE_P(
    Sheets, SheetLayout,
    ::testing::Values(
        LayoutCase{"HeaderThreeAndCancel", true, {3, 1}, {1, 2, 2, 3, 4}, {9, 1, 1, 1, 9}, {1, 2, 3, 4, 5}},
        LayoutCase{"NoHeader", false, {2, 1}, {1, 3, 4}, {9, 1, 9}, {1, 2, 3}},
        LayoutCase{"HeaderAndSecondPair", true, {1, 2}, {1, 3, 1, 3}, {9, 1, 9, 1}, {1, 2, 3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionSheetTest, ListenerHearsTheChoiceAfterTheSheetHasGone) {
  std::vector<engine::Json> heard;
  creator::ActionSheetHeader header;
  header.label = "Change avatar";
  creator::showActionSheet(header,
                           {{opt("Take", "take"), opt("Pick", "pick"), opt("Remove", "remove")}, {opt("Cancel")}},
                           [&](const engine::Json& e) { heard.push_back(e); });
  // Lets the sheet finish coming in before the tap.
  h.advance(250);
  h.tap(h.byText("Remove"));  // index 4: the header counts as 1
  // At 100 ms the sheet is still leaving, so the listener must not have heard yet; by 250 ms the
  // sheet is gone and the choice reported.
  h.advance(100);
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(h.has("Remove"));
  h.advance(150);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], (engine::Json{{"action", "clicked"}, {"index", 4}, {"id", "remove"}}));
  EXPECT_FALSE(h.has("Remove"));
  EXPECT_EQ(transitions::blockerCount(), 0u);
}

TEST_F(ActionSheetTest, TapOnTheDarkenedAreaDoesNothing) {
  int heard = 0;
  creator::showActionSheet("", {{opt("Only")}}, [&](const engine::Json&) { ++heard; });
  h.advance(250);
  h.tap(20, 20);
  // Longer than the 250 ms in which a chosen sheet goes away, so a sheet that had started to close
  // would be gone by now.
  h.advance(300);
  EXPECT_EQ(heard, 0);
  EXPECT_TRUE(h.has("Only"));
}

// A 100-high card resting at y 200 over the default backdrop.
struct Card {
  creator::ModalCardPtr card;
  creator::BackdropPtr backdrop;
  int closed = 0;
};

Card makeCard(creator::BackMovementOptions options = {}) {
  Card c;
  c.card = creator::newModalCard();
  options.callback = [&c] { ++c.closed; };
  c.backdrop = creator::makeBackMovement(c.card, options);
  c.card->back->insert(c.backdrop);
  // Gives the front its 200 by 100 size. Centred on the screen and resting at 200, it covers y 200
  // to 300.
  auto face = engine::newRect(0, 0, 200, 100, c.card->front.get());
  face->anchorX = 0.5f;
  face->anchorY = 0;
  c.card->front->anchorChildren = true;
  c.card->front->anchorX = 0.5f;
  c.card->front->anchorY = 0;
  // The place the card returns to after a short drag. The front is put there directly, so the
  // tests start with the card at rest and need not wait for it to slide in.
  c.card->origY = 200;
  c.card->front->x = core::globals()._W / 2;
  c.card->front->y = 200;
  return c;
}

struct DragCase {
  const char* name;
  std::string direction;
  float dy;  // finger movement, positive downwards
  bool closes;
  float restingAlpha;  // back's alpha right before the release
  double settleMs;     // until the card is back at rest (a spring-back 100 ms, a dip and return 200 ms)
};

// Joins the resetting fixture with the parameters, as TEST_P needs both in one class.
class BackdropDrag : public ActionSheetTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(BackdropDrag, DragFarEnoughClosesOtherwiseSpringsBack) {
  const auto& c = GetParam();
  creator::BackMovementOptions options;
  options.direction = c.direction;
  Card card = makeCard(options);
  const float x = 20, y0 = 500;  // on the backdrop, beside the card
  h.touch("began", x, y0);
  h.touch("moved", x, y0 + c.dy / 2);
  h.touch("moved", x, y0 + c.dy);
  // Read while the finger is still down, as the release starts an animation that changes it. A
  // drag of 51 gives 1 - 51/467, about 0.89. 50 springs back and 51 closes, so the limit lies
  // between them.
  EXPECT_NEAR(card.card->back->alpha, c.restingAlpha, 0.01);
  h.touch("ended", x, y0 + c.dy);
  if (c.closes) {
    // Time enough for the closing animation to end, after which the callback has run once and the
    // card is removed.
    h.advance(340);
    EXPECT_EQ(card.closed, 1);
    EXPECT_TRUE(card.card->isRemoved());
  } else {
    h.advance(c.settleMs);
    EXPECT_FLOAT_EQ(card.card->front->y, 200);
    EXPECT_FLOAT_EQ(card.card->back->alpha, 1);
    EXPECT_EQ(card.closed, 0);
    EXPECT_FALSE(card.card->isRemoved());
  }
  EXPECT_EQ(transitions::blockerCount(), 0u);
}

// The tint fades with the distance: a(d) = 1 - |d| / (H - 200).
INSTANTIATE_TEST_SUITE_P(Drags, BackdropDrag,
                         ::testing::Values(DragCase{"Down51Closes", "both", 51, true, 1 - 51.f / 467, 0},
                                           DragCase{"Down50SpringsBack", "both", 50, false, 1 - 50.f / 467, 110},
                                           DragCase{"Up60Closes", "both", -60, true, 1 - 60.f / 467, 0},
                                           // Held at rest, the release is a tap: the card dips and returns.
                                           DragCase{"UpWhenOnlyDownIsAllowedHolds", "down", -80, false, 1, 210}),
                         [](const auto& info) { return std::string(info.param.name); });

// Work registered on a card must end with it, or its callbacks would run for a card that has gone.
TEST_F(ActionSheetTest, ClosingCancelsTheCardsTimersAndTweens) {
  creator::BackMovementOptions options;
  options.cancelOnTap = "yes";
  Card card = makeCard(options);
  int fired = 0;
  card.card->timers.push_back(engine::timer::performWithDelay(1000, [&] { ++fired; }));
  engine::TweenParams p;
  p.time = 1000;
  p.alpha = 0.5f;
  p.onComplete = [&](const engine::ObjectPtr&) { ++fired; };
  // The tween moves an object that is not part of the card, so only its entry in the card's list
  // can get it cancelled, not the removal of its target.
  card.card->transitions.push_back(transitions::to(engine::newRect(0, 0, 1, 1), p));
  h.tap(20, 500);
  // Outlasts both 1000 ms runs, so either would have fired if the closing had missed it.
  h.advance(1500);
  EXPECT_EQ(card.closed, 1);
  EXPECT_EQ(fired, 0);
}

}  // namespace
