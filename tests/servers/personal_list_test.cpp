// The recently played and favourite lists: pages of PocketMine cards and remembered instant servers, the live
// state of those hosts from the room lists, their action alert, join checks and favourite toggle, paging, a
// failed page, and the way back to the screen that opened the list.
#include "servers/personal/personal_list.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/creator/request.h"
#include "engine/services/native.h"
#include "instant_fixture.h"
#include "pocketmine_fixture.h"

namespace instanttest {
namespace {

using servers::personal::kPersonalServersScene;

// A remembered instant server as the backend sends it.
Json host(const std::string& name, Json extra = Json::object()) {
  // The udid is built from the name exactly as in liveRoom(), and this shared value is what ties a
  // remembered server to its live room. Keys in `extra` replace the defaults.
  Json r = {{"serverType", "instant"},
            {"udid", "G:" + name},
            {"userid", 7},
            {"nickname", name},
            {"serverDesc", "About " + name},
            {"dateadded", "2026-12-01 10:00:00"},
            {"artwork", 0},
            {"platform", "apple"},
            {"isFavorited", false}};
  r.update(extra);
  return r;
}

// A PocketMine server of these lists.
Json pocketmine(int id) { return pmtest::server(id, {{"serverType", "pocketmine"}}); }

// The live room of a host, as the signalling server lists it.
Json liveRoom(const std::string& hostName, const std::string& roomId, int connected, Json extra = Json::object()) {
  // The udid names the host and roomId names the room. Keeping them apart lets the tests see that
  // the match is made by host, while a join uses the room's id.
  Json pd = {{"udid", "G:" + hostName}, {"nickname", hostName}, {"gameMode", "Survival"}, {"connectionType", "3g"}};
  pd.update(extra);
  return room(roomId, connected, pd);
}

// Plays the backend and the signalling server for one list: open() starts a visit, page() answers
// its request for servers, and list() from the base class changes which hosts are live.
class PersonalListTest : public RoomScreenTest {
 protected:
  PersonalListTest() {
    servers::personal::registerPersonalServersScene();
    // An empty scene that serves as the place to go back to, so the back button can be tested
    // without building the real profile.
    sceneward::registerScene("profileStand", [](const Json&) { return engine::newGroup(); });
  }

  // Opens a section as the left menu does, or on top of `prevScene` as the profile does.
  void open(const std::string& section, const std::string& prevScene = "") {
    // The stack is emptied first, so a visit does not inherit entries from the one before. With
    // prevScene a second entry goes on top, and popping it later uncovers the entry with the
    // section alone.
    creator::sceneStack::restore();
    creator::sceneStack::update({{"section", section}});
    if (!prevScene.empty()) creator::sceneStack::insert({{"prevScene", prevScene}, {"section", section}});
    sceneward::changeScene(kPersonalServersScene);
    h.advance(300);
  }
  void page(const Json& servers, bool loadMore = false) {
    answer("getPersonalServersList", {{"servers", servers}, {"loadMore", loadMore}});
    h.frames(2);
  }
  std::vector<std::string> rowIds() {
    std::vector<std::string> ids;
    // Without a list on screen the result is an empty vector, so a comparison fails plainly
    // instead of following a null pointer.
    if (auto l = tableView("personalServersList"))
      for (const auto& r : l->rows) ids.push_back(engine::json::toText(r->id));
    return ids;
  }
  // The text of the status of the one instant row on screen.
  std::string status() {
    auto s = std::dynamic_pointer_cast<engine::Text>(h.byId("serverRowStatus"));
    return s ? s->text() : "";
  }
  // Taps the row of `serverName` and returns its action alert, left open.
  engine::OpenAlert alertOf(const std::string& serverName) {
    h.tap(serverName);
    h.frames(2);
    const auto* alert = native().lastAlert();
    // This function returns a value, so ASSERT cannot be used in it; a failed check is recorded
    // and an empty alert is returned. The alert is returned as a copy and stays valid after it has
    // been closed.
    EXPECT_TRUE(alert);
    return alert ? *alert : engine::OpenAlert{};
  }
  void scrollToEnd() {
    const float x = core::globals()._W / 2;
    // Six upward drags of 500 px each, followed by enough time for the scrolling to come to rest,
    // so that the last row comes into view.
    for (int i = 0; i < 6; ++i) h.drag({{x, 600}, {x, 400}, {x, 200}, {x, 100}}, 16);
    h.advance(1500);
  }
};

TEST_F(PersonalListTest, RecentlyPlayedMixesCardsAndRowsInTheBackendsOrder) {
  open("recentlyPlayed");
  EXPECT_TRUE(h.has("Recently played servers"));
  EXPECT_EQ(rowIds(), std::vector<std::string>{"loadingservers"});
  EXPECT_TRUE(h.has("Fetching servers"));
  auto asked = requests("getPersonalServersList");
  // Opening the section sends one request, for page 0 with an empty search, and the loading row
  // stays until it is answered.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].second["section"], "recentlyPlayed");
  EXPECT_EQ(asked[0].second["page"], 0);
  EXPECT_EQ(asked[0].second["searchString"], "");
  EXPECT_FALSE(h.byId("personalBack")) << "opened from the menu: the two menu buttons, no back button";

  page(Json::array({pocketmine(101), host("Alex", {{"dateadded", "2026-12-01 10:00:00"}}), host("Bo")}));
  // Each server brings a spacing row in front of it, so three servers make six rows and the
  // servers sit at the odd indexes.
  EXPECT_EQ(rowIds(),
            (std::vector<std::string>{"spacing", "serverRow", "spacing", "serverRow", "spacing", "serverRow"}));
  auto list = tableView("personalServersList");
  // The row is at least 64 high, follows the image scale upwards and then loses 1: a scale of 1
  // gives 63, and a scale of 1.25 gives 80 - 1 = 79.
  const float instantHeight = std::max(64.f, std::ceil(64 * core::globals().imgsScale)) - 1;
  EXPECT_FLOAT_EQ(list->rows[1]->height, servers::pocketMineCardHeight());
  EXPECT_FLOAT_EQ(list->rows[3]->height, instantHeight);
  EXPECT_FLOAT_EQ(list->rows[2]->height, 12);
  EXPECT_TRUE(h.has("Alex's server"));
  EXPECT_TRUE(h.has("About Alex"));
  EXPECT_TRUE(h.has("By Alex"));

  // The action alert names the date of the last game and the host.
  const engine::OpenAlert alert = alertOf("Alex's server");
  EXPECT_EQ(alert.title, "Alex's server");
  EXPECT_EQ(alert.message, "Last played 2026-12-01\nBy Alex");
  EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Join server", "Favorite server", "View profile", "Cancel"}));
}

TEST_F(PersonalListTest, EachSectionHasItsTitleEmptyTextAndDateLine) {
  struct Case {
    std::string section, title, empty, date;
  } cases[] = {
      {"recentlyPlayed", "Recently played servers", "You have not played on any servers yet", "Last played 2026-12-01"},
      {"favorited", "Favorited servers", "You have no servers favorited yet", "Favorited 2026-12-01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section);
    open(c.section);
    EXPECT_TRUE(h.has(c.title));
    page(Json::array());
    EXPECT_EQ(rowIds(), std::vector<std::string>{"noservers"});
    EXPECT_TRUE(h.has(c.empty)) << h.screenText();
    EXPECT_EQ(servers::personal::dateLine(c.section, "2026-12-01 10:00:00"), c.date);
  }
  // Only the first word of the date counts, and white space before it is skipped.
  EXPECT_EQ(servers::personal::dateLine("favorited", "  yesterday at noon"), "Favorited yesterday");
  // An empty date leaves the wording with its trailing space and is not treated as an error.
  EXPECT_EQ(servers::personal::dateLine("favorited", ""), "Favorited ");
}

TEST_F(PersonalListTest, AnAnswerThatIsNoListOfServersShowsTheEmptyText) {
  // A plain string, a `servers` that is no array, and an array without a single object in it all
  // count as an empty page.
  for (const Json& body : {Json("Success"), Json({{"servers", "many"}}), Json({{"servers", {1, "x", nullptr}}})}) {
    SCOPED_TRACE(body.dump());
    open("favorited");
    answer("getPersonalServersList", body);
    h.frames(2);
    EXPECT_EQ(rowIds(), std::vector<std::string>{"noservers"});
  }
}

TEST_F(PersonalListTest, AHostOutsideTheRoomListIsOfflineAndARoomListBringsItOnline) {
  // Set before the visit, so the host is offline because the room list is empty, whatever an
  // earlier test left in the globals.
  core::globals().serversCurrentlyHosted = Json::array();
  open("favorited");
  page(Json::array({host("Alex", {{"isFavorited", true}})}));
  EXPECT_EQ(status(), "OFFLINE");
  auto statusText = std::dynamic_pointer_cast<engine::Text>(h.byId("serverRowStatus"));
  ASSERT_TRUE(statusText);
  EXPECT_NEAR(statusText->fill.r, 213 / 255.f, 1e-3);
  for (const char* part : {"serverRowLock", "serverRowConnection", "serverRowMode"}) EXPECT_FALSE(h.byId(part)) << part;
  choose("Alex's server", 1);
  ASSERT_TRUE(alertTitled("Server offline"));
  EXPECT_EQ(alertTitled("Server offline")->message, "The server is offline.");

  // A full private room of the host: live, counted, green, with lock, connection icon and game-mode letter.
  const size_t asked = requests("getPersonalServersList").size();
  // The host is found by its udid although its room is called r7 and another room comes first.
  // With 4 of 4 players it is live but full.
  list(Json::array({room("other", 1), liveRoom("Alex", "r7", 4, {{"password", "*"}})}));
  EXPECT_EQ(status(), "4/4 ONLINE");
  // Looked up again, because the room list may have redrawn the row, and the earlier pointer would
  // then show the old text object.
  statusText = std::dynamic_pointer_cast<engine::Text>(h.byId("serverRowStatus"));
  EXPECT_NEAR(statusText->fill.g, 213 / 255.f, 1e-3);
  for (const char* part : {"serverRowLock", "serverRowConnection", "serverRowMode"}) EXPECT_TRUE(h.byId(part)) << part;
  EXPECT_TRUE(h.has("S"));
  EXPECT_EQ(requests("getPersonalServersList").size(), asked) << "the live state needs no new page";
  choose("Alex's server", 1);
  // The room is private as well as full, and choosing to join it ends in this alert.
  ASSERT_TRUE(alertTitled("Server is full"));

  // A list without the host turns the row back.
  list(Json::array({room("other", 1)}));
  EXPECT_EQ(status(), "OFFLINE");
  EXPECT_FALSE(h.byId("serverRowLock"));
}

TEST_F(PersonalListTest, TheRoomListShownBeforeTheVisitCountsAtOnce) {
  // No room list arrives during this visit; the status has to come from the one already held in
  // the globals.
  core::globals().serversCurrentlyHosted = Json::array({liveRoom("Alex", "r7", 2)});
  open("recentlyPlayed");
  page(Json::array({host("Alex")}));
  EXPECT_EQ(status(), "2/4 ONLINE");
}

TEST_F(PersonalListTest, JoiningAPrivateLiveRoomAsksThePasswordAndOpensTheServerPage) {
  // The version code 1 agrees with the app's own, as in the join checks of the row tests, so the
  // attempt gets past that check and reaches the join.
  core::globals().serversCurrentlyHosted =
      Json::array({liveRoom("Alex", "r7", 1, {{"password", "*"}, {"appServersVersionCode", 1}})});
  open("recentlyPlayed");
  page(Json::array({host("Alex")}));
  choose("Alex's server", 1);
  ASSERT_TRUE(field) << "the password window opens";
  field->finish("secret");
  h.frames(2);
  ASSERT_EQ(joins.size(), 1u);
  EXPECT_EQ(joins[0]["kind"], "instant");
  // The remembered server knows its host alone. The room's id comes from the live room, so a join
  // is possible while the host is listed.
  EXPECT_EQ(joins[0]["options"]["room_id"], "r7");
  EXPECT_EQ(joins[0]["options"]["serverID"], "G:Alex");
  EXPECT_EQ(joins[0]["options"]["password"], "secret");
  ASSERT_TRUE(joined);
  joined();
  h.advance(600);
  EXPECT_EQ(sceneward::getCurrScene(), "joinserver");
  EXPECT_EQ(creator::getSceneProperties()["server"], "r7");
  // The server page is told which scene opened it, so the way back leads to this list and not to
  // the home page.
  EXPECT_EQ(creator::getSceneProperties()["prevScene"], kPersonalServersScene);
}

TEST_F(PersonalListTest, UnfavouritingKeepsTheRowWithAnEmptyHeart) {
  // The favourite is recorded both here and in the page's isFavorited. The toggle has to bring the
  // global and the drawn heart to the same state.
  core::globals().favInstantServers = {{"G:Alex", true}};
  open("favorited");
  page(Json::array({host("Alex", {{"isFavorited", true}})}));
  auto heart = h.byId("serverRowHeart");
  ASSERT_TRUE(heart);
  EXPECT_EQ(heart->fields["favorited"], true);
  choose("Alex's server", 2);
  auto sent = requests("favoriteServer");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second["serverType"], "instant");
  EXPECT_EQ(sent[0].second["instantudid"], "G:Alex");
  answer("favoriteServer", "Unfavorited");
  h.frames(2);
  ASSERT_TRUE(alertTitled("Unfavorited"));
  EXPECT_EQ(alertTitled("Unfavorited")->message, "Alex's server has been unfavorited.");
  EXPECT_FALSE(core::globals().favInstantServers.contains("G:Alex"));
  // The server stays listed in the favourites after it was removed from them, so it can be
  // favourited again from the same row.
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"spacing", "serverRow"}));
  heart = h.byId("serverRowHeart");
  ASSERT_TRUE(heart);
  EXPECT_EQ(heart->fields["favorited"], false);

  // Favouriting it again fills the heart with its burst and offers "Unfavorite server" next time.
  native().clickLast(1);
  choose("Alex's server", 2);
  answer("favoriteServer", "Favorited");
  h.frames(2);
  EXPECT_TRUE(h.byId("serverRowHeartGrow"));
  EXPECT_TRUE(core::globals().favInstantServers.contains("G:Alex"));
  native().clickLast(1);
  // The second button offers the opposite of the present state, so its wording shows that the row
  // remembered the last answer.
  EXPECT_EQ(alertOf("Alex's server").buttons.at(1), "Unfavorite server");
}

TEST_F(PersonalListTest, ViewProfileOpensTheHostsProfileWithTheWholeNickname) {
  // The name has 29 characters, more than the 17 that a nickname label keeps at scale 1, so a cut
  // anywhere on the way to the row or the profile would be seen.
  const std::string longName = "AVeryLongNicknameOfTwentyFive";
  open("recentlyPlayed");
  page(Json::array({host(longName, {{"userid", 42}})}));
  EXPECT_TRUE(h.has("By " + longName));
  choose(longName + "'s server", 3);
  h.advance(600);
  EXPECT_EQ(sceneward::getCurrScene(), "profile");
  const Json props = creator::getSceneProperties();
  EXPECT_EQ(props["fetchUdid"], "G:" + longName);
  EXPECT_EQ(props["fetchNick"], longName);
  EXPECT_EQ(props["fetchUserid"], 42);
}

TEST_F(PersonalListTest, ALaterPageFollowsASpacingRowAndAFailedPageStopsThePaging) {
  open("recentlyPlayed");
  Json first = Json::array();
  // Six servers make twelve rows, and loadMore adds the loading row at index 12.
  for (int i = 0; i < 6; ++i) first.push_back(host("H" + std::to_string(i)));
  page(first, true);
  ASSERT_EQ(rowIds().back(), "loadingmoreservers");
  scrollToEnd();
  auto asked = requests("getPersonalServersList");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].second["page"], 1);
  // The request for page 1 is still open, so reaching the end again must not send another.
  scrollToEnd();
  EXPECT_EQ(requests("getPersonalServersList").size(), 2u) << "one page request at a time";

  page(Json::array({pocketmine(5)}), true);
  auto ids = rowIds();
  // The loading row gives way to the new page: 12 old rows, a spacing row at 12, the card at 13
  // and a new loading row at 14 make 15.
  ASSERT_EQ(ids.size(), 15u);
  EXPECT_EQ(ids[12], "spacing");
  EXPECT_EQ(ids[13], "serverRow");
  EXPECT_EQ(ids[14], "loadingmoreservers");

  // Page 2 fails: the alert, the spinner row stays and no later page is asked for.
  scrollToEnd();
  ASSERT_EQ(requests("getPersonalServersList").size(), 3u);
  answer("getPersonalServersList", "down", 500);
  h.frames(2);
  EXPECT_TRUE(alertTitled(creator::kRequestErrorHeader));
  EXPECT_EQ(rowIds().back(), "loadingmoreservers");
  // The loading row is in view again, but after the failure it no longer starts a request.
  scrollToEnd();
  EXPECT_EQ(requests("getPersonalServersList").size(), 3u);
}

TEST_F(PersonalListTest, TheSpinnerUnderAnInstantRowSitsHalfAMarginHigher) {
  struct Case {
    Json last;
    // Half of the 12 px spacing row: below an instant row the spinner sits at 25 - 6 = 19, below a
    // PocketMine card at 25.
    float lift;
  } cases[] = {{host("Alex"), 6}, {pocketmine(3), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last.dump());
    open("recentlyPlayed");
    page(Json::array({c.last}), true);
    auto spinner = h.byId("personalLoadingMore");
    ASSERT_TRUE(spinner);
    EXPECT_FLOAT_EQ(spinner->y, 25 - c.lift);
  }
}

TEST_F(PersonalListTest, OpenedFromTheProfileItGoesBackThere) {
  open("favorited", "profileStand");
  EXPECT_TRUE(h.has("Favorited servers"));
  auto back = h.byId("personalBack");
  ASSERT_TRUE(back);
  h.tap(back);
  h.advance(600);
  EXPECT_EQ(sceneward::getCurrScene(), "profileStand");
  const Json props = creator::getSceneProperties();
  // Going back removes the top entry and with it prevScene. The section is still there because
  // open() also put it in the entry below.
  EXPECT_FALSE(props.contains("prevScene"));
  EXPECT_EQ(props["section"], "favorited") << "the section under the one popped is the profile's own";
}

TEST_F(PersonalListTest, TheCardsUseThePersonalHearts) {
  open("favorited");
  page(Json::array({pocketmine(3), pmtest::server(4, {{"serverType", "pocketmine"}, {"isFavorited", true}})}));
  auto plain = h.byId("pmHeartPlain");
  auto coloured = h.byId("pmHeartColored");
  ASSERT_TRUE(plain);
  ASSERT_TRUE(coloured);
  // The coloured heart belongs to server 4, the one whose record says isFavorited. The request
  // names it by peserverid, where an instant server is named by its host's udid.
  h.tap(coloured);
  auto sent = requests("favoriteServer");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second["peserverid"], 4);
  EXPECT_EQ(sent[0].second["serverType"], "pocketmine");
}

TEST_F(PersonalListTest, AnswersAndRoomListsAfterTheVisitChangeNothing) {
  open("recentlyPlayed");
  // The call's id is taken while the list is still open, so the answer can be delivered to that
  // same request after the page has been left.
  const int id = pending("getPersonalServersList");
  ASSERT_NE(id, 0);
  show("home");
  http().complete(id, 200, Json({{"servers", {host("Alex")}}, {"loadMore", false}}).dump());
  // A room list also reaches the listeners after the visit, and the list that was left must not
  // react to it.
  list(Json::array({liveRoom("Alex", "r7", 1)}));
  h.frames(2);
  EXPECT_FALSE(h.has("Alex's server"));
  EXPECT_FALSE(tableView("personalServersList"));
}

}  // namespace
}  // namespace instanttest
