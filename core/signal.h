#pragma once
// The signalling client: the app's one WebSocket to the signalling server, carrying JSON frames
// {"action": <dotted name>, "data": <object>}. Frames are routed to listeners by their action; status listeners
// hear when the connection comes and goes. The client reconnects by itself for the whole run.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/timer.h"
#include "plugins/minecraft_websocket.h"

namespace core {

/// Receives a whole decoded frame.
using MessageListener = std::function<void(const engine::Json& frame)>;
/// Receives the connected flag.
using StatusListener = std::function<void(bool connected)>;
/// A listener's identity: the same pointer registered twice for an action is held once.
using MessageListenerPtr = std::shared_ptr<const MessageListener>;
using StatusListenerPtr = std::shared_ptr<const StatusListener>;

class SignalClient : public std::enable_shared_from_this<SignalClient> {
 public:
  /// Retries after the first one wait this long, doubling each time ...
  static constexpr double kFirstBackoffMs = 500;
  /// ... up to this.
  static constexpr double kMaxBackoffMs = 30000;
  /// A link counts as back for good, and the backoff starts again from nothing, once it has stayed open this long.
  /// A server that accepts and hangs up at once therefore keeps backing off instead of being retried at once.
  static constexpr double kStableLinkMs = 10000;

  /// A client for `endpoint` ("ws://host:port"); it connects on start(). Use makeSignalClient.
  SignalClient(std::string endpoint, bool simulator);
  ~SignalClient();
  SignalClient(const SignalClient&) = delete;
  SignalClient& operator=(const SignalClient&) = delete;

  /// Creates the first socket. Call once, on a client held by a shared_ptr.
  void start();

  /// Sends {action, data} on the current socket; a null `data` leaves the field out. Nothing is queued or
  /// repeated here, whatever the connected flag says.
  void sendMessage(const std::string& action, const engine::Json& data = engine::Json());

  /// Registers `listener` under every action name the pattern expands to (see update_trie).
  void addMessageListener(const std::string& pattern, const MessageListenerPtr& listener);
  /// The same, for a listener without an identity of its own: each call registers a new one.
  void addMessageListener(const std::string& pattern, MessageListener listener);

  /// Calls `listener` at once with the connected flag, then on every change of it.
  void addStatusListener(const StatusListenerPtr& listener);
  /// The same, for a listener without an identity of its own.
  void addStatusListener(StatusListener listener);

  /// Expands `pattern` and registers `listener` under each name: segments split at ".", each segment without
  /// its parentheses split at "|", every combination joined with "." ("room.(list|update)" gives "room.list" and
  /// "room.update"). Empty segments and alternatives are dropped.
  void update_trie(const std::string& pattern, const MessageListenerPtr& listener);
  /// The action names a pattern expands to, in order.
  static std::vector<std::string> expandPattern(const std::string& pattern);

  /// True while the current socket is open.
  bool connected() const { return connected_; }
  /// How many sockets have been made so far; events of any but the newest are ignored.
  int generation() const { return generation_; }
  /// The address every socket is made for.
  const std::string& endpoint() const { return endpoint_; }
  /// True in the desktop simulator environment (the socket then stands in for the device plug-in).
  bool simulator() const { return simulator_; }
  /// How many listeners an action has.
  size_t listenerCount(const std::string& action) const;
  /// The wait the next lost socket gets before its reconnect, in ms: 0 once a link has stayed open for
  /// kStableLinkMs, then growing per failure.
  double nextRetryDelay() const;
  /// True while a reconnect waits on its timer.
  bool retryPending() const { return retryTimer_ && !retryTimer_->isDone(); }

 private:
  void connect();
  void onSocketEvent(int generation, const plugins::MinecraftWebSocket::Event& ev);
  void onFrame(const std::string& text);
  void setConnected(bool value);
  void reconnectAfterLoss(int generation);

  std::string endpoint_;
  bool simulator_ = false;
  std::shared_ptr<plugins::MinecraftWebSocket> socket_;
  int generation_ = 0;
  bool connected_ = false;
  std::map<std::string, std::vector<MessageListenerPtr>> messageListeners_;
  std::vector<StatusListenerPtr> statusListeners_;

  int failures_ = 0;           ///< reconnects since the last link that stayed open
  int retriedGeneration_ = 0;  ///< the socket whose loss already led to a reconnect
  engine::TimerPtr retryTimer_;
  engine::TimerPtr stableTimer_;  ///< runs while the current link is open; when it fires the backoff resets
};

/// The client on "ws://" + host + ":" + port, already connecting.
std::shared_ptr<SignalClient> makeSignalClient(const std::string& host, int port, bool simulator);

}  // namespace core
