#include "devpeer/phone_link.h"

#include <deque>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/json.h"

// clang-format off
#include <utility>  // Boost 1.74 asio needs std::exchange declared before it
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
// clang-format on

namespace devpeer {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;

// The frames kept for tests: the newest ones only, so a long-running phone does not grow without end.
constexpr std::size_t kKeptFrames = 1000;

void keep(std::vector<json>& list, json frame) {
  list.push_back(std::move(frame));
  if (list.size() > kKeptFrames) list.erase(list.begin(), list.begin() + (list.size() - kKeptFrames));
}

}  // namespace

struct PhoneLink::Impl {
  using Stream = websocket::stream<beast::tcp_stream>;

  PhoneLinkOptions options;
  asio::io_context ioc;
  // Shared with the handlers of its own operations, so a stream left behind by a lost connection lives until
  // they have all run; a handler whose stream is no longer `ws` does nothing.
  std::shared_ptr<Stream> ws;
  beast::flat_buffer buffer;
  std::deque<std::string> outbox;
  bool writing = false;
  std::thread thread;
  asio::steady_timer retry{ioc};
  std::chrono::milliseconds backoff = kFirstBackoff;
  static constexpr std::chrono::milliseconds kFirstBackoff{100};
  static constexpr std::chrono::milliseconds kLongestBackoff{2000};

  mutable std::mutex mutex;
  std::vector<json> received, sent;

  void say(const std::string& line) const {
    if (options.console) {
      options.console(line);
    } else {
      std::cerr << options.program << ": " << line << std::endl;
    }
  }

  tcp::endpoint endpoint() const { return {asio::ip::make_address("127.0.0.1"), options.port}; }
  std::string host_header() const { return "127.0.0.1:" + std::to_string(options.port); }

  void send(const json& frame) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      keep(sent, frame);
    }
    outbox.push_back(frame.dump(-1, ' ', false, json::error_handler_t::replace));
    pump();
  }
  void pump() {
    if (writing || outbox.empty() || !ws) return;
    writing = true;
    auto conn = ws;
    conn->async_write(asio::buffer(outbox.front()), [this, conn](beast::error_code ec, std::size_t) {
      if (conn != ws) return;
      writing = false;
      if (ec) return;  // the read side notices the end (and reconnects where it should)
      outbox.pop_front();
      pump();
    });
  }
  void opened() {
    backoff = kFirstBackoff;
    beast::get_lowest_layer(*ws).expires_never();
    ws->text(true);
    if (options.opened) options.opened();
    read();
  }
  void read() {
    auto conn = ws;
    conn->async_read(buffer, [this, conn](beast::error_code ec, std::size_t) {
      if (conn != ws) return;
      if (ec) {
        say("connection ended: " + ec.message());
        if (options.reconnect) lost();
        return;
      }
      std::string text = beast::buffers_to_string(buffer.data());
      buffer.consume(buffer.size());
      handle(text);
      read();
    });
  }
  void handle(const std::string& text) {
    json frame = engine::parseJson(text);
    // The server only ever sends objects; anything else is noise from a broken peer.
    if (!frame.is_object()) return;
    {
      std::lock_guard<std::mutex> lock(mutex);
      keep(received, frame);
    }
    if (options.frame) options.frame(frame);
  }
  void lost() {
    if (ws) {
      beast::error_code ec;
      beast::get_lowest_layer(*ws).socket().close(ec);
    }
    ws.reset();
    outbox.clear();
    writing = false;
    buffer.consume(buffer.size());
    if (options.lost) options.lost();
    reconnect_later();
  }
  void reconnect_later() {
    retry.expires_after(backoff);
    backoff = std::min(backoff * 2, kLongestBackoff);
    retry.async_wait([this](beast::error_code ec) {
      if (!ec) reconnect();
    });
  }
  void reconnect() {
    auto conn = std::make_shared<Stream>(ioc);
    ws = conn;
    beast::get_lowest_layer(*conn).expires_after(std::chrono::seconds(5));
    beast::get_lowest_layer(*conn).async_connect(endpoint(), [this, conn](beast::error_code ec) {
      if (conn != ws) return;
      if (ec) {
        ws.reset();
        return reconnect_later();
      }
      conn->async_handshake(host_header(), "/", [this, conn](beast::error_code ec) {
        if (conn != ws) return;
        if (ec) {
          ws.reset();
          return reconnect_later();
        }
        say("reconnected to the signalling server");
        opened();
      });
    });
  }
};

PhoneLink::PhoneLink(PhoneLinkOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
}

PhoneLink::~PhoneLink() { stop(); }

void PhoneLink::start() {
  auto& im = *impl_;
  if (im.thread.joinable()) return;
  im.ws = std::make_shared<Impl::Stream>(im.ioc);
  beast::get_lowest_layer(*im.ws).expires_after(std::chrono::seconds(5));
  try {
    beast::get_lowest_layer(*im.ws).connect(im.endpoint());
    im.ws->handshake(im.host_header(), "/");
  } catch (const std::exception& e) {
    im.ws.reset();
    throw std::runtime_error(std::string("cannot reach the signalling server: ") + e.what());
  }
  im.opened();
  im.thread = std::thread([&im] {
    // Kept running while the connection is down without a retry pending; stop() ends it.
    auto guard = asio::make_work_guard(im.ioc);
    im.ioc.run();
  });
}

void PhoneLink::stop() {
  auto& im = *impl_;
  if (!im.thread.joinable()) return;
  asio::post(im.ioc, [&im] {
    beast::error_code ec;
    im.retry.cancel();
    if (im.ws) {
      beast::get_lowest_layer(*im.ws).socket().shutdown(tcp::socket::shutdown_both, ec);
      beast::get_lowest_layer(*im.ws).socket().close(ec);
    }
    im.ioc.stop();
  });
  im.thread.join();
  im.ws.reset();
}

void PhoneLink::send(const json& frame) { impl_->send(frame); }

void PhoneLink::post(json frame) {
  asio::post(impl_->ioc, [this, frame = std::move(frame)] { impl_->send(frame); });
}

void PhoneLink::say(const std::string& line) const { impl_->say(line); }

std::vector<json> PhoneLink::received() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->received;
}

std::vector<json> PhoneLink::sent() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->sent;
}

}  // namespace devpeer
