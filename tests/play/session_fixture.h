#pragma once
// A headless app with the session controller registered: the signalling client on a fake socket that the test
// drives, the simulated plug-in with its call log, the fake HTTP client and the fake native alerts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/creator/alerts.h"
#include "core/creator/event_bus.h"
#include "core/creator/scramble.h"
#include "core/globals.h"
#include "core/signal.h"
#include "core/transitions.h"
#include "engine/services/http.h"
#include "engine/services/native.h"
#include "engine/services/websocket.h"
#include "play/main/join.h"
#include "play/main/join_windows.h"
#include "play/main/session.h"
#include "plugins/minecraft_simulated.h"
#include "support/harness.h"
#include "ui/sceneward.h"

namespace playtest {

using engine::Json;

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() {
    core::resetGlobals();
    creator::resetRuntimeListeners();
    creator::resetAlerts();
    transitions::reset();
    sceneward::reset();
    play::resetSessionForTests();
    auto& g = core::globals();
    g.environment = "device";
    g.signal = core::makeSignalClient("127.0.0.1", 19132, false);
    plugin = std::make_shared<plugins::SimulatedMinecraftPlugin>();
    g.minecraft = plugin;
    g.udid = "G:me";
    g.nickname = "Me";
    g.gamecenter = true;
    play::registerSessionHandlers();
    play::plantJoinServer();
    socket().open();
  }
  ~SessionTest() override {
    play::resetSessionForTests();
    creator::resetRuntimeListeners();
    core::resetGlobals();
  }

  engine::FakeWebSocketFactory::Socket& socket() { return *h.rt().get<engine::FakeWebSocketFactory>().last(); }
  engine::FakeHttp& http() { return h.rt().get<engine::FakeHttp>(); }
  engine::FakeNative& native() { return h.rt().get<engine::FakeNative>(); }

  /// Delivers a frame from the signalling server.
  void receive(const std::string& action, const Json& data) {
    Json frame = {{"action", action}};
    if (!data.is_null()) frame["data"] = data;
    socket().message(frame.dump());
  }
  /// The frames the app sent since the last clear, decoded.
  std::vector<Json> sent() {
    std::vector<Json> out;
    for (const auto& text : socket().sent()) out.push_back(Json::parse(text));
    return out;
  }
  /// The frames of one action.
  std::vector<Json> sent(const std::string& action) {
    std::vector<Json> out;
    for (auto& f : sent())
      if (f.value("action", "") == action) out.push_back(f);
    return out;
  }

  /// Name and decoded parameters of a backend request body.
  static std::pair<std::string, Json> decodeRequest(const std::string& body) {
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
    return {name, Json::parse(creator::b64unhash(dec))};
  }
  /// The requests of one name, oldest first, as (id, parameters).
  std::vector<std::pair<int, Json>> requests(const std::string& name) {
    std::vector<std::pair<int, Json>> out;
    for (const auto& c : http().calls()) {
      auto [n, params] = decodeRequest(c.request.body);
      if (n == name) out.emplace_back(c.id, params);
    }
    return out;
  }

  /// Texts of the native alerts on screen, as "title / message".
  std::vector<std::string> alertTitles() {
    std::vector<std::string> out;
    for (const auto& a : native().alerts()) out.push_back(a.title);
    return out;
  }

  /// Lets the plug-in deliver its queued events.
  void settle(int n = 10) { h.frames(n); }

  test::Harness h;
  std::shared_ptr<plugins::SimulatedMinecraftPlugin> plugin;
};

}  // namespace playtest
