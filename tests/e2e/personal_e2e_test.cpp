// The recently played and favourite lists against the development peers on 127.0.0.1: the backend answers the
// pages from its fixture, a scripted host hosts "Dev World", and the app opens both lists from its left menu.
// The host of that world shows live in the lists; the other remembered hosts show offline.
#include <gtest/gtest.h>

#ifdef ZONDREL_E2E_PEERS
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/creator/scramble.h"
#include "core/globals.h"
#include "core/signal.h"
#include "devpeer/backend.h"
#include "devpeer/host_client.h"
#include "devpeer/settings.h"
#include "devpeer/signal_hub.h"
#include "e2e/peer_wait.h"
#include "engine/services/device.h"
#include "engine/services/http.h"
#include "engine/services/native.h"
#include "engine/services/websocket.h"
#include "play/main/adverts.h"
#include "play/main/main.h"
#include "play/main/startup.h"
#include "servers/home.h"
#include "servers/personal/personal_list.h"
#include "support/app_fixture.h"
#include "support/harness.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/table_view.h"

namespace {

using engine::Json;

class PersonalEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    auto quiet = [](const std::string&) {};
    devpeer::BackendOptions b;
    b.settings = devpeer::load_settings(devpeer::source_root() / "settings" / "default.json");
    b.fixtures = devpeer::source_root() / "devpeer" / "fixtures";
    b.console = quiet;
    backend = std::make_unique<devpeer::BackendServer>(b);
    devpeer::SignalOptions s;
    s.console = quiet;
    signal = std::make_unique<devpeer::SignalServer>(s);
    std::uint16_t backendPort = backend->start();
    std::uint16_t signalPort = signal->start();

    test::Harness::Options options;
    std::string site = "127.0.0.1:" + std::to_string(backendPort) + "/";
    options.settings = {{"signallingHost", "127.0.0.1"},
                        {"signallingPort", signalPort},
                        {"backendSite", creator::b64hash(site)},
                        {"endpointFirst", creator::b64hash("http://" + site + "app/v")},
                        {"plugin", "simulated"},
                        {"device.environment", "device"},
                        {"device.platform", "Android"}};
    h = std::make_unique<test::Harness>(options);
    h->rt().provide<engine::Http>(engine::makeCurlHttp());
    h->rt().provide<engine::WebSocketFactory>(engine::makeBeastWebSockets());
    test::resetAppState();
    play::adsDraw() = [](int n) { return n; };
  }

  void TearDown() override {
    if (host) host->stop();
    test::resetAppState();
    h.reset();
    signal->stop();
    backend->stop();
  }

  void startApp() {
    static const bool kScenesAdded = [] {
      play::addSceneInstaller([] {
        servers::registerHomeScene();
        servers::personal::registerPersonalServersScene();
      });
      return true;
    }();
    (void)kScenesAdded;
    play::startMain();
    engine::device().emitSystemEvent("applicationStart");
    ASSERT_TRUE(waitFor([] { return play::registrationReleased(); })) << h->screenText();
    ASSERT_TRUE(waitFor([] { return core::globals().gamecenter == true; })) << "the player is signed in";
    h->advance(core::globals().initialSplashAnimDelay + play::kSplashFadeMs + 100);
    ASSERT_EQ(sceneward::getCurrScene(), "home");
    ASSERT_TRUE(h->byText("COMMANDS ACTIVATED!")) << "the run's first home page shows the banner";
    h->tap(core::globals()._W / 2, core::globals()._H / 2);
    h->advance(400);
    ASSERT_TRUE(waitFor([] { return core::globals().signal->connected(); }));
  }

  void startHost() {
    devpeer::HostOptions o;
    o.port = signal->port();
    o.console = [](const std::string&) {};
    host = std::make_unique<devpeer::HostClient>(o);
    host->start();
    ASSERT_TRUE(host->wait_for_room(std::chrono::seconds(5)));
  }

  // Opens a left-menu entry by its label.
  // Opens the list from its left-menu entry and waits for its title. The menu is tried again when the tap found
  // it still closed: the peers answer in real time, so the frame after a long fling may not be the one the
  // menu slid open in.
  void openFromMenu(const std::string& label, const std::string& title) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      auto button = h->byId("leftMenuButton");
      ASSERT_TRUE(button) << h->screenText();
      h->tap(button);
      h->advance(1200);
      if (h->byId("leftMenuHint")) {  // the menu's hint of the first opening goes with a tap
        h->tap(core::globals()._W / 2, core::globals()._H / 2);
        h->advance(600);
      }
      h->tap(label);
      h->advance(900);
      if (waitFor([&] { return h->has(title); })) break;
    }
    ASSERT_EQ(sceneward::getCurrScene(), servers::personal::kPersonalServersScene);
    ASSERT_TRUE(h->has(title)) << h->screenText();
  }

  int pagesAsked(const std::string& section) {
    int n = 0;
    for (auto& r : backend->core().requests())
      if (r.name == "getPersonalServersList" && r.params["section"] == section) ++n;
    return n;
  }

  bool waitFor(const std::function<bool()>& done) { return test::e2e::waitFor(*h, done); }
  std::string keep(const std::string& name) {
    const char* dir = std::getenv("ZONDREL_SCREENSHOTS");
    return dir ? std::string(dir) + "/" + name : name;
  }

  std::unique_ptr<devpeer::BackendServer> backend;
  std::unique_ptr<devpeer::SignalServer> signal;
  std::unique_ptr<devpeer::HostClient> host;
  std::unique_ptr<test::Harness> h;
};

TEST_F(PersonalEndToEnd, BothListsFromTheLeftMenuWithTheLiveHost) {
  startHost();
  startApp();
  ASSERT_TRUE(waitFor([] { return core::globals().serversCurrentlyHosted.size() == 1; }));

  openFromMenu("Recently played", "Recently played servers");
  ASSERT_TRUE(waitFor([&] { return h->byText("DevHost's server") && h->byText("Brickwright's server"); }))
      << h->screenText();
  EXPECT_TRUE(h->has("1/4 ONLINE")) << "the scripted host's room is live: " << h->screenText();
  EXPECT_TRUE(h->has("OFFLINE"));
  EXPECT_TRUE(waitFor([&] { return h->byId("serverRowThumbnail") != nullptr; })) << "the host's artwork arrives";
  h->advance(600);
  EXPECT_NE(h->screenshot(keep("personal_recently_played_e2e.png")), "");

  // The first page says there is more: scrolling to the end brings page 1 from the fixture.
  const float x = core::globals()._W / 2;
  for (int i = 0; i < 8 && pagesAsked("recentlyPlayed") < 2; ++i) {
    h->drag({{x, 600}, {x, 300}, {x, 100}}, 16);
    h->advance(800);
  }
  ASSERT_TRUE(waitFor([&] { return h->byText("Mossy's server") != nullptr; })) << h->screenText();
  EXPECT_EQ(pagesAsked("recentlyPlayed"), 2);

  openFromMenu("Favorited", "Favorited servers");
  ASSERT_TRUE(waitFor([&] { return h->byText("DevHost's server") && h->byText("Brickwright's server"); }))
      << h->screenText();
  h->advance(600);
  EXPECT_NE(h->screenshot(keep("personal_favorited_e2e.png")), "");

  // The live host's alert joins its room.
  h->tap("DevHost's server");
  h->frames(2);
  auto* alert = h->rt().get<engine::FakeNative>().lastAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message, "Favorited 2026-12-28\nBy DevHost");
  ASSERT_TRUE(h->rt().get<engine::FakeNative>().clickLast(1));
  EXPECT_TRUE(waitFor([&] { return test::e2e::alertShown(*h, "Joined!"); })) << h->screenText();
}

}  // namespace
#else
TEST(PersonalEndToEnd, NeedsTheDevelopmentPeers) { GTEST_SKIP() << "built without the development peers"; }
#endif
