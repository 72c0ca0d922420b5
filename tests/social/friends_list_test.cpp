// The friends and user lists: what each section asks and shows, the friend button's requests, paging, the
// search and the stack values around it, and where a row leads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "social/friends/friendslist.h"
#include "social/social_fixture.h"
#include "support/app_fixture.h"
#include "ui/menu/menu.h"
#include "ui/openGLTextfield.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/table_view.h"

namespace {

using engine::Json;

// Runs the friends list scene from its opening to the screen a row leads to. A test sets the
// section and the user on the scene stack through open(), answers the request that section sends,
// and checks the rows, the buttons or the next request. The stack is shared with the neighbouring
// screens, whose openings are recorded together with the properties they would read. Two
// parameterized suites go through the states of the friend button and the page sizes of the
// import, which cuts its pages from a list in memory.
Json user(int id, const std::string& nick, const Json& isFriend, const std::string& status = "online",
          const std::string& platform = "google") {
  return {{"id", id},
          {"udid", "G:" + std::to_string(id)},
          {"nickname", nick},
          {"status", status},
          {"platform", platform},
          {"isFriend", isFriend}};
}

// The ids run on from firstId, so a second page can be given another start and repeats no user of
// the first. None of them is a friend.
Json users(int n, int firstId = 2000) {
  Json out = Json::array();
  for (int i = 0; i < n; ++i) out.push_back(user(firstId + i, "User" + std::to_string(i), false));
  return out;
}

class FriendsList : public test::socialscreens::SocialScreenTest {
 protected:
  FriendsList() {
    core::globals().isGoogleResize = false;
    friends::registerFriendsListScene();
    recordedScenes({"home", "profile", "chat", "pmmessages", "pocketmine"});
    // Registered before any scene opens, so no refresh of the menu is missed.
    creator::addRuntimeListener("fetchMenuFriendsStatus", [this](Json&) { ++menuRefreshes; });
  }
  // The scene stack is global, and values left on it would reach the next test.
  ~FriendsList() override { creator::sceneStack::restore(); }

  // Opens the list as its openers do: the keys pushed (or, without a prevScene, set on a restored stack).
  void open(const std::string& section, const std::string& prevScene = "", const std::string& fetchUdid = "G:1001",
            const std::string& fetchNick = "DevPlayer") {
    Json keys = {{"section", section}, {"searchString", ""}, {"fetchUdid", fetchUdid}, {"fetchNick", fetchNick}};
    if (!prevScene.empty()) {
      keys["prevScene"] = prevScene;
      // Inserting puts the keys over the opener's values, so that going back can uncover them.
      creator::sceneStack::insert(keys);
    } else {
      // Without an opener the keys are set in place and nothing lies beneath to return to.
      keys["isSearchActive"] = false;
      creator::sceneStack::update(keys);
    }
    sceneward::changeScene(friends::kFriendsListScene);
    // The first page is requested after the scene change has ended, so a test can answer it only
    // after this wait.
    h.advance(400);
  }

  std::shared_ptr<widgets::TableView> list() {
    return std::dynamic_pointer_cast<widgets::TableView>(h.byId("friendsList"));
  }
  // Needs the list on the screen. The ids are JSON values, hence the conversion to text.
  std::vector<std::string> rowIds() {
    std::vector<std::string> ids;
    for (auto& r : list()->rows) ids.push_back(engine::json::toText(r->id));
    return ids;
  }
  // Gives the first match, or an empty pointer when no row has the name.
  widgets::RowPtr rowOf(const std::string& nickname) {
    for (auto& r : list()->rows)
      if (engine::json::text(r->data, "nickname") == nickname) return r;
    return {};
  }
  // Null has three causes: no such row, a row not drawn yet, or a drawn row without a button. A
  // test for a missing button should therefore first know that the row is there.
  engine::ObjectPtr buttonOf(const std::string& nickname) {
    auto row = rowOf(nickname);
    if (!row || !row->view) return nullptr;
    for (auto& child : row->view->children())
      if (child->id == "friendButton") return child;
    return nullptr;
  }
  // The friend button's image name, "loading" for the waiting look, "" for none.
  std::string buttonLook(const std::string& nickname) {
    auto b = buttonOf(nickname);
    if (!b) return "";
    // The usual button carries its state in a field and the waiting one has no such field, so its
    // absence is what tells "loading".
    if (b->fields.contains("isFriend")) return friends::friendButtonImage(b->fields["isFriend"]);
    return "loading";
  }
  // Adds up the row heights alone. Less the screen height and negated, the sum is the scroll
  // position that brings the last row to the lower edge.
  static float contentHeight(const widgets::TableView& l) {
    float sum = 0;
    for (auto& r : l.rows) sum += r->height;
    return sum;
  }
  // The index counts from 1, the first button: in the confirmation alerts 1 is Cancel and 2 is the
  // action.
  void clickAlert(const std::string& title, int index) {
    auto* a = alertTitled(title);
    ASSERT_TRUE(a) << "no alert " << title;
    native().clickAlert(a->id, index);
    h.frames(1);
  }

  int menuRefreshes = 0;
};

// The text depends on the arguments alone, so no scene is needed. A search text wins over the
// section, as the import with "x" shows. For a friends list, the last argument, the player's own
// id, decides between addressing the player and naming the other user.
TEST(FriendsListText, TheEmptyRowSaysWhatIsMissing) {
  struct Case {
    std::string section, search, fetchUdid, fetchNick, want;
  } cases[] = {
      {"friends", "rita", "G:1001", "DevPlayer", "No users found"},
      {"importFriends", "", "G:1001", "DevPlayer", "No Brindlewick friends found."},
      {"importFriends", "x", "G:1001", "DevPlayer", "No users found"},
      {"friends", "", "G:1001", "DevPlayer", "You have not added any friends yet. Make new Minecraft buddies today!"},
      {"composenewpm", "", "G:1001", "DevPlayer",
       "You have not added any friends yet. Make new Minecraft buddies today!"},
      {"friends", "", "G:1002", "RedstoneRita", "RedstoneRita has not added any friends yet"},
      {"whoisonline", "", "", "", "No users online right now"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(friends::emptyListText(c.section, c.search, c.fetchUdid, c.fetchNick, "G:1001"), c.want) << c.section;
}

TEST_F(FriendsList, TheOwnFriendsListAsksForPageZeroAndDrawsItsRows) {
  open("friends");
  EXPECT_TRUE(h.has("DEVPLAYER'S FRIENDS"));
  EXPECT_TRUE(h.has("Fetching friends"));
  auto sent = requests("getFriends");
  ASSERT_EQ(sent.size(), 1u) << "the first page waits for the end of the scene change, then goes once";
  EXPECT_EQ(sent[0].second["fetchUdid"], "G:1001");
  EXPECT_EQ(sent[0].second["section"], "friends");
  EXPECT_EQ(sent[0].second["page"], 0);
  EXPECT_EQ(sent[0].second["searchString"], "");
  // One entry for each look of the button: friend, the player's own row, request sent, no friend,
  // and "accept". 1001 is the player's own id.
  answer("getFriends", {{"friends",
                         {user(1002, "RedstoneRita", true), user(1001, "DevPlayer", false, "online", "apple"),
                          user(1007, "SkyblockSam", "request", "offline"), user(1006, "DiamondDigger", false),
                          user(1009, "EndermanEddie", "accept", "online", "none")}},
                        {"loadMore", false}});
  h.advance(50);
  // Five friend rows and nothing else, as loadMore is false and no spinner follows.
  EXPECT_EQ(rowIds(), (std::vector<std::string>(5, "friendRow")));
  EXPECT_EQ(buttonLook("RedstoneRita"), "addFriend-isFriend-small");
  EXPECT_EQ(buttonLook("SkyblockSam"), "addFriend-request-small");
  EXPECT_EQ(buttonLook("DiamondDigger"), "addFriend-small");
  EXPECT_EQ(buttonLook("DevPlayer"), "") << "the own row has no friend button";
  EXPECT_EQ(buttonLook("EndermanEddie"), "") << "\"accept\" shows no button";
  auto rows = list()->rows;
  // The lines depend on a row's place: the first has the top line, the last the full bottom line,
  // and the rows between a half one.
  EXPECT_EQ(rows.front()->data["topLine"], true);
  EXPECT_EQ(rows[1]->data["topLine"], false);
  EXPECT_EQ(rows.back()->data["bottomLine"], true);
  EXPECT_EQ(rows[1]->data["bottomLine"], "half");
  const int period = engine::json::integer(rows[0]->data, "indicatorAnimTime", 0, 0, 100000);
  // The period is checked as a range, 2000 to 2500, and not as one fixed value.
  EXPECT_GE(period, 2000);
  EXPECT_LE(period, 2500);
  EXPECT_EQ(rows[0]->data["avatarPath"].get<std::string>().rfind("av-friends-1002-", 0), 0u);
  shot("friends_list.png");
}

TEST_F(FriendsList, AnEmptyListOfAnotherUserNamesThatUser) {
  // The id differs from the player's own, so both the title and the empty row have to use the name
  // that was passed in. The opener given here is also why a back button is expected.
  open("friends", "profile", "G:1002", "RedstoneRita");
  EXPECT_TRUE(h.has("REDSTONERITA'S FRIENDS"));
  EXPECT_TRUE(h.byId("friendsListBack"));
  answer("getFriends", {{"friends", Json::array()}, {"loadMore", false}});
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"noFriendsRow"}));
  EXPECT_TRUE(h.has("RedstoneRita has not added any friends yet"));
}

// One way through the friend button, from the state in the list to the look after the answer. The
// look follows from the answer's text, not from the state at the tap: "Send" and "Accept" start
// alike and end differently.
struct FriendCase {
  const char* name;
  Json isFriend;
  std::string header, confirm;  // the confirmation alert and its second button
  std::string answer;
  std::string after;  // the button's look after the answer
  std::string alert;  // the alert the answer shows, "" for none
  // One for the answers that change who is a friend, zero for a request sent or taken back.
  int refreshes;      // "fetchMenuFriendsStatus" dispatched
};

class FriendButton : public FriendsList, public ::testing::WithParamInterface<FriendCase> {};

TEST_P(FriendButton, ConfirmsSendsAndShowsWhatTheAnswerNames) {
  const auto& p = GetParam();
  open("whoisonline");
  answer("getOnlineUsers", {{"users", {user(1006, "DiamondDigger", p.isFriend)}}, {"loadMore", false}});
  h.advance(50);
  h.tap(buttonOf("DiamondDigger"));
  ASSERT_TRUE(alertTitled(p.header)) << "alerts: " << ::testing::PrintToString(alertTitles());
  EXPECT_EQ(alertTitled(p.header)->buttons, (std::vector<std::string>{"Cancel", p.confirm}));
  // The button lies on a row that opens a profile when tapped, so it has to keep the touch to
  // itself.
  EXPECT_TRUE(opened.empty()) << "a tap on the button does not open the row";
  clickAlert(p.header, 2);
  // The waiting look comes with the confirmation, before any answer, and takes the place of the
  // button's normal state.
  EXPECT_EQ(buttonLook("DiamondDigger"), "loading");
  auto sent = requests("addFriend");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second["fetchUdid"], "G:1006");
  EXPECT_EQ(sent[0].second["nickname"], "DevPlayer");
  // This answer is plain text and not a JSON object.
  answer("addFriend", p.answer);
  EXPECT_EQ(buttonLook("DiamondDigger"), p.after);
  if (p.alert.empty()) {
    // No alert at all may be open, which also shows that the confirmation has gone.
    EXPECT_TRUE(alertTitles().empty());
  } else {
    EXPECT_TRUE(alertTitled(p.alert));
  }
  EXPECT_EQ(menuRefreshes, p.refreshes);
}

// "Unknown" covers an answer with none of the known texts: the button keeps its waiting look, no
// alert comes and the menu is not refreshed.
INSTANTIATE_TEST_SUITE_P(
    States, FriendButton,
    ::testing::Values(
        FriendCase{"Send", false, "Add friend?", "Send", "Sent request", "addFriend-request-small", "Sent!", 0},
        FriendCase{"TakeBack", "request", "Pending request", "Remove", "Removed request", "addFriend-small", "", 0},
        FriendCase{"Accept", false, "Add friend?", "Send", "Accepted", "addFriend-isFriend-small", "Friends!", 1},
        FriendCase{"Remove", true, "Remove friend", "Remove", "Removed friend", "addFriend-small", "Removed friend!",
                   1},
        FriendCase{"Unknown", false, "Add friend?", "Send", "Whatever", "loading", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FriendsList, CancelSendsNothingAndSignedOutShowsNoButtonsUntilTheSignIn) {
  // Signed out before the list opens, so the rows are first drawn without buttons.
  core::globals().gamecenter = false;
  open("whoisonline");
  answer("getOnlineUsers", {{"users", {user(1006, "DiamondDigger", false)}}, {"loadMore", false}});
  h.advance(50);
  EXPECT_EQ(buttonLook("DiamondDigger"), "");
  core::globals().gamecenter = true;
  // The flag alone changes nothing on the screen; this event tells the list to draw its buttons.
  creator::dispatchEvent("got_gamecenter_info");
  h.advance(50);
  EXPECT_EQ(buttonLook("DiamondDigger"), "addFriend-small") << "the buttons come without a reload";
  // Still the first request, so the buttons were added to the rows already there.
  EXPECT_EQ(requests("getOnlineUsers").size(), 1u);
  h.tap(buttonOf("DiamondDigger"));
  clickAlert("Add friend?", 1);
  // Button 1 is Cancel: nothing is sent and the button keeps its look, without passing through the
  // waiting one.
  EXPECT_TRUE(requests("addFriend").empty());
  EXPECT_EQ(buttonLook("DiamondDigger"), "addFriend-small");
}

TEST_F(FriendsList, WithVoiceFixThePlatformIsALetter) {
  // Set before the rows are drawn, since they choose between picture and letter then. Apple gives
  // A, google G and none N.
  core::globals().voiceFix = true;
  open("whoisonline");
  answer("getOnlineUsers", {{"users",
                             {user(1, "Ann", false, "online", "apple"), user(2, "Gus", false, "online", "google"),
                              user(3, "Ned", false, "online", "none")}},
                            {"loadMore", false}});
  h.advance(50);
  for (const char* letter : {"A", "G", "N"}) EXPECT_TRUE(h.has(letter)) << letter;
}

// rowsPerPage holds running totals, not page sizes: {30, 31} means a second page of one entry.
struct ImportCase {
  int entries;
  std::vector<int> rowsPerPage;  // friend rows after each page
  bool spinnerAfterFirst;
};

class ImportPages : public FriendsList, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportPages, ThePagesAreCutFromTheKeptList) {
  const auto& p = GetParam();
  // The kept list must be filled before the scene opens, because the first page is cut from it
  // during the opening.
  core::globals().importedFriends = users(p.entries);
  open("importFriends", "home");
  EXPECT_TRUE(h.has("FRIENDS FROM BRINDLEWICK"));
  EXPECT_TRUE(requests("getFriends").empty() && requests("getOnlineUsers").empty())
      << "the import asks the backend for no page";
  auto l = list();
  auto friendRows = [&] {
    int n = 0;
    // The comparison adds 1 or 0, so the spinner and the empty row are left out of the count.
    for (auto& r : l->rows) n += engine::json::toText(r->id) == "friendRow";
    return n;
  };
  ASSERT_EQ(friendRows(), p.rowsPerPage[0]);
  EXPECT_EQ(l->rows.back()->id == Json("loadingRow"), p.spinnerAfterFirst);
  // Without entries there is no last friend row to look at, as its index would be -1.
  if (p.entries == 0) {
    EXPECT_TRUE(h.has("No Brindlewick friends found."));
    return;
  }
  // The last entry of every import page has the full line.
  const int last = p.rowsPerPage[0] - 1;
  // With 31 entries this is row 29, which has the full line although one more row follows on the
  // next page.
  EXPECT_EQ(l->rows[last]->data["bottomLine"], true);
  // Begins at the second page; a case with a single total skips the loop.
  for (std::size_t page = 1; page < p.rowsPerPage.size(); ++page) {
    l->scrollToY(-(contentHeight(*l) - core::globals()._H));
    h.advance(300);
    // After the jump to the end a finger drags the list 100 px upwards, as a user asking for more
    // would, and the next page is expected after that.
    h.drag({{160, 400}, {160, 380}, {160, 300}});
    h.advance(500);
    EXPECT_EQ(friendRows(), p.rowsPerPage[page]);
  }
  EXPECT_NE(l->rows.back()->id, Json("loadingRow"));
}

// The counts lie around the page size of 30: exactly one page with no spinner, one entry more with
// a spinner and a second page, and nothing at all.
INSTANTIATE_TEST_SUITE_P(Counts, ImportPages,
                         ::testing::Values(ImportCase{30, {30}, false}, ImportCase{31, {30, 31}, true},
                                           ImportCase{0, {0}, false}));

TEST_F(FriendsList, AFailedPageLeavesTheLoadingRowAndAsksNoMore) {
  open("whoisonline");
  answer("getOnlineUsers", "", 500);
  EXPECT_TRUE(alertTitled("Oops!"));
  // The spinner stays as the only row, and no empty row claims that nobody is online.
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"loadingRow"}));
  // A long drag that could ask for a page; the count below must stay at one.
  h.drag({{160, 500}, {160, 300}, {160, 100}});
  h.advance(500);
  EXPECT_EQ(requests("getOnlineUsers").size(), 1u);
}

// Whatever the backend sends, the list draws what it can read and never falls over.
TEST_F(FriendsList, OddAnswersDrawWhatTheyCan) {
  // From the outside in: a body that is no JSON object, twice, then a user list of the wrong type,
  // entries that are no objects, and an entry whose fields have wrong types, with an id far beyond
  // any integer.
  const Json answers[] = {
      "not json",
      Json::array({1, 2}),
      {{"users", "nope"}, {"loadMore", "yes"}},
      {{"users", {1, "x", Json(), Json::array()}}, {"loadMore", false}},
      {{"users", {{{"id", 1e300}, {"nickname", 5}, {"isFriend", {{"a", 1}}}, {"status", Json::array()}}}},
       {"loadMore", false}},
  };
  for (const auto& body : answers) {
    // open() without an opener sets its keys in place, so each round starts again from a restored
    // stack.
    creator::sceneStack::restore();
    open("whoisonline");
    answer("getOnlineUsers", body);
    h.advance(100);
    ASSERT_TRUE(list()) << body.dump();
    // The spinner or the empty row is enough here; what matters is that the list exists and isn't
    // blank.
    EXPECT_FALSE(list()->rows.empty()) << body.dump();
  }
  // Checked after the loop, when the list of the last body is still on the screen.
  EXPECT_TRUE(h.has("5")) << "the last nickname, a number, is drawn as text";
}

TEST_F(FriendsList, ScrollingNearTheEndAsksForTheNextPageOnce) {
  open("whoisonline");
  answer("getOnlineUsers", {{"users", users(30)}, {"loadMore", true}});
  EXPECT_EQ(rowIds().back(), "loadingRow");
  // Row 29 ends the page but not the list, so it has the half line, unlike the last row of an
  // import page.
  EXPECT_EQ(list()->rows[29]->data["bottomLine"], "half");
  auto l = list();
  l->scrollToY(-(contentHeight(*l) - core::globals()._H));
  h.advance(300);
  h.drag({{160, 400}, {160, 380}, {160, 300}});
  h.advance(500);
  auto sent = requests("getOnlineUsers");
  ASSERT_EQ(sent.size(), 2u) << "one page request in flight at most";
  // Pages count from 0, so the second request carries 1.
  EXPECT_EQ(sent[1].second["page"], 1);
  answer("getOnlineUsers", {{"users", users(2, 3000)}, {"loadMore", false}});
  // 30 rows and 2 more make 32, so the spinner isn't counted among them.
  EXPECT_EQ(rowIds().size(), 32u) << "the spinner row went";
  EXPECT_EQ(list()->rows.back()->data["bottomLine"], true);
}

// The lists are opened over another screen, whose sort and filters lie lower on the stack: the search must
// leave them as they were, and the back button must give that screen its own values again.
TEST_F(FriendsList, TheSearchLeavesTheLowerScenesStackValuesAsTheyWere) {
  // These values lie at the bottom of the stack, as a server list with a sort and a filter would
  // leave them.
  creator::sceneStack::update({{"section", "pocketmine"},
                               {"sort", "highlighted"},
                               {"sortOptions", {{"uploadDate", "anytime"}}},
                               {"pageLabel", "POCKETMINE SERVERS"}});
  // Taken before the friends list adds its keys, to compare with what the lower scene reads after
  // the way back.
  const Json before = creator::getSceneProperties();
  open("friends", "pocketmine");
  answer("getFriends", {{"friends", {user(1002, "RedstoneRita", true)}}, {"loadMore", false}});
  auto field = std::dynamic_pointer_cast<openGLTextfield::TextField>(h.byId("subMenuSearchField"));
  ASSERT_TRUE(field);
  h.tap(field->bg.object);
  h.advance(20);
  // The text field is expected only once the tap has opened the search for editing.
  ASSERT_TRUE(field->bg.textfield);
  field->bg.textfield->setText("rita");
  native().pressReturn();
  h.advance(400);
  auto sent = requests("getFriends");
  ASSERT_EQ(sent.size(), 2u) << "the scene was built again and asked with the text";
  EXPECT_EQ(sent[1].second["searchString"], "rita");
  // A single value means that the search pushed no copy, though it built the scene again.
  EXPECT_EQ(creator::sceneStack::stackOf("sort"), (std::vector<Json>{"highlighted"}));
  EXPECT_EQ(creator::sceneStack::stackOf("sortOptions"), (std::vector<Json>{before["sortOptions"]}));
  answer("getFriends", {{"friends", Json::array()}, {"loadMore", false}});
  EXPECT_TRUE(h.has("No users found"));

  h.tap(h.byId("friendsListBack"));
  h.advance(600);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].scene, "pocketmine");
  // The whole set is compared, so the section, the user and the search text of the friends list
  // must be gone too, not just the sort unchanged.
  EXPECT_EQ(opened[0].props, before) << "the lower scene reads what it had";
}

TEST_F(FriendsList, ARowOpensTheProfileAndTheComposeListOpensTheConversation) {
  open("friends", "profile", "G:1002", "RedstoneRita");
  answer("getFriends", {{"friends", {user(1003, "CreeperKeeper", true)}}, {"loadMore", false}});
  h.advance(50);
  auto row = rowOf("CreeperKeeper");
  ASSERT_TRUE(row && row->view);
  h.tap(h.byId("friendRowNickname"));
  // Checked before the clock moves on, while the old scene is still there.
  EXPECT_FLOAT_EQ(row->view->background->fill.a, 0.1f) << "the row is shaded while the change starts";
  h.advance(600);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].scene, "profile");
  EXPECT_EQ(opened[0].props["prevScene"], "friendslist");
  EXPECT_EQ(opened[0].props["fetchUdid"], "G:1003");
  EXPECT_EQ(opened[0].props["fetchNick"], "CreeperKeeper");
  EXPECT_EQ(opened[0].props["fetchUserid"], 1003);
  // The opening pushes a second level: back from the profile leads to the list, and back from
  // there to the list's own opener.
  EXPECT_EQ(creator::sceneStack::stackOf("prevScene"), (std::vector<Json>{"profile", "friendslist"}));
}

TEST_F(FriendsList, TheComposeListHasNoButtonsAndOpensTheConversationInItsPlace) {
  open("composenewpm", "pmmessages");
  EXPECT_TRUE(h.has("COMPOSE NEW PM"));
  answer("getFriends", {{"friends", {user(1003, "CreeperKeeper", true)}}, {"loadMore", false}});
  h.advance(50);
  // The user is a friend and would have a button in the friends section; it is the compose section
  // that leaves it out.
  EXPECT_EQ(buttonLook("CreeperKeeper"), "");
  h.tap(h.byId("friendRowNickname"));
  h.advance(600);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].scene, "chat");
  EXPECT_EQ(opened[0].props["section"], "pm");
  EXPECT_EQ(opened[0].props["fetchUdid"], "G:1003");
  EXPECT_EQ(opened[0].props["prevScene"], "pmmessages") << "the conversation's back leads to the list's opener";
  // One level, where a row of the ordinary list leaves two: the conversation adds no step back to
  // the compose list.
  EXPECT_EQ(creator::sceneStack::stackOf("prevScene"), (std::vector<Json>{"pmmessages"}));
  // The list's own "composenewpm" has given way to "pm", and the "home" beneath it is untouched.
  EXPECT_EQ(creator::sceneStack::stackOf("section"), (std::vector<Json>{"home", "pm"}));
}

}  // namespace
