// The instant-server list: its six tests, plain search, the friends section, pull-to-refresh and its time-out.
// The screenshot it writes (ZONDREL_SCREENSHOTS=<folder> keeps it) is for looking at.
#include <cmath>
#include <cstdlib>
#include <string>

#include "instant_fixture.h"

namespace instanttest {
namespace {

using servers::instant::keepsRoom;

TEST(InstantListRules, TheSixTests) {
  // The cases lean on what room() fills in unless it is overridden: their results need an apple
  // host called host1, creative mode, no password and a limit above three players. Changing those
  // defaults in the fixture changes what this table proves.
  const Json base = room("1", 2, {{"serverName", "Opal Cove"}, {"serverDesc", "Big [castle] 100%"}});
  struct Case {
    const char* name;
    Json change;  // merged into public_data
    int connected;
    std::string section, sort;
    Json sortOptions;
    std::string search;
    bool keeps;
  };
  // Neutral filters keep every room, and with() copies them and changes one key, so a case that
  // drops its room can be traced to that single filter.
  const Json all = {{"platform", "all"}, {"password", "all"}, {"players", "all"}};
  auto with = [&](const char* key, const char* value) {
    Json o = all;
    o[key] = value;
    return o;
  };
  const Case cases[] = {
      {"everything all", {}, 2, "all", "all", all, "", true},
      {"not full keeps 3", {}, 3, "all", "all", with("players", "server is not full"), "", true},
      {"not full drops 4", {}, 4, "all", "all", with("players", "server is not full"), "", false},
      {"search in name, any case", {}, 2, "all", "all", all, "oPAL", true},
      {"search in description", {}, 2, "all", "all", all, "CASTLE", true},
      {"search in host nickname", {}, 2, "all", "all", all, "host1", true},
      {"search is plain: [", {}, 2, "all", "all", all, "[", true},
      {"search is plain: %", {}, 2, "all", "all", all, "0%", true},
      {"search is plain: .", {}, 2, "all", "all", all, ".", false},
      {"protected drops public", {}, 2, "all", "all", with("password", "password protected"), "", false},
      {"protected keeps private",
       {{"password", "*"}},
       2,
       "all",
       "all",
       with("password", "password protected"),
       "",
       true},
      {"no password drops private", {{"password", "*"}}, 2, "all", "all", with("password", "no password"), "", false},
      {"ios keeps apple", {}, 2, "all", "all", with("platform", "ios"), "", true},
      {"android drops apple", {}, 2, "all", "all", with("platform", "android"), "", false},
      {"android keeps google", {{"platform", "google"}}, 2, "all", "all", with("platform", "android"), "", true},
      {"android drops none", {{"platform", "none"}}, 2, "all", "all", with("platform", "android"), "", false},
      {"creative keeps creative", {}, 2, "all", "creative", all, "", true},
      {"survival drops creative", {}, 2, "all", "survival", all, "", false},
      {"friends needs a friend", {}, 2, "friends", "all", all, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json entry = base;
    // A change written as {} is a null Json and not an object, so it is skipped and the base room
    // is tested as it stands. Otherwise the change replaces single keys of public_data and leaves
    // the name and description in place.
    if (c.change.is_object()) entry["public_data"].update(c.change);
    // The player count sits beside public_data and not inside it, so a case cannot set it through
    // `change`. With four places, 3 passes "server is not full" and 4 does not.
    entry["connected"] = c.connected;
    EXPECT_EQ(keepsRoom(entry, c.section, c.sort, c.sortOptions, c.search), c.keeps);
  }
  // The friends section is decided by the entry's own friendsOnline array. The last table case has
  // none and is dropped; the same room with one name in it is kept.
  Json withFriend = base;
  withFriend["friendsOnline"] = Json::array({"Rita"});
  EXPECT_TRUE(keepsRoom(withFriend, "friends", "all", all, ""));
}

// Drives the list through its scene properties and through scroll events sent straight to its
// listener, so a pull has an exact distance that does not depend on how touches are turned into
// scrolling.
class InstantListTest : public RoomScreenTest {
 protected:
  void showList(const std::string& section = "all", const std::string& search = "") {
    show("instantservers", {{"section", "instantservers"},
                            {"additionalSectionData", section},
                            {"sortOptions", {{"platform", "all"}, {"password", "all"}, {"players", "all"}}},
                            {"searchString", search}});
  }
  widgets::TableViewPtr listView() { return tableView("instantServersList"); }
  // Pulls the content `d` px below its rest and lets go, as the list reports a drag and its spring-back.
  void pull(float d) {
    auto l = listView();
    // A failed ASSERT leaves pull() but not the test that called it, so the caller still runs its
    // next lines.
    ASSERT_TRUE(l);
    widgets::ScrollEvent moved;
    moved.type = "contentTouch";
    moved.phase = "moved";
    // The distance is counted from topPadding, which is negative while the refresh row is hidden:
    // with a padding of -80, pull(30) puts the content at -50. The position has to be set before
    // the event, since the event itself carries no distance.
    l->content->y = l->topPadding + d;
    l->userListener(moved);
    // Read between the two events, because the spring-back may start a refresh, which changes
    // topPadding and would spoil the difference.
    pulledBy = l->content->y - l->topPadding;
    widgets::ScrollEvent back;
    back.type = "movingToTopLimit";
    l->userListener(back);
    h.frames(1);
  }
  float pulledBy = 0;
};

TEST_F(InstantListTest, AMixedCaseOrBracketSearchFindsItsRooms) {
  showList("all", "[Red");
  // Room 1 matches by name and room 2 by description, both in another case than the search. Room 3
  // has the word without the bracket, so it would slip in if the bracket were ignored.
  list(Json::array({room("1", 1, {{"serverName", "The [red] base"}}), room("2", 1, {{"serverDesc", "[RED]"}}),
                    room("3", 1, {{"serverName", "Red"}})}));
  EXPECT_TRUE(h.has("The [red] base"));
  EXPECT_TRUE(h.has("World 2"));
  EXPECT_FALSE(h.has("Red"));
}

TEST_F(InstantListTest, TheFriendsSectionNamesTheFriendsInEachRoom) {
  // The keys are the same ids that a room uses as keys in `players`. Of the three players below,
  // G:rita and G:sam are found here and G:other is not, hence two friend entries in the row.
  core::globals().userFriends = {{"G:rita", true}, {"G:sam", true}};
  showList("friends");
  Json both = room("1", 3);
  both["players"] = {{"G:rita", "Rita"}, {"G:sam", "Sam"}, {"G:other", "Other"}};
  list(Json::array({both, room("2", 1)}));
  EXPECT_FALSE(h.has("World 2"));
  auto l = listView();
  ASSERT_TRUE(l);
  auto row = l->findRow("serverRow");
  ASSERT_TRUE(row);
  // A row with friends is taller than a plain one: two friends add 40 to the usual height.
  EXPECT_FLOAT_EQ(row->height, servers::instant::rowSizes().height + 40);
  EXPECT_EQ(h.allById("serverRowFriend").size(), 2u);
  EXPECT_TRUE(h.has(" is playing on this server."));

  showList("friends");
  list(Json::array({room("2", 1)}));
  EXPECT_TRUE(h.has("No friends playing on any\ninstant servers right now."));
}

TEST_F(InstantListTest, PullingThirtyPixelsShowsProgressAndSixtyRefreshesOnce) {
  showList();
  list(Json::array({room("1", 1)}));
  // Later checks compare with this count, so requests made while the list was opening do not
  // matter.
  const int asks = roomListAsks;
  pull(30);
  EXPECT_NEAR(pulledBy, 30, 1);
  auto progressive = std::dynamic_pointer_cast<engine::Sprite>(h.byId("refreshProgressive"));
  ASSERT_TRUE(progressive);
  // The frame is the pull divided by 4 and rounded down: 30 / 4 = 7.5, so frame 7.
  EXPECT_EQ(progressive->frame(), 7);
  // Waits longer than the 1100 ms that is enough for a real refresh below, so a request that is
  // merely late would still be noticed.
  h.advance(2000);
  EXPECT_EQ(roomListAsks, asks) << "a short pull refreshes nothing";

  pull(60);
  h.advance(1100);
  EXPECT_EQ(roomListAsks, asks + 1);
  EXPECT_FALSE(h.has("World 1")) << "the refresh empties the list";
  // The list has not been answered yet, so this pull falls into a running refresh and the count
  // has to stay at one more than before.
  pull(60);
  h.advance(1100);
  EXPECT_EQ(roomListAsks, asks + 1) << "no second refresh before the list arrives";

  list(Json::array({room("1", 1), room("2", 1)}));
  EXPECT_TRUE(h.has("World 2")) << "a refresh brings in the rooms that came online";
  // The arriving list ends the refresh and puts the padding back to -80, which hides the refresh
  // row again.
  EXPECT_FLOAT_EQ(listView()->topPadding, -80);
}

TEST_F(InstantListTest, APullShowsTheProgressFrameOfItsDistance) {
  showList();
  list(Json::array({room("1", 1)}));
  auto l = listView();
  ASSERT_TRUE(l);
  h.touch("began", 160, 200);
  for (int i = 1; i <= 20; ++i) h.touch("moved", 160, 200 + 6 * i);
  h.frames(1);
  // The finger travels 20 steps of 6, which is 120 px, but the content may follow by less. The
  // expected frame is therefore worked out from where the content really is.
  const float d = l->content->y - l->topPadding;
  auto progressive = std::dynamic_pointer_cast<engine::Sprite>(h.byId("refreshProgressive"));
  ASSERT_TRUE(progressive);
  const int n = static_cast<int>(std::floor(d / 4));
  // Frames 1 to 12 cover pulls from 4 px to just under 52 px. Outside that range the formula has
  // no frame to compare with, so the test stops here.
  ASSERT_GE(n, 1);
  ASSERT_LE(n, 12);
  EXPECT_TRUE(progressive->isVisible);
  EXPECT_EQ(progressive->frame(), n);
  h.touch("ended", 160, 320);
  h.frames(30);
}

TEST_F(InstantListTest, ALongDragAndReleaseRefreshes) {
  showList();
  list(Json::array({room("1", 1)}));
  const int asks = roomListAsks;
  auto l = listView();
  ASSERT_TRUE(l);
  float y = 150;
  h.touch("began", 160, y);
  // The finger moves 60 times 6 px, from 150 to 510. The step updates y itself, so the release
  // below happens where the last move ended and adds no extra movement.
  for (int i = 0; i < 60; ++i) h.touch("moved", 160, y += 6);
  h.frames(1);
  // 48 is the twelfth and last progress frame times 4 px; a shorter pull would make the checks on
  // the refresh below meaningless.
  ASSERT_GT(l->content->y - l->topPadding, 48) << "pulled past the progress frames";
  h.touch("ended", 160, y);
  h.frames(30);
  h.advance(1100);
  EXPECT_EQ(roomListAsks, asks + 1);
  EXPECT_FLOAT_EQ(l->topPadding, -40) << "half of the refresh row stays in view";
}

TEST_F(InstantListTest, ARefreshWithoutAnAnswerGivesUpAndCanBeRefreshedAgain) {
  showList();
  list(Json::array({room("1", 1)}));
  const int asks = roomListAsks;
  pull(60);
  h.advance(1100);
  ASSERT_EQ(roomListAsks, asks + 1);
  // No room list is sent here, so the time-out alone ends the refresh. The padding closes and the
  // empty text appears, as the refresh had already cleared the rows.
  h.advance(servers::instant::kRefreshTimeoutMs);
  EXPECT_FLOAT_EQ(listView()->topPadding, -80);
  EXPECT_TRUE(h.has("No servers online right now.\nBe the first to host!"));
  // A second request shows that giving up also ends the waiting state, which would otherwise
  // swallow this pull like the repeated one in the test above.
  pull(60);
  h.advance(1100);
  EXPECT_EQ(roomListAsks, asks + 2);
}

TEST_F(InstantListTest, SwitchingSectionsKeepsTheSegmentFiltersAndSearch) {
  // Sort, platform and search all differ from their neutral values, so a section switch that reset
  // any of them would show up in the checks below.
  show("instantservers", {{"section", "instantservers"},
                          {"additionalSectionData", "all"},
                          {"sort", "survival"},
                          {"sortOptions", {{"platform", "ios"}, {"password", "all"}, {"players", "all"}}},
                          {"searchString", "cove"}});
  auto friendsHalf = h.byId("section:friends");
  ASSERT_TRUE(friendsHalf);
  h.tap(friendsHalf);
  h.frames(30);
  Json props = creator::getSceneProperties();
  EXPECT_EQ(props["additionalSectionData"], "friends");
  EXPECT_EQ(props["sort"], "survival");
  EXPECT_EQ(props["sortOptions"]["platform"], "ios");
  EXPECT_EQ(props["searchString"], "cove");
  EXPECT_EQ(sceneward::getCurrScene(), "instantservers");
}

TEST_F(InstantListTest, OddRoomRecordsAreDrawnWithDefaults) {
  core::globals().userFriends = {{"G:rita", true}};
  // The records cover entries that are no objects, fields of the wrong type, a player count far
  // beyond an int and a nickname of 300 bytes that are not valid UTF-8. Drawing must neither throw
  // nor leave the scene.
  const Json odd = Json::array(
      {Json::array(), 7, Json{{"id", nullptr}, {"connected", "x"}, {"public_data", 5}, {"players", "x"}},
       Json{{"id", "2"},
            {"connected", 1e300},
            {"public_data",
             {{"serverName", 12}, {"password", 0}, {"artwork", "1"}, {"userid", "1e9"}, {"gameMode", ""}}}},
       Json{{"id", "3"}, {"players", {{"G:rita", 5}}}, {"public_data", {{"nickname", std::string(300, '\xff')}}}}});
  // Each section gets the list twice, since the first list fills the rows and the next one meets
  // rows that already exist.
  for (const char* section : {"all", "friends"}) {
    SCOPED_TRACE(section);
    showList(section);
    list(odd);
    list(odd);
    h.frames(5);
    EXPECT_EQ(sceneward::getCurrScene(), "instantservers");
  }
  show("home");
  list(odd);
  list(odd);
  EXPECT_EQ(sceneward::getCurrScene(), "home");
}

TEST_F(InstantListTest, Screenshot) {
  core::globals().userFriends = {{"G:rita", true}};
  showList();
  Json busy = room("1", 3,
                   {{"serverName", "Opal Cove"},
                    {"serverDesc", "Castles and farms\nfor everyone"},
                    {"password", "*"},
                    {"platform", "google"},
                    {"connectionType", "3g"}});
  list(Json::array({busy, room("2", 4, {{"gameMode", "Survival"}}), room("3", 1)}));
  h.frames(5);
  // getenv gives null when the variable is not set, and a std::string must not be built from null,
  // so the pointer is tested before the folder is joined to the name.
  const char* keep = std::getenv("ZONDREL_SCREENSHOTS");
  EXPECT_NE(h.screenshot(keep ? std::string(keep) + "/instant_list.png" : "instant_list.png"), "");
}

}  // namespace
}  // namespace instanttest
