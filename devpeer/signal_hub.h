#pragma once
// Room bookkeeping and relaying of the signalling server, free of any transport.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace devpeer {

/// Connection handle the hub hands out; 0 is never used.
using ConnId = std::uint64_t;

/// A text frame the transport must send to one connection.
struct Outgoing {
  /// Receiving connection.
  ConnId conn = 0;
  /// Frame text (JSON).
  std::string text;
};

/// A frame as the hub received it.
struct ReceivedFrame {
  /// Sending connection.
  ConnId conn = 0;
  /// Frame text exactly as received.
  std::string text;
  /// Receive time, UTC, ISO 8601.
  std::string time;
};

/// Keeps rooms and decides who gets which frame. Thread-safe.
class SignalHub {
 public:
  /// `log_file`, when not empty, gets every received frame as one JSON line; only the last `memory_window`
  /// frames are also kept in memory.
  explicit SignalHub(std::filesystem::path log_file = {}, std::function<void(const std::string&)> console = {},
                     std::size_t memory_window = kDefaultMemoryWindow);

  /// How many received frames are kept in memory by default.
  static constexpr std::size_t kDefaultMemoryWindow = 1000;

  /// Registers a new connection and returns its handle.
  ConnId open();
  /// Handles one received text frame and returns what must be sent.
  std::vector<Outgoing> receive(ConnId conn, const std::string& text);
  /// Handles a lost or closed connection and returns what must be sent to the others.
  std::vector<Outgoing> close(ConnId conn);

  /// All rooms as the "room.list" answer lists them.
  nlohmann::json rooms() const;
  /// The frames received most recently (at most the memory window), oldest first.
  std::vector<ReceivedFrame> frames() const;
  /// Number of open connections.
  std::size_t connections() const;
  /// Writes one console line.
  void say(const std::string& line) const;

 private:
  struct Peer {
    std::string room_id;
    ConnId conn = 0;
    std::string udid;  // "" when the joiner sent no text gcid
    std::string nickname;
  };
  struct Room {
    std::string id;
    ConnId host = 0;
    std::string hoster;
    std::string host_nickname;
    nlohmann::json public_data;
    std::vector<std::string> peers;  // peer ids in joining order
  };

  nlohmann::json record_of(const Room& room) const;
  nlohmann::json rooms_unlocked() const;
  void broadcast_update(std::vector<Outgoing>& out) const;
  void end_room(const std::string& room_id, std::vector<Outgoing>& out);
  bool drop_peer(const std::string& peer_id, bool tell_host, std::vector<Outgoing>& out);
  std::string room_of_host(ConnId conn) const;
  std::string peer_of_joiner(ConnId conn) const;

  std::filesystem::path log_file_;
  std::function<void(const std::string&)> console_;
  std::size_t memory_window_;
  mutable std::mutex mutex_;
  ConnId next_conn_ = 1;
  std::uint64_t next_room_ = 1;
  std::uint64_t next_peer_ = 1;
  std::vector<ConnId> open_;
  std::map<std::string, Room> rooms_;
  std::map<std::string, Peer> peers_;
  std::vector<std::string> room_order_;  // creation order, for stable listing
  std::deque<ReceivedFrame> frames_;
};

/// How a signalling server is set up.
struct SignalOptions {
  /// Port to listen on, 0 for an ephemeral one.
  std::uint16_t port = 0;
  /// When set, every received frame is appended here as one JSON line.
  std::filesystem::path log_file;
  /// Console output; empty means standard error.
  std::function<void(const std::string&)> console;
  /// How many received frames the hub keeps in memory.
  std::size_t memory_window = SignalHub::kDefaultMemoryWindow;
  /// A connection whose unsent frames pass this many bytes is closed: it is not reading.
  std::size_t send_queue_limit = 8 * 1024 * 1024;
};

/// The hub on a loopback WebSocket listener, served from a thread of its own.
class SignalServer {
 public:
  /// Prepares a server; nothing listens before start().
  explicit SignalServer(SignalOptions options);
  /// Stops the server if it runs.
  ~SignalServer();
  SignalServer(const SignalServer&) = delete;
  SignalServer& operator=(const SignalServer&) = delete;

  /// Binds 127.0.0.1 and starts serving; returns the bound port. Throws when the port cannot be bound.
  std::uint16_t start();
  /// Closes the listener and every connection, then joins the serving thread.
  void stop();
  /// The bound port, 0 before start().
  std::uint16_t port() const;
  /// The room logic, for reading rooms and received frames.
  SignalHub& hub() { return hub_; }

 private:
  struct Transport;
  SignalHub hub_;
  std::uint16_t wanted_port_;
  std::size_t send_queue_limit_;
  std::unique_ptr<Transport> transport_;
};

}  // namespace devpeer
