/*
 * Plays the joining side: it looks up a room by name, makes an offer, then exchanges chat lines
 * with the host. Frames arrive in Impl::handle(), which moves joinState from Offered to Joined or
 * Denied, or to Closed, and wakes the waiting methods; those share one condition variable, each
 * with its own predicate. The usual order is start(), find_room(), join(), wait_for_answer(),
 * say(), leave(), stop(), as main() shows. Methods called from outside hand frames to link.post(),
 * while handle() uses link.send(). The state below the mutex is shared by both sides and needs the
 * lock.
 */
#include "devpeer/join_client.h"

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "devpeer/phone_link.h"
#include "engine/json.h"

namespace devpeer {
namespace {

using nlohmann::json;
namespace ej = engine::json;

}  // namespace

// Builds the frames in sending order: the offer names the room, while the candidate frame after it
// carries no room id. Both share the number, so the third attempt gives "joiner-offer-3" and
// "joiner-cand-3".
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
  explicit Impl(JoinOptions o)
      : options(std::move(o)),
        link({options.port, "devpeer_join", options.console, false, nullptr,
              [this](const json& frame) { handle(frame); }, nullptr}) {}

  JoinOptions options;
  int offers = 0;

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  JoinState joinState = JoinState::Idle;
  std::string reason;
  json roomList = json::array();
  int roomLists = 0;
  std::vector<std::string> chatReplies;

  // Last, so that it stops (and no handler runs) before the state above goes away.
  PhoneLink link;

  void handle(const json& frame) {
    const std::string action = ej::string(frame, "action");
    const json& data = ej::member(frame, "data");
    // Filled under the lock and printed after it, so neither the console output nor a send runs
    // while the mutex is held.
    std::string note;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (action == "room.list") {
        roomList = data.is_array() ? data : json::array();
        ++roomLists;
      } else if (action == "join.message") {
        const json& msg = ej::member(data, "data");
        const std::string type = ej::string(msg, "msg_type");
        // Answers count only while an offer is open. After leave() the state is Idle, so a late
        // "host.sdp" cannot put the client back in the room, and a second answer changes nothing.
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
        // Accepted in every state, Offered included, so it also ends wait_for_answer().
        joinState = JoinState::Closed;
        note = "the host ended the room";
      }
    }
    changed.notify_all();
    if (!note.empty()) link.say(note);
    // Every change of rooms is announced; the list itself comes on asking.
    if (action == "room.update") link.send({{"action", "room.list"}});
  }
};

JoinClient::JoinClient(JoinOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

JoinClient::~JoinClient() { stop(); }

void JoinClient::start() { impl_->link.start(); }

void JoinClient::stop() { impl_->link.stop(); }

// Polls until the name appears or the limit passes. With several rooms of one name the first in
// the list wins; a limit of zero sends nothing and returns "".
std::string JoinClient::find_room(const std::string& name, std::chrono::milliseconds limit) {
  auto& im = *impl_;
  auto deadline = std::chrono::steady_clock::now() + limit;
  std::string found;
  // Reads roomList, so it may only be called with the mutex held.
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
      // Noted before the request goes out; read afterwards, a fast reply would already be counted
      // and the wait would run on without need.
      before = im.roomLists;
    }
    im.link.post({{"action", "room.list"}});
    std::unique_lock<std::mutex> lock(im.mutex);
    // One wait lasts at most 250 ms and does not run past the deadline, so a server that stays
    // silent is asked about 40 times in the 10 s that main() allows.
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

// The state changes before the frames leave, because handle() ignores an answer unless it finds
// Offered; set later, a quick reply would be lost. Clearing the reason keeps an earlier refusal
// from showing up for this attempt.
void JoinClient::join(const std::string& room_id, const std::string& password) {
  auto& im = *impl_;
  int n;
  {
    std::lock_guard<std::mutex> lock(im.mutex);
    im.joinState = JoinState::Offered;
    im.reason.clear();
    n = ++im.offers;
  }
  for (json& frame : join_offer(im.options, room_id, password, n)) im.link.post(std::move(frame));
}

// Returns at once if no offer is open. Getting Offered back means that the time ran out.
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
  impl_->link.post({{"action", "tohost.message"}, {"data", {{"msg_type", "game.chat"}, {"text", line}}}});
}

// `count` is a total for the client's lifetime: neither join() nor leave() empties chatReplies.
// After two replies, waiting for one more means passing 3.
bool JoinClient::wait_for_replies(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  return impl_->changed.wait_for(lock, limit, [&] { return impl_->chatReplies.size() >= count; });
}

std::vector<std::string> JoinClient::replies() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->chatReplies;
}

// Idle is set first so that answers and chat still on their way are dropped. The gcid is the same
// udid that join_offer() put into the offer.
void JoinClient::leave() {
  auto& im = *impl_;
  {
    std::lock_guard<std::mutex> lock(im.mutex);
    im.joinState = JoinState::Idle;
  }
  im.link.post({{"action", "join.close"}, {"data", {{"gcid", im.options.udid}}}});
}

std::vector<json> JoinClient::received() const { return impl_->link.received(); }

std::vector<json> JoinClient::sent() const { return impl_->link.sent(); }

}  // namespace devpeer

#ifdef DEVPEER_JOIN_MAIN
#include <iostream>

#include "devpeer/cli.h"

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
  devpeer::JoinOptions options;
  std::string room, password;
  std::vector<std::string> lines;
  try {
    const devpeer::PhoneFlags flags = devpeer::parse_phone_flags(
        {argv + 1, argv + argc}, [&](const std::string& a, const std::function<const std::string&()>& value) {
          if (a == "--room") {
            room = value();
          } else if (a == "--password") {
            password = value();
          } else if (a == "--udid") {
            options.udid = value();
          } else if (a == "--nickname") {
            options.nickname = value();
          } else if (a == "--say") {
            lines.push_back(value());
          } else {
            return false;
          }
          return true;
        });
    if (flags.help) {
      std::cout << kUsage;
      return 0;
    }
    // Checked after the help exit, so that --help works without a room.
    if (room.empty()) throw std::invalid_argument("--room is needed");
    options.port = devpeer::phone_port(flags);
  } catch (const std::exception& e) {
    std::cerr << "devpeer_join: " << e.what() << "\n" << kUsage;
    return 2;
  }
  // From here on Ctrl-C stays pending until wait_for_stop_signal(), including during the two waits
  // of up to 10 s each. The call has to come before start() so that threads started there inherit
  // the mask.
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
  // On a timeout the state is still Offered. The --say lines wait for Joined because handle()
  // takes chat replies in that state only.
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
