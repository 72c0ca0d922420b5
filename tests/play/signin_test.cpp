#include <cstdint>
#include <limits>

#include "core/creator/request.h"
#include "core/creator/scene_stack.h"
#include "startup_fixture.h"

namespace starttest {
namespace {

class SignInTest : public StartupTest {
 protected:
  // No push token: registration would send an addUser of its own beside the ones these cases count.
  SignInTest() : StartupTest({{"push.token", ""}}) {}
  /// Records the names (and payloads) of app events as they are dispatched.
  void record(const std::vector<std::string>& names) {
    for (const auto& n : names) {
      creator::addRuntimeListener(n, [this, n](Json& e) {
        events.push_back(n);
        payloads.push_back(e);
      });
    }
  }
  static std::string udidOf(const Json& params) { return params.value(creator::requestUdidKey(), std::string("?")); }

  /// Through the settings' answer and the first addUser answer.
  void signedIn(const Json& settings = Json::object()) {
    launch();
    answer("getAppInfo", settings);
    answer("addUser", {{"userid", 1001}, {"nickname", "DevPlayer"}});
    h.frames(30);
  }

  std::vector<std::string> events;
  std::vector<Json> payloads;
};

TEST_F(SignInTest, TheRegistrationWaitsForTheSettingsThenGoesOut) {
  launch();
  h.frames(5);
  EXPECT_EQ(core::globals().gamecenter, "loading");
  EXPECT_TRUE(requests("addUser").empty());

  // A resume before the release holds a second registration; both go at the release.
  device().emitSystemEvent("applicationResume");
  h.frames(5);
  EXPECT_TRUE(requests("addUser").empty());

  answer("getAppInfo", Json::object());
  auto sent = requests("addUser");
  ASSERT_EQ(sent.size(), 2u);
  const Json& p = sent[0].second;
  EXPECT_EQ(p.value("type", ""), "gamecenter");
  EXPECT_EQ(udidOf(p), "G:1001");
  EXPECT_EQ(p.value("appstore", ""), "google");
  EXPECT_EQ(p.value("nickname", ""), "DevPlayer");
  EXPECT_EQ(p.value("pushtoken", "?"), "");
}

TEST_F(SignInTest, LifeCycleEventsClearTheBadgeAndCloseAnInstantJoinOnExit) {
  launch();
  auto& socket = *h.rt().get<engine::FakeWebSocketFactory>().last();
  socket.open();
  h.frames(2);
  auto closes = [&] {
    int n = 0;
    for (const auto& text : socket.sent())
      if (Json::parse(text).value("action", "") == "join.close") ++n;
    return n;
  };
  push().setBadge(3);
  device().emitSystemEvent("applicationResume");
  EXPECT_EQ(push().badge(), 0);

  device().emitSystemEvent("applicationExit");
  h.frames(2);
  EXPECT_EQ(closes(), 0) << "not joined";
  core::globals().joinedServer = "instant";
  core::globals().udid = "G:1001";
  device().emitSystemEvent("applicationExit");
  h.frames(2);
  ASSERT_EQ(closes(), 1);
  for (const auto& text : socket.sent()) {
    Json f = Json::parse(text);
    if (f.value("action", "") == "join.close") {
      EXPECT_EQ(f["data"].value("gcid", ""), "G:1001");
    }
  }
}

TEST_F(SignInTest, TheAnswerSetsTheAccountAndStartsTheRefreshOnce) {
  record({"got_gamecenter_info", "got_gamecenter_info_static", "updateUsersList"});
  launch();
  answer("getAppInfo", {{"backgroundRefreshTime", 60000}});
  answer("addUser", {{"userid", "42"},
                     {"nickname", "Neo"},
                     {"avatar", "c0de"},
                     {"artwork", "1"},
                     {"onlineIndicator", 0},
                     {"userSignInMessage", "2"},
                     {"favInstantServers", {{"h1", true}}},
                     {"serversBanned", {{"b1", true}}},
                     {"userFriends", {{"f1", true}}}});
  const auto& g = core::globals();
  EXPECT_EQ(g.gamecenter, true);
  EXPECT_EQ(g.udid, "G:1001");
  EXPECT_EQ(g.userid, 42);
  EXPECT_EQ(g.nickname, "Neo");
  EXPECT_EQ(play::avatarCode(), "c0de");
  EXPECT_EQ(g.artwork, 1);
  EXPECT_EQ(g.onlineIndicator, 0);
  EXPECT_EQ(g.userSignInMessage, 2);
  EXPECT_EQ(g.favInstantServers, (Json{{"h1", true}}));
  EXPECT_EQ(g.serversBanned, (Json{{"b1", true}}));
  EXPECT_EQ(g.userFriends, (Json{{"f1", true}}));
  EXPECT_EQ(events, (std::vector<std::string>{"got_gamecenter_info", "got_gamecenter_info_static", "updateUsersList"}));
  EXPECT_EQ(payloads[2].value("users", Json()), "loading");
  ASSERT_TRUE(g.backgroundRefreshT);
  ASSERT_EQ(requests("updateActivity").size(), 1u);
  EXPECT_EQ(udidOf(requests("updateActivity")[0].second), "G:1001");

  // A resume signs in again: the events come again, the refresh does not start a second time.
  events.clear();
  device().emitSystemEvent("applicationResume");
  h.frames(5);
  answer("addUser", {{"userid", 42}, {"nickname", "Neo"}});
  EXPECT_EQ(events.front(), "got_gamecenter_info");
  EXPECT_EQ(requests("updateActivity").size(), 1u);
}

TEST_F(SignInTest, AnAccountAnswerOfOddShapesGivesClampedNumbersAndEmptyMaps) {
  launch();
  answer("getAppInfo", Json::object());
  const std::string nickname = core::globals().nickname;
  answer("addUser", {{"userid", 1e300},
                     {"artwork", -1e300},
                     {"onlineIndicator", "inf"},
                     {"userSignInMessage", {1}},
                     {"nickname", 7},
                     {"avatar", false},
                     {"favInstantServers", "all"},
                     {"serversBanned", Json::array({"b1"})},
                     {"userFriends", 3},
                     {"brindlewickUsernameFound", "yes"}});
  const auto& g = core::globals();
  EXPECT_EQ(g.gamecenter, true);
  EXPECT_EQ(g.userid, std::numeric_limits<int64_t>::max());
  EXPECT_EQ(g.artwork, std::numeric_limits<int>::min());
  EXPECT_EQ(g.onlineIndicator, 1) << "kept: no number";
  EXPECT_EQ(g.userSignInMessage, 0) << "kept: no number";
  EXPECT_EQ(g.nickname, nickname) << "kept: no text";
  EXPECT_EQ(play::avatarCode(), "");
  EXPECT_EQ(g.favInstantServers, Json::object());
  EXPECT_EQ(g.serversBanned, Json::object());
  EXPECT_EQ(g.userFriends, Json::object());
  EXPECT_FALSE(h.byId("importedUsernameBanner"));
}

TEST_F(SignInTest, AnswersNestedTooDeeplyAreNoRecords) {
  const std::string deep = R"({"userid":5,"x":)" + std::string(20000, '[') + std::string(20000, ']') + "}";
  record({"updateUsersList"});
  launch();
  answer("getAppInfo", Json::object());
  answer("addUser", deep);
  EXPECT_NE(core::globals().gamecenter, true);
  EXPECT_EQ(core::globals().userid, 0);

  core::globals().udid = "G:1001";
  play::startBackgroundRefresh();
  events.clear();
  answer("updateActivity", deep);
  EXPECT_TRUE(events.empty()) << "as a failed refresh: nothing spread";
}

TEST_F(SignInTest, ALaunchNoticeThatWaitsForTheSignInStopsWaitingWhenItEnds) {
  enum class Ending { Answered, AddUserFails, SignInFails, LoginFails, FailedBeforeTheSettings };
  struct Case {
    const char* name;
    Ending ending;
    bool routed;
  };
  const Case cases[] = {
      {"addUser answered", Ending::Answered, true},
      {"addUser fails", Ending::AddUserFails, false},
      {"the game network says signed out", Ending::SignInFails, false},
      {"the Android login fails", Ending::LoginFails, false},
      {"the sign-in failed before the settings came", Ending::FailedBeforeTheSettings, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::resetAppState();
    servers::registerHomeScene();
    gameNet().setSignInFails(c.ending == Ending::SignInFails || c.ending == Ending::FailedBeforeTheSettings);
    gameNet().setLoginFails(c.ending == Ending::LoginFails);
    push().setLaunchNotification(
        {{"alert", "Join me"}, {"custom", {{"t", "invite"}, {"u", "G:host"}, {"r", "room-1"}}}});
    std::vector<std::string> routed;
    play::runNoticeHook() = [&](const std::string& kind, const Json&) { routed.push_back(kind); };

    play::startMain();
    if (c.ending == Ending::FailedBeforeTheSettings) {
      device().emitSystemEvent("applicationStart");
      h.frames(5);
    }
    answer("getAppInfo", Json::object());
    if (c.ending == Ending::FailedBeforeTheSettings) {
      EXPECT_FALSE(play::waitingForSignIn());
      EXPECT_FALSE(alertTitled("Logging in"));
      EXPECT_TRUE(routed.empty());
      continue;
    }
    ASSERT_TRUE(play::waitingForSignIn());
    EXPECT_TRUE(native().activityIndicator());
    const auto* logging = alertTitled("Logging in");
    ASSERT_TRUE(logging);
    EXPECT_EQ(logging->message, "Signing into Game Services.");
    EXPECT_TRUE(logging->buttons.empty());

    device().emitSystemEvent("applicationStart");
    h.frames(5);
    if (c.ending == Ending::Answered) answer("addUser", {{"userid", 1}});
    if (c.ending == Ending::AddUserFails) {
      http().fail(pending("addUser"));
      h.frames(2);
    }
    EXPECT_FALSE(play::waitingForSignIn());
    EXPECT_FALSE(native().activityIndicator());
    EXPECT_FALSE(alertTitled("Logging in"));
    EXPECT_EQ(routed, c.routed ? std::vector<std::string>{"instant"} : std::vector<std::string>{});
  }
}

TEST_F(SignInTest, AFailedSignInAlertsAtLaunchAndIsSilentAfterAResume) {
  gameNet().setSignInFails(true);
  launch();
  const auto* provider = alertTitled("Game Services");
  ASSERT_TRUE(provider);
  EXPECT_EQ(provider->message, "In order to use some of the features of the app, please log in to game services.");
  native().clickAlert(provider->id, 1);

  test::resetAppState();
  servers::registerHomeScene();
  gameNet().setSignInFails(false);
  signedIn();
  gameNet().setSignInFails(true);
  device().emitSystemEvent("applicationResume");
  h.frames(5);
  const auto& g = core::globals();
  EXPECT_EQ(g.gamecenter, false);
  EXPECT_EQ(g.udid, "");
  EXPECT_EQ(g.nickname, "");
  EXPECT_FALSE(alertTitled("Game Services"));
}

TEST_F(SignInTest, ResumingAsAnotherPlayerOnALaterSceneStartsAgainFromHome) {
  sceneward::registerScene("elsewhere", [](const Json&) { return engine::newGroup(); });
  signedIn();
  sceneward::changeScene("elsewhere");
  h.frames(30);
  creator::sceneStack::insert({{"prevScene", "home"}});
  ASSERT_GT(core::globals().session, 1);

  gameNet().setPlayer("G:2002", "Other");
  device().emitSystemEvent("applicationResume");
  h.frames(5);
  answer("addUser", {{"userid", 2002}, {"nickname", "Other"}});
  h.frames(30);
  EXPECT_EQ(sceneward::getCurrScene(), "home");
  EXPECT_TRUE(creator::sceneStack::stackOf("prevScene").empty());
  EXPECT_EQ(core::globals().udid, "G:2002");
}

TEST_F(SignInTest, TheRefreshRunsEveryPeriodAndSpreadsItsAnswer) {
  record({"updateUsersList", "updateNewPMs", "newLoggedInUser"});
  auto& g = core::globals();
  g.udid = "G:1001";
  g.backgroundRefreshTime = 1000;
  play::startBackgroundRefresh();
  ASSERT_EQ(requests("updateActivity").size(), 1u);

  const Json friends = Json::array({{{"udid", "f1"}, {"status", "online"}}});
  answer("updateActivity", {{"serversBanned", {{"b1", true}}},
                            {"friends", friends},
                            {"userFriends", {{"f1", true}}},
                            {"pms", {"p1"}},
                            {"userLoggedIn", {{{"udid", "u1"}}}}});
  EXPECT_EQ(events, (std::vector<std::string>{"updateUsersList", "updateNewPMs", "newLoggedInUser"}));
  EXPECT_EQ(payloads[0].value("users", Json()), friends);
  EXPECT_EQ(payloads[0].value("usersType", ""), "friends");
  EXPECT_EQ(payloads[1].value("pms", Json()), Json::array({"p1"}));
  EXPECT_EQ(payloads[2].value("userLoggedIn", Json())[0].value("udid", ""), "u1");
  EXPECT_EQ(g.onlineFriends, friends);
  EXPECT_EQ(g.newPMs, Json::array({"p1"}));
  EXPECT_EQ(g.serversBanned, (Json{{"b1", true}}));
  EXPECT_EQ(g.userFriends, (Json{{"f1", true}}));

  // A failed refresh is silent and changes nothing.
  events.clear();
  h.advance(1000);
  ASSERT_EQ(requests("updateActivity").size(), 2u);
  http().fail(pending("updateActivity"));
  h.frames(2);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(native().alerts().empty());
  EXPECT_EQ(g.newPMs, Json::array({"p1"}));

  // A friendship change asks at once, and its follow-up runs after the answer.
  bool followed = false;
  creator::dispatchEvent("fetchMenuFriendsStatus", {{"callback", play::callbackRef([&] { followed = true; })}});
  ASSERT_EQ(requests("updateActivity").size(), 3u);
  answer("updateActivity", {{"pms", Json::array()}});
  EXPECT_TRUE(followed);

  // Lists and maps of another kind reach the state and the listeners as empty ones.
  events.clear();
  payloads.clear();
  h.advance(1000);
  answer("updateActivity",
         {{"serversBanned", "b1"}, {"friends", {{"udid", "f1"}}}, {"pms", 5}, {"userLoggedIn", "u1"}});
  EXPECT_EQ(g.serversBanned, Json::object());
  EXPECT_EQ(g.onlineFriends, Json::array());
  EXPECT_EQ(g.newPMs, Json::array());
  ASSERT_EQ(payloads.size(), 3u);
  EXPECT_EQ(payloads[0]["users"], Json::array());
  EXPECT_EQ(payloads[2]["userLoggedIn"], Json::array());
}

TEST_F(SignInTest, ARefreshPeriodThatIsNoPositiveNumberFallsBack) {
  core::globals().backgroundRefreshTime = 0;
  play::startBackgroundRefresh();
  h.advance(1000);
  EXPECT_EQ(requests("updateActivity").size(), 1u);
  h.advance(play::kFallbackRefreshMs);
  EXPECT_EQ(requests("updateActivity").size(), 2u);
}

}  // namespace
}  // namespace starttest
