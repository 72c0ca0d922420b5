/*
 * Carries hosting and joining between the signalling server and the Minecraft plug-in. Frames from
 * the server are checked and passed to the plug-in as connection data, and the plug-in's RTC
 * events go back as messages to the other phone. globals().hostedServer decides whether host
 * frames count, and the pending join decides whether joining frames and connected states count.
 * Room lists are filtered, stored in globals and announced to the screens. registerSessionHandlers
 * and startEngine attach the listeners and each take effect once; the signalling and plug-in
 * objects have to be in globals before they are called.
 */
#include "play/main/session.h"

#include <iostream>
#include <memory>

#include "core/creator/alerts.h"
#include "core/creator/event_bus.h"
#include "core/creator/request.h"
#include "core/globals.h"
#include "core/signal.h"
#include "engine/timer.h"
#include "play/main/join.h"
#include "play/main/join_windows.h"
#include "plugins/minecraft.h"

namespace play {
namespace {

using engine::Json;
using plugins::MinecraftEvent;

constexpr int kVoiceFixLocalPort = 19100;
constexpr double kHostedAlertDelayMs = 100;
constexpr const char* kPrivateRoomMarker = "*";

// The first two flags turn repeated calls of registerSessionHandlers and startEngine into no-ops.
// The last two let onSignalStatus decide whether a change of the link concerns the room list.
struct SessionState {
  bool registered = false;
  bool engineStarted = false;
  engine::TimerPtr hostedAlertTimer;
  bool roomListWanted = false;  // a screen has asked for the rooms at least once
  bool linkUp = false;          // the signalling link as last reported
};

SessionState& session() {
  static SessionState s;
  return s;
}

// Gates the host side: in the simulator neither host frames nor the plug-in's host RTC events are
// listened to.
bool devices() { return core::globals().environment != "simulator"; }

// Null, an empty object and false count as unset. Any other value counts as set, an empty string
// included.
bool isSet(const Json& value) { return !value.is_null() && !(value.is_object() && value.empty()) && value != false; }

bool hostingOnline() { return isSet(core::globals().hostedServer); }

// Without a signalling object the message is dropped silently.
void send(const std::string& action, const Json& data = Json()) {
  if (auto& signal = core::globals().signal) signal->sendMessage(action, data);
}

namespace json = engine::json;

bool isText(const Json& record, const char* name) { return json::member(record, name).is_string(); }

// ---- room list ----

void onRoomList(const Json& frame) {
  auto& g = core::globals();
  Json list = Json::array();
  const Json& rooms = json::member(frame, "data");
  if (rooms.is_array()) {
    for (auto it = rooms.rbegin(); it != rooms.rend(); ++it) {
      const Json& pub = json::member(*it, "public_data");
      // Demands a real true; a room with the flag missing or of another type is left out.
      if (json::member(pub, "public") != true) continue;
      const Json& host = json::member(pub, "udid");
      // serversBanned is keyed by the host's udid. A room without a text udid cannot be looked up
      // and stays in the list.
      if (host.is_string() && g.serversBanned.is_object() && g.serversBanned.contains(host.get<std::string>())) {
        continue;
      }
      list.push_back(*it);
    }
  }
  g.serversCurrentlyHosted = list;
  creator::dispatchEvent("updateInstantServers", {{"servers", list}});
}

// ---- host side ----

void deny(const Json& peerId, const std::string& reason) {
  send("toclient.message", {{"peer_id", peerId}, {"data", {{"msg_type", "join.deny"}, {"reason", reason}}}});
}

void onHostSuccess(const Json& frame) {
  auto& g = core::globals();
  // An answer that arrives after hosting has ended must not set an id or invite friends.
  if (!hostingOnline()) return;
  // Has to be read before the next line overwrites the id: with hosting_id 7 still set, an answer
  // with id 12 stores 12 and takes the short way out below.
  const bool announcedBefore = isSet(g.hosting_id);
  g.hosting_id = json::member(json::member(frame, "data"), "id");
  if (announcedBefore) {
    // The room was announced again after the signalling link came back: it has a new id, but the friends were
    // invited and "Hosted!" was shown the first time.
    creator::dispatchEvent("hostedRoomAnnouncedAgain", {{"id", g.hosting_id}});
    return;
  }
  creator::dispatchEvent("inviteFriends");
  // Replaces an alert still waiting, so two answers close together show "Hosted!" once.
  engine::timer::cancel(session().hostedAlertTimer);
  session().hostedAlertTimer = engine::timer::performWithDelay(kHostedAlertDelayMs, []() {
    auto& g = core::globals();
    // The alert and the timer left from the start of hosting are cleared away before "Hosted!"
    // appears.
    if (g.hosting_alert.is_string()) creator::cancelAlert(g.hosting_alert.get<std::string>());
    engine::timer::cancel(g.hosting_timer);
    g.hosting_timer.reset();
    std::string message = g.voiceFix
                              ? "Others can now join!\n\nTap the 'Close'-button at the bottom of this page whenever "
                                "you want to end."
                              : "Other players can now join your world! Tap Ok to continue.";
    creator::showAlert("Hosted!", message, {"Ok"}, [](const engine::AlertResult& r) {
      // Only a tap on the button moves on; an alert that ends in another way leaves the scene
      // open.
      if (r.action == "clicked") creator::dispatchEvent("closeScene", {{"goToJoinServer", true}});
    });
  });
}

// Decides on a joining phone's offer in a fixed order: form, password, then the plug-in. Each
// refusal is answered with a reason, and nothing reaches the plug-in before the first two checks
// have passed.
void onHostConnect(const Json& frame) {
  auto& g = core::globals();
  // Offers are answered only while this phone hosts a room online.
  if (!hostingOnline()) return;
  const Json& body = json::member(frame, "data");
  const Json& peerId = json::member(body, "peer_id");
  const Json& offer = json::member(body, "data");
  if (!peerId.is_string() || !core::has_all_strings(offer, {"type", "sdp", "gcid", "nickname"})) {
    deny(peerId, "Invalid information");
    return;
  }
  // The real password is kept only here; the room announces a marker instead.
  std::string password = json::string(g.hostedServer, "password");
  // An empty room password lets every well-formed offer through. Otherwise the texts must match
  // exactly: "abc" does not open a room with "Abc".
  if (!password.empty() && (!isText(offer, "password") || json::string(offer, "password") != password)) {
    deny(peerId, "Wrong password");
    return;
  }
  // A missing plug-in counts as a refusal too, so the joining phone gets an answer either way.
  bool accepted = g.minecraft && g.minecraft->on_client_sdp(peerId.get<std::string>(), json::string(offer, "type"),
                                                            json::string(offer, "sdp"));
  if (!accepted) {
    deny(peerId, "Server full");
    return;
  }
  // Maps the peer id to the gcid from the offer, which relayJoinRtc fills with the player's udid.
  // onNewBan needs this, as the plug-in reports peers by id. Entered only after acceptance, so
  // refused peers never appear.
  if (!g.playersInServerHosted.is_object()) g.playersInServerHosted = Json::object();
  g.playersInServerHosted[peerId.get<std::string>()] = json::member(offer, "gcid");
}

// Passes a joining phone's ICE candidates to the plug-in. The two type fields must be "join.ice"
// and "ice", just as relayJoinRtc sends them; anything else is dropped without an answer.
void onHostMessage(const Json& frame) {
  auto& g = core::globals();
  if (!hostingOnline()) return;
  const Json& body = json::member(frame, "data");
  const Json& peerId = json::member(body, "peer_id");
  const Json& msg = json::member(body, "data");
  if (json::string(msg, "msg_type") != "join.ice" || !peerId.is_string() || !isText(msg, "type") ||
      !isText(msg, "ice") || json::string(msg, "type") != "ice") {
    return;
  }
  if (g.minecraft) g.minecraft->on_client_ice(peerId.get<std::string>(), json::string(msg, "ice"));
}

// Works without the hosting check of its neighbours, so a peer is also released when the room is
// already closed. The entry in playersInServerHosted is left alone, so a ban arriving after the
// disconnect can still be resolved.
void onHostDisconnect(const Json& frame) {
  auto& g = core::globals();
  const Json& peerId = json::member(json::member(frame, "data"), "peer_id");
  if (peerId.is_string() && g.minecraft) g.minecraft->client_disconnect(peerId.get<std::string>());
}

void relayHostRtc(const Json& param) {
  // RTC events go to this function and to relayJoinRtc alike; "hosting" picks the one that acts.
  // An event without a true or false there is relayed by neither.
  if (json::member(param, "hosting") != true) return;
  std::string name = json::string(param, "name");
  const Json& client = json::member(param, "client_id");
  if (name == "sdp") {
    // "host.sdp" and "host.ice" are the message types onJoinMessage handles on the joining phone.
    send("toclient.message",
         {{"peer_id", client},
          {"data",
           {{"msg_type", "host.sdp"}, {"type", json::member(param, "type")}, {"sdp", json::member(param, "sdp")}}}});
  } else if (name == "ice") {
    send("toclient.message",
         {{"peer_id", client},
          {"data",
           {{"msg_type", "host.ice"}, {"type", json::member(param, "type")}, {"ice", json::member(param, "ice")}}}});
  }
}

// Turns a ban made in the game into one the backend understands. If peer "p7" was admitted with
// gcid "u42", the request names "u42" as banned and this phone's udid as the banner.
void onNewBan(const Json& param) {
  auto& g = core::globals();
  std::string peer = json::string(param, "peerID");
  const Json& banned = json::member(g.playersInServerHosted, peer.c_str());
  if (!banned.is_string()) {
    // A ban without a known player would put nobody on the list; the backend is not bothered with it.
    std::cout << "session: in-game ban of an unknown peer " << peer << std::endl;
    return;
  }
  // The empty callbacks mean that the outcome of the request is not acted on here.
  creator::network_request(
      "banUser", {},
      {{"inGameNameOfUserBanned", json::member(param, "peerUsername")}, {"banner", g.udid}, {"banned", banned}});
}

// ---- joining side ----

void relayJoinRtc(const Json& param) {
  if (json::member(param, "hosting") != false) return;
  auto& g = core::globals();
  std::string name = json::string(param, "name");
  if (name == "sdp") {
    // The offer to the host. type, sdp, gcid and nickname must all be texts or onHostConnect
    // refuses it. The room id was stored just before the plug-in was asked for the offer, and the
    // password is empty when the user typed none.
    send("join.connect", {{"msg_type", "join.sdp"},
                          {"room_id", joiningRoomId()},
                          {"type", json::member(param, "type")},
                          {"sdp", json::member(param, "sdp")},
                          {"gcid", g.udid},
                          {"nickname", g.nickname},
                          {"password", pendingJoin().password}});
  } else if (name == "ice") {
    // "type" is written as a constant because onHostMessage accepts no other value.
    send("tohost.message", {{"msg_type", "join.ice"}, {"type", "ice"}, {"ice", json::member(param, "ice")}});
  }
}

void onJoinMessage(const Json& frame) {
  // What the host sends matters only while this phone waits for it.
  if (!joinRunning()) return;
  const Json& msg = json::member(json::member(frame, "data"), "data");
  std::string type = json::string(msg, "msg_type");
  auto& mc = core::globals().minecraft;
  if (type == "join.deny") {
    // A refusal ends the join without cancelJoin: "cancelAlert" removes the window without its
    // callback, and makeAlert disarms the time-out along with the window.
    endRunningJoin();
    creator::dispatchEvent("makeAlert", {{"type", "cancelAlert"}});
    const std::string reason = json::string(msg, "reason");
    if (reason == "Wrong password") {
      creator::showAlert("Wrong password",
                         "The password did not match. Please try again.\n\nKeep in mind that passwords are case "
                         "sensitive, this means that if a character is upper/lower case it has to be typed in "
                         "accordingly.",
                         {"Ok"});
    } else if (reason == "Invalid information") {
      // The host could not read this phone's offer; calling that a full server would send the user elsewhere.
      creator::showAlert(kInvalidJoinHeader, kInvalidJoinMessage, {"Ok"});
    } else {
      creator::showAlert("Error", "The server is full.", {"Ok"});
    }
  } else if (type == "host.sdp") {
    // The host's answer to the offer sent by relayJoinRtc; the candidates below belong to the same
    // connection.
    if (mc) mc->on_server_sdp(json::string(msg, "type"), json::string(msg, "sdp"));
  } else if (type == "host.ice") {
    if (mc) mc->on_server_ice(json::string(msg, "ice"));
  }
}

void joinedSteps() {
  // A reference to the stored join, not a copy. endRunningJoin clears only the running flag, so
  // kind, serverID and onJoined can still be read below.
  const PendingJoin& join = pendingJoin();
  endRunningJoin();
  creator::dispatchEvent("makeAlert", {{"type", "cancelAlert"}});
  // The handler takes the follow-up out of its handle and runs it during this dispatch, before the
  // join is reported below.
  creator::dispatchEvent(
      "makeAlert", {{"type", "joinedsuccessful"}, {"animation", "bounce"}, {"onJoined", callbackRef(join.onJoined)}});
  auto& g = core::globals();
  // Only a signed-in user's join is reported. A "pocketmine" join needs no sign-in, so this can be
  // false after a successful join.
  if (creator::isGameCenter(false) == Json(true)) {
    creator::network_request("hasJoinedServer", {},
                             {{"udid", g.udid}, {"type", join.kind}, {"serverID", join.serverID}});
  }
}

void onStatusChanged(const Json& param) {
  // A param that is no number becomes -1 and ends in the default case; the upper bound keeps the
  // cast to int from overflowing.
  int code = static_cast<int>(json::toInteger(param, -1, -1, INT32_MAX));
  auto& g = core::globals();
  switch (code) {
    case plugins::states::ConnectedToPEHost:
    case plugins::states::JoiningConnected:
      // A late report after a cancel or a time-out joins nothing: no "Joined!", no join report.
      if (!joinRunning()) {
        std::cout << "plug-in state " << code << " with no join running is ignored" << std::endl;
        break;
      }
      // Must be set before joinedSteps, because showJoined reads it to choose between "Disconnect"
      // and "Ok".
      g.joinedServer = code == plugins::states::ConnectedToPEHost ? "pocketmine" : "instant";
      joinedSteps();
      break;
    case plugins::states::WaitingForPEHost:
    case plugins::states::PlayingPEHost:
    case plugins::states::HostingStarted:
    case plugins::states::HostingStopped:
    case plugins::states::JoiningStart:
      std::cout << "plug-in state " << code << std::endl;
      break;
    default:
      break;  // a dropped link is not shown
  }
}

// The rooms belong to one connection: a new link asks for them again (a "room.list" sent before the first open
// went nowhere), and while the link is down the list screens show their loading state, not rooms that may be
// gone.
void onSignalStatus(bool connected) {
  auto& s = session();
  const bool wasUp = s.linkUp;
  // Stored before the return below, so the link state is right even while no screen has asked for
  // rooms.
  s.linkUp = connected;
  if (wasUp != connected) std::cout << "signalling " << (connected ? "connected" : "disconnected") << std::endl;
  if (!s.roomListWanted) return;
  if (connected) {
    send("room.list");
  } else if (wasUp) {
    // Reached only when the link goes from up to down; a second "disconnected" report in a row
    // leaves list and screens alone.
    core::globals().serversCurrentlyHosted = Json::array();
    creator::dispatchEvent("updateInstantServers", {{"servers", kRoomListLoading}});
  }
}

// Fits a function that needs just the event's param to the listener signature of the plug-in,
// which also passes the whole event.
template <class F>
std::function<void(const Json&, const MinecraftEvent&)> onParam(F f) {
  return [f](const Json& param, const MinecraftEvent&) { f(param); };
}

}  // namespace

// Call once globals().signal and globals().minecraft are in place. The registered flag is set
// whether or not they exist, so a later call does not add listeners skipped the first time.
void registerSessionHandlers() {
  auto& s = session();
  if (s.registered) return;
  s.registered = true;
  auto& g = core::globals();

  registerJoinWindowHandlers();
  creator::addRuntimeListener("activateCommandsOnlyState",
                              [](Json& e) { activateCommandsOnlyState(json::member(e, "activate")); });
  // The wish is remembered even when the link is down and the request goes nowhere; onSignalStatus
  // then asks as soon as the link is up.
  creator::addRuntimeListener("restartRoomListener", [](Json&) {
    session().roomListWanted = true;
    send("room.list");
  });

  if (auto& signal = g.signal) {
    signal->addMessageListener("room.(list|update)", [](const Json& frame) {
      if (json::string(frame, "action") == "room.list") {
        onRoomList(frame);
      } else {
        // An update is taken only as a hint that something changed; the full list is asked for
        // again and comes back through onRoomList.
        send("room.list");
      }
    });
    signal->addMessageListener("join.(message|disconnect)", [](const Json& frame) {
      if (json::string(frame, "action") == "join.message") {
        onJoinMessage(frame);
      } else {
        std::cout << "join.disconnect from room " << json::member(json::member(frame, "data"), "room_id").dump()
                  << std::endl;
      }
    });
    if (devices()) {
      signal->addMessageListener("host.(success|connect|disconnect|message)", [](const Json& frame) {
        std::string action = json::string(frame, "action");
        if (action == "host.success")
          onHostSuccess(frame);
        else if (action == "host.connect")
          onHostConnect(frame);
        else if (action == "host.disconnect")
          onHostDisconnect(frame);
        else if (action == "host.message")
          onHostMessage(frame);
      });
    }
    signal->addStatusListener(onSignalStatus);
  }
  // A listener of its own beside the one in startEngine, so host RTC events are relayed on devices
  // only while joining ones are relayed everywhere.
  if (devices() && g.minecraft) {
    g.minecraft->add_listener(
        core::create_event_listener_dispatch<MinecraftEvent>({{plugins::events::RTC, onParam(relayHostRtc)}}));
  }
}

void startEngine() {
  auto& g = core::globals();
  auto& s = session();
  // Without a plug-in the flag stays unset, so a later call can still start the engine.
  if (s.engineStarted || !g.minecraft) return;
  s.engineStarted = true;
  // Added before start_engine so that events sent during the start are not missed.
  g.minecraft->add_listener(core::create_event_listener_dispatch<MinecraftEvent>({
      {plugins::events::NewBan, onParam(onNewBan)},
      {plugins::events::EngineStarted,
       onParam([](const Json&) { std::cout << "plug-in engine started" << std::endl; })},
      {plugins::events::EngineStopped,
       onParam([](const Json&) { std::cout << "plug-in engine stopped" << std::endl; })},
      {plugins::events::RTC, onParam(relayJoinRtc)},
      {plugins::events::StatusChanged, onParam(onStatusChanged)},
  }));
  // The port has to be set before the engine starts.
  if (g.voiceFix) g.minecraft->set_local_port(kVoiceFixLocalPort);
  g.minecraft->start_engine();
  activateCommandsOnlyState(true);
}

// Code that knows only globals() can start a join and handle its time-out through these functions,
// without depending on this layer.
void plantJoinServer() {
  auto& g = core::globals();
  g.joinServer = [](const std::string& kind, const engine::Json& options, std::function<void()> onJoined) {
    joinServer(kind, options, std::move(onJoined));
  };
  g.setTimeoutTimer = [] { setTimeoutTimer(); };
  g.cancelTimeoutTimer = [] { cancelTimeoutTimer(); };
}

// True restarts the plug-in's hosting and leaves hostedServer as it is. False stops it and clears
// hostedServer, after which hostingOnline() is false and later offers are ignored. Any other value
// does nothing, such as the null of an event without "activate".
void activateCommandsOnlyState(const engine::Json& activate) {
  auto& g = core::globals();
  if (activate == true) {
    if (g.minecraft) {
      g.minecraft->stop_hosting();
      g.minecraft->start_hosting();
    }
  } else if (activate == false) {
    if (g.minecraft) g.minecraft->stop_hosting();
    g.hostedServer = nullptr;
  }
}

// Gives the text to announce for a room: "abc" becomes "*", an empty password stays empty. Others
// can tell that a password is needed, while onHostConnect compares against the real one.
std::string announcedPassword(const std::string& realPassword) {
  return realPassword.empty() ? "" : kPrivateRoomMarker;
}

void resetSessionForTests() {
  // Cancelled before the state is replaced; afterwards the handle would be gone and the alert
  // could still appear in the next test.
  engine::timer::cancel(session().hostedAlertTimer);
  session() = SessionState{};
  resetJoinForTests();
  resetJoinWindowsForTests();
}

}  // namespace play
