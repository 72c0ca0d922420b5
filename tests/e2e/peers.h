#pragma once
// The development peers in-process for an end-to-end test, and the fixtures that put the app in front of them:
// the backend (and the signalling server) on free ports of 127.0.0.1, quiet, the app's harness pointed at
// them over the real HTTP (and WebSocket) clients.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/creator/scene_stack.h"
#include "core/creator/scramble.h"
#include "core/globals.h"
#include "devpeer/backend.h"
#include "devpeer/settings.h"
#include "e2e/peer_wait.h"
#include "engine/json.h"
#include "engine/services/http.h"
#include "engine/services/native.h"
#include "support/app_fixture.h"
#include "support/harness.h"
#include "ui/menu/menu.h"

#ifdef ZONDREL_E2E_PEERS
#include "core/signal.h"
#include "devpeer/host_client.h"
#include "devpeer/signal_hub.h"
#include "engine/services/device.h"
#include "engine/services/websocket.h"
#include "play/main/adverts.h"
#include "play/main/main.h"
#include "play/main/startup.h"
#endif

namespace test::e2e {

/// The development backend answering from `fixtures`, with the source tree's settings; not started yet.
inline std::unique_ptr<devpeer::BackendServer> makeBackend(
    const std::filesystem::path& fixtures = devpeer::source_root() / "devpeer" / "fixtures") {
  devpeer::BackendOptions b;
  b.settings = devpeer::load_settings(devpeer::source_root() / "settings" / "default.json");
  b.fixtures = fixtures;
  b.console = [](const std::string&) {};
  return std::make_unique<devpeer::BackendServer>(b);
}

/// The app's settings that send its requests to a backend on 127.0.0.1:`port`.
inline engine::Json backendSettings(std::uint16_t port) {
  const std::string site = "127.0.0.1:" + std::to_string(port) + "/";
  return {{"backendSite", creator::b64hash(site)}, {"endpointFirst", creator::b64hash("http://" + site + "app/v")}};
}

/// The requests named `name` that `backend` has answered, oldest first.
inline std::vector<devpeer::RecordedRequest> requestsNamed(devpeer::BackendServer& backend, const std::string& name) {
  std::vector<devpeer::RecordedRequest> out;
  for (auto& r : backend.core().requests())
    if (r.name == name) out.push_back(r);
  return out;
}

/// A social screen against the backend alone: the player G:1001 "DevPlayer" is signed in, avatars come straight
/// from the backend's files, and the scene stack starts empty. Suites register their scenes after SetUp().
class BackendEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = makeBackend();
    const std::uint16_t port = backend->start();
    test::Harness::Options options;
    options.settings = backendSettings(port);
    h = std::make_unique<test::Harness>(options);
    h->rt().provide<engine::Http>(engine::makeCurlHttp());
    test::resetAppState();
    menu::resetMenuFrame();
    auto& g = core::globals();
    g.gamecenter = true;
    g.udid = "G:1001";
    g.nickname = "DevPlayer";
    g.userid = 1001;
    g.isGoogleResize = false;
    creator::sceneStack::restore();
  }

  void TearDown() override {
    test::resetAppState();
    menu::resetMenuFrame();
    creator::sceneStack::restore();
    h.reset();
    backend->stop();
  }

  bool waitFor(const std::function<bool()>& done) { return test::e2e::waitFor(*h, done); }

  std::unique_ptr<devpeer::BackendServer> backend;
  std::unique_ptr<test::Harness> h;
};

#ifdef ZONDREL_E2E_PEERS

/// The development signalling server on `port` (0: any free one); not started yet.
inline std::unique_ptr<devpeer::SignalServer> makeSignal(std::uint16_t port = 0) {
  devpeer::SignalOptions s;
  s.port = port;
  s.console = [](const std::string&) {};
  return std::make_unique<devpeer::SignalServer>(s);
}

/// The app as the executable starts it (the fake screen-side services, the real HTTP and WebSocket clients, the
/// simulated plug-in) against both peers. Suites add their scenes with play::addSceneInstaller before
/// startSignedIn().
class PeersEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = makeBackend();
    signal = makeSignal();
    const std::uint16_t backendPort = backend->start();
    signalPort = signal->start();

    test::Harness::Options options;
    options.settings = backendSettings(backendPort);
    options.settings.update(engine::Json{{"signallingHost", "127.0.0.1"},
                                         {"signallingPort", signalPort},
                                         {"plugin", "simulated"},
                                         {"device.environment", "device"},
                                         {"device.platform", "Android"}});
    h = std::make_unique<test::Harness>(options);
    // Fakes for the screen-side services, the real clients for the network.
    h->rt().provide<engine::Http>(engine::makeCurlHttp());
    h->rt().provide<engine::WebSocketFactory>(engine::makeBeastWebSockets());
    resetState();
    // One join in adsShowChance shows an interstitial first; these runs draw none, so every join and HOST goes
    // on at once.
    play::adsDraw() = [](int n) { return n; };
  }

  void TearDown() override {
    resetState();
    h.reset();
    if (signal) signal->stop();
    backend->stop();
  }

  /// What SetUp and TearDown reset of the app's own state.
  virtual void resetState() { test::resetAppState(); }

  /// Starts the app and waits until the settings have arrived, the player is signed in and the splash is over.
  void startSignedIn() {
    play::startMain();
    engine::device().emitSystemEvent("applicationStart");
    ASSERT_TRUE(waitFor([] { return play::registrationReleased(); })) << "the settings arrive: " << h->screenText();
    ASSERT_TRUE(waitFor([] { return core::globals().gamecenter == true; })) << "the player is signed in";
    h->advance(core::globals().initialSplashAnimDelay + play::kSplashFadeMs + 100);
  }

  /// Starts a scripted host on the signalling server into `host` and waits for its room to be announced.
  void startScriptedHost(std::unique_ptr<devpeer::HostClient>& host, devpeer::HostOptions o) {
    o.port = signal->port();
    o.console = [](const std::string&) {};
    host = std::make_unique<devpeer::HostClient>(o);
    host->start();
    ASSERT_TRUE(host->wait_for_room(std::chrono::seconds(5)));
  }

  bool waitFor(const std::function<bool()>& done) { return test::e2e::waitFor(*h, done); }
  engine::FakeNative& native() { return h->rt().get<engine::FakeNative>(); }
  bool alertShown(const std::string& title) { return test::e2e::alertShown(*h, title); }
  std::vector<devpeer::RecordedRequest> requests(const std::string& name) { return requestsNamed(*backend, name); }

  std::unique_ptr<devpeer::BackendServer> backend;
  std::unique_ptr<devpeer::SignalServer> signal;
  std::uint16_t signalPort = 0;
  std::unique_ptr<test::Harness> h;
};

#endif

}  // namespace test::e2e
