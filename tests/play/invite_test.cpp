// Friend invitations: the friends section of the hosting screen, its pages and searches, and what an invitation
// sends.
#include "play/host/invite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/creator/app_data.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "engine/services/http.h"
#include "play/host/host_screen.h"
#include "support/app_fixture.h"
#include "support/screen_fixture.h"
#include "ui/menu/menu.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/table_view.h"

namespace {

using engine::Json;
namespace host = play::host;

// A name of N or more characters is cut to N - 1 and gets three dots, where N grows with the
// screen scale. At scale 1, 25 letters stay whole and 26 become 25 plus dots; at 375 / 320 the
// same border lies between 29 and 30.
TEST(InviteText, NicknamesAreShortenedByWholeCharacters) {
  // In the row with two of these, 24 letters come first. A cut after 25 bytes would keep only half
  // of the first one and leave broken UTF-8, so the count has to go by characters.
  const std::string e = "\xC3\xA9";  // "é", two bytes
  struct Case {
    std::string nick;
    float scale;
    std::string want;
  } cases[] = {
      {std::string(25, 'a'), 1, std::string(25, 'a')},
      {std::string(26, 'a'), 1, std::string(25, 'a') + "..."},
      {std::string(24, 'a') + e, 1, std::string(24, 'a') + e},  // 25 characters, 26 bytes: whole
      {std::string(24, 'a') + e + e, 1, std::string(24, 'a') + e + "..."},
      {std::string(29, 'a'), 375 / 320.f, std::string(29, 'a')},  // N = 30 on a 375-wide screen
      {std::string(30, 'a'), 375 / 320.f, std::string(29, 'a') + "..."},
      {"", 1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(host::shortNickname(c.nick, c.scale), c.want) << c.nick;
}

// The id becomes part of a file name, so it must be a non-negative whole number throughout.
// "7/../../etc" begins with a digit and still gives no name, while the number 7 and the string
// "12" are both accepted.
TEST(InviteText, TheAvatarFileTakesTheIdOnlyWhenItIsAWholeNumber) {
  struct Case {
    Json id;
    std::optional<std::string> want;
  } cases[] = {
      {7, "av-host-7-100.jpg"}, {"12", "av-host-12-100.jpg"},  {"-3", std::nullopt},          {-3, std::nullopt},
      {1.5, std::nullopt},      {"../../x", std::nullopt},     {"7/../../etc", std::nullopt}, {"abc", std::nullopt},
      {nullptr, std::nullopt},  {Json::array(), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(host::friendAvatarFile(c.id, 100), c.want) << c.id.dump();
  EXPECT_EQ(host::invitationPassword(""), "");
  EXPECT_EQ(host::invitationPassword("hunter2"), "*");
}

// Builds one server answer holding the ids from `from` to from + count - 1: friendsPage(11, 2,
// false) gives friends 11 and 12. A count of 0 gives an empty array, not null, because the list is
// created as an array before the loop.
Json friendsPage(int from, int count, bool loadMore) {
  Json list = Json::array();
  for (int i = from; i < from + count; ++i)
    list.push_back({{"id", i}, {"udid", "G:" + std::to_string(i)}, {"nickname", "Friend" + std::to_string(i)}});
  return {{"friends", list}, {"loadMore", loadMore}};
}

// The hosting screen opened from "home" by a signed-in user.
class InviteScreen : public test::ScreenTest {
 protected:
  // The scene stack is restored so that no scene of an earlier test lies under the hosting screen,
  // and "home" is registered empty so that leaving the screen has somewhere to go.
  InviteScreen() {
    auto& g = core::globals();
    g.nickname = "Hosty";
    g.environment = "simulator";
    creator::sceneStack::restore();
    host::registerHostScene();
    emptyScenes({"home"});
  }
  // The stack entry is inserted before the scene changes, since it names the scene to return to
  // and the section. An ASSERT in a helper like this ends only the helper, so a failed open still
  // lets the calling test run on.
  void open() {
    ASSERT_TRUE(creator::updateAppData(creator::defaultAppData()));
    creator::sceneStack::insert({{"prevScene", "home"}, {"section", "host"}});
    sceneward::changeScene("host");
    h.advance(400);
    // The cast gives null both when the widget is absent and when it is of another type, and the
    // check below catches either.
    list = std::dynamic_pointer_cast<widgets::TableView>(h.byId("widget_tableView"));
    ASSERT_TRUE(list);
  }
  // Brings the friends section up, as the user scrolls to it.
  void showFriends() {
    auto header = list->findRow("friendsHeader");
    ASSERT_TRUE(header);
    list->scrollToIndex(header->index);
    h.advance(100);
  }
  // Reads the data of the rows and not their views, so friends scrolled off the screen are counted
  // too, in list order.
  std::vector<std::string> friendNames() {
    std::vector<std::string> names;
    for (const auto& row : list->rows)
      if (row->id == "friendRow") names.push_back(engine::json::text(row->data, "nickname"));
    return names;
  }
  int rowsWithId(const char* id) {
    int n = 0;
    for (const auto& row : list->rows) n += row->id == id;
    return n;
  }
  // Taps the invite toggle of the friend row showing `nickname`.
  void toggle(const std::string& nickname) {
    auto nick = h.byText(nickname);
    ASSERT_TRUE(nick) << h.screenText();
    // The tap lands 20 units from the right edge, at the height of the middle of the nickname. The
    // row must therefore be on screen, which is why tests call showFriends first.
    const auto box = test::Harness::bounds(nick);
    h.tap(core::globals()._W - 20, (box.yMin + box.yMax) / 2);
    h.advance(50);
  }
  // Works with the keyboard open or closed. When it is closed the field is tapped and given 800
  // ms, and when it is still open from an earlier search that step is skipped.
  void submitSearch(const std::string& text) {
    if (!native().keyboardFocus()) {
      auto field = h.byId("searchField");
      ASSERT_TRUE(field) << h.screenText();
      h.tap(field);
      h.advance(800);
    }
    // The focus is checked before the loop below uses it. That loop empties the field first, as a
    // second search such as "zed" would otherwise be typed onto the end of "bob".
    ASSERT_TRUE(native().keyboardFocus());
    while (!native().keyboardFocus()->text().empty()) native().backspace();
    native().typeText(text);
    native().pressReturn();
    h.advance(50);
  }
  widgets::TableViewPtr list;
};

TEST_F(InviteScreen, TheFirstPageIsAskedForOnceTheSceneHasLoaded) {
  open();
  // Each entry pairs the id of the HTTP request with its parameters, so .second is what was sent.
  auto asked = requests("getFriends");
  ASSERT_EQ(asked.size(), 1u);
  const Json& p = asked[0].second;
  EXPECT_EQ(p["searchString"], "");
  EXPECT_EQ(p["fetchUdid"], "G:1001");
  EXPECT_EQ(p["section"], "host");
  EXPECT_EQ(p["page"], 0);
  answer("getFriends", friendsPage(0, 0, false));
  showFriends();
  EXPECT_TRUE(h.has("You have not added any friends yet. Make new Minecraft buddies today!")) << h.screenText();
}

TEST_F(InviteScreen, PagesComeOneAtATimeAsTheEndOfTheListNears) {
  open();
  answer("getFriends", friendsPage(1, 10, true));
  EXPECT_EQ(friendNames().size(), 10u);
  EXPECT_EQ(rowsWithId("loadingFriends"), 1) << "a spinner while more pages exist";
  showFriends();
  shot("host_friends.png");
  // Scrolling far down asks for the next page once; the next waits for the answer.
  for (int i = 0; i < 3; ++i) {
    list->scrollToY(-1400);
    h.advance(100);
    h.drag({{100, 400}, {100, 380}, {100, 360}});
    h.advance(100);
  }
  auto asked = requests("getFriends");
  // Three rounds of scrolling lead to one more request beside the first, because no further page
  // is asked for while one is on its way.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].second["page"], 1);
  answer("getFriends", friendsPage(11, 2, false));
  EXPECT_EQ(friendNames().size(), 12u);
  EXPECT_EQ(rowsWithId("loadingFriends"), 0);
  // The last card of the first page goes on into the second.
  auto rowOf = [&](int n) {
    for (const auto& row : list->rows)
      if (engine::json::text(row->data, "nickname") == "Friend" + std::to_string(n)) return row;
    return widgets::RowPtr{};
  };
  EXPECT_EQ(rowOf(1)->data["bg"], 1);
  // Friend10 ended the list while there was one page. Once the second page arrives it must look
  // like a middle row, with background 2 and a dividing line, and the closing background 3 without
  // a line moves to Friend12.
  EXPECT_EQ(rowOf(10)->data["bg"], 2);
  EXPECT_EQ(rowOf(10)->data["hasLine"], true);
  EXPECT_EQ(rowOf(12)->data["bg"], 3);
  EXPECT_EQ(rowOf(12)->data["hasLine"], false);
}

TEST_F(InviteScreen, ALateAnswerOfAnEarlierSearchNeverJoinsTheNewerList) {
  open();
  showFriends();
  h.tap(h.byId("friendsSearchButton"));
  h.advance(100);
  ASSERT_TRUE(h.byId("searchField")) << "the first tap inserts the search row";
  h.tap(h.byId("friendsSearchButton"));
  h.advance(800);
  EXPECT_TRUE(native().keyboardFocus()) << "the second opens its keyboard";

  submitSearch("bob");  // while the first page of the unfiltered list is still awaited
  auto asked = requests("getFriends");
  // A new search is sent at once, although the first page is still awaited. Holding back a request
  // while another runs applies to paging only.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].second["searchString"], "bob");
  EXPECT_EQ(asked[1].second["page"], 0);
  EXPECT_TRUE(h.has("Searching users...")) << h.screenText();
  // Answers reach the waiting requests in the order they were sent, so this one belongs to the
  // unfiltered list and the next to "bob". If it were taken, five friends who do not match would
  // stand in the search result.
  answer("getFriends", friendsPage(1, 5, true));  // the late one
  EXPECT_TRUE(friendNames().empty());
  answer("getFriends", {{"friends", {{{"id", 9}, {"udid", "G:9"}, {"nickname", "Bobby"}}}}, {"loadMore", false}});
  EXPECT_EQ(friendNames(), std::vector<std::string>{"Bobby"});
  EXPECT_EQ(rowsWithId("loadingFriends"), 0) << "no spinner of the earlier list is left behind";
  h.advance(300);
  shot("host_friends_search.png");

  submitSearch("zed");
  answer("getFriends", friendsPage(0, 0, false));
  EXPECT_TRUE(h.has("No friends found")) << h.screenText();
  // Clearing goes back to all friends; clearing an empty search sends nothing.
  h.tap(h.byId("searchClear"));
  h.advance(300);
  // The four requests are the first page, "bob", "zed" and the full list again after clearing. The
  // second clear finds the search already empty, so it only removes the search row and the number
  // stays at 4.
  EXPECT_EQ(requests("getFriends").size(), 4u);
  EXPECT_EQ(requests("getFriends").back().second["searchString"], "");
  EXPECT_FALSE(h.byId("searchField"));
  h.tap(h.byId("friendsSearchButton"));
  h.advance(100);
  h.tap(h.byId("searchClear"));
  h.advance(300);
  EXPECT_FALSE(h.byId("searchField"));
  EXPECT_EQ(requests("getFriends").size(), 4u);
}

TEST_F(InviteScreen, ASearchWhileMorePagesExistLeavesNoSpinnerOfTheEarlierListBehind) {
  open();
  answer("getFriends", friendsPage(1, 10, true));
  showFriends();
  h.tap(h.byId("friendsSearchButton"));
  h.advance(100);
  submitSearch("Friend1");
  // This spinner stands for the new search. There has to be exactly one: the earlier list's
  // spinner goes together with its friends.
  EXPECT_EQ(rowsWithId("loadingFriends"), 1);
  EXPECT_TRUE(friendNames().empty());
  // Scrolling to the section asked for the second page of the earlier list; its answer comes too late.
  ASSERT_EQ(requests("getFriends").size(), 3u);
  answer("getFriends", friendsPage(11, 10, true));
  EXPECT_TRUE(friendNames().empty());
  answer("getFriends", friendsPage(1, 1, false));
  EXPECT_EQ(rowsWithId("loadingFriends"), 0);
  EXPECT_EQ(friendNames(), std::vector<std::string>{"Friend1"});
  // The earlier list had already asked for its page 1, so the page number must be set back for the
  // search and not carried on.
  EXPECT_EQ(requests("getFriends").back().second["page"], 0) << "a new search starts at the first page";
}

TEST_F(InviteScreen, FriendsMarkedBeforeHostAreInvitedWhenTheRoomIsConfirmedWithoutThePassword) {
  open();
  answer("getFriends", friendsPage(1, 3, false));
  showFriends();
  toggle("Friend1");
  toggle("Friend3");
  // Friend1 is marked, unmarked and marked again, so it counts once. It was marked last but still
  // comes first in the request below, so the order there is not the order of marking.
  toggle("Friend1");
  toggle("Friend1");
  // HOST has recorded the room; the session controller confirms it.
  auto& g = core::globals();
  g.hostedServer = {{"serverName", "W"}, {"password", "hunter2"}};
  g.hosting_id = "room-7";
  // The event stands for the confirmation. The room and its id are put in the globals first,
  // because the invitation takes the room id and the password marker from there.
  creator::dispatchEvent("inviteFriends");
  auto sent = requests("inviteFriends");
  ASSERT_EQ(sent.size(), 1u);
  const Json& p = sent[0].second;
  EXPECT_EQ(p["usersToInvite"], Json({"G:1", "G:3"}));
  EXPECT_EQ(p["password"], "*");
  EXPECT_EQ(p["roomid"], "room-7");
  EXPECT_EQ(p["nickname"], "Hosty");
  EXPECT_EQ(p["appServersVersionCode"], 1);
  // The raw body of every request is searched, so the password would be noticed in any call and
  // not only in the invitation.
  for (const auto& call : http().calls())
    EXPECT_EQ(call.request.body.find("hunter2"), std::string::npos) << call.request.url;
  EXPECT_TRUE(alertTitles().empty()) << "no \"Invited!\" without the button";

  // A room without a password sends an empty string, which lets the invited friend tell it from a
  // protected one marked with "*".
  g.hostedServer["password"] = "";
  creator::dispatchEvent("inviteFriends");
  EXPECT_EQ(requests("inviteFriends").back().second["password"], "");
}

TEST_F(InviteScreen, WhileHostingMarkingShowsInviteWhichSendsAndLeaves) {
  auto& g = core::globals();
  // The room exists before the screen opens, so marking a friend brings up the INVITE button. In
  // the test above nothing is sent until the event comes.
  g.hostedServer = {{"serverName", "W"}, {"serverDesc", "D"}, {"password", "pw"}};
  g.hosting_id = "room-9";
  open();
  answer("getFriends", friendsPage(1, 2, false));
  showFriends();
  toggle("Friend1");
  h.advance(400);
  auto invite = h.byId("inviteButton");
  ASSERT_TRUE(invite) << h.screenText();
  toggle("Friend2");
  toggle("Friend1");
  h.advance(400);
  EXPECT_TRUE(h.byId("inviteButton")) << "one friend is still marked";
  shot("host_invite_button.png");
  // The marks so far were 1 on, 2 on, 1 off, which leaves only Friend2. Taking that off as well
  // leaves none, and the button must go; the next toggle brings it back with Friend2 alone.
  toggle("Friend2");
  h.advance(400);
  EXPECT_FALSE(h.byId("inviteButton"));
  toggle("Friend2");
  h.advance(400);
  ASSERT_TRUE(h.byId("inviteButton"));
  h.tap(h.byId("inviteButton"));
  h.advance(50);
  auto sent = requests("inviteFriends");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second["usersToInvite"], Json({"G:2"}));
  EXPECT_EQ(sent[0].second["roomid"], "room-9");
  EXPECT_EQ(sent[0].second["password"], "*");
  auto alert = alertTitled("Invited!");
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message, "An invitation has been sent to your friends!");
  EXPECT_TRUE(g.hostedServer.is_object()) << "INVITE never closes the room";
  native().clickAlert(alert->id, 1);
  h.advance(500);
  EXPECT_EQ(sceneward::getCurrScene(), "home");
}

TEST_F(InviteScreen, AvatarsComeFromTheIdsFolderAndAFailedOrUnfitOneShowsThePlaceholder) {
  open();
  answer(
      "getFriends",
      {{"friends",
        {{{"id", 7}, {"udid", "G:7"}, {"nickname", "Seven"}}, {{"id", "../8"}, {"udid", "G:8"}, {"nickname", "Odd"}}}},
       {"loadMore", false}});
  showFriends();
  auto download = http().pendingWithUrl("/pelloway/avatars/7/7.jpg");
  ASSERT_TRUE(download);
  ASSERT_TRUE(download->request.downloadTo);
  // rfind with position 0 can only match at the very start, so this checks the beginning of the
  // name. The rest holds the picture size and is left open.
  EXPECT_EQ(download->request.downloadTo->filename.rfind("av-host-7-", 0), 0u)
      << download->request.downloadTo->filename;
  for (const auto& call : http().calls()) EXPECT_EQ(call.request.url.find("8.jpg"), std::string::npos);
  http().complete(download->id, 404);
  h.advance(50);
  int placeholders = 0;
  for (const auto& row : list->rows) {
    if (row->id != "friendRow") continue;
    // Both rows end in the same state by different ways: 7 after its download failed with 404,
    // "../8" without any request. hasDownloaded is true for both, so it does not mean that a
    // picture was received.
    EXPECT_EQ(row->data["hasAvatar"], false);
    EXPECT_EQ(row->data["hasDownloaded"], true);
    // A row has a view only while it is built on screen, so the sum shows that both rows were
    // really drawn with their placeholder.
    placeholders += static_cast<bool>(row->view);
  }
  EXPECT_EQ(placeholders, 2);
}

}  // namespace
