#include "core/signal.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>

#include "engine/runtime.h"

namespace core {

using engine::Json;
using plugins::MinecraftWebSocket;

namespace {

// A listener's error stays with the listener: the others, and the next frames, are still handled.
template <class Fn>
void callSafely(const std::string& what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    std::cout << "signal: " << what << " failed: " << e.what() << "\n";
  } catch (...) {
    std::cout << "signal: " << what << " failed\n";
  }
}

}  // namespace

std::shared_ptr<SignalClient> makeSignalClient(const std::string& host, int port, bool simulator) {
  auto client = std::make_shared<SignalClient>("ws://" + host + ":" + std::to_string(port), simulator);
  client->start();
  return client;
}

SignalClient::SignalClient(std::string endpoint, bool simulator)
    : endpoint_(std::move(endpoint)), simulator_(simulator) {}

SignalClient::~SignalClient() {
  engine::timer::cancel(retryTimer_);
  engine::timer::cancel(stableTimer_);
}

void SignalClient::start() {
  if (generation_ == 0) connect();
}

void SignalClient::connect() {
  ++generation_;
  const int generation = generation_;
  auto old = std::move(socket_);
  // Both environments use the same socket interface; in the simulator it stands in for the device plug-in.
  socket_ = MinecraftWebSocket::create(Json{{"uri", endpoint_}});
  std::weak_ptr<SignalClient> weak = weak_from_this();
  socket_->addEventListener(MinecraftWebSocket::EVENT, [weak, generation](const MinecraftWebSocket::Event& ev) {
    if (auto self = weak.lock()) self->onSocketEvent(generation, ev);
  });
  // We may be inside the old socket's own event: let it go on the next frame, not under its feet.
  if (old) engine::rt().post([old] {});
}

void SignalClient::onSocketEvent(int generation, const MinecraftWebSocket::Event& ev) {
  // Only the newest socket speaks for the connection; a replaced one's late events mean nothing.
  if (generation != generation_) return;
  switch (ev.type) {
    case MinecraftWebSocket::ONOPEN: {
      // Only a link that stays up wipes out the failures before it.
      engine::timer::cancel(stableTimer_);
      std::weak_ptr<SignalClient> weak = weak_from_this();
      stableTimer_ = engine::timer::performWithDelay(kStableLinkMs, [weak] {
        if (auto self = weak.lock()) self->failures_ = 0;
      });
      setConnected(true);
      break;
    }
    case MinecraftWebSocket::ONMESSAGE:
      onFrame(ev.message.data);
      break;
    case MinecraftWebSocket::ONCLOSE:
    case MinecraftWebSocket::ONERROR:
      // An error gets a reconnect too: a socket that failed to open sends no close, and the app would otherwise
      // stay offline for good.
      engine::timer::cancel(stableTimer_);
      setConnected(false);
      reconnectAfterLoss(generation);
      break;
  }
}

double SignalClient::nextRetryDelay() const {
  if (failures_ == 0) return 0;
  double delay = kFirstBackoffMs * std::pow(2.0, std::min(failures_ - 1, 16));
  return std::min(delay, kMaxBackoffMs);
}

void SignalClient::reconnectAfterLoss(int generation) {
  // One socket can report an error and a close; it is replaced once.
  if (generation == retriedGeneration_ || retryPending()) return;
  retriedGeneration_ = generation;
  // The first retry goes at once, as a dropped link is usually back at once; later ones back off so that an
  // unreachable server does not turn the loop into a busy reconnect.
  double delay = nextRetryDelay();
  ++failures_;
  if (delay <= 0) {
    connect();
    return;
  }
  std::weak_ptr<SignalClient> weak = weak_from_this();
  retryTimer_ = engine::timer::performWithDelay(delay, [weak] {
    if (auto self = weak.lock()) {
      self->retryTimer_.reset();
      self->connect();
    }
  });
}

void SignalClient::setConnected(bool value) {
  if (value == connected_) return;
  connected_ = value;
  auto listeners = statusListeners_;
  for (const auto& l : listeners) callSafely("status listener", [&] { (*l)(value); });
}

void SignalClient::onFrame(const std::string& text) {
  // Nesting beyond the bound is refused like any text that is not JSON, before it can exhaust the stack.
  Json frame = engine::parseJson(text);
  if (!frame.is_object()) return;
  const std::string action = engine::json::string(frame, "action");
  if (action.empty()) return;
  auto it = messageListeners_.find(action);
  if (it == messageListeners_.end()) return;
  // A listener may register more listeners; walk a copy.
  auto listeners = it->second;
  const std::string what = "listener for " + action;
  for (const auto& l : listeners) callSafely(what, [&] { (*l)(frame); });
}

void SignalClient::sendMessage(const std::string& action, const Json& data) {
  Json frame{{"action", action}};
  if (!data.is_null()) frame["data"] = data;
  if (socket_) socket_->send(frame.dump());
}

std::vector<std::string> SignalClient::expandPattern(const std::string& pattern) {
  auto splitAt = [](const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find(sep, start);
      if (end == std::string::npos) end = text.size();
      if (end > start) parts.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return parts;
  };
  std::vector<std::string> names;
  bool first = true;
  for (std::string segment : splitAt(pattern, '.')) {
    std::erase_if(segment, [](char c) { return c == '(' || c == ')'; });
    auto alternatives = splitAt(segment, '|');
    if (alternatives.empty()) continue;
    if (first) {
      names = alternatives;
      first = false;
      continue;
    }
    std::vector<std::string> longer;
    for (const auto& head : names)
      for (const auto& alt : alternatives) longer.push_back(head + "." + alt);
    names = std::move(longer);
  }
  return names;
}

void SignalClient::update_trie(const std::string& pattern, const MessageListenerPtr& listener) {
  if (!listener) return;
  for (const auto& name : expandPattern(pattern)) {
    auto& set = messageListeners_[name];
    if (std::find(set.begin(), set.end(), listener) == set.end()) set.push_back(listener);
    std::cout << "Register new listener for " << name << "\n";
  }
}

void SignalClient::addMessageListener(const std::string& pattern, const MessageListenerPtr& listener) {
  update_trie(pattern, listener);
}

void SignalClient::addMessageListener(const std::string& pattern, MessageListener listener) {
  if (listener) update_trie(pattern, std::make_shared<const MessageListener>(std::move(listener)));
}

void SignalClient::addStatusListener(const StatusListenerPtr& listener) {
  if (!listener) return;
  callSafely("status listener", [&] { (*listener)(connected_); });
  if (std::find(statusListeners_.begin(), statusListeners_.end(), listener) == statusListeners_.end())
    statusListeners_.push_back(listener);
}

void SignalClient::addStatusListener(StatusListener listener) {
  if (listener) addStatusListener(std::make_shared<const StatusListener>(std::move(listener)));
}

size_t SignalClient::listenerCount(const std::string& action) const {
  auto it = messageListeners_.find(action);
  return it == messageListeners_.end() ? 0 : it->second.size();
}

}  // namespace core
