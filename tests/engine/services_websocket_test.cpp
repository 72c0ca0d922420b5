// The WebSocket client against a Beast server on 127.0.0.1, and the plug-in on the fake sockets.
#include <sys/socket.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "engine/services/websocket.h"
#include "plugins/minecraft_websocket.h"
#include "services_fixture.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using Type = engine::WebSocketEvent::Type;

// Accepts one connection; echoes each text frame with "echo:" before it, and closes when it gets "bye".
class EchoServer {
 public:
  // Port 0 lets the system choose a free port. The acceptor is already listening once constructed,
  // so a client may connect before the thread reaches accept().
  EchoServer() : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
    port_ = acceptor_.local_endpoint().port();
    thread_ = std::thread([this] {
      try {
        tcp::socket sock = acceptor_.accept();
        // Taken before the socket is moved into the stream. The move keeps the same descriptor, so
        // the destructor can still use this number to wake a blocked read.
        conn_ = sock.native_handle();
        beast::websocket::stream<tcp::socket> ws(std::move(sock));
        ws.accept();
        for (;;) {
          // A new buffer for each frame, because read() appends and an old one would still hold
          // the previous text.
          beast::flat_buffer buf;
          ws.read(buf);
          std::string text = beast::buffers_to_string(buf.data());
          if (text == "bye") {
            ws.close(beast::websocket::close_code::going_away);
            beast::flat_buffer rest;
            beast::error_code ec;
            ws.read(rest, ec);  // until the client answers the close
            return;
          }
          ws.write(asio::buffer("echo:" + text));
        }
      } catch (const std::exception&) {
      }
    });
  }
  ~EchoServer() {
    // Unblock the server thread wherever it waits: in accept, or reading an open connection.
    if (conn_ >= 0) ::shutdown(conn_, SHUT_RDWR);
    ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
    // Must follow the shutdowns, or it could wait forever on a blocked thread. Without the join,
    // destroying a running std::thread would end the program.
    thread_.join();
  }
  std::string uri() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  // Members are built in declaration order, and the acceptor needs this context to exist first.
  asio::io_context io_;
  tcp::acceptor acceptor_;
  int port_ = 0;
  // -1 until a client is accepted. Atomic because the server thread writes it while the destructor
  // reads it from the test's thread.
  std::atomic<int> conn_{-1};
  std::thread thread_;
};

class ServicesWebSocket : public svc::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    factory_ = engine::makeBeastWebSockets();
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the factory goes before the base fixture takes down what it was
    // created on.
    factory_.reset();
    ServiceTest::TearDown();
  }
  std::shared_ptr<engine::WebSocketClient> connect(const std::string& uri) {
    return factory_->connect(uri, [this](const engine::WebSocketEvent& e) { events_.push_back(e); });
  }
  bool has(Type t) const {
    for (const auto& e : events_) {
      if (e.type == t) return true;
    }
    return false;
  }
  std::shared_ptr<engine::WebSocketFactory> factory_;
  std::vector<engine::WebSocketEvent> events_;
};

TEST_F(ServicesWebSocket, RoundTripKeepsQueuedFramesInOrder) {
  EchoServer server;
  auto ws = connect(server.uri());
  // Sent before the socket is open: they wait for it, then go in order.
  ws->send("one");
  ws->send("two");
  // Three events are the open and the two echoes. The assert stops the test before it indexes a
  // shorter vector.
  ASSERT_TRUE(pumpUntil([&] { return events_.size() >= 3; }));
  ASSERT_EQ(events_[0].type, Type::Open);
  EXPECT_EQ(events_[1].type, Type::Message);
  EXPECT_EQ(events_[1].data, "echo:one");
  EXPECT_EQ(events_[2].data, "echo:two");
  EXPECT_TRUE(ws->isOpen());
}

TEST_F(ServicesWebSocket, AListenerThatThrowsIsReportedAndLaterFramesStillCome) {
  EchoServer server;
  testing::internal::CaptureStderr();
  int messages = 0;
  auto ws = factory_->connect(server.uri(), [&](const engine::WebSocketEvent& e) {
    if (e.type != Type::Message) return;
    // The counter goes up before the throw, so the failed frame is counted too, and 2 is reached
    // only if the second frame still arrives.
    if (++messages == 1) throw std::runtime_error("frame boom");
  });
  ws->send("one");
  ws->send("two");
  // Kept in a variable instead of asserted here: a failed assert would return with stderr still
  // captured.
  bool both = pumpUntil([&] { return messages == 2; });
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(both);
  EXPECT_TRUE(ws->isOpen());
  EXPECT_NE(out.find("WebSocket Message listener (" + server.uri()), std::string::npos) << out;
  EXPECT_NE(out.find("frame boom"), std::string::npos) << out;
}

TEST_F(ServicesWebSocket, CloseFromTheServerIsReportedOnce) {
  EchoServer server;
  auto ws = connect(server.uri());
  ws->send("bye");
  ASSERT_TRUE(pumpUntil([&] { return has(Type::Close); }));
  // A few more steps give a duplicate close event the chance to show up before the count is
  // checked.
  for (int i = 0; i < 5; ++i) rt_->step();
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_EQ(events_[0].type, Type::Open);
  EXPECT_EQ(events_[1].type, Type::Close);
  // 1001 is the WebSocket code for going_away, which the echo server sends on "bye".
  EXPECT_EQ(events_[1].code, 1001);
  EXPECT_FALSE(ws->isOpen());
}

TEST_F(ServicesWebSocket, AnAddressThatCannotBeReachedGivesOnlyAnError) {
  int closedPort;
  {
    // Started and destroyed at once, just to learn a port on which nothing listens any more.
    EchoServer gone;
    closedPort = std::stoi(gone.uri().substr(15));
  }
  for (std::string uri : {"ws://127.0.0.1:" + std::to_string(closedPort) + "/", std::string("wss://127.0.0.1:1/")}) {
    SCOPED_TRACE(uri);
    // Both addresses record into the same member vector, so the first one's error has to go before
    // the second is tried.
    events_.clear();
    auto ws = connect(uri);
    ASSERT_TRUE(pumpUntil([&] { return !events_.empty(); }));
    for (int i = 0; i < 5; ++i) rt_->step();
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].type, Type::Error);
  }
}

// ---- the plug-in on the fake sockets ----

using ServicesWebSocketPlugin = svc::ServiceTest;

TEST_F(ServicesWebSocketPlugin, MapsSocketEventsToItsFourTypes) {
  auto& fake = rt_->get<engine::FakeWebSocketFactory>();
  auto sock = plugins::MinecraftWebSocket::create({{"uri", "ws://127.0.0.1:19132"}});
  std::vector<plugins::MinecraftWebSocket::Event> got;
  sock->addEventListener(plugins::MinecraftWebSocket::EVENT, [&](const auto& e) { got.push_back(e); });
  // The plug-in opens its socket inside create(), so the fake factory already has one to hand out.
  ASSERT_NE(fake.last(), nullptr);
  EXPECT_EQ(fake.last()->uri(), "ws://127.0.0.1:19132");

  fake.last()->open();
  fake.last()->message(R"({"action":"room.update"})");
  sock->send(R"({"action":"room.list"})");
  fake.last()->serverClose();
  fake.last()->error();

  using M = plugins::MinecraftWebSocket;
  // Four socket events give four plug-in events. The send() between them adds none; it shows up
  // only in the socket's sent() list.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].type, M::ONOPEN);
  EXPECT_EQ(got[1].type, M::ONMESSAGE);
  EXPECT_EQ(got[1].message.data, R"({"action":"room.update"})");
  EXPECT_EQ(got[2].type, M::ONCLOSE);
  EXPECT_EQ(got[3].type, M::ONERROR);
  // Every event carries the one name that listeners register for; the type field tells the kinds
  // apart.
  EXPECT_EQ(got[0].name, M::EVENT);
  EXPECT_EQ(fake.last()->sent(), std::vector<std::string>{R"({"action":"room.list"})"});

  // Once the app lets go of the plug-in object, its socket's events reach nobody.
  sock.reset();
  fake.last()->message("late");
  EXPECT_EQ(got.size(), 4u);
}

}  // namespace
