#include "session_fixture.h"

namespace playtest {
namespace {

Json room(const std::string& id, const std::string& host, Json isPublic = true) {
  return {{"id", id},
          {"hoster", host},
          {"players", {{host, "nick-" + host}}},
          {"connected", 1},
          {"public_data", {{"udid", host}, {"public", isPublic}, {"password", ""}, {"serverName", "World " + id}}}};
}

std::vector<std::string> ids(const Json& rooms) {
  std::vector<std::string> out;
  for (const auto& r : rooms) out.push_back(r["id"]);
  return out;
}

TEST_F(SessionTest, RoomListKeepsPublicRoomsOfHostsWhoDidNotBanTheUserInReverseOrder) {
  struct Case {
    const char* what;
    Json data;
    Json banned;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"middle host banned the user",
       Json::array({room("a", "h1"), room("b", "h2"), room("c", "h3")}),
       {{"h2", true}},
       {"c", "a"}},
      {"private listing and non-true public dropped",
       Json::array({room("a", "h1", false), room("b", "h2"), room("c", "h3", "true")}),
       Json::object(),
       {"b"}},
      {"room without public_data dropped", Json::array({Json{{"id", "x"}}, room("d", "h4")}), Json::object(), {"d"}},
      {"no array gives an empty list", Json{{"rooms", 1}}, Json::object(), {}},
      {"data absent gives an empty list", Json(), Json::object(), {}},
  };
  Json heard;
  creator::addRuntimeListener("updateInstantServers", [&heard](Json& e) { heard = e["servers"]; });
  for (const auto& c : cases) {
    core::globals().serversBanned = c.banned;
    heard = nullptr;
    receive("room.list", c.data);
    EXPECT_EQ(ids(core::globals().serversCurrentlyHosted), c.expected) << c.what;
    EXPECT_EQ(heard, core::globals().serversCurrentlyHosted) << c.what;
  }
}

TEST_F(SessionTest, RoomUpdatesAndRestartRequestsEachAskForTheList) {
  socket().clearSent();
  receive("room.update", Json());
  receive("room.update", Json::object());
  creator::dispatchEvent("restartRoomListener");
  auto frames = sent();
  ASSERT_EQ(frames.size(), 3u);
  for (const auto& f : frames) EXPECT_EQ(f, Json({{"action", "room.list"}}));
}

TEST_F(SessionTest, EveryNewLinkAsksForTheRoomsAgainOnceAScreenHasAskedForThem) {
  auto roomLists = [this] {
    size_t n = 0;
    for (const auto& text : socket().sent()) n += engine::parseJson(text) == Json({{"action", "room.list"}});
    return n;
  };
  std::vector<Json> heard;
  creator::addRuntimeListener("updateInstantServers", [&heard](Json& e) { heard.push_back(e["servers"]); });

  // No screen wants the rooms yet: a new link asks for nothing.
  socket().serverClose();
  socket().open();
  EXPECT_EQ(roomLists(), 0u);
  EXPECT_TRUE(heard.empty());

  creator::dispatchEvent("restartRoomListener");
  receive("room.list", Json::array({room("a", "h1")}));
  ASSERT_EQ(heard.size(), 1u);

  // The link drops: the rooms of that connection are stale until the next list.
  socket().serverClose();
  EXPECT_EQ(heard.back(), play::kRoomListLoading);
  EXPECT_EQ(core::globals().serversCurrentlyHosted, Json::array());
  h.advance(core::SignalClient::kMaxBackoffMs + 100);
  EXPECT_EQ(roomLists(), 0u) << "nothing is asked while the link is down";
  socket().open();
  EXPECT_EQ(roomLists(), 1u) << "the link that came back asks at once";

  // A screen that asked while the link was still connecting asks again when it opens: the first went nowhere.
  socket().serverClose();
  h.advance(core::SignalClient::kMaxBackoffMs + 100);
  creator::dispatchEvent("restartRoomListener");
  EXPECT_EQ(roomLists(), 1u);
  socket().open();
  EXPECT_EQ(roomLists(), 2u);
}

TEST_F(SessionTest, AnnouncedPasswordIsAMarkerForPrivateRooms) {
  EXPECT_EQ(play::announcedPassword(""), "");
  EXPECT_EQ(play::announcedPassword("Secret"), "*");
}

TEST_F(SessionTest, StartEngineStartsThePluginAndSwitchesCommandsOnlyOn) {
  core::globals().voiceFix = true;
  plugin->clearCalls();
  play::startEngine();
  std::vector<std::string> expected = {"add_listener", "set_local_port", "start_engine", "stop_hosting",
                                       "start_hosting"};
  EXPECT_EQ(plugin->callNames(), expected);
  EXPECT_EQ(plugin->calls()[1].args, Json::array({19100}));
  EXPECT_EQ(plugin->calls()[4].args, Json::array());

  core::globals().hostedServer = {{"password", "x"}};
  plugin->clearCalls();
  creator::dispatchEvent("activateCommandsOnlyState", {{"activate", false}});
  EXPECT_EQ(plugin->callNames(), std::vector<std::string>{"stop_hosting"});
  EXPECT_TRUE(core::globals().hostedServer.is_null());
  plugin->clearCalls();
  creator::dispatchEvent("activateCommandsOnlyState", {{"activate", "yes"}});
  EXPECT_TRUE(plugin->calls().empty()) << "only true and false switch";
}

}  // namespace
}  // namespace playtest
