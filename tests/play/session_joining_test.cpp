#include "session_fixture.h"

namespace playtest {
namespace {

class JoiningSideTest : public SessionTest {
 protected:
  JoiningSideTest() {
    play::startEngine();
    settle();
    plugin->setAutoEvents(false);
    plugin->clearCalls();
    socket().clearSent();
  }
  // Starts an instant join whose ban check passed.
  void startInstantJoin(std::function<void()> onJoined = nullptr) {
    core::globals().joinServer("instant", {{"room_id", "room-7"}, {"serverID", "G:host"}, {"password", "Pw"}},
                               std::move(onJoined));
    auto checks = requests("checkIfBanned");
    ASSERT_FALSE(checks.empty());
    http().complete(checks.back().first, 200, "Success");
    settle(2);
  }
};

TEST_F(JoiningSideTest, StatusChangesDecideTheJoin) {
  struct Case {
    int state;
    Json joinedServer;  // null: the join stays open
  };
  const std::vector<Case> cases = {
      {3, "pocketmine"}, {11, "instant"}, {0, nullptr}, {1, nullptr}, {2, nullptr},  {4, nullptr},  {5, nullptr},
      {6, nullptr},      {7, nullptr},    {8, nullptr}, {9, nullptr}, {10, nullptr}, {12, nullptr}, {13, nullptr},
  };
  for (const auto& c : cases) {
    core::globals().joinedServer = nullptr;
    for (const auto& a : std::vector<engine::OpenAlert>(native().alerts())) native().cancelAlert(a.id);
    creator::resetAlerts();
    int joined = 0;
    startInstantJoin([&joined] { ++joined; });
    size_t reportsBefore = requests("hasJoinedServer").size();
    plugin->emitState(c.state);
    settle(2);
    EXPECT_EQ(core::globals().joinedServer, c.joinedServer) << c.state;
    bool success = !c.joinedServer.is_null();
    EXPECT_EQ(play::joinWindowOpen(), !success) << c.state;
    EXPECT_EQ(joined, success ? 1 : 0) << c.state;
    EXPECT_EQ(alertTitles() == std::vector<std::string>{"Joined!"}, success) << c.state;
    auto reports = requests("hasJoinedServer");
    ASSERT_EQ(reports.size(), reportsBefore + (success ? 1 : 0)) << c.state;
    if (success) {
      EXPECT_EQ(reports.back().second["type"], "instant");
      EXPECT_EQ(reports.back().second["serverID"], "G:host");
    }
  }
}

TEST_F(JoiningSideTest, ALateConnectedReportAfterTheJoinEndedJoinsNothing) {
  struct Case {
    const char* what;
    bool timeOut;  // else the user cancels
  };
  const std::vector<Case> ends = {{"cancelled", false}, {"timed out", true}};
  for (const auto& c : ends) {
    for (int state : {plugins::states::ConnectedToPEHost, plugins::states::JoiningConnected}) {
      SCOPED_TRACE(std::string(c.what) + ", state " + std::to_string(state));
      for (const auto& a : std::vector<engine::OpenAlert>(native().alerts())) native().cancelAlert(a.id);
      creator::resetAlerts();
      core::globals().joinedServer = nullptr;
      int joined = 0;
      startInstantJoin([&joined] { ++joined; });
      if (c.timeOut) {
        h.advance(play::kJoinTimeoutMs + play::kJoinTimeoutFadeMs + 100);
      } else {
        creator::dispatchEvent("makeAlert", {{"type", "cancelAlert"}, {"runPreviousCallback", true}});
      }
      ASSERT_FALSE(play::joinRunning());
      size_t reports = requests("hasJoinedServer").size();
      plugin->emitState(state);
      settle(2);
      EXPECT_TRUE(core::globals().joinedServer.is_null());
      EXPECT_EQ(joined, 0);
      EXPECT_EQ(alertTitles(), std::vector<std::string>{});
      EXPECT_EQ(requests("hasJoinedServer").size(), reports);
      creator::dispatchEvent("makeAlert", {{"type", "cancelAlert"}});
    }
  }
}

TEST_F(JoiningSideTest, AStatusReportOutOfRangeIsNoState) {
  startInstantJoin();
  for (Json param : {Json(1e300), Json(-1e300), Json(true), Json::object()}) {
    plugin->emit(plugins::events::StatusChanged, param);
    settle(2);
    EXPECT_TRUE(play::joinWindowOpen()) << param.dump();
  }
}

TEST_F(JoiningSideTest, OfferAndCandidatesGoToTheHostWithTheTypedPassword) {
  startInstantJoin();
  EXPECT_EQ(plugin->callNames().back(), "create_joining_offer");
  plugin->emit(plugins::events::RTC, {{"name", "sdp"}, {"hosting", false}, {"type", "offer"}, {"sdp", "o-1"}});
  plugin->emit(plugins::events::RTC, {{"name", "ice"}, {"hosting", false}, {"ice", "c-1"}});
  plugin->emit(plugins::events::RTC, {{"name", "error"}, {"hosting", false}});
  settle();
  auto connects = sent("join.connect");
  ASSERT_EQ(connects.size(), 1u);
  EXPECT_EQ(connects[0]["data"], Json({{"msg_type", "join.sdp"},
                                       {"room_id", "room-7"},
                                       {"type", "offer"},
                                       {"sdp", "o-1"},
                                       {"gcid", "G:me"},
                                       {"nickname", "Me"},
                                       {"password", "Pw"}}));
  auto ices = sent("tohost.message");
  ASSERT_EQ(ices.size(), 1u);
  EXPECT_EQ(ices[0]["data"], Json({{"msg_type", "join.ice"}, {"type", "ice"}, {"ice", "c-1"}}));
  EXPECT_EQ(sent().size(), 2u) << "an RTC error sends nothing";
}

TEST_F(JoiningSideTest, HostMessagesReachThePluginWhileTheJoinRuns) {
  startInstantJoin();
  plugin->clearCalls();
  receive("join.message", {{"data", {{"msg_type", "host.sdp"}, {"type", "answer"}, {"sdp", "a-1"}}}});
  receive("join.message", {{"data", {{"msg_type", "host.ice"}, {"type", "ice"}, {"ice", "h-1"}}}});
  EXPECT_EQ(plugin->callNames(), (std::vector<std::string>{"on_server_sdp", "on_server_ice"}));
  EXPECT_EQ(plugin->calls()[0].args, Json::array({"answer", "a-1"}));
}

TEST_F(JoiningSideTest, RefusalsCloseTheWindowAndExplainWithoutTheCancelStep) {
  struct Case {
    std::string reason;
    std::string alert;
    std::string message;  // the start of it
  };
  for (const Case& c : std::vector<Case>{{"Wrong password", "Wrong password", "The password did not match."},
                                         {"Server full", "Error", "The server is full."},
                                         {"Something new", "Error", "The server is full."},
                                         {"Invalid information", play::kInvalidJoinHeader, "The join information"}}) {
    for (const auto& a : std::vector<engine::OpenAlert>(native().alerts())) native().cancelAlert(a.id);
    creator::resetAlerts();
    startInstantJoin();
    plugin->clearCalls();
    socket().clearSent();
    receive("join.message", {{"data", {{"msg_type", "join.deny"}, {"reason", c.reason}}}});
    EXPECT_FALSE(play::joinWindowOpen()) << c.reason;
    EXPECT_EQ(alertTitles(), std::vector<std::string>{c.alert}) << c.reason;
    ASSERT_FALSE(native().alerts().empty());
    EXPECT_EQ(native().alerts().back().message.rfind(c.message, 0), 0u) << native().alerts().back().message;
    EXPECT_TRUE(sent("join.close").empty()) << c.reason;
    EXPECT_TRUE(plugin->calls().empty()) << "no disconnect, no commands-only state: " << c.reason;
    EXPECT_FALSE(core::globals().timeoutTimer) << c.reason;
  }
}

TEST_F(JoiningSideTest, JoinMessagesAreIgnoredWhenNoJoinIsRunning) {
  receive("join.message", {{"data", {{"msg_type", "join.deny"}, {"reason", "Wrong password"}}}});
  receive("join.message", {{"data", {{"msg_type", "host.sdp"}, {"type", "answer"}, {"sdp", "a"}}}});
  EXPECT_TRUE(native().alerts().empty());
  EXPECT_TRUE(plugin->calls().empty());

  // A join that timed out is over too: a late refusal does not replace "Join timed out".
  startInstantJoin();
  h.advance(play::kJoinTimeoutMs + play::kJoinTimeoutFadeMs + 100);
  ASSERT_EQ(play::joinWindowType(), "failedtojoin");
  plugin->clearCalls();
  receive("join.message", {{"data", {{"msg_type", "join.deny"}, {"reason", "Server full"}}}});
  receive("join.message", {{"data", {{"msg_type", "host.sdp"}, {"type", "answer"}, {"sdp", "a"}}}});
  EXPECT_EQ(play::joinWindowType(), "failedtojoin");
  EXPECT_TRUE(native().alerts().empty());
  EXPECT_TRUE(plugin->calls().empty());
}

}  // namespace
}  // namespace playtest
