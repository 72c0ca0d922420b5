// The real WebSocket client on Beast. The only file that includes Beast: it is slow to compile.
// One io_context serves every socket; a runtime poller calls poll() once a frame, so every handler (and so
// every event a module sees) runs on the loop thread. A work guard keeps poll() working while idle.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <optional>
#include <vector>

#include "engine/guard.h"
#include "engine/runtime.h"
#include "engine/services/websocket.h"

namespace engine {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// How long quitting waits for open links to close before it drops them.
constexpr std::chrono::milliseconds kShutdownWait{100};

struct ParsedUri {
  std::string host, port, target;
};

std::optional<ParsedUri> parseWsUri(const std::string& uri) {
  const std::string scheme = "ws://";
  if (uri.rfind(scheme, 0) != 0) return std::nullopt;
  std::string rest = uri.substr(scheme.size());
  auto slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  ParsedUri p;
  p.target = slash == std::string::npos ? "/" : rest.substr(slash);
  if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;
  auto colon = authority.rfind(':');
  if (colon != std::string::npos && authority.find(']') == std::string::npos) {
    p.host = authority.substr(0, colon);
    p.port = authority.substr(colon + 1);
  } else {
    p.host = authority;
    p.port = "80";
  }
  if (p.host.size() > 2 && p.host.front() == '[' && p.host.back() == ']') p.host = p.host.substr(1, p.host.size() - 2);
  if (p.host.empty() || p.port.empty() || p.port.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  for (char c : uri) {
    if (c == '\r' || c == '\n' || c == ' ' || c == '\0') return std::nullopt;
  }
  return p;
}

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(std::shared_ptr<asio::io_context> io, std::string uri, WebSocketListener listener)
      : io_(std::move(io)), uri_(std::move(uri)), listener_(std::move(listener)), resolver_(*io_), ws_(*io_) {}

  void start() {
    auto parsed = parseWsUri(uri_);
    if (!parsed) {
      // Reported through the loop like every other event, not inside the caller's connect().
      auto self = shared_from_this();
      asio::post(ws_.get_executor(), [self] { self->fail("bad address (only ws://host:port/path)"); });
      return;
    }
    where_ = *parsed;
    resolver_.async_resolve(where_.host, where_.port,
                            [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type r) {
                              self->onResolve(ec, std::move(r));
                            });
  }

  void send(const std::string& text) {
    if (ended_) return;
    queue_.push_back(text);
    if (open_ && queue_.size() == 1 && !writing_) writeNext();
  }

  void close() {
    if (ended_ || closing_) return;
    closing_ = true;
    if (!open_) {
      // Still connecting: stop quietly; nobody saw it open, so there is nothing to close.
      ended_ = true;
      listener_ = nullptr;
      beast::error_code ec;
      resolver_.cancel();
      beast::get_lowest_layer(ws_).socket().close(ec);
      return;
    }
    ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
      // The read loop sees the end and reports Close.
    });
  }

  void detach() {
    listener_ = nullptr;
    close();
  }

  /// Ends the session at once without events (the factory is going away).
  void shutdownNow() {
    ended_ = true;
    listener_ = nullptr;
    queue_.clear();
    resolver_.cancel();
    beast::error_code ec;
    beast::get_lowest_layer(ws_).socket().close(ec);
  }

  bool isOpen() const { return open_ && !ended_; }
  /// True once the session has nothing more to do: closed, failed, or stopped before it opened.
  bool hasEnded() const { return ended_; }
  const std::string& uri() const { return uri_; }

 private:
  void emit(WebSocketEvent ev) {
    auto l = listener_;
    if (l) guarded([&] { l(ev); }, [&] { return describeWebSocketEvent(uri_, ev); });
  }

  void fail(const std::string& why) {
    if (ended_) return;
    ended_ = true;
    queue_.clear();
    emit({WebSocketEvent::Type::Error, why, 0});
  }

  void ended(const std::string& why, int code) {
    if (ended_) return;
    ended_ = true;
    open_ = false;
    queue_.clear();
    emit({WebSocketEvent::Type::Close, why, code});
  }

  void onResolve(beast::error_code ec, tcp::resolver::results_type results) {
    if (ended_) return;
    if (ec) return fail("cannot resolve " + where_.host + ": " + ec.message());
    beast::get_lowest_layer(ws_).async_connect(
        results, [self = shared_from_this()](beast::error_code ec, const tcp::endpoint&) { self->onConnect(ec); });
  }

  void onConnect(beast::error_code ec) {
    if (ended_) return;
    if (ec) return fail(ec.message());
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    std::string hostHeader = where_.host + ":" + where_.port;
    ws_.async_handshake(hostHeader, where_.target,
                        [self = shared_from_this()](beast::error_code ec) { self->onHandshake(ec); });
  }

  void onHandshake(beast::error_code ec) {
    if (ended_) return;
    if (ec) return fail(ec.message());
    open_ = true;
    ws_.text(true);
    emit({WebSocketEvent::Type::Open, "", 0});
    if (ended_) return;
    readNext();
    if (!queue_.empty() && !writing_) writeNext();
  }

  void readNext() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t) { self->onRead(ec); });
  }

  void onRead(beast::error_code ec) {
    if (ended_) return;
    if (ec) {
      // Any end of an open connection is a Close, so that a dropped link is noticed (and can be remade).
      int code = ws_.reason().code;
      std::string why = ec == websocket::error::closed ? std::string(ws_.reason().reason.c_str()) : ec.message();
      return ended(why, code);
    }
    std::string text = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    emit({WebSocketEvent::Type::Message, std::move(text), 0});
    if (!ended_) readNext();
  }

  // Beast allows one write in flight per stream: frames wait in queue_ and go one after another.
  void writeNext() {
    if (queue_.empty() || ended_ || closing_) return;
    writing_ = true;
    ws_.async_write(asio::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, size_t) {
      self->writing_ = false;
      if (ec) return;  // the read loop reports the end
      if (!self->queue_.empty()) self->queue_.pop_front();
      self->writeNext();
    });
  }

  // First member, so the io_context outlives the sockets that are registered with it.
  std::shared_ptr<asio::io_context> io_;
  std::string uri_;
  WebSocketListener listener_;
  ParsedUri where_;
  tcp::resolver resolver_;
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  std::deque<std::string> queue_;
  bool open_ = false, writing_ = false, closing_ = false, ended_ = false;
};

class BeastClient : public WebSocketClient {
 public:
  explicit BeastClient(std::shared_ptr<Session> s) : session_(std::move(s)) {}
  ~BeastClient() override { session_->detach(); }
  void send(const std::string& text) override { session_->send(text); }
  void close() override { session_->close(); }
  bool isOpen() const override { return session_->isOpen(); }
  const std::string& uri() const override { return session_->uri(); }

 private:
  std::shared_ptr<Session> session_;
};

class BeastWebSockets : public WebSocketFactory, public std::enable_shared_from_this<BeastWebSockets> {
 public:
  BeastWebSockets() : io_(std::make_shared<asio::io_context>()), guard_(asio::make_work_guard(*io_)) {}

  ~BeastWebSockets() override {
    // Quitting must not hang on a peer: open links are sent a close frame and given a short while to answer,
    // then every socket is closed hard. The aborted handlers then run at once, so no pending handler keeps a
    // session (and the io_context it holds) alive after the factory. A name lookup still running on the
    // resolver's thread is not waited for.
    guard_.reset();
    auto deadline = std::chrono::steady_clock::now() + kShutdownWait;
    io_->restart();
    for (auto& w : sessions_) {
      if (auto s = w.lock()) s->detach();
    }
    auto allEnded = [this] {
      for (auto& w : sessions_) {
        if (auto s = w.lock(); s && !s->hasEnded()) return false;
      }
      return true;
    };
    while (!allEnded() && std::chrono::steady_clock::now() < deadline && !io_->stopped()) io_->run_one_until(deadline);
    for (auto& w : sessions_) {
      if (auto s = w.lock()) s->shutdownNow();
    }
    io_->restart();
    io_->poll();
    if (!io_->stopped()) io_->run_until(deadline);
  }

  std::shared_ptr<WebSocketClient> connect(const std::string& uri, WebSocketListener listener) override {
    if (!pollerId_) {
      std::weak_ptr<BeastWebSockets> weak = weak_from_this();
      pollerId_ = rt().addPoller([weak] {
        if (auto self = weak.lock()) {
          self->io_->poll();
          if (self->io_->stopped()) self->io_->restart();
        }
      });
    }
    auto session = std::make_shared<Session>(io_, uri, std::move(listener));
    std::erase_if(sessions_, [](const std::weak_ptr<Session>& w) { return w.expired(); });
    sessions_.push_back(session);
    session->start();
    return std::make_shared<BeastClient>(session);
  }

 private:
  std::shared_ptr<asio::io_context> io_;
  asio::executor_work_guard<asio::io_context::executor_type> guard_;
  std::vector<std::weak_ptr<Session>> sessions_;
  int pollerId_ = 0;
};

}  // namespace

std::shared_ptr<WebSocketFactory> makeBeastWebSockets() { return std::make_shared<BeastWebSockets>(); }

}  // namespace engine
