/*
 * Checks the hosting side of a session by feeding it frames from the signalling server and reading
 * what reaches the plug-in, the socket and the ban request. A joiner's offer is checked first,
 * then passed to the plug-in, whose answer goes back through the socket to the same peer. The
 * accepted offer also records the joiner's id under the peer id, and a later ban looks it up
 * there. Plug-in events are queued, so a test has to settle before it looks at their effects.
 */
#include "session_fixture.h"

namespace playtest {
namespace {

// The default password matches the room set up by the fixture. A null password leaves the key out
// altogether, which is a different case from a wrong one.
Json offer(Json password = "Secret") {
  Json d = {{"type", "offer"}, {"sdp", "v=0 offer"}, {"gcid", "G:joiner"}, {"nickname", "Joiner"}};
  if (!password.is_null()) d["password"] = password;
  return d;
}

class HostSideTest : public SessionTest {
 protected:
  // Starting the engine may leave calls and frames behind, so both logs are cleared last, after
  // the queued events have run. Each test then sees only what it caused itself.
  HostSideTest() {
    play::startEngine();
    core::globals().hostedServer = {{"serverName", "Castle"}, {"password", "Secret"}};
    settle();
    plugin->clearCalls();
    socket().clearSent();
  }
  std::vector<std::string> denials() {
    std::vector<std::string> out;
    // The frame nests data twice: the outer one carries the peer id for the server, the inner one
    // is the message meant for the joiner.
    for (auto& f : sent("toclient.message"))
      if (f["data"]["data"]["msg_type"] == "join.deny") out.push_back(f["data"]["data"]["reason"]);
    return out;
  }
};

// The form of the offer is checked first, then the password, and the plug-in is asked last. A
// malformed or wrongly protected offer thus takes up no place in the game.
TEST_F(HostSideTest, OffersAreCheckedInOrderBeforeThePluginSeesThem) {
  Json noNickname = offer();
  noNickname.erase("nickname");
  Json numericSdp = offer();
  numericSdp["sdp"] = 5;
  struct Case {
    const char* what;
    Json peerId;
    Json data;
    Json roomPassword;
    bool pluginAccepts;
    std::string reason;  // "" = accepted
  };
  // Each refused row has a single thing wrong, so its reason points to one check. The password is
  // compared with case, and a room with an empty password accepts "whatever".
  const std::vector<Case> cases = {
      {"offer without nickname", "p1", noNickname, "Secret", true, "Invalid information"},
      {"sdp not text", "p1", numericSdp, "Secret", true, "Invalid information"},
      {"peer id not text", 7, offer(), "Secret", true, "Invalid information"},
      {"password differs in case", "p1", offer("secret"), "Secret", true, "Wrong password"},
      {"password missing", "p1", offer(Json()), "Secret", true, "Wrong password"},
      {"plug-in full", "p1", offer(), "Secret", false, "Server full"},
      {"right password", "p1", offer(), "Secret", true, ""},
      {"public room takes any password", "p2", offer("whatever"), "", true, ""},
  };
  // The peer id "p1" returns in several rows, so the players and both logs are reset each time; an
  // accepted row would otherwise leak into the next.
  for (const auto& c : cases) {
    core::globals().hostedServer["password"] = c.roomPassword;
    core::globals().playersInServerHosted = Json::object();
    plugin->setAcceptJoiners(c.pluginAccepts);
    plugin->clearCalls();
    socket().clearSent();
    receive("host.connect", {{"peer_id", c.peerId}, {"data", c.data}});
    bool pluginAsked = !plugin->calls().empty();
    if (c.reason.empty()) {
      EXPECT_TRUE(denials().empty()) << c.what;
      EXPECT_EQ(core::globals().playersInServerHosted, Json({{c.peerId.get<std::string>(), "G:joiner"}})) << c.what;
      ASSERT_TRUE(pluginAsked) << c.what;
      EXPECT_EQ(plugin->calls()[0].op, "on_client_sdp");
      EXPECT_EQ(plugin->calls()[0].args, Json::array({c.peerId, "offer", "v=0 offer"})) << c.what;
      EXPECT_TRUE(sent("toclient.message").empty()) << "nothing is sent before the plug-in answers: " << c.what;
    } else {
      EXPECT_EQ(denials(), std::vector<std::string>{c.reason}) << c.what;
      EXPECT_EQ(sent("toclient.message").at(0)["data"]["peer_id"], c.peerId) << c.what;
      // Of the refusals only "Server full" comes from the plug-in itself, so only there may its
      // log hold a call.
      EXPECT_EQ(pluginAsked, c.reason == "Server full") << c.what;
      EXPECT_TRUE(core::globals().playersInServerHosted.empty()) << c.what;
    }
  }
}

TEST_F(HostSideTest, ThePluginsAnswerIsRelayedToTheJoiner) {
  receive("host.connect", {{"peer_id", "p9"}, {"data", offer()}});
  // The plug-in answers through its event queue; without these frames nothing would have been sent
  // yet. The answer comes before the candidate, and the indexes below rely on that.
  settle();
  auto frames = sent("toclient.message");
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0]["data"]["peer_id"], "p9");
  EXPECT_EQ(frames[0]["data"]["data"]["msg_type"], "host.sdp");
  EXPECT_EQ(frames[0]["data"]["data"]["type"], "answer");
  EXPECT_TRUE(frames[0]["data"]["data"]["sdp"].is_string());
  EXPECT_EQ(frames[1]["data"]["data"]["msg_type"], "host.ice");
  EXPECT_TRUE(frames[1]["data"]["data"]["ice"].is_string());
}

TEST_F(HostSideTest, JoinerCandidatesReachThePluginOnlyWhenWellFormed) {
  struct Case {
    Json data;
    bool reaches;
  };
  // Only the first row is complete. Each of the others spoils one field: the type, the message
  // type, a peer id that is a number, or a missing candidate.
  const std::vector<Case> cases = {
      {{{"peer_id", "p1"}, {"data", {{"msg_type", "join.ice"}, {"type", "ice"}, {"ice", "cand"}}}}, true},
      {{{"peer_id", "p1"}, {"data", {{"msg_type", "join.ice"}, {"type", "offer"}, {"ice", "cand"}}}}, false},
      {{{"peer_id", "p1"}, {"data", {{"msg_type", "join.sdp"}, {"type", "ice"}, {"ice", "cand"}}}}, false},
      {{{"peer_id", 3}, {"data", {{"msg_type", "join.ice"}, {"type", "ice"}, {"ice", "cand"}}}}, false},
      {{{"peer_id", "p1"}, {"data", {{"msg_type", "join.ice"}, {"type", "ice"}}}}, false},
  };
  for (const auto& c : cases) {
    plugin->clearCalls();
    receive("host.message", c.data);
    EXPECT_EQ(plugin->callNames() == std::vector<std::string>{"on_client_ice"}, c.reaches) << c.data.dump();
  }
}

TEST_F(HostSideTest, HostFramesAreIgnoredWhileNotHostingOnline) {
  // With no hosted server even host.success is dropped, so a late confirmation can't store a room
  // id after hosting has ended.
  core::globals().hostedServer = nullptr;
  receive("host.connect", {{"peer_id", "p1"}, {"data", offer()}});
  receive("host.message", {{"peer_id", "p1"}, {"data", {{"msg_type", "join.ice"}, {"type", "ice"}, {"ice", "c"}}}});
  receive("host.success", {{"id", "room-1"}});
  EXPECT_TRUE(plugin->calls().empty());
  EXPECT_TRUE(socket().sent().empty());
  EXPECT_TRUE(core::globals().hosting_id.is_null());
}

TEST_F(HostSideTest, HostSuccessStoresTheRoomInvitesAndShowsHostedAfter100ms) {
  int invites = 0;
  // The invitation is sent while the frame is handled, but the alert only after 100 ms. That is
  // why the alerts are checked once before the clock moves and again after 120 ms.
  creator::addRuntimeListener("inviteFriends", [&](Json&) { ++invites; });
  Json closeScene;
  creator::addRuntimeListener("closeScene", [&](Json& e) { closeScene = e; });
  receive("host.success", {{"id", "room-1"}});
  EXPECT_EQ(core::globals().hosting_id, "room-1");
  EXPECT_EQ(invites, 1);
  EXPECT_TRUE(native().alerts().empty());
  h.advance(120);
  ASSERT_EQ(alertTitles(), std::vector<std::string>{"Hosted!"});
  // Closing the alert is what raises closeScene, so the event is still null until this click.
  native().clickLast(1);
  EXPECT_EQ(closeScene.value("goToJoinServer", false), true);
}

TEST_F(HostSideTest, InGameBanReportsTheBannedPlayersUdid) {
  // The offer must be accepted first: it stores "G:joiner" under "p1", and the ban event brings
  // only a name and a peer id. For "nobody" no id is stored, so no request goes out.
  receive("host.connect", {{"peer_id", "p1"}, {"data", offer()}});
  plugin->emit(plugins::events::NewBan, {{"peerUsername", "Griefer"}, {"peerID", "p1"}});
  plugin->emit(plugins::events::NewBan, {{"peerUsername", "Ghost"}, {"peerID", "nobody"}});
  settle();
  auto bans = requests("banUser");
  ASSERT_EQ(bans.size(), 1u) << "a ban of an unknown peer is not reported";
  EXPECT_EQ(bans[0].second["inGameNameOfUserBanned"], "Griefer");
  EXPECT_EQ(bans[0].second["banner"], "G:me");
  EXPECT_EQ(bans[0].second["banned"], "G:joiner");
}

}  // namespace
}  // namespace playtest
