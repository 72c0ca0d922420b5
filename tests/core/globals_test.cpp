#include "core/globals.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/config.h"
#include "core/signal.h"
#include "engine/services/settings.h"
#include "engine/shell/screen.h"
#include "plugins/minecraft.h"
#include "support/harness.h"

namespace {

using engine::Json;

// A harness for a simulated device: `device` overrides the settings' "device" keys.
test::Harness::Options deviceOptions(const Json& device, float contentWidth = 375, float contentHeight = 667) {
  test::Harness::Options o;
  for (const auto& [k, v] : device.items()) o.settings["device." + k] = v;
  o.screen.contentWidth = contentWidth;
  o.screen.contentHeight = contentHeight;
  return o;
}

class GlobalsTest : public ::testing::Test {
 protected:
  void TearDown() override { core::resetGlobals(); }
};

TEST_F(GlobalsTest, DeviceDerivations) {
  struct Case {
    const char* what;
    Json device;
    std::string imgSuff;
    bool iPhone6;
    std::string appstore;
  };
  const std::vector<Case> cases = {
      {"iPhone 1334 px high",
       {{"model", "iPhone"}, {"platform", "iPhone OS"}, {"pixelHeight", 1334}, {"targetStore", "apple"}},
       "-667h",
       true,
       "apple"},
      {"iPod touch 1136 px high",
       {{"model", "iPod touch"}, {"platform", "iPhone OS"}, {"pixelHeight", 1136}},
       "-568h",
       false,
       "google"},
      {"iPhone 1920 px high", {{"model", "iPhone"}, {"pixelHeight", 1920}}, "-736h", false, "google"},
      {"iPad of the same height", {{"model", "iPad"}, {"pixelHeight", 1334}}, "", false, "google"},
      {"Android phone, store none",
       {{"model", "Pixel"}, {"platform", "Android"}, {"pixelHeight", 1334}, {"targetStore", "none"}},
       "",
       false,
       "google"},
  };
  for (const auto& c : cases) {
    test::Harness h(deviceOptions(c.device));
    core::resetGlobals();
    const core::Globals& g = core::globals();
    EXPECT_EQ(g.imgSuff, c.imgSuff) << c.what;
    EXPECT_EQ(g.isiPhone6, c.iPhone6) << c.what;
    EXPECT_EQ(g.appstore, c.appstore) << c.what;
    EXPECT_EQ(g.model, c.device["model"].get<std::string>()) << c.what;
  }
}

TEST_F(GlobalsTest, LayoutFollowsTheContentWidth) {
  {
    test::Harness h(deviceOptions({{"pixelWidth", 1280}, {"pixelHeight", 1920}, {"statusBarHeight", 24}}, 640, 960));
    core::resetGlobals();
    const core::Globals& g = core::globals();
    EXPECT_FLOAT_EQ(g._W, 640);
    EXPECT_FLOAT_EQ(g._H, 960);
    EXPECT_FLOAT_EQ(g.scaleFrom320, 2);
    EXPECT_FLOAT_EQ(g.slideViewSize.width, 640);
    EXPECT_FLOAT_EQ(g.slideViewSize.height, 320);
    EXPECT_FLOAT_EQ(g.profilePictureSize.height, 170);
    EXPECT_FLOAT_EQ(g.pocketMineServersImageHeight, 80);
    EXPECT_FLOAT_EQ(g.contentScaleX, 0.5f);
    EXPECT_FLOAT_EQ(g.statusBarHeight, 24);
    EXPECT_EQ(g.pixelHeight, 1920);
  }

  // floor() matters on a width that does not divide evenly.
  test::Harness odd(deviceOptions({}, 375, 667));
  core::resetGlobals();
  EXPECT_FLOAT_EQ(core::globals().slideViewSize.height, 187);  // floor(160 * 375 / 320) = floor(187.5)
}

TEST_F(GlobalsTest, FontsPerPlatformAreFilesOrKnownNames) {
  core::Fonts android = core::fontsFor("Android");
  core::Fonts other = core::fontsFor("iPhone OS");
  EXPECT_NE(android.regular, other.regular);
  EXPECT_EQ(other.bold, "HelveticaNeue-Bold");
  EXPECT_EQ(other.arialRounded, "Arial Rounded MT Bold");
  for (const auto& f : {android.regular, android.bold, android.boldItalic, android.thin, android.light, android.italic,
                        android.lightItalic, android.arialRounded}) {
    EXPECT_TRUE(std::filesystem::exists(f)) << f;
  }
}

TEST_F(GlobalsTest, ResetGivesInitialValuesAndNoClients) {
  test::Harness h;
  core::resetGlobals();
  core::Globals& g = core::globals();
  g.session = 7;
  g.udid = "G:1";
  g.serversCurrentlyHosted.push_back(1);
  core::resetGlobals();
  EXPECT_EQ(g.session, 0);
  EXPECT_EQ(g.udid, "");
  EXPECT_EQ(g.gamecenter, false);
  EXPECT_EQ(g.onlineFriends, "loading");
  EXPECT_TRUE(g.serversCurrentlyHosted.is_array() && g.serversCurrentlyHosted.empty());
  EXPECT_TRUE(g.userFriends.is_object());
  EXPECT_EQ(g.imageSizeLimit, 10485760);
  EXPECT_TRUE(g.isGoogleResize);
  EXPECT_EQ(g.appToken, "dev-token");
  EXPECT_EQ(g.signal, nullptr);
  EXPECT_EQ(g.minecraft, nullptr);
  ASSERT_EQ(g.commands.size(), 20u);
  EXPECT_EQ(g.commands.front().id, "ban");
  EXPECT_EQ(g.commands.back().id, "voice");
  std::vector<std::string> hostOnly;
  for (const auto& c : g.commands)
    if (c.isHostOnly) hostOnly.push_back(c.id);
  EXPECT_EQ(hostOnly, (std::vector<std::string>{"vaccept", "vdecline", "vlist"}));
  int shortLived = 0;
  for (const auto& [prefix, value] : g.imgSuffixes) shortLived += value;
  EXPECT_EQ(g.imgSuffixes.size(), 14u);
  EXPECT_EQ(shortLived, 9);
}

TEST_F(GlobalsTest, LoadingMakesClientsOncePerRun) {
  struct Case {
    std::string environment;
    bool plugin;
  };
  for (const Case& c : std::vector<Case>{{"device", true}, {"simulator", false}}) {
    test::Harness h(deviceOptions({{"environment", c.environment}}));
    core::resetGlobals();
    core::Globals& g = core::loadGlobals();
    EXPECT_NE(g.signal, nullptr) << c.environment;
    EXPECT_EQ(g.minecraft != nullptr, c.plugin) << c.environment;
    EXPECT_NE(g.newUserJoinedServerSound, 0) << "the join sound is loaded";
    auto first = g.signal;
    ++g.session;
    EXPECT_EQ(core::loadGlobals().signal, first) << "a second load returns the record already made";
    EXPECT_EQ(g.session, 1);
    core::resetGlobals();
  }
}

TEST_F(GlobalsTest, SwitchPicksTheCaseDefaultOrMissing) {
  auto tag = [](const char* t) { return [t](const Json&, const core::Switch&) { return Json(t); }; };
  struct Case {
    Json value;
    core::Switch::Cases cases;
    Json expected;
  };
  const std::vector<Case> cases = {
      {0, {{0, tag("zero")}, {"default", tag("default")}}, "zero"},  // state 0 is a set value
      {5, {{0, tag("zero")}, {"default", tag("default")}}, "default"},
      {nullptr, {{"missing", tag("missing")}, {"default", tag("default")}}, "missing"},
      {false, {{"default", tag("default")}}, "default"},
      {nullptr, {{0, tag("zero")}}, nullptr},
      {"a", {{"a", nullptr}, {"default", tag("default")}}, nullptr},  // an empty operation returns nothing
  };
  for (const auto& c : cases) EXPECT_EQ(core::switch_(c.value).caseof(c.cases), c.expected) << c.value;

  Json seen;
  core::switch_(3).caseof({{3, [&](const Json& v, const core::Switch& s) {
                              seen = {v, s.value};
                              return Json();
                            }}});
  EXPECT_EQ(seen, Json::array({3, 3}));
}

TEST_F(GlobalsTest, HasAllStrings) {
  const Json record = {{"a", "x"}, {"b", ""}, {"n", 1}};
  struct Case {
    Json record;
    std::vector<std::string> names;
    bool expected;
  };
  for (const auto& c : std::vector<Case>{{record, {"a", "b"}, true},
                                         {record, {}, true},
                                         {record, {"a", "n"}, false},
                                         {record, {"missing"}, false},
                                         {Json::array({"a"}), {}, false},
                                         {"a", {}, false}}) {
    EXPECT_EQ(core::has_all_strings(c.record, c.names), c.expected) << c.record;
  }
}

TEST_F(GlobalsTest, EventListenerDispatchCallsTheHandlerOfTheType) {
  std::vector<std::string> log;
  auto listener = core::create_event_listener_dispatch<plugins::MinecraftEvent>(
      {{plugins::events::StatusChanged, [&](const Json& param, const plugins::MinecraftEvent& e) {
          log.push_back(param.dump() + "/" + std::to_string(e.type));
        }}});
  listener({plugins::events::StatusChanged, 11});
  listener({plugins::events::RTC, Json::object()});  // no handler: ignored
  EXPECT_EQ(log, std::vector<std::string>{"11/" + std::to_string(plugins::events::StatusChanged)});
}

TEST(ConfigTest, IpadStretchesAFixedAreaOthersAdapt) {
  core::Config ipad = core::configFor("iPad", "123");
  EXPECT_EQ(ipad.scaleMode, "zoomStretch");
  EXPECT_FLOAT_EQ(ipad.width, 576);
  EXPECT_FLOAT_EQ(ipad.height, 768);
  EXPECT_EQ(ipad.fps, 60);
  EXPECT_EQ(ipad.androidPushSender, "123");
  core::Config phone = core::configFor("iPhone", "");
  EXPECT_EQ(phone.scaleMode, "adaptive");
  EXPECT_FLOAT_EQ(phone.width, 0);
  EXPECT_EQ(phone.iosPushTypes, (std::vector<std::string>{"badge", "sound", "alert", "custom"}));
  struct Case {
    float pixelsPerUnit;
    std::string suffix;
  };
  for (const Case& c : std::vector<Case>{{1, ""}, {2, "@2x"}, {2.4f, "@2x"}, {2.5f, "@3x"}, {3, "@3x"}})
    EXPECT_EQ(core::imageSuffixFor(phone, c.pixelsPerUnit), c.suffix) << c.pixelsPerUnit;
}

}  // namespace
