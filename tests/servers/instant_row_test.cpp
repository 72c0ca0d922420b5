// The instant-server row: its text cuts, its thumbnail's file name, the lock, the join checks in their order,
// the favourite toggle and the paging of the room feed, on the home page's list.
#include <string>

#include "engine/services/files.h"
#include "engine/services/native.h"
#include "instant_fixture.h"

namespace instanttest {
namespace {

using servers::instant::descriptionLabel;
using servers::instant::nicknameLabel;

// Repeats the whole string, so a character of several bytes is never split; a count of zero or
// less gives an empty string.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(InstantRowTexts, CutsEndOnWholeCharacters) {
  struct Case {
    const char* name;
    std::string text;
    float scale;
    bool nickname;
    std::string want;
  };
  // A nickname keeps 17 characters and the two dots come on top of them, while a description is
  // cut without a mark. The description limit grows with the width: 24 * 375 / 320 = 28.125, so 28
  // characters. Lengths count characters and not bytes, as the two-byte and four-byte cases show.
  const Case cases[] = {
      {"17-character nickname stays whole", repeat("n", 17), 1, true, repeat("n", 17)},
      {"18-character nickname is cut", repeat("n", 18), 1, true, repeat("n", 17) + ".."},
      {"nickname of two-byte letters", repeat("\xc3\xa9", 20), 1, true, repeat("\xc3\xa9", 17) + ".."},
      {"30-character description shows 24", repeat("d", 30), 1, false, repeat("d", 24)},
      {"375 wide shows 28", repeat("d", 30), 375.f / 320, false, repeat("d", 28)},
      {"line feeds become a full stop", "a\n\nb", 1, false, "a. b"},
      {"carriage returns go", "a\r\r\nb", 1, false, "a. b"},
      {"four-byte characters stay whole", repeat("\xf0\x9f\x98\x80", 30), 1, false, repeat("\xf0\x9f\x98\x80", 24)},
      {"stray bytes are dropped",
       "a\xff\x80"
       "b",
       1, false, "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.nickname ? nicknameLabel(c.text, c.scale) : descriptionLabel(c.text, c.scale), c.want);
  }
}

// Opens the home page before each test, so a test can send a room list at once and find its rows
// in homeList.
class InstantRowTest : public RoomScreenTest {
 protected:
  InstantRowTest() { show("home"); }
  // The sign-in alert is titled after the platform's game service, so the expected title is chosen
  // from the same global that holds the system's name.
  static std::string signInTitle() { return core::globals().os == "Android" ? "Game Services" : "Game Center"; }
};

TEST_F(InstantRowTest, TheThumbnailFileNeedsAWholeNumberUserid) {
  struct Case {
    Json userid;
    std::string want;
  };
  // A number and a string of digits give the same name. A sign, a fraction, a letter or a path
  // character gives none, because the userid becomes part of a file name.
  const Case cases[] = {{42, "ti-42.jpg"}, {"42", "ti-42.jpg"}, {"../42", ""}, {"4a", ""},
                        {-3, ""},          {"-3", ""},          {1.5, ""},     {nullptr, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.userid.dump());
    EXPECT_EQ(servers::instant::thumbnailFile({{"userid", c.userid}}), c.want);
    // The address must be empty in exactly the cases where the file name is, so that no download
    // starts without a file to store it in.
    EXPECT_EQ(servers::instant::thumbnailUrl({{"userid", c.userid}}, servers::instant::rowSizes()).empty(),
              c.want.empty());
  }
}

TEST_F(InstantRowTest, OnlyAnEmptyPasswordLeavesTheLockOffAndNoPasswordIsShown) {
  // One lock for three rooms: the room without a password and the one whose password is null stay
  // unlocked, and the one with text gets it.
  list(Json::array({room("1", 1), room("2", 1, {{"password", "opal7"}}), room("3", 1, {{"password", nullptr}})}));
  EXPECT_EQ(h.allById("serverRowLock").size(), 1u);
  choose("World 2", 4);
  for (const auto& t : h.texts()) EXPECT_EQ(t.find("opal7"), std::string::npos) << t;
  for (const auto& a : native().alerts()) EXPECT_EQ(a.message.find("opal7"), std::string::npos);
}

TEST_F(InstantRowTest, TheJoinChecksRunInOrder) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    Json rooms;         // the first room list
    Json later;         // a later list, or null
    std::string alert;  // the alert that ends the attempt, "" for none
    bool asksPassword;
    bool joins;
    bool opensPage;  // the page opens at once, without a join
  };
  auto& g = core::globals();
  // This room's udid marks it as the user's own, which the hosting check treats apart: another
  // room ends in "Could not join", while this one asks for its password and then opens its page
  // without a join.
  const Json mine = room("me", 1, {{"udid", "G:me"}, {"password", "*"}});
  // Where two checks could both apply, the case fixes which comes first: a room that has left
  // reports offline, and a private room of another version asks for its password before it reports
  // the mismatch.
  const Case cases[] = {
      {"signed out", [&] { g.gamecenter = false; }, Json::array({room("1", 1)}), nullptr, signInTitle(), false, false,
       false},
      {"offline before full", nullptr, Json::array({room("1", 1)}), Json::array(), "Server offline", false, false,
       false},
      {"full", nullptr, Json::array({room("1", 1)}), Json::array({room("1", 4)}), "Server is full", false, false,
       false},
      {"hosting",
       [&] {
         g.hostedServer = {{"serverName", "Mine"}};
       },
       Json::array({room("1", 1)}), nullptr, "Could not join", false, false, false},
      {"hosting, own private room",
       [&] {
         g.hostedServer = {{"serverName", "Mine"}};
       },
       Json::array({mine}), nullptr, "", true, false, true},
      {"private, then version", nullptr, Json::array({room("1", 1, {{"password", "*"}, {"appServersVersionCode", 7}})}),
       nullptr, "Version mismatch", true, false, false},
      {"no version code", nullptr, Json::array({room("1", 1)}), nullptr, "", false, true, false},
      {"same version code", nullptr, Json::array({room("1", 1, {{"appServersVersionCode", 1}})}), nullptr, "", false,
       true, false},
      {"simulator", [&] { g.environment = "simulator"; }, Json::array({room("1", 1)}), nullptr, "", false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture, so the globals, the recorded joins and the password field are
    // put back first; otherwise the signed-out or hosting state would leak into the next case.
    g.gamecenter = true;
    g.hostedServer = nullptr;
    g.environment = "device";
    joins.clear();
    field.reset();
    show("home");
    list(c.rooms);
    // The second list arrives while the row is already on screen, so the tap has to be judged by
    // the newest state and not by the one the row was first drawn with.
    if (!c.later.is_null()) list(c.later);
    // Runs after the lists have been drawn, so the changed global is met by the join attempt and
    // not by the filling of the page.
    if (c.setUp) c.setUp();
    // Taken from the first list, because the later one may be empty while the row of the departed
    // room can still be tapped.
    const std::string name = c.rooms[0]["public_data"]["serverName"];
    while (!native().alerts().empty()) native().clickLast(1);
    h.frames(30);
    choose(name, 1);
    if (c.asksPassword) {
      ASSERT_TRUE(field) << "the password window opens";
      field->finish("typed");
      h.frames(2);
    } else {
      EXPECT_FALSE(field);
    }
    if (!c.alert.empty()) {
      ASSERT_TRUE(native().lastAlert());
      EXPECT_EQ(native().lastAlert()->title, c.alert);
    } else {
      // The title after << is evaluated only when the check fails, that is when there is an alert,
      // so the pointer is not followed when it is null.
      EXPECT_FALSE(native().lastAlert()) << native().lastAlert()->title;
    }
    EXPECT_EQ(joins.size(), c.joins ? 1u : 0u);
    if (c.joins) {
      EXPECT_EQ(joins[0]["kind"], "instant");
      // Two different ids travel with a join: room_id is the id of the live room, and serverID is
      // the udid of its host.
      EXPECT_EQ(joins[0]["options"]["room_id"], c.rooms[0]["id"]);
      EXPECT_EQ(joins[0]["options"]["serverID"], c.rooms[0]["public_data"]["udid"]);
      // Lets the pending join succeed. The page is expected to open after this call, whereas the
      // cases marked opensPage reach it without any join.
      joined();
      h.frames(30);
    }
    h.frames(30);
    // The || binds tighter than the ?:, so either flag leads to "joinserver" and their absence
    // means the home page is still showing.
    EXPECT_EQ(sceneward::getCurrScene(), c.joins || c.opensPage ? "joinserver" : "home");
    if (c.joins || c.opensPage) {
      EXPECT_EQ(creator::getSceneProperties()["server"], c.rooms[0]["id"]);
    }
    while (!native().alerts().empty()) native().clickLast(1);
  }
}

TEST_F(InstantRowTest, ThePasswordTypedTravelsToTheJoin) {
  // The listed "*" marks the room as private; what the join carries is the text typed into the
  // field.
  list(Json::array({room("1", 1, {{"password", "*"}})}));
  choose("World 1", 1);
  ASSERT_TRUE(field);
  field->finish("opal7");
  h.frames(2);
  ASSERT_EQ(joins.size(), 1u);
  EXPECT_EQ(joins[0]["options"]["password"], "opal7");
}

TEST_F(InstantRowTest, TheFavouriteToggleAsksForSignInFirstAndShowsTheAnsweredState) {
  auto& g = core::globals();
  list(Json::array({room("1", 1)}));
  g.gamecenter = false;
  choose("World 1", 2);
  EXPECT_TRUE(requests("favoriteServer").empty()) << "nothing is sent for a signed-out user";
  ASSERT_TRUE(native().lastAlert());
  EXPECT_EQ(native().lastAlert()->title, signInTitle());
  // Closes the alert and lets some frames pass, so that the next tap reaches the row again.
  native().clickLast(1);
  h.frames(30);

  g.gamecenter = true;
  choose("World 1", 2);
  auto sent = requests("favoriteServer");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second["serverType"], "instant");
  EXPECT_EQ(sent[0].second["instantudid"], "G:host1");
  // The new state comes from the wording of the answer. "Favorited" adds the host's udid to the
  // favourites, "Unfavorited" removes it, and both refill or empty the heart and show an alert.
  answer("favoriteServer", "Favorited");
  h.frames(2);
  EXPECT_TRUE(g.favInstantServers.contains("G:host1"));
  EXPECT_EQ(native().lastAlert()->title, "Favorited");
  EXPECT_EQ(native().lastAlert()->message, "You have favorited Host1's server.");
  ASSERT_TRUE(h.byId("serverRowHeart"));
  EXPECT_EQ(h.byId("serverRowHeart")->fields["favorited"], true);
  native().clickLast(1);
  h.frames(30);

  choose("World 1", 2);
  answer("favoriteServer", "Unfavorited");
  h.frames(2);
  EXPECT_FALSE(g.favInstantServers.contains("G:host1"));
  EXPECT_EQ(native().lastAlert()->title, "Unfavorited");
  EXPECT_EQ(h.byId("serverRowHeart")->fields["favorited"], false);
  native().clickLast(1);
  h.frames(30);

  // Counted before the row is tapped, so an equal count afterwards means that the action alert was
  // closed and the unknown answer added none of its own.
  const size_t alerts = native().alerts().size();
  choose("World 1", 2);
  answer("favoriteServer", "Maybe");
  h.frames(2);
  EXPECT_EQ(native().alerts().size(), alerts) << "another answer changes nothing and shows nothing";
}

TEST_F(InstantRowTest, ThirtyOneRoomsFillInTwoPagesAndARefillShowsEachOnce) {
  Json rooms = Json::array();
  for (int i = 1; i <= 31; ++i) rooms.push_back(room(std::to_string(i), 1));
  list(rooms);
  // The first list fills at most 30 rows. Room 31 is left over, which is why a loading row stands
  // at the end.
  EXPECT_EQ(rowsWithId("homeList", "serverRow"), 30);
  EXPECT_EQ(rowsWithId("homeList", "loadingmoreservers"), 1);
  // The same list again adds the one room left: 30 + 1 = 31 rows. Rooms already shown are not
  // repeated, and the loading row goes because nothing remains.
  list(rooms);
  EXPECT_EQ(rowsWithId("homeList", "serverRow"), 31);
  EXPECT_EQ(rowsWithId("homeList", "loadingmoreservers"), 0);
  auto l = tableView("homeList");
  ASSERT_TRUE(l);
  // Far beyond the end of the content on purpose: reaching the bottom with no loading row left
  // must not add rows.
  l->scrollToY(-100000);
  h.frames(30);
  EXPECT_EQ(rowsWithId("homeList", "serverRow"), 31);
}

TEST_F(InstantRowTest, ARoomThatLeavesShowsOfflineInRedAndOneThatFillsShowsFull) {
  list(Json::array({room("1", 1), room("2", 2)}));
  // Room 1 is not in this list, yet its row stays and counts 0 of 4; room 2 goes from 2 to 4
  // players and turns full in place.
  list(Json::array({room("2", 4)}));
  EXPECT_TRUE(h.has("0/4 OFFLINE"));
  EXPECT_TRUE(h.has("4/4 FULL"));
}

TEST_F(InstantRowTest, AnArtworkWithoutAWholeNumberUseridGetsThePlaceholderWithoutADownload) {
  // Both rooms announce artwork, but the first has a userid that gives no file name. It gets its
  // placeholder at once, while the second shows a spinner until its download ends.
  list(
      Json::array({room("1", 1, {{"artwork", 1}, {"userid", "../7"}}), room("2", 1, {{"artwork", 1}, {"userid", 7}})}));
  h.frames(2);
  int downloads = 0;
  // Other requests may be waiting as well, so the artwork ones are picked out by their path before
  // they are counted.
  for (const auto* c : http().pending()) {
    if (c->request.url.find("pelloway/artworks/") == std::string::npos) continue;
    ++downloads;
    EXPECT_NE(c->request.url.find("pelloway/artworks/7/7.jpg?t="), std::string::npos) << c->request.url;
    ASSERT_TRUE(c->request.downloadTo);
    EXPECT_EQ(c->request.downloadTo->filename, "ti-7.jpg");
  }
  EXPECT_EQ(downloads, 1);
  EXPECT_EQ(h.allById("serverRowThumbnailMissing").size(), 1u);
  EXPECT_EQ(h.allById("serverRowSpinner").size(), 1u);

  // A failed download leaves the placeholder and no file; it is not tried again in the visit.
  const auto* call = http().pendingWithUrl("pelloway/artworks/7/");
  ASSERT_TRUE(call);
  // The 404 comes with a body, which must not be left behind as the thumbnail file. The
  // placeholder count then rises from one to two.
  http().complete(call->id, 404, "missing");
  h.frames(2);
  EXPECT_EQ(h.allById("serverRowThumbnailMissing").size(), 2u);
  EXPECT_FALSE(engine::files::exists("ti-7.jpg", engine::BaseDir::Temporary));
  list(Json::array({room("1", 1), room("2", 1)}));
  EXPECT_FALSE(http().pendingWithUrl("pelloway/artworks/"));
}

TEST_F(InstantRowTest, ADownloadedArtworkIsDrawnAndALateOneIsDropped) {
  list(Json::array({room("2", 1, {{"artwork", 1}, {"userid", 7}})}));
  const auto* call = http().pendingWithUrl("pelloway/artworks/7/");
  ASSERT_TRUE(call);
  // The body has to be a real image for the thumbnail to be drawn, so the bytes of a bundled
  // picture are used.
  const std::string png = *engine::files::read("heart.png", engine::BaseDir::Resource);
  http().complete(call->id, 200, png);
  h.frames(2);
  EXPECT_EQ(h.allById("serverRowThumbnail").size(), 1u);

  show("home");
  list(Json::array({room("3", 1, {{"artwork", 1}, {"userid", 8}})}));
  const auto* late = http().pendingWithUrl("pelloway/artworks/8/");
  ASSERT_TRUE(late);
  // The id is copied because `late` points at a pending call, and leaving the page may change the
  // pending calls.
  const int lateId = late->id;
  show("instantservers");
  http().complete(lateId, 200, png);
  h.frames(2);
  EXPECT_TRUE(h.allById("serverRowThumbnail").empty()) << "the answer of a page that was left draws nothing";
}

TEST_F(InstantRowTest, TheHeartsFollowTheNextSignInAnswerOnce) {
  list(Json::array({room("1", 1), room("2", 1)}));
  auto hearts = [&] {
    int filled = 0;
    for (const auto& heart : h.allById("serverRowHeart")) filled += heart->fields["favorited"] == true;
    return filled;
  };
  EXPECT_EQ(hearts(), 0);
  // Changing the global alone redraws nothing here; the event makes the hearts look at it again,
  // and one of the two hosts is now a favourite.
  core::globals().favInstantServers = {{"G:host2", true}};
  creator::dispatchEvent("got_gamecenter_info");
  h.frames(2);
  EXPECT_EQ(hearts(), 1);
  // Both hosts are favourites now, but the listener has already been used up by the first event,
  // so the count stays at one.
  core::globals().favInstantServers = {{"G:host1", true}, {"G:host2", true}};
  creator::dispatchEvent("got_gamecenter_info");
  h.frames(2);
  EXPECT_EQ(hearts(), 1) << "the refresh listens once";
}

TEST_F(InstantRowTest, AnEmptyFirstListLeavesTheEmptyTextForTheVisit) {
  // An empty first list settles the visit: the empty text takes the place of the rows, and a room
  // that arrives later does not replace it.
  list(Json::array());
  EXPECT_EQ(rowsWithId("homeList", "noservers"), 1);
  list(Json::array({room("1", 1)}));
  EXPECT_EQ(rowsWithId("homeList", "noservers"), 1);
  EXPECT_FALSE(h.has("World 1"));
}

TEST_F(InstantRowTest, TheRememberedLookShowsOnlyWhetherTheHostIsOn) {
  struct Case {
    std::string status;
    int connected;
    std::string label;
    bool details;  // lock, connection and game mode
  };
  // In this look a full host still reads ONLINE with its count, unlike the home page's FULL. An
  // offline host loses the count together with the lock, connection and game mode.
  const Case cases[] = {
      {"online", 2, "2/4 ONLINE", true}, {"full", 4, "4/4 ONLINE", true}, {"offline", 0, "OFFLINE", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    Json entry = servers::instant::makeEntry(room("1", c.connected, {{"password", "*"}}));
    // The status is set between making and preparing the entry, so that whatever prepareEntry
    // derives already sees it.
    entry["serverStatus"] = c.status;
    servers::instant::prepareEntry(entry);
    auto view = engine::newGroup();
    servers::instant::drawServerRow(*view, entry, servers::instant::RowLook::Personal, nullptr);
    auto has = [&](const std::string& id) {
      for (const auto& o : view->children())
        if (o->id == id) return true;
      return false;
    };
    std::string status;
    for (const auto& o : view->children())
      if (o->id == "serverRowStatus") status = std::dynamic_pointer_cast<engine::Text>(o)->text();
    EXPECT_EQ(status, c.label);
    EXPECT_EQ(has("serverRowLock"), c.details);
    EXPECT_EQ(has("serverRowConnection"), c.details);
    EXPECT_EQ(has("serverRowMode"), c.details);
    // The view was drawn outside any scene, so no scene change would clear it away before the next
    // case.
    engine::remove(view);
  }
}

}  // namespace
}  // namespace instanttest
