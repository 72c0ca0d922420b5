// Signalling frames as the session controller handles them: each line of the input is one frame from the
// server, delivered on the signal client's socket of a headless app on a device that hosts a private room.
#include <cstdint>
#include <memory>
#include <string>

#include "core/globals.h"
#include "core/signal.h"
#include "engine/services/websocket.h"
#include "play/main/session.h"
#include "plugins/minecraft_simulated.h"
#include "support/app_fixture.h"
#include "support/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  test::Harness h;
  test::resetAppState();
  auto& g = core::globals();
  g.environment = "device";
  g.signal = core::makeSignalClient("127.0.0.1", 19132, false);
  auto plugin = std::make_shared<plugins::SimulatedMinecraftPlugin>();
  g.minecraft = plugin;
  g.udid = "G:me";
  g.nickname = "Me";
  g.gamecenter = true;
  play::registerSessionHandlers();
  play::plantJoinServer();
  play::startEngine();
  g.hostedServer = {{"serverName", "Castle"}, {"password", "Secret"}};
  auto& socket = *h.rt().get<engine::FakeWebSocketFactory>().last();
  socket.open();

  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  int frames = 0;
  while (start < input.size() && frames++ < 32) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    socket.message(input.substr(start, end - start));
    start = end + 1;
    h.frames(1);
  }
  h.frames(10);
  test::resetAppState();
  return 0;
}
