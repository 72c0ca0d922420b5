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

// The groups go to the plug-in before its hosting restarts, which applies them to the new hosting.
void applyGroupPermissions(const HostForm& form) {
  auto& mc = core::globals().minecraft;
  if (!mc) return;
  auto lower = [](const Json& name) {
    std::string s = name.is_string() ? name.get<std::string>() : "";
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  const Json& order = form.permissionsOrder;
  if (order.is_array() && order.size() >= 1) mc->set_owner_group(lower(order[0]));
  if (order.is_array() && order.size() >= 2) mc->set_default_group(lower(order[1]));
  if (!form.permissions.is_object()) return;
  for (auto it = form.permissions.begin(); it != form.permissions.end(); ++it) {
    std::vector<std::string> ids;
    if (it.value().is_array())
      for (const Json& id : it.value())
        if (id.is_string()) ids.push_back(id.get<std::string>());
    mc->set_group_permission(it.key(), ids);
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
  if (devices()) {
    applyGroupPermissions(form);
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
  }
}

void resetHostingForTests() {
  state() = HostingState{};
  hostNewServerSlot() = nullptr;
  closeHostedServerSlot() = nullptr;
}

}  // namespace play::host
