/*
 * Plays the hosting side of the signalling exchange. When the link connects, Impl sends
 * "host.create"; handle() then stores the room id from "host.success" and passes each frame to
 * host_replies(), whose results go back out over the same link. host_replies() gets its counter
 * from the caller, so it can be run without a connection. The room id is shared between the link's
 * handlers and callers' threads, hence the mutex and condition variable around it. The main
 * program is built only when DEVPEER_HOST_MAIN is defined.
 */
#include "devpeer/host_client.h"

#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "devpeer/phone_link.h"
#include "engine/json.h"

namespace devpeer {
namespace {

using nlohmann::json;

bool all_text(const json& record, std::initializer_list<const char*> names) {
  if (!record.is_object()) return false;
  for (const char* n : names)
    if (!engine::json::member(record, n).is_string()) return false;
  return true;
}

// The outer "data" belongs to the signalling frame and the inner one is the payload for the
// joiner. Each brace pair must keep a string first and exactly two elements, or nlohmann builds an
// array instead of an object.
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

// Checks run in a fixed order: shape of the offer, password, then the count. Refusals leave
// `answers` alone, so accept, refuse, accept from 0 yields "host-answer-1" and "host-answer-2".
// Frames of other kinds give an empty list, which lets handle() call this for everything it
// receives.
std::vector<json> host_replies(const HostOptions& o, const json& frame, int& answers) {
  if (engine::json::string(frame, "action") != "host.connect" || o.never_answer) return {};
  const json& data = engine::json::member(frame, "data");
  const json& peer_id = engine::json::member(data, "peer_id");
  const json& offer = engine::json::member(data, "data");
  auto deny = [&](const char* reason) {
    return std::vector<json>{to_client(peer_id, {{"msg_type", "join.deny"}, {"reason", reason}})};
  };
  if (!peer_id.is_string() || !all_text(offer, {"type", "sdp", "gcid", "nickname"})) return deny("Invalid information");
  // Compares JSON with a string, so a password sent as a number is refused too. A public room
  // skips the check and ignores whatever was typed.
  if (!o.password.empty() && engine::json::member(offer, "password") != o.password) {
    return deny("Wrong password");
  }
  int n = ++answers;
  return {
      to_client(peer_id, {{"msg_type", "host.sdp"}, {"type", "answer"}, {"sdp", "host-answer-" + std::to_string(n)}}),
      to_client(peer_id, {{"msg_type", "host.ice"}, {"type", "ice"}, {"ice", "host-cand-" + std::to_string(n)}})};
}

// The link's callbacks capture `this`, so an Impl must stay at one address; HostClient holds it
// through a unique_ptr.
struct HostClient::Impl {
  explicit Impl(HostOptions o)
      : options(std::move(o)),
        link({options.port, "devpeer_host", options.console, true,
              // A new connection announces the room again: the server keeps nothing across its restarts.
              [this] {
                link.send({{"action", "host.create"}, {"data", {{"public_data", announced_public_data(options)}}}});
              },
              [this](const json& frame) { handle(frame); }, [this] { lost(); }}) {}

  HostOptions options;
  // Not reset by lost(), so the numbering goes on across reconnects.
  int answers = 0;

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::string room;

  // Last, so that it stops (and no handler runs) before the state above goes away.
  PhoneLink link;

  void lost() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Without this, room_id() would go on reporting the old room while the link is down, and
      // wait_for_room() would return before the next "host.success".
      room.clear();
    }
    changed.notify_all();
  }
  void handle(const json& frame) {
    const std::string action = engine::json::string(frame, "action");
    if (action == "host.success") {
      {
        std::lock_guard<std::mutex> lock(mutex);
        room = engine::json::text(engine::json::member(frame, "data"), "id");
      }
      changed.notify_all();
      // Runs after the lock is released: room_id() takes the same non-recursive mutex and would
      // deadlock inside it.
      link.say("room announced: " + room_id());
    }
    for (const json& reply : host_replies(options, frame, answers)) {
      const json& d = engine::json::member(engine::json::member(reply, "data"), "data");
      if (engine::json::string(d, "msg_type") == "join.deny")
        link.say("refused a joiner: " + engine::json::string(d, "reason"));
      link.send(reply);
    }
  }
  std::string room_id() const {
    std::lock_guard<std::mutex> lock(mutex);
    return room;
  }
};

HostClient::HostClient(HostOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

HostClient::~HostClient() { stop(); }

void HostClient::start() { impl_->link.start(); }

void HostClient::stop() { impl_->link.stop(); }

std::string HostClient::room_id() const { return impl_->room_id(); }

bool HostClient::wait_for_room(std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  return impl_->changed.wait_for(lock, limit, [this] { return !impl_->room.empty(); });
}

std::vector<json> HostClient::received() const { return impl_->link.received(); }

std::vector<json> HostClient::sent() const { return impl_->link.sent(); }

}  // namespace devpeer

#ifdef DEVPEER_HOST_MAIN
#include <iostream>

#include "devpeer/cli.h"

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
  devpeer::HostOptions options;
  try {
    const devpeer::PhoneFlags flags = devpeer::parse_phone_flags(
        {argv + 1, argv + argc}, [&](const std::string& a, const std::function<const std::string&()>& value) {
          if (a == "--name") {
            options.name = value();
          } else if (a == "--password") {
            options.password = value();
          } else if (a == "--never-answer") {
            options.never_answer = true;
          } else {
            return false;
          }
          return true;
        });
    if (flags.help) {
      std::cout << kUsage;
      return 0;
    }
    options.port = devpeer::phone_port(flags);
  } catch (const std::exception& e) {
    std::cerr << "devpeer_host: " << e.what() << "\n" << kUsage;
    // Exit code 2 means bad flags or no usable port; 1, further down, means that the connection
    // failed.
    return 2;
  }
  // Must precede host.start(): a thread inherits the signal mask of its creator, and a signal left
  // open there could end the process before stop() runs.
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
