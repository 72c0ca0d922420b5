#pragma once
// The signalling link that both scripted phones (devpeer_host and devpeer_join) speak over: one WebSocket to
// the signalling server on 127.0.0.1, served by an io thread of its own, with a write queue and the most
// recent frames kept for tests. What a frame means is up to the phone; the link only carries it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace devpeer {

/// How a link is wired to the phone that owns it. Every callback runs on the link's io thread.
struct PhoneLinkOptions {
  /// Port of the signalling server on 127.0.0.1.
  std::uint16_t port = 19132;
  /// Prefix of console lines written to standard error ("devpeer_host", "devpeer_join").
  std::string program;
  /// Console output; empty means standard error.
  std::function<void(const std::string&)> console;
  /// True: a lost connection is made again (waiting 0.1 s, doubling up to 2 s between tries).
  bool reconnect = false;
  /// After each connection opens, the first one included; the place to announce oneself.
  std::function<void()> opened;
  /// Each object frame received, after it was kept.
  std::function<void(const nlohmann::json&)> frame;
  /// After a connection was lost (only with `reconnect`), before the next try is scheduled.
  std::function<void()> lost;
};

class PhoneLink {
 public:
  explicit PhoneLink(PhoneLinkOptions options);
  ~PhoneLink();
  PhoneLink(const PhoneLink&) = delete;
  PhoneLink& operator=(const PhoneLink&) = delete;

  /// Connects (waiting up to 5 s) and starts the io thread. Throws std::runtime_error when the server cannot
  /// be reached. Does nothing when already started.
  void start();
  /// Closes the connection and joins the io thread.
  void stop();

  /// Queues a frame; on the io thread only (from callbacks).
  void send(const nlohmann::json& frame);
  /// Queues a frame from any thread.
  void post(nlohmann::json frame);
  /// Writes a line to the console.
  void say(const std::string& line) const;

  /// The frames received and sent most recently (at most 1,000 each), oldest first.
  std::vector<nlohmann::json> received() const;
  std::vector<nlohmann::json> sent() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace devpeer
