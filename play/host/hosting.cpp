#include "play/host/hosting.h"

#include <iostream>
#include <memory>
#include <vector>

#include "core/creator/alerts.h"
#include "core/creator/app_data.h"
#include "core/creator/event_bus.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "core/signal.h"
#include "engine/runtime.h"
#include "engine/services/device.h"
#include "engine/timer.h"
#include "play/host/host_screen.h"
#include "play/host/permissions.h"
#include "play/main/session.h"
#include "plugins/minecraft.h"

namespace play::host {
namespace {

using engine::Json;
namespace json = engine::json;

struct HostingState {
  bool installed = false;
  bool linkUp = false;
};

HostingState& state() {
  static HostingState s;
  return s;
}

// Longest chat line a player's message is read to, in bytes.
constexpr std::size_t kChatLineLimit = 256;

bool devices() { return core::globals().environment != "simulator"; }

void send(const std::string& action, const Json& data = Json()) {
  if (auto& signal = core::globals().signal) signal->sendMessage(action, data);
}

bool mobileConnection() {
  if (!engine::Runtime::exists()) return false;
  auto* d = engine::rt().find<engine::Device>();
  return d && d->info().connectionType == "mobile";
}

// The signalling server forgets a room with the connection that made it: when the link comes back while a room
// is hosted, the room would be gone from every list without a word, so it is announced again.
void onLinkStatus(bool connected) {
  auto& s = state();
  const bool wasUp = s.linkUp;
  s.linkUp = connected;
  if (wasUp == connected) return;
  if (!connected) {
    if (core::globals().hostedServer.is_object()) creator::dispatchEvent("hostedRoomLinkLost");
    return;
  }
  if (wasUp == false && announceAgain()) std::cout << "host: the room is announced again" << std::endl;
}

// The players of the hosted world, as the dot commands see them. The session controller has answered the
// frame first (its listeners were registered earlier) and recorded an accepted joiner.
void onHostFrame(const Json& frame) {
  auto& g = core::globals();
  if (!g.hostedServer.is_object()) return;
  const std::string action = json::string(frame, "action");
  const Json& body = json::member(frame, "data");
  const std::string peer = json::string(body, "peer_id");
  if (peer.empty()) return;
  const bool joined = json::member(g.playersInServerHosted, peer.c_str()).is_string();
  if (action == "host.connect") {
    if (joined) playerJoined(peer, json::string(json::member(body, "data"), "nickname"));
  } else if (action == "host.disconnect") {
    playerLeft(peer);
  } else if (action == "host.message") {
    const Json& msg = json::member(body, "data");
    // Only a player who is in the world may have a line run; anyone else on the signalling server is ignored.
    if (json::string(msg, "msg_type") != "game.chat" || !joined) return;
    const std::string line = creator::cutToBytes(json::string(msg, "text"), kChatLineLimit);
    DotCommandResult result = runDotCommand(peer, line);
    if (!result.isCommand) return;
    send("toclient.message", {{"peer_id", peer}, {"data", {{"msg_type", "game.chat"}, {"text", result.reply}}}});
  }
}

}  // namespace

Json publicDataFor(const HostForm& form) {
  const auto& g = core::globals();
  return {
      {"appServersVersionCode", g.appServersVersionCode},
      {"connectionType", mobileConnection() ? "3g" : "wifi"},
      {"serverName", form.serverName},
      {"serverDesc", form.serverDesc},
      {"gameMode", form.gameMode},
      {"udid", g.udid},
      {"public", true},
      {"userid", g.userid},
      {"nickname", g.nickname},
      {"artwork", g.artwork},
      {"platform", g.appstore == "none" ? std::string("google") : g.appstore},
      // Everyone can read the room list, so only the marker of a private room is announced; joiners type the
      // password and this phone checks it.
      {"password", announcedPassword(form.password)},
  };
}

void hostNewServer(const HostForm& form) {
  auto& g = core::globals();
  if (devices()) creator::dispatchEvent("activateCommandsOnlyState", {{"activate", false}});
  g.hostedServer = hostedRecord(form, g.artwork);
  g.playersInServerHosted = Json::object();
  // A room id left from a hosting that a join ended would make this start look like a re-announcement.
  g.hosting_id = nullptr;
  if (!form.presetChosen) {
    Json data = creator::appData().is_object() ? creator::appData() : creator::defaultAppData();
    if (!data["hostedServers"].is_array()) data["hostedServers"] = Json::array();
    data["hostedServers"].push_back(creator::copyTable(g.hostedServer));
    creator::updateAppData(data);
  }
  g.hosting_data = {{"public_data", publicDataFor(form)}};
  // The groups reach the plug-in before its hosting restarts, which applies them to the new hosting; the roster
  // of the dot commands starts afresh from them in every environment.
  applyGroupPermissions(form);
  if (devices()) {
    send("host.close");
    if (g.minecraft) {
      g.minecraft->stop_hosting();
      g.minecraft->start_hosting(true, g.voiceFix);
    }
    send("host.create", g.hosting_data);
  }
  g.hosting_alert = creator::showAlert(
      "", g.voiceFix ? "Starting. Please don't exit the app." : "Starting server. Please don't exit the app.");
  engine::timer::cancel(g.hosting_timer);
  g.hosting_timer = engine::timer::performWithDelay(kHostingTimeoutMs, [] {
    core::globals().hosting_timer.reset();
    onHostingTimedOut();
  });
}

void closeHostedServer(bool displayAlert) {
  auto& g = core::globals();
  if (devices()) {
    g.hosting_id = nullptr;
    if (g.minecraft) g.minecraft->stop_hosting();
    send("host.close");
    g.hostedServer = nullptr;
    g.hosting_data = nullptr;
    creator::dispatchEvent("activateCommandsOnlyState", {{"activate", true}});
  } else {
    // The simulator hosts nothing, but the screens still have to see the room gone.
    g.hostedServer = nullptr;
    g.hosting_data = nullptr;
    g.hosting_id = nullptr;
  }
  if (displayAlert) {
    creator::showAlert(kClosedHeader, kClosedMessage, {"Ok"}, [](const engine::AlertResult& r) {
      if (r.action == "clicked" && r.index == 1) leaveHostScreen(false);
    });
  }
}

void onHostingTimedOut() {
  auto& g = core::globals();
  closeHostedServer(false);
  if (g.hosting_alert.is_string()) creator::cancelAlert(g.hosting_alert.get<std::string>());
  g.hosting_alert = nullptr;
  creator::showAlert(kFailedToHostHeader, kFailedToHostMessage, {"Ok"});
}

bool announceAgain() {
  auto& g = core::globals();
  if (!devices() || !g.hostedServer.is_object() || !g.hosting_data.is_object()) return false;
  send("host.create", g.hosting_data);
  return true;
}

void installHosting() {
  auto& s = state();
  if (s.installed) return;
  s.installed = true;
  hostNewServerSlot() = [](const HostForm& form) { hostNewServer(form); };
  closeHostedServerSlot() = [](bool displayAlert) { closeHostedServer(displayAlert); };
  if (auto& signal = core::globals().signal) {
    // The first report is the link as it is now; only a change after it re-announces.
    s.linkUp = signal->connected();
    signal->addStatusListener(onLinkStatus);
    if (devices()) signal->addMessageListener("host.(connect|disconnect|message)", onHostFrame);
  }
}

void resetHostingForTests() {
  state() = HostingState{};
  resetRosterForTests();
  hostNewServerSlot() = nullptr;
  closeHostedServerSlot() = nullptr;
}

}  // namespace play::host
