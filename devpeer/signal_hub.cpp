#include "devpeer/signal_hub.h"

#include <algorithm>
#include <fstream>
#include <iostream>

#include "devpeer/codec.h"
#include "engine/json.h"

namespace devpeer {
namespace {

using nlohmann::json;

std::string frame(const std::string& action, const json& data) {
  json f = {{"action", action}};
  if (!data.is_null()) f["data"] = data;
  return f.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string text_of(const json& obj, const char* key) { return engine::json::string(obj, key); }

// Room ids are ours (text), but a client may echo one back as a number.
std::string id_text(const json& v) { return engine::json::wholeNumberId(v).value_or(""); }

}  // namespace

SignalHub::SignalHub(std::filesystem::path log_file, std::function<void(const std::string&)> console,
                     std::size_t memory_window)
    : log_file_(std::move(log_file)), console_(std::move(console)), memory_window_(memory_window) {}

void SignalHub::say(const std::string& line) const {
  if (console_) {
    console_(line);
  } else {
    std::cerr << "[signal] " << line << std::endl;
  }
}

ConnId SignalHub::open() {
  std::lock_guard lock(mutex_);
  ConnId id = next_conn_++;
  open_.push_back(id);
  return id;
}

std::vector<Outgoing> SignalHub::receive(ConnId conn, const std::string& text) {
  std::lock_guard lock(mutex_);
  std::vector<Outgoing> out;
  ReceivedFrame rec{conn, text, utc_timestamp()};
  // Bounded: a frame nested thousands deep would otherwise overflow the stack when a room listing it is sent.
  json msg = engine::parseJson(text);
  if (!log_file_.empty()) {
    json line = {{"conn", conn}, {"time", rec.time}};
    // Room passwords travel in frames; the log keeps their shape, not their value.
    if (msg.is_discarded()) {
      line["text"] = text;
    } else {
      line["frame"] = redact_passwords(msg);
    }
    std::ofstream(log_file_, std::ios::app) << line.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
  }
  frames_.push_back(std::move(rec));
  while (frames_.size() > memory_window_) frames_.pop_front();

  const std::string action = engine::json::string(msg, "action");
  if (action.empty()) {
    say("dropped a frame without JSON action from connection " + std::to_string(conn));
    return out;
  }
  const json& data = engine::json::member(msg, "data");
  say("connection " + std::to_string(conn) + ": " + action);

  if (action == "room.list") {
    out.push_back({conn, frame("room.list", rooms_unlocked())});
  } else if (action == "host.create") {
    if (!engine::json::member(data, "public_data").is_object()) {
      say("host.create without public_data dropped");
      return out;
    }
    // One room per host connection: a new announcement replaces the old room.
    if (auto old = room_of_host(conn); !old.empty()) end_room(old, out);
    Room room;
    room.id = std::to_string(next_room_++);
    room.host = conn;
    room.public_data = engine::json::member(data, "public_data");
    room.hoster = text_of(room.public_data, "udid");
    room.host_nickname = text_of(room.public_data, "nickname");
    std::string id = room.id;
    rooms_.emplace(id, std::move(room));
    room_order_.push_back(id);
    out.push_back({conn, frame("host.success", {{"id", id}})});
    broadcast_update(out);
  } else if (action == "host.close") {
    if (auto id = room_of_host(conn); !id.empty()) {
      end_room(id, out);
      broadcast_update(out);
    }
  } else if (action == "join.connect") {
    std::string room_id = id_text(engine::json::member(data, "room_id"));
    auto it = rooms_.find(room_id);
    if (it == rooms_.end() || it->second.host == conn) {
      say("join.connect for no joinable room dropped");
      return out;
    }
    if (auto old = peer_of_joiner(conn); !old.empty()) drop_peer(old, true, out);
    std::string peer_id = "peer-" + std::to_string(next_peer_++);
    peers_[peer_id] = Peer{room_id, conn, text_of(data, "gcid"), text_of(data, "nickname")};
    it->second.peers.push_back(peer_id);
    out.push_back({it->second.host, frame("host.connect", {{"peer_id", peer_id}, {"data", data}})});
    broadcast_update(out);
  } else if (action == "tohost.message") {
    auto peer_id = peer_of_joiner(conn);
    if (peer_id.empty()) {
      say("tohost.message from a connection that joined no room dropped");
      return out;
    }
    const Room& room = rooms_.at(peers_.at(peer_id).room_id);
    out.push_back({room.host, frame("host.message", {{"peer_id", peer_id}, {"data", data}})});
  } else if (action == "toclient.message") {
    std::string peer_id = text_of(data, "peer_id");
    auto pit = peers_.find(peer_id);
    std::string own_room = room_of_host(conn);
    // Hosts may only address joiners of their own room.
    if (pit == peers_.end() || own_room.empty() || pit->second.room_id != own_room) {
      say("toclient.message to a peer outside the sender's room dropped");
      return out;
    }
    json inner = engine::json::member(data, "data");
    out.push_back({pit->second.conn, frame("join.message", {{"data", inner}})});
    // A refused joiner is no longer in the room.
    if (text_of(inner, "msg_type") == "join.deny") {
      drop_peer(peer_id, false, out);
      broadcast_update(out);
    }
  } else if (action == "join.close") {
    if (auto peer_id = peer_of_joiner(conn); !peer_id.empty()) {
      drop_peer(peer_id, true, out);
      broadcast_update(out);
    }
  } else {
    say("unknown action " + action + " dropped");
  }
  return out;
}

std::vector<Outgoing> SignalHub::close(ConnId conn) {
  std::lock_guard lock(mutex_);
  std::vector<Outgoing> out;
  auto it = std::find(open_.begin(), open_.end(), conn);
  if (it == open_.end()) return out;
  open_.erase(it);
  bool changed = false;
  if (auto id = room_of_host(conn); !id.empty()) {
    end_room(id, out);
    changed = true;
  }
  if (auto peer_id = peer_of_joiner(conn); !peer_id.empty()) {
    drop_peer(peer_id, true, out);
    changed = true;
  }
  if (changed) broadcast_update(out);
  return out;
}

json SignalHub::record_of(const Room& room) const {
  // One connection is one player. A joiner's gcid is only its claim: one that is empty or already listed
  // (the host's udid, another joiner's) is listed under the joiner's own peer id, never over the other entry.
  json players = json::object();
  if (!room.hoster.empty()) players[room.hoster] = room.host_nickname;
  for (const auto& pid : room.peers) {
    const Peer& p = peers_.at(pid);
    const std::string& key = (p.udid.empty() || players.contains(p.udid)) ? pid : p.udid;
    players[key] = p.nickname;
  }
  // The host counts as a player: a room holds four, the host and three joiners.
  return {{"id", room.id},
          {"hoster", room.hoster},
          {"players", players},
          {"connected", 1 + room.peers.size()},
          {"public_data", room.public_data}};
}

json SignalHub::rooms_unlocked() const {
  json list = json::array();
  for (const auto& id : room_order_) list.push_back(record_of(rooms_.at(id)));
  return list;
}

json SignalHub::rooms() const {
  std::lock_guard lock(mutex_);
  return rooms_unlocked();
}

std::vector<ReceivedFrame> SignalHub::frames() const {
  std::lock_guard lock(mutex_);
  return {frames_.begin(), frames_.end()};
}

std::size_t SignalHub::connections() const {
  std::lock_guard lock(mutex_);
  return open_.size();
}

void SignalHub::broadcast_update(std::vector<Outgoing>& out) const {
  const std::string update = frame("room.update", json());
  for (ConnId c : open_) out.push_back({c, update});
}

void SignalHub::end_room(const std::string& room_id, std::vector<Outgoing>& out) {
  auto it = rooms_.find(room_id);
  if (it == rooms_.end()) return;
  for (const auto& pid : it->second.peers) {
    out.push_back({peers_.at(pid).conn, frame("join.disconnect", {{"room_id", room_id}})});
    peers_.erase(pid);
  }
  rooms_.erase(it);
  room_order_.erase(std::remove(room_order_.begin(), room_order_.end(), room_id), room_order_.end());
}

bool SignalHub::drop_peer(const std::string& peer_id, bool tell_host, std::vector<Outgoing>& out) {
  auto pit = peers_.find(peer_id);
  if (pit == peers_.end()) return false;
  auto rit = rooms_.find(pit->second.room_id);
  if (rit != rooms_.end()) {
    auto& list = rit->second.peers;
    list.erase(std::remove(list.begin(), list.end(), peer_id), list.end());
    if (tell_host) out.push_back({rit->second.host, frame("host.disconnect", {{"peer_id", peer_id}})});
  }
  peers_.erase(pit);
  return true;
}

std::string SignalHub::room_of_host(ConnId conn) const {
  for (const auto& [id, room] : rooms_)
    if (room.host == conn) return id;
  return {};
}

std::string SignalHub::peer_of_joiner(ConnId conn) const {
  for (const auto& [id, peer] : peers_)
    if (peer.conn == conn) return id;
  return {};
}

}  // namespace devpeer
