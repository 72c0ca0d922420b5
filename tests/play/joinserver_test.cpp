// The running-server page: finding the room, the page of the host and of a player, the tiles and their friend
// actions, leaving, the wait for a room that does not come, and what the host is told about the room list's
// link.
#include "play/joinserver/joinserver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/creator/app_data.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/scene_stack.h"
#include "core/creator/text.h"
#include "engine/services/sound.h"
#include "session_fixture.h"
#include "ui/scene_registry.h"

namespace {

using engine::Json;
namespace js = play::joinserver;

Json roomRecord(const std::string& id, const std::string& hoster, const Json& players, int artwork = 0,
                const Json& userid = 1001) {
  return {{"id", id},
          {"hoster", hoster},
          {"players", players},
          {"connected", players.size()},
          {"public_data",
           {{"serverName", "Stone Keep"},
            {"serverDesc", "Walls and towers"},
            {"password", ""},
            {"gameMode", "Creative"},
            {"udid", hoster},
            {"userid", userid},
            {"nickname", "Keeper"},
            {"artwork", artwork},
            {"public", true}}}};
}

class JoinServerPage : public playtest::SessionTest {
 protected:
  JoinServerPage() {
    creator::resetToolbarGesture();
    creator::sceneStack::restore();
    js::registerJoinServerScene();
    for (const char* name : {"home", "host", "servers"}) {
      const std::string scene = name;
      sceneward::registerScene(scene, [this, scene](const Json&) {
        shown.push_back(scene);
        return engine::ObjectPtr(engine::newGroup());
      });
    }
    auto& g = core::globals();
    g.isGoogleResize = false;
    g.newUserJoinedServerSound = h.rt().get<engine::Sound>().load("sfx/newuserjoined.mp3");
    creator::setCurrentTimeSource([] { return 1700000000.0; });
  }
  ~JoinServerPage() override {
    creator::setCurrentTimeSource(nullptr);
    creator::resetToolbarGesture();
  }

  void open(const Json& rooms, const Json& server, const std::string& prevScene = "servers") {
    core::globals().serversCurrentlyHosted = rooms;
    Json props = {{"server", server}};
    if (!prevScene.empty()) props["prevScene"] = prevScene;
    creator::sceneStack::insert(props);
    socket().clearSent();
    sceneward::changeScene(js::kJoinServerScene);
    h.advance(400);
  }
  void roomList(const Json& rooms) {
    core::globals().serversCurrentlyHosted = rooms;
    creator::dispatchEvent("updateInstantServers", {{"servers", rooms}});
    h.frames(2);
  }
  void gotIt() {
    if (h.has("GOT IT")) {
      h.advance(1100);  // the card's entry blocks touches while it runs
      h.tap("GOT IT");
      h.advance(600);
    }
  }
  void shot(const std::string& name) {
    const char* keep = std::getenv("ZONDREL_SCREENSHOTS");
    EXPECT_NE(h.screenshot(keep ? std::string(keep) + "/" + name : name), "");
  }
  std::vector<const engine::FakeHttp::Call*> downloads(const std::string& part) {
    std::vector<const engine::FakeHttp::Call*> out;
    for (const auto& c : http().calls())
      if (c.request.method == "GET" && c.request.url.find(part) != std::string::npos) out.push_back(&c);
    return out;
  }

  std::vector<std::string> shown;
};

TEST_F(JoinServerPage, APlayerSeesTheRoomItsPlayersAndTheHostFirst) {
  const Json players = {{"G:me", "Me"}, {"G:keeper", "Keeper"}};
  open(Json::array({roomRecord("room-1", "G:keeper", players)}), "room-1");
  EXPECT_FALSE(sent("room.list").empty()) << "the page asks for the room list at once";
  EXPECT_TRUE(h.has("STONE KEEP")) << h.screenText();
  EXPECT_TRUE(h.has("Walls and towers"));
  EXPECT_TRUE(h.has("2/4 PLAYERS"));
  EXPECT_TRUE(h.has("DISCONNECT"));
  EXPECT_TRUE(h.has("HOW TO USE"));
  EXPECT_TRUE(h.has("3) Enter server"));
  EXPECT_FALSE(h.byId("joinserverBack")) << "a player has no back button";
  EXPECT_TRUE(downloads("avatars").empty()) << "no avatar before the players' ids are known";

  ASSERT_EQ(requests("getPlayersInfo").size(), 1u);
  EXPECT_EQ(requests("getPlayersInfo")[0].second["players"], Json({"G:keeper", "G:me"}));
  answer("getPlayersInfo", {{"players",
                             {{{"udid", "G:me"}, {"id", 1002}, {"nickname", "Me"}, {"isFriend", false}},
                              {{"udid", "G:keeper"}, {"id", "1001"}, {"nickname", "Keeper"}, {"isFriend", true}}}}});
  gotIt();
  auto tiles = h.allById("joinserverTile");
  ASSERT_EQ(tiles.size(), 2u);
  auto keeper = h.byText("Keeper");
  auto me = h.byText("Me");
  ASSERT_TRUE(keeper && me);
  EXPECT_LT(test::Harness::bounds(keeper).xMax, test::Harness::bounds(me).xMin) << "the host's tile comes first";
  EXPECT_TRUE(h.has("(Host)"));
  ASSERT_EQ(downloads("avatars").size(), 2u);
  EXPECT_NE(downloads("avatars")[1]->request.url.find("pelloway/avatars/1002/1002.jpg"), std::string::npos);
  ASSERT_TRUE(downloads("avatars")[1]->request.downloadTo);
  EXPECT_EQ(downloads("avatars")[1]->request.downloadTo->filename, "av-joinserver-1002-1700000000.jpg");
  shot("joinserver_player.png");
}

TEST_F(JoinServerPage, CacheNamesTakeOnlyWholeNumberIds) {
  struct Case {
    Json id;
    std::optional<std::string> avatar;
  } cases[] = {
      {1001, "av-joinserver-1001-5.jpg"},
      {"1001", "av-joinserver-1001-5.jpg"},
      {"../1001", std::nullopt},
      {"10a", std::nullopt},
      {-3, std::nullopt},
      {nullptr, std::nullopt},
      {1.5, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(js::avatarFileName(c.id, 5), c.avatar) << c.id.dump();
    EXPECT_EQ(js::artworkFileName(c.id, 5).has_value(), c.avatar.has_value()) << c.id.dump();
  }
}

TEST_F(JoinServerPage, TheArtworkComesFromTheHostsFolderOrThePlaceholder) {
  open(Json::array({roomRecord("room-1", "G:keeper", {{"G:keeper", "Keeper"}}, 1, 1001)}), "room-1");
  auto art = downloads("artworks");
  ASSERT_EQ(art.size(), 1u);
  EXPECT_NE(art[0]->request.url.find("pelloway/artworks/1001/1001.jpg"), std::string::npos);
  EXPECT_EQ(art[0]->request.downloadTo->filename, "aw-server-1001-1700000000.jpg");
  http().complete(art[0]->id, 404);
  h.frames(2);
  EXPECT_TRUE(h.byId("joinserverArtwork")) << "a failed download shows the missing artwork";

  creator::sceneStack::restore();
  open(Json::array({roomRecord("room-2", "G:keeper", {{"G:keeper", "Keeper"}}, 1, "../../etc")}), "room-2");
  EXPECT_EQ(downloads("artworks").size(), 1u) << "an id that is no number fetches nothing";
  EXPECT_TRUE(h.byId("joinserverArtwork"));
}

TEST_F(JoinServerPage, TheFifthRoomListWithoutTheRoomEndsTheWait) {
  open(Json::array(), "room-9");
  EXPECT_TRUE(alertTitled(js::kFetchingHeader));
  EXPECT_TRUE(native().activityIndicator());
  for (int i = 0; i < 4; ++i) roomList(Json::array({roomRecord("other", "G:x", {{"G:x", "X"}})}));
  creator::dispatchEvent("updateInstantServers", {{"servers", core::kRoomListLoading}});  // the link dropped
  h.frames(2);
  EXPECT_FALSE(alertTitled(js::kClosedHeader));
  EXPECT_TRUE(alertTitled(js::kFetchingHeader));
  // The fifth list is not searched: even the room itself comes too late.
  roomList(Json::array({roomRecord("room-9", "G:x", {{"G:x", "X"}})}));
  h.advance(creator::kAlertHoldMs + 50);
  EXPECT_FALSE(alertTitled(js::kFetchingHeader));
  EXPECT_FALSE(native().activityIndicator());
  auto closed = alertTitled(js::kClosedHeader);
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->message, js::kClosedMessage);
  EXPECT_FALSE(h.has("DISCONNECT"));
  native().clickAlert(closed->id, 1);
  h.advance(400);
  EXPECT_EQ(shown.back(), "servers");
}

TEST_F(JoinServerPage, ARoomListedWhileWaitingBuildsThePage) {
  open(Json::array(), "room-9");
  roomList(Json::array({roomRecord("room-9", "G:x", {{"G:x", "X"}})}));
  EXPECT_FALSE(alertTitled(js::kFetchingHeader));
  EXPECT_FALSE(native().activityIndicator());
  EXPECT_TRUE(h.has("STONE KEEP"));
}

TEST_F(JoinServerPage, WithNoRoomListTheWaitEndsAfterItsTimeAndGoesHome) {
  open(Json::array(), "room-9", "");
  EXPECT_TRUE(alertTitled(js::kFetchingHeader));
  h.advance(js::kFetchingTimeoutMs - 500);
  EXPECT_TRUE(alertTitled(js::kFetchingHeader)) << ::testing::PrintToString(alertTitles());
  h.advance(200 + creator::kAlertHoldMs);
  EXPECT_FALSE(alertTitled(js::kFetchingHeader));
  auto closed = alertTitled(js::kClosedHeader);
  ASSERT_TRUE(closed) << "nobody stays behind an alert without buttons";
  native().clickAlert(closed->id, 1);
  h.advance(400);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), "home") << "opened from a push there is no scene below: home";
}

TEST_F(JoinServerPage, ThePlayerDisconnectsWithItsOwnUdid) {
  core::globals().joinedServer = "instant";
  open(Json::array({roomRecord("room-1", "G:keeper", {{"G:keeper", "Keeper"}, {"G:me", "Me"}})}), "room-1");
  gotIt();
  socket().clearSent();
  plugin->clearCalls();
  h.tap("DISCONNECT");
  h.advance(400);
  ASSERT_EQ(sent("join.close").size(), 1u);
  EXPECT_EQ(sent("join.close")[0]["data"]["gcid"], "G:me");
  EXPECT_TRUE(sent("host.close").empty());
  EXPECT_TRUE(core::globals().joinedServer.is_null());
  EXPECT_EQ(plugin->callNames(), (std::vector<std::string>{"stop_hosting", "start_hosting"}))
      << "the commands-only state drops the link to the host";
  EXPECT_EQ(shown.back(), "servers");
}

TEST_F(JoinServerPage, TheHostClosesTheRoomAfterClearingIt) {
  auto& g = core::globals();
  g.hostedServer = {{"serverName", "Stone Keep"}, {"password", ""}};
  g.hosting_id = "room-1";
  open(Json::array({roomRecord("room-1", "G:me", {{"G:me", "Me"}})}), "room-1");
  h.advance(1100);
  EXPECT_TRUE(h.has("3) Enter world"));
  EXPECT_NE(h.screenText().find("Tap Close Server to close server."), std::string::npos);
  shot("joinserver_howto.png");
  gotIt();
  EXPECT_FALSE(h.has("HOW TO USE"));
  EXPECT_TRUE(h.has("CLOSE SERVER"));
  EXPECT_TRUE(h.byId("joinserverBack"));
  bool clearedFirst = false;
  core::globals().signal->addMessageListener("never", [](const Json&) {});
  plugin->onCall = [&](const plugins::SimulatedMinecraftPlugin::Call& c) {
    if (c.op == "stop_hosting" && sent("host.close").empty()) clearedFirst = g.hosting_id.is_null();
  };
  socket().clearSent();
  h.tap("CLOSE SERVER");
  h.advance(400);
  EXPECT_TRUE(clearedFirst) << "hosting_id is cleared before the plug-in and the signalling hear of it";
  EXPECT_EQ(sent("host.close").size(), 1u);
  EXPECT_TRUE(g.hostedServer.is_null());
  EXPECT_TRUE(g.hosting_id.is_null());
  EXPECT_EQ(shown.back(), "servers");
}

TEST_F(JoinServerPage, APlayerWhoJoinsLaterChimesOnceAndFriendActionsAsk) {
  open(Json::array({roomRecord("room-1", "G:me", {{"G:me", "Me"}})}), "room-1");
  gotIt();
  answer("getPlayersInfo", {{"players", {{{"udid", "G:me"}, {"id", 1}, {"nickname", "Me"}, {"isFriend", false}}}}});
  auto& sound = h.rt().get<engine::FakeSound>();
  EXPECT_EQ(sound.totalPlays(), 0) << "no chime for the players already there";

  Json two = roomRecord("room-1", "G:me", {{"G:me", "Me"}, {"G:ann", "Ann"}});
  roomList(Json::array({two}));
  ASSERT_EQ(requests("getPlayersInfo").size(), 2u);
  const Json both = {{"players",
                      {{{"udid", "G:me"}, {"id", 1}, {"nickname", "Me"}, {"isFriend", false}},
                       {{"udid", "G:ann"}, {"id", 2}, {"nickname", "Ann"}, {"isFriend", "accept"}}}}};
  answer("getPlayersInfo", both);
  EXPECT_EQ(sound.totalPlays(), 1);
  EXPECT_TRUE(h.has("2/4 PLAYERS"));
  roomList(Json::array({two}));
  answer("getPlayersInfo", both);
  EXPECT_EQ(sound.totalPlays(), 1) << "a player is new once per visit";

  // The own tile asks nothing; another player's asks after its friend state.
  auto frames = h.allById("joinserverFrame");
  ASSERT_EQ(frames.size(), 2u);
  h.tap(frames[0]);
  h.frames(2);
  EXPECT_TRUE(alertTitles().empty());
  h.tap(frames[1]);
  h.frames(2);
  auto ask = alertTitled("Accept friend request");
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->message, "Accept Ann's friend request?");
  native().clickAlert(ask->id, 2);
  ASSERT_EQ(requests("addFriend").size(), 1u);
  EXPECT_EQ(requests("addFriend")[0].second["fetchUdid"], "G:ann");
  EXPECT_TRUE(native().activityIndicator());
  answer("addFriend", "Accepted");
  EXPECT_FALSE(native().activityIndicator());
  h.advance(creator::kAlertHoldMs + 50);
  auto done = alertTitled("Friends!");
  ASSERT_TRUE(done);
  EXPECT_EQ(done->message, "You have accepted a friend request from Ann. You are now friends.");

  // A failed request does not leave the indicator running.
  native().clickAlert(done->id, 1);
  h.tap(h.allById("joinserverFrame")[1]);
  h.frames(2);
  auto again = alertTitled("Remove friend");
  ASSERT_TRUE(again) << "the frame now carries the new state";
  native().clickAlert(again->id, 2);
  http().fail(pending("addFriend"));
  h.frames(2);
  EXPECT_FALSE(native().activityIndicator());
}

TEST_F(JoinServerPage, TheHostIsToldWhenTheLinkDropsAndTheRoomIsAnnouncedAgain) {
  auto& g = core::globals();
  g.hostedServer = {{"serverName", "Stone Keep"}, {"password", ""}};
  g.hosting_id = "room-1";
  open(Json::array({roomRecord("room-1", "G:me", {{"G:me", "Me"}})}), "room-1");
  gotIt();
  creator::dispatchEvent("hostedRoomLinkLost");
  h.frames(1);
  EXPECT_TRUE(h.has(js::kLinkLostNotice));
  roomList(Json::array());
  EXPECT_TRUE(h.has("STONE KEEP")) << "a room missing from a list leaves the page as it is";

  g.hosting_id = "room-2";
  socket().clearSent();
  creator::dispatchEvent("hostedRoomAnnouncedAgain", {{"id", "room-2"}});
  h.frames(1);
  EXPECT_TRUE(h.has(js::kAnnouncedAgainNotice));
  EXPECT_FALSE(sent("room.list").empty());
  const int before = static_cast<int>(requests("getPlayersInfo").size());
  roomList(Json::array({roomRecord("room-2", "G:me", {{"G:me", "Me"}, {"G:ann", "Ann"}})}));
  EXPECT_EQ(static_cast<int>(requests("getPlayersInfo").size()), before + 1) << "the page follows the new id";
  shot("joinserver_host.png");
}

TEST_F(JoinServerPage, TheHostsSideDragSpringsBackOrOpensTheHostingScreen) {
  auto& g = core::globals();
  g.hostedServer = {{"serverName", "Stone Keep"}, {"password", ""}};
  open(Json::array({roomRecord("room-1", "G:me", {{"G:me", "Me"}})}), "room-1");
  gotIt();
  auto area = h.byId("joinserverDragArea");
  ASSERT_TRUE(area);
  ASSERT_TRUE(h.byId("joinserverSidePage"));
  const auto b = test::Harness::bounds(area);
  const float y = (b.yMin + b.yMax) / 2;
  h.drag({{100, y}, {120, y}, {149, y}});
  h.advance(400);
  EXPECT_TRUE(shown.empty() || shown.back() != "host");
  auto page = h.byId("joinserverSidePage");
  ASSERT_TRUE(page);
  EXPECT_FLOAT_EQ(test::Harness::parent(page)->x, 0) << "a 49-px drag springs back";
  h.drag({{100, y}, {130, y}, {160, y}});
  h.advance(400);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), "host");
  EXPECT_EQ(creator::getSceneProperties()["section"], "host");
  EXPECT_EQ(creator::getSceneProperties()["prevScene"], "servers");
}

TEST_F(JoinServerPage, AJoinWithoutAFollowUpOpensThePageOfItsRoom) {
  auto& g = core::globals();
  play::startEngine();
  h.frames(5);
  g.serversCurrentlyHosted = Json::array({roomRecord("room-7", "G:host", {{"G:host", "Host"}, {"G:me", "Me"}})});
  creator::sceneStack::insert({{"section", "servers"}});
  sceneward::changeScene("servers");
  h.advance(400);
  g.joinServer("instant", {{"room_id", "room-7"}, {"serverID", "G:host"}}, nullptr);
  http().complete(pending("checkIfBanned"), 200, "Success");
  h.frames(3);
  plugin->emitState(plugins::states::JoiningConnected);
  h.advance(600);
  EXPECT_EQ(sceneward::getCurrScene(), js::kJoinServerScene);
  EXPECT_EQ(creator::getSceneProperties()["server"], "room-7");
  EXPECT_EQ(creator::getSceneProperties()["prevScene"], "servers");
  EXPECT_TRUE(h.has("DISCONNECT")) << h.screenText();
}

TEST_F(JoinServerPage, WithVoiceFixThereIsNoFetchingAlertNorCard) {
  core::globals().voiceFix = true;
  open(Json::array(), "room-1");
  EXPECT_FALSE(alertTitled(js::kFetchingHeader));
  EXPECT_TRUE(native().activityIndicator());
  roomList(Json::array({roomRecord("room-1", "G:keeper", {{"G:keeper", "Keeper"}})}));
  EXPECT_TRUE(h.has("1/4 USERS"));
  EXPECT_TRUE(h.has("END CALL"));
  EXPECT_FALSE(h.has("HOW TO USE"));
}

}  // namespace
