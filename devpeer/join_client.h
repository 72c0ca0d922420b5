#pragma once
// A scripted joining phone for development and end-to-end tests: it connects to the signalling server, finds a
// room in the room list, offers to join it the way a player's app does (with the typed password), and once the
// host has answered it can send chat lines and dot commands into the hosted world and read the host's replies.
// There is no game engine behind it: the offer and its candidate are made-up texts, and a joined phone's chat
// travels to the host as "tohost.message" {msg_type "game.chat", text}.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace devpeer {

/// Who the joining phone is.
struct JoinOptions {
  /// Port of the signalling server on 127.0.0.1.
  std::uint16_t port = 19132;
  /// The player's udid and nickname, as the offer carries them.
  std::string udid = "G:devjoiner";
  std::string nickname = "DevJoiner";
  /// Console output; empty means standard error.
  std::function<void(const std::string&)> console;
};

/// Where a join stands.
enum class JoinState {
  Idle,     ///< no offer sent
  Offered,  ///< the offer went to the host; no answer yet
  Joined,   ///< the host answered with its description
  Denied,   ///< the host refused (see JoinClient::deny_reason)
  Closed,   ///< the host ended the room
};

/// The frames that offer to join `room_id` with `password` ("" for a public room): "join.connect" with the offer
/// and "tohost.message" with its candidate. `offers` numbers the offers made so far. Pure logic, no I/O.
std::vector<nlohmann::json> join_offer(const JoinOptions& options, const std::string& room_id,
                                       const std::string& password, int offers);

/// The joining phone on a real WebSocket, served from a thread of its own. Every call may come from any thread.
class JoinClient {
 public:
  /// Prepares a phone; nothing connects before start().
  explicit JoinClient(JoinOptions options);
  /// Stops the phone if it runs.
  ~JoinClient();
  JoinClient(const JoinClient&) = delete;
  JoinClient& operator=(const JoinClient&) = delete;

  /// Connects to the signalling server. Throws std::runtime_error when it cannot be reached.
  void start();
  /// Closes the connection and joins the thread.
  void stop();

  /// Asks for the room list and waits up to `limit` for a room named `name`; its id, or "" when none came.
  std::string find_room(const std::string& name, std::chrono::milliseconds limit);
  /// The last room list received (the server's "room.list" data), oldest room first.
  nlohmann::json rooms() const;

  /// Offers to join `room_id`, typing `password`.
  void join(const std::string& room_id, const std::string& password);
  /// Waits up to `limit` until the join is no longer Offered; the state it ended in.
  JoinState wait_for_answer(std::chrono::milliseconds limit) const;
  /// The state now, and the host's reason when it refused.
  JoinState state() const;
  std::string deny_reason() const;

  /// Sends a chat line (a dot command or plain text) into the joined world.
  void say(const std::string& line);
  /// Waits up to `limit` for the host's reply number `count` (from 1) to this phone's lines; true when it came.
  bool wait_for_replies(std::size_t count, std::chrono::milliseconds limit) const;
  /// The host's replies so far, oldest first.
  std::vector<std::string> replies() const;

  /// Leaves the room ("join.close" with the own udid).
  void leave();

  /// The frames received and sent most recently (at most 1,000 each), oldest first.
  std::vector<nlohmann::json> received() const;
  std::vector<nlohmann::json> sent() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace devpeer
