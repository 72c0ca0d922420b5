#pragma once
// A headless app with the session controller registered: the signalling client on a fake socket that the test
// drives and the simulated plug-in with its call log, over the shared app fixture (fake HTTP and alerts).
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
#include "support/app_fixture.h"
#include "ui/sceneward.h"

namespace playtest {

using engine::Json;

class SessionTest : public test::AppTest {
 protected:
  SessionTest() {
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

  engine::FakeWebSocketFactory::Socket& socket() { return *h.rt().get<engine::FakeWebSocketFactory>().last(); }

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

  /// Lets the plug-in deliver its queued events.
  void settle(int n = 10) { h.frames(n); }

  std::shared_ptr<plugins::SimulatedMinecraftPlugin> plugin;
};

}  // namespace playtest
