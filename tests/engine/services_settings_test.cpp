/*
 * Checks how settings are built from a JSON file plus command-line overrides, and which values are
 * refused with what message. The executable's own options get the same treatment through a
 * separate parser that throws a different exception type. The tests after that run the sound, game
 * network, push and device services on the fixture's runtime. There, answers arrive as the runtime
 * is stepped or advanced, so a test calls, steps, and then looks at what its callback collected.
 */
#include <fstream>

#include "engine/command_line.h"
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
  // Both spellings, "--set key=value" and "--set=key=value", are taken, and the plain word "run"
  // causes no error. A value that parses as JSON keeps its type, so 20000 is a number and true a
  // boolean; "iPhone OS" does not parse and stays text.
  Settings s = Settings::fromCommandLine({"--set", "device.platform=iPhone OS", "--set=signallingPort=20000", "--set",
                                          "gameNetwork.signInFails=true", "--set", "new.deep.key={\"a\":[1]}", "run"},
                                         Settings::defaultFile());
  EXPECT_EQ(s.getString("device.platform"), "iPhone OS");
  EXPECT_EQ(s.getString("device.model"), "Pixel Sim");  // siblings survive
  EXPECT_EQ(s.getInt("signallingPort"), 20000);
  EXPECT_TRUE(s.getBool("gameNetwork.signInFails"));
  // Neither "new" nor "new.deep" has to exist beforehand: the parents are created on the way to
  // the key.
  EXPECT_EQ(s.get("new.deep.key"), Json::parse(R"({"a":[1]})"));
  EXPECT_EQ(s.getString("missing.key", "fallback"), "fallback");
  EXPECT_TRUE(s.get("missing").is_null());
  // An override without "=" has no value to set, so it throws instead of being ignored.
  EXPECT_THROW(Settings::fromCommandLine({"--set", "novalue"}, Settings::defaultFile()), std::runtime_error);
  EXPECT_THROW(Settings::fromCommandLine({"--settings", "/nonexistent.json"}, ""), std::runtime_error);
}

// The message of the error fromCommandLine throws, or "" when the settings were taken.
std::string refusal(const std::vector<std::string>& args, const std::string& file = Settings::defaultFile()) {
  // Only runtime_error is turned into text. An exception of another type leaves this function and
  // fails the test.
  try {
    Settings::fromCommandLine(args, file);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(ServicesSettings, ValuesThatCannotBeUsedAreRefusedNamingKeyAndValue) {
  struct Case {
    const char* set;
    const char* mention;  // "" when the value is usable
  };
  // The message shows the value after parsing, so 1e300 comes back as 1e+300 and "750" loses its
  // quotes. Quoted numbers are judged per key: a port accepts "20000", a pixel width does not
  // accept "750".
  const Case cases[] = {
      {"device.pixelWidth=-5", "device.pixelWidth = -5"},
      {"device.pixelHeight=1e300", "device.pixelHeight = 1e+300"},
      {"device.pixelWidth=12.5", "device.pixelWidth = 12.5"},
      {"device.pixelWidth=\"750\"", "device.pixelWidth = 750"},  // the screen reads only numbers
      {"signallingPort=notanumber", "signallingPort = notanumber"},
      {"signallingPort=70000", "signallingPort = 70000"},
      {"devBackendPort=0", "devBackendPort = 0"},
      {"httpMaxAnswerBytes=-1", "httpMaxAnswerBytes = -1"},
      {"gameNetwork.signInFails=yes", "gameNetwork.signInFails = yes"},
      {"device.statusBarHeight=inf", "device.statusBarHeight = inf"},
      {"device.platform=[1]", "device.platform = [1]"},
      // usable ones
      {"signallingPort=\"20000\"", ""},
      {"device.pixelWidth=1080", ""},
      {"httpMaxAnswerBytes=1024", ""},
      {"device.statusBarHeight=0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    std::string why = refusal({"--set", c.set});
    // Compares the first character with the terminator, which is how an empty C string is
    // recognised.
    if (*c.mention == 0) {
      EXPECT_EQ(why, "");
    } else {
      // For signallingPort=70000 the text looked for is "setting signallingPort = 70000: cannot be
      // used".
      EXPECT_NE(why.find(std::string("setting ") + c.mention + ": cannot be used"), std::string::npos) << why;
    }
  }
}

TEST(ServicesSettings, AFileThatIsNotValidJsonSaysWhereTheParseFailed) {
  std::string path = testing::TempDir() + "zondrel-broken-settings.json";
  struct Case {
    const char* text;
    const char* mention;
  };
  const Case cases[] = {
      {"{\n  \"signallingPort\": 19132,\n  \"device\": {\n}", "line 4"},
      {"{\"a\": tru}", "line 1"},
      {"[1]", "not a JSON object"},
      {"", "not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before refusal() reads it. Opening it also truncates what the previous case wrote.
    std::ofstream(path) << c.text;
    std::string why = refusal({}, path);
    EXPECT_NE(why.find(path), std::string::npos) << why;
    EXPECT_NE(why.find(c.mention), std::string::npos) << why;
  }
  // The brackets balance, so the text is well-formed JSON and depth is the only reason left to
  // refuse it.
  std::string deep = std::string(3000, '[') + std::string(3000, ']');
  std::ofstream(path) << "{\"a\":" << deep << "}";
  EXPECT_NE(refusal({}, path).find("nested deeper than"), std::string::npos);
  std::remove(path.c_str());
}

TEST(ServicesSettings, NumbersOutOfRangeReadClampedNotUndefined) {
  // Converting a double outside the int64_t range is undefined in C++, so 1e300 has to be clamped
  // before the cast. Text counts as a number only when all of it parses: "42" gives 42, while "4x"
  // gives the caller's default and not 4.
  Settings s(Json::parse(R"({"big": 1e300, "small": -1e300, "text": "42", "junk": "4x"})"));
  EXPECT_EQ(s.getInt("big"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(s.getInt("small"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(s.getInt("text"), 42);
  EXPECT_EQ(s.getInt("junk", 7), 7);
  EXPECT_DOUBLE_EQ(s.getDouble("text"), 42);
}

TEST(ServicesSettings, ExecutableOptionsRefuseValuesThatCannotBeUsed) {
  struct Case {
    std::vector<std::string> args;
    const char* mention;  // "" when taken
  };
  // 99999999999999999999 is all digits but larger than any 64-bit integer, so overflow must be
  // refused too. "12x" checks that trailing characters are not dropped to leave 12.
  const Case cases[] = {
      {{"--frames", "abc"}, "--frames abc: cannot be used"},
      {{"--frames", "-3"}, "--frames -3: cannot be used"},
      {{"--frames", "12x"}, "--frames 12x"},
      {{"--frames", "99999999999999999999"}, "--frames 99999999999999999999"},
      {{"--frames"}, "--frames needs a value"},
      {{"--window-scale", "0"}, "--window-scale 0: cannot be used"},
      {{"--window-scale", "nan"}, "--window-scale nan"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"--headless", "--frames", "120", "--window-scale", "0.5", "--screenshot", "out.png"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    std::string why;
    // Declared outside the try block so that the parsed values can still be checked after it.
    engine::CommandLineOptions o;
    try {
      o = engine::parseCommandLineOptions(c.args);
    } catch (const std::invalid_argument& e) {
      why = e.what();
    }
    if (*c.mention == 0) {
      EXPECT_EQ(why, "");
      EXPECT_TRUE(o.headless);
      EXPECT_EQ(o.frames, 120);
      EXPECT_FLOAT_EQ(o.windowScale, 0.5f);
      EXPECT_EQ(o.screenshot, "out.png");
    } else {
      EXPECT_NE(why.find(c.mention), std::string::npos) << why;
    }
  }
}

using ServicesMisc = svc::ServiceTest;

TEST_F(ServicesMisc, SoundAskedAsMp3LoadsTheShippedWav) {
  // The resolved path may begin with any directory, so only its tail is looked for.
  EXPECT_NE(engine::resolveSoundFile("sfx/newuserjoined.mp3").find("sfx/newuserjoined.wav"), std::string::npos);
  EXPECT_EQ(engine::resolveSoundFile("sfx/none.mp3"), "");
  auto real = engine::makeSdlSound();  // SDL's dummy driver in tests
  int h = real->load("sfx/newuserjoined.mp3");
  EXPECT_NE(h, 0);
  real->play(h);
  auto& fake = rt_->get<engine::FakeSound>();
  fake.play(fake.load("sfx/newuserjoined.mp3"));
  // The fake counts plays under the name that was asked for, still ending in .mp3, not under the
  // resolved .wav.
  EXPECT_EQ(fake.plays("sfx/newuserjoined.mp3"), 1);
}

TEST_F(ServicesMisc, GameNetworkSignsInAfterAFrameAndKeepsTheBestScore) {
  auto& gn = engine::gameNetwork();
  std::vector<engine::GameNetEvent> got;
  // All three requests share this callback, so the index in got follows the order of the calls:
  // init, login, requestLocalPlayer.
  auto keep = [&](const engine::GameNetEvent& e) { got.push_back(e); };
  gn.init("google", keep);
  EXPECT_TRUE(got.empty());  // never inside the call
  rt_->step();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].data);
  // Makes only the login fail. The local player asked for right after it is still answered, in the
  // same step.
  gn.setLoginFails(true);
  gn.login(keep);
  gn.requestLocalPlayer(keep);
  rt_->step();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_TRUE(got[1].isError);
  EXPECT_EQ(got[2].playerID, "G:1001");
  EXPECT_EQ(got[2].alias, "DevPlayer");
  gn.setHighScore("zondrel.snake.highscore", 30);
  // A lower score must not replace the stored one: 12 after 30 leaves 30.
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
  // Written before watchInbox, so this line counts as already waiting and not as a new arrival.
  engine::files::writePath(inbox, "{\"alert\":\"old\"}\n");
  p.watchInbox(inbox);
  // Rewrites the whole file but keeps the old line as its beginning, so to the watcher it looks
  // like lines appended at the end.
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
  // The id returned by addSystemListener is what ends the subscription; the resume event sent next
  // must not be recorded.
  engine::device().removeSystemListener(id);
  engine::device().emitSystemEvent("applicationResume");
  EXPECT_EQ(seen, std::vector<std::string>{"applicationSuspend"});
}

}  // namespace
