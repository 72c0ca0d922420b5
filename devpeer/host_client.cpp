#include "devpeer/host_client.h"

#include <condition_variable>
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

bool all_text(const json& record, std::initializer_list<const char*> names) {
  if (!record.is_object()) return false;
  for (const char* n : names)
    if (!engine::json::member(record, n).is_string()) return false;
  return true;
}

// The frames kept for tests: the newest ones only, so a long-running host does not grow without end.
constexpr std::size_t kKeptFrames = 1000;

void keep(std::vector<json>& list, json frame) {
  list.push_back(std::move(frame));
  if (list.size() > kKeptFrames) list.erase(list.begin(), list.begin() + (list.size() - kKeptFrames));
}

json to_client(const json& peer_id, json data) {
  return {{"action", "toclient.message"}, {"data", {{"peer_id", peer_id}, {"data", std::move(data)}}}};
}

}  // namespace

json announced_public_data(const HostOptions& o) {
  return {{"serverName", o.name},
          {"serverDesc", o.description},
          {"password", o.password.empty() ? "" : "*"},
          {"gameMode", o.game_mode},
          {"udid", o.udid},
          {"userid", o.userid},
          {"nickname", o.nickname},
          {"artwork", 0},
          {"platform", "google"},
          {"connectionType", "wifi"},
          {"appServersVersionCode", 1},
          {"public", true}};
}

std::vector<json> host_replies(const HostOptions& o, const json& frame, int& answers) {
  if (engine::json::string(frame, "action") != "host.connect" || o.never_answer) return {};
  const json& data = engine::json::member(frame, "data");
  const json& peer_id = engine::json::member(data, "peer_id");
  const json& offer = engine::json::member(data, "data");
  auto deny = [&](const char* reason) {
    return std::vector<json>{to_client(peer_id, {{"msg_type", "join.deny"}, {"reason", reason}})};
  };
  if (!peer_id.is_string() || !all_text(offer, {"type", "sdp", "gcid", "nickname"})) return deny("Invalid information");
  if (!o.password.empty() && engine::json::member(offer, "password") != o.password) {
    return deny("Wrong password");
  }
  int n = ++answers;
  return {
      to_client(peer_id, {{"msg_type", "host.sdp"}, {"type", "answer"}, {"sdp", "host-answer-" + std::to_string(n)}}),
      to_client(peer_id, {{"msg_type", "host.ice"}, {"type", "ice"}, {"ice", "host-cand-" + std::to_string(n)}})};
}

struct HostClient::Impl {
  using Stream = websocket::stream<beast::tcp_stream>;

  HostOptions options;
  asio::io_context ioc;
  // Shared with the handlers of its own operations, so a stream left behind by a lost connection lives until
  // they have all run; a handler whose stream is no longer `ws` does nothing.
  std::shared_ptr<Stream> ws;
  beast::flat_buffer buffer;
  std::deque<std::string> outbox;
  bool writing = false;
  int answers = 0;
  std::thread thread;
  asio::steady_timer retry{ioc};
  std::chrono::milliseconds backoff = kFirstBackoff;
  static constexpr std::chrono::milliseconds kFirstBackoff{100};
  static constexpr std::chrono::milliseconds kLongestBackoff{2000};

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::string room;
  std::vector<json> received, sent;

  void say(const std::string& line) const {
    if (options.console) {
      options.console(line);
    } else {
      std::cerr << "devpeer_host: " << line << std::endl;
    }
  }

  tcp::endpoint endpoint() const { return {asio::ip::make_address("127.0.0.1"), options.port}; }
  std::string host_header() const { return "127.0.0.1:" + std::to_string(options.port); }

  // Runs on the io thread only (or before it starts).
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
      if (ec) return;  // the read side notices the end and reconnects
      outbox.pop_front();
      pump();
    });
  }
  // A new connection announces the room again: the server keeps nothing across its restarts.
  void opened() {
    backoff = kFirstBackoff;
    beast::get_lowest_layer(*ws).expires_never();
    ws->text(true);
    send({{"action", "host.create"}, {"data", {{"public_data", announced_public_data(options)}}}});
    read();
  }
  void read() {
    auto conn = ws;
    conn->async_read(buffer, [this, conn](beast::error_code ec, std::size_t) {
      if (conn != ws) return;
      if (ec) {
        say("connection ended: " + ec.message());
        lost();
        return;
      }
      std::string text = beast::buffers_to_string(buffer.data());
      buffer.consume(buffer.size());
      handle(text);
      read();
    });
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
    {
      std::lock_guard<std::mutex> lock(mutex);
      room.clear();
    }
    changed.notify_all();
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
  void handle(const std::string& text) {
    json frame = engine::parseJson(text);
    if (frame.is_discarded()) return;
    const std::string action = engine::json::string(frame, "action");
    {
      std::lock_guard<std::mutex> lock(mutex);
      keep(received, frame);
      if (action == "host.success") room = engine::json::text(engine::json::member(frame, "data"), "id");
    }
    changed.notify_all();
    if (action == "host.success") say("room announced: " + room_id());
    for (const json& reply : host_replies(options, frame, answers)) {
      const json& d = engine::json::member(engine::json::member(reply, "data"), "data");
      if (engine::json::string(d, "msg_type") == "join.deny")
        say("refused a joiner: " + engine::json::string(d, "reason"));
      send(reply);
    }
  }
  std::string room_id() const {
    std::lock_guard<std::mutex> lock(mutex);
    return room;
  }
};

HostClient::HostClient(HostOptions options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }

HostClient::~HostClient() { stop(); }

void HostClient::start() {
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
  im.thread = std::thread([&im] { im.ioc.run(); });
}

void HostClient::stop() {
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

std::string HostClient::room_id() const { return impl_->room_id(); }

bool HostClient::wait_for_room(std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  return impl_->changed.wait_for(lock, limit, [this] { return !impl_->room.empty(); });
}

std::vector<json> HostClient::received() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->received;
}

std::vector<json> HostClient::sent() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->sent;
}

}  // namespace devpeer

#ifdef DEVPEER_HOST_MAIN
#include <filesystem>
#include <optional>

#include "devpeer/cli.h"
#include "devpeer/settings.h"

namespace {

const char* kUsage =
    "usage: devpeer_host [--settings FILE] [--port N] [--name TEXT] [--password TEXT] [--never-answer]\n"
    "  Announces one room on the development signalling server (127.0.0.1) and answers joining players.\n"
    "  --settings FILE  the app's settings file (its signallingPort is the default port)\n"
    "  --port N         the signalling server's port\n"
    "  --name TEXT      the room's name\n"
    "  --password TEXT  makes the room private; joiners must type this password\n"
    "  --never-answer   receive offers but never reply (to see a join time out)\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::filesystem::path settings = devpeer::source_root() / "settings" / "default.json";
  std::optional<long> port;
  devpeer::HostOptions options;
  try {
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      auto value = [&]() -> const std::string& {
        if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
        return args[++i];
      };
      if (a == "--settings") {
        settings = value();
      } else if (a == "--port") {
        port = std::stol(value());
        if (*port < 1 || *port > 65535) throw std::invalid_argument("--port must be 1 to 65535");
      } else if (a == "--name") {
        options.name = value();
      } else if (a == "--password") {
        options.password = value();
      } else if (a == "--never-answer") {
        options.never_answer = true;
      } else if (a == "--help" || a == "-h") {
        std::cout << kUsage;
        return 0;
      } else {
        throw std::invalid_argument("unknown option " + a);
      }
    }
    options.port = port ? static_cast<std::uint16_t>(*port) : devpeer::load_settings(settings).signalling_port;
  } catch (const std::exception& e) {
    std::cerr << "devpeer_host: " << e.what() << "\n" << kUsage;
    return 2;
  }
  devpeer::block_stop_signals();
  devpeer::HostClient host(options);
  try {
    host.start();
  } catch (const std::exception& e) {
    std::cerr << "devpeer_host: " << e.what() << std::endl;
    return 1;
  }
  std::cerr << "devpeer_host: hosting \"" << options.name << "\" on 127.0.0.1:" << options.port
            << (options.password.empty() ? " (public)" : " (private)") << std::endl;
  devpeer::wait_for_stop_signal();
  host.stop();
  return 0;
}
#endif
