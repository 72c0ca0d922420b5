#include "devpeer/chat_room.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/json.h"

namespace devpeer {
namespace {

namespace json = engine::json;

// How many of the latest messages an opening answer lists.
constexpr std::size_t kOpeningMessages = 30;
// The longest message kept, in bytes: the app allows 200 characters of at most four bytes each.
constexpr std::size_t kMaxMessageBytes = 800;

std::int64_t wall_clock() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

nlohmann::json read_fixture(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nlohmann::json::object();
  std::stringstream buf;
  buf << in.rdbuf();
  auto v = engine::parseJson(buf.str());
  return v.is_object() ? v : nlohmann::json::object();
}

}  // namespace

ChatRoom::ChatRoom(std::filesystem::path fixtures) : fixtures_(std::move(fixtures)), now_(wall_clock) {}

void ChatRoom::set_clock(std::int64_t (*now)()) {
  std::lock_guard lock(mutex_);
  now_ = now ? now : wall_clock;
}

void ChatRoom::seed() {
  if (seeded_) return;
  seeded_ = true;
  const auto room = read_fixture(fixtures_ / "initChat.json");
  users_ = json::array(room, "users");
  const std::int64_t now = now_();
  for (const auto& m : json::array(room, "messages")) {
    if (!m.is_object()) continue;
    Message msg;
    msg.id = next_chat_id_++;
    msg.udid = json::text(m, "udid");
    msg.nickname = json::text(m, "nickname");
    msg.userid = json::member(m, "id");
    msg.text = json::text(m, "message");
    msg.posted = now - json::toInteger(json::member(m, "timeElapsed"), 0, 0, 86400 * 365);
    room_.push_back(std::move(msg));
  }
  pm_seed_ = json::array(read_fixture(fixtures_ / "initPM.json"), "messages");
}

nlohmann::json ChatRoom::user_for(const std::string& udid) const {
  for (const auto& u : users_)
    if (json::text(u, "udid") == udid) return u;
  return {{"udid", udid}, {"nickname", udid}, {"id", 0}};
}

nlohmann::json ChatRoom::room_record(const Message& m, std::int64_t now) const {
  return {{"chatid", m.id},
          {"udid", m.udid},
          {"id", m.userid},
          {"nickname", m.nickname},
          {"message", m.text},
          {"timeElapsed", std::max<std::int64_t>(0, now - m.posted)},
          {"timestamp", std::to_string(m.posted)}};
}

nlohmann::json ChatRoom::pm_record(const Message& m, std::int64_t now) const {
  nlohmann::json r = room_record(m, now);
  r.erase("chatid");
  r["msgid"] = m.id;
  return r;
}

std::optional<std::string> ChatRoom::answer(const std::string& name, const nlohmann::json& params) {
  static const char* kNames[] = {"initChat", "updateChatRoom",   "postNewChatMessage",
                                 "initPM",   "getNewPMMessages", "reportChatUser"};
  if (std::find(std::begin(kNames), std::end(kNames), name) == std::end(kNames)) return std::nullopt;
  std::lock_guard lock(mutex_);
  seed();
  const std::int64_t now = now_();
  const std::string udid = json::text(params, "udid");
  const std::string partner = json::text(params, "fetchUdid");

  if (name == "initChat" || name == "updateChatRoom") {
    nlohmann::json messages = nlohmann::json::array();
    if (name == "initChat") {
      const std::size_t from = room_.size() > kOpeningMessages ? room_.size() - kOpeningMessages : 0;
      for (std::size_t i = from; i < room_.size(); ++i) messages.push_back(room_record(room_[i], now));
      return nlohmann::json{{"success", true},
                            {"users", users_},
                            {"messages", messages},
                            {"lastMsgID", room_.empty() ? 0 : room_.back().id}}
          .dump();
    }
    // The app shows its own posts the moment they are sent, so a poll brings only what others wrote.
    const std::int64_t after = json::toInteger(json::member(params, "lastMsgID"), 0);
    for (const auto& m : room_)
      if (m.id > after && m.udid != udid) messages.push_back(room_record(m, now));
    return nlohmann::json{{"messages", messages}, {"users", users_}}.dump();
  }

  if (name == "postNewChatMessage") {
    const std::string text = json::text(params, "message");
    if (udid.empty() || text.empty() || text.size() > kMaxMessageBytes) return std::string("Failed");
    const auto author = user_for(udid);
    Message m;
    m.udid = udid;
    m.nickname = json::text(params, "nickname", json::text(author, "nickname"));
    m.userid = json::member(author, "id");
    m.text = text;
    m.posted = now;
    if (json::text(params, "section") == "pm") {
      m.id = next_pm_id_++;
      m.to = partner;
      pms_.push_back(std::move(m));
    } else {
      m.id = next_chat_id_++;
      room_.push_back(std::move(m));
    }
    return std::string("Success");
  }

  if (name == "reportChatUser") {
    const std::int64_t id = json::toInteger(json::member(params, "messageid"), 0);
    room_.erase(std::remove_if(room_.begin(), room_.end(), [id](const Message& m) { return m.id == id; }), room_.end());
    return std::string("Reported");
  }

  // A conversation: the seed messages of the partner, then what either side posted to the other.
  nlohmann::json messages = nlohmann::json::array();
  const std::int64_t after = name == "initPM" ? -1 : json::toInteger(json::member(params, "lastMsgID"), 0);
  std::int64_t last = 0;
  if (name == "initPM") {
    for (const auto& s : pm_seed_)
      if (json::text(s, "udid") == partner) {
        nlohmann::json r = s;
        r["msgid"] = 0;
        messages.push_back(r);
      }
  }
  for (const auto& m : pms_) {
    const bool between = (m.udid == udid && m.to == partner) || (m.udid == partner && m.to == udid);
    if (!between) continue;
    last = m.id;
    if (m.id > after && (name == "initPM" || m.udid != udid)) messages.push_back(pm_record(m, now));
  }
  nlohmann::json out = {{"messages", messages}, {"newPMs", nlohmann::json::array()}};
  if (name == "initPM") {
    out["success"] = true;
    out["lastMsgID"] = last;
  }
  return out.dump();
}

}  // namespace devpeer
