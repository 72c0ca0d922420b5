#pragma once
// A scripted hosting phone for development and end-to-end tests: it connects to the signalling server,
// announces one room and answers joining players the way a host's app would, without a game engine.
//
// The room's real password stays in this process; the announced public_data carries only the marker "*" for
// a private room, so joiners learn whether to ask for a password but never the password itself.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace devpeer {

/// How the scripted host behaves.
struct HostOptions {
  /// Port of the signalling server on 127.0.0.1.
  std::uint16_t port = 19132;
  /// The room's name.
  std::string name = "Dev World";
  /// The room's description.
  std::string description = "A world hosted by the development host";
  /// The real password; "" for a public room. Never announced and never logged.
  std::string password;
  /// "Creative" or "Survival".
  std::string game_mode = "Creative";
  /// The host's udid, nickname and user id as announced.
  std::string udid = "G:devhost";
  std::string nickname = "DevHost";
  std::int64_t userid = 9001;
  /// True: offers get no reply at all, as from a host whose phone went quiet.
  bool never_answer = false;
  /// Console output; empty means standard error.
  std::function<void(const std::string&)> console;
};

/// The public_data that the host announces with "host.create".
nlohmann::json announced_public_data(const HostOptions& options);

/// The frames (full {action, data}) the host sends in reply to one received frame; `answers` numbers the
/// answers made so far (it is increased for each accepted offer). Pure logic, no I/O.
std::vector<nlohmann::json> host_replies(const HostOptions& options, const nlohmann::json& frame, int& answers);

/// The host on a real WebSocket, served from a thread of its own.
class HostClient {
 public:
  /// Prepares a host; nothing connects before start().
  explicit HostClient(HostOptions options);
  /// Stops the host if it runs.
  ~HostClient();
  HostClient(const HostClient&) = delete;
  HostClient& operator=(const HostClient&) = delete;

  /// Connects to the signalling server and announces the room. Throws std::runtime_error when the server
  /// cannot be reached.
  void start();
  /// Closes the connection (the server ends the room) and joins the thread. A connection lost before then is
  /// made again (waiting 0.1 s, doubling up to 2 s between tries) and the room announced anew.
  void stop();
  /// The room id from the last "host.success"; "" until it came, and again while the connection is down.
  std::string room_id() const;
  /// Waits up to `limit` for "host.success"; true when the room exists.
  bool wait_for_room(std::chrono::milliseconds limit) const;
  /// The frames received most recently (at most 1,000), oldest first.
  std::vector<nlohmann::json> received() const;
  /// The frames sent most recently (at most 1,000), oldest first (the password is never in them).
  std::vector<nlohmann::json> sent() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace devpeer
