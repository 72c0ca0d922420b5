// The right menu: the friends list and its row moves, the user search page by page (with a failed page and an
// unreadable answer), the swipe to a private conversation, the bottom bar's online switch, the import of
// friends and the corner button's unread mark.
#include "ui/menu/right_menu.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/creator/app_data.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "engine/services/http.h"
#include "engine/services/settings.h"
#include "support/app_fixture.h"
#include "ui/menu/menu.h"
#include "ui/switch.h"
#include "ui/widgets/button.h"

namespace {

using engine::Json;

// The fourth argument is Json and not bool because the menu also meets friend states that are
// text, such as "request" in the swipe test. The udid is built from the id, so user(7, ...) is
// found later as "G:7" on the scene stacks.
Json user(int id, const std::string& nick, const std::string& status, Json isFriend = true) {
  return {
      {"id", id}, {"udid", "G:" + std::to_string(id)}, {"nickname", nick}, {"status", status}, {"isFriend", isFriend}};
}

// Ids and nicknames run on from `from`, so usersPage(100, 20) gives User100 to User119, none of
// them a friend. A count of 0 gives an empty array rather than null, which the import test uses
// for "nobody found".
Json usersPage(int from, int count) {
  Json users = Json::array();
  for (int i = 0; i < count; ++i) users.push_back(user(from + i, "User" + std::to_string(from + i), "online", false));
  return users;
}

// Fixture for the suites below. A test first adjusts the globals, then calls build(), and only
// then uses list(), friends() or search(), which need the scene. Server replies are given by hand
// through answer(), so a test can look at the menu while a request is still pending.
class RightMenuTest : public test::AppTest {
 protected:
  // Signs the user in and starts without friends. fresh() calls this again, so whatever a case
  // changes in these globals has to be set after fresh() and before build().
  void SetUp() override {
    auto& g = core::globals();
    g.udid = "G:1001";
    g.nickname = "Me";
    g.gamecenter = true;
    g.onlineFriends = Json::array();
    Json data = creator::defaultAppData();
    // With this flag unset the first tap on a row plays the swipe hint instead of opening the
    // profile. Only the tap test clears it again.
    data["tutorials"]["hasHintedAboutSwipeRightMenu"] = true;
    creator::appData() = data;
    creator::sceneStack::restore();
  }

  // A scene as the frame wants it, with the right menu open.
  void build() {
    // The order decides the layers: the right menu goes to the back last and so ends up behind the
    // left one. The offset of `everything` is then set by hand, which puts the right menu in its
    // open position without waiting for a slide.
    root = engine::newGroup(nullptr);
    everything = menu::newEverything(root.get());
    auto left = menu::makeMenuSkeleton(everything, "left", {});
    root->insert(left);
    left->toBack();
    rightMenu = menu::createRightMenu(everything);
    root->insert(rightMenu);
    rightMenu->toBack();
    menu::beginMenuSlide("right", everything);
    everything->x = -menu::menuWidth();
    h.frames(1);
  }

  // Valid only after build(), since rightMenu is null before it.
  widgets::TableView& list() { return *rightMenu->list; }

  // A new visit for the next case of a table: the old scene and its alerts go first.
  void fresh() {
    while (const auto* a = native().lastAlert()) native().clickAlert(a->id, 1);
    h.frames(2);
    // Children are removed from the last to the first, so the index stays valid as the stage
    // shrinks. The app state is reset only after the old scene is gone, and SetUp() is called by
    // hand because gtest runs it just once per test, not once per case of a table.
    auto& stage = h.rt().stage();
    while (stage.numChildren() > 0) engine::remove(stage.at(stage.numChildren() - 1));
    test::resetAppState();
    SetUp();
  }

  // Turns the rows into strings that can be compared in one go: a user row carries its nickname
  // and a header its status, as in "userRow:Alex" or "headerRow:online". Other rows give their
  // bare id. The order is that of the row list, whether or not the views have finished moving.
  std::vector<std::string> rowIds() {
    std::vector<std::string> ids;
    for (auto& r : list().rows) {
      std::string id = r->id.get<std::string>();
      if (id == "userRow") id += ":" + engine::json::text(r->data, "nickname");
      if (id == "headerRow") id += ":" + engine::json::text(r->data, "status");
      ids.push_back(id);
    }
    return ids;
  }

  // The friends list as the background refresh delivers it.
  void friends(const std::vector<Json>& users) {
    // The stored list and the event carry the same users, so code that reads the global and code
    // that listens to the event agree. An empty vector becomes an empty array, which stands for
    // having no friends at all.
    core::globals().onlineFriends = Json(users);
    creator::dispatchEvent("updateUsersList", {{"users", Json(users)}, {"usersType", "friends"}});
    h.frames(1);
  }

  // Types `text` into the search field in place of what it holds, and submits it.
  void search(const std::string& text) {
    auto field = h.byId("menuSearchUserField");
    // A failed ASSERT leaves only this helper, not the test that called it. The old text is then
    // removed one backspace at a time, and the loop also ends if the field loses the focus.
    ASSERT_TRUE(field);
    h.tap(field);
    h.frames(2);
    while (native().keyboardFocus() && !native().keyboardFocus()->text().empty()) native().backspace();
    native().typeText(text);
    native().pressReturn();
    h.frames(2);
  }

  // Drags the list up by `by` px from the middle of the window.
  void scrollUp(float by) {
    // The path has a point every 20 px, so `by` should be a multiple of 20: 400 gives 21 points
    // from y 550 to 150, while 50 would stop at 40. The long advance afterwards lets the list come
    // to rest before the test looks at it.
    const float x = 200, y = 550;
    std::vector<engine::Point> path;
    for (float d = 0; d <= by; d += 20) path.push_back({x, y - d});
    h.drag(path);
    h.advance(1500);
  }

  // Gives the first row with this nickname, or null if there is none. Callers that dereference the
  // result at once rely on the user being in the list.
  widgets::RowPtr rowOf(const std::string& nick) {
    for (auto& r : list().rows)
      if (engine::json::text(r->data, "nickname") == nick) return r;
    return nullptr;
  }

  // Filled by build(). fresh() does not clear them, so after it they still hold the removed scene
  // until build() runs again.
  engine::GroupPtr root;
  menu::EverythingPtr everything;
  menu::MenuGroupPtr rightMenu;
};

TEST_F(RightMenuTest, SignedOutShowsTheSearchRowAndTheLogInRow) {
  core::globals().gamecenter = false;
  build();
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"searchRow", "logInRow"}));
  EXPECT_TRUE(h.has("Log in and start making Minecraft friends today!"));
}

TEST_F(RightMenuTest, AFriendGoingOfflineMovesToTheTopOfTheOfflineSection) {
  build();
  friends({user(1, "Alex", "online"), user(2, "Bea", "offline")});
  h.advance(400);
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"searchRow", "headerRow:online", "userRow:Alex", "headerRow:offline",
                                                "userRow:Bea"}));
  EXPECT_TRUE(h.has("1 friends online"));
  EXPECT_TRUE(h.has("1 friends offline"));
  auto beaView = rowOf("Bea")->view;

  // Only Alex's status changes. His row leaves the online section and enters the offline one above
  // Bea, and the online header stays although it now counts 0. The row order is right at once,
  // while the views get 400 ms to reach their places.
  friends({user(1, "Alex", "offline"), user(2, "Bea", "offline")});
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"searchRow", "headerRow:online", "headerRow:offline", "userRow:Alex",
                                                "userRow:Bea"}));
  EXPECT_EQ(rowOf("Bea")->view, beaView) << "a row that stays keeps its view";
  h.advance(400);
  EXPECT_TRUE(h.has("0 friends online"));
  EXPECT_TRUE(h.has("2 friends offline"));
  EXPECT_FLOAT_EQ(rowOf("Bea")->view->y, rowOf("Bea")->top());

  friends({user(1, "Alex", "offline"), user(2, "Bea", "offline")});
  EXPECT_EQ(rowOf("Bea")->view, beaView) << "the same list twice changes nothing";

  // A friend missing from the new list loses the row, but both headers remain as long as one
  // friend is left. Only the empty list below replaces them with the single "noFriendsOnline" row.
  friends({user(2, "Bea", "offline")});
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"searchRow", "headerRow:online", "headerRow:offline", "userRow:Bea"}));

  friends({});
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"searchRow", "noFriendsOnline"}));
  h.advance(400);
  EXPECT_TRUE(h.has("No friends online.\nStart playing Minecraft and make friends today!"));
}

TEST_F(RightMenuTest, ASearchFetchesPageAfterPageAsTheListScrolls) {
  build();
  friends({user(1, "Alex", "online")});
  search("us");
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"searchRow", "loadingFriends"}));
  EXPECT_TRUE(h.has("Fetching users"));
  auto asked = requests("getUsers");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].second["searchString"], "us");
  EXPECT_EQ(asked[0].second["page"], 0);
  EXPECT_EQ(asked[0].second["zuid"], "G:1001") << "the udid, under the envelope's key";

  answer("getUsers", {{"users", usersPage(100, 20)}, {"loadMore", true}});
  h.advance(400);
  auto ids = rowIds();
  // 23 rows are the search row, the header, 20 users and the "loadMore" row at the end.
  ASSERT_EQ(ids.size(), 23u);
  EXPECT_EQ(ids[1], "headerRow:users");
  EXPECT_EQ(ids.back(), "loadMore");
  EXPECT_TRUE(h.has("20 users"));

  friends({user(1, "Alex", "offline")});
  EXPECT_EQ(rowIds().size(), 23u) << "friends of the background refresh wait while a search is shown";

  // Scrolling far enough to reach the "loadMore" row asks for the next page, and only once: two
  // requests in all, the second for page 1.
  scrollUp(400);
  asked = requests("getUsers");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].second["page"], 1);
  answer("getUsers", {{"users", usersPage(200, 5)}, {"loadMore", false}});
  ids = rowIds();
  // 27 rows are the search row, the header and 20 + 5 users. "loadMore" is gone because the answer
  // said false. The users begin at index 2, so User119, the twentieth, is at 21 and the new page
  // starts at 22.
  ASSERT_EQ(ids.size(), 27u);
  EXPECT_EQ(ids[21], "userRow:User119") << "the next page follows the last user row";
  EXPECT_EQ(ids[22], "userRow:User200");
  EXPECT_EQ(ids.back(), "userRow:User204");
  // The header's amount is that of the latest page, 5, not the 25 users listed. The fallback of -1
  // makes the check fail if the new rows or the field are absent.
  EXPECT_EQ(engine::json::integer(rowOf("User200") ? list().rows[1]->data : Json(), "usersAmount", -1), 5);
}

TEST_F(RightMenuTest, AFailedPageFreesThePagerSoTheSamePageIsAskedForAgain) {
  build();
  search("us");
  answer("getUsers", {{"users", usersPage(100, 20)}, {"loadMore", true}});
  scrollUp(400);
  ASSERT_EQ(requests("getUsers").size(), 2u);
  answer("getUsers", "Server error", 500);
  EXPECT_TRUE(alertTitled("Oops!"));
  EXPECT_EQ(list().fields["isFetching"], false);
  // The page counter moves on only when a page has arrived. After the error it still says 0 and
  // the fetching flag is down, so the next short scroll asks for page 1 again instead of skipping
  // to 2.
  EXPECT_EQ(list().fields["userSearchPage"], 0);
  EXPECT_EQ(rowIds().back(), "loadMore");

  scrollUp(100);
  auto asked = requests("getUsers");
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[2].second["page"], 1);
}

TEST_F(RightMenuTest, AnUnreadableAnswerLeavesTheMenuUsable) {
  build();
  friends({user(1, "Alex", "online")});
  search("us");
  answer("getUsers", "<html>not json</html>");
  // An unreadable first page ends the loading row and leaves a "nobody found" row, even though
  // Alex is online: the menu is still showing the search, not the friends.
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"searchRow", "noFriendsOnline"}));
  h.advance(200);
  EXPECT_TRUE(h.has("No users found. Did you misspell the name?"));

  search("ab");
  answer("getUsers", {{"users", usersPage(100, 20)}, {"loadMore", true}});
  scrollUp(400);
  // Readable JSON whose "users" is not a list counts as a failed page too. The 20 users already
  // shown stay, which keeps the row count at 23, and the page counter stays at 0.
  answer("getUsers", {{"users", "many"}, {"loadMore", true}});
  EXPECT_EQ(list().fields["isFetching"], false);
  EXPECT_EQ(list().fields["userSearchPage"], 0);
  EXPECT_EQ(rowIds().size(), 23u);

  h.tap(h.byId("rightMenuTitleStrip"));
  h.advance(400);
  h.tap(h.byId("rightMenuClearSearch"));
  h.frames(2);
  // Clearing the search brings back the friends delivered before it. The offline header is there
  // although nobody is offline.
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"searchRow", "headerRow:online", "userRow:Alex", "headerRow:offline"}));
}

TEST_F(RightMenuTest, APageOfAnOlderSearchChangesNothing) {
  build();
  search("first");
  search("second");
  auto asked = requests("getUsers");
  ASSERT_EQ(asked.size(), 2u);
  // This answers the request for "first", which "second" has replaced. Its three users must not
  // appear, so the list goes on waiting with its loading row.
  answer("getUsers", {{"users", usersPage(100, 3)}, {"loadMore", false}});
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"searchRow", "loadingFriends"}));
  search("second");
  EXPECT_EQ(requests("getUsers").size(), 2u) << "the same text again does nothing";
}

TEST_F(RightMenuTest, ThePrivateMessageArrowAndImageShowInTheSlicesASwipeUncovers) {
  build();
  friends({user(1, "Alex", "online")});
  h.advance(400);
  auto row = rowOf("Alex");
  ASSERT_TRUE(row && row->view);
  auto arrow = h.byId("rightMenuPMArrow");
  auto image = h.byId("rightMenuPMImage");
  auto strip = h.byId("rightMenuPMStrip");
  ASSERT_TRUE(arrow && image && strip);
  const float W = core::globals()._W;
  // The touch is placed 20 px below the top edge of the row's own touch strip, so it lands on
  // Alex's row wherever the list has put it.
  const float y = test::Harness::bounds(h.byId("rightMenuTouchStrip")).yMin + 20;
  auto clip = std::static_pointer_cast<engine::Container>(strip)->clipBounds();
  EXPECT_GE(clip.xMin, W) << "nothing shows at rest";

  // Held at a swipe of 68 px: the part of the row it uncovers shows the image, with the arrow beside it.
  h.touch("began", 300, y);
  for (float x : {290.f, 270.f, 250.f, 232.f}) h.touch("moved", x, y);
  clip = std::static_pointer_cast<engine::Container>(strip)->clipBounds();
  EXPECT_FLOAT_EQ(clip.xMin, W - 68);
  auto imageBox = test::Harness::bounds(image);
  EXPECT_GE(imageBox.xMin, clip.xMin);
  EXPECT_LE(imageBox.xMax, W);
  auto arrowBox = test::Harness::bounds(arrow);
  EXPECT_GE(arrowBox.xMin, W - menu::menuWidth()) << "inside the open menu's part of the screen";
  EXPECT_GT(arrowBox.xMax, clip.xMin) << "the arrow starts to show at the opening distance";
  // From 300 to 100 is a swipe of 200 px. The finger then goes back to 300 before it lifts, so the
  // release is at distance 0 and opens nothing.
  h.touch("moved", 100, y);
  arrowBox = test::Harness::bounds(arrow);
  clip = std::static_pointer_cast<engine::Container>(strip)->clipBounds();
  EXPECT_GE(arrowBox.xMin, clip.xMin) << "a full swipe shows the whole arrow";
  h.touch("moved", 300, y);
  h.touch("ended", 300, y);
}

TEST_F(RightMenuTest, SwipeReleasesOpenTheConversationOnlyForFriendsAndFar) {
  struct Case {
    float distance;
    Json isFriend;
    bool opens;
    bool alert;
  };
  // The limit lies between 67 and 68 px, and 68 itself is far enough. Past it the friend state
  // decides: true opens the conversation, false shows the alert, and "request" does neither.
  for (const Case& c : {Case{67, true, false, false}, Case{68, true, true, false}, Case{68, false, false, true},
                        Case{68, "request", false, false}}) {
    SCOPED_TRACE(c.distance);
    SCOPED_TRACE(c.isFriend.dump());
    fresh();
    build();
    friends({user(7, "Cy", "online", c.isFriend)});
    h.advance(400);
    const float y = test::Harness::bounds(h.byId("rightMenuTouchStrip")).yMin + 20;
    h.drag({{300, y}, {290, y}, {300 - c.distance, y}});
    h.advance(300);
    auto sections = creator::sceneStack::stackOf("section");
    const bool opened = !sections.empty() && sections.back() == "pm";
    EXPECT_EQ(opened, c.opens);
    if (c.opens) {
      EXPECT_EQ(creator::sceneStack::stackOf("fetchUdid").back(), "G:7");
    }
    const auto* alert = alertTitled("");
    EXPECT_EQ(alert != nullptr, c.alert);
    if (alert) {
      EXPECT_EQ(alert->message, "You can only PM users you are friends with.");
    }
    // When no conversation opens, the row must have slid back to its resting place within the 300
    // ms.
    if (!c.opens) {
      EXPECT_FLOAT_EQ(h.byId("rightMenuRowContents")->x, 0);
    }
  }
}

TEST_F(RightMenuTest, TheOnlineSwitchFollowsTheAnswer) {
  struct Case {
    std::string answer;
    int indicator;
    std::string alert;
    std::string word;
  };
  // An answer that is neither of the two known words raises no alert and leaves the user shown as
  // online. In each case the switch has to come back and the spinner has to go.
  for (const Case& c : {Case{"Deactivated", 0, "Deactivated", "Offline"}, Case{"Activated", 1, "Activated", "Online"},
                        Case{"Maybe", 1, "", "Online"}}) {
    SCOPED_TRACE(c.answer);
    fresh();
    build();
    h.tap(h.byId("settings"));
    h.advance(400);
    auto sw = std::dynamic_pointer_cast<toggleSwitch::Switch>(h.byId("rightMenuOnlineSwitch"));
    ASSERT_TRUE(sw);
    h.tap(sw);
    h.advance(400);
    EXPECT_FALSE(sw->isVisible);
    EXPECT_TRUE(h.byId("rightMenuOnlineSpinner"));
    answer("changeOnlineIndicator", c.answer);
    EXPECT_EQ(core::globals().onlineIndicator, c.indicator);
    EXPECT_EQ(alertTitles(), c.alert.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.alert});
    EXPECT_TRUE(sw->isVisible);
    EXPECT_FALSE(h.byId("rightMenuOnlineSpinner"));
    auto word = std::dynamic_pointer_cast<engine::Text>(h.byId("rightMenuStatusWord"));
    ASSERT_TRUE(word);
    EXPECT_EQ(word->text(), c.word);
    // One comparison covers both colours: the red part must be above 0.9 exactly when the word is
    // "Offline".
    EXPECT_EQ(word->fill.r > 0.9f, c.word == "Offline") << "red for offline, green for online";
  }
}

TEST_F(RightMenuTest, SignedOutTheOnlineRowIsDimmedAndInert) {
  core::globals().gamecenter = false;
  build();
  h.tap(h.byId("settings"));
  h.advance(400);
  auto sw = h.byId("rightMenuOnlineSwitch");
  ASSERT_TRUE(sw);
  EXPECT_FLOAT_EQ(sw->alpha, 0.25f);
  // The switch can still be tapped while dimmed, so the test checks that the tap sends no request.
  h.tap(sw);
  h.advance(400);
  EXPECT_TRUE(requests("changeOnlineIndicator").empty());
}

TEST_F(RightMenuTest, ImportShowsViewListOnlyWhenFriendsWereFound) {
  for (int amount : {0, 3}) {
    SCOPED_TRACE(amount);
    fresh();
    build();
    h.tap(h.byId("settings"));
    h.advance(400);
    h.tap("Import Brindlewick friends");
    h.advance(400);
    EXPECT_TRUE(native().activityIndicator());
    Json friendsFound = usersPage(50, amount);
    answer("findBrindlewickFriends", {{"success", true}, {"amount", amount}, {"friends", friendsFound}});
    EXPECT_FALSE(native().activityIndicator());
    auto* alert = alertTitled("Success!");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->buttons,
              amount > 0 ? (std::vector<std::string>{"Cancel", "View list"}) : std::vector<std::string>{"Cancel"});
    if (amount > 0) {
      // Alert buttons are counted from 1, so 2 is "View list". With no friends found that button
      // does not exist, and the alert offers only "Cancel".
      native().clickAlert(alert->id, 2);
      h.frames(2);
      EXPECT_EQ(creator::sceneStack::stackOf("section").back(), "importFriends");
      EXPECT_EQ(core::globals().importedFriends, friendsFound);
    }
  }
}

TEST_F(RightMenuTest, AnUnreadableImportAnswerSaysFailedAndHidesTheIndicator) {
  build();
  h.tap(h.byId("settings"));
  h.advance(400);
  h.tap("Import Brindlewick friends");
  h.advance(400);
  answer("findBrindlewickFriends", "garbage");
  EXPECT_FALSE(native().activityIndicator());
  EXPECT_TRUE(alertTitled("Failed"));
}

TEST_F(RightMenuTest, UnreadMessagesMarkTheRowsTheBadgeAndTheCornerButton) {
  build();
  auto corner = menu::createRightMenuButton(everything);
  everything->insert(corner);
  friends({user(1, "Alex", "online"), user(2, "Bea", "online")});
  h.advance(400);
  EXPECT_FALSE(h.byId("newPM"));
  EXPECT_FALSE(h.byId("rightMenuPMBadge"));

  // The unread mark on a row is a change of its nickname's font, so the test compares fonts
  // instead of looking for an extra object.
  auto nickFont = [&](const std::string& nick) {
    for (auto& o : h.allById("rightMenuNickname")) {
      auto t = std::static_pointer_cast<engine::Text>(o);
      if (t->text() == nick) return t->font();
    }
    return std::string("?");
  };
  const std::string thin = nickFont("Alex");
  // Three senders are unread, but only "G:1" is in the list. Alex's nickname changes, Bea's does
  // not, and both badges still show 3 because they count the senders and not the marked rows.
  core::globals().newPMs = {"G:1", "G:5", "G:6"};
  // The payload is deliberately meaningless: the menu takes the unread senders from the global,
  // and the later events carry no payload at all.
  creator::dispatchEvent("updateNewPMs", {{"pms", "anything"}});
  h.frames(1);
  EXPECT_NE(nickFont("Alex"), thin);
  EXPECT_EQ(nickFont("Bea"), thin);
  EXPECT_EQ(h.allById("newPM").size(), 1u);
  EXPECT_EQ(h.allByText("3").size(), 2u) << "the messages badge and the corner badge";
  auto mark = h.byId("newPM");
  // Repeating the event with the same senders must keep the existing mark, so the test compares
  // the object itself and not just the number of marks.
  creator::dispatchEvent("updateNewPMs");
  h.frames(1);
  EXPECT_EQ(h.allById("newPM").size(), 1u);
  EXPECT_EQ(h.byId("newPM"), mark) << "one pulsing mark";

  core::globals().newPMs = Json::array();
  creator::dispatchEvent("updateNewPMs");
  h.frames(1);
  EXPECT_FALSE(h.byId("newPM"));
  EXPECT_FALSE(h.byId("newPMBadge"));
  EXPECT_FALSE(h.byId("rightMenuPMBadge"));
}

TEST_F(RightMenuTest, Screenshot) {
  build();
  friends(
      {user(1, "Alex", "online"), user(2, "Bea", "online"), user(3, "Cyrus", "offline"), user(4, "Dana", "offline")});
  h.advance(3000);
  const char* keep = std::getenv("ZONDREL_SCREENSHOTS");
  std::string shot = h.screenshot(keep ? std::string(keep) + "/right_menu.png" : "right_menu.png");
  EXPECT_FALSE(shot.empty());
}

}  // namespace

namespace {

// Every image the right menu asks for is bundled at the size it is drawn, with its @2x and @3x files.
TEST(RightMenuImages, AreBundledAtEachScale) {
  test::Harness h;
  struct Asset {
    std::string name;
    int w, h;
  };
  const std::vector<Asset> assets = {
      {"rightMenuBg.png", 375, 667},
      {"rightMenuLogo.png", 150, 68},
      {"search-magnifyer.png", 14, 14},
      {"search-clearCross.png", 25, 25},
      {"search-clearCross-over.png", 25, 25},
      {"rightMenuAvatarBorder.png", 40, 40},
      {"mask-rightMenuAvatar.png", 76, 76},
      {"rightMenuOnlineIndicator.png", 11, 11},
      {"rightMenuOfflineIndicator.png", 11, 11},
      {"rightMenuPMArrow.png", 17, 29},
      {"rightMenu-pm.png", 42, 42},
      {"pmMenuBtn.png", 40, 40},
      {"pmMenuBtn-over.png", 40, 40},
      {"settingsBtnWhiteBig.png", 40, 40},
      {"settingsBtnWhiteBig-over.png", 40, 40},
      {"socialbtn-newpm.png", 19, 16},
      {"menu-searchfield-slice1.png", 10, 28},
      {"menu-searchfield-slice2.png", 10, 28},
      {"menu-searchfield-slice3.png", 1, 28},
  };
  for (const auto& a : assets) {
    const std::string stem = a.name.substr(0, a.name.size() - 4);
    for (int scale : {1, 2, 3}) {
      const std::string file = scale == 1 ? a.name : stem + "@" + std::to_string(scale) + "x.png";
      auto size = engine::imageFileSize(engine::pathFor(file, engine::BaseDir::Resource));
      EXPECT_EQ(size.w, a.w * scale) << file;
      EXPECT_EQ(size.h, a.h * scale) << file;
    }
  }
}

}  // namespace

namespace {

class RightMenuAvatarTest : public RightMenuTest {};

TEST_F(RightMenuAvatarTest, EachRowAsksOnceForItsAvatarAndOddIdsGetThePlaceholder) {
  core::globals().isGoogleResize = false;
  build();
  Json odd = user(1, "Odd", "online");
  // Only the id is odd; the udid stays "G:1". An id that would climb out of the avatar folder must
  // never reach an address, so four rows make three requests and this one gets the placeholder.
  odd["id"] = "../1";
  friends({user(1002, "Rita", "online"), user(1003, "Cy", "online"), odd, user(1004, "Bo", "offline")});
  h.advance(400);
  std::vector<std::string> urls;
  for (const auto& c : http().calls())
    if (c.request.url.find("/avatars/") != std::string::npos) urls.push_back(c.request.url);
  ASSERT_EQ(urls.size(), 3u);
  EXPECT_NE(urls[0].find("/pelloway/avatars/1002/1002.jpg?t="), std::string::npos) << urls[0];
  for (const auto& u : urls) {
    EXPECT_EQ(u.find(".."), std::string::npos) << u;
    EXPECT_EQ(u.find("//pelloway"), std::string::npos) << "one slash before the folder: " << u;
  }

  // Only Cy's request is answered. Rita's and Bo's stay pending and do not count as missing, which
  // leaves two placeholders.
  const auto* call = http().pendingWithUrl("/avatars/1003/");
  ASSERT_TRUE(call);
  http().complete(call->id, 404);
  h.frames(2);
  std::vector<std::string> files;
  for (auto& o : h.allById("rightMenuAvatar")) files.push_back(std::static_pointer_cast<engine::Image>(o)->file);
  EXPECT_EQ(std::count(files.begin(), files.end(), "missingAvatar-small.png"), 2) << "the 404 and the odd id";

  friends({user(1002, "Rita", "online"), user(1003, "Cy", "online"), odd, user(1004, "Bo", "offline")});
  h.advance(400);
  size_t again = 0;
  for (const auto& c : http().calls())
    if (c.request.url.find("/avatars/") != std::string::npos) ++again;
  EXPECT_EQ(again, 3u) << "a row that stays does not ask again";
}

TEST_F(RightMenuAvatarTest, ThroughTheResizingProxyTheWholeAddressIsOneEscapedQueryValue) {
  core::globals().isGoogleResize = true;
  build();
  friends({user(1002, "Rita", "online")});
  ASSERT_FALSE(http().calls().empty());
  const std::string url = http().calls().back().request.url;
  // rfind with position 0 tests whether the address starts with the proxy and "?url=".
  EXPECT_EQ(url.rfind(engine::settings().getString("imageResizeProxy") + "?url=", 0), 0u) << url;
  // The avatar address has its own "?t=". Escaped as %3F and %3D it stays inside the url value,
  // and the proxy's own parameters follow after a plain "&".
  EXPECT_NE(url.find("%2Fpelloway%2Favatars%2F1002%2F1002%2Ejpg%3Ft%3D"), std::string::npos) << url;
  EXPECT_NE(url.find("&container=focus&resize_w=84&resize_h=84&refresh=10"), std::string::npos) << url;
}

}  // namespace

namespace {

class RightMenuTapTest : public RightMenuTest {};

TEST_F(RightMenuTapTest, TheFirstTapEverPlaysTheSwipeHintAndTheNextOpensTheProfileOnceTheMenuHasClosed) {
  // Without any tutorial flags the next tap counts as the first ever. This must come after
  // SetUp(), which sets the flag.
  creator::appData()["tutorials"] = Json::object();
  build();
  friends({user(7, "Cy", "online")});
  h.advance(400);
  auto contents = h.byId("rightMenuRowContents");
  ASSERT_TRUE(contents);
  h.tap(h.byId("rightMenuTouchStrip"));
  EXPECT_FLOAT_EQ(h.byId("rightMenuPMStrip")->x, core::globals()._W) << "the hint starts from rest";
  // The hint moves the row contents out and back: more than 15 px to the left after 110 ms, and at
  // rest again by 310 ms.
  h.advance(110);
  EXPECT_LT(contents->x, -15);
  h.advance(200);
  EXPECT_FLOAT_EQ(contents->x, 0);
  EXPECT_EQ(creator::appData()["tutorials"]["hasHintedAboutSwipeRightMenu"], true);
  EXPECT_EQ(creator::readAppData().value_or(Json())["tutorials"]["hasHintedAboutSwipeRightMenu"], true) << "saved";
  EXPECT_TRUE(creator::sceneStack::stackOf("fetchUdid").empty()) << "the hint does not open the profile";

  // The second tap first closes the menu. At 200 ms nothing is on the stacks yet; by 800 ms
  // `everything` is back at 0 and the user's udid, nickname and id have each been pushed.
  h.tap(h.byId("rightMenuTouchStrip"));
  h.advance(200);
  EXPECT_TRUE(creator::sceneStack::stackOf("fetchUdid").empty()) << "not before the menu has closed";
  h.advance(600);
  EXPECT_FLOAT_EQ(everything->x, 0);
  ASSERT_EQ(creator::sceneStack::stackOf("fetchUdid").size(), 1u);
  EXPECT_EQ(creator::sceneStack::stackOf("fetchUdid").back(), "G:7");
  EXPECT_EQ(creator::sceneStack::stackOf("fetchNick").back(), "Cy");
  EXPECT_EQ(creator::sceneStack::stackOf("fetchUserid").back(), 7);
}

TEST_F(RightMenuTapTest, TheMessagesButtonOpensTheMessagesWithTheMenuStillOpen) {
  build();
  h.tap(h.byId("pm"));
  h.frames(2);
  EXPECT_EQ(creator::sceneStack::stackOf("section").back(), "menuMessages");
  EXPECT_EQ(creator::sceneStack::stackOf("isSearchActive").back(), false);
  EXPECT_FLOAT_EQ(everything->x, -menu::menuWidth());

  fresh();
  // Must stand between fresh(), whose SetUp() signs the user in again, and build().
  core::globals().gamecenter = false;
  build();
  h.tap(h.byId("pm"));
  h.frames(2);
  EXPECT_EQ(creator::sceneStack::stackOf("section").back(), "home") << "signed out only the sign-in prompt shows";
  EXPECT_FALSE(alertTitles().empty());
}

}  // namespace

namespace {

class RightMenuLateTest : public RightMenuTest {};

TEST_F(RightMenuLateTest, AnAvatarArrivingAfterTheSceneHasChangedIsIgnored) {
  core::globals().isGoogleResize = false;
  build();
  friends({user(1002, "Rita", "online")});
  const auto* call = http().pendingWithUrl("/avatars/1002/");
  ASSERT_TRUE(call);
  // Raising the session number stands for a change of scene while the avatar is still on its way.
  // The late answer is dropped before it touches the row, so the flags stay as they were while
  // downloading.
  ++core::globals().session;
  http().complete(call->id, 200, "not read");
  h.frames(2);
  auto row = rowOf("Rita");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->data["hasAvatar"], false);
  EXPECT_EQ(row->data["isDownloading"], true);
}

TEST_F(RightMenuLateTest, PullingTheListDownShowsTheLogoAndLettingGoHidesIt) {
  build();
  friends({user(1, "Alex", "online")});
  h.advance(400);
  auto logo = h.byId("rightMenuLogo");
  ASSERT_TRUE(logo);
  EXPECT_FLOAT_EQ(logo->alpha, 0);
  h.touch("began", 200, 300);
  // Pulls the list down by 200 px in steps of 10, well past its top, so the logo is clearly
  // visible while the finger still holds.
  for (float y = 310; y <= 500; y += 10) h.touch("moved", 200, y);
  EXPECT_GT(logo->alpha, 0.5f);
  EXPECT_LT(logo->y, 0) << "it rises with the pull";
  h.touch("ended", 200, 500);
  h.advance(600);
  EXPECT_FLOAT_EQ(list().getContentPosition(), 0);
  EXPECT_LT(logo->alpha, 0.01f) << "the follower's last step lands as the spring-back ends";
}

}  // namespace
