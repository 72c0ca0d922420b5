#include "devpeer/join_client.h"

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
namespace ej = engine::json;

constexpr std::size_t kKeptFrames = 1000;

void keep(std::vector<json>& list, json frame) {
  list.push_back(std::move(frame));
  if (list.size() > kKeptFrames) list.erase(list.begin(), list.begin() + (list.size() - kKeptFrames));
}

}  // namespace

std::vector<json> join_offer(const JoinOptions& o, const std::string& room_id, const std::string& password,
                             int offers) {
  const std::string n = std::to_string(offers);
  return {
      {{"action", "join.connect"},
       {"data",
        {{"msg_type", "join.sdp"},
         {"room_id", room_id},
         {"type", "offer"},
         {"sdp", "joiner-offer-" + n},
         {"gcid", o.udid},
         {"nickname", o.nickname},
         {"password", password}}}},
      {{"action", "tohost.message"},
       {"data", {{"msg_type", "join.ice"}, {"type", "ice"}, {"ice", "joiner-cand-" + n}}}},
  };
}

struct JoinClient::Impl {
  using Stream = websocket::stream<beast::tcp_stream>;

  JoinOptions options;
  asio::io_context ioc;
  std::shared_ptr<Stream> ws;
  beast::flat_buffer buffer;
  std::deque<std::string> outbox;
  bool writing = false;
  int offers = 0;
  std::thread thread;

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  JoinState joinState = JoinState::Idle;
  std::string reason;
  json roomList = json::array();
  int roomLists = 0;
  std::vector<std::string> chatReplies;
  std::vector<json> received, sent;

  void say(const std::string& line) const {
    if (options.console) {
      options.console(line);
    } else {
      std::cerr << "devpeer_join: " << line << std::endl;
    }
  }

  tcp::endpoint endpoint() const { return {asio::ip::make_address("127.0.0.1"), options.port}; }
  std::string host_header() const { return "127.0.0.1:" + std::to_string(options.port); }

  // From any thread: the frame is written on the io thread.
  void post(json frame) {
    asio::post(ioc, [this, frame = std::move(frame)] { send(frame); });
  }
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
      if (ec) return;
      outbox.pop_front();
      pump();
    });
  }
  void read() {
    auto conn = ws;
    conn->async_read(buffer, [this, conn](beast::error_code ec, std::size_t) {
      if (conn != ws) return;
      if (ec) {
        say("connection ended: " + ec.message());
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
    if (!frame.is_object()) return;
    const std::string action = ej::string(frame, "action");
    const json& data = ej::member(frame, "data");
    std::string note;
    {
      std::lock_guard<std::mutex> lock(mutex);
      keep(received, frame);
      if (action == "room.list") {
        roomList = data.is_array() ? data : json::array();
        ++roomLists;
      } else if (action == "join.message") {
        const json& msg = ej::member(data, "data");
        const std::string type = ej::string(msg, "msg_type");
        if (type == "host.sdp" && joinState == JoinState::Offered) {
          joinState = JoinState::Joined;
          note = "joined";
        } else if (type == "join.deny" && joinState == JoinState::Offered) {
          joinState = JoinState::Denied;
          reason = ej::string(msg, "reason");
          note = "refused: " + reason;
        } else if (type == "game.chat" && joinState == JoinState::Joined) {
          chatReplies.push_back(ej::string(msg, "text"));
          note = "host says: " + chatReplies.back();
        }
      } else if (action == "join.disconnect") {
        joinState = JoinState::Closed;
        note = "the host ended the room";
      }
    }
    changed.notify_all();
    if (!note.empty()) say(note);
    // Every change of rooms is announced; the list itself comes on asking.
    if (action == "room.update") send({{"action", "room.list"}});
  }
};

JoinClient::JoinClient(JoinOptions options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }

JoinClient::~JoinClient() { stop(); }

void JoinClient::start() {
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
  beast::get_lowest_layer(*im.ws).expires_never();
  im.ws->text(true);
  im.read();
  im.thread = std::thread([&im] {
    auto guard = asio::make_work_guard(im.ioc);
    im.ioc.run();
  });
}

void JoinClient::stop() {
  auto& im = *impl_;
  if (!im.thread.joinable()) return;
  asio::post(im.ioc, [&im] {
    beast::error_code ec;
    if (im.ws) {
      beast::get_lowest_layer(*im.ws).socket().shutdown(tcp::socket::shutdown_both, ec);
      beast::get_lowest_layer(*im.ws).socket().close(ec);
    }
    im.ioc.stop();
  });
  im.thread.join();
  im.ws.reset();
}

std::string JoinClient::find_room(const std::string& name, std::chrono::milliseconds limit) {
  auto& im = *impl_;
  auto deadline = std::chrono::steady_clock::now() + limit;
  std::string found;
  auto lookup = [&] {
    for (const json& room : im.roomList)
      if (ej::string(ej::member(room, "public_data"), "serverName") == name) {
        found = ej::text(room, "id");
        return true;
      }
    return false;
  };
  // Asks again now and then: a room announced after the last list shows in the next one.
  while (std::chrono::steady_clock::now() < deadline) {
    int before;
    {
      std::lock_guard<std::mutex> lock(im.mutex);
      before = im.roomLists;
    }
    im.post({{"action", "room.list"}});
    std::unique_lock<std::mutex> lock(im.mutex);
    im.changed.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(250)),
                          [&] { return im.roomLists > before; });
    if (lookup()) return found;
  }
  return "";
}

json JoinClient::rooms() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->roomList;
}

void JoinClient::join(const std::string& room_id, const std::string& password) {
  auto& im = *impl_;
  int n;
  {
    std::lock_guard<std::mutex> lock(im.mutex);
    im.joinState = JoinState::Offered;
    im.reason.clear();
    n = ++im.offers;
  }
  for (json& frame : join_offer(im.options, room_id, password, n)) im.post(std::move(frame));
}

JoinState JoinClient::wait_for_answer(std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  impl_->changed.wait_for(lock, limit, [this] { return impl_->joinState != JoinState::Offered; });
  return impl_->joinState;
}

JoinState JoinClient::state() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->joinState;
}

std::string JoinClient::deny_reason() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->reason;
}

void JoinClient::say(const std::string& line) {
  impl_->post({{"action", "tohost.message"}, {"data", {{"msg_type", "game.chat"}, {"text", line}}}});
}

bool JoinClient::wait_for_replies(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  return impl_->changed.wait_for(lock, limit, [&] { return impl_->chatReplies.size() >= count; });
}

std::vector<std::string> JoinClient::replies() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->chatReplies;
}

void JoinClient::leave() {
  auto& im = *impl_;
  {
    std::lock_guard<std::mutex> lock(im.mutex);
    im.joinState = JoinState::Idle;
  }
  im.post({{"action", "join.close"}, {"data", {{"gcid", im.options.udid}}}});
}

std::vector<json> JoinClient::received() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->received;
}

std::vector<json> JoinClient::sent() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->sent;
}

}  // namespace devpeer

#ifdef DEVPEER_JOIN_MAIN
#include <filesystem>
#include <optional>

#include "devpeer/cli.h"
#include "devpeer/settings.h"

namespace {

const char* kUsage =
    "usage: devpeer_join [--settings FILE] [--port N] --room NAME [--password TEXT] [--udid ID] [--nickname NAME]\n"
    "                    [--say LINE]...\n"
    "  Joins a room on the development signalling server (127.0.0.1) as a player's phone would, then sends each\n"
    "  --say line (a chat line or a dot command such as .coord) and prints the host's replies. Stays in the room\n"
    "  until stopped with Ctrl-C.\n"
    "  --room NAME      the room's name as the room list shows it\n"
    "  --password TEXT  the password typed for a private room\n"
    "  --udid ID        the player's udid (default G:devjoiner)\n"
    "  --nickname NAME  the player's nickname (default DevJoiner)\n"
    "  --say LINE       a line to send once joined; may be given more than once\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::filesystem::path settings = devpeer::source_root() / "settings" / "default.json";
  std::optional<long> port;
  devpeer::JoinOptions options;
  std::string room, password;
  std::vector<std::string> lines;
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
      } else if (a == "--room") {
        room = value();
      } else if (a == "--password") {
        password = value();
      } else if (a == "--udid") {
        options.udid = value();
      } else if (a == "--nickname") {
        options.nickname = value();
      } else if (a == "--say") {
        lines.push_back(value());
      } else if (a == "--help" || a == "-h") {
        std::cout << kUsage;
        return 0;
      } else {
        throw std::invalid_argument("unknown option " + a);
      }
    }
    if (room.empty()) throw std::invalid_argument("--room is needed");
    options.port = port ? static_cast<std::uint16_t>(*port) : devpeer::load_settings(settings).signalling_port;
  } catch (const std::exception& e) {
    std::cerr << "devpeer_join: " << e.what() << "\n" << kUsage;
    return 2;
  }
  devpeer::block_stop_signals();
  devpeer::JoinClient phone(options);
  try {
    phone.start();
  } catch (const std::exception& e) {
    std::cerr << "devpeer_join: " << e.what() << std::endl;
    return 1;
  }
  const std::string id = phone.find_room(room, std::chrono::seconds(10));
  if (id.empty()) {
    std::cerr << "devpeer_join: no room named \"" << room << "\" within 10 s" << std::endl;
    phone.stop();
    return 1;
  }
  phone.join(id, password);
  const devpeer::JoinState state = phone.wait_for_answer(std::chrono::seconds(10));
  if (state != devpeer::JoinState::Joined) {
    std::cerr << "devpeer_join: not joined"
              << (state == devpeer::JoinState::Denied ? ": " + phone.deny_reason() : std::string(" (no answer)"))
              << std::endl;
    phone.stop();
    return 1;
  }
  for (const auto& line : lines) phone.say(line);
  std::cerr << "devpeer_join: in \"" << room << "\" as " << options.nickname << "; Ctrl-C leaves" << std::endl;
  devpeer::wait_for_stop_signal();
  phone.leave();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // lets the leave go out before the socket closes
  phone.stop();
  return 0;
}
#endif
