#pragma once
// A headless app brought up through startMain: fake HTTP, alerts, game network, push and ads, the simulated
// plug-in, and the real home scene, over the shared app fixture.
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
#include "support/app_fixture.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"

namespace starttest {

using engine::Json;

class StartupTest : public test::AppTest {
 protected:
  explicit StartupTest(Json settings = Json::object()) : AppTest(optionsWith(std::move(settings))) {
    servers::registerHomeScene();
  }

  static test::Harness::Options optionsWith(Json settings) {
    test::Harness::Options o;
    o.settings = std::move(settings);
    return o;
  }

  engine::GameNetwork& gameNet() { return h.rt().get<engine::GameNetwork>(); }
  engine::Push& push() { return h.rt().get<engine::Push>(); }
  engine::FakeAds& ads() { return h.rt().get<engine::FakeAds>(); }
  engine::Device& device() { return h.rt().get<engine::Device>(); }

  /// startMain followed by the application-start event, as the shell delivers them, then a few frames.
  void launch() {
    play::startMain();
    device().emitSystemEvent("applicationStart");
    h.frames(3);
  }
};

}  // namespace starttest
