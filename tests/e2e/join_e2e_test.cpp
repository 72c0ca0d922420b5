// The app, headless, against the development peers on 127.0.0.1: the backend and the signalling server run
// in-process on free ports, a scripted host announces a private room, and the app starts as the executable
// starts it (the fake screen-side services, the real HTTP and WebSocket clients, the simulated plug-in), shows
// the room on its home page and joins it when the row is tapped. Sockets complete in real time while the app's
// clock is virtual, so waits step frames without moving virtual time, bounded by a real-time deadline; the
// splash delay and the join time-out are reached by advancing virtual time explicitly.
#include <gtest/gtest.h>

#ifdef ZONDREL_E2E_PEERS
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "core/creator/event_bus.h"
#include "core/creator/scramble.h"
#include "core/globals.h"
#include "core/signal.h"
#include "devpeer/backend.h"
#include "devpeer/host_client.h"
#include "devpeer/settings.h"
#include "devpeer/signal_hub.h"
#include "e2e/peers.h"
#include "engine/services/device.h"
#include "engine/services/http.h"
#include "engine/services/native.h"
#include "engine/services/websocket.h"
#include "play/main/adverts.h"
#include "play/main/join.h"
#include "play/main/join_windows.h"
#include "play/main/main.h"
#include "play/main/startup.h"
#include "plugins/minecraft_simulated.h"
#include "servers/home.h"
#include "support/app_fixture.h"
#include "support/harness.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"

namespace {

using engine::Json;
constexpr const char* kRoomPassword = "Opal7";

class JoinEndToEnd : public test::e2e::PeersEndToEnd {
 protected:
  void TearDown() override {
    if (host) host->stop();
    PeersEndToEnd::TearDown();
  }

  // Brings the app up as the executable does, with its screens, and waits until the home page stands clear of
  // the splash with the player signed in.
  void startApp() {
    static const bool kScenesAdded = [] {
      play::addSceneInstaller([] {
        servers::registerHomeScene();
        // The page of the running server, as far as a join needs it.
        sceneward::registerScene("joinserver", [](const Json&) { return engine::newGroup(); });
      });
      return true;
    }();
    (void)kScenesAdded;
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_EQ(play::splash(), nullptr) << "the splash has faded";
    ASSERT_EQ(sceneward::getCurrScene(), "home");
    // The first home page of a run shows the banner "COMMANDS ACTIVATED!"; the first touch closes it.
    if (h->byId("commandsBanner")) {
      h->tap(core::globals()._W / 2, core::globals()._H / 2);
      h->advance(400);
    }
    ASSERT_TRUE(waitFor([] { return core::globals().signal->connected(); })) << "the app reaches the signalling server";
  }

  void startHost(bool neverAnswer = false) {
    devpeer::HostOptions o;
    o.name = "Opal Cove";
    o.password = kRoomPassword;
    o.never_answer = neverAnswer;
    startScriptedHost(host, o);
  }

  // Waits for the scripted host's room on the home page and returns its record as the app keeps it.
  Json findHostedRoom() {
    Json found;
    bool shown = waitFor([&] {
      for (const auto& room : core::globals().serversCurrentlyHosted)
        if (room.value("id", Json()) == host->room_id()) found = room;
      auto row = h->byText("Opal Cove");
      return !found.is_null() && row && test::Harness::visible(row);
    });
    return shown ? found : Json();
  }

  // What the player does for a private room: tap its row, type the password into the window's field, return.
  void joinRoomTyping(const Json& room, const std::string& typed) {
    ASSERT_NE(room["public_data"].value("password", ""), "") << "a private room asks for its password";
    h->tap(h->byText("Opal Cove"));
    h->frames(2);
    ASSERT_TRUE(native().clickLast(1)) << "the row's action alert: " << h->screenText();
    h->advance(400);
    h->tap(h->byId("passwordField"));
    h->frames(1);
    ASSERT_TRUE(native().typeText(typed));
    ASSERT_TRUE(native().pressReturn());
    h->frames(2);
    ASSERT_TRUE(play::joinWindowOpen()) << "the window handed the text to the join: " << h->screenText();
    joinStartedAt = h->now();
  }

  std::unique_ptr<devpeer::HostClient> host;
  /// Virtual time just after the password went to the join, in ms.
  double joinStartedAt = 0;
};

TEST_F(JoinEndToEnd, APrivateRoomIsJoinedWithItsPassword) {
  startHost();
  startApp();
  Json room = findHostedRoom();
  ASSERT_FALSE(room.is_null()) << "the app sees the room";
  EXPECT_EQ(room["public_data"]["password"], "*") << "the room announces only that it is private";
  EXPECT_EQ(room["public_data"]["serverName"], "Opal Cove");

  // The home page's follow-up to a join clears the screen's timers and listeners.
  int joined = 0;
  creator::addRuntimeListener("clearLocalTimersAndListeners", [&](Json&) { ++joined; });
  joinRoomTyping(room, kRoomPassword);
  EXPECT_EQ(play::joinWindowType(), "joining");
  ASSERT_TRUE(waitFor([&] { return alertShown("Joined!"); })) << h->screenText();
  EXPECT_EQ(joined, 1);
  EXPECT_FALSE(play::joinWindowOpen());
  EXPECT_EQ(core::globals().joinedServer, "instant");

  ASSERT_TRUE(waitFor([&] { return !requests("hasJoinedServer").empty(); }));
  auto report = requests("hasJoinedServer").front().params;
  EXPECT_EQ(report["udid"], "G:1001");
  EXPECT_EQ(report["type"], "instant");
  EXPECT_EQ(report["serverID"], "G:devhost");
  ASSERT_EQ(requests("checkIfBanned").size(), 1u);
  EXPECT_EQ(requests("checkIfBanned")[0].params["user"], "G:devhost");

  // The host saw the typed password; nothing it announced or sent carried its own.
  for (const auto& f : host->sent()) EXPECT_EQ(f.dump().find(kRoomPassword), std::string::npos) << f.dump();
}

TEST_F(JoinEndToEnd, AWrongPasswordEndsInTheWrongPasswordAlert) {
  startHost();
  startApp();
  Json room = findHostedRoom();
  ASSERT_FALSE(room.is_null());
  joinRoomTyping(room, "opal7");
  ASSERT_TRUE(waitFor([&] { return alertShown("Wrong password"); })) << h->screenText();
  EXPECT_FALSE(play::joinWindowOpen());
  EXPECT_TRUE(core::globals().joinedServer.is_null());
  EXPECT_TRUE(requests("hasJoinedServer").empty());
}

TEST_F(JoinEndToEnd, AHostThatNeverAnswersEndsInJoinTimedOut) {
  startHost(true);
  startApp();
  Json room = findHostedRoom();
  ASSERT_FALSE(room.is_null());
  joinRoomTyping(room, kRoomPassword);
  auto offered = [&] {
    for (const auto& f : host->received())
      if (f.value("action", "") == "host.connect") return true;
    return false;
  };
  ASSERT_TRUE(waitFor(offered)) << "the offer reached the host";
  h->advance(joinStartedAt + 59000 - h->now());
  EXPECT_EQ(play::joinWindowType(), "joining");
  h->advance(1000 + play::kJoinTimeoutFadeMs + 200);
  EXPECT_EQ(play::joinWindowType(), "failedtojoin");
  EXPECT_TRUE(h->has("Join timed out"));
  auto closed = [&] {
    for (const auto& f : signal->hub().frames())
      if (f.text.find("\"join.close\"") != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(waitFor(closed)) << "the cancel step told the signalling server";
}

TEST_F(JoinEndToEnd, APocketMineJoinReachesJoined) {
  startApp();
  core::globals().joinServer("pocketmine", {{"ip", "127.0.0.1"}, {"port", "19132"}, {"serverID", 77}}, nullptr);
  ASSERT_TRUE(waitFor([&] { return alertShown("Joined!"); })) << h->screenText();
  EXPECT_EQ(native().lastAlert()->buttons, std::vector<std::string>{"Disconnect"});
  auto* mc = dynamic_cast<plugins::SimulatedMinecraftPlugin*>(core::globals().minecraft.get());
  ASSERT_NE(mc, nullptr);
  bool connected = false;
  for (const auto& c : mc->calls())
    if (c.op == "connect_to_pe_host") connected = c.args == Json::array({"127.0.0.1", 19132});
  EXPECT_TRUE(connected);
  ASSERT_TRUE(waitFor([&] { return !requests("hasJoinedServer").empty(); }));
  EXPECT_EQ(requests("hasJoinedServer").front().params["type"], "pocketmine");
  EXPECT_EQ(requests("hasJoinedServer").front().params["serverID"], 77);
}

}  // namespace
#else
TEST(JoinEndToEnd, NeedsTheDevelopmentPeers) { GTEST_SKIP() << "built without the development peers"; }
#endif
