// The display-drawn text field: the native field swaps in on a tap and out at the end of editing, with its
// callbacks; the byte limit; hand-over of a drag to a list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/creator/event_bus.h"
#include "engine/services/native.h"
#include "engine/touch.h"
#include "support/harness.h"
#include "ui/openGLTextfield.h"

namespace {

using openGLTextfield::FieldEvent;

struct TextFieldTest : ::testing::Test {
  test::Harness h;
  std::vector<std::string> calls;
  engine::NativeControls& native() { return engine::native(); }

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
  EXPECT_EQ(field->fakeLabel.text->text(), "");

  native().typeText("d");
  h.frames(1);
  EXPECT_EQ(calls.back(), "edited:abcd");
  native().pressReturn();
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
  h.frames(2);
  EXPECT_TRUE(field->bg.textfield);
  field->bg.cancelRect("simulatedCancel");
  h.frames(1);
  EXPECT_EQ(calls.back().rfind("finished:simulatedCancel", 0), 0u);
}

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
    field->removeSelf();
  }
}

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
  o.list = list.get();
  auto field = makeField(o);
  list->insert(field);
  h.touch("began", 100, 120);
  h.touch("moved", 100, 121);  // exactly 1 unit: still the field's
  EXPECT_NE(engine::rt().touch().focus(0), list->content);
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
  field->setText("");
  EXPECT_FALSE(field->initialLabel->isVisible);
  EXPECT_TRUE(field->fakeLabel.text->isVisible);
  field->setText(std::nullopt);
  EXPECT_TRUE(field->initialLabel->isVisible);
  EXPECT_FALSE(field->fakeLabel.text->isVisible);
}

}  // namespace
