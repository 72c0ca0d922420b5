/*
 * Fills the current runtime with its services, configured from one Settings value. Both installers
 * register the settings, device and game network through the same helper, then add either the real
 * services or the fakes. Push is the same class in both, but only the real setup can make it watch
 * an inbox.
 */
#include "engine/services/install.h"

#include "engine/runtime.h"
#include "engine/services/ads.h"
#include "engine/services/device.h"
#include "engine/services/gamenet.h"
#include "engine/services/http.h"
#include "engine/services/native.h"
#include "engine/services/native_draw.h"
#include "engine/services/push.h"
#include "engine/services/sound.h"
#include "engine/services/websocket.h"

namespace engine {
namespace {

template <class Interface, class Fake>
void provideBoth(const std::shared_ptr<Fake>& fake) {
  // Both entries hold the same object, so what a test sets up through Fake is what code asking for
  // Interface meets.
  rt().provide<Interface>(fake);
  rt().provide<Fake>(fake);
}

void provideShared(const Settings& s) {
  rt().provide<Settings>(std::make_shared<Settings>(s));
  rt().provide<Device>(std::make_shared<Device>(DeviceInfo::fromSettings(s)));
  rt().provide<GameNetwork>(std::make_shared<GameNetwork>(s));
}

}  // namespace

void installRealServices(const Settings& s) {
  provideShared(s);
  // A setting of zero or less does not lift the limit: the curl client then falls back to the 32
  // MB default.
  rt().provide<Http>(makeCurlHttp(s.getInt("httpMaxAnswerBytes", kDefaultHttpMaxAnswerBytes)));
  rt().provide<WebSocketFactory>(makeBeastWebSockets());
  rt().provide<NativeControls>(makeDrawnWindowNative(s));
  rt().provide<Ads>(makeWindowAds());
  rt().provide<Sound>(makeSdlSound());
  auto p = std::make_shared<Push>(s);
  if (std::string inbox = s.getString("push.inbox"); !inbox.empty()) p->watchInbox(inbox);
  rt().provide<Push>(p);
  // The window has no platform to draw alerts, fields and pickers: the engine draws them above the stage.
  enableNativeDrawing();
}

void installFakeServices(const Settings& s) {
  provideShared(s);
  provideBoth<Http>(std::make_shared<FakeHttp>());
  provideBoth<WebSocketFactory>(std::make_shared<FakeWebSocketFactory>());
  provideBoth<NativeControls>(std::make_shared<FakeNative>());
  provideBoth<Ads>(std::make_shared<FakeAds>());
  provideBoth<Sound>(std::make_shared<FakeSound>());
  rt().provide<Push>(std::make_shared<Push>(s));
}

}  // namespace engine
