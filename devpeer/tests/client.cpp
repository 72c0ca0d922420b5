// Beast is confined to this file on the test side.
#include "client.h"

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

// clang-format off
#include <utility>  // Boost 1.74 asio needs std::exchange declared before it
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
// clang-format on

namespace devpeer::testclient {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Bounds each single network step, and also serves as the overall deadline in read_action().
constexpr auto kLimit = std::chrono::seconds(5);

using Done = std::function<void(beast::error_code)>;

// Runs one asynchronous step on the private context, bounded in time.
beast::error_code bounded(asio::io_context& ioc, const std::function<void(Done)>& start,
                          const std::function<void()>& cancel) {
  // Stays empty until the completion handler runs, which is how a time-out is told apart from a
  // step that finished with an error.
  std::optional<beast::error_code> result;
  // A context that ran out of work in the previous step is stopped, and run_for() would return at
  // once without this.
  ioc.restart();
  start([&result](beast::error_code ec) { result = ec; });
  ioc.run_for(kLimit);
  if (!result) {
    // The pending handler refers to result and to the caller's buffers. Cancelling and running the
    // context again lets it complete while those still exist, before the exception unwinds them.
    cancel();
    ioc.restart();
    ioc.run_for(std::chrono::seconds(1));
    throw std::runtime_error("loopback operation timed out");
  }
  return *result;
}

}  // namespace

HttpResult http(std::uint16_t port, const std::string& method, const std::string& target, const std::string& body) {
  asio::io_context ioc;
  beast::tcp_stream stream(ioc);
  beast::flat_buffer buffer;
  http::request<http::string_body> req{http::string_to_verb(method), target, 11};
  req.set(http::field::host, "127.0.0.1");
  req.body() = body;
  // Derives Content-Length from the body, so it must follow the assignment of the body.
  req.prepare_payload();
  http::response<http::string_body> res;
  auto cancel = [&stream] { stream.cancel(); };
  tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), port);
  auto check = [](beast::error_code ec, const char* what) {
    if (ec) throw std::runtime_error(std::string(what) + ": " + ec.message());
  };
  check(bounded(
            ioc, [&](Done d) { stream.async_connect(ep, [d](beast::error_code ec) { d(ec); }); }, cancel),
        "connect");
  check(bounded(
            ioc, [&](Done d) { http::async_write(stream, req, [d](beast::error_code ec, std::size_t) { d(ec); }); },
            cancel),
        "write");
  check(bounded(
            ioc,
            [&](Done d) { http::async_read(stream, buffer, res, [d](beast::error_code ec, std::size_t) { d(ec); }); },
            cancel),
        "read");
  // The response is complete by now, so an error from the shutdown is ignored.
  beast::error_code ec;
  stream.socket().shutdown(tcp::socket::shutdown_both, ec);
  return HttpResult{static_cast<int>(res.result_int()), std::string(res[http::field::content_type]), res.body()};
}

struct WsClient::Impl {
  asio::io_context ioc;
  // Built from ioc, which therefore has to be declared first and is destroyed last.
  websocket::stream<beast::tcp_stream> ws{ioc};
  beast::flat_buffer buffer;
  bool open = false;

  void cancel() { beast::get_lowest_layer(ws).cancel(); }
  void step(const std::function<void(Done)>& start, const char* what) {
    auto ec = bounded(ioc, start, [this] { cancel(); });
    if (ec) throw std::runtime_error(std::string(what) + ": " + ec.message());
  }
};

WsClient::WsClient(std::uint16_t port) : impl_(std::make_unique<Impl>()) {
  auto& im = *impl_;
  tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), port);
  im.step([&](Done d) { beast::get_lowest_layer(im.ws).async_connect(ep, [d](beast::error_code ec) { d(ec); }); },
          "connect");
  im.step([&](Done d) { im.ws.async_handshake("127.0.0.1", "/", [d](beast::error_code ec) { d(ec); }); }, "handshake");
  im.ws.text(true);
  // Set only after both steps succeeded. If one throws, the constructor has not finished and the
  // destructor does not run.
  im.open = true;
}

// A failed close is swallowed because an exception leaving a destructor would end the test
// program.
WsClient::~WsClient() {
  if (!impl_->open) return;
  try {
    close();
  } catch (const std::exception&) {
  }
}

void WsClient::send(const std::string& action, const nlohmann::json& data) {
  nlohmann::json f = {{"action", action}};
  if (!data.is_null()) f["data"] = data;
  send_text(f.dump());
}

void WsClient::send_text(const std::string& text) {
  auto& im = *impl_;
  // asio::buffer only refers to text. That is enough because step() does not return before the
  // write has ended or been cancelled.
  im.step([&](Done d) { im.ws.async_write(asio::buffer(text), [d](beast::error_code ec, std::size_t) { d(ec); }); },
          "write");
}

nlohmann::json WsClient::read() {
  auto& im = *impl_;
  im.step([&](Done d) { im.ws.async_read(im.buffer, [d](beast::error_code ec, std::size_t) { d(ec); }); }, "read");
  std::string text = beast::buffers_to_string(im.buffer.data());
  // Reads append to the buffer, so without this the next frame would be parsed together with this
  // one.
  im.buffer.consume(im.buffer.size());
  return nlohmann::json::parse(text);
}

nlohmann::json WsClient::read_action(const std::string& action) {
  auto deadline = std::chrono::steady_clock::now() + kLimit;
  // The deadline is checked between frames only. A read begun just before it can wait its own 5
  // seconds, so the call may take nearly 10.
  while (std::chrono::steady_clock::now() < deadline) {
    auto f = read();
    if (f.value("action", "") == action) return f;
  }
  throw std::runtime_error("no frame " + action);
}

void WsClient::drop() {
  beast::error_code ec;
  beast::get_lowest_layer(impl_->ws).socket().close(ec);
  // Keeps the destructor from trying a close handshake on the cut connection.
  impl_->open = false;
}

void WsClient::close() {
  auto& im = *impl_;
  if (!im.open) return;
  // Cleared before the handshake, so that if it fails the destructor does not try again. A second
  // call returns early.
  im.open = false;
  im.step([&](Done d) { im.ws.async_close(websocket::close_code::normal, [d](beast::error_code ec) { d(ec); }); },
          "close");
}

}  // namespace devpeer::testclient
