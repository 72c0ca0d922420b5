// The signalling client over a real WebSocket: a tiny room server on 127.0.0.1, on its own thread.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "core/signal.h"
#include "engine/services/websocket.h"
#include "support/harness.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using engine::Json;

// Answers "room.list" with one room and records every frame. It can go down (the listening socket first, so that
// a quick reconnect is refused, then every connection) and come back on the same port.
class RoomServer {
 public:
  RoomServer() : guard_(asio::make_work_guard(io_)), thread_([this] { io_.run(); }) {}
  ~RoomServer() {
    onServer([this] { goDown(); });
    guard_.reset();
    io_.stop();
    thread_.join();
  }

  /// Listens on 127.0.0.1:port (0: any free port); returns the port.
  unsigned short start(unsigned short port = 0) {
    unsigned short bound = 0;
    onServer([&] {
      acceptor_.emplace(io_);
      tcp::endpoint at(asio::ip::make_address("127.0.0.1"), port);
      acceptor_->open(at.protocol());
      acceptor_->set_option(asio::socket_base::reuse_address(true));
      acceptor_->bind(at);
      acceptor_->listen();
      bound = acceptor_->local_endpoint().port();
      acceptNext();
    });
    return bound;
  }
  void stop() {
    onServer([this] { goDown(); });
  }

  /// Every frame received so far.
  std::vector<std::string> received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  struct Conn {
    explicit Conn(tcp::socket s) : ws(std::move(s)) {}
    websocket::stream<tcp::socket> ws;
    beast::flat_buffer buffer;
    std::deque<std::string> out;
  };

  // Runs fn on the server thread and waits for it.
  void onServer(std::function<void()> fn) {
    std::promise<void> done;
    asio::post(io_, [&] {
      fn();
      done.set_value();
    });
    done.get_future().wait();
  }

  void goDown() {
    if (acceptor_) {
      beast::error_code ec;
      acceptor_->close(ec);
      acceptor_.reset();
    }
    for (auto& c : conns_) c->ws.async_close(websocket::close_code::going_away, [c](beast::error_code) {});
    conns_.clear();
  }

  void acceptNext() {
    acceptor_->async_accept([this](beast::error_code ec, tcp::socket s) {
      if (ec) return;
      auto c = std::make_shared<Conn>(std::move(s));
      conns_.push_back(c);
      c->ws.async_accept([this, c](beast::error_code ec) {
        if (!ec) readNext(c);
      });
      if (acceptor_) acceptNext();
    });
  }

  void readNext(const std::shared_ptr<Conn>& c) {
    c->ws.async_read(c->buffer, [this, c](beast::error_code ec, size_t) {
      if (ec) return;
      std::string text = beast::buffers_to_string(c->buffer.data());
      c->buffer.consume(c->buffer.size());
      {
        std::lock_guard lock(mutex_);
        received_.push_back(text);
      }
      Json frame = Json::parse(text, nullptr, false);
      if (frame.is_object() && frame.value("action", "") == "room.list")
        write(c, Json{{"action", "room.list"}, {"data", {{{"id", "r1"}, {"connected", 1}}}}}.dump());
      readNext(c);
    });
  }

  void write(const std::shared_ptr<Conn>& c, std::string text) {
    c->out.push_back(std::move(text));
    if (c->out.size() == 1) writeNext(c);
  }
  void writeNext(const std::shared_ptr<Conn>& c) {
    c->ws.async_write(asio::buffer(c->out.front()), [this, c](beast::error_code ec, size_t) {
      if (ec) return;
      c->out.pop_front();
      if (!c->out.empty()) writeNext(c);
    });
  }

  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> guard_;
  std::optional<tcp::acceptor> acceptor_;
  std::vector<std::shared_ptr<Conn>> conns_;
  std::mutex mutex_;
  std::vector<std::string> received_;
  std::thread thread_;
};

TEST(SignalClientSocket, TalksToAServerAndReconnectsWhenItComesBack) {
  RoomServer server;
  const unsigned short port = server.start();
  test::Harness h;
  h.rt().provide<engine::WebSocketFactory>(engine::makeBeastWebSockets());
  auto client = core::makeSignalClient("127.0.0.1", port, false);

  // Runs frames until `done` holds; the wall-clock bound only keeps a broken build from hanging.
  auto runUntil = [&](const std::function<bool()>& done) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
      h.frames(1);
      std::this_thread::yield();
    }
    return done();
  };

  std::vector<bool> status;
  client->addStatusListener([&](bool c) { status.push_back(c); });
  std::vector<Json> rooms;
  client->addMessageListener("room.(list|update)", [&](const Json& f) { rooms.push_back(f); });

  ASSERT_TRUE(runUntil([&] { return client->connected(); }));
  client->sendMessage("room.list");
  ASSERT_TRUE(runUntil([&] { return rooms.size() == 1; }));
  EXPECT_EQ(rooms[0]["data"][0]["id"], "r1");
  EXPECT_EQ(server.received(), std::vector<std::string>({R"({"action":"room.list"})"}));

  server.stop();
  // The close is retried at once, that attempt is refused, and the next one waits on its timer.
  ASSERT_TRUE(runUntil([&] { return !client->connected() && client->retryPending(); }));
  EXPECT_GE(client->generation(), 2);

  server.start(port);
  ASSERT_TRUE(runUntil([&] { return client->connected(); }));
  EXPECT_GE(client->generation(), 3);
  EXPECT_EQ(status, std::vector<bool>({false, true, false, true}));

  client->sendMessage("room.list");
  ASSERT_TRUE(runUntil([&] { return rooms.size() == 2; }));
  EXPECT_EQ(server.received().size(), 2u);
  client.reset();
}

}  // namespace
