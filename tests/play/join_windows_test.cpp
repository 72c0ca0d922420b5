#include "session_fixture.h"

namespace playtest {
namespace {

class JoinWindowTest : public SessionTest {
 protected:
  // Opens a window of `type` whose callback counts its runs.
  void open(const std::string& type, int* runs, const std::string& animation = "fromBottom") {
    creator::dispatchEvent(
        "makeAlert", {{"type", type}, {"animation", animation}, {"callback", play::callbackRef([runs] { ++*runs; })}});
  }
};

TEST_F(JoinWindowTest, PayloadsOpenReplaceAndCloseTheOneWindow) {
  struct Step {
    Json payload;  // callback added when "withCallback"
    bool withCallback;
    std::string windowAfter;  // "" = none open
    int previousRuns;         // runs of the callback of the window open before the step, after it
  };
  const std::vector<Step> steps = {
      {{{"type", "cancelAlert"}}, false, "", 0},
      {{{"type", "joining"}, {"animation", "fromBottom"}}, true, "joining", 0},
      {{{"type", "joining"}, {"animation", "fromBottom"}}, true, "joining", 0},
      {{{"type", "cancelAlert"}, {"runPreviousCallback", true}}, false, "", 1},
      {{{"type", "failedtojoin"}, {"animation", "bounce"}}, true, "failedtojoin", 0},
      {{{"type", "cancelAlert"}}, false, "", 0},
  };
  std::vector<std::unique_ptr<int>> counters;
  int* openWindowRuns = nullptr;  // the callback counter of the window open before each step
  for (size_t i = 0; i < steps.size(); ++i) {
    Json payload = steps[i].payload;
    int* previous = openWindowRuns;
    if (steps[i].withCallback) {
      counters.push_back(std::make_unique<int>(0));
      payload["callback"] = play::callbackRef([c = counters.back().get()] { ++*c; });
    }
    core::globals().timeoutTimer = engine::timer::performWithDelay(60000, [] {});
    auto armed = core::globals().timeoutTimer;
    bool hadWindow = play::joinWindowOpen();
    creator::dispatchEvent("makeAlert", payload);
    EXPECT_EQ(play::joinWindowType(), steps[i].windowAfter) << "step " << i;
    if (previous) {
      EXPECT_EQ(*previous, steps[i].previousRuns) << "step " << i;
    }
    EXPECT_EQ(armed->isCancelled(), hadWindow) << "the time-out goes with the window, step " << i;
    openWindowRuns = play::joinWindowOpen() ? counters.back().get() : nullptr;
  }
  EXPECT_EQ(play::joinWindowGroup(), nullptr);
}

TEST_F(JoinWindowTest, JoiningWindowCountsDownAndStaysAcrossSceneSweeps) {
  int runs = 0;
  open("joining", &runs);
  ASSERT_TRUE(play::joinWindowGroup());
  EXPECT_EQ(sceneward::scenewardId(*play::joinWindowGroup()), "nil");
  EXPECT_TRUE(h.has("Joining server... "));
  EXPECT_TRUE(h.has("60s"));
  EXPECT_TRUE(h.has("Cancel"));
  h.advance(1000);
  EXPECT_TRUE(h.has("59s"));
  h.advance(59000);
  EXPECT_TRUE(h.has("0s"));
  h.advance(5000);
  EXPECT_TRUE(h.has("0s")) << "it never goes below zero";
  EXPECT_EQ(runs, 0);
}

TEST_F(JoinWindowTest, ReleasingTheButtonClosesTheWindowThenRunsTheCallback) {
  int runs = 0;
  open("failedtojoin", &runs, "bounce");
  h.advance(1300);  // the bounce has settled
  EXPECT_TRUE(h.has("Join timed out"));
  h.tap("Ok");
  EXPECT_EQ(runs, 0) << "the callback waits for the window to leave";
  h.advance(400);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(play::joinWindowOpen());
  EXPECT_FALSE(h.has("Join timed out"));
}

TEST_F(JoinWindowTest, DraggingThePanelAwayRunsTheCallbackWhileAShortDragOrATapSpringsBack) {
  int runs = 0;
  open("joining", &runs);
  h.advance(400);
  auto panel = play::joinWindowPanel();
  float restY = panel->y;
  float x = core::globals()._W / 2, y = restY - 20;  // on the panel's text, above the button
  h.drag({{x, y}, {x, y + 25}, {x, y + 50}});
  h.advance(200);
  EXPECT_TRUE(play::joinWindowOpen());
  EXPECT_FLOAT_EQ(panel->y, restY);
  EXPECT_EQ(runs, 0);
  h.tap(x, 20);  // on the dimmed screen above the panel
  h.advance(100);
  EXPECT_GT(panel->y, restY) << "the panel dips";
  h.advance(300);
  EXPECT_FLOAT_EQ(panel->y, restY);
  EXPECT_TRUE(play::joinWindowOpen());
  EXPECT_EQ(runs, 0);
  h.drag({{x, y}, {x, y + 30}, {x, y + 51}});
  h.advance(400);
  EXPECT_FALSE(play::joinWindowOpen());
  EXPECT_EQ(runs, 1);
}

TEST_F(JoinWindowTest, AWindowReplacedWhileItLeavesNeverRunsItsCallback) {
  int first = 0, second = 0;
  open("joining", &first);
  h.advance(400);
  h.tap("Cancel");
  open("joining", &second);
  h.advance(400);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(play::joinWindowType(), "joining");
}

TEST_F(JoinWindowTest, JoinedAlertOffersDisconnectOnlyAfterAPocketMineJoin) {
  struct Case {
    Json joinedServer;
    bool voiceFix;
    std::vector<std::string> buttons;  // empty: no alert
  };
  const std::vector<Case> cases = {
      {"pocketmine", false, {"Disconnect"}}, {"instant", false, {"Ok"}}, {"pocketmine", true, {}}};
  for (const auto& c : cases) {
    for (const auto& a : std::vector<engine::OpenAlert>(native().alerts())) native().cancelAlert(a.id);
    creator::resetAlerts();
    auto& g = core::globals();
    g.joinedServer = c.joinedServer;
    g.voiceFix = c.voiceFix;
    int joined = 0;
    creator::dispatchEvent("makeAlert", {{"type", "joinedsuccessful"},
                                         {"animation", "bounce"},
                                         {"onJoined", play::callbackRef([&joined] { ++joined; })}});
    EXPECT_EQ(joined, 1) << c.joinedServer << c.voiceFix;
    EXPECT_FALSE(play::joinWindowOpen());
    if (c.buttons.empty()) {
      EXPECT_TRUE(native().alerts().empty());
      continue;
    }
    ASSERT_EQ(native().alerts().size(), 1u);
    EXPECT_EQ(native().lastAlert()->title, "Joined!");
    EXPECT_EQ(native().lastAlert()->buttons, c.buttons);
    plugin->clearCalls();
    native().clickLast(1);
    bool disconnect = c.buttons[0] == "Disconnect";
    EXPECT_EQ(g.joinedServer.is_null(), disconnect);
    std::vector<std::string> expected;
    if (disconnect) expected = {"stop_hosting", "start_hosting"};
    EXPECT_EQ(plugin->callNames(), expected);
  }
}

}  // namespace
}  // namespace playtest
