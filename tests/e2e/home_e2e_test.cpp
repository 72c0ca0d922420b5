// From the home page to "Joined!", against the development peers on 127.0.0.1: the backend and the signalling
// server run in-process on free ports, a scripted host announces its world, and the app starts as the
// executable starts it (the fake screen-side services, the real HTTP and WebSocket clients, the simulated
// plug-in), shows the room among the new servers of its home page and joins it from the row's action alert. Sockets
// complete in real time while the app's clock is virtual, so waits step frames without moving virtual time, bounded by
// a real-time deadline; the splash delay and the join time-out are reached by advancing virtual time explicitly.
#include <gtest/gtest.h>

#ifdef ZONDREL_E2E_PEERS
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
#include "servers/instant/list.h"
#include "servers/pocketmine/directory.h"
#include "support/app_fixture.h"
#include "support/harness.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"

namespace {

using engine::Json;

class HomeEndToEnd : public test::e2e::PeersEndToEnd {
 protected:
  void TearDown() override {
    if (host) host->stop();
    PeersEndToEnd::TearDown();
  }

  // Brings the app up with the server screens, past the splash and the first home page's banner.
  void startApp() {
    static const bool kScenesAdded = [] {
      play::addSceneInstaller([] {
        servers::registerHomeScene();
        servers::instant::registerInstantServersScene();
        // The page of the running server, as far as a join needs it.
        sceneward::registerScene("joinserver", [](const Json&) { return engine::newGroup(); });
      });
      return true;
    }();
    (void)kScenesAdded;
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_EQ(sceneward::getCurrScene(), "home");
    ASSERT_TRUE(h->byText("COMMANDS ACTIVATED!")) << "the run's first home page shows the banner";
    h->tap(core::globals()._W / 2, core::globals()._H / 2);
    h->advance(400);
    ASSERT_TRUE(waitFor([] { return core::globals().signal->connected(); })) << "the app reaches the signalling server";
  }

  void startHost(const std::string& name) {
    devpeer::HostOptions o;
    o.name = name;
    o.password = "";
    startScriptedHost(host, o);
  }

  std::unique_ptr<devpeer::HostClient> host;
};

TEST_F(HomeEndToEnd, HomeToJoinedOnAnInstantRoom) {
  startHost("Dev World");
  startApp();
  ASSERT_TRUE(waitFor([&] {
    auto row = h->byText("Dev World");
    return row && test::Harness::visible(row);
  })) << h->screenText();
  EXPECT_TRUE(h->byText("1 server online!")) << h->screenText();
  // The category tiles come from the backend's folder of pictures.
  EXPECT_TRUE(waitFor([&] { return h->allById("whatsHotImage").size() == 6; })) << h->allById("whatsHotMissing").size();
  const char* keep = std::getenv("ZONDREL_SCREENSHOTS");
  EXPECT_NE(h->screenshot(keep ? std::string(keep) + "/home_e2e.png" : "home_e2e.png"), "");
  h->tap(h->byText("Dev World"));
  h->frames(2);
  ASSERT_TRUE(native().lastAlert());
  EXPECT_EQ(native().lastAlert()->title, "Dev World");
  ASSERT_TRUE(native().clickLast(1)) << "Join server";
  ASSERT_TRUE(waitFor([&] { return alertShown("Joined!"); })) << h->screenText();
  EXPECT_EQ(core::globals().joinedServer, "instant");
  h->frames(30);
  EXPECT_EQ(sceneward::getCurrScene(), "joinserver");
}

TEST_F(HomeEndToEnd, HomeToJoinedOnPocketMine) {
  startApp();
  servers::registerPocketMineScene();
  // A category tile opens the directory for its category.
  ASSERT_TRUE(waitFor([&] { return !h->allById("whatsHotTileArea").empty(); })) << h->screenText();
  h->tap(h->allById("whatsHotTileArea").front());
  h->advance(800);
  ASSERT_EQ(sceneward::getCurrScene(), "pocketmine");
  ASSERT_TRUE(waitFor([&] { return !requests("getPocketMineServers").empty(); }));
  EXPECT_EQ(requests("getPocketMineServers")[0].params["category"], "survival");
  // The cards come from the backend's page and fill in from its status endpoint.
  ASSERT_TRUE(waitFor([&] { return h->byText("Dev Server") && h->byId("pmJoin"); })) << h->screenText();
  EXPECT_TRUE(h->byText("Online"));
  EXPECT_TRUE(h->byText("3/20"));
  h->advance(500);
  const char* keep = std::getenv("ZONDREL_SCREENSHOTS");
  EXPECT_NE(h->screenshot(keep ? std::string(keep) + "/pocketmine_e2e.png" : "pocketmine_e2e.png"), "");
  // The first card's Join button: the joining window, the plug-in's connection, then "Joined!".
  h->tap(h->allById("pmJoin").front());
  h->frames(2);
  ASSERT_TRUE(waitFor([&] { return alertShown("Joined!"); })) << h->screenText();
  EXPECT_EQ(core::globals().joinedServer, "pocketmine");
  ASSERT_TRUE(
      waitFor([&] { return !requests("hasJoinedServer").empty() && !requests("addToPlayedForServer").empty(); }));
  auto joined = requests("hasJoinedServer").front().params;
  EXPECT_EQ(joined["type"], "pocketmine");
  EXPECT_EQ(joined["serverID"], 101);
  EXPECT_EQ(requests("addToPlayedForServer").front().params["identifier"], "dev-identifier");
  h->frames(30);
  EXPECT_EQ(sceneward::getCurrScene(), "pocketmine") << "the list stays on screen";
}

}  // namespace
#else
TEST(HomeEndToEnd, NeedsTheDevelopmentPeers) { GTEST_SKIP() << "built without the development peers"; }
#endif
