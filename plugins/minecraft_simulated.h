#pragma once
// A simulated game-networking plug-in for the desktop build and the tests. It keeps the plug-in's contract and
// answers each operation with the events a real engine would report, in the same order, one event per frame:
//
//   start_engine            -> EngineStarted, StatusChanged Started
//   start_hosting(...)      -> StatusChanged HostingStarted        stop_hosting -> StatusChanged HostingStopped
//   create_joining_offer    -> StatusChanged JoiningStart, RTC offer sdp, RTC ice, StatusChanged JoiningSentOffer
//   on_server_sdp           -> StatusChanged JoiningReceivedAnswer, StatusChanged JoiningConnected
//   disconnect_from_server  -> StatusChanged JoiningDisconnected
//   connect_to_pe_host      -> StatusChanged WaitingForPEHost, StatusChanged ConnectedToPEHost
//   on_client_sdp (accepted)-> RTC answer sdp, RTC ice (hosting true, client_id = the joiner)
//
// It accepts up to `kMaxJoiners` joiners at a time (a room holds the host and three more). Test hooks record
// every call, emit any event, refuse joiners, swallow joins (to provoke time-outs) and switch the automatic
// events off.
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "plugins/minecraft.h"

namespace plugins {

class SimulatedMinecraftPlugin : public MinecraftPlugin {
 public:
  /// Joiners accepted at once; the next offer is refused as full.
  static constexpr int kMaxJoiners = 3;

  /// One operation the app called.
  struct Call {
    std::string op;     ///< the operation's name, e.g. "start_hosting"
    engine::Json args;  ///< its arguments in order, as a JSON array
  };

  SimulatedMinecraftPlugin();
  ~SimulatedMinecraftPlugin() override;

  void add_listener(MinecraftListener listener) override;
  void set_local_port(int port) override;
  void start_engine() override;
  void start_hosting() override;
  void start_hosting(bool online, bool voiceFix) override;
  void stop_hosting() override;
  void set_owner_group(const std::string& name) override;
  void set_default_group(const std::string& name) override;
  void set_group_permission(const std::string& name, const std::vector<std::string>& commandIds) override;
  bool on_client_sdp(const std::string& peerId, const std::string& type, const std::string& sdp) override;
  void on_client_ice(const std::string& peerId, const std::string& ice) override;
  void client_disconnect(const std::string& peerId) override;
  void create_joining_offer() override;
  void on_server_sdp(const std::string& type, const std::string& sdp) override;
  void on_server_ice(const std::string& ice) override;
  void disconnect_from_server() override;
  void connect_to_pe_host(const std::string& ip, int port) override;

  // ---- test hooks ----
  /// Every operation called so far (add_listener included), oldest first.
  const std::vector<Call>& calls() const { return calls_; }
  /// The names of the operations called so far, oldest first.
  std::vector<std::string> callNames() const;
  /// Forgets the recorded calls.
  void clearCalls() { calls_.clear(); }
  /// Called with each operation as it is recorded, so a test can merge calls into a log of its own.
  std::function<void(const Call&)> onCall;

  /// Queues an event for the listeners, behind those already waiting.
  void emit(int type, engine::Json param = nullptr);
  /// Queues StatusChanged with `state`.
  void emitState(int state);
  /// Number of events still waiting to be delivered.
  size_t pendingEvents() const { return queue_.size(); }

  /// Off: operations only record themselves and emit nothing (emit() still works). On by default.
  void setAutoEvents(bool on) { autoEvents_ = on; }
  /// Off: every offer is refused as if the world were full. On by default.
  void setAcceptJoiners(bool on) { acceptJoiners_ = on; }
  /// On: connect_to_pe_host emits nothing, as when the server never answers.
  void setSwallowConnect(bool on) { swallowConnect_ = on; }
  /// On: create_joining_offer emits nothing, as when no offer can be made.
  void setSwallowJoiningOffer(bool on) { swallowOffer_ = on; }
  /// The joiners accepted and not yet disconnected.
  const std::set<std::string>& joiners() const { return joiners_; }

 private:
  void record(const std::string& op, engine::Json args);
  void autoEmit(int type, engine::Json param = nullptr);
  void autoState(int state);
  static engine::Json rtc(const std::string& name, bool hosting, const std::string& clientId, const std::string& type,
                          const std::string& sdp, const std::string& ice);
  void schedulePump();
  void pump();

  std::vector<MinecraftListener> listeners_;
  std::vector<Call> calls_;
  std::deque<MinecraftEvent> queue_;
  std::set<std::string> joiners_;
  bool pumpScheduled_ = false;
  bool autoEvents_ = true;
  bool acceptJoiners_ = true;
  bool swallowConnect_ = false;
  bool swallowOffer_ = false;
  int offers_ = 0;  ///< numbers the made-up offers, answers and candidates
  int answers_ = 0;
  // Posted deliveries hold a weak reference to this, so an event still queued when the plug-in goes is dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plugins
