// The only place the servers touch Boost.Beast: it is slow to compile, so both listeners live here.
#include <algorithm>
#include <cctype>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <thread>

// clang-format off
#include <utility>  // Boost 1.74 asio needs std::exchange declared before it
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
// clang-format on

#include "devpeer/backend.h"
#include "devpeer/signal_hub.h"

namespace devpeer {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

constexpr std::size_t kMaxBody = 16 * 1024 * 1024;

// An upload's headers by lower-case name, for the upload handler.
template <class Request>
std::map<std::string, std::string> upload_headers(const Request& req) {
  std::map<std::string, std::string> out;
  for (const auto& field : req) {
    std::string name(field.name_string());
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    out[name] = std::string(field.value());
  }
  return out;
}
constexpr std::size_t kMaxFrame = 1024 * 1024;

/// Something the listener must be able to cut off when it stops.
struct Session {
  virtual ~Session() = default;
  virtual void shut() = 0;
};

/// An accept loop on 127.0.0.1 with one serving thread. All session work happens on that thread.
class Listener {
 public:
  using Factory = std::function<void(tcp::socket)>;

  Listener(std::uint16_t port, Factory factory) : wanted_(port), factory_(std::move(factory)) {}
  ~Listener() { stop(); }

  std::uint16_t start() {
    tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), wanted_);
    acceptor_.open(ep.protocol());
    acceptor_.set_option(asio::socket_base::reuse_address(true));
    acceptor_.bind(ep);
    acceptor_.listen(asio::socket_base::max_listen_connections);
    port_ = acceptor_.local_endpoint().port();
    accept();
    thread_ = std::thread([this] { ioc_.run(); });
    return port_;
  }

  void stop() {
    if (!thread_.joinable()) return;
    asio::post(ioc_, [this] {
      beast::error_code ec;
      acceptor_.close(ec);
      retry_.cancel();
      for (auto& weak : sessions_)
        if (auto s = weak.lock()) s->shut();
    });
    work_.reset();
    thread_.join();
  }

  /// Remembers a session so stop() can cut it off; called on the serving thread.
  void track(const std::shared_ptr<Session>& s) {
    sessions_.erase(std::remove_if(sessions_.begin(), sessions_.end(), [](auto& w) { return w.expired(); }),
                    sessions_.end());
    sessions_.push_back(s);
  }

  std::uint16_t port() const { return port_; }
  asio::io_context& ioc() { return ioc_; }

 private:
  void accept() {
    acceptor_.async_accept(ioc_, [this](beast::error_code ec, tcp::socket socket) {
      if (ec == asio::error::operation_aborted || !acceptor_.is_open()) return;  // closed by stop()
      if (ec) {
        // Out of file descriptors (or another passing failure): the connection waits in the backlog, so
        // wait a moment for descriptors to come free and go on accepting instead of stopping for good.
        retry_.expires_after(std::chrono::milliseconds(100));
        retry_.async_wait([this](beast::error_code wait_ec) {
          if (!wait_ec && acceptor_.is_open()) accept();
        });
        return;
      }
      factory_(std::move(socket));
      accept();
    });
  }

  std::uint16_t wanted_;
  Factory factory_;
  asio::io_context ioc_{1};
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_{ioc_.get_executor()};
  tcp::acceptor acceptor_{ioc_};
  asio::steady_timer retry_{ioc_};
  std::thread thread_;
  std::uint16_t port_ = 0;
  std::vector<std::weak_ptr<Session>> sessions_;
};

class HttpSession : public Session, public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket socket, BackendCore& core) : stream_(std::move(socket)), core_(core) {}

  void run() { read(); }

  void shut() override {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
    stream_.socket().close(ec);
  }

 private:
  void read() {
    parser_.emplace();
    parser_->body_limit(kMaxBody);
    stream_.expires_after(std::chrono::seconds(120));
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_read(ec); });
  }

  void on_read(beast::error_code ec) {
    if (ec) {
      shut();
      return;
    }
    auto& req = parser_->get();
    HttpReply reply = core_.is_upload(std::string(req.method_string()), std::string(req.target()))
                          ? core_.handle_upload(upload_headers(req), req.body())
                          : core_.handle(std::string(req.method_string()), std::string(req.target()), req.body());
    res_ = {};
    res_.version(req.version());
    res_.result(static_cast<unsigned>(reply.status));
    res_.set(http::field::server, "devpeer-backend");
    res_.set(http::field::content_type, reply.content_type);
    res_.keep_alive(req.keep_alive());
    res_.body() = std::move(reply.body);
    res_.prepare_payload();
    http::async_write(stream_, res_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec || !self->res_.keep_alive()) {
        self->shut();
        return;
      }
      self->read();
    });
  }

  beast::tcp_stream stream_;
  BackendCore& core_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::string_body> res_;
};

class WsSession;

/// Routes the hub's outgoing frames to live sessions.
struct WsRouter {
  SignalHub& hub;
  std::size_t send_queue_limit;
  std::map<ConnId, std::weak_ptr<WsSession>> sessions;
  void dispatch(const std::vector<Outgoing>& out);
};

class WsSession : public Session, public std::enable_shared_from_this<WsSession> {
 public:
  WsSession(tcp::socket socket, WsRouter& router) : ws_(std::move(socket)), router_(router) {}

  void run() {
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.read_message_max(kMaxFrame);
    ws_.async_accept([self = shared_from_this()](beast::error_code ec) {
      if (ec) {
        self->shut();
        return;
      }
      self->id_ = self->router_.hub.open();
      self->router_.sessions[self->id_] = self;
      self->read();
    });
  }

  void send(const std::string& text) {
    if (gone_ || gone_pending_) return;
    queued_bytes_ += text.size();
    queue_.push_back(text);
    // A client that does not read would otherwise make the queue grow without end.
    if (queued_bytes_ > router_.send_queue_limit) {
      router_.hub.say("closed connection " + std::to_string(id_) + ": it is not reading (" +
                      std::to_string(queued_bytes_) + " bytes unsent)");
      // Not from inside the router's dispatch loop: the session map must stay as it is while it runs.
      asio::post(ws_.get_executor(), [self = shared_from_this()] { self->lost(); });
      gone_pending_ = true;
      return;
    }
    if (queue_.size() == 1) write_next();
  }

  void shut() override {
    beast::error_code ec;
    beast::get_lowest_layer(ws_).socket().close(ec);
  }

 private:
  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) {
        self->lost();
        return;
      }
      std::string text = beast::buffers_to_string(self->buffer_.data());
      self->buffer_.consume(self->buffer_.size());
      // The protocol is text frames only; binary ones carry nothing we understand.
      if (self->ws_.got_text()) self->router_.dispatch(self->router_.hub.receive(self->id_, text));
      self->read();
    });
  }

  void write_next() {
    ws_.text(true);
    ws_.async_write(asio::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) {
        self->lost();
        return;
      }
      self->queued_bytes_ -= self->queue_.front().size();
      self->queue_.pop_front();
      if (!self->queue_.empty() && !self->gone_pending_) self->write_next();
    });
  }

  void lost() {
    if (gone_) return;
    gone_ = true;
    queue_.clear();
    queued_bytes_ = 0;
    shut();
    if (id_ == 0) return;
    router_.sessions.erase(id_);
    router_.dispatch(router_.hub.close(id_));
  }

  websocket::stream<beast::tcp_stream> ws_;
  WsRouter& router_;
  beast::flat_buffer buffer_;
  std::deque<std::string> queue_;
  std::size_t queued_bytes_ = 0;
  ConnId id_ = 0;
  bool gone_ = false;
  bool gone_pending_ = false;  // over the limit; lost() follows
};

void WsRouter::dispatch(const std::vector<Outgoing>& out) {
  for (const auto& o : out) {
    auto it = sessions.find(o.conn);
    if (it == sessions.end()) continue;
    if (auto s = it->second.lock()) s->send(o.text);
  }
}

}  // namespace

// ---- backend ----

struct BackendServer::Transport {
  explicit Transport(BackendCore& core, std::uint16_t port)
      : listener(port, [this, &core](tcp::socket socket) {
          auto s = std::make_shared<HttpSession>(std::move(socket), core);
          listener.track(s);
          s->run();
        }) {}
  Listener listener;
};

BackendServer::BackendServer(BackendOptions options) : core_(options), wanted_port_(options.port) {}

BackendServer::~BackendServer() { stop(); }

std::uint16_t BackendServer::start() {
  stop();
  transport_ = std::make_unique<Transport>(core_, wanted_port_);
  try {
    return transport_->listener.start();
  } catch (...) {
    transport_.reset();
    throw;
  }
}

void BackendServer::stop() {
  if (!transport_) return;
  transport_->listener.stop();
  transport_.reset();
}

std::uint16_t BackendServer::port() const { return transport_ ? transport_->listener.port() : 0; }

// ---- signalling ----

struct SignalServer::Transport {
  Transport(SignalHub& hub, std::uint16_t port, std::size_t send_queue_limit)
      : router{hub, send_queue_limit, {}}, listener(port, [this](tcp::socket socket) {
          auto s = std::make_shared<WsSession>(std::move(socket), router);
          listener.track(s);
          s->run();
        }) {}
  WsRouter router;
  Listener listener;
};

SignalServer::SignalServer(SignalOptions options)
    : hub_(options.log_file, options.console, options.memory_window),
      wanted_port_(options.port),
      send_queue_limit_(options.send_queue_limit) {}

SignalServer::~SignalServer() { stop(); }

std::uint16_t SignalServer::start() {
  stop();
  transport_ = std::make_unique<Transport>(hub_, wanted_port_, send_queue_limit_);
  try {
    return transport_->listener.start();
  } catch (...) {
    transport_.reset();
    throw;
  }
}

void SignalServer::stop() {
  if (!transport_) return;
  transport_->listener.stop();
  transport_.reset();
}

std::uint16_t SignalServer::port() const { return transport_ ? transport_->listener.port() : 0; }

}  // namespace devpeer
