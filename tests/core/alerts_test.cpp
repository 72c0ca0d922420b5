/*
 * Checks the app's alert layer, which gives each alert an id made from its header and keeps a
 * register of open ones, and the sign-in guard that shows its prompt through it. The tests compare
 * that register with the alerts the fake native service has on screen; the two differ while an
 * alert waits after a cancel. That wait runs on simulated time, so the tests about it depend on
 * exact advances of the clock.
 */
#include "core/creator/alerts.h"

#include <gtest/gtest.h>

#include "core/globals.h"
#include "engine/services/native.h"
#include "support/app_fixture.h"

namespace {

using creator::cancelAlert;
using creator::showAlert;

class AlertsTest : public test::AppTest {
 protected:
  // Counts the alerts open now, not those ever shown: it falls again when one is answered or
  // cancelled.
  size_t shown() { return native().alerts().size(); }
  bool blocked() { return h.byId("alertHoldBlocker") != nullptr; }
};

// Only case and blanks are changed in making the id, so the exclamation mark stays. The second
// call hands back the id of the open alert.
TEST_F(AlertsTest, SameHeaderAndMessageWhileOpenShowsOnce) {
  std::string a = showAlert("Oops!", "No connection", {"Ok"});
  std::string b = showAlert("Oops!", "No connection", {"Ok"});
  EXPECT_EQ(a, "oops!");
  EXPECT_EQ(b, a);
  EXPECT_EQ(shown(), 1u);
}

TEST_F(AlertsTest, IdsAreTheHeaderLowerCasedWithoutBlanksAndPrefixedWhenTaken) {
  // The steps build on each other: no alert is closed in between, so the ids taken earlier stay
  // taken.
  struct Step {
    std::string header, message, id;
    size_t shownAfter;
  };
  // "error" with message B finds the base id held by message A and gets a 1 in front. The next B
  // is compared with A again, finds "1error" taken too and gets a second 1. "E r r o r" with A has
  // the same base id and message as the first alert, so the count stays at 3. A blank header has
  // the empty base id, already taken by x, and so becomes "1".
  const std::vector<Step> steps = {
      {"Error", "A", "error", 1},
      {"error", "B", "1error", 2},
      {"Error", "B", "11error", 3},  // only the base id's alert is compared, so B shows again
      {"E r r o r", "A", "error", 3},
      {"", "x", "", 4},
      {" ", "y", "1", 5},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(showAlert(s.header, s.message), s.id) << s.header << "/" << s.message;
    EXPECT_EQ(shown(), s.shownAfter) << s.header << "/" << s.message;
  }
  EXPECT_EQ(creator::alertBaseId(" "), "");
}

// A listener may want to show the same alert again, which works only if the entry is gone by the
// time it runs. The log notes button number and entry state from inside the listener.
TEST_F(AlertsTest, CompletionFreesTheEntryBeforeTheListenerRuns) {
  std::vector<std::string> log;
  std::string id = showAlert("Pick", "one", {"A", "B"}, [&](const engine::AlertResult& r) {
    log.push_back(r.action + std::to_string(r.index) + (creator::isAlertOpen("pick") ? " open" : " free"));
  });
  // Buttons count from 1, so this presses "B".
  ASSERT_TRUE(native().clickLast(2));
  EXPECT_EQ(log, std::vector<std::string>{"clicked2 free"});
  EXPECT_FALSE(creator::isAlertOpen(id));
  showAlert("Pick", "one", {"A"});
  EXPECT_EQ(shown(), 1u) << "a closed alert may be shown again";
}

TEST_F(AlertsTest, AnAlertWithoutButtonsStaysUntilCancelled) {
  std::string result;
  std::string id = showAlert("Wait", "", {}, [&](const engine::AlertResult& r) { result = r.action; });
  // Time alone must not close it; without buttons, cancelAlert is the way out, and the listener
  // then hears "cancelled".
  h.advance(5000);
  EXPECT_EQ(shown(), 1u);
  cancelAlert(id);
  EXPECT_EQ(result, "cancelled");
  EXPECT_EQ(shown(), 0u);
  EXPECT_FALSE(creator::isAlertOpen(id));
}

// For a short time after a cancel a new alert is registered but not yet shown, and a blocker
// covers the screen meanwhile.
TEST_F(AlertsTest, AlertAfterACancelWaitsBehindABlocker) {
  cancelAlert(showAlert("First", "x"));
  h.advance(100);
  std::string id = showAlert("Second", "y");
  EXPECT_TRUE(creator::isAlertOpen(id));
  EXPECT_EQ(shown(), 0u);
  EXPECT_TRUE(blocked());
  EXPECT_EQ(showAlert("Second", "y"), id) << "registered at once, so a copy shows nothing";

  // A touch on the screen meanwhile goes nowhere else.
  bool reached = false;
  auto under = engine::newRect(h.rt().screen().contentWidth / 2, 100, 100, 100);
  under->addTapListener([&](const engine::TapEvent&) { return reached = true; });
  // Puts the rectangle below the blocker, so the tap would reach it if the blocker let touches
  // through.
  under->toBack();
  h.tap(h.rt().screen().contentWidth / 2, 100);
  EXPECT_FALSE(reached);

  h.advance(340);  // the tap took two frames: now about 475 ms after the cancel
  EXPECT_EQ(shown(), 0u);
  // Passes to about 525 ms after the cancel. The alert was asked for at 100 ms, so it comes up
  // some 375 to 425 ms after its own request.
  h.advance(50);
  EXPECT_EQ(shown(), 1u);
  EXPECT_EQ(native().lastAlert()->title, "Second");
  EXPECT_FALSE(blocked());
}

// The held alert counts as open, so its listener hears the cancel as usual. The last advance goes
// well past the hold, to show that no delayed showing is left.
TEST_F(AlertsTest, CancelWhileHeldNeverShowsIt) {
  cancelAlert(showAlert("First", "x"));
  std::string result;
  std::string id = showAlert("Held", "m", {"Ok"}, [&](const engine::AlertResult& r) { result = r.action; });
  EXPECT_EQ(shown(), 0u);
  cancelAlert(id);
  EXPECT_EQ(result, "cancelled");
  EXPECT_FALSE(creator::isAlertOpen(id));
  EXPECT_FALSE(blocked());
  h.advance(1000);
  EXPECT_EQ(shown(), 0u);
}

// A second cancel during a hold does not prolong it. D, asked for at 420 ms, goes up at once
// although the second cancel was only 120 ms ago. C, asked for at 300 ms, is still waiting then,
// hence a count of 1 with D on top.
TEST_F(AlertsTest, TheFirstReleaseEndsTheHold) {
  cancelAlert(showAlert("A", "1"));
  h.advance(300);
  cancelAlert(showAlert("B", "2"));
  showAlert("C", "3");
  EXPECT_EQ(shown(), 0u) << "still within the first hold";
  h.advance(120);  // 420 ms after the first cancel, 120 after the second
  showAlert("D", "4");
  ASSERT_EQ(shown(), 1u);
  EXPECT_EQ(native().lastAlert()->title, "D");
}

// Only a cancel that really closes something starts the wait, so the next alert shows without
// delay.
TEST_F(AlertsTest, CancellingAnUnknownIdStartsNoHold) {
  cancelAlert("nothing");
  showAlert("Now", "");
  EXPECT_EQ(shown(), 1u);
}

// The guard returns the sign-in state unchanged, "loading" included, and prompts for the states
// other than true unless called with false.
TEST_F(AlertsTest, SignInGuardPromptsWhenNotSignedIn) {
  struct Case {
    std::string os;
    engine::Json state;
    bool prompt;  // isGameCenter() or isGameCenter(false)
    bool expectAlert;
    std::string header, message;
  };
  const std::vector<Case> cases = {
      {"iPhone OS", false, true, true, "Game Center", "You need to log in to game center to use this feature."},
      {"iPhone OS", "loading", true, true, "Game Center", "You need to log in to game center to use this feature."},
      {"Android", false, true, true, "Game Services", "You need to log in to game services to use this feature."},
      {"Android", false, false, false, "", ""},
      {"Android", true, true, false, "", ""},
  };
  for (const auto& c : cases) {
    creator::resetAlerts();
    // Resetting the register does not stand in for closing the native alerts, so these are
    // cancelled by hand. The loop runs over a copy because each cancel changes the list.
    for (const auto& a : std::vector<engine::OpenAlert>(native().alerts())) native().cancelAlert(a.id);
    core::globals().os = c.os;
    core::globals().gamecenter = c.state;
    engine::Json got = c.prompt ? creator::isGameCenter() : creator::isGameCenter(false);
    EXPECT_EQ(got, c.state);
    ASSERT_EQ(shown(), c.expectAlert ? 1u : 0u) << c.os << " " << c.state;
    if (!c.expectAlert) continue;
    EXPECT_EQ(native().lastAlert()->title, c.header);
    EXPECT_EQ(native().lastAlert()->message, c.message);
    EXPECT_EQ(native().lastAlert()->buttons, (std::vector<std::string>{"Nevermind", "Log in"}));
  }
}

// The done callback runs after either button, "Nevermind" being 1 and "Log in" 2, but not when the
// prompt is dismissed. Only "Log in" opens an address.
TEST_F(AlertsTest, SignInPromptButtonsOpenTheServiceAndRunOnDone) {
  struct Case {
    std::string os;
    int button;  // 0: dismissed without a choice
    std::vector<std::string> urls;
    int done;
  };
  const std::vector<Case> cases = {
      {"Android", 2, {"gameservices:"}, 1},
      {"iPhone OS", 2, {"gamecenter:"}, 1},
      {"iPhone OS", 1, {}, 1},
      {"iPhone OS", 0, {}, 0},
  };
  for (const auto& c : cases) {
    creator::resetAlerts();
    core::globals().os = c.os;
    // Opened addresses pile up over the cases, so only those after this mark are compared.
    size_t urlsBefore = native().openedUrls().size();
    int done = 0;
    creator::isGameCenter([&] { ++done; });
    ASSERT_EQ(shown(), 1u);
    if (c.button) {
      native().clickLast(c.button);
    } else {
      // Stands for a dismissal without a choice; the id is worked out from the title, as the guard
      // does not return it.
      cancelAlert(creator::alertBaseId(native().lastAlert()->title));
    }
    std::vector<std::string> urls(native().openedUrls().begin() + urlsBefore, native().openedUrls().end());
    EXPECT_EQ(urls, c.urls) << c.os << " " << c.button;
    EXPECT_EQ(done, c.done) << c.os << " " << c.button;
    EXPECT_EQ(shown(), 0u);
  }
}

}  // namespace
