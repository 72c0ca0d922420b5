#include "play/main/join.h"

#include <iostream>

#include "core/creator/alerts.h"
#include "core/creator/event_bus.h"
#include "core/creator/request.h"
#include "core/globals.h"
#include "core/signal.h"
#include "core/transitions.h"
#include "engine/timer.h"
#include "play/joinserver/joinserver.h"
#include "play/main/join_windows.h"
#include "play/main/session.h"
#include "plugins/minecraft.h"

namespace play {
namespace {

struct JoinState {
  PendingJoin pending;
  engine::Json joiningRoomId;
  int generation = 0;  // one per join started, so late answers of an earlier join are recognised
};

JoinState& state() {
  static JoinState s;
  return s;
}

namespace json = engine::json;

// The port as a number, or the PocketMine default when it is none or no port at all.
int portOf(const engine::Json& port) {
  int64_t n = json::toInteger(port, kDefaultPocketMinePort);
  return n >= 1 && n <= 65535 ? static_cast<int>(n) : kDefaultPocketMinePort;
}

void sendSignal(const std::string& action, const engine::Json& data) {
  if (auto& signal = core::globals().signal) signal->sendMessage(action, data);
}

void startInstant(const engine::Json& options, int generation) {
  auto& g = core::globals();
  engine::Json roomId = json::member(options, "room_id");
  // An answer for a join that was cancelled, timed out or replaced does nothing.
  auto stillRunning = [generation] { return generation == state().generation && state().pending.running; };
  // The window goes with the join; the caller's alert (if any) explains why.
  auto endJoin = [] {
    creator::dispatchEvent("makeAlert", {{"type", "cancelAlert"}});
    cancelJoin();
  };
  creator::network_request("checkIfBanned",
                           creator::RequestCallback(
                               [stillRunning, endJoin, roomId](const creator::ResponseEvent& e) {
                                 if (!stillRunning()) return;
                                 if (e.response == "Success") {
                                   state().joiningRoomId = roomId;
                                   if (auto& mc = core::globals().minecraft) mc->create_joining_offer();
                                   return;
                                 }
                                 endJoin();
                                 if (e.response == "Banned")
                                   creator::showAlert("Banned", "You have been banned from this server.", {"Ok"});
                               },
                               // The request client shows "Oops!"; a window counting down to a join that cannot come
                               // would only mislead.
                               [stillRunning, endJoin](const creator::ResponseEvent&) {
                                 if (stillRunning()) endJoin();
                               }),
                           {{"user", json::member(options, "serverID")}, {"udid", g.udid}});
}

void start(const std::string& kind, const engine::Json& options, std::function<void()> onJoined) {
  auto& s = state();
  int generation = ++s.generation;
  creator::dispatchEvent("makeAlert",
                         {{"type", "joining"}, {"animation", "fromBottom"}, {"callback", callbackRef([generation]() {
                                                                               // Only the window of the join that is
                                                                               // still running cancels it.
                                                                               if (generation == state().generation)
                                                                                 cancelJoin();
                                                                             })}});
  setTimeoutTimer();
  activateCommandsOnlyState(false);
  s.pending =
      PendingJoin{kind, json::member(options, "serverID"), std::move(onJoined), json::text(options, "password"), true};
  s.joiningRoomId = nullptr;
  if (kind == "instant") {
    startInstant(options, generation);
  } else if (auto& mc = core::globals().minecraft) {
    mc->connect_to_pe_host(json::text(options, "ip"), portOf(json::member(options, "port")));
  }
}

}  // namespace

const PendingJoin& pendingJoin() { return state().pending; }
bool joinRunning() { return state().pending.running; }
const engine::Json& joiningRoomId() { return state().joiningRoomId; }
void endRunningJoin() { state().pending.running = false; }

void joinServer(const std::string& kind, const engine::Json& options, std::function<void()> onJoined) {
  if (kind == "instant") {
    if (creator::isGameCenter() != engine::Json(true)) return;
  } else if (kind != "pocketmine") {
    return;
  }
  engine::Json opts = options.is_object() ? options : engine::Json::object();
  // A caller without a follow-up of its own still lands on the page of the room it joined.
  if (kind == "instant" && !onJoined)
    onJoined = [room = json::member(opts, "room_id")] { joinserver::openServerPage(room); };
  auto go = [kind, opts, onJoined = std::move(onJoined)]() mutable { start(kind, opts, std::move(onJoined)); };
  auto& ad = showAdBeforeJoin();
  if (core::globals().os == "Android" && ad) {
    ad(std::move(go));
  } else {
    go();
  }
}

void setTimeoutTimer() {
  auto& g = core::globals();
  engine::timer::cancel(g.timeoutTimer);
  g.timeoutTimer = engine::timer::performWithDelay(kJoinTimeoutMs, []() {
    core::globals().timeoutTimer.reset();
    auto finish = []() {
      creator::dispatchEvent("makeAlert", {{"type", "cancelAlert"}, {"runPreviousCallback", true}});
      creator::dispatchEvent("makeAlert", {{"type", "failedtojoin"}, {"animation", "bounce"}});
    };
    auto panel = joinWindowPanel();
    if (!panel) {
      finish();
      return;
    }
    engine::TweenParams fade;
    fade.time = kJoinTimeoutFadeMs;
    fade.transition = engine::easing::outQuad;
    fade.alpha = 0;
    fade.xScale = panel->xScale * 1.2f;
    fade.yScale = panel->yScale * 1.2f;
    // When a result takes the window away meanwhile, the tween ends without completing and nothing times out.
    fade.onComplete = [finish](const engine::ObjectPtr&) { finish(); };
    transitions::to(panel, fade, true);
  });
}

void cancelTimeoutTimer() {
  auto& g = core::globals();
  engine::timer::cancel(g.timeoutTimer);
  g.timeoutTimer.reset();
}

void cancelJoin() {
  auto& g = core::globals();
  state().pending.running = false;
  if (g.minecraft) g.minecraft->disconnect_from_server();
  sendSignal("join.close", {{"gcid", g.udid}});
  cancelTimeoutTimer();
}

std::function<void(std::function<void()>)>& showAdBeforeJoin() {
  static std::function<void(std::function<void()>)> hook;
  return hook;
}

void resetJoinForTests() {
  state() = JoinState{};
  showAdBeforeJoin() = nullptr;
}

}  // namespace play
