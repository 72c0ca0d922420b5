// The invitation list as a user meets it: live and offline pills from the room list, the viewed mark that
// starts the join checks against the inviter's live room, marking everything read, paging and the empty list.
#include "social/invites/invites.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/invites_join.h"
#include "core/creator/builders/input_windows.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "engine/paths.h"
#include "servers/instant_fixture.h"
#include "support/app_fixture.h"
#include "ui/menu/menu.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/table_view.h"

namespace {

using engine::Json;
namespace json = engine::json;
namespace inv = social::invites;
using instanttest::room;

// One host string feeds the udid, the nickname and, unless roomId is given, the room id. invite(1,
// "1", true) therefore has udid G:host1, userid 101, nickname Host1 and roomid 1. Two invitations
// with different ids but the same host count as coming from one inviter.
Json invite(int id, const std::string& host, bool isNew, const std::string& roomId = "") {
  return {{"id", id},
          {"udid", "G:host" + host},
          {"userid", 100 + id},
          {"nickname", "Host" + host},
          {"roomid", roomId.empty() ? host : roomId},
          {"timestamp", 1700000000},
          {"isNew", isNew}};
}

// True when `object` or one of the objects inside it has this id.
bool holds(const engine::ObjectPtr& object, const std::string& id) {
  // Searches depth first and counts the object itself, so a null pointer simply ends that branch
  // with false.
  if (!object) return false;
  if (object->id == id) return true;
  // The cast yields null for anything that is not a group, which makes such objects the leaves of
  // the recursion.
  if (auto group = std::dynamic_pointer_cast<engine::Group>(object))
    for (const auto& child : group->children())
      if (holds(child, id)) return true;
  return false;
}

// The path is built from the source directory, so the test does not depend on the working
// directory. A file that cannot be opened hands an empty string to the parser.
Json fixture(const std::string& name) {
  std::ifstream in(engine::sourceDir() + "/devpeer/fixtures/" + name + ".json");
  std::stringstream text;
  text << in.rdbuf();
  return engine::parseJson(text.str());
}

TEST(InviteRows, MarksNamesAndDaysReadAsTheRowsShowThem) {
  EXPECT_EQ(inv::connectionMark("wifi"), "serverlist-wifi-white.png");
  EXPECT_EQ(inv::connectionMark("3g"), "serverlist-3g-white.png");
  // The value selects a mark and is not pasted into a file name: "4g" must not become
  // serverlist-4g-white.png. Numbers and null are included because the value comes from JSON of
  // any type.
  for (const Json& other : {Json("4g"), Json("../x"), Json(""), Json(3), Json()})
    EXPECT_EQ(inv::connectionMark(other), "") << other.dump();
  EXPECT_EQ(inv::platformMark("apple"), "serverlist-ios-white.png");
  // Unlike the connection mark, this one has a fallback: whatever is not "apple", null included,
  // gets the Android picture.
  for (const Json& other : {Json("google"), Json("none"), Json()})
    EXPECT_EQ(inv::platformMark(other), "serverlist-android-white.png") << other.dump();

  // Only a missing key or an empty string means no password. The number 0 still counts as one, so
  // a plain truthiness test would break the second check.
  EXPECT_TRUE(inv::announcesPassword({{"password", "*"}}));
  EXPECT_TRUE(inv::announcesPassword({{"password", 0}}));
  EXPECT_FALSE(inv::announcesPassword({{"password", ""}}));
  EXPECT_FALSE(inv::announcesPassword(Json::object()));

  const Json inv1 = invite(1, "1", true);
  const Json live = room("1", 1, {{"serverName", std::string(40, 'n')}});
  EXPECT_EQ(inv::serverNameLabel(inv1, &live, 1), std::string(29, 'n')) << "29 characters on a 320-wide screen";
  EXPECT_EQ(inv::serverNameLabel(inv1, nullptr, 1), "Host1's server");
  const Json accented = room("1", 1, {{"serverName", "\xC3\xA9" + std::string(40, 'e')}});
  // The limit grows with the screen width and counts characters, not bytes: 34 characters are kept
  // here, the accented one taking two bytes, 35 bytes in all. A cut at 34 bytes would leave only
  // 32 e's.
  EXPECT_EQ(inv::serverNameLabel(inv1, &accented, 375 / 320.f), "\xC3\xA9" + std::string(33, 'e'));

  // The day is the UTC day. In a zone two hours ahead the same moment already falls on 2023-11-15,
  // so formatting in local time would make this depend on the machine.
  EXPECT_EQ(inv::inviteDate(1700000000), "2023-11-14");  // 22:13 UTC
  EXPECT_EQ(inv::inviteDate("1700000000"), "2023-11-14");
  EXPECT_EQ(inv::inviteDate("soon"), "");
  EXPECT_EQ(inv::inviteDate(Json()), "");
}

// Drives the list through a visit: open() shows the scene and lets its first request go out,
// page() answers that request, rooms() changes who is live, and taps on rows are answered by name.
// The join itself is replaced by a recorder, so tests decide when it finishes.
class InviteList : public test::AppTest {
 protected:
  InviteList() {
    menu::resetMenuFrame();
    creator::resetToolbarGesture();
    auto& g = core::globals();
    g.gamecenter = true;
    g.udid = "G:me";
    g.nickname = "Me";
    g.isGoogleResize = false;
    g.environment = "device";
    // Records the attempt and holds the callback back. Nothing counts as joined until a test calls
    // joined(), which allows checks on the state in between.
    g.joinServer = [this](const std::string& kind, const Json& options, std::function<void()> onJoined) {
      joins.push_back({{"kind", kind}, {"options", options}});
      joined = std::move(onJoined);
    };
    // Keeps the latest input field so that a test can type into it. The lambda captures this
    // fixture, which is why the destructor has to take the maker out again.
    creator::setInputFieldMaker([this](const creator::InputFieldSpec& spec) {
      auto f = std::make_shared<instanttest::TypedField>(spec);
      field = f;
      return f;
    });
    creator::sceneStack::restore();
    app::plantInviteJoinChecks();
    inv::registerInvitesScene();
    for (const char* name : {"home", "joinserver", "profile"})
      sceneward::registerScene(name, [](const Json&) { return engine::ObjectPtr(engine::newGroup()); });
  }
  ~InviteList() override {
    creator::setInputFieldMaker(nullptr);
    inv::joinChecksSlot() = nullptr;
    menu::resetMenuFrame();
    creator::resetToolbarGesture();
  }
  // The room list is set before the scene opens, so that the first page is already matched against
  // it. The counter's listener comes last, because one added before the scene change would be
  // dropped by it.
  void open(const Json& rooms = Json::array()) {
    core::globals().serversCurrentlyHosted = rooms;
    creator::sceneStack::update({{"section", "invites"}});
    sceneward::changeScene(inv::kInvitesScene);
    h.advance(400);
    // The left menu drops every listener of the counters' refresh when a scene is left: count afresh.
    creator::addRuntimeListener("updateLeftMenuInfo", [this](Json&) { ++menuRefreshes; });
  }
  // Delivers a room list to a scene that is already open, whereas open() only seeds the global
  // one. The frames let the rows redraw before a test looks at them.
  void rooms(const Json& list) {
    creator::dispatchEvent("updateInstantServers", {{"servers", list}});
    h.frames(2);
  }
  void page(const Json& invites, bool loadMore) {
    answer("getInvites", {{"invites", invites}, {"loadMore", loadMore}});
  }
  widgets::TableViewPtr list() { return std::dynamic_pointer_cast<widgets::TableView>(h.byId("invitesList")); }
  std::vector<std::string> rowIds() {
    std::vector<std::string> ids;
    if (auto l = list())
      for (const auto& r : l->rows) ids.push_back(json::toText(r->id));
    return ids;
  }
  // What the pill of invitation row `index` (1-based among the list's rows) says: "live" or "OFFLINE".
  std::string pill(int index) {
    // Row 1 is the mark-all row, so the first invitation is index 2. The list must be on screen,
    // since list() is dereferenced unchecked here.
    auto row = list()->rowAt(index);
    // A row may exist in the table without a view; the separate text keeps that apart from an
    // offline pill.
    if (!row || !row->view) return "not drawn";
    for (const auto& child : row->view->children())
      if (child->id == "invitePill") return holds(child, "inviteOnlineDot") ? "live" : "OFFLINE";
    return "none";
  }
  // Returns the parameters of request number i, counted from 0, without the two fields shared by
  // requests in general, so tests can compare the whole object. An index past the end gives null,
  // which fails a comparison instead of reading out of bounds.
  Json sent(const std::string& name, size_t i) {
    auto all = requests(name);
    if (i >= all.size()) return Json();
    Json p = all[i].second;
    p.erase("appToken");
    p.erase("zuid");
    return p;
  }
  void shot(const std::string& name) {
    // With the variable set, the picture goes into that directory; otherwise the bare name is
    // passed on.
    const char* keep = std::getenv("ZONDREL_SCREENSHOTS");
    EXPECT_NE(h.screenshot(keep ? std::string(keep) + "/" + name : name), "");
  }

  std::vector<Json> joins;
  // Held by the joinServer recorder; calling it plays the part of a join that has completed.
  std::function<void()> joined;
  // Null means that no input window has opened since the last reset.
  std::shared_ptr<instanttest::TypedField> field;
  // Runs on across several open() calls, so a test that opens the list repeatedly must compare
  // differences.
  int menuRefreshes = 0;
};

TEST_F(InviteList, TheFirstLiveInvitationOfAHostShowsItsRoomAndLaterOnesShowOffline) {
  open(Json::array({room("1", 2, {{"serverName", "Sky Castle"}, {"password", "*"}, {"connectionType", "3g"}})}));
  EXPECT_TRUE(h.has("INVITES"));
  EXPECT_TRUE(h.has(inv::kFetchingInvites));
  // Before the answer arrives, the mark-all row is already there and a loading row stands in for
  // the invitations.
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"checkAllRow", "loadinginvites"}));
  ASSERT_EQ(requests("getInvites").size(), 1u);
  EXPECT_EQ(sent("getInvites", 0), Json({{"searchString", ""}, {"page", 0}}));

  // Invitations 1 and 2 share host 1, whose room is live, and 3 comes from host 2, who has none.
  // They land at rows 2, 3 and 4.
  page(Json::array({invite(1, "1", true), invite(2, "1", false), invite(3, "2", true)}), false);
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"checkAllRow", "invitesRow", "invitesRow", "invitesRow"}));
  EXPECT_EQ(pill(2), "live");
  EXPECT_EQ(json::text(list()->rowAt(2)->data, "serverNameLabel"), "Sky Castle");
  EXPECT_EQ(pill(3), "OFFLINE") << "only a host's first invitation is drawn live";
  EXPECT_EQ(json::text(list()->rowAt(3)->data, "serverNameLabel"), "Host1's server");
  EXPECT_EQ(pill(4), "OFFLINE") << "an inviter who hosts nothing";
  EXPECT_TRUE(h.has("From: Host2"));
  EXPECT_TRUE(h.has("2023-11-14"));
  EXPECT_TRUE(h.byId("inviteLock"));
  auto connection = std::dynamic_pointer_cast<engine::Image>(h.byId("inviteConnectionMark"));
  ASSERT_TRUE(connection);
  EXPECT_EQ(connection->file, "serverlist-3g-white.png");
  // The first inviter's avatar arrives (a picture of the development backend's); the others fail.
  std::ifstream picture(engine::sourceDir() + "/devpeer/fixtures/files/avatars/1002/1002.jpg", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(picture)), std::istreambuf_iterator<char>());
  // The file name ends in the time of the fetch, which is not fixed in this test, so only its
  // start is compared. 101 is the userid of invitation 1.
  for (const auto* c : http().pending())
    if (c->request.downloadTo && c->request.downloadTo->filename.rfind("av-invites-101-", 0) == 0)
      http().complete(c->id, 200, bytes);
  while (auto* c = http().pendingWithUrl("/pelloway/avatars/10")) http().complete(c->id, 404);
  h.frames(1);
  auto avatar = h.byId("rowAvatar");
  ASSERT_TRUE(avatar);
  EXPECT_LT(avatar->alpha, 1) << "an avatar that has just arrived fades in";
  h.advance(300);
  EXPECT_EQ(avatar->alpha, 1);
  shot("invites_list.png");

  // The host closes the room: the pill follows, the name stays as it arrived.
  rooms(Json::array());
  // The pill is worked out again on each room update, while the server name was stored in the
  // row's data when the page arrived.
  EXPECT_EQ(pill(2), "OFFLINE");
  EXPECT_EQ(json::text(list()->rowAt(2)->data, "serverNameLabel"), "Sky Castle");
  // A room of the second inviter shows up; a room announcing another connection type draws no mark.
  rooms(Json::array({room("2", 1, {{"connectionType", "5g"}})}));
  EXPECT_EQ(pill(4), "live");
  // The redrawn row has no connection image at all, as "5g" is not a known type.
  EXPECT_FALSE(h.byId("inviteConnectionMark"));
}

TEST_F(InviteList, NoInvitationsLeaveTheMarkAllRowAndTheEmptyText) {
  open();
  // An empty page wins over loadMore: the empty text appears and not the row that waits for
  // another page.
  page(Json::array(), true);
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"checkAllRow", "noinvites"}));
  EXPECT_TRUE(h.has(inv::kNoInvites));
  shot("invites_empty.png");
}

TEST_F(InviteList, PagesFollowTheScrollUntilAFailureStopsThem) {
  open();
  Json first = Json::array();
  for (int i = 1; i <= 10; ++i) first.push_back(invite(i, std::to_string(i), false));
  page(first, true);
  EXPECT_EQ(rowIds().back(), "loadingmoreinvites");
  // Dragging the list up by 30 points brings its end close enough to ask for the next page. Pages
  // count from 0, so the second request carries 1.
  h.drag({{200, 500}, {200, 490}, {200, 480}, {200, 470}});
  ASSERT_EQ(requests("getInvites").size(), 2u);
  EXPECT_EQ(sent("getInvites", 1)["page"], 1);
  answer("getInvites", "", 500);
  EXPECT_NE(alertTitled("Oops!"), nullptr);
  EXPECT_EQ(rowIds().back(), "loadingmoreinvites") << "the spinner row stays";
  h.drag({{200, 500}, {200, 480}, {200, 460}});
  // Still two: the first page and the failed one. The second drag would have made a third.
  EXPECT_EQ(requests("getInvites").size(), 2u) << "paging has stopped for the visit";
}

TEST_F(InviteList, TheViewedMarkStartsTheJoinChecksAgainstTheLiveRoom) {
  // One attempt and its expected end. An attempt is refused with an alert, goes through
  // joinServer, or opens the room's page directly when the room is the player's own.
  struct Case {
    const char* name;
    Json room;          // the inviter's room in the room list, null for none
    std::string alert;  // the alert that ends the attempt, "" for none
    bool asksPassword;
    bool joins;
    bool opensPage;
  };
  auto& g = core::globals();
  const Case cases[] = {
      {"offline", nullptr, "Offline", false, false, false},
      {"full", room("1", 4), "Server is full", false, false, false},
      {"version", room("1", 1, {{"appServersVersionCode", 9}}), "Version mismatch", false, false, false},
      {"private", room("1", 1, {{"password", "*"}}), "", true, true, false},
      {"no version code", room("1", 1), "", false, true, false},
      {"own room", room("1", 1, {{"udid", "G:me"}}), "", false, false, true},
  };
  // The request log is not emptied between cases, so the third case expects three marks and reads
  // the one at index 2.
  size_t marks = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture. Leftover joins, input fields, alerts, listeners or scene layers
    // from the previous case would otherwise satisfy or spoil the checks below.
    joins.clear();
    field.reset();
    while (!native().alerts().empty()) native().clickLast(1);
    creator::dispatchEvent("clearLocalTimersAndListeners");
    creator::sceneStack::restore();
    open(c.room.is_null() ? Json::array() : Json::array({c.room}));
    // The invitation's room id differs on purpose from the live room's "1". The room is still
    // found, through the inviter's udid, and the join can be seen to use the id from the
    // invitation.
    Json inv1 = invite(1, "1", true, "room-of-invite");
    // The invitation must carry the same udid as the room, or the two would not match and the case
    // would end as offline.
    if (std::string(c.name) == "own room") inv1["udid"] = "G:me";
    page(Json::array({inv1}), false);
    const int refreshes = menuRefreshes;
    h.tap(h.byText("You have received an invitation."));
    h.advance(200);
    ASSERT_EQ(requests("checkInviteAsViewed").size(), ++marks);
    EXPECT_EQ(sent("checkInviteAsViewed", marks - 1), Json({{"inviteid", 1}}));
    // The row stays marked as busy while the request is under way; the checks start only once the
    // answer is in.
    EXPECT_EQ(list()->rowAt(2)->data["isRowEventLoading"], true);
    answer("checkInviteAsViewed", "success");
    h.frames(2);
    // (A page opened at once has already cleared the listeners of this visit.)
    if (!c.opensPage) {
      EXPECT_EQ(menuRefreshes, refreshes + 1);
    }
    if (c.asksPassword) {
      ASSERT_TRUE(field) << "the password window opens";
      // The join waits for this entry, so it has to happen before the recorded joins are counted.
      field->finish("opal7");
      h.frames(2);
    } else {
      EXPECT_FALSE(field);
    }
    if (!c.alert.empty()) {
      ASSERT_TRUE(native().lastAlert());
      EXPECT_EQ(native().lastAlert()->title, c.alert);
    } else {
      EXPECT_FALSE(native().lastAlert());
    }
    ASSERT_EQ(joins.size(), c.joins ? 1u : 0u);
    if (c.joins) {
      EXPECT_EQ(joins[0]["options"]["room_id"], "room-of-invite") << "the invitation's room is joined";
      EXPECT_EQ(joins[0]["options"]["serverID"], "G:host1");
      // The key is left out entirely for an open room, not sent as an empty string.
      EXPECT_EQ(joins[0]["options"].contains("password"), c.asksPassword);
      joined();
    }
    h.advance(600);
    if (c.joins || c.opensPage) {
      EXPECT_EQ(sceneward::getCurrScene(), "joinserver");
      EXPECT_EQ(creator::getSceneProperties()["server"], "room-of-invite");
      EXPECT_EQ(creator::getSceneProperties()["prevScene"], "invites");
    } else {
      EXPECT_EQ(sceneward::getCurrScene(), "invites");
      // Viewing and joining are separate: the invitation becomes read even when the checks then
      // refuse the join.
      EXPECT_EQ(list()->rowAt(2)->data["isNew"], false) << "read after the mark";
    }
    g.serversCurrentlyHosted = Json::array();
  }
}

TEST_F(InviteList, AnAnswerOtherThanSuccessJoinsNothingAndSignedOutSendsNothing) {
  open(Json::array({room("1", 1)}));
  page(Json::array({invite(1, "1", true)}), false);
  h.tap(h.byText("You have received an invitation."));
  h.advance(200);
  answer("checkInviteAsViewed", "error");
  h.advance(200);
  EXPECT_TRUE(joins.empty());
  EXPECT_EQ(list()->rowAt(2)->data["isNew"], true);
  EXPECT_EQ(list()->rowAt(2)->data["isRowEventLoading"], false);
  // The counters are refreshed after this answer too, although the row stays unread. Marking all
  // as read differs: there an answer other than success leaves them alone.
  EXPECT_EQ(menuRefreshes, 1);

  core::globals().gamecenter = false;
  h.tap(h.byText("You have received an invitation."));
  h.advance(200);
  // The count is still the one from the first tap, so the signed-out tap sent nothing.
  EXPECT_EQ(requests("checkInviteAsViewed").size(), 1u);
  EXPECT_FALSE(alertTitles().empty()) << "the sign-in prompt";
}

TEST_F(InviteList, MarkAllReadClearsEveryUnreadRowOnSuccessOnly) {
  open();
  page(Json::array({invite(1, "1", true), invite(2, "2", true)}), false);
  h.tap(h.byId("checkAllInvites"));
  EXPECT_TRUE(native().activityIndicator());
  answer("checkAllInvitesAsViewed", "nope");
  EXPECT_FALSE(native().activityIndicator());
  EXPECT_EQ(list()->rowAt(2)->data["isNew"], true);
  EXPECT_EQ(menuRefreshes, 0);

  h.tap(h.byId("checkAllInvites"));
  answer("checkAllInvitesAsViewed", "success");
  h.advance(300);
  // Invitations start at row 2, below the mark-all row.
  for (int i : {2, 3}) EXPECT_EQ(list()->rowAt(i)->data["isNew"], false) << i;
  EXPECT_EQ(menuRefreshes, 1);

  h.tap(h.byId("checkAllInvites"));
  answer("checkAllInvitesAsViewed", "", 500);
  EXPECT_FALSE(native().activityIndicator()) << "a failure hides the indicator";
}

TEST_F(InviteList, AnAvatarIsFetchedByAWholeNumberUseridOnlyAndAFailureShowsTheFallback) {
  // The time goes into both the file name and the address of an avatar, so a fixed clock makes
  // them predictable. It is put back at the end of the test.
  creator::setCurrentTimeSource([] { return 1700000000.0; });
  open();
  Json odd = invite(2, "2", false);
  odd["userid"] = "../1";
  page(Json::array({invite(1, "1", false), odd}), false);
  EXPECT_EQ(json::text(list()->rowAt(2)->data, "avatarPath"), "av-invites-101-1700000000.jpg");
  int avatarFetches = 0;
  // downloadTo is empty for ordinary requests and is tested before use; each match adds one to the
  // count.
  for (const auto* c : http().pending())
    avatarFetches += c->request.downloadTo && c->request.downloadTo->filename.rfind("av-invites-", 0) == 0;
  ASSERT_EQ(avatarFetches, 1) << "nothing is fetched for an id that is not a whole number";
  const auto* call = http().pendingWithUrl("/pelloway/avatars/101/101.jpg?t=1700000000");
  ASSERT_TRUE(call);
  ASSERT_TRUE(call->request.downloadTo);
  EXPECT_EQ(call->request.downloadTo->filename, "av-invites-101-1700000000.jpg");
  http().complete(call->id, 404);
  h.frames(2);
  std::vector<std::string> pictures;
  for (const auto& o : h.allById("rowAvatarImage"))
    if (auto image = std::dynamic_pointer_cast<engine::Image>(o)) pictures.push_back(image->file);
  // Two rows, two fallbacks: one after the 404, the other for the invitation whose avatar was
  // never requested.
  EXPECT_EQ(pictures, (std::vector<std::string>{"missingAvatar-small.png", "missingAvatar-small.png"}));
  creator::setCurrentTimeSource(nullptr);
}

TEST_F(InviteList, OpenedOnTopTheBackButtonPopsWhatTheOpenerPushed) {
  // Pushes a new layer, where open() updates the current one. The layer carries the scene to
  // return to and the search text that the first request then sends.
  creator::sceneStack::insert(
      {{"prevScene", "profile"}, {"searchString", "x"}, {"isSearchActive", true}, {"section", "invites"}});
  sceneward::changeScene(inv::kInvitesScene, "overFromRightNew");
  h.advance(500);
  EXPECT_EQ(sent("getInvites", 0)["searchString"], "x");
  h.tap(h.byId("invitesBack"));
  h.advance(600);
  EXPECT_EQ(sceneward::getCurrScene(), "profile");
  const Json props = creator::getSceneProperties();
  // These values belong to the layer underneath, so the whole pushed layer is gone and not just
  // the scene.
  EXPECT_FALSE(props.contains("prevScene"));
  EXPECT_EQ(props["searchString"], "");
  EXPECT_EQ(props["isSearchActive"], false);
  EXPECT_EQ(props["section"], "home");
}

TEST_F(InviteList, TheDevelopmentBackendsAnswersFillTheList) {
  // The udid ties this room to an inviter in the stored answer; without a match, "Dev World" would
  // not be shown.
  open(Json::array({room("dev-room", 1, {{"udid", "G:devhost"}, {"serverName", "Dev World"}})}));
  answer("getInvites", fixture("getInvites"));
  int rows = 0;
  // Counts invitation rows alone, as the list also holds the mark-all row.
  for (const auto& id : rowIds()) rows += id == "invitesRow";
  EXPECT_EQ(rows, 5);
  EXPECT_TRUE(h.has("Dev World"));
  EXPECT_TRUE(h.has("DevHost's server"));
  // The marks accept exactly this word, so the stored answers must be the bare string and not an
  // object.
  EXPECT_EQ(fixture("checkInviteAsViewed"), "success");
  EXPECT_EQ(fixture("checkAllInvitesAsViewed"), "success");
}

}  // namespace
