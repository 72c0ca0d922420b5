#pragma once
// WebSocket client (ws:// only). A socket starts connecting as soon as it is made; its events come on the loop
// thread: Open once connected, Message for each text frame, Close when an open connection ends (by either side,
// or dropped), Error when it never opened. Sends made before the socket opens wait for it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// One thing that happened to a socket.
struct WebSocketEvent {
  enum class Type { Open, Message, Close, Error };
  Type type = Type::Open;  ///< what happened
  std::string data;        ///< the text of a Message; the reason of a Close or an Error
  int code = 0;            ///< the close code of a Close, when the peer sent one
};

using WebSocketListener = std::function<void(const WebSocketEvent&)>;

/// A client socket. Dropping the last handle closes it and stops its events.
class WebSocketClient {
 public:
  virtual ~WebSocketClient() = default;
  /// Sends one text frame (queued until open; dropped once closed).
  virtual void send(const std::string& text) = 0;
  /// Starts the close handshake; a Close event follows when it was open.
  virtual void close() = 0;
  /// True between Open and Close.
  virtual bool isOpen() const = 0;
  /// The address it was made for.
  virtual const std::string& uri() const = 0;
};

/// Makes sockets.
class WebSocketFactory {
 public:
  virtual ~WebSocketFactory() = default;
  /// A new socket on `uri` ("ws://host:port/path"), reporting to `listener`.
  virtual std::shared_ptr<WebSocketClient> connect(const std::string& uri, WebSocketListener listener) = 0;
};

/// "a WebSocket <kind> listener (<uri>)", for the console line of a listener that threw.
std::string describeWebSocketEvent(const std::string& uri, const WebSocketEvent& ev);

/// The current runtime's socket maker.
WebSocketFactory& webSockets();

/// The real client on Beast, driven by one io_context polled from a runtime poller.
std::shared_ptr<WebSocketFactory> makeBeastWebSockets();

/// A test double: sockets do nothing until the test fires their events, and record what they send.
class FakeWebSocketFactory : public WebSocketFactory {
 public:
  class Socket : public WebSocketClient, public std::enable_shared_from_this<Socket> {
   public:
    Socket(std::string uri, WebSocketListener listener) : uri_(std::move(uri)), listener_(std::move(listener)) {}
    void send(const std::string& text) override { sent_.push_back(text); }
    void close() override;
    bool isOpen() const override { return open_; }
    const std::string& uri() const override { return uri_; }

    /// The frames the app sent on this socket, in order.
    const std::vector<std::string>& sent() const { return sent_; }
    /// Forgets the recorded frames.
    void clearSent() { sent_.clear(); }
    /// True once the app called close(); a Close event follows on the next frame when it was open.
    bool closedByApp() const { return closedByApp_; }
    /// Fires Open.
    void open();
    /// Fires Message with `text`.
    void message(const std::string& text);
    /// Fires Close, as when the server ends the connection.
    void serverClose(const std::string& reason = "", int code = 1000);
    /// Fires Error, as when the connection cannot be made.
    void error(const std::string& reason = "connection refused");

   private:
    void fire(const WebSocketEvent& ev);
    std::string uri_;
    WebSocketListener listener_;
    std::vector<std::string> sent_;
    bool open_ = false;
    bool closedByApp_ = false;
  };

  std::shared_ptr<WebSocketClient> connect(const std::string& uri, WebSocketListener listener) override;

  /// Every socket made, oldest first (kept alive by the fake).
  const std::vector<std::shared_ptr<Socket>>& sockets() const { return sockets_; }
  /// The newest socket, or nullptr.
  Socket* last() const { return sockets_.empty() ? nullptr : sockets_.back().get(); }

 private:
  std::vector<std::shared_ptr<Socket>> sockets_;
};

}  // namespace engine
