// The scripted joining phone against the scripted host on a real signalling server: it finds the room by name,
// is refused with a wrong password and let in with the right one, and its offer carries what it typed.
#include "devpeer/join_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "devpeer/host_client.h"
#include "devpeer/signal_hub.h"

namespace devpeer {
namespace {

using nlohmann::json;
constexpr auto kWait = std::chrono::seconds(5);

class DevpeerJoinClient : public ::testing::Test {
 protected:
  void SetUp() override {
    SignalOptions s;
    s.console = [](const std::string&) {};
    server = std::make_unique<SignalServer>(s);
    port = server->start();
    HostOptions h;
    h.port = port;
    h.name = "Moss Hollow";
    h.password = "fern42";
    h.console = [](const std::string&) {};
    host = std::make_unique<HostClient>(h);
    host->start();
    ASSERT_TRUE(host->wait_for_room(kWait));
  }
  void TearDown() override {
    for (auto& p : phones) p->stop();
    host->stop();
    server->stop();
  }
  JoinClient& phone(const std::string& udid) {
    JoinOptions o;
    o.port = port;
    o.udid = udid;
    o.nickname = "N" + udid;
    o.console = [](const std::string&) {};
    phones.push_back(std::make_unique<JoinClient>(o));
    phones.back()->start();
    return *phones.back();
  }

  std::unique_ptr<SignalServer> server;
  std::unique_ptr<HostClient> host;
  std::vector<std::unique_ptr<JoinClient>> phones;
  std::uint16_t port = 0;
};

TEST_F(DevpeerJoinClient, JoinsWithTheRightPasswordOnly) {
  struct Case {
    const char* udid;
    const char* typed;
    JoinState want;
    const char* reason;
  } cases[] = {
      {"G:a", "Fern42", JoinState::Denied, "Wrong password"},  // case matters
      {"G:b", "", JoinState::Denied, "Wrong password"},
      {"G:c", "fern42", JoinState::Joined, ""},
  };
  for (const auto& c : cases) {
    JoinClient& p = phone(c.udid);
    const std::string id = p.find_room("Moss Hollow", kWait);
    ASSERT_EQ(id, host->room_id()) << c.udid;
    p.join(id, c.typed);
    EXPECT_EQ(p.wait_for_answer(kWait), c.want) << c.udid;
    EXPECT_EQ(p.deny_reason(), c.reason) << c.udid;
  }
  EXPECT_TRUE(phone("G:d").find_room("No Such Room", std::chrono::milliseconds(300)).empty());
}

TEST(DevpeerJoinOffer, CarriesWhoJoinsAndWhatTheyTyped) {
  JoinOptions o;
  o.udid = "G:x";
  o.nickname = "Xan";
  auto frames = join_offer(o, "room-4", "pw", 3);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0]["action"], "join.connect");
  EXPECT_EQ(frames[0]["data"]["room_id"], "room-4");
  EXPECT_EQ(frames[0]["data"]["gcid"], "G:x");
  EXPECT_EQ(frames[0]["data"]["nickname"], "Xan");
  EXPECT_EQ(frames[0]["data"]["password"], "pw");
  EXPECT_EQ(frames[0]["data"]["sdp"], "joiner-offer-3");
  EXPECT_EQ(frames[1]["action"], "tohost.message");
  EXPECT_EQ(frames[1]["data"]["msg_type"], "join.ice");
}

}  // namespace
}  // namespace devpeer
