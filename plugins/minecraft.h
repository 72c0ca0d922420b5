#pragma once
// The game-networking plug-in `minecraft`: the operations the app calls and the events it reports. The app holds
// it through MinecraftPlugin; loadMinecraftPlugin picks the simulated plug-in or the do-nothing substitute.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/json.h"

namespace plugins {

/// Event codes carried in MinecraftEvent::type.
namespace events {
constexpr int EngineStarted = 65536;
constexpr int EngineStopped = 65537;
constexpr int StatusChanged = 65538;
constexpr int RTC = 65539;
constexpr int NewBan = 65540;
constexpr int GodPlayerStatus = 65541;
}  // namespace events

/// States carried in the param of a StatusChanged event.
namespace states {
constexpr int None = 0;
constexpr int Started = 1;
constexpr int WaitingForPEHost = 2;
constexpr int ConnectedToPEHost = 3;
constexpr int PlayingPEHost = 4;
constexpr int DisconnectedFromPEHost = 5;
constexpr int HostingStarted = 6;
constexpr int HostingStopped = 7;
constexpr int JoiningStart = 8;
constexpr int JoiningSentOffer = 9;
constexpr int JoiningReceivedAnswer = 10;
constexpr int JoiningConnected = 11;
constexpr int JoiningDisconnected = 12;
constexpr int Stopped = 13;
}  // namespace states

/// One event of the plug-in, as every listener receives it.
struct MinecraftEvent {
  int type = 0;        ///< one of `events`
  engine::Json param;  ///< a state number for StatusChanged, a record for RTC and NewBan, null otherwise
};

/// A plug-in listener; it is called on the loop thread.
using MinecraftListener = std::function<void(const MinecraftEvent&)>;

/// The operations of the plug-in. Events never reach a listener from inside an operation: they are delivered on
/// a later turn of the loop, so a caller may rely on finishing its own step first.
class MinecraftPlugin {
 public:
  virtual ~MinecraftPlugin() = default;

  /// Adds a listener; every listener gets every event.
  virtual void add_listener(MinecraftListener listener) = 0;
  /// The local port the engine uses (set before start_engine).
  virtual void set_local_port(int port) = 0;
  /// Starts the networking engine.
  virtual void start_engine() = 0;
  /// Hosts the local world without a room, so that dot commands work there.
  virtual void start_hosting() = 0;
  /// Hosts the local world for joiners (`online` true) with or without the voice fix.
  virtual void start_hosting(bool online, bool voiceFix) = 0;
  /// Ends either kind of hosting and drops a joined link.
  virtual void stop_hosting() = 0;
  /// The permission group the host belongs to (a lower-case name).
  virtual void set_owner_group(const std::string& name) = 0;
  /// The permission group joining players start in (a lower-case name).
  virtual void set_default_group(const std::string& name) = 0;
  /// The dot-command ids the group `name` may use.
  virtual void set_group_permission(const std::string& name, const std::vector<std::string>& commandIds) = 0;
  /// A joiner's offer: true when accepted (the answer follows as RTC events), false when the world is full.
  virtual bool on_client_sdp(const std::string& peerId, const std::string& type, const std::string& sdp) = 0;
  /// A joiner's ICE candidate.
  virtual void on_client_ice(const std::string& peerId, const std::string& ice) = 0;
  /// A joiner left.
  virtual void client_disconnect(const std::string& peerId) = 0;
  /// Starts an instant join: the offer and its candidates follow as RTC events.
  virtual void create_joining_offer() = 0;
  /// The host's answer for this joiner.
  virtual void on_server_sdp(const std::string& type, const std::string& sdp) = 0;
  /// A host ICE candidate for this joiner.
  virtual void on_server_ice(const std::string& ice) = 0;
  /// Stops a join attempt or leaves the joined world.
  virtual void disconnect_from_server() = 0;
  /// Joins a PocketMine server; success is reported as state ConnectedToPEHost.
  virtual void connect_to_pe_host(const std::string& ip, int port) = 0;
};

/// Stands in where the device has no plug-in: every operation does nothing, and no joiner is ever accepted.
class NullMinecraftPlugin : public MinecraftPlugin {
 public:
  void add_listener(MinecraftListener) override {}
  void set_local_port(int) override {}
  void start_engine() override {}
  void start_hosting() override {}
  void start_hosting(bool, bool) override {}
  void stop_hosting() override {}
  void set_owner_group(const std::string&) override {}
  void set_default_group(const std::string&) override {}
  void set_group_permission(const std::string&, const std::vector<std::string>&) override {}
  bool on_client_sdp(const std::string&, const std::string&, const std::string&) override { return false; }
  void on_client_ice(const std::string&, const std::string&) override {}
  void client_disconnect(const std::string&) override {}
  void create_joining_offer() override {}
  void on_server_sdp(const std::string&, const std::string&) override {}
  void on_server_ice(const std::string&) override {}
  void disconnect_from_server() override {}
  void connect_to_pe_host(const std::string&, int) override {}
};

/// The plug-in of the given kind: "simulated" gives the simulated plug-in; anything else (a kind this build does
/// not have, "", "none") gives the do-nothing substitute.
std::shared_ptr<MinecraftPlugin> loadMinecraftPlugin(const std::string& kind);

}  // namespace plugins
