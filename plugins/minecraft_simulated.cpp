/*
 * Records operations and answers them with made-up events. An operation first logs itself through
 * record, then queues its events through autoEmit or autoState; emit appends them to queue_, and
 * pump hands them to the listeners one per loop turn. No operation calls a listener directly.
 * joiners_ is the only hosting state kept, and the two counters just number the made-up texts.
 */
#include "plugins/minecraft_simulated.h"

#include "engine/runtime.h"

namespace plugins {

using engine::Json;

SimulatedMinecraftPlugin::SimulatedMinecraftPlugin() = default;
SimulatedMinecraftPlugin::~SimulatedMinecraftPlugin() = default;

void SimulatedMinecraftPlugin::record(const std::string& op, Json args) {
  calls_.push_back({op, std::move(args)});
  // The callback gets a reference into calls_, which the next recorded call or clearCalls may
  // invalidate, so a test must copy what it keeps.
  if (onCall) onCall(calls_.back());
}

std::vector<std::string> SimulatedMinecraftPlugin::callNames() const {
  std::vector<std::string> names;
  for (const auto& c : calls_) names.push_back(c.op);
  return names;
}

Json SimulatedMinecraftPlugin::rtc(const std::string& name, bool hosting, const std::string& clientId,
                                   const std::string& type, const std::string& sdp, const std::string& ice) {
  // Fields that do not apply are sent as empty strings, not left out, so a listener finds the same
  // six keys in an sdp and an ice record.
  return Json{{"name", name}, {"hosting", hosting}, {"client_id", clientId},
              {"type", type}, {"sdp", sdp},         {"ice", ice}};
}

void SimulatedMinecraftPlugin::emit(int type, Json param) {
  queue_.push_back({type, std::move(param)});
  schedulePump();
}

void SimulatedMinecraftPlugin::emitState(int state) { emit(events::StatusChanged, state); }

void SimulatedMinecraftPlugin::autoEmit(int type, Json param) {
  // Switching automatic events off only stops new ones here; those already in queue_ are still
  // delivered.
  if (autoEvents_) emit(type, std::move(param));
}

void SimulatedMinecraftPlugin::autoState(int state) { autoEmit(events::StatusChanged, state); }

// One event per frame: each delivery posts the next, and a post made while the loop delivers its batch waits for
// the following frame. Tests can so watch the order frame by frame.
void SimulatedMinecraftPlugin::schedulePump() {
  // At most one delivery is posted at a time. start_engine queues two events: the first posts a
  // pump, the second finds pumpScheduled_ set and just waits in the queue.
  if (pumpScheduled_ || queue_.empty()) return;
  pumpScheduled_ = true;
  std::weak_ptr<bool> alive = alive_;
  engine::rt().post([this, alive] {
    // This test must come before pump is called, because the captured this dangles once the
    // plug-in is destroyed.
    if (alive.expired()) return;
    pump();
  });
}

void SimulatedMinecraftPlugin::pump() {
  // Cleared before the listeners run: an event emitted by a listener can then post the next
  // delivery, and the schedulePump at the end does not post a second one. Left set, it would stall
  // the queue.
  pumpScheduled_ = false;
  if (queue_.empty()) return;
  MinecraftEvent ev = std::move(queue_.front());
  queue_.pop_front();
  std::weak_ptr<bool> alive = alive_;
  // A listener may add listeners or call operations; walk a copy.
  auto listeners = listeners_;
  for (auto& l : listeners) {
    l(ev);
    // A listener may have released the last reference to the plug-in; after that only the locals
    // may be touched.
    if (alive.expired()) return;
  }
  schedulePump();
}

void SimulatedMinecraftPlugin::add_listener(MinecraftListener listener) {
  record("add_listener", Json::array());
  // An empty function is recorded but not kept, since calling it in pump would throw
  // std::bad_function_call.
  if (listener) listeners_.push_back(std::move(listener));
}

void SimulatedMinecraftPlugin::set_local_port(int port) { record("set_local_port", Json::array({port})); }

void SimulatedMinecraftPlugin::start_engine() {
  record("start_engine", Json::array());
  autoEmit(events::EngineStarted);
  autoState(states::Started);
}

void SimulatedMinecraftPlugin::start_hosting() {
  record("start_hosting", Json::array());
  autoState(states::HostingStarted);
}

void SimulatedMinecraftPlugin::start_hosting(bool online, bool voiceFix) {
  record("start_hosting", Json::array({online, voiceFix}));
  autoState(states::HostingStarted);
}

void SimulatedMinecraftPlugin::stop_hosting() {
  record("stop_hosting", Json::array());
  // Ending the hosting drops every joiner, so their places are free for the next hosting.
  joiners_.clear();
  autoState(states::HostingStopped);
}

void SimulatedMinecraftPlugin::set_owner_group(const std::string& name) {
  record("set_owner_group", Json::array({name}));
}

void SimulatedMinecraftPlugin::set_default_group(const std::string& name) {
  record("set_default_group", Json::array({name}));
}

void SimulatedMinecraftPlugin::set_group_permission(const std::string& name,
                                                    const std::vector<std::string>& commandIds) {
  record("set_group_permission", Json::array({name, commandIds}));
}

bool SimulatedMinecraftPlugin::on_client_sdp(const std::string& peerId, const std::string& type,
                                             const std::string& sdp) {
  record("on_client_sdp", Json::array({peerId, type, sdp}));
  // A joiner who offers again keeps its place; a new one needs a free place.
  bool known = joiners_.count(peerId) > 0;
  // With a, b and c accepted, d is refused while b may offer again. With acceptJoiners_ off even b
  // is refused, though it stays in joiners_.
  if (!acceptJoiners_ || (!known && static_cast<int>(joiners_.size()) >= kMaxJoiners)) return false;
  joiners_.insert(peerId);
  // Counts accepted offers, not joiners: one who offers twice gets answer-1 and then answer-2.
  ++answers_;
  std::string n = std::to_string(answers_);
  autoEmit(events::RTC, rtc("sdp", true, peerId, "answer", "answer-" + n, ""));
  autoEmit(events::RTC, rtc("ice", true, peerId, "ice", "", "host-cand-" + n));
  return true;
}

void SimulatedMinecraftPlugin::on_client_ice(const std::string& peerId, const std::string& ice) {
  record("on_client_ice", Json::array({peerId, ice}));
}

void SimulatedMinecraftPlugin::client_disconnect(const std::string& peerId) {
  record("client_disconnect", Json::array({peerId}));
  joiners_.erase(peerId);
}

void SimulatedMinecraftPlugin::create_joining_offer() {
  record("create_joining_offer", Json::array());
  if (swallowOffer_) return;
  ++offers_;
  std::string n = std::to_string(offers_);
  autoState(states::JoiningStart);
  autoEmit(events::RTC, rtc("sdp", false, "", "offer", "offer-" + n, ""));
  autoEmit(events::RTC, rtc("ice", false, "", "ice", "", "cand-" + n));
  autoState(states::JoiningSentOffer);
}

void SimulatedMinecraftPlugin::on_server_sdp(const std::string& type, const std::string& sdp) {
  record("on_server_sdp", Json::array({type, sdp}));
  autoState(states::JoiningReceivedAnswer);
  autoState(states::JoiningConnected);
}

void SimulatedMinecraftPlugin::on_server_ice(const std::string& ice) { record("on_server_ice", Json::array({ice})); }

void SimulatedMinecraftPlugin::disconnect_from_server() {
  record("disconnect_from_server", Json::array());
  autoState(states::JoiningDisconnected);
}

void SimulatedMinecraftPlugin::connect_to_pe_host(const std::string& ip, int port) {
  record("connect_to_pe_host", Json::array({ip, port}));
  if (swallowConnect_) return;
  autoState(states::WaitingForPEHost);
  autoState(states::ConnectedToPEHost);
}

}  // namespace plugins
