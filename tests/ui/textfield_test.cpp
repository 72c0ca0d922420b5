// The display-drawn text field: the native field swaps in on a tap and out at the end of editing, with its
// callbacks; the byte limit; hand-over of a drag to a list; the native field kept over its field; and what a
// field takes along when it goes while the user types.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/creator/event_bus.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/services/native.h"
#include "engine/touch.h"
#include "support/harness.h"
#include "ui/openGLTextfield.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/button.h"
#include "ui/widgets/table_view.h"

namespace {

using openGLTextfield::FieldEvent;

// Drives an openGLTextfield through simulated touches, typed text and frames, and checks what it
// draws, which native field is open and which callbacks ran. A tap opens the native field at once,
// the keyboard focus follows a frame later, and the end of editing copies the text back to the
// drawn label before the native field goes. Callbacks append to one shared list, so a test can
// check their order as well as their text. The parameterised fixtures further down take the field
// away during editing and check that nothing of it stays behind to stop a touch.
struct TextFieldTest : ::testing::Test {
  test::Harness h;
  std::vector<std::string> calls;
  engine::NativeControls& native() { return engine::native(); }

  // Overwrites the id, place, size and callbacks of the options passed in, so a test can vary the
  // rest but not these. Listeners for runtime events are cleared first, which keeps the listener
  // count in the pre-edit test free of earlier fields. The callbacks capture the fixture, so the
  // field must not report after the test ends.
  openGLTextfield::TextFieldPtr makeField(openGLTextfield::TextFieldOptions o = {}) {
    creator::resetRuntimeListeners();
    o.id = "f";
    o.x = 20;
    o.y = 100;
    o.width = 200;
    o.height = 40;
    o.onInitiatedCallback = [this](const FieldEvent&) { calls.push_back("initiated"); };
    o.onEditedCallback = [this](const FieldEvent& e) { calls.push_back("edited:" + e.text); };
    o.onFinishedCallback = [this](const FieldEvent& e) { calls.push_back("finished:" + e.type + ":" + e.text); };
    return openGLTextfield::newTextField({}, o);
  }
};

TEST_F(TextFieldTest, ATapSwapsInTheNativeFieldAndTheReturnKeySwapsItOut) {
  openGLTextfield::TextFieldOptions o;
  o.defaultLabel = "abc";
  auto field = makeField(o);
  h.tap(100, 120);
  ASSERT_TRUE(field->bg.textfield);
  EXPECT_EQ(calls, (std::vector<std::string>{"initiated"}));
  EXPECT_EQ(field->bg.textfield->text(), "abc");
  EXPECT_FALSE(native().keyboardFocus());  // the keyboard comes 5 ms later
  h.frames(1);
  EXPECT_EQ(native().keyboardFocus(), field->bg.textfield);
  // The drawn label is blank while the native field shows the text.
  EXPECT_EQ(field->fakeLabel.text->text(), "");

  native().typeText("d");
  h.frames(1);
  EXPECT_EQ(calls.back(), "edited:abcd");
  native().pressReturn();
  // The return key updates the label in the same call, while the native field and the finished
  // callback need one more frame. That is why the label is checked before the frame and the rest
  // after it.
  EXPECT_EQ(field->fakeLabel.label, "abcd");
  EXPECT_TRUE(field->fakeLabel.text->isVisible);
  h.frames(1);
  EXPECT_FALSE(field->bg.textfield);
  EXPECT_EQ(calls.back(), "finished:submitted:abcd");
  EXPECT_TRUE(native().fields().empty());
}

TEST_F(TextFieldTest, ATouchOutsideCancelsAndKeepsTheTypedText) {
  auto field = makeField();
  h.tap(100, 120);
  h.frames(1);
  native().typeText("hi");
  h.frames(1);
  // This point lies far outside the field, so the touch ends the editing with the type "cancelled"
  // instead of "submitted".
  h.tap(300, 500);
  h.frames(1);
  EXPECT_FALSE(field->bg.textfield);
  EXPECT_EQ(calls.back(), "finished:cancelled:hi");
  EXPECT_EQ(field->fakeLabel.label, "hi");
}

TEST_F(TextFieldTest, TheReturnKeyOfATextBoxDoesNotEndEditing) {
  openGLTextfield::TextFieldOptions o;
  o.boxType = "textbox";
  auto field = makeField(o);
  h.tap(100, 120);
  h.frames(1);
  native().pressReturn();
  // Ending an edit takes one frame, so after two frames a field that had reacted to the return key
  // would be gone.
  h.frames(2);
  EXPECT_TRUE(field->bg.textfield);
  // The argument comes back as the event type in the finished callback.
  field->bg.cancelRect("simulatedCancel");
  h.frames(1);
  // A search with rfind from position 0 is a prefix test. It leaves open what text follows, since
  // the return key may have changed the content of a text box.
  EXPECT_EQ(calls.back().rfind("finished:simulatedCancel", 0), 0u);
}

// The limit counts bytes, not characters, and an edit that breaks it is dropped whole instead of
// being cut to fit. With a limit of 4, "ab" plus two 2-byte characters makes 6, so the text
// returns to "ab". One such character makes exactly 4 and stays. No frame runs in between, so the
// undo happens within the edit itself.
TEST_F(TextFieldTest, AnEditPastTheByteLimitIsUndone) {
  openGLTextfield::TextFieldOptions o;
  o.maxLength = 4;
  auto field = makeField(o);
  h.tap(100, 120);
  h.frames(1);
  native().typeText("ab");
  native().typeText("\xC3\xA9\xC3\xA9");  // two 2-byte characters: 6 bytes in all
  EXPECT_EQ(field->bg.textfield->text(), "ab");
  native().typeText("\xC3\xA9");
  EXPECT_EQ(field->bg.textfield->text(), "ab\xC3\xA9");
}

TEST_F(TextFieldTest, ConditionsThatKeepATapFromOpeningTheField) {
  struct Case {
    std::string name;
    bool isEditable, isActivated;
  };
  for (Case c : {Case{"not editable", false, true}, Case{"not activated", true, false}}) {
    openGLTextfield::TextFieldOptions o;
    o.isEditable = c.isEditable;
    o.isTextfieldActivated = c.isActivated;
    auto field = makeField(o);
    h.tap(100, 120);
    EXPECT_FALSE(field->bg.textfield) << c.name;
    // Both cases put their field at the same spot, so the first must go or it could take the tap
    // meant for the second.
    field->removeSelf();
  }
}

// The tap reports "initiated" but leaves the native field closed. Until the event arrives,
// prevTouch stands in as a blocker. The event opens the native field, removes the blocker and
// drops its own listener, all inside the dispatch, so no frame is needed before the checks.
TEST_F(TextFieldTest, APreEditAnimationHoldsTheFieldUntilItsEvent) {
  openGLTextfield::TextFieldOptions o;
  o.hasPreEditAnimation = true;
  auto field = makeField(o);
  h.tap(100, 120);
  EXPECT_EQ(calls, (std::vector<std::string>{"initiated"}));
  EXPECT_FALSE(field->bg.textfield);
  EXPECT_TRUE(field->bg.prevTouch);
  creator::dispatchEvent("hasFinishedTextfieldAnimation");
  EXPECT_TRUE(field->bg.textfield);
  EXPECT_FALSE(field->bg.prevTouch);
  EXPECT_EQ(creator::runtimeListenerCount("hasFinishedTextfieldAnimation"), 0u);
}

TEST_F(TextFieldTest, ADragOfMoreThanOneUnitGoesToTheList) {
  widgets::ScrollViewOptions so;
  so.width = 375;
  so.height = 600;
  auto list = widgets::newScrollView(so);
  openGLTextfield::TextFieldOptions o;
  o.list = list;
  auto field = makeField(o);
  list->insert(field);
  h.touch("began", 100, 120);
  h.touch("moved", 100, 121);  // exactly 1 unit: still the field's
  EXPECT_NE(engine::rt().touch().focus(0), list->content);
  // Now 3 units from the start at y = 120, which is past the limit of 1. The list's content takes
  // the touch focus, and the release that follows no longer opens the field.
  h.touch("moved", 100, 123);
  EXPECT_EQ(engine::rt().touch().focus(0), list->content);
  h.touch("ended", 100, 123);
  EXPECT_FALSE(field->bg.textfield);
}

TEST_F(TextFieldTest, SetTextAndThePlaceholder) {
  openGLTextfield::TextFieldOptions o;
  o.initialLabel = "Search";
  auto field = makeField(o);
  EXPECT_TRUE(field->initialLabel->isVisible);
  // An empty string counts as a set text: the placeholder goes and the empty label shows. A
  // missing value (nullopt) is what brings the placeholder back.
  field->setText("");
  EXPECT_FALSE(field->initialLabel->isVisible);
  EXPECT_TRUE(field->fakeLabel.text->isVisible);
  field->setText(std::nullopt);
  EXPECT_TRUE(field->initialLabel->isVisible);
  EXPECT_FALSE(field->fakeLabel.text->isVisible);
}

TEST_F(TextFieldTest, AListRemovedBeforeTheFieldIsLeftAlone) {
  openGLTextfield::TextFieldOptions o;
  {
    widgets::ScrollViewOptions so;
    so.width = 375;
    so.height = 600;
    auto list = widgets::newScrollView(so);
    o.list = list;
    list->removeSelf();
  }  // the list is gone; the field must not reach it
  auto field = makeField(o);
  h.touch("began", 100, 120);
  // A move of 10 units would go to a living list. Here the field keeps the touch, so the release
  // still counts as a tap.
  h.touch("moved", 100, 130);
  h.touch("ended", 100, 130);
  EXPECT_TRUE(field->bg.textfield) << "with no list to take the drag, the release opens the field";
}

TEST_F(TextFieldTest, TheNativeFieldFollowsItsFieldWhileTheUserTypes) {
  auto bar = engine::newGroup();
  bar->y = 400;
  openGLTextfield::TextFieldOptions o;
  o.parent = bar.get();
  auto field = makeField(o);
  ASSERT_EQ(field->parent(), bar.get());
  // The field sits at y = 100 inside a bar at y = 400, so the usual tap at 120 becomes 520 on the
  // stage.
  h.tap(100, 520);
  h.frames(1);
  auto nf = field->bg.textfield;
  ASSERT_TRUE(nf);
  const float x0 = nf->x, y0 = nf->y;
  const auto b = test::Harness::bounds(field->bg.object);
  EXPECT_TRUE(b.contains(x0, y0)) << "the native field opens over its field";

  // The chat lifts its input bar once the keyboard is up.
  engine::TweenParams lift;
  lift.time = 200;
  // The bar rises from 400 to 150, so the native field has to end exactly 250 units higher, with
  // its x unchanged.
  lift.y = 150;
  transitions::to(bar, lift);
  // Half-way through the 200 ms tween the native field must lie strictly between its start and its
  // end. This shows that it follows during the movement and does not just jump there afterwards.
  h.advance(100);
  EXPECT_LT(nf->y, y0);
  EXPECT_GT(nf->y, y0 - 250);
  h.advance(150);
  EXPECT_FLOAT_EQ(nf->y, y0 - 250);
  EXPECT_FLOAT_EQ(nf->x, x0);
}

// A button under the spot where the cancel rectangle lies, and a field that is taken away in one of the ways
// a screen does it while the user types (or while the field waits for its pre-edit animation).
struct GoneCase {
  const char* name;
  const char* how;  // "group", "row" or "scene"
  // True means the field is taken away while it waits for the animation event, so a blocker is in
  // place instead of a native field and its cancel rectangle.
  bool preEdit;
};

class FieldTakenAway : public ::testing::TestWithParam<GoneCase> {
 protected:
  // Globals, listeners, transitions and scenes outlive a single test, so they are reset here.
  // Otherwise a scene or listener from the previous case could act on this one.
  void SetUp() override {
    core::resetGlobals();
    creator::resetRuntimeListeners();
    transitions::reset();
    sceneward::reset();
    sceneward::clearScenes();
  }
  void TearDown() override {
    sceneward::reset();
    sceneward::clearScenes();
    creator::resetRuntimeListeners();
  }

  openGLTextfield::TextFieldOptions options(engine::Group* parent) {
    openGLTextfield::TextFieldOptions o;
    o.id = "searchField";
    o.parent = parent;
    o.x = 20;
    o.y = 50;
    o.width = 200;
    o.height = 40;
    o.hasPreEditAnimation = GetParam().preEdit;
    // Counts reports of finished editing. Removal has to leave the count at 0.
    o.onFinishedCallback = [this](const FieldEvent&) { ++finished; };
    return o;
  }

  // The button sits at (50..250, 480..520), well away from the field, where only the cancel rectangle or a
  // blocker could stop a touch.
  void makeButton() {
    widgets::ButtonOptions b;
    b.left = 50;
    b.top = 480;
    b.width = 200;
    b.height = 40;
    b.onRelease = [this](const engine::TouchEvent&) { ++presses; };
    button = widgets::newButton(b);
  }

  // Brings the field to the state in which it will be taken away. The assertions are fatal but
  // leave just this helper, not the calling test, as is usual in GoogleTest. The locked pointer is
  // a temporary, so the helper does not keep the field alive afterwards.
  void startEditing() {
    h.tap(100, 70);
    h.frames(1);
    if (GetParam().preEdit) {
      ASSERT_TRUE(field.lock()->bg.prevTouch);
    } else {
      ASSERT_TRUE(engine::native().keyboardFocus());
      engine::native().typeText("abc");
    }
  }

  test::Harness h;
  widgets::ButtonPtr button;
  // Weak on purpose: a strong pointer here would keep the field alive, and FieldFreed could not
  // show what happens once it is freed.
  std::weak_ptr<openGLTextfield::TextField> field;
  int presses = 0, finished = 0;
};

TEST_P(FieldTakenAway, TakesItsNativeFieldCancelAreaAndBlockerAlong) {
  const std::string how = GetParam().how;
  makeButton();
  std::function<void()> takeAway;
  engine::GroupPtr group;
  widgets::TableViewPtr list;
  if (how == "group") {
    group = engine::newGroup();
    field = openGLTextfield::newTextField({}, options(group.get()));
    takeAway = [&] { engine::remove(group); };
  } else if (how == "row") {
    widgets::TableViewOptions lo;
    lo.width = 375;
    lo.height = 150;
    list = widgets::newTableView(lo);
    widgets::RowOptions r;
    r.id = "searchRow";
    r.height = 140;
    r.onRender = [this](const widgets::RowEvent& e) {
      field = openGLTextfield::newTextField({}, options(e.view.get()));
    };
    auto row = list->insertRow(r);
    // Rendering the row again runs onRender a second time, which points the member "field" at a
    // new field. The checks below therefore go through "old".
    takeAway = [list, row] {
      row->reRender = true;
      list->renderPass();
    };
  } else {
    sceneward::registerScene("form", [this](const engine::Json&) {
      auto g = engine::newGroup();
      field = openGLTextfield::newTextField({}, options(g.get()));
      return g;
    });
    sceneward::registerScene("next", [](const engine::Json&) { return engine::newGroup(); });
    sceneward::changeScene("form");
    // The scene needs frames to be built, and the field exists once its factory has run.
    h.frames(2);
    takeAway = [] { sceneward::changeScene("next"); };
  }
  // Holds the removed field in memory so that its members can still be read after it has been
  // taken away.
  auto old = field.lock();
  ASSERT_TRUE(old);
  startEditing();

  takeAway();
  if (how != "scene") {  // the removal itself takes everything along, not some later frame
    EXPECT_TRUE(engine::native().fields().empty());
    EXPECT_FALSE(h.byId("textFieldCancelRect"));
  }
  h.frames(2);
  EXPECT_TRUE(old->isRemoved());
  EXPECT_FALSE(old->bg.textfield);
  EXPECT_FALSE(old->bg.prevTouch);
  EXPECT_TRUE(engine::native().fields().empty());
  EXPECT_FALSE(engine::native().keyboardFocus());
  EXPECT_FALSE(h.byId("textFieldCancelRect"));
  // A listener left behind by the removed field would open a native field at this point.
  creator::dispatchEvent("hasFinishedTextfieldAnimation");  // a late end of the animation opens nothing
  EXPECT_TRUE(engine::native().fields().empty());

  h.tap(150, 500);
  EXPECT_EQ(presses, 1) << "the first tap reaches the button";
  EXPECT_EQ(finished, 0) << "a field taken away reports no end of editing";
}

// Runs each of the three ways twice, once while typing and once during the pre-edit wait. The last
// argument turns the case name into the test name, so names must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Ways, FieldTakenAway,
                         ::testing::Values(GoneCase{"GroupRemovedWhileTyping", "group", false},
                                           GoneCase{"GroupRemovedDuringPreEditWait", "group", true},
                                           GoneCase{"RowRenderedAgainWhileTyping", "row", false},
                                           GoneCase{"RowRenderedAgainDuringPreEditWait", "row", true},
                                           GoneCase{"SceneChangedWhileTyping", "scene", false},
                                           GoneCase{"SceneChangedDuringPreEditWait", "scene", true}),
                         [](const auto& info) { return std::string(info.param.name); });

class FieldFreed : public FieldTakenAway {};

// Covers a field that is freed without removeSelf or engine::remove. Detaching the group and
// dropping its last pointer destroys the field, while the cancel area or blocker is still on the
// stage. The next touch must make that leftover give way and still reach the button underneath, so
// one press is expected from this very touch.
TEST_P(FieldFreed, ItsCancelAreaOrBlockerGoesAtTheNextTouchAndLetsItThrough) {
  makeButton();
  auto group = engine::newGroup();
  field = openGLTextfield::newTextField({}, options(group.get()));
  startEditing();
  // Dropped without being removed, so no clean-up ran: what it left on the stage must notice by itself.
  engine::rt().stage().detach(group.get());
  group.reset();
  // Proves that nothing else owns the field. If something did, the rest would test a living field.
  ASSERT_TRUE(field.expired());
  h.touch("began", 150, 500);
  h.touch("ended", 150, 500);
  EXPECT_EQ(presses, 1);
  h.frames(1);
  EXPECT_FALSE(h.byId("textFieldCancelRect"));
  EXPECT_TRUE(engine::native().fields().empty());
}

INSTANTIATE_TEST_SUITE_P(Pieces, FieldFreed,
                         ::testing::Values(GoneCase{"CancelArea", "group", false},
                                           GoneCase{"PreEditBlocker", "group", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
