/*
 * Follows a launch from the first request to the home page. The launch asks for the settings and
 * then for an announcement; the settings answer fills the globals, starts the engine and brings up
 * the home scene under a fading splash. Tests hold both answers in hand, so they can fail them,
 * swap their order or send odd values, and then check that the user still arrives at home. Others
 * cover the purge of temporary images, launches from a notification and the simulator's shorter
 * path.
 */
#include <cstdint>
#include <limits>
#include <set>

#include "core/creator/app_data.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/request.h"
#include "engine/services/files.h"
#include "startup_fixture.h"

namespace starttest {
namespace {

// The refresh time is given as text on purpose: "15000" must end up as the number 15000.0 in the
// globals.
const Json kFullAnswer = {
    {"backgroundRefreshTime", "15000"},
    {"notificationHeaders", {{"news", {{"header", "News"}}}}},
    {"whatsHotCategories", {"pvp"}},
    {"isGoogleResize", false},
    {"signInMessages", {"Hi"}},
    {"imageSizeLimit", 2048},
    {"pmPollingTime", 7000},
    {"promoImages", {{{"img", "a.png"}}}},
    {"identifier", "srv-id"},
    {"voiceFix", true},
};

// Gathers the fields that an answer sets into one record, so that a single comparison covers them
// and a failure prints both sides in full.
Json settingsSnapshot() {
  const auto& g = core::globals();
  return {{"backgroundRefreshTime", g.backgroundRefreshTime},
          {"notificationHeaders", g.notificationHeaders},
          {"whatsHotCategories", g.whatsHotCategories},
          {"isGoogleResize", g.isGoogleResize},
          {"signInMessages", g.signInMessages},
          {"imageSizeLimit", g.imageSizeLimit},
          {"pmPollingTime", g.pmPollingTime},
          {"promoImages", g.promoImages},
          {"identifier", g.identifier},
          {"voiceFix", g.voiceFix}};
}

TEST_F(StartupTest, SendsGetAppInfoAndThenTheAnnouncementCheck) {
  launch();
  auto names = requestNames();
  // Stops the test here if a request is missing, as the indexing below would otherwise read past
  // the end.
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[0], "getAppInfo");
  EXPECT_EQ(names[1], "checkAlert");
  Json params = requests("getAppInfo")[0].second;
  EXPECT_EQ(params.value("environment", ""), "device");
  EXPECT_EQ(params.value("appstore", ""), "google");
  EXPECT_EQ(params.value("os", ""), "Android");
}

TEST_F(StartupTest, TheAnswerStoresTheSettingsAndMissingPeriodsKeepTheirDefaults) {
  struct Case {
    const char* name;
    Json answer;
    Json expected;
  };
  // Missing keys clear their fields, except the periods and the limit, which keep the table's defaults.
  const Json kDefaults = {{"backgroundRefreshTime", 0.0},
                          {"notificationHeaders", Json::object()},
                          {"whatsHotCategories", Json::array()},
                          {"isGoogleResize", false},
                          {"signInMessages", Json::array()},
                          {"imageSizeLimit", 10485760},
                          {"pmPollingTime", 5000.0},
                          {"promoImages", Json::array()},
                          {"identifier", ""},
                          {"voiceFix", false}};
  // The rows run from a complete answer to values of the wrong kind. Brace depth matters in them:
  // promoImages is a list holding one record in the full answer but a bare record in the last row,
  // which therefore counts as another kind and gives the default.
  const Case cases[] = {
      {"full answer",
       kFullAnswer,
       {{"backgroundRefreshTime", 15000.0},
        {"notificationHeaders", {{"news", {{"header", "News"}}}}},
        {"whatsHotCategories", {"pvp"}},
        {"isGoogleResize", false},
        {"signInMessages", {"Hi"}},
        {"imageSizeLimit", 2048},
        {"pmPollingTime", 7000.0},
        {"promoImages", {{{"img", "a.png"}}}},
        {"identifier", "srv-id"},
        {"voiceFix", true}}},
      {"empty answer", Json::object(), kDefaults},
      {"periods that are no numbers",
       {{"backgroundRefreshTime", "soon"}, {"pmPollingTime", nullptr}, {"imageSizeLimit", -1}},
       kDefaults},
      {"limit and periods not finite", {{"imageSizeLimit", "inf"}, {"pmPollingTime", "nan"}}, kDefaults},
      {"limit and periods too large",
       {{"imageSizeLimit", 1e300}, {"backgroundRefreshTime", 1e300}},
       [&] {
         Json e = kDefaults;
         // 1e300 does not fit a 64-bit integer, so the limit is expected to stop at the largest
         // one and not at whatever a plain cast would give.
         e["imageSizeLimit"] = std::numeric_limits<int64_t>::max();
         // The refresh period is capped at one day, 86,400,000 milliseconds.
         e["backgroundRefreshTime"] = 24.0 * 60 * 60 * 1000;
         return e;
       }()},
      {"values of other kinds",
       {{"isGoogleResize", "yes"},
        {"voiceFix", 1},
        {"identifier", 5},
        {"notificationHeaders", "x"},
        {"promoImages", {{"img", "a.png"}}}},
       kDefaults},
  };
  for (const auto& c : cases) {
    core::resetGlobals();
    // Old values are planted first. Without them a field that the answer failed to clear would
    // look the same as one that was cleared.
    core::globals().identifier = "old";
    core::globals().whatsHotCategories = Json::array({"old"});
    play::applyAppInfo(c.answer);
    EXPECT_EQ(settingsSnapshot(), c.expected) << c.name;
  }
}

TEST_F(StartupTest, TheAnswerStartsTheEngineAndShowsHomeBehindTheFadingSplash) {
  launch();
  auto plugin = std::dynamic_pointer_cast<plugins::SimulatedMinecraftPlugin>(core::globals().minecraft);
  ASSERT_TRUE(plugin);
  // Searches the simulated plug-in's call record, so the same check can be made before and after
  // the answer.
  auto started = [&] {
    for (const auto& c : plugin->calls())
      if (c.op == "start_engine") return true;
    return false;
  };
  ASSERT_TRUE(play::splash());
  EXPECT_FALSE(started());
  EXPECT_EQ(sceneward::getCurrScene(), "main");

  answer("getAppInfo", kFullAnswer);
  EXPECT_TRUE(started());
  EXPECT_TRUE(play::registrationReleased());
  double answeredAt = h.now();
  h.frames(3);
  EXPECT_EQ(sceneward::getCurrScene(), "home");
  auto blocker = h.byId("splashTouchBlocker");
  ASSERT_TRUE(blocker);

  // The target is 2600 ms after the answer. The frames drawn above have already used part of that
  // time, so the current clock is subtracted instead of advancing by the full amount.
  h.advance(answeredAt + 2000 + 600 - h.now());
  ASSERT_TRUE(play::splash()) << "the splash still fades";
  EXPECT_LT(play::splash()->alpha, 1.f);
  EXPECT_TRUE(h.byId("splashTouchBlocker"));
  // Now at 2800 ms after the answer, both the splash and the blocker that catches touches under it
  // must be gone; a blocker left behind would make the home page deaf to taps.
  h.advance(200);
  EXPECT_FALSE(play::splash());
  EXPECT_FALSE(h.byId("splashTouchBlocker"));
  EXPECT_EQ(sceneward::getCurrScene(), "home");
}

TEST_F(StartupTest, AFailedSettingsRequestAsksAgainOnceOopsIsDismissed) {
  struct Case {
    const char* name;
    int status;  // -1: no answer at all
    std::string body;
  };
  const Case cases[] = {
      {"no connection", -1, ""},
      {"server error", 500, "error"},
      {"not a record", 200, "<html>"},
      {"nested too deeply", 200, "{\"voiceFix\":" + std::string(20000, '[') + std::string(20000, ']') + "}"}};
  // The rows form a chain. The first one launches the app; dismissing its alert sends a new
  // request, and that request is the one the next row fails. The last retry is answered properly
  // after the loop.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    size_t before = requests("getAppInfo").size();
    if (before == 0) launch();
    int id = pending("getAppInfo");
    // An id of 0 means that nothing is waiting, which here would show that the previous row's
    // retry was not sent.
    ASSERT_NE(id, 0);
    if (c.status < 0) {
      http().fail(id);
    } else {
      http().complete(id, c.status, c.body);
    }
    h.frames(2);
    const auto* oops = alertTitled(creator::kRequestErrorHeader);
    ASSERT_TRUE(oops);
    EXPECT_EQ(oops->message, creator::kRequestErrorMessage);
    EXPECT_EQ(sceneward::getCurrScene(), "main");
    EXPECT_FALSE(play::registrationReleased());
    // Counted while the alert is still up, so the increase checked below can be put down to the
    // dismissal.
    size_t asked = requests("getAppInfo").size();
    native().clickAlert(oops->id, 1);
    h.frames(2);
    EXPECT_EQ(requests("getAppInfo").size(), asked + 1);
  }
  answer("getAppInfo", kFullAnswer);
  h.frames(30);
  EXPECT_EQ(sceneward::getCurrScene(), "home");
}

TEST_F(StartupTest, AFailedSettingsRequestAsksAgainWhenAnIdenticalOopsStandsInForItsOwn) {
  launch();
  // The announcement check fails first: its "Oops!" is up when the settings fail too.
  http().fail(pending("checkAlert"));
  h.frames(2);
  ASSERT_TRUE(alertTitled(creator::kRequestErrorHeader));
  http().fail(pending("getAppInfo"));
  h.frames(2);
  // Two requests have failed but one alert is up. The settings retry therefore cannot hang on an
  // alert of its own and has to notice when the shared one goes away.
  ASSERT_EQ(alertTitles(), std::vector<std::string>{creator::kRequestErrorHeader}) << "shown once";
  size_t asked = requests("getAppInfo").size();
  h.advance(5000);
  EXPECT_EQ(requests("getAppInfo").size(), asked) << "nothing is asked while the alert is up";

  native().clickAlert(alertTitled(creator::kRequestErrorHeader)->id, 1);
  h.advance(300);
  ASSERT_EQ(requests("getAppInfo").size(), asked + 1);
  answer("getAppInfo", kFullAnswer);
  h.frames(30);
  EXPECT_EQ(sceneward::getCurrScene(), "home");
  // Another second passes to catch a second retry, which would appear if both the shared alert and
  // some later check asked again.
  h.advance(1000);
  EXPECT_EQ(requests("getAppInfo").size(), asked + 1) << "asked once only";
}

TEST_F(StartupTest, TheAnnouncementIsShownWhenTheSettingsAnswerFirst) {
  launch();
  answer("getAppInfo", kFullAnswer);
  h.frames(30);
  ASSERT_EQ(sceneward::getCurrScene(), "home");
  // The announcement answer arrives last here, after the home scene has replaced the first one,
  // and must still find its way to the screen.
  answer("checkAlert", {{"id", 3}, {"alwaysShowNativePopup", true}, {"header", "Welcome"}, {"message", "Hi"}});
  EXPECT_TRUE(alertTitled("Welcome"));
}

TEST_F(StartupTest, ALaunchNoticeWhoseCustomTextIsNestedTooDeeplyLeavesTheUserOnHome) {
  std::string deep = R"({"t":"news","x":)" + std::string(20000, '[') + std::string(20000, ']') + "}";
  // Set before launch, because the notice has to be there when the app starts. The custom part is
  // handed over as text, so the depth is met when the app parses it.
  push().setLaunchNotification({{"alert", "Big update"}, {"custom", deep}});
  launch();
  answer("getAppInfo", kFullAnswer);
  h.frames(30);
  EXPECT_EQ(sceneward::getCurrScene(), "home");
  // The notice is dropped whole: its type "news" sits in the same text that cannot be read.
  EXPECT_FALSE(alertTitled("News!"));
}

TEST_F(StartupTest, AppDataWhoseRateRecordLacksItsCountStillReachesHome) {
  Json record = creator::defaultAppData();
  record["rateApp2"] = {{"hasRated", "no"}};
  // Written before launch so that the app loads this record as its saved data. The record has
  // hasRated but no checks.
  ASSERT_TRUE(engine::files::write(creator::kAppDataFile, engine::BaseDir::Documents, creator::encodeAppData(record)));
  launch();
  answer("getAppInfo", kFullAnswer);
  h.frames(30);
  EXPECT_EQ(sceneward::getCurrScene(), "home");
  // The missing count is filled in and the visit to home is included, giving 2, while the stored
  // "no" is kept.
  EXPECT_EQ(creator::appData()["rateApp2"], (Json{{"checks", 2}, {"hasRated", "no"}})) << "the home visit counted";
}

TEST_F(StartupTest, ThePurgeDeletesCachedImagesAndDownloadsOnly) {
  struct Case {
    const char* file;
    bool deleted;
  };
  // The pairs are chosen to separate near matches: "pm-img-4.jpg" goes but "pmnotes.txt" stays,
  // and "download" counts at the start of a name, so "xdownload.bin" stays too.
  const Case cases[] = {
      {"pm-img-4.jpg", true},        // kept for a run, deleted at launch
      {"ti-12.jpg", true},           // short-lived kind
      {"avl-leftmenu-1.jpg", true},  // first two letters are a prefix
      {"fswelcome.png", true},       {"download-123", true},
      {"downloadedThing.txt", true}, {"zz-other.png", false},  // an image of no cache kind
      {"notes.txt", false},          {"pmnotes.txt", false},   // a prefix, but no image
      {"xdownload.bin", false},
  };
  // The files are written together before the single purge, so a wrong deletion cannot be hidden
  // by a later write.
  for (const auto& c : cases) ASSERT_TRUE(engine::files::write(c.file, engine::BaseDir::Temporary, "x"));
  play::purgeTempImages();
  for (const auto& c : cases)
    EXPECT_EQ(!engine::files::exists(c.file, engine::BaseDir::Temporary), c.deleted) << c.file;
}

TEST_F(StartupTest, ALaunchFromNewsShowsHomeThenTheNewsAlert) {
  struct Case {
    Json custom;
    std::vector<std::string> buttons;
  };
  const Case cases[] = {
      {Json{{"t", "news"}, {"url", "https://news.example.invalid/1"}}, {"Later", "Check it out!"}},
      {Json{{"t", "news"}}.dump(), {"Got it!"}},  // custom as JSON text, no link
  };
  for (const auto& c : cases) {
    // Starts the second row from a clean app. The home scene is registered again afterwards, since
    // the launch below needs it to reach home.
    test::resetAppState();
    servers::registerHomeScene();
    push().setLaunchNotification({{"alert", "Big update"}, {"custom", c.custom}});
    launch();
    answer("getAppInfo", kFullAnswer);
    h.frames(30);
    EXPECT_EQ(sceneward::getCurrScene(), "home");
    const auto* news = alertTitled("News!");
    ASSERT_TRUE(news);
    EXPECT_EQ(news->message, "Big update");
    EXPECT_EQ(news->buttons, c.buttons);
    // Buttons count from 1, so the size of the list is the number of the last one: 2 is "Check it
    // out!" in the first row, 1 is "Got it!" in the second.
    native().clickAlert(news->id, static_cast<int>(c.buttons.size()));
    if (c.buttons.size() == 2) {
      ASSERT_FALSE(native().openedUrls().empty());
      EXPECT_EQ(native().openedUrls().back(), "https://news.example.invalid/1");
    }
  }
}

// The same fixture with the device reported as an iPhone simulator, which sends the launch down
// its own branch.
class SimulatorStartupTest : public StartupTest {
 protected:
  SimulatorStartupTest() : StartupTest(Json{{"device.environment", "simulator"}, {"device.platform", "iPhone OS"}}) {}
};

// The request still says Android although the platform is "iPhone OS". The answer then starts the
// refresh timer and its first updateActivity at once, but its identifier "srv-id" is not stored,
// so the full answer is not applied on this path.
TEST_F(SimulatorStartupTest, SendsAndroidStartsTheRefreshAtTheAnswerAndStartsNoEngine) {
  launch();
  ASSERT_EQ(requests("getAppInfo").size(), 1u);
  EXPECT_EQ(requests("getAppInfo")[0].second.value("os", ""), "Android");
  EXPECT_FALSE(core::globals().minecraft);
  answer("getAppInfo", kFullAnswer);
  EXPECT_TRUE(core::globals().backgroundRefreshT);
  EXPECT_EQ(requests("updateActivity").size(), 1u);
  EXPECT_EQ(core::globals().identifier, "");
  h.frames(30);
  EXPECT_EQ(sceneward::getCurrScene(), "home");
}

}  // namespace
}  // namespace starttest
