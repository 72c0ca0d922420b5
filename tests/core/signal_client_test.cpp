#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/signal.h"
#include "engine/services/websocket.h"
#include "support/harness.h"

namespace {

using engine::FakeWebSocketFactory;
using engine::Json;

class SignalClientTest : public ::testing::Test {
 protected:
  SignalClientTest() : client(core::makeSignalClient("10.1.2.3", 19132, false)) {}

  FakeWebSocketFactory& fake() { return h.rt().get<FakeWebSocketFactory>(); }
  size_t socketCount() { return fake().sockets().size(); }
  FakeWebSocketFactory::Socket& socket(size_t i) { return *fake().sockets().at(i); }
  FakeWebSocketFactory::Socket& current() { return *fake().last(); }

  // Listens under `pattern` and keeps the frames it hears.
  std::vector<Json>& listen(const std::string& pattern) {
    heard.emplace_back();
    auto* into = &heard.back();
    client->addMessageListener(pattern, [into](const Json& frame) { into->push_back(frame); });
    return *into;
  }

  test::Harness h;
  std::shared_ptr<core::SignalClient> client;
  std::deque<std::vector<Json>> heard;
};

TEST_F(SignalClientTest, ConnectsToTheEndpointAndSendsFramesWithOrWithoutData) {
  ASSERT_EQ(socketCount(), 1u);
  EXPECT_EQ(current().uri(), "ws://10.1.2.3:19132");
  EXPECT_EQ(client->generation(), 1);
  EXPECT_FALSE(client->connected());

  client->sendMessage("room.list");
  client->sendMessage("host.create", {{"public_data", {{"serverName", "Castle"}}}});
  ASSERT_EQ(current().sent().size(), 2u);
  EXPECT_EQ(Json::parse(current().sent()[0]), Json({{"action", "room.list"}}));
  EXPECT_EQ(Json::parse(current().sent()[1]),
            Json({{"action", "host.create"}, {"data", {{"public_data", {{"serverName", "Castle"}}}}}}));
}

TEST_F(SignalClientTest, PatternsExpandIntoEveryCombination) {
  using V = std::vector<std::string>;
  const std::vector<std::pair<std::string, V>> cases = {
      {"room.list", {"room.list"}},
      {"room.(list|update)", {"room.list", "room.update"}},
      {"host.(success|connect|disconnect|message)",
       {"host.success", "host.connect", "host.disconnect", "host.message"}},
      {"(a|b).(c|d)", {"a.c", "a.d", "b.c", "b.d"}},
      {".join..(message||disconnect).", {"join.message", "join.disconnect"}},
      {"x.()", {"x"}},
      {"", {}},
  };
  for (const auto& [pattern, names] : cases) EXPECT_EQ(core::SignalClient::expandPattern(pattern), names) << pattern;
}

TEST_F(SignalClientTest, FramesReachTheListenersOfTheirAction) {
  auto& rooms = listen("room.(list|update)");
  auto& joins = listen("join.message");
  current().open();
  current().message(R"({"action":"room.list","data":[{"id":"r1"}]})");
  current().message(R"({"action":"room.update"})");
  current().message(R"({"action":"join.message","data":{"data":{"msg_type":"host.ice","ice":"c"}}})");
  current().message(R"({"action":"host.success","data":{"id":"r1"}})");

  ASSERT_EQ(rooms.size(), 2u);
  EXPECT_EQ(rooms[0], Json::parse(R"({"action":"room.list","data":[{"id":"r1"}]})")) << "the whole frame";
  EXPECT_EQ(rooms[1]["action"], "room.update");
  ASSERT_EQ(joins.size(), 1u);
  EXPECT_EQ(joins[0]["data"]["data"]["msg_type"], "host.ice");
}

TEST_F(SignalClientTest, OneListenerRegisteredTwiceHearsOnceAndTwoListenersBothHear) {
  int first = 0, second = 0;
  auto listener = std::make_shared<const core::MessageListener>([&](const Json&) { ++first; });
  client->addMessageListener("room.list", listener);
  client->addMessageListener("room.(list|update)", listener);
  client->addMessageListener("room.list", [&](const Json&) { ++second; });
  EXPECT_EQ(client->listenerCount("room.list"), 2u);
  EXPECT_EQ(client->listenerCount("room.update"), 1u);
  current().message(R"({"action":"room.list","data":[]})");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(SignalClientTest, BadFramesAreDroppedAndTheNextGoodOneIsHandled) {
  auto& rooms = listen("room.list");
  for (const char* bad : {"", "not json", "[1,2]", "\"room.list\"", "{}", R"({"action":5})", R"({"data":{}})",
                          R"({"action":"room.list")"}) {
    current().message(bad);
  }
  EXPECT_TRUE(rooms.empty());
  current().message(R"({"action":"room.list","data":[]})");
  EXPECT_EQ(rooms.size(), 1u);
}

// A room list whose `data` holds `depth` nested arrays, so the whole frame nests depth + 1 deep.
std::string nestedRoomList(int depth) {
  return R"({"action":"room.list","data":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

TEST_F(SignalClientTest, AFrameNestedTooDeeplyIsDroppedLikeText) {
  auto& rooms = listen("room.list");
  current().message(nestedRoomList(20000));
  current().message(nestedRoomList(engine::kMaxJsonDepth));
  EXPECT_TRUE(rooms.empty());
  current().message(nestedRoomList(engine::kMaxJsonDepth - 1));
  ASSERT_EQ(rooms.size(), 1u);
  EXPECT_TRUE(rooms[0]["data"].is_array());
}

TEST_F(SignalClientTest, AThrowingListenerStopsNeitherTheOthersNorTheNextFrame) {
  int calls = 0;
  client->addMessageListener("room.list", [&](const Json&) {
    ++calls;
    throw std::runtime_error("bad room");
  });
  client->addMessageListener("room.list", [&](const Json&) {
    ++calls;
    throw 42;
  });
  auto& rooms = listen("room.list");
  current().message(R"({"action":"room.list","data":[]})");
  current().message(R"({"action":"room.list","data":[]})");
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(rooms.size(), 2u);
}

TEST_F(SignalClientTest, StatusListenersHearTheFlagAtOnceAndOnEveryChangeOnly) {
  std::vector<bool> early, late;
  client->addStatusListener([&](bool c) { early.push_back(c); });
  client->addStatusListener([&](bool) { throw std::runtime_error("status"); });
  EXPECT_EQ(early, std::vector<bool>({false}));

  current().open();
  current().open();  // a second open without a close in between is no change
  EXPECT_EQ(early, std::vector<bool>({false, true}));
  client->addStatusListener([&](bool c) { late.push_back(c); });
  EXPECT_EQ(late, std::vector<bool>({true}));

  current().serverClose();
  EXPECT_EQ(early, std::vector<bool>({false, true, false}));
  EXPECT_EQ(late, std::vector<bool>({true, false}));
}

TEST_F(SignalClientTest, LateEventsOfAReplacedSocketHaveNoEffect) {
  auto& rooms = listen("room.list");
  socket(0).open();
  socket(0).serverClose();
  ASSERT_EQ(socketCount(), 2u);
  EXPECT_EQ(client->generation(), 2);

  socket(0).message(R"({"action":"room.list","data":[]})");
  socket(0).open();
  EXPECT_FALSE(client->connected());
  socket(0).serverClose();
  socket(0).error();
  EXPECT_EQ(socketCount(), 2u);
  EXPECT_TRUE(rooms.empty());

  socket(1).open();
  socket(1).message(R"({"action":"room.list","data":[]})");
  EXPECT_TRUE(client->connected());
  EXPECT_EQ(rooms.size(), 1u);
}

TEST(SignalClientReconnect, ALostOrFailedSocketIsReplacedAtOnceAndNothingIsResent) {
  struct Case {
    const char* name;
    bool openFirst;
    bool byError;
  };
  for (const Case& c :
       {Case{"close", true, false}, Case{"error after open", true, true}, Case{"error before open", false, true}}) {
    SCOPED_TRACE(c.name);
    test::Harness local;
    auto sc = core::makeSignalClient("127.0.0.1", 19132, false);
    auto& f = local.rt().get<FakeWebSocketFactory>();
    if (c.openFirst) f.last()->open();
    sc->sendMessage("host.close");
    if (c.byError)
      f.last()->error();
    else
      f.last()->serverClose();
    ASSERT_EQ(f.sockets().size(), 2u);
    EXPECT_FALSE(sc->connected());
    EXPECT_EQ(f.last()->uri(), "ws://127.0.0.1:19132");
    EXPECT_TRUE(f.last()->sent().empty());
    sc->sendMessage("room.list");
    EXPECT_EQ(f.last()->sent().size(), 1u) << "frames go to the newest socket";
    local.frames(5);
  }
}

TEST_F(SignalClientTest, RetriesBackOffAgainstAFailingServerAndResetAfterAnOpen) {
  // Waits between socket n and n+1 while every attempt fails.
  const std::vector<double> waits = {0, 500, 1000, 2000, 4000, 8000, 16000, 30000, 30000};
  for (size_t i = 0; i < waits.size(); ++i) {
    SCOPED_TRACE("failure " + std::to_string(i + 1));
    ASSERT_EQ(socketCount(), i + 1);
    EXPECT_EQ(client->nextRetryDelay(), waits[i]);
    current().error();
    if (waits[i] == 0) {
      EXPECT_EQ(socketCount(), i + 2) << "the first retry goes at once";
      continue;
    }
    current().serverClose();  // a close after the error does not add a second retry
    h.advance(waits[i] - 40);
    EXPECT_EQ(socketCount(), i + 1) << "too early";
    h.advance(60);
    EXPECT_EQ(socketCount(), i + 2);
  }
  current().open();
  h.advance(core::SignalClient::kStableLinkMs + 100);
  EXPECT_EQ(client->nextRetryDelay(), 0);
  current().serverClose();
  EXPECT_EQ(socketCount(), waits.size() + 2) << "after a link that stayed open the next loss is retried at once";
  current().error();
  EXPECT_TRUE(client->retryPending());
  EXPECT_EQ(client->nextRetryDelay(), 1000);
}

TEST_F(SignalClientTest, AServerThatHangsUpAtOnceKeepsTheBackoffGrowing) {
  // Each link opens and is closed at once, or lasts a little under the stable time.
  const std::vector<double> waits = {0, 500, 1000, 2000, 4000, 8000, 16000, 30000, 30000};
  for (size_t i = 0; i < waits.size(); ++i) {
    SCOPED_TRACE("link " + std::to_string(i + 1));
    current().open();
    if (i % 2) h.advance(core::SignalClient::kStableLinkMs - 100);
    current().serverClose();
    EXPECT_EQ(socketCount(), waits[i] == 0 ? i + 2 : i + 1);
    if (waits[i] == 0) continue;
    h.advance(waits[i] - 40);
    EXPECT_EQ(socketCount(), i + 1) << "too early";
    h.advance(60);
    EXPECT_EQ(socketCount(), i + 2);
  }
  // Over a minute of such a server, a handful of attempts rather than hundreds.
  size_t before = socketCount();
  for (int i = 0; i < 4; ++i) {
    current().open();
    current().serverClose();
    h.advance(core::SignalClient::kMaxBackoffMs + 20);
  }
  EXPECT_EQ(socketCount(), before + 4);
}

TEST_F(SignalClientTest, APendingRetryDiesWithTheClient) {
  current().error();
  current().error();
  ASSERT_TRUE(client->retryPending());
  client.reset();
  h.advance(1000);
  EXPECT_EQ(socketCount(), 2u);
}

}  // namespace
