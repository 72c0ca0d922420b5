// The notice router, the banner of a push that arrives while the app runs, and the push registration.
#include "play/notifications.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/creator/alerts.h"
#include "core/creator/event_bus.h"
#include "core/creator/request.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "engine/services/native.h"
#include "engine/services/push.h"
#include "play/main/startup.h"
#include "play/notifications_banner.h"
#include "support/app_fixture.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"

namespace {

using engine::Json;

struct JoinCall {
  std::string kind;
  Json options;
  std::function<void()> onJoined;
};

class NoticeTest : public test::AppTest {
 protected:
  NoticeTest() {
    // Stand-ins for the screens the routes lead to: each shows its own name.
    for (const char* name : {"home", "joinserver", "chat", "profile"}) {
      sceneward::registerScene(name, [name](const Json&) -> engine::ObjectPtr {
        auto g = engine::newGroup();
        engine::newText(std::string("scene ") + name, 100, 100, "regular", 14, g.get());
        return g;
      });
    }
    auto& g = core::globals();
    g.udid = "G:me";
    g.nickname = "Me";
    g.gamecenter = true;
    g.appServersVersionCode = 3;
    g.notificationHeaders = {{"invite", {{"header", "Server invitation"}}}, {"pm", {{"header", "New message"}}}};
    g.joinServer = [this](const std::string& kind, const Json& options, std::function<void()> onJoined) {
      joins.push_back({kind, options, std::move(onJoined)});
    };
    creator::sceneStack::restore();
    goTo("home");
    creator::addRuntimeListener("clearLocalTimersAndListeners", [this](Json&) { ++clears; });
    creator::addRuntimeListener("updateNewPMs", [this](Json& e) { pmEvents.push_back(e.value("pms", Json())); });
  }

  void goTo(const std::string& scene, const Json& props = Json::object()) {
    creator::sceneStack::insert(props);
    sceneward::changeScene(scene);
    h.advance(600);
  }
  void settle() { h.advance(600); }
  void clearAlerts() {
    while (!native().alerts().empty()) native().cancelAlert(native().alerts().front().id);
    creator::resetAlerts();
  }
  std::string scene() { return sceneward::getCurrScene(); }
  Json top(const std::string& key) {
    auto stack = creator::sceneStack::stackOf(key);
    return stack.empty() ? Json() : stack.back();
  }

  static Json notice(Json custom, const std::string& text = "Hello") {
    return {{"alert", text}, {"custom", std::move(custom)}};
  }

  std::vector<JoinCall> joins;
  int clears = 0;
  std::vector<Json> pmEvents;
};

TEST_F(NoticeTest, TheRunningServerPageSwallowsEveryNotice) {
  goTo("joinserver", {{"server", "room-9"}});
  const Json customs[] = {
      {{"t", "news"}, {"url", "https://example.invalid"}},
      {{"t", "invite"}, {"u", "G:host"}, {"r", "room-1"}, {"p", ""}},
      {{"t", "friendRequest"}, {"u", "G:friend"}},
      {{"t", "pm"}, {"u", "G:friend"}},
  };
  for (const char* kind : {"alert", "instant", "notificationsList"}) {
    for (const auto& custom : customs) {
      SCOPED_TRACE(std::string(kind) + " " + custom.dump());
      play::goToNotif::runNotice(kind, notice(custom));
      h.frames(2);
      EXPECT_TRUE(play::noticeBanners().empty());
      EXPECT_TRUE(alertTitles().empty());
      EXPECT_TRUE(requestNames().empty());
      EXPECT_TRUE(joins.empty());
      EXPECT_TRUE(core::globals().newPMs.empty());
      EXPECT_EQ(scene(), "joinserver");
    }
  }
}

TEST_F(NoticeTest, AnInvitationChecksSignInHostingPasswordAndVersionInThatOrder) {
  enum class End { SignInPrompt, HostingAlert, VersionAlert, Joins, OpensPage };
  struct Case {
    const char* name;
    Json custom;
    bool signedIn = true;
    bool hosting = false;
    bool simulator = false;
    const char* typed = nullptr;  // the password typed into the window, when it opens
    End end;
  };
  const Case cases[] = {
      {"signed out, even while hosting",
       {{"t", "invite"}, {"u", "G:host"}, {"r", "room-1"}, {"p", "1"}},
       false,
       true,
       false,
       nullptr,
       End::SignInPrompt},
      {"hosting: someone else's room",
       {{"t", "invite"}, {"u", "G:host"}, {"r", "room-1"}, {"p", "1"}},
       true,
       true,
       false,
       nullptr,
       End::HostingAlert},
      {"hosting: the user's own room",
       {{"t", "invite"}, {"u", "G:me"}, {"r", "room-1"}, {"p", ""}},
       true,
       true,
       false,
       nullptr,
       End::OpensPage},
      {"password first, then the version",
       {{"t", "invite"}, {"u", "G:host"}, {"r", "room-1"}, {"p", "1"}, {"a", "2"}},
       true,
       false,
       false,
       "hunter2",
       End::VersionAlert},
      {"password and the same version",
       {{"t", "invite"}, {"u", "G:host"}, {"r", "room-1"}, {"p", "1"}, {"a", "3"}},
       true,
       false,
       false,
       "hunter2",
       End::Joins},
      {"a version that is no number",
       {{"t", "invite"}, {"u", "G:host"}, {"r", "room-1"}, {"p", ""}, {"a", "new"}},
       true,
       false,
       false,
       nullptr,
       End::VersionAlert},
      {"no password, no version",
       {{"t", "invite"}, {"u", "G:host"}, {"r", 77}, {"p", ""}},
       true,
       false,
       false,
       nullptr,
       End::Joins},
      {"the simulator opens the page",
       {{"t", "invite"}, {"u", "G:host"}, {"r", "room-1"}, {"p", ""}},
       true,
       false,
       true,
       nullptr,
       End::OpensPage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearAlerts();
    joins.clear();
    clears = 0;
    auto& g = core::globals();
    g.gamecenter = c.signedIn ? Json(true) : Json(false);
    g.hostedServer = c.hosting ? Json{{"id", "mine"}} : Json();
    g.environment = c.simulator ? "simulator" : "device";
    if (scene() != "home") {
      creator::sceneStack::restore();
      goTo("home");
    }

    play::goToNotif::runNotice("notificationsList", notice(c.custom));
    h.frames(2);
    auto field = h.byId("passwordField");
    EXPECT_EQ(field != nullptr, c.typed != nullptr);
    if (field && c.typed) {
      EXPECT_TRUE(alertTitles().empty());  // the version is tested only once the password is in
      h.tap(field);
      native().typeText(c.typed);
      native().pressReturn();
      h.frames(2);
    }
    settle();

    std::vector<std::string> expectedAlerts;
    if (c.end == End::SignInPrompt) expectedAlerts = {"Game Services"};
    if (c.end == End::HostingAlert) expectedAlerts = {"Could not join"};
    if (c.end == End::VersionAlert) expectedAlerts = {"Version mismatch"};
    EXPECT_EQ(alertTitles(), expectedAlerts);
    ASSERT_EQ(joins.size(), c.end == End::Joins ? 1u : 0u);
    if (c.end == End::Joins) {
      EXPECT_EQ(joins[0].kind, "instant");
      EXPECT_EQ(joins[0].options["room_id"], c.custom["r"]);
      EXPECT_EQ(joins[0].options["serverID"], "G:host");
      // The notice's flag is never taken for the password: only what the user typed is sent.
      if (c.typed) {
        EXPECT_EQ(joins[0].options["password"], c.typed);
      } else {
        EXPECT_FALSE(joins[0].options.contains("password"));
      }
      EXPECT_EQ(scene(), "home");  // nothing moves until the join has succeeded
      EXPECT_EQ(clears, 0);
      joins[0].onJoined();
      settle();
    }
    bool opened = c.end == End::Joins || c.end == End::OpensPage;
    EXPECT_EQ(scene(), opened ? "joinserver" : "home");
    EXPECT_EQ(clears, opened ? 1 : 0);
    if (opened) {
      EXPECT_EQ(top("server"), c.custom["r"]);
      EXPECT_EQ(top("prevScene"), "home");
    }
  }
}

TEST_F(NoticeTest, TheLaunchNoticeOpensItsScreenAsATopLevelScreen) {
  goTo("chat", {{"prevScene", "home"}, {"section", "pm"}, {"fetchUdid", "G:someone"}});
  play::goToNotif::runNotice("instant", notice({{"t", "invite"}, {"u", "G:me"}, {"r", "room-5"}, {"p", ""}}));
  settle();
  EXPECT_EQ(scene(), "joinserver");
  EXPECT_EQ(creator::sceneStack::stackOf("server"), std::vector<Json>{"room-5"});
  EXPECT_TRUE(creator::sceneStack::stackOf("prevScene").empty());  // the stack started again
}

TEST_F(NoticeTest, APrivateMessageFromTheOpenConversationIsDropped) {
  goTo("chat", {{"prevScene", "home"}, {"section", "pm"}, {"fetchUdid", "G:friend"}});
  play::goToNotif::runNotice("alert", notice({{"t", "pm"}, {"u", "G:friend"}}));
  h.frames(2);
  EXPECT_TRUE(play::noticeBanners().empty());
  EXPECT_TRUE(core::globals().newPMs.empty());
  EXPECT_TRUE(pmEvents.empty());

  // Another sender, or the same one in another section, is new.
  play::goToNotif::runNotice("alert", notice({{"t", "pm"}, {"u", "G:other"}}));
  creator::sceneStack::update({{"section", "friends"}});
  play::goToNotif::runNotice("alert", notice({{"t", "pm"}, {"u", "G:friend"}}));
  h.frames(2);
  EXPECT_EQ(play::noticeBanners().size(), 2u);
  EXPECT_EQ(core::globals().newPMs, Json({"G:other", "G:friend"}));
  ASSERT_EQ(pmEvents.size(), 2u);
  EXPECT_EQ(pmEvents[1], Json({"G:other", "G:friend"}));
}

TEST_F(NoticeTest, NewsOffersItsLinkOnlyWhenItIsAWebAddress) {
  struct Case {
    const char* url;
    bool offered;
  };
  const Case cases[] = {
      {"https://example.invalid/news", true}, {"HTTP://example.invalid", true}, {"", false},
      {"file:///etc/passwd", false},          {"javascript:alert(1)", false},   {"http://", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    clearAlerts();
    play::goToNotif::runNotice("notificationsList",
                               {{"message", "Big update"}, {"custom", Json{{"t", "news"}, {"url", c.url}}.dump()}});
    const auto* a = alertTitled("News!");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->message, "Big update");
    EXPECT_EQ(a->buttons,
              c.offered ? std::vector<std::string>({"Later", "Check it out!"}) : std::vector<std::string>({"Got it!"}));
    if (c.offered) {
      native().clickAlert(a->id, 2);
      h.frames(1);
      ASSERT_FALSE(native().openedUrls().empty());
      EXPECT_EQ(native().openedUrls().back(), c.url);
    }
  }
}

TEST_F(NoticeTest, AFriendRequestLooksTheSenderUpAndOpensTheProfile) {
  core::globals().gamecenter = false;  // no sign-in needed
  play::goToNotif::runNotice("notificationsList", notice({{"t", "friendRequest"}, {"u", "G:friend"}}));
  ASSERT_EQ(requests("getUserInfoByUdid").size(), 1u);
  EXPECT_EQ(requests("getUserInfoByUdid")[0].second["userUdid"], "G:friend");
  EXPECT_TRUE(native().activityIndicator());
  answer("getUserInfoByUdid", {{"foundMatch", true}, {"udid", "G:friend"}, {"nickname", "Pal"}, {"userid", 42}});
  settle();
  EXPECT_FALSE(native().activityIndicator());
  EXPECT_EQ(scene(), "profile");
  EXPECT_EQ(clears, 1);
  EXPECT_EQ(top("fetchUdid"), "G:friend");
  EXPECT_EQ(top("fetchNick"), "Pal");
  EXPECT_EQ(top("fetchUserid"), 42);
  EXPECT_EQ(top("prevScene"), "home");
}

TEST_F(NoticeTest, FriendAndMessageRoutesEndWithTheirAlertsAndTheIndicatorDown) {
  enum class Answer { NotFound, NotAnObject, Failed, NotFriends };
  struct Case {
    const char* name;
    const char* t;
    Answer answer;
    std::vector<std::string> alerts;
  };
  const Case cases[] = {
      {"no such user", "friendRequest", Answer::NotFound, {"User not found"}},
      {"an answer that is no record", "friendRequest", Answer::NotAnObject, {"User not found"}},
      {"the look-up fails", "friendRequest", Answer::Failed, {"Oops!"}},
      {"no longer friends", "pm", Answer::NotFriends, {"Could not get PM session"}},
      {"the friend check fails", "pm", Answer::Failed, {"Oops!"}},
      {"friends, but no such user", "pm", Answer::NotFound, {"User not found"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearAlerts();
    play::goToNotif::runNotice("notificationsList", notice({{"t", c.t}, {"u", "G:friend"}}));
    if (std::string(c.t) == "pm") {
      ASSERT_TRUE(pending("checkIfFriends"));
      EXPECT_EQ(requests("checkIfFriends").back().second,
                creator::requestEnvelope({{"user1", "G:me"}, {"user2", "G:friend"}}));
      if (c.answer == Answer::Failed) {
        http().fail(pending("checkIfFriends"));
      } else {
        answer("checkIfFriends", {{"isFriend", c.answer != Answer::NotFriends}});
      }
    }
    if (pending("getUserInfoByUdid")) {
      if (c.answer == Answer::Failed) http().fail(pending("getUserInfoByUdid"));
      if (c.answer == Answer::NotFound) answer("getUserInfoByUdid", {{"foundMatch", false}});
      if (c.answer == Answer::NotAnObject) answer("getUserInfoByUdid", "Success");
    }
    settle();
    EXPECT_FALSE(native().activityIndicator());
    EXPECT_EQ(alertTitles(), c.alerts);
    EXPECT_EQ(scene(), "home");
    EXPECT_EQ(clears, 0);
  }
}

TEST_F(NoticeTest, AMessageFromAFriendOpensTheConversation) {
  play::goToNotif::runNotice("notificationsList", notice({{"t", "pm"}, {"u", "G:friend"}}));
  answer("checkIfFriends", {{"isFriend", true}});
  EXPECT_TRUE(native().activityIndicator());
  answer("getUserInfoByUdid", {{"foundMatch", true}, {"udid", "G:friend"}, {"nickname", "Pal"}, {"userid", "42"}});
  settle();
  EXPECT_EQ(scene(), "chat");
  EXPECT_EQ(top("section"), "pm");
  EXPECT_EQ(top("fetchUdid"), "G:friend");
  EXPECT_EQ(top("prevScene"), "home");

  // Signed out, a message asks for the sign-in and sends nothing.
  core::globals().gamecenter = false;
  play::goToNotif::runNotice("notificationsList", notice({{"t", "pm"}, {"u", "G:friend"}}));
  EXPECT_EQ(requests("checkIfFriends").size(), 1u);
  EXPECT_TRUE(alertTitled("Game Services"));
}

TEST(NoticeBanner, AReleaseDismissesRoutesOrReturns) {
  struct Case {
    float bottomEdge;
    int moves;
    play::BannerRelease expected;
  };
  using R = play::BannerRelease;
  const Case cases[] = {
      {39, 5, R::Dismiss},        // pulled almost away
      {40, 5, R::ReturnToRest},   // not far enough
      {90, 12, R::ReturnToRest},  // a drag down and back
      {39, 4, R::Route},          // few moves are a tap wherever the panel is
      {90, 0, R::Route},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bottomEdge << " px, " << c.moves << " moves");
    EXPECT_EQ(play::bannerReleaseDecision(c.bottomEdge, c.moves), c.expected);
  }
  EXPECT_FLOAT_EQ(play::bannerFollow(0, -30), -30);
  EXPECT_FLOAT_EQ(play::bannerFollow(0, 50), 5);    // below rest, a tenth of the way
  EXPECT_FLOAT_EQ(play::bannerFollow(-20, 50), 3);  // the part below rest only
  EXPECT_EQ(play::bannerText(Json{{"alert", "Swipe to join, Swipe to join"}}, Json{{"t", "invite"}}),
            "Tap to join, Tap to join");
  EXPECT_EQ(play::bannerText(Json{{"alert", "Swipe to join"}}, Json{{"t", "news"}}), "Swipe to join");
}

TEST_F(NoticeTest, TheBannerFollowsTheFingerAndActsOnlyOnATap) {
  const Json news = notice({{"t", "news"}}, "Read this");
  auto show = [&] {
    play::goToNotif::runNotice("alert", news);
    h.advance(500);
    auto banners = play::noticeBanners();
    return banners.empty() ? nullptr : banners.back();
  };

  auto banner = show();
  ASSERT_TRUE(banner);
  EXPECT_TRUE(alertTitles().empty());  // a running app's notice waits for the tap
  EXPECT_TRUE(h.byText("Read this"));
  EXPECT_TRUE(h.byId("noticeBannerIcon"));
  EXPECT_TRUE(h.byText("New notification"));  // news has no header of its own here
  auto panel = play::bannerPanel(banner);
  float rest = test::Harness::bounds(panel).yMax;

  // A short drag down: the panel gives a little, then returns; nothing happens.
  h.drag({{100, 40}, {100, 50}, {100, 60}, {100, 70}, {100, 80}, {100, 90}, {100, 100}});
  h.advance(200);
  EXPECT_FALSE(banner->isRemoved());
  EXPECT_FLOAT_EQ(panel->y, 0);
  EXPECT_TRUE(alertTitles().empty());

  // Pulled almost away: dismissed without acting.
  std::vector<engine::Point> up;
  for (float y = 40; y >= 40 - rest; y -= 8) up.push_back({100, y});
  h.drag(up);
  h.advance(200);
  EXPECT_TRUE(banner->isRemoved());
  EXPECT_TRUE(alertTitles().empty());

  // A tap on a second banner acts on its notice.
  banner = show();
  ASSERT_TRUE(banner);
  h.tap(100, 40);
  h.advance(200);
  EXPECT_TRUE(banner->isRemoved());
  EXPECT_EQ(alertTitles(), std::vector<std::string>{"News!"});
}

TEST_F(NoticeTest, ABannerOfAnInvitationShowsItsHeaderAndTapToJoin) {
  play::goToNotif::runNotice(
      "alert", notice({{"t", "invite"}, {"u", "G:host"}, {"r", "r1"}, {"p", ""}}, "Pal invites you. Swipe to join"));
  h.advance(500);
  EXPECT_TRUE(h.byText("Server invitation"));
  EXPECT_TRUE(h.byText("Pal invites you. Tap to join"));
  if (const char* dir = std::getenv("ZONDREL_SCREENSHOTS")) h.screenshot(std::string(dir) + "/notice_banner.png");
  play::goToNotif::runNotice("alert", {{"alert", "Plain"}});
  h.advance(500);
  ASSERT_EQ(play::noticeBanners().size(), 2u);
  EXPECT_TRUE(h.byText("New notification"));
  // The second banner lies in front of the first.
  auto banners = play::noticeBanners();
  EXPECT_GT(banners[1]->parent()->indexOf(banners[1].get()), banners[0]->parent()->indexOf(banners[0].get()));
}

TEST_F(NoticeTest, RegistrationReportsTheTokenAndPushesBecomeBanners) {
  auto& push = h.rt().get<engine::Push>();
  push.setBadge(5);
  play::notifications::init();
  h.frames(2);
  EXPECT_EQ(push.badge(), 0);
  EXPECT_EQ(core::globals().pushtoken, "dev-push-token");
  ASSERT_EQ(requests("addUser").size(), 1u);
  EXPECT_EQ(requests("addUser")[0].second, creator::requestEnvelope({{"type", "push"},
                                                                     {"pushtoken", "dev-push-token"},
                                                                     {"nickname", "Me"},
                                                                     {"appstore", core::globals().appstore},
                                                                     {"udid", "G:me"}}));

  // A delivered push shows its banner.
  push.setBadge(2);
  push.deliver({{"alert", "Hi"}, {"custom", R"({"t":"pm","u":"G:friend"})"}});
  h.advance(500);
  EXPECT_EQ(push.badge(), 0);
  EXPECT_EQ(play::noticeBanners().size(), 1u);
  EXPECT_TRUE(h.byText("New message"));
}

}  // namespace
