#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "client.h"
#include "devpeer/signal_hub.h"

namespace devpeer {
namespace {

using nlohmann::json;
using testclient::WsClient;

json public_data(const std::string& udid, const std::string& nickname, const std::string& password = "") {
  return {{"serverName", "World of " + nickname},
          {"serverDesc", "desc"},
          {"password", password},
          {"gameMode", "Creative"},
          {"udid", udid},
          {"userid", 7},
          {"nickname", nickname},
          {"artwork", 1},
          {"platform", "google"},
          {"connectionType", "wifi"},
          {"appServersVersionCode", 1},
          {"public", true}};
}

json join_data(const std::string& room_id, const std::string& gcid, const std::string& nickname) {
  return {{"msg_type", "join.sdp"}, {"room_id", room_id},   {"type", "offer"}, {"sdp", "offer-1"},
          {"gcid", gcid},           {"nickname", nickname}, {"password", ""}};
}

class DevpeerSignal : public ::testing::Test {
 protected:
  void SetUp() override {
    SignalOptions opt;
    opt.console = [](const std::string&) {};
    server_ = std::make_unique<SignalServer>(opt);
    port_ = server_->start();
  }
  void TearDown() override { server_->stop(); }

  // Announces a room and returns its id, leaving the host's own room.update read.
  std::string host_room(WsClient& host, const std::string& udid, const std::string& nick) {
    host.send("host.create", {{"public_data", public_data(udid, nick)}});
    auto ok = host.read();
    EXPECT_EQ(ok["action"], "host.success");
    EXPECT_TRUE(ok["data"]["id"].is_string());
    EXPECT_EQ(host.read()["action"], "room.update");
    return ok["data"]["id"].get<std::string>();
  }

  json room_list(WsClient& c) {
    c.send("room.list");
    return c.read_action("room.list")["data"];
  }

  std::unique_ptr<SignalServer> server_;
  std::uint16_t port_ = 0;
};

TEST_F(DevpeerSignal, HostCreateAnswersSuccessAndTheRoomIsListed) {
  WsClient host(port_), other(port_);
  std::string id = host_room(host, "G:host", "Hosty");
  EXPECT_EQ(other.read()["action"], "room.update");  // everybody hears about the change
  json list = room_list(other);
  ASSERT_TRUE(list.is_array());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["id"], id);
  EXPECT_EQ(list[0]["hoster"], "G:host");
  EXPECT_EQ(list[0]["players"], json({{"G:host", "Hosty"}}));
  EXPECT_EQ(list[0]["connected"], 1);
  EXPECT_EQ(list[0]["public_data"], public_data("G:host", "Hosty"));
  EXPECT_EQ(server_->hub().rooms(), list);
}

TEST_F(DevpeerSignal, RelaysTheJoinHandshakeBothWays) {
  WsClient host(port_), joiner(port_);
  std::string id = host_room(host, "G:host", "Hosty");
  json offer = join_data(id, "G:joe", "Joe");
  joiner.send("join.connect", offer);
  auto connect = host.read_action("host.connect");
  ASSERT_TRUE(connect["data"]["peer_id"].is_string());
  std::string peer = connect["data"]["peer_id"];
  EXPECT_EQ(connect["data"]["data"], offer);

  json list = room_list(joiner);
  EXPECT_EQ(list[0]["players"], json({{"G:host", "Hosty"}, {"G:joe", "Joe"}}));
  EXPECT_EQ(list[0]["connected"], 2);

  json ice = {{"msg_type", "join.ice"}, {"type", "ice"}, {"ice", "cand-1"}};
  joiner.send("tohost.message", ice);
  auto msg = host.read_action("host.message");
  EXPECT_EQ(msg["data"], json({{"peer_id", peer}, {"data", ice}}));

  json answer = {{"msg_type", "host.sdp"}, {"type", "answer"}, {"sdp", "answer-1"}};
  host.send("toclient.message", {{"peer_id", peer}, {"data", answer}});
  auto reply = joiner.read_action("join.message");
  EXPECT_EQ(reply["data"], json({{"data", answer}}));
}

TEST_F(DevpeerSignal, JoinerLeavingTellsTheHost) {
  for (bool drop_socket : {false, true}) {
    WsClient host(port_);
    auto joiner = std::make_unique<WsClient>(port_);
    std::string id = host_room(host, "G:host", "Hosty");
    joiner->send("join.connect", join_data(id, "G:joe", "Joe"));
    std::string peer = host.read_action("host.connect")["data"]["peer_id"];
    if (drop_socket) {
      joiner->drop();
    } else {
      joiner->send("join.close", {{"gcid", "G:joe"}});
    }
    auto gone = host.read_action("host.disconnect");
    EXPECT_EQ(gone["data"], json({{"peer_id", peer}})) << "drop=" << drop_socket;
    json list = room_list(host);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["connected"], 1) << "drop=" << drop_socket;
    EXPECT_FALSE(list[0]["players"].contains("G:joe"));
    host.send("host.close");
    host.read_action("room.update");
  }
}

TEST_F(DevpeerSignal, HostLeavingEndsTheRoomAndTellsJoiners) {
  for (bool drop_socket : {false, true}) {
    auto host = std::make_unique<WsClient>(port_);
    WsClient joiner(port_);
    std::string id = host_room(*host, "G:host", "Hosty");
    joiner.send("join.connect", join_data(id, "G:joe", "Joe"));
    host->read_action("host.connect");
    if (drop_socket) {
      host->drop();
    } else {
      host->send("host.close");
    }
    auto bye = joiner.read_action("join.disconnect");
    EXPECT_EQ(bye["data"], json({{"room_id", id}})) << "drop=" << drop_socket;
    EXPECT_EQ(room_list(joiner), json::array()) << "drop=" << drop_socket;
  }
}

TEST_F(DevpeerSignal, DropsFramesThatAreNotJsonOrHaveNoAction) {
  WsClient c(port_);
  const std::vector<std::string> bad = {"not json", "[1,2]", R"({"data":{}})", R"({"action":5})",
                                        R"({"action":"nope"})"};
  for (const auto& text : bad) c.send_text(text);
  c.send("room.list");
  // Nothing was answered to the bad frames: the very next frame is the list.
  auto next = c.read();
  EXPECT_EQ(next["action"], "room.list");
  EXPECT_EQ(next["data"], json::array());
  auto frames = server_->hub().frames();
  ASSERT_EQ(frames.size(), bad.size() + 1);
  for (std::size_t i = 0; i < bad.size(); ++i) EXPECT_EQ(frames[i].text, bad[i]);
}

// Relaying rules checked on the hub alone: no sockets needed to see who would receive what.
class DevpeerSignalHub : public ::testing::Test {
 protected:
  SignalHub hub_{{}, [](const std::string&) {}};

  static std::vector<json> to(const std::vector<Outgoing>& out, ConnId conn, const std::string& action) {
    std::vector<json> got;
    for (const auto& o : out) {
      auto f = json::parse(o.text);
      if (o.conn == conn && f["action"] == action) got.push_back(f);
    }
    return got;
  }
  static std::size_t relayed(const std::vector<Outgoing>& out) {
    std::size_t n = 0;
    for (const auto& o : out)
      if (json::parse(o.text)["action"] != "room.update") ++n;
    return n;
  }
  std::string create(ConnId host, const std::string& udid) {
    auto out = hub_.receive(
        host, json({{"action", "host.create"}, {"data", {{"public_data", public_data(udid, udid)}}}}).dump());
    return to(out, host, "host.success").at(0)["data"]["id"];
  }
  std::string join(ConnId joiner, ConnId host, const std::string& room, const std::string& gcid) {
    auto out = hub_.receive(joiner, json({{"action", "join.connect"}, {"data", join_data(room, gcid, gcid)}}).dump());
    return to(out, host, "host.connect").at(0)["data"]["peer_id"];
  }
};

TEST_F(DevpeerSignalHub, RelaysOnlyWithinTheSendersRoom) {
  ConnId host_a = hub_.open(), host_b = hub_.open(), joiner_a = hub_.open(), stranger = hub_.open();
  std::string room_a = create(host_a, "A");
  create(host_b, "B");
  std::string peer_a = join(joiner_a, host_a, room_a, "J");
  json sdp = {{"msg_type", "host.sdp"}, {"sdp", "x"}};

  struct Case {
    const char* what;
    ConnId sender;
    json frame;
  };
  for (const Case& c : std::vector<Case>{
           {"other room's host addresses a peer",
            host_b,
            {{"action", "toclient.message"}, {"data", {{"peer_id", peer_a}, {"data", sdp}}}}},
           {"a joiner addresses a peer as if host",
            stranger,
            {{"action", "toclient.message"}, {"data", {{"peer_id", peer_a}, {"data", sdp}}}}},
           {"unknown peer id",
            host_a,
            {{"action", "toclient.message"}, {"data", {{"peer_id", "peer-99"}, {"data", sdp}}}}},
           {"tohost from a connection in no room", stranger, {{"action", "tohost.message"}, {"data", {{"ice", "c"}}}}},
           {"join.close from a connection in no room", stranger, {{"action", "join.close"}, {"data", {{"gcid", "S"}}}}},
           {"host.close from a non-host", joiner_a, {{"action", "host.close"}}},
           {"join.connect to an unknown room",
            stranger,
            {{"action", "join.connect"}, {"data", join_data("99", "S", "S")}}},
       }) {
    EXPECT_EQ(relayed(hub_.receive(c.sender, c.frame.dump())), 0u) << c.what;
  }
  EXPECT_EQ(hub_.rooms().size(), 2u);
  EXPECT_EQ(hub_.rooms()[0]["connected"], 2);
  // The rightful host still reaches its joiner.
  auto ok = hub_.receive(host_a,
                         json({{"action", "toclient.message"}, {"data", {{"peer_id", peer_a}, {"data", sdp}}}}).dump());
  EXPECT_EQ(to(ok, joiner_a, "join.message").size(), 1u);
}

TEST_F(DevpeerSignalHub, DeniedJoinerLeavesTheRoomAndSecondAnnouncementReplacesTheFirst) {
  ConnId host = hub_.open(), joiner = hub_.open();
  std::string room = create(host, "H");
  std::string peer = join(joiner, host, room, "J");
  auto out = hub_.receive(
      host, json({{"action", "toclient.message"},
                  {"data", {{"peer_id", peer}, {"data", {{"msg_type", "join.deny"}, {"reason", "Server full"}}}}}})
                .dump());
  EXPECT_EQ(to(out, joiner, "join.message").size(), 1u);
  EXPECT_EQ(to(out, host, "host.disconnect").size(), 0u);  // the host already knows
  EXPECT_EQ(hub_.rooms()[0]["connected"], 1);

  join(joiner, host, room, "J");
  std::string second = create(host, "H");
  EXPECT_NE(second, room);
  ASSERT_EQ(hub_.rooms().size(), 1u);
  EXPECT_EQ(hub_.rooms()[0]["id"], second);
  EXPECT_EQ(hub_.rooms()[0]["connected"], 1);
}

TEST_F(DevpeerSignal, AHostCreateNestedThousandsDeepIsDroppedAndListingGoesOn) {
  WsClient evil(port_), other(port_);
  std::string deep = std::string(3000, '[') + std::string(3000, ']');
  evil.send_text(R"({"action":"host.create","data":{"public_data":{"serverDesc":)" + deep + "}}}");
  json list = room_list(other);  // the server is still there and lists nothing
  EXPECT_EQ(list, json::array());
  EXPECT_EQ(server_->hub().connections(), 2u);
}

TEST_F(DevpeerSignal, AJoinerCannotOverwriteAnotherPlayersEntry) {
  WsClient host(port_), first(port_), impostor(port_);
  std::string id = host_room(host, "G:host", "Hosty");
  first.send("join.connect", join_data(id, "G:joe", "Joe"));
  host.read_action("host.connect");
  // Claims of the host's udid and of the first joiner's gcid, one connection after another.
  impostor.send("join.connect", join_data(id, "G:host", "Evil"));
  std::string peer = host.read_action("host.connect")["data"]["peer_id"];
  json players = room_list(host)[0]["players"];
  EXPECT_EQ(players["G:host"], "Hosty");
  EXPECT_EQ(players["G:joe"], "Joe");
  EXPECT_EQ(players[peer], "Evil");  // listed as itself
  EXPECT_EQ(players.size(), 3u);

  impostor.send("join.connect", join_data(id, "G:joe", "Evil"));
  std::string peer2 = host.read_action("host.connect")["data"]["peer_id"];
  players = room_list(host)[0]["players"];
  EXPECT_EQ(players["G:joe"], "Joe");
  EXPECT_EQ(players[peer2], "Evil");
  EXPECT_EQ(room_list(host)[0]["connected"], 3);
}

TEST_F(DevpeerSignal, FieldsOfTheWrongTypeAreDroppedNotThrown) {
  WsClient c(port_);
  for (const char* text : {R"({"action":5})", R"({"action":"host.create","data":[1]})",
                           R"({"action":"join.connect","data":{"room_id":1e300}})",
                           R"({"action":"toclient.message","data":{"peer_id":[]}})", "[]", "null"}) {
    c.send_text(text);
  }
  EXPECT_EQ(room_list(c), json::array());
}

TEST(DevpeerSignalMemory, OnlyAWindowOfFramesStaysInMemoryWhileTheLogGetsThemAll) {
  auto log = std::filesystem::temp_directory_path() / ("devpeer-hub-" + std::to_string(::getpid()) + ".log");
  std::filesystem::remove(log);
  SignalHub hub(
      log, [](const std::string&) {}, 4);
  ConnId c = hub.open();
  for (int i = 0; i < 10; ++i) hub.receive(c, R"({"action":"room.list","n":)" + std::to_string(i) + "}");
  auto kept = hub.frames();
  ASSERT_EQ(kept.size(), 4u);
  EXPECT_NE(kept.front().text.find("\"n\":6"), std::string::npos);
  std::ifstream in(log);
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_EQ(lines, 10);
  std::filesystem::remove(log);
}

}  // namespace
}  // namespace devpeer
