#include "engine/services/device.h"
#include "engine/services/files.h"
#include "engine/services/gamenet.h"
#include "engine/services/push.h"
#include "engine/services/settings.h"
#include "engine/services/sound.h"
#include "services_fixture.h"

namespace {

using engine::Json;
using engine::Settings;

TEST(ServicesSettings, CommandLineOverridesDottedKeysAsJsonOrText) {
  Settings s = Settings::fromCommandLine({"--set", "device.platform=iPhone OS", "--set=signallingPort=20000", "--set",
                                          "gameNetwork.signInFails=true", "--set", "new.deep.key={\"a\":[1]}", "run"},
                                         Settings::defaultFile());
  EXPECT_EQ(s.getString("device.platform"), "iPhone OS");
  EXPECT_EQ(s.getString("device.model"), "Pixel Sim");  // siblings survive
  EXPECT_EQ(s.getInt("signallingPort"), 20000);
  EXPECT_TRUE(s.getBool("gameNetwork.signInFails"));
  EXPECT_EQ(s.get("new.deep.key"), Json::parse(R"({"a":[1]})"));
  EXPECT_EQ(s.getString("missing.key", "fallback"), "fallback");
  EXPECT_TRUE(s.get("missing").is_null());
  EXPECT_THROW(Settings::fromCommandLine({"--set", "novalue"}, Settings::defaultFile()), std::runtime_error);
  EXPECT_THROW(Settings::fromCommandLine({"--settings", "/nonexistent.json"}, ""), std::runtime_error);
}

using ServicesMisc = svc::ServiceTest;

TEST_F(ServicesMisc, SoundAskedAsMp3LoadsTheShippedWav) {
  EXPECT_NE(engine::resolveSoundFile("sfx/newuserjoined.mp3").find("sfx/newuserjoined.wav"), std::string::npos);
  EXPECT_EQ(engine::resolveSoundFile("sfx/none.mp3"), "");
  auto real = engine::makeSdlSound();  // SDL's dummy driver in tests
  int h = real->load("sfx/newuserjoined.mp3");
  EXPECT_NE(h, 0);
  real->play(h);
  auto& fake = rt_->get<engine::FakeSound>();
  fake.play(fake.load("sfx/newuserjoined.mp3"));
  EXPECT_EQ(fake.plays("sfx/newuserjoined.mp3"), 1);
}

TEST_F(ServicesMisc, GameNetworkSignsInAfterAFrameAndKeepsTheBestScore) {
  auto& gn = engine::gameNetwork();
  std::vector<engine::GameNetEvent> got;
  auto keep = [&](const engine::GameNetEvent& e) { got.push_back(e); };
  gn.init("google", keep);
  EXPECT_TRUE(got.empty());  // never inside the call
  rt_->step();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].data);
  gn.setLoginFails(true);
  gn.login(keep);
  gn.requestLocalPlayer(keep);
  rt_->step();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_TRUE(got[1].isError);
  EXPECT_EQ(got[2].playerID, "G:1001");
  EXPECT_EQ(got[2].alias, "DevPlayer");
  gn.setHighScore("zondrel.snake.highscore", 30);
  gn.setHighScore("zondrel.snake.highscore", 12);
  EXPECT_EQ(gn.highScore("zondrel.snake.highscore"), 30);
}

TEST_F(ServicesMisc, PushDeliversTokenNotificationsAndInboxLines) {
  auto& p = engine::push();
  std::vector<engine::PushEvent> got;
  p.setListener([&](const engine::PushEvent& e) { got.push_back(e); });
  p.registerForPush();
  rt_->step();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].token, "dev-push-token");

  std::string inbox = tmpPath("inbox.jsonl");
  engine::files::writePath(inbox, "{\"alert\":\"old\"}\n");
  p.watchInbox(inbox);
  engine::files::writePath(inbox,
                           "{\"alert\":\"old\"}\n{\"alert\":\"Hi\",\"custom\":{\"t\":\"pm\"}}\nnot json\n{\"ale");
  rt_->advance(1100);
  ASSERT_EQ(got.size(), 2u);  // the old line, the broken line and the half-written line are not delivered
  EXPECT_EQ(got[1].alert, "Hi");
  EXPECT_EQ(got[1].custom["t"], "pm");
}

TEST_F(ServicesMisc, DeviceReadsTheSettingsAndTellsListenersOfLifeCycle) {
  EXPECT_EQ(engine::device().info().platform, "Android");
  EXPECT_EQ(engine::device().info().connectionType, "wifi");
  std::vector<std::string> seen;
  int id = engine::device().addSystemListener([&](const engine::SystemEvent& e) { seen.push_back(e.type); });
  engine::device().emitSystemEvent("applicationSuspend");
  engine::device().removeSystemListener(id);
  engine::device().emitSystemEvent("applicationResume");
  EXPECT_EQ(seen, std::vector<std::string>{"applicationSuspend"});
}

}  // namespace
