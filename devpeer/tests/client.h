#pragma once
// Small loopback clients for driving the peers in tests; every operation gives up after a few seconds.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace devpeer::testclient {

/// What an HTTP exchange returned.
struct HttpResult {
  /// Status code.
  int status = 0;
  /// Content-Type header.
  std::string content_type;
  /// Body.
  std::string body;
};

/// One HTTP/1.1 request to 127.0.0.1:port. Throws std::runtime_error on failure or time-out.
HttpResult http(std::uint16_t port, const std::string& method, const std::string& target, const std::string& body = "");

/// A WebSocket client to ws://127.0.0.1:port/.
class WsClient {
 public:
  /// Connects and completes the handshake; throws on failure or time-out.
  explicit WsClient(std::uint16_t port);
  ~WsClient();
  WsClient(const WsClient&) = delete;
  WsClient& operator=(const WsClient&) = delete;

  /// Sends a frame {action, data}; data is left out when null.
  void send(const std::string& action, const nlohmann::json& data = nullptr);
  /// Sends raw text as one text frame.
  void send_text(const std::string& text);
  /// The next received frame, decoded. Throws on time-out.
  nlohmann::json read();
  /// Reads until a frame with this action arrives, skipping others. Throws on time-out.
  nlohmann::json read_action(const std::string& action);
  /// Cuts the TCP connection without a close handshake, as a lost phone would.
  void drop();
  /// Closes with a proper close handshake.
  void close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace devpeer::testclient
