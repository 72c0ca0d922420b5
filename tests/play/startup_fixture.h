#pragma once
// A headless app brought up through startMain: fake HTTP, alerts, game network, push and ads, the simulated
// plug-in, and the real home scene. Requests are read back by name with their decoded parameters.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/creator/alerts.h"
#include "core/creator/event_bus.h"
#include "core/creator/scramble.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/services/ads.h"
#include "engine/services/device.h"
#include "engine/services/gamenet.h"
#include "engine/services/http.h"
#include "engine/services/native.h"
#include "engine/services/push.h"
#include "engine/services/websocket.h"
#include "play/main/adverts.h"
#include "play/main/join.h"
#include "play/main/join_windows.h"
#include "play/main/main.h"
#include "play/main/session.h"
#include "play/main/signin.h"
#include "play/main/startup.h"
#include "plugins/minecraft_simulated.h"
#include "servers/home.h"
#include "support/harness.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"

namespace starttest {

using engine::Json;

inline void resetModules() {
  creator::resetRuntimeListeners();
  creator::resetAlerts();
  transitions::reset();
  sceneward::reset();
  sceneward::clearScenes();
  play::resetSessionForTests();
  play::resetJoinWindowsForTests();
  play::resetStartupForTests();
  play::resetSignInForTests();
  play::resetAdvertsForTests();
}

class StartupTest : public ::testing::Test {
 protected:
  explicit StartupTest(Json settings = Json::object()) : h(optionsWith(std::move(settings))) {
    core::resetGlobals();
    resetModules();
    servers::registerHomeScene();
  }
  ~StartupTest() override {
    resetModules();
    core::resetGlobals();
  }

  static test::Harness::Options optionsWith(Json settings) {
    test::Harness::Options o;
    o.settings = std::move(settings);
    return o;
  }

  engine::FakeHttp& http() { return h.rt().get<engine::FakeHttp>(); }
  engine::FakeNative& native() { return h.rt().get<engine::FakeNative>(); }
  engine::GameNetwork& gameNet() { return h.rt().get<engine::GameNetwork>(); }
  engine::Push& push() { return h.rt().get<engine::Push>(); }
  engine::FakeAds& ads() { return h.rt().get<engine::FakeAds>(); }
  engine::Device& device() { return h.rt().get<engine::Device>(); }

  /// Name and parameters of a request body, scrambled or plain.
  static std::pair<std::string, Json> decode(const std::string& body) {
    auto eq = body.find('=');
    std::string name = body.substr(0, eq), enc = body.substr(eq + 1), dec;
    for (size_t i = 0; i < enc.size(); ++i) {
      if (enc[i] == '%' && i + 2 < enc.size()) {
        dec.push_back(static_cast<char>(std::stoi(enc.substr(i + 1, 2), nullptr, 16)));
        i += 2;
      } else {
        dec.push_back(enc[i]);
      }
    }
    Json plain = Json::parse(dec, nullptr, false);
    if (!plain.is_discarded()) return {name, plain};
    return {name, Json::parse(creator::b64unhash(dec), nullptr, false)};
  }
  /// Every request made, as names in order.
  std::vector<std::string> requestNames() {
    std::vector<std::string> out;
    for (const auto& c : http().calls())
      if (c.request.method == "POST") out.push_back(decode(c.request.body).first);
    return out;
  }
  /// The requests of one name, oldest first, as (id, parameters).
  std::vector<std::pair<int, Json>> requests(const std::string& name) {
    std::vector<std::pair<int, Json>> out;
    for (const auto& c : http().calls()) {
      if (c.request.method != "POST") continue;
      auto [n, params] = decode(c.request.body);
      if (n == name) out.emplace_back(c.id, params);
    }
    return out;
  }
  /// The oldest pending request of a name, or 0.
  int pending(const std::string& name) {
    for (const auto* c : http().pending())
      if (c->request.method == "POST" && decode(c->request.body).first == name) return c->id;
    return 0;
  }
  /// Answers the oldest pending request of `name` and runs a frame.
  void answer(const std::string& name, const Json& body, int status = 200) {
    int id = pending(name);
    ASSERT_NE(id, 0) << "no pending " << name;
    http().complete(id, status, body.is_string() ? body.get<std::string>() : body.dump());
    h.frames(1);
  }

  /// Titles of the native alerts on screen.
  std::vector<std::string> alertTitles() {
    std::vector<std::string> out;
    for (const auto& a : native().alerts()) out.push_back(a.title);
    return out;
  }
  const engine::OpenAlert* alertTitled(const std::string& title) {
    for (const auto& a : native().alerts())
      if (a.title == title) return &a;
    return nullptr;
  }

  /// startMain followed by the application-start event, as the shell delivers them, then a few frames.
  void launch() {
    play::startMain();
    device().emitSystemEvent("applicationStart");
    h.frames(3);
  }

  test::Harness h;
};

}  // namespace starttest
