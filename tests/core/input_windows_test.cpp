#include "core/creator/builders/input_windows.h"

#include <gtest/gtest.h>

#include "core/creator/alerts.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/services/native.h"
#include "support/harness.h"

namespace {

struct FilterCase {
  const char* name;
  std::string typed;
  std::string kept;
};

class PasswordFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(PasswordFilter, KeepsPrintableAsciiUpTo30) {
  EXPECT_EQ(creator::filterPassword(GetParam().typed), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, PasswordFilter,
                         ::testing::Values(FilterCase{"PlainKeptAsTyped", "Abc 123!?", "Abc 123!?"},
                                           FilterCase{"AccentedLettersGo", "caf\xC3\xA9na\xC3\xAFve", "cafnave"},
                                           FilterCase{"EmojiGoesWhole",
                                                      "ab\xF0\x9F\x98\x80"
                                                      "cd",
                                                      "abcd"},
                                           FilterCase{"ControlCharsGo",
                                                      std::string("a\x01"
                                                                  "b\x7F"
                                                                  "c",
                                                                  5),
                                                      "abc"},
                                           FilterCase{"TabAndNewlineStay", "a\tb\nc", "a\tb\nc"},
                                           FilterCase{"ThirtyStay", std::string(30, 'x'), std::string(30, 'x')},
                                           FilterCase{"FortyFiveCutTo30", std::string(45, 'y'), std::string(30, 'y')},
                                           FilterCase{"Empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

class InputWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::resetGlobals();
    transitions::reset();
    creator::resetAlerts();
  }
  void TearDown() override { transitions::reset(); }

  engine::NativeControls& native() { return h.rt().get<engine::NativeControls>(); }

  test::Harness h;
};

TEST_F(InputWindowsTest, TypedPasswordIsFilteredAndHandedOverOnce) {
  std::vector<std::string> entered;
  creator::makeInputServerPasswordWindow(nullptr, [&](const std::string& t) { entered.push_back(t); });
  h.advance(340);
  EXPECT_EQ(transitions::blockerCount(), 0u);
  EXPECT_EQ(native().keyboardFocus(), nullptr);  // the keyboard opens only on a tap
  h.tap(h.byId("passwordField"));
  ASSERT_NE(native().keyboardFocus(), nullptr);
  EXPECT_TRUE(native().keyboardFocus()->isSecure);
  native().typeText("p\xC3\xA4ss");
  EXPECT_EQ(native().keyboardFocus()->text(), "pss");
  native().pressReturn();
  ASSERT_EQ(entered, (std::vector<std::string>{"pss"}));  // at once, while the card leaves
  h.advance(340);
  EXPECT_EQ(entered.size(), 1u);
  EXPECT_EQ(h.byId("passwordField"), nullptr);
  EXPECT_EQ(transitions::blockerCount(), 0u);
}

TEST_F(InputWindowsTest, TouchOutsideTheFieldFinishesLikeDone) {
  std::vector<std::string> entered;
  creator::makeInputServerPasswordWindow(nullptr, [&](const std::string& t) { entered.push_back(t); });
  h.advance(340);
  h.tap(h.byId("passwordField"));
  native().typeText("abc");
  h.tap(10, core::globals()._H - 10);
  EXPECT_EQ(entered, (std::vector<std::string>{"abc"}));
  EXPECT_TRUE(native().fields().empty());
}

TEST_F(InputWindowsTest, DraggedAwayCardCallsNothing) {
  int calls = 0;
  creator::makeInputServerPasswordWindow(nullptr, [&](const std::string&) { ++calls; });
  h.advance(340);
  h.drag({{10, 600}, {10, 630}, {10, 660}});
  h.advance(340);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(h.byId("passwordField"), nullptr);
}

TEST_F(InputWindowsTest, InputWindowRefusesTextPastMaxLengthAndGrowsWithItsMessage) {
  std::string got;
  creator::InputWindowOptions o;
  o.maxLength = 30;
  o.callback = [&](const std::string& t) { got = t; };
  auto oneLine = creator::makeInputWindow(nullptr, "New group", "Name it.", o);
  h.advance(340);
  h.tap(h.byId("textField"));
  native().typeText(std::string(30, 'a'));
  native().typeText("b");
  EXPECT_EQ(native().keyboardFocus()->text(), std::string(30, 'a'));
  native().pressReturn();
  EXPECT_EQ(got, std::string(30, 'a'));

  auto cardHeight = [&](const creator::ModalCardPtr& c) {
    return test::Harness::bounds(
               engine::findFirst([](const engine::DisplayObject& d) { return d.id == "inputWindowCard"; }, c->front))
        .height();
  };
  auto longer = creator::makeInputWindow(nullptr, "New group", std::string(400, 'w') + " end", o);
  EXPECT_GT(cardHeight(longer), cardHeight(oneLine));
}

TEST_F(InputWindowsTest, ACancelAreaLeftBehindByItsFieldLetsTheTouchThrough) {
  int presses = 0;
  auto under = engine::newRect(187, 600, 375, 100);  // beneath everything the window puts on the stage
  under->addTouchListener([&](const engine::TouchEvent& e) { return presses += e.phase == "began", true; });
  {
    auto card = creator::makeInputWindow(nullptr, "New group", "Name it.");
    h.advance(340);
    h.tap(h.byId("textField"));
    ASSERT_NE(native().keyboardFocus(), nullptr);
    // Taken off the stage without being removed, so the field's own clean-up never runs.
    engine::rt().stage().detach(card.get());
  }
  h.touch("began", 187, 600);
  h.touch("ended", 187, 600);
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(native().fields().empty());
}

}  // namespace
