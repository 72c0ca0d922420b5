/*
 * Drives joins through core::globals().joinServer against a simulated plug-in, socket and HTTP
 * service, and checks what is left when a join succeeds, fails, times out, is cancelled or is
 * replaced. An instant join must pass the ban check before the plug-in creates its offer; a
 * PocketMine join skips the check and connects directly. Both share one window with a 60-second
 * countdown and one cancel step, a join.close frame and disconnect_from_server. Several tests
 * answer the ban check late, since an answer to an ended or replaced join must not touch the
 * current state.
 */
#include "session_fixture.h"

namespace playtest {
namespace {

class JoinTest : public SessionTest {
 protected:
  JoinTest() {
    // Starting the engine may itself send frames and call the plug-in. Both records are cleared
    // once it has settled, so the tests count only what a join causes.
    play::startEngine();
    settle();
    plugin->clearCalls();
    socket().clearSent();
  }
  void joinInstant() {
    core::globals().joinServer("instant", {{"room_id", "room-7"}, {"serverID", "G:host"}}, nullptr);
  }
  // Returns the id needed to answer the check. It expects exactly one check in the whole test, so
  // tests with several instant joins take http().last() instead. EXPECT is used because ASSERT
  // does not compile in a function that returns a value.
  int banCheck() {
    auto checks = requests("checkIfBanned");
    EXPECT_EQ(checks.size(), 1u);
    return checks.empty() ? 0 : checks.back().first;
  }
};

TEST_F(JoinTest, InstantJoinOpensTheWindowStopsHostingAndAsksTheBanCheck) {
  // The player is made a host first, since joining another room has to give up the own one.
  core::globals().hostedServer = {{"password", ""}};
  joinInstant();
  EXPECT_EQ(play::joinWindowType(), "joining");
  EXPECT_EQ(play::joinWindowCountdown(), 60);
  EXPECT_TRUE(core::globals().timeoutTimer);
  EXPECT_EQ(plugin->callNames(), std::vector<std::string>{"stop_hosting"});
  EXPECT_TRUE(core::globals().hostedServer.is_null());
  auto checks = requests("checkIfBanned");
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].second["user"], "G:host");
  EXPECT_TRUE(play::joiningRoomId().is_null()) << "the room is taken only after the ban check";
}

TEST_F(JoinTest, BanCheckAnswersOtherThanSuccessEndTheJoinWithTheCancelStep) {
  struct Case {
    std::string answer;
    std::vector<std::string> alerts;
  };
  for (const Case& c : std::vector<Case>{{"Success", {}}, {"Banned", {"Banned"}}, {"Nope", {}}}) {
    SCOPED_TRACE(c.answer);
    // One fixture serves all three answers, so the join, the records and the alerts are reset by
    // hand for each.
    play::resetJoinForTests();
    size_t before = http().calls().size();
    joinInstant();
    ASSERT_EQ(http().calls().size(), before + 1);
    plugin->clearCalls();
    socket().clearSent();
    http().complete(http().last()->id, 200, c.answer);
    settle(1);
    // Only "Success" lets the join go on. "Banned" and the unknown "Nope" both run the cancel
    // step, and only "Banned" is explained with an alert.
    bool success = c.answer == "Success";
    EXPECT_EQ(play::joinWindowOpen(), success);
    EXPECT_EQ(alertTitles(), c.alerts);
    EXPECT_EQ(sent("join.close").size(), success ? 0u : 1u);
    EXPECT_EQ(plugin->callNames(),
              std::vector<std::string>{success ? "create_joining_offer" : "disconnect_from_server"});
    EXPECT_EQ(play::joiningRoomId(), success ? Json("room-7") : Json());
    // The loop walks over a copy, because cancelling an alert changes the list it is read from.
    for (const auto& a : std::vector<engine::OpenAlert>(native().alerts())) native().cancelAlert(a.id);
    creator::resetAlerts();
    creator::dispatchEvent("makeAlert", {{"type", "cancelAlert"}});
  }
}

TEST_F(JoinTest, AFailedBanCheckShowsOopsAndEndsTheJoinWithItsWindowAndCountdown) {
  joinInstant();
  int check = banCheck();
  plugin->clearCalls();
  http().complete(check, 500, "");
  settle(1);
  EXPECT_EQ(alertTitles(), std::vector<std::string>{"Oops!"});
  EXPECT_FALSE(play::joinWindowOpen());
  EXPECT_FALSE(play::joinRunning());
  EXPECT_FALSE(core::globals().timeoutTimer);
  EXPECT_EQ(sent("join.close").size(), 1u);
  EXPECT_EQ(plugin->callNames(), std::vector<std::string>{"disconnect_from_server"});
  // Nothing is left to time out later.
  h.advance(play::kJoinTimeoutMs + play::kJoinTimeoutFadeMs + 100);
  EXPECT_FALSE(play::joinWindowOpen());
  EXPECT_EQ(sent("join.close").size(), 1u);

  // The failure of a join that was already replaced leaves the running one alone.
  joinInstant();
  // The id is kept before the second join starts, as last() would then name the newer check.
  int stale = http().last()->id;
  joinInstant();
  http().complete(stale, 500, "");
  settle(1);
  EXPECT_TRUE(play::joinWindowOpen());
  EXPECT_TRUE(play::joinRunning());
}

TEST_F(JoinTest, TimesOutAfterSixtySecondsEvenWhileTheBanCheckIsPending) {
  joinInstant();
  h.advance(30000);
  EXPECT_EQ(play::joinWindowCountdown(), 30);
  // The clock stands at 59,900 ms, 100 ms before the limit, and nothing has been closed. The next
  // step goes to 60,100 ms plus the fade, after which the window shows the failure.
  h.advance(29900);
  EXPECT_EQ(play::joinWindowType(), "joining");
  EXPECT_TRUE(sent("join.close").empty());
  h.advance(200 + play::kJoinTimeoutFadeMs);
  EXPECT_EQ(play::joinWindowType(), "failedtojoin");
  EXPECT_TRUE(h.has("Join timed out"));
  EXPECT_TRUE(h.has("Failed to join."));
  EXPECT_EQ(sent("join.close").size(), 1u);
  EXPECT_EQ(sent("join.close")[0]["data"], Json({{"gcid", "G:me"}}));
  EXPECT_EQ(plugin->callNames().back(), "disconnect_from_server");
  EXPECT_FALSE(core::globals().timeoutTimer);

  // The ban check answering now starts nothing.
  plugin->clearCalls();
  http().complete(banCheck(), 200, "Success");
  settle(1);
  EXPECT_TRUE(plugin->calls().empty());
}

TEST_F(JoinTest, CancelDuringTheBanCheckSendsJoinCloseOnceAndALateSuccessStartsNoOffer) {
  joinInstant();
  h.frames(30);  // the entry animation ends
  play::closeJoinWindowByItself();
  h.advance(400);
  EXPECT_FALSE(play::joinWindowOpen());
  EXPECT_EQ(sent("join.close").size(), 1u);
  EXPECT_FALSE(core::globals().timeoutTimer);
  plugin->clearCalls();
  http().complete(banCheck(), 200, "Success");
  settle(1);
  EXPECT_TRUE(plugin->calls().empty());
  // Passes the full time limit again, so a timer that survived the cancel would send a second
  // join.close.
  h.advance(play::kJoinTimeoutMs);
  EXPECT_FALSE(play::joinWindowOpen()) << "no time-out after a cancel";
  EXPECT_EQ(sent("join.close").size(), 1u);
}

TEST_F(JoinTest, PocketMineJoinConnectsOnTheGivenPortOr19132) {
  struct Case {
    Json port;
    int expected;
  };
  // The port may be a number or a string of digits: "19140" gives 19140. "abc" and an absent port
  // both fall back to 19132.
  for (const Case& c : std::vector<Case>{{19133, 19133}, {"19140", 19140}, {"abc", 19132}, {Json(), 19132}}) {
    plugin->clearCalls();
    Json options = {{"ip", "10.0.0.9"}, {"serverID", 42}};
    if (!c.port.is_null()) options["port"] = c.port;
    core::globals().joinServer("pocketmine", options, nullptr);
    ASSERT_EQ(plugin->callNames().back(), "connect_to_pe_host") << c.port.dump();
    EXPECT_EQ(plugin->calls().back().args, Json::array({"10.0.0.9", c.expected})) << c.port.dump();
  }
  EXPECT_TRUE(requests("checkIfBanned").empty()) << "no ban check for PocketMine";
}

TEST_F(JoinTest, CancellingAPocketMineJoinAlsoSendsJoinClose) {
  // With the connect swallowed the join stays pending, so there is still something to cancel.
  plugin->setSwallowConnect(true);
  core::globals().joinServer("pocketmine", {{"ip", "10.0.0.9"}, {"port", 19132}, {"serverID", 42}}, nullptr);
  h.frames(30);
  play::closeJoinWindowByItself();
  h.advance(400);
  EXPECT_EQ(sent("join.close").size(), 1u);
  EXPECT_EQ(plugin->callNames().back(), "disconnect_from_server");
}

TEST_F(JoinTest, InstantJoinNeedsSignInAndUnknownKindsDoNothing) {
  core::globals().gamecenter = false;
  joinInstant();
  EXPECT_FALSE(play::joinWindowOpen());
  EXPECT_TRUE(plugin->calls().empty());
  ASSERT_EQ(native().alerts().size(), 1u) << "the sign-in prompt";
  core::globals().gamecenter = true;
  core::globals().joinServer("lan", {{"ip", "x"}}, nullptr);
  EXPECT_FALSE(play::joinWindowOpen());
  EXPECT_TRUE(http().calls().empty());
}

TEST_F(JoinTest, OnAndroidTheJoinWaitsForTheAdvert) {
  core::globals().os = "Android";
  std::function<void()> continuation;
  // The hook is replaced by one that only keeps the continuation. The window opening when that is
  // called shows that the advert comes first.
  play::showAdBeforeJoin() = [&](std::function<void()> next) { continuation = std::move(next); };
  joinInstant();
  EXPECT_FALSE(play::joinWindowOpen());
  ASSERT_TRUE(continuation);
  continuation();
  EXPECT_TRUE(play::joinWindowOpen());
}

TEST_F(JoinTest, ASecondJoinReplacesTheFirstWithoutItsCancelStep) {
  plugin->setSwallowConnect(true);
  joinInstant();
  h.advance(20000);
  core::globals().joinServer("pocketmine", {{"ip", "1.2.3.4"}, {"port", 1}, {"serverID", 5}}, nullptr);
  EXPECT_TRUE(sent("join.close").empty());
  EXPECT_EQ(play::joinWindowCountdown(), 60);
  EXPECT_EQ(play::pendingJoin().kind, "pocketmine");
  plugin->clearCalls();
  http().complete(banCheck(), 200, "Success");
  settle(1);
  EXPECT_TRUE(plugin->calls().empty()) << "the first join's ban check no longer counts";
  // This is 65 seconds after the first join but only 45 after the second. A timer left over from
  // the first would have fired at 60.
  h.advance(45000);
  EXPECT_EQ(play::joinWindowType(), "joining") << "the time-out was re-armed";
}

}  // namespace
}  // namespace playtest
