#include "play/main/join.h"

#include <iostream>

#include "core/creator/alerts.h"
#include "core/creator/event_bus.h"
#include "core/creator/request.h"
#include "core/globals.h"
#include "core/signal.h"
#include "core/transitions.h"
#include "engine/timer.h"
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

int portOf(const engine::Json& port) {
  if (port.is_number_integer()) return port.get<int>();
  if (port.is_number()) return static_cast<int>(port.get<double>());
  if (port.is_string()) {
    const std::string& text = port.get_ref<const std::string&>();
    if (text.empty()) return kDefaultPocketMinePort;
    size_t used = 0;
    try {
      int value = std::stoi(text, &used);
      if (used == text.size()) return value;
    } catch (const std::exception&) {
    }
  }
  return kDefaultPocketMinePort;
}

std::string textOf(const engine::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "";
  return value.dump();
}

void sendSignal(const std::string& action, const engine::Json& data) {
  if (auto& signal = core::globals().signal) signal->sendMessage(action, data);
}

void startInstant(const engine::Json& options, int generation) {
  auto& g = core::globals();
  engine::Json roomId = options.value("room_id", engine::Json());
  creator::network_request("checkIfBanned",
                           [generation, roomId](const creator::ResponseEvent& e) {
                             auto& s = state();
                             // An answer for a join that was cancelled, timed out or replaced does nothing.
                             if (generation != s.generation || !s.pending.running) return;
                             if (e.response == "Success") {
                               s.joiningRoomId = roomId;
                               if (auto& mc = core::globals().minecraft) mc->create_joining_offer();
                               return;
                             }
                             creator::dispatchEvent("makeAlert", {{"type", "cancelAlert"}});
                             cancelJoin();
                             if (e.response == "Banned")
                               creator::showAlert("Banned", "You have been banned from this server.", {"Ok"});
                           },
                           {{"user", options.value("serverID", engine::Json())}, {"udid", g.udid}});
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
  s.pending = PendingJoin{kind, options.value("serverID", engine::Json()), std::move(onJoined),
                          textOf(options.value("password", engine::Json())), true};
  s.joiningRoomId = nullptr;
  if (kind == "instant") {
    startInstant(options, generation);
  } else if (auto& mc = core::globals().minecraft) {
    mc->connect_to_pe_host(textOf(options.value("ip", engine::Json())), portOf(options.value("port", engine::Json())));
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
