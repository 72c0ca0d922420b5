// The block and ban lists as a user meets them: the fetched users, the search on the device, lifting a block
// or a ban, an empty list, and the overlay of the first visit.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/creator/app_data.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "engine/paths.h"
#include "engine/services/http.h"
#include "engine/services/native.h"
#include "social/blocklists/blocked_users.h"
#include "social/social_fixture.h"
#include "support/app_fixture.h"
#include "ui/menu/menu.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/table_view.h"

namespace {

using engine::Json;
namespace json = engine::json;

// The udid is built from the id, so `user(1002, ...)` is "G:1002" in the requests for lifting a
// block or a ban. Without `inGame` the entry carries an empty in-game name.
Json user(int id, const std::string& nickname, const std::string& inGame = "") {
  return {
      {"id", id}, {"udid", "G:" + std::to_string(id)}, {"nickname", nickname}, {"inGameNameOfUserWhenBanned", inGame}};
}

using test::socialscreens::fixture;

TEST(BlockedUsersSearch, MatchesPlainTextWithoutCaseAndKeepsEveryOtherByte) {
  // Case is ignored for ASCII letters alone: "ZOË" misses "Zoë" because the bytes of Ë and ë
  // differ, while "oë" matches byte for byte. The search is no pattern, so "." finds a real dot
  // and ".*" does not match "ab". An empty search passes everything.
  struct Case {
    std::string nickname, search;
    bool passes;
  } cases[] = {
      {"RedstoneRita", "", true},
      {"RedstoneRita", "rita", true},
      {"RedstoneRita", "STONE", true},
      {"RedstoneRita", "stones", false},
      {"Zoë", "ZOË", false},
      {"Zoë", "oë", true},
      {"a.b", ".", true},
      {"ab", ".*", false},
      {"", "x", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(social::nicknameMatches(c.nickname, c.search), c.passes) << c.nickname << " / " << c.search;
}

class BlockedUsers : public test::socialscreens::SocialScreenTest {
 protected:
  // Prepares a user who has already seen both overlays, so that they do not cover the lists. The
  // test of the overlay takes these flags away again.
  BlockedUsers() {
    auto& g = core::globals();
    g.userid = 1001;
    g.isGoogleResize = false;
    Json record = creator::defaultAppData();
    record["tutorials"] = {{"blockListTutorial", true}, {"banListTutorial", true}};
    // EXPECT is used because an ASSERT returns from its function, which a constructor does not
    // allow.
    EXPECT_TRUE(creator::updateAppData(record));
    social::registerBlockedUsersScenes();
    emptyScenes({"home", "usersettings"});
  }
  // Each call pushes another `prevScene` and none is popped here, so a test may open one list
  // after the other without going back.
  void open(const std::string& scene) {
    creator::sceneStack::insert({{"prevScene", "usersettings"}});
    sceneward::changeScene(scene, "overFromRightNew");
    h.advance(500);
  }
  // The table is found by its search row, which stands at the top whether the list is loaded,
  // filtered or empty.
  widgets::TableViewPtr list() { return listWithRow("searchRow"); }
  std::vector<std::string> rowIds() { return rowIdsOf(list()); }
  // Takes out `appToken` so that a test compares just the fields of its own request. An index past
  // the end gives a null value, which makes the comparison fail instead of reading beyond the
  // list.
  Json sent(const std::string& name, size_t i = 0) {
    auto all = requests(name);
    if (i >= all.size()) return Json();
    Json p = all[i].second;
    p.erase("appToken");
    return p;
  }
  // The text stays in the field after the return key, so the filter also applies to a list that
  // arrives later.
  void search(const std::string& field, const std::string& text) {
    h.tap(h.byId(field));
    h.advance(20);
    ASSERT_TRUE(native().keyboardFocus()) << "the search field opens";
    native().typeText(text);
    h.advance(20);
    native().pressReturn();
    h.advance(20);
  }
};

TEST_F(BlockedUsers, UnblockingTakesTheRowOffAndTheLastOneLeavesTheEmptyText) {
  open("blocklist");
  EXPECT_TRUE(h.has("BLOCK LIST"));
  EXPECT_TRUE(h.has("Fetching block list"));
  ASSERT_EQ(requests("getBlockList").size(), 1u);
  EXPECT_EQ(sent("getBlockList"), Json({{"blocker", "G:1001"}})) << "the own udid under the list's key";
  answer("getBlockList", {{"users", Json::array({user(1002, "RedstoneRita"), user(1006, "DiamondDigger")})}});
  // Two fixed rows come before the users. Rows are counted from 1, so `rowAt(3)` is the first
  // user.
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"searchRow", "spacingRow", "userRow", "userRow"}));
  // `rfind` with position 0 tests for a prefix; the rest of the file name is left open.
  EXPECT_EQ(json::text(list()->rowAt(3)->data, "avatarPath").rfind("av-blocklist-1002-", 0), 0u);
  // The avatars are missing on the backend: the fallback picture stands in.
  while (auto* call = http().pendingWithUrl("/pelloway/avatars/100")) http().complete(call->id, 404);
  h.advance(100);
  shot("block_list.png");

  h.tap("RedstoneRita");
  h.advance(150);
  ASSERT_NE(alertTitled("Unblock?"), nullptr);
  EXPECT_EQ(alertTitled("Unblock?")->message, "Unblock RedstoneRita?");
  native().clickLast(1);  // Cancel
  h.frames(1);
  // Cancelling must send nothing. The count of 1 after the second try relies on this.
  EXPECT_EQ(requests("blockUser").size(), 0u);

  h.tap("RedstoneRita");
  h.advance(150);
  native().clickLast(2);
  h.frames(1);
  EXPECT_TRUE(native().activityIndicator());
  ASSERT_EQ(requests("blockUser").size(), 1u);
  // The row shows the nickname, but the request names both users by udid.
  EXPECT_EQ(sent("blockUser"), Json({{"blocked", "G:1002"}, {"blocker", "G:1001"}}));
  answer("blockUser", "Unblocked");
  EXPECT_FALSE(native().activityIndicator());
  EXPECT_NE(alertTitled("Unblocked!"), nullptr);
  // The row leaves the table after the answer, so time has to pass before the rows are compared.
  h.advance(300);
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"searchRow", "spacingRow", "userRow"}));
  EXPECT_TRUE(h.has("DiamondDigger"));
  // The alert is closed before the next row is tapped.
  native().clickLast(1);
  h.frames(1);

  h.tap("DiamondDigger");
  h.advance(150);
  native().clickLast(2);
  h.frames(1);
  answer("blockUser", "Unblocked");
  h.advance(300);
  // With the last user gone, a row with the empty text takes the place of the user rows.
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"searchRow", "spacingRow", "noBlockedUsersRow"}));
  EXPECT_TRUE(h.has("No users in your block list"));

  // A user taken off does not come back with another search.
  search("blockedUsersSearch", "digger");
  // "digger" would match DiamondDigger if the removal had touched the table alone and not the
  // users behind it. The text also differs from that of an empty list without a search.
  EXPECT_TRUE(h.has("No users found"));
}

TEST_F(BlockedUsers, TheBanListShowsTheInGameNameAndOnlyUnbannedTakesAUserOff) {
  open("banlist");
  EXPECT_TRUE(h.has("BAN LIST"));
  answer("getBannedUsersList", {{"users", Json::array({user(1002, "RedstoneRita", "Rita_MC"), user(1008, "Paula")})}});
  EXPECT_TRUE(h.has("In game username of player: Rita_MC"));
  EXPECT_TRUE(h.has("In game username of player: ")) << "an empty in-game name leaves the label alone";
  shot("ban_list.png");

  h.tap("Paula");
  h.advance(150);
  EXPECT_EQ(alertTitled("Unban?")->message, "Unban Paula?");
  native().clickLast(2);
  h.frames(1);
  EXPECT_EQ(sent("banUser"), Json({{"banned", "G:1008"}, {"banner", "G:1001"}}));
  // The request succeeds, but its text is not "Unbanned", and that text decides. The four rows
  // below are the two fixed ones and both users.
  answer("banUser", "Banned");
  h.advance(300);
  EXPECT_EQ(alertTitled("Unbanned!"), nullptr);
  EXPECT_EQ(rowIds().size(), 4u) << "any other answer leaves the row";

  h.tap("Paula");
  h.advance(150);
  native().clickLast(2);
  h.frames(1);
  // A server error must end the activity indicator too and leave the user in the list, so that the
  // next try starts from the same state.
  answer("banUser", "", 500);
  EXPECT_FALSE(native().activityIndicator());
  EXPECT_EQ(rowIds().size(), 4u);

  h.tap("Paula");
  h.advance(150);
  native().clickLast(2);
  h.frames(1);
  answer("banUser", "Unbanned");
  h.advance(300);
  EXPECT_EQ(alertTitled("Unbanned!")->message, "The user has been removed from your ban list.");
  EXPECT_FALSE(h.has("Paula"));
  EXPECT_TRUE(h.has("RedstoneRita"));
}

TEST_F(BlockedUsers, AnEmptyListAndTheSearchOnTheDevice) {
  open("blocklist");
  // The search is entered before the answer exists, so the filter has to be remembered and applied
  // when the users arrive.
  search("blockedUsersSearch", "rita");
  EXPECT_TRUE(h.has("Fetching block list")) << "a search while loading keeps the fetching row";
  answer("getBlockList", {{"users", Json::array({user(1002, "RedstoneRita"), user(1006, "DiamondDigger")})}});
  EXPECT_TRUE(h.has("RedstoneRita"));
  EXPECT_FALSE(h.has("DiamondDigger")) << "the fetched list is filtered when it arrives";
  EXPECT_EQ(requests("getBlockList").size(), 1u) << "searching sends nothing";

  open("banlist");
  answer("getBannedUsersList", {{"users", Json::array()}});
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"searchRow", "spacingRow", "noBannedUsersRow"}));
  EXPECT_TRUE(h.has("No users in your ban list"));
  shot("ban_list_empty.png");
  search("bannedUsersSearch", "x");
  // With a search text the empty list reads "No users found", though there was nothing to filter.
  EXPECT_TRUE(h.has("No users found"));
}

TEST_F(BlockedUsers, AnAvatarWithoutAWholeNumberIdIsTheFallbackAndIsNotDownloaded) {
  open("blocklist");
  Json odd = user(0, "Oddball");
  // Replaces the number after `user` has built the entry, so the id is now a string while the udid
  // stays "G:0".
  odd["id"] = "../1002";
  answer("getBlockList", {{"users", Json::array({odd, user(1002, "RedstoneRita")})}});
  h.advance(100);
  size_t avatarDownloads = 0;
  // Goes through all calls made so far, finished or not, since a download for the odd id would
  // count even if it had failed.
  for (const auto& call : http().calls())
    // (The left menu downloads the own avatar, 1001, beside the list.)
    if (call.request.url.find("/pelloway/avatars/") != std::string::npos &&
        call.request.url.find("/avatars/1001/") == std::string::npos) {
      ++avatarDownloads;
      EXPECT_NE(call.request.url.find("/pelloway/avatars/1002/1002.jpg?t="), std::string::npos) << call.request.url;
    }
  EXPECT_EQ(avatarDownloads, 1u);
  // The odd user is the first row after the two fixed ones. The empty path says that no avatar
  // file belongs to it.
  EXPECT_EQ(json::text(list()->rowAt(3)->data, "avatarPath"), "");
}

TEST_F(BlockedUsers, TheOverlayShowsOnTheFirstVisitUntilDismissed) {
  // Undoes the flags set by the fixture before the scene opens, which makes this a first visit to
  // both lists.
  core::globals().appdata["tutorials"] = Json::object();
  open("banlist");
  EXPECT_TRUE(h.has("Banning users"));
  answer("getBannedUsersList", {{"users", Json::array({user(1002, "RedstoneRita")})}});
  EXPECT_TRUE(h.has("Banning users")) << "it stays when the list has arrived";
  shot("ban_list_overlay.png");
  // The tap goes to a bare point of the screen and not to a named object; the overlay has to take
  // it and keep it from the row beneath.
  h.tap(20, 600);
  h.advance(400);
  EXPECT_FALSE(h.has("Banning users"));
  EXPECT_EQ(core::globals().appdata["tutorials"]["banListTutorial"], true);
  EXPECT_EQ(creator::readAppData().value_or(Json())["tutorials"]["banListTutorial"], true) << "saved";
  EXPECT_EQ(alertTitled("Unban?"), nullptr) << "the tap did not reach the list";

  open("banlist");
  EXPECT_FALSE(h.has("Banning users"));
  open("blocklist");
  // Dismissing the first overlay set `banListTutorial` alone, so the block list still counts as
  // not visited.
  EXPECT_TRUE(h.has("Blocking users")) << "each list has its own flag";
}

TEST_F(BlockedUsers, TheDevelopmentAnswersFillBothLists) {
  for (const auto& [scene, request] :
       {std::pair{"blocklist", "getBlockList"}, std::pair{"banlist", "getBannedUsersList"}}) {
    // Both lists run through the same lines, so the trace names the scene in a failure message.
    SCOPED_TRACE(scene);
    open(scene);
    // The fixture carries the name of the request it answers.
    const Json answerText = fixture(request);
    ASSERT_TRUE(answerText.is_object());
    answer(request, answerText);
    for (const auto& u : answerText["users"]) EXPECT_TRUE(h.has(json::text(u, "nickname"))) << u.dump();
  }
}

}  // namespace
