/*
 * Translates the events of an engine socket into Event records and passes them to the listeners,
 * while send and close go straight to that socket. create wires both directions; listeners can
 * only be added once it has returned, so an event dispatched earlier reaches nobody.
 */
#include "plugins/minecraft_websocket.h"

#include "engine/runtime.h"

namespace plugins {

std::shared_ptr<MinecraftWebSocket> MinecraftWebSocket::create(const engine::Json& params) {
  std::string uri;
  if (params.is_object() && params.contains("uri") && params["uri"].is_string()) uri = params["uri"].get<std::string>();
  auto self = std::make_shared<MinecraftWebSocket>(uri);
  // The engine socket holds only a weak reference: dropping the plug-in object ends its events.
  std::weak_ptr<MinecraftWebSocket> weak = self;
  self->socket_ = engine::webSockets().connect(uri, [weak](const engine::WebSocketEvent& ev) {
    // The locked pointer keeps the object alive through dispatch, even if a listener drops the
    // last outside reference.
    auto me = weak.lock();
    if (!me) return;
    Event out;
    switch (ev.type) {
      case engine::WebSocketEvent::Type::Open:
        out.type = ONOPEN;
        break;
      case engine::WebSocketEvent::Type::Message:
        out.type = ONMESSAGE;
        out.message.data = ev.data;
        break;
      case engine::WebSocketEvent::Type::Close:
        out.type = ONCLOSE;
        out.reason = ev.data;
        break;
      case engine::WebSocketEvent::Type::Error:
        out.type = ONERROR;
        out.reason = ev.data;
        break;
    }
    me->dispatch(out);
  });
  return self;
}

void MinecraftWebSocket::addEventListener(const std::string& eventName, Listener listener) {
  // Other event names and empty listeners are ignored without an error.
  if (eventName == EVENT && listener) listeners_.push_back(std::move(listener));
}

void MinecraftWebSocket::send(const std::string& text) {
  if (socket_) socket_->send(text);
}

void MinecraftWebSocket::close() {
  if (socket_) socket_->close();
}

void MinecraftWebSocket::dispatch(const Event& ev) {
  // A listener may add another; iterate over a copy.
  auto ls = listeners_;
  for (auto& l : ls) l(ev);
}

}  // namespace plugins
