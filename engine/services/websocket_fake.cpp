#include "engine/guard.h"
#include "engine/runtime.h"
#include "engine/services/websocket.h"

namespace engine {

WebSocketFactory& webSockets() { return rt().get<WebSocketFactory>(); }

std::string describeWebSocketEvent(const std::string& uri, const WebSocketEvent& ev) {
  static const char* kinds[] = {"Open", "Message", "Close", "Error"};
  std::string out = std::string("a WebSocket ") + kinds[static_cast<int>(ev.type)] + " listener (" + uri;
  if (ev.type == WebSocketEvent::Type::Message) out += ", " + std::to_string(ev.data.size()) + " bytes";
  return out + ")";
}

std::shared_ptr<WebSocketClient> FakeWebSocketFactory::connect(const std::string& uri, WebSocketListener listener) {
  sockets_.push_back(std::make_shared<Socket>(uri, std::move(listener)));
  return sockets_.back();
}

void FakeWebSocketFactory::Socket::fire(const WebSocketEvent& ev) {
  // Copy: the listener may drop or replace this socket.
  auto l = listener_;
  if (l) guarded([&] { l(ev); }, [&] { return describeWebSocketEvent(uri_, ev); });
}

void FakeWebSocketFactory::Socket::close() {
  closedByApp_ = true;
  if (!open_) return;
  open_ = false;
  // As with a real socket, the Close comes later, never inside the app's own call.
  rt().post([self = shared_from_this()] { self->fire({WebSocketEvent::Type::Close, "closed by app", 1000}); });
}

void FakeWebSocketFactory::Socket::open() {
  open_ = true;
  fire({WebSocketEvent::Type::Open, "", 0});
}

void FakeWebSocketFactory::Socket::message(const std::string& text) { fire({WebSocketEvent::Type::Message, text, 0}); }

void FakeWebSocketFactory::Socket::serverClose(const std::string& reason, int code) {
  open_ = false;
  fire({WebSocketEvent::Type::Close, reason, code});
}

void FakeWebSocketFactory::Socket::error(const std::string& reason) {
  open_ = false;
  fire({WebSocketEvent::Type::Error, reason, 0});
}

}  // namespace engine
