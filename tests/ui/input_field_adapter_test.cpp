// The password and input windows with the display-drawn text field plugged in: the field on the card, the native
// field swapped in on a tap, masked entry, the password filter, the hand-over of the text, drags and removal.
#include "ui/input_field_adapter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/creator/alerts.h"
#include "core/creator/builders/input_windows.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/services/native.h"
#include "engine/services/native_draw.h"
#include "support/harness.h"
#include "ui/openGLTextfield.h"

namespace {

using Strings = std::vector<std::string>;
// What "abc" looks like when masked: one bullet for each typed character.
const std::string kThreeBullets = "\u2022\u2022\u2022";

class InputFieldAdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::resetGlobals();
    transitions::reset();
    creator::resetAlerts();
    // Makes the windows build their input with the display-drawn field, so it has to run before a
    // test opens one.
    ui::installTextFieldForInputWindows();
  }
  void TearDown() override {
    // The maker is set in creator and not in the fixture, so it would stay plugged in for later
    // tests if it were not cleared here.
    creator::setInputFieldMaker(nullptr);
    transitions::reset();
  }

  engine::NativeControls& native() { return engine::native(); }

  // The text field inside the window's field holder, or null.
  openGLTextfield::TextFieldPtr textField(const std::string& id) {
    // Stays null both when no object has this id and when the holder has no text field in it, so
    // tests check the result before they use it.
    openGLTextfield::TextFieldPtr found;
    if (auto holder = h.byId(id))
      engine::walk(holder, [&](const engine::ObjectPtr& o) {
        // The walk goes on through the whole holder, so this test is what keeps the first match.
        if (!found) found = std::dynamic_pointer_cast<openGLTextfield::TextField>(o);
      });
    return found;
  }

  // Opens the password window, lets it slide in and taps its field; the keyboard comes a frame later.
  void openPasswordAndTap() {
    creator::makeInputServerPasswordWindow(nullptr, [this](const std::string& t) { entered.push_back(t); });
    h.advance(340);
    h.tap(h.byId("passwordField"));
    h.frames(1);
  }

  test::Harness h;
  Strings entered;
};

TEST_F(InputFieldAdapterTest, PasswordWindowShowsATextFieldThatSwapsInAMaskedNativeField) {
  engine::enableNativeDrawing();  // so the masked native text is on screen to look for
  creator::makeInputServerPasswordWindow(nullptr, [this](const std::string& t) { entered.push_back(t); });
  h.advance(340);
  auto field = textField("passwordField");
  ASSERT_TRUE(field) << h.screenText();
  EXPECT_TRUE(native().fields().empty());  // the keyboard opens only on a tap
  EXPECT_TRUE(h.visible(field->initialLabel));
  // Eight bullets are the placeholder, shown before anything is typed; they say nothing about the
  // length of a password.
  EXPECT_EQ(field->initialLabel->text(), "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");

  h.tap(h.byId("passwordField"));
  h.frames(1);
  auto nf = native().keyboardFocus();
  ASSERT_TRUE(nf);
  // The field must hold the very object that has the keyboard, not merely one like it.
  EXPECT_EQ(field->bg.textfield, nf);
  EXPECT_TRUE(nf->isSecure);
  EXPECT_EQ(nf->returnKey, "done");
  EXPECT_FALSE(nf->hasBackground);

  ASSERT_TRUE(native().typeText("abc"));
  h.frames(1);
  EXPECT_TRUE(h.has(kThreeBullets)) << h.screenText();
  EXPECT_FALSE(h.byText("abc")) << "the password never shows in the clear";

  ASSERT_TRUE(native().pressReturn());
  h.frames(1);
  EXPECT_EQ(entered, Strings{"abc"});
  // Once editing ends the text is shown by the field's own label, which has to be masked as well
  // or the password would appear after the return key.
  EXPECT_EQ(field->fakeLabel.text->text(), kThreeBullets);
  EXPECT_FALSE(h.byText("abc"));
  h.advance(400);
  // Checked again after the card has left, so that a second hand-over during its removal would be
  // noticed.
  EXPECT_EQ(entered, Strings{"abc"});
  EXPECT_FALSE(h.byId("passwordField")) << "the card has left";
  EXPECT_TRUE(native().fields().empty());
}

struct TypedCase {
  const char* name;
  std::string typed;
  std::string kept;
  bool waitForTheEdit;  // a frame between typing and ending, so the field reports the edit first
  bool endOutside;      // a touch outside the field instead of the return key
};

// gtest finds this overload by its argument type and names the case in failure messages; without
// it the struct would be printed as raw bytes.
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class PasswordTyping : public InputFieldAdapterTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(PasswordTyping, TheWindowGetsTheFilteredTextOnce) {
  const auto& c = GetParam();
  openPasswordAndTap();
  // A case without text goes straight to the ending, so the window has to report a field that was
  // never edited.
  if (!c.typed.empty()) {
    ASSERT_TRUE(native().typeText(c.typed));
  }
  // There are two routes to the same result. With a frame in between, the filtered text is already
  // in the native field; without it, the ending comes before the field has reported the edit, and
  // the text must still be filtered on its way to the window.
  if (c.waitForTheEdit) {
    h.frames(1);
    EXPECT_EQ(native().keyboardFocus()->text(), c.kept) << "the filter writes back into the native field";
  }
  if (c.endOutside)
    h.tap(10, core::globals()._H - 10);
  else
    ASSERT_TRUE(native().pressReturn());
  h.frames(1);
  EXPECT_EQ(entered, Strings{c.kept});
  h.advance(400);
  // Looks at the count once more when the card has gone: neither the slide nor the removal may
  // hand the text over again.
  EXPECT_EQ(entered.size(), 1u);
  EXPECT_TRUE(native().fields().empty());
}

// The accented letter is two bytes in UTF-8 and the emoji four, and a filter that dropped only
// some of them would leave broken text; "p\xC3\xA4ss" must become "pss". A hex escape swallows
// every hex digit that follows, so \xA4 may be followed by s but not by a letter from a to f. The
// 45 letters are cut to 30 rather than refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordTyping,
    ::testing::Values(TypedCase{"Plain", "Opal7", "Opal7", true, false},
                      TypedCase{"AccentedLetterGoes", "p\xC3\xA4ss", "pss", true, false},
                      TypedCase{"AccentedLetterGoesOnAnImmediateReturn", "p\xC3\xA4ss", "pss", false, false},
                      TypedCase{"EmojiGoesWhole", "ab\xF0\x9F\x98\x80", "ab", true, false},
                      TypedCase{"FortyFiveCutTo30", std::string(45, 'y'), std::string(30, 'y'), true, false},
                      TypedCase{"FortyFiveCutTo30OnAnImmediateReturn", std::string(45, 'y'), std::string(30, 'y'),
                                false, false},
                      TypedCase{"TouchOutsideEndsLikeDone", "abc", "abc", true, true},
                      TypedCase{"EmptyIsHandedOver", "", "", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputFieldAdapterTest, ADragThatStartsOnTheFieldMovesTheCardAndClosesItWithoutAText) {
  creator::makeInputServerPasswordWindow(nullptr, [this](const std::string& t) { entered.push_back(t); });
  h.advance(340);
  const auto b = test::Harness::bounds(h.byId("passwordField"));
  // Starts from the middle of the field as laid out, so the drag begins on it wherever the card
  // puts it.
  const float x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
  h.drag({{x, y}, {x, y + 30}, {x, y + 60}, {x, y + 70}});
  h.advance(400);
  // No callback at all, which differs from ending with an empty field, where the callback does get
  // an empty text.
  EXPECT_TRUE(entered.empty());
  EXPECT_TRUE(native().fields().empty()) << "a drag does not start editing";
  EXPECT_FALSE(h.byId("passwordField"));
}

TEST_F(InputFieldAdapterTest, InputWindowStartsWithItsTextAndRefusesTextPastItsLimit) {
  std::string got;
  creator::InputWindowOptions o;
  // "Builders" has 8 characters. Adding "XYZ" would make 11, so the whole addition is refused and
  // not cut to "BuildersXY"; adding "!" makes 9 and is accepted. The password window, in contrast,
  // cuts text that is too long.
  o.maxLength = 10;
  o.defaultLabel.emplace("Builders");
  o.initialLabel.emplace("Group name");
  o.callback = [&](const std::string& t) { got = t; };
  creator::makeInputWindow(nullptr, "New group", "Name it.", o);
  h.advance(340);
  auto field = textField("textField");
  ASSERT_TRUE(field);
  EXPECT_TRUE(h.has("Builders")) << h.screenText();
  EXPECT_FALSE(h.visible(field->initialLabel)) << "the placeholder stays hidden under a starting text";

  h.tap(h.byId("textField"));
  h.frames(1);
  auto nf = native().keyboardFocus();
  ASSERT_TRUE(nf);
  EXPECT_FALSE(nf->isSecure);
  EXPECT_EQ(nf->text(), "Builders");
  native().typeText("XYZ");
  // Checked without a frame in between, so the refusal has to happen as the text is typed and not
  // in a later clean-up.
  EXPECT_EQ(nf->text(), "Builders");
  native().typeText("!");
  native().pressReturn();
  h.frames(1);
  EXPECT_EQ(got, "Builders!");
}

TEST_F(InputFieldAdapterTest, RemovingTheCardWhileTypingTakesTheNativeFieldAlong) {
  int calls = 0;
  creator::InputWindowOptions o;
  o.callback = [&](const std::string&) { ++calls; };
  auto card = creator::makeInputWindow(nullptr, "New group", "Name it.", o);
  h.advance(340);
  h.tap(h.byId("textField"));
  h.frames(1);
  ASSERT_TRUE(native().keyboardFocus());
  native().typeText("abc");
  engine::remove(card);
  // No frame has passed since the removal, so the native field and its keyboard focus must go as
  // part of it.
  EXPECT_TRUE(native().fields().empty());
  EXPECT_FALSE(native().keyboardFocus());
  EXPECT_FALSE(h.byId("textFieldCancelRect"));
  // Leaves time for anything still scheduled to run; the typed "abc" must not be handed over,
  // since removing the card does not count as finishing the entry.
  h.advance(100);
  EXPECT_EQ(calls, 0);
  h.tap(10, 10);  // nothing left over swallows or answers touches
  EXPECT_EQ(calls, 0);
}

}  // namespace
