#pragma once
// The WebSocket plug-in `minecraftWebSocket`: a socket made from {uri}, one event name, four event types, and
// text sends. It sits on the engine's WebSocket service, so the fake sockets of the tests serve it too.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/services/websocket.h"

namespace plugins {

class MinecraftWebSocket : public std::enable_shared_from_this<MinecraftWebSocket> {
 public:
  /// The one event name the socket dispatches.
  static constexpr const char* EVENT = "minecraftWebSocketEvent";
  /// The event types.
  enum Type { ONOPEN = 1, ONMESSAGE = 2, ONCLOSE = 3, ONERROR = 4 };

  /// What an ONMESSAGE event carries.
  struct Message {
    std::string data;  ///< the received text
  };
  /// One event.
  struct Event {
    std::string name = EVENT;  ///< always EVENT
    Type type = ONOPEN;        ///< which of the four
    Message message;           ///< the frame, for ONMESSAGE
    std::string reason;        ///< why, for ONCLOSE and ONERROR
  };
  using Listener = std::function<void(const Event&)>;

  /// A socket from {uri}; it starts connecting by itself. A missing uri gives a socket that reports ONERROR.
  static std::shared_ptr<MinecraftWebSocket> create(const engine::Json& params);

  /// Adds a listener for `eventName` (only EVENT has events).
  void addEventListener(const std::string& eventName, Listener listener);
  /// Sends one text frame.
  void send(const std::string& text);
  /// Closes the socket.
  void close();
  /// The address it was made for.
  const std::string& uri() const { return uri_; }

  /// Use create().
  explicit MinecraftWebSocket(std::string uri) : uri_(std::move(uri)) {}

 private:
  void dispatch(const Event& ev);
  std::string uri_;
  std::shared_ptr<engine::WebSocketClient> socket_;
  std::vector<Listener> listeners_;
};

}  // namespace plugins
