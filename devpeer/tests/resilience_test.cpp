// The peers under strain: descriptors running out, clients that never read, a signalling server that restarts.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "client.h"
#include "devpeer/backend.h"
#include "devpeer/host_client.h"
#include "devpeer/signal_hub.h"

namespace devpeer {
namespace {

using nlohmann::json;
using testclient::WsClient;

void quiet(const std::string&) {}

// Waits (real time, the servers run on their own threads) until `done` holds; gives up after `limit`.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

int connect_to(std::uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  timeval tv{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  return fd;
}

TEST(DevpeerAccept, GoesOnAcceptingOnceDescriptorsComeFreeAgain) {
  BackendOptions opt;
  opt.fixtures = "/nonexistent-fixtures";
  opt.console = quiet;
  BackendServer server(opt);
  std::uint16_t port = server.start();

  // Use up every descriptor below a low limit but one: the client's socket takes it, so the server's accept
  // finds none.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  int first_free = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(first_free, 0);
  const int limit = first_free + 16;
  std::vector<int> fillers{first_free};
  for (;;) {
    int fd = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    if (fd >= limit - 1) {
      ::close(fd);
      break;
    }
    fillers.push_back(fd);
  }
  rlimit low = old;
  low.rlim_cur = static_cast<rlim_t>(limit);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  int client = connect_to(port);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the server tries, and fails, to accept
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);
  for (int fd : fillers) ::close(fd);
  ASSERT_GE(client, 0);

  const std::string request = "GET /nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  ASSERT_EQ(::send(client, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
  char buf[256] = {0};
  ssize_t n = ::recv(client, buf, sizeof buf - 1, 0);
  ::close(client);
  ASSERT_GT(n, 0) << "the waiting connection was never accepted";
  EXPECT_EQ(std::string(buf).rfind("HTTP/1.1 404", 0), 0u) << buf;
}

TEST(DevpeerSignalLimits, AClientThatNeverReadsIsClosedOnceItsQueuePassesTheLimit) {
  SignalOptions opt;
  opt.console = quiet;
  opt.send_queue_limit = 1024 * 1024;
  SignalServer server(opt);
  std::uint16_t port = server.start();
  WsClient host(port);
  host.send("host.create", {{"public_data", {{"udid", "G:host"}, {"serverDesc", std::string(200 * 1024, 'x')}}}});
  host.read_action("host.success");
  {
    WsClient lazy(port);
    // Each listing is 200 KB; together far more than the socket buffers hold, and this client reads none.
    try {
      for (int i = 0; i < 300 && server.hub().connections() == 2; ++i) lazy.send("room.list");
    } catch (const std::runtime_error&) {
      // The server cut the connection while this client was still asking: what the test wants.
    }
    // The loopback buffers take tens of listings before anything queues, and each listing is built on the
    // server's one thread, so under a loaded sanitizer run this takes far longer than the usual wait.
    EXPECT_TRUE(eventually([&] { return server.hub().connections() == 1; }, std::chrono::seconds(90)));
  }
  // The others are served as before.
  host.send("room.list");
  EXPECT_EQ(host.read_action("room.list")["data"].size(), 1u);
}

TEST(DevpeerHost, ReconnectsAfterTheSignallingServerRestartsAndAnnouncesItsRoomAgain) {
  SignalOptions opt;
  opt.console = quiet;
  auto server = std::make_unique<SignalServer>(opt);
  std::uint16_t port = server->start();
  HostOptions ho;
  ho.port = port;
  ho.console = quiet;
  HostClient host(ho);
  host.start();
  ASSERT_TRUE(host.wait_for_room(std::chrono::seconds(5)));

  server->stop();
  EXPECT_TRUE(eventually([&] { return host.room_id().empty(); }));
  opt.port = port;
  server = std::make_unique<SignalServer>(opt);
  ASSERT_EQ(server->start(), port);

  ASSERT_TRUE(eventually([&] { return server->hub().rooms().size() == 1; }));
  EXPECT_EQ(server->hub().rooms()[0]["public_data"]["serverName"], "Dev World");
  EXPECT_TRUE(host.wait_for_room(std::chrono::seconds(5)));
  host.stop();
}

}  // namespace
}  // namespace devpeer
