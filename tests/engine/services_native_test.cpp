/*
 * Drives the native services of the test runtime through alerts, text fields and photo picks, and
 * checks what reaches the caller's callback. Alerts and photos need the fake itself, because the
 * test must also play the user who clicks, cancels or supplies a picture. The text field tests go
 * through the engine's native interface, where focus, typing and Return are calls of their own.
 * Events are collected in local vectors, so their order and number can be compared as well as
 * their content.
 */
#include "engine/services/files.h"
#include "engine/services/native.h"
#include "services_fixture.h"

namespace {

using ServicesNative = svc::ServiceTest;

TEST_F(ServicesNative, AlertsAnswerClicksAndCancels) {
  auto& fake = rt_->get<engine::FakeNative>();
  struct Case {
    const char* name;
    std::vector<std::string> buttons;
    std::function<void(engine::FakeNative&, int id)> act;
    std::string action;
    // Buttons count from 1: pressing "Log in" in {"Cancel", "Log in"} gives 2. A cancelled alert
    // reports 0.
    int index;
  };
  const Case cases[] = {
      {"second button", {"Cancel", "Log in"}, [](auto& f, int) { f.clickLast(2); }, "clicked", 2},
      {"first of four", {"a", "b", "c", "d"}, [](auto& f, int id) { f.clickAlert(id, 1); }, "clicked", 1},
      {"dismissed from code", {"Ok"}, [](auto& f, int id) { f.cancelAlert(id); }, "cancelled", 0},
      {"no buttons, dismissed", {}, [](auto& f, int id) { f.cancelAlert(id); }, "cancelled", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<engine::AlertResult> got;
    int id = fake.showAlert("Oops!", "Try again.", c.buttons, [&](const auto& r) { got.push_back(r); });
    // Exactly one alert can be open only if the case before closed its own. The assert also guards
    // the lastAlert() dereferences that follow.
    ASSERT_EQ(fake.alerts().size(), 1u);
    EXPECT_EQ(fake.lastAlert()->title, "Oops!");
    EXPECT_EQ(fake.lastAlert()->buttons, c.buttons);
    c.act(fake, id);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].action, c.action);
    EXPECT_EQ(got[0].index, c.index);
    EXPECT_TRUE(fake.alerts().empty());
    // A second answer to a closed alert does nothing.
    fake.cancelAlert(id);
    EXPECT_FALSE(fake.clickAlert(id, 1));
    EXPECT_EQ(got.size(), 1u);
  }
  // A button that does not exist is no click, and the alert stays.
  int id = fake.showAlert("t", "m", {"Ok"}, nullptr);
  EXPECT_FALSE(fake.clickAlert(id, 2));
  EXPECT_EQ(fake.alerts().size(), 1u);
}

TEST_F(ServicesNative, TextFieldReportsBeganEditingSubmittedEndedInOrder) {
  auto& n = engine::native();
  auto field = n.createField(160, 100, 200, 30);
  // Set before the listener exists, so this change can't appear in the recorded events.
  field->setText("ab");
  std::vector<engine::UserInputEvent> got;
  field->userInput = [&](const engine::UserInputEvent& e) { got.push_back(e); };

  n.setKeyboardFocus(field);
  n.typeText("c");
  n.typeText("\xC3\xA9");  // one two-byte character
  n.backspace();
  n.pressReturn();
  n.setKeyboardFocus(nullptr);

  std::vector<std::string> phases;
  for (auto& e : got) phases.push_back(e.phase);
  // The three edits are "c", the two-byte character and the backspace. Return in a single-line
  // field submits and leaves the text alone.
  EXPECT_EQ(phases, (std::vector<std::string>{"began", "editing", "editing", "editing", "submitted", "ended"}));
  EXPECT_EQ(got[1].oldText, "ab");
  EXPECT_EQ(got[1].newCharacters, "c");
  // The position is where the new text goes in: after "ab", so 2.
  EXPECT_EQ(got[1].startPosition, 2);
  EXPECT_EQ(got[2].text, "abc\xC3\xA9");
  EXPECT_EQ(got[3].text, "abc");
  // One backspace removes the whole character, and numDeleted counts its bytes: C3 and A9 make 2.
  EXPECT_EQ(got[3].numDeleted, 2);
  EXPECT_EQ(got[4].text, "abc");
  EXPECT_EQ(got[5].target, field.get());
  EXPECT_EQ(n.keyboardFocus(), nullptr);
  // Without the keyboard, typing goes nowhere.
  EXPECT_FALSE(n.typeText("x"));
  EXPECT_EQ(field->text(), "abc");
}

TEST_F(ServicesNative, MovingTheKeyboardEndsTheOldFieldAndReturnInABoxIsANewLine) {
  auto& n = engine::native();
  auto box = n.createField(0, 0, 100, 100, /*multiline=*/true);
  auto line = n.createField(0, 0, 100, 30);
  std::vector<std::string> log;
  box->userInput = [&](const auto& e) { log.push_back("box:" + e.phase); };
  line->userInput = [&](const auto& e) { log.push_back("line:" + e.phase); };
  n.setKeyboardFocus(box);
  n.pressReturn();
  n.setKeyboardFocus(line);
  // Removing the focused field takes the keyboard away without an "ended" event, which is why the
  // expected log stops at "line:began".
  line->removeSelf();
  EXPECT_EQ(log, (std::vector<std::string>{"box:began", "box:editing", "box:ended", "line:began"}));
  EXPECT_EQ(box->text(), "\n");
  EXPECT_EQ(n.keyboardFocus(), nullptr);
  EXPECT_EQ(n.fields().size(), 1u);
}

TEST_F(ServicesNative, PhotoPickWritesTheSuppliedPictureOrCancels) {
  auto& fake = rt_->get<engine::FakeNative>();
  std::vector<engine::PhotoResult> got;
  auto pick = [&] {
    fake.pickPhoto(engine::PhotoSource::Camera, {"upload.jpg", engine::BaseDir::Temporary},
                   [&](const auto& r) { got.push_back(r); });
  };
  pick();
  ASSERT_TRUE(fake.supplyPhoto("JPEGBYTES"));
  pick();
  ASSERT_TRUE(fake.cancelPhoto());
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0].done);
  // A missing file reads as "" here and fails the comparison, instead of dereferencing an empty
  // optional.
  EXPECT_EQ(engine::files::read("upload.jpg", engine::BaseDir::Temporary).value_or(""), "JPEGBYTES");
  EXPECT_TRUE(got[1].cancelled);
  EXPECT_FALSE(got[1].done);
}

}  // namespace
