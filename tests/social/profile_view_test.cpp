// The profile: the friend button's states and requests, the own and the other user's controls, the status
// line, the image slots' downloads, the More sheet and the round trip through the friends list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "engine/paths.h"
#include "engine/runtime.h"
#include "engine/services/settings.h"
#include "engine/touch.h"
#include "social/friends/friendslist.h"
#include "social/profile/profile.h"
#include "social/social_fixture.h"
#include "support/app_fixture.h"
#include "ui/menu/menu.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/scroll_view.h"

namespace {

using engine::Json;

// A profile answer with ordinary values. The tap tests count from its 4 friends. isFriend and
// artwork are Json because the server may send them as different types, such as true or "request",
// and 1 or "1".
Json info(const Json& isFriend, const std::string& status = "online", const Json& artwork = 1) {
  return {{"status", status},     {"artwork", artwork},     {"friends", 4},          {"favorited", 2},
          {"isFriend", isFriend}, {"isUserBlocked", false}, {"isUserBanned", false}, {"notifications", 0}};
}

// Fixture for the profile screen. It registers the real profile scene, while the scenes that the
// profile leads to are only recorded, so a test reads from "opened" where a tap went and with
// which properties.
class Profile : public test::socialscreens::SocialScreenTest {
 protected:
  Profile() {
    core::globals().isGoogleResize = false;
    profile::registerProfileScene();
    recordedScenes({"home", "chat", "usernotifications", "usersettings", "host", "personalServersList"});
    // Counts how often the profile asks the side menu to fetch its friends again; the tap tests
    // compare the number.
    creator::addRuntimeListener("fetchMenuFriendsStatus", [this](Json&) { ++menuRefreshes; });
  }
  // The scene stack is not owned by the fixture, so a push has to be undone here or its keys would
  // reach the next test.
  ~Profile() override { creator::sceneStack::restore(); }

  // Pushes the inputs, then changes scene, and leaves the profile request pending. An empty
  // prevScene leaves the key out, which opens the profile at the top level, with menu buttons in
  // place of the back button. The userid is Json so that a test can pass something that is not a
  // number.
  void open(const std::string& udid, const std::string& nick, const Json& userid,
            const std::string& prevScene = "home") {
    Json keys = {{"fetchUdid", udid}, {"fetchNick", nick}, {"fetchUserid", userid}};
    if (!prevScene.empty()) keys["prevScene"] = prevScene;
    creator::sceneStack::insert(keys);
    sceneward::changeScene(profile::kProfileScene);
    h.advance(100);
  }
  void openOther() { open("G:1002", "RedstoneRita", 1002); }

  // The one friend button shown: its id, "awaiting" for the placeholder, "" for none.
  std::string friendButton() {
    // Joins the names of everything visible instead of stopping at the first, so two buttons shown
    // at once give a string that no test expects.
    std::string shown;
    for (const char* id : {"addFriend", "addFriendRequest", "addedFriend", "addFriendAccept"}) {
      auto b = h.byId(id);
      if (b && b->isVisible) shown += id;
    }
    auto placeholder = h.byId("profileFriendPlaceholder");
    if (placeholder && placeholder->isVisible) shown += "awaiting";
    return shown;
  }
  // The profile's own downloads (the side menus fetch pictures of their own).
  std::vector<std::string> downloads() {
    std::vector<std::string> urls;
    for (const auto& c : http().calls())
      if (c.request.downloadTo && c.request.downloadTo->filename.find("-profile-") != std::string::npos)
        urls.push_back(c.request.url);
    return urls;
  }
  // Answers the pending download whose address contains the given part. Only status 200 carries a
  // body; any other status gets an empty one. The frame afterwards lets the screen take up the
  // result.
  void completeDownload(const std::string& part, int status) {
    auto* c = http().pendingWithUrl(part);
    ASSERT_TRUE(c) << "no download " << part;
    std::string body;
    if (status == 200) {
      // a real picture, so that it decodes
      std::ifstream in(engine::sourceDir() + "/assets/missingAvatar.png", std::ios::binary);
      std::stringstream buf;
      buf << in.rdbuf();
      body = buf.str();
    }
    http().complete(c->id, status, body);
    h.frames(1);
  }
  // An empty string stands for both a missing object and one that is not an image.
  std::string imageFile(const std::string& id) {
    auto image = std::dynamic_pointer_cast<engine::Image>(h.byId(id));
    return image ? image->file : "";
  }

  int menuRefreshes = 0;
};

// The isFriend value of the answer and the one button it must bring up; an empty button means that
// not even the placeholder is left.
struct ShownCase {
  Json isFriend;
  std::string button;
};

class FriendButtonShown : public Profile, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(FriendButtonShown, TheAnswerPicksOneButton) {
  openOther();
  // Until the answer arrives the relation is unknown, so only the placeholder may be visible.
  EXPECT_EQ(friendButton(), "awaiting");
  auto sent = requests("getProfileInfo");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second["fetchUdid"], "G:1002");
  answer("getProfileInfo", info(GetParam().isFriend));
  EXPECT_EQ(friendButton(), GetParam().button);
}

// True and false are plain booleans, the two pending states are words. An unknown word such as
// "odd" ends the waiting but offers no button.
INSTANTIATE_TEST_SUITE_P(States, FriendButtonShown,
                         ::testing::Values(ShownCase{true, "addedFriend"}, ShownCase{false, "addFriend"},
                                           ShownCase{"request", "addFriendRequest"},
                                           ShownCase{"accept", "addFriendAccept"}, ShownCase{"odd", ""}));

// One tap on the friend button: the state before it, the server's word, and what the screen must
// show afterwards.
struct TapCase {
  const char* name;
  Json isFriend;
  std::string answer;
  std::string button;  // shown after the answer
  std::string alert;   // "" for none
  // Compared as text with the 4 friends that the profile answer gave: accepting makes 5, removing
  // makes 3, and sending or withdrawing a request leaves 4.
  std::string friendsCount;
  // The menu is refreshed only when the list of friends itself changed, so 1 for accepted and
  // removed, 0 for the rest.
  int refreshes;
};

class FriendButtonTap : public Profile, public ::testing::WithParamInterface<TapCase> {};

TEST_P(FriendButtonTap, SendsAtOnceAndShowsWhatTheAnswerNames) {
  const auto& p = GetParam();
  openOther();
  answer("getProfileInfo", info(p.isFriend));
  // The id comes from the profile's own mapping, so the tap lands on the button that belongs to
  // this state.
  h.tap(h.byId(profile::friendButtonFor(p.isFriend)));
  EXPECT_EQ(friendButton(), "awaiting") << "no confirmation comes first";
  auto sent = requests("addFriend");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second["fetchUdid"], "G:1002");
  // The nickname sent is the player's own, while fetchUdid names the profile being looked at.
  EXPECT_EQ(sent[0].second["nickname"], "DevPlayer");
  answer("addFriend", p.answer);
  // The server's word decides the next button, not the state before the tap. A word it does not
  // know leaves no button, no alert and an unchanged count.
  EXPECT_EQ(friendButton(), p.button);
  if (p.alert.empty())
    EXPECT_TRUE(alertTitles().empty());
  else
    EXPECT_TRUE(alertTitled(p.alert)) << ::testing::PrintToString(alertTitles());
  EXPECT_TRUE(h.byText(p.friendsCount));
  EXPECT_EQ(menuRefreshes, p.refreshes);
}

// In each row the first word is the test's name, followed by the state before the tap and the
// server's answer.
INSTANTIATE_TEST_SUITE_P(
    Answers, FriendButtonTap,
    ::testing::Values(TapCase{"Sent", false, "Sent request", "addFriendRequest", "Sent!", "4", 0},
                      TapCase{"Withdrawn", "request", "Removed request", "addFriend", "Request removed", "4", 0},
                      TapCase{"Accepted", "accept", "Accepted", "addedFriend", "Friends!", "5", 1},
                      TapCase{"Removed", true, "Removed friend", "addFriend", "Removed friend!", "3", 1},
                      TapCase{"Unknown", false, "Nope", "", "", "4", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Profile, BeforeTheAnswerTheStatusCyclesAndPMIsRefused) {
  openOther();
  EXPECT_TRUE(h.has("Getting online status"));
  std::vector<std::string> seen;
  // Each step of 320 moves the text on by exactly one. The cycle has four states, one to three
  // dots and none, so the fifth reading repeats the first and shows that it wraps.
  for (int i = 0; i < 5; ++i) {
    h.advance(320);
    auto t = std::dynamic_pointer_cast<engine::Text>(h.byId("profileStatus"));
    ASSERT_TRUE(t);
    seen.push_back(t->text());
  }
  EXPECT_EQ(seen,
            (std::vector<std::string>{"Getting online status.", "Getting online status..", "Getting online status...",
                                      "Getting online status", "Getting online status."}));
  // The relation is not known yet, and it counts as not being friends: the tap gives an alert with
  // an empty title and opens no scene.
  h.tap(h.byId("profilePM"));
  EXPECT_TRUE(alertTitled(""));
  EXPECT_EQ(native().alerts()[0].message, "You can only PM users you are friends with.");
  EXPECT_TRUE(opened.empty());
}

// The status in the answer, then the dot's picture file and the text that must follow from it.
struct StatusCase {
  std::string status, dot, text;
};

class StatusLine : public Profile, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusLine, OnlineIsGreenAndEverythingElseLooksOffline) {
  openOther();
  answer("getProfileInfo", info(true, GetParam().status));
  EXPECT_TRUE(h.has(GetParam().text));
  EXPECT_FALSE(h.has("Getting online status"));
  auto dot = std::dynamic_pointer_cast<engine::Image>(h.byId("profileStatusDot"));
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->file, GetParam().dot);
}

// "away" is neither of the two plain values and must fall to the offline look.
INSTANTIATE_TEST_SUITE_P(Values, StatusLine,
                         ::testing::Values(StatusCase{"online", "profileIndicator-online.png", "Online"},
                                           StatusCase{"offline", "profileIndicator-offline.png", "Offline"},
                                           StatusCase{"away", "profileIndicator-offline.png", "Offline"}));

TEST_F(Profile, AFriendsPMOpensTheConversationWithThePushedKeys) {
  openOther();
  answer("getProfileInfo", info(true));
  h.tap(h.byId("profilePM"));
  // The scene change takes a while; the recorded scene is read only after it.
  h.advance(600);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].scene, "chat");
  // These keys tell the chat scene that this is a private conversation, and with whom. With
  // prevScene set to "profile" the way back is known.
  EXPECT_EQ(opened[0].props["section"], "pm");
  EXPECT_EQ(opened[0].props["fetchUdid"], "G:1002");
  EXPECT_EQ(opened[0].props["fetchUserid"], 1002);
  EXPECT_EQ(opened[0].props["prevScene"], "profile");
}

TEST_F(Profile, TheOwnProfileShowsItsControlsAndTriesTheUploadNameFirst) {
  // G:1001 is the signed-in player, which is what brings the own controls; the empty prevScene
  // makes it a top-level opening.
  open("G:1001", "DevPlayer", 1001, "");
  EXPECT_TRUE(h.byId("profileNotifications"));
  EXPECT_TRUE(h.byId("profileSettings"));
  EXPECT_TRUE(h.byId("profileHost"));
  EXPECT_FALSE(h.byId("profilePM"));
  EXPECT_FALSE(h.byId("profileBack")) << "opened at the top level: the menu buttons";
  auto urls = downloads();
  ASSERT_EQ(urls.size(), 2u) << "the banner and the avatar; the artwork waits for the answer";
  EXPECT_NE(urls[0].find("/pelloway/profilepictures/1001/1001-upload.jpg?t="), std::string::npos) << urls[0];
  // On the own profile a 404 for the upload name leads to one more try with the plain name. The
  // avatar's download stays pending all the while and is not counted twice.
  completeDownload("profilepictures/1001/1001-upload.jpg", 404);
  urls = downloads();
  ASSERT_EQ(urls.size(), 3u);
  EXPECT_NE(urls[2].find("/pelloway/profilepictures/1001/1001.jpg?t="), std::string::npos) << urls[2];
  completeDownload("profilepictures/1001/1001.jpg", 404);
  // After the plain name fails too, the banner settles for the built-in picture, and the count
  // stays at 3.
  EXPECT_EQ(downloads().size(), 3u) << "no third try";
  auto banner = std::dynamic_pointer_cast<engine::Image>(h.byId("profileBanner"));
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->file, "missingProfilePicture.jpg");

  Json own = info(Json(), "online", "0");
  // The count arrives as text here, as does the artwork's "0"; both must be read as numbers for
  // the badge to appear and the artwork to be left alone.
  own["notifications"] = "3";
  answer("getProfileInfo", own);
  EXPECT_TRUE(h.byId("profileNotificationsBadge"));
  EXPECT_EQ(downloads().size(), 3u) << "artwork 0 asks nothing";
  auto artwork = std::dynamic_pointer_cast<engine::Image>(h.byId("profileArtwork"));
  ASSERT_TRUE(artwork);
  EXPECT_EQ(artwork->file, "disabledArtwork.jpg");
  EXPECT_FALSE(h.has("Tap to add new server artwork"));
  h.advance(300);
  shot("profile_own.png");
}

TEST_F(Profile, AnotherUsersProfileAsksForThePlainNamesOnlyAndTheArtworkAfterTheAnswer) {
  openOther();
  auto urls = downloads();
  ASSERT_EQ(urls.size(), 2u);
  // The upload name is tried only on the own profile, so neither of the first two addresses may
  // contain it.
  for (const auto& u : urls) EXPECT_EQ(u.find("-upload"), std::string::npos) << u;
  EXPECT_FALSE(h.byId("profileNotifications"));
  auto favorited = h.byId("profileCountFavorited");
  ASSERT_TRUE(favorited);
  // On another user's profile the favorited count is drawn at half strength.
  EXPECT_FLOAT_EQ(favorited->alpha, 0.5f);
  // Artwork "1" as text must act like the number 1 and start the third download, which was held
  // back until now.
  answer("getProfileInfo", info(false, "online", "1"));
  urls = downloads();
  ASSERT_EQ(urls.size(), 3u);
  EXPECT_NE(urls[2].find("/pelloway/artworks/1002/1002.jpg?t="), std::string::npos) << urls[2];
  completeDownload("avatars/1002/1002.jpg", 200);
  auto avatar = std::dynamic_pointer_cast<engine::Image>(h.byId("profileAvatar"));
  ASSERT_TRUE(avatar);
  // The picture now comes from the downloaded file, whose name begins with this prefix and the
  // userid; the rest of the name is not fixed here.
  EXPECT_EQ(avatar->file.rfind("av-profile-1002-", 0), 0u) << avatar->file;
  h.advance(300);
  shot("profile_other.png");
}

TEST_F(Profile, AnIdThatIsNotANumberNamesNoFileAndAsksForNoPicture) {
  open("G:1002", "RedstoneRita", "../1002");
  EXPECT_TRUE(downloads().empty());
  auto avatar = std::dynamic_pointer_cast<engine::Image>(h.byId("profileAvatar"));
  ASSERT_TRUE(avatar);
  EXPECT_EQ(avatar->file, "missingAvatar.png");
}

TEST_F(Profile, TheLabelledAccountShowsItsLabelBesideTheNickname) {
  // Set before the scene is opened, so that the settings are there when the heading is built.
  engine::settings().set("labelledAccountUdid", "G:1002");
  engine::settings().set("labelledAccountLabel", "STAFF");
  openOther();
  auto label = h.byText("STAFF");
  ASSERT_TRUE(label);
  // The label's left edge must lie beyond the nickname's right edge, so the two never overlap.
  EXPECT_GT(test::Harness::bounds(label).xMin, test::Harness::bounds(h.byText("RedstoneRita")).xMax);
  // Another udid with the same settings still stored must show no label: it belongs to the
  // account, not to the screen.
  open("G:1003", "CreeperKeeper", 1003);
  EXPECT_FALSE(h.has("STAFF"));
}

// A profile answer that is not the record keeps the screen waiting; odd fields take their defaults.
TEST_F(Profile, OddAnswersLeaveTheScreenUsable) {
  openOther();
  answer("getProfileInfo", "not json");
  EXPECT_EQ(friendButton(), "awaiting");
  EXPECT_TRUE(h.byId("profileStatus"));
  open("G:1003", "CreeperKeeper", 1003);
  // Each field is wrong in its own way. A numeric status reads as offline, a word for artwork as
  // disabled, and an array for isFriend as an unknown state without a button. At least one of the
  // two impossible counts must come out as 0.
  answer("getProfileInfo", {{"status", 7},
                            {"artwork", "lots"},
                            {"friends", -5},
                            {"favorited", 1e300},
                            {"isFriend", Json::array()},
                            {"isUserBlocked", "yes"}});
  EXPECT_TRUE(h.has("Offline"));
  EXPECT_EQ(friendButton(), "");
  EXPECT_EQ(imageFile("profileArtwork"), "disabledArtwork.jpg");
  EXPECT_TRUE(h.byText("0"));
}

TEST_F(Profile, SignedOutTheMoreButtonComesWithTheSignIn) {
  // Cleared before the scene is built, since the More button depends on it at that moment.
  core::globals().gamecenter = false;
  openOther();
  EXPECT_FALSE(h.byId("profileMore"));
  core::globals().gamecenter = true;
  // The flag alone redraws nothing; the event tells the open profile to look again, and the frame
  // lets it do so.
  creator::dispatchEvent("got_gamecenter_info");
  h.frames(1);
  EXPECT_TRUE(h.byId("profileMore"));
}

TEST_F(Profile, TheMoreSheetBlocksAndShowsTheStateTheAnswerNames) {
  openOther();
  answer("getProfileInfo", info(false));
  h.tap(h.byId("profileMore"));
  h.advance(300);
  // The answer said neither blocked nor banned, so the sheet offers both actions in their plain
  // form.
  ASSERT_TRUE(h.has("Block user"));
  EXPECT_TRUE(h.has("Ban user"));
  h.tap("Block user");
  h.advance(300);
  auto sent = requests("blockUser");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second["blocked"], "G:1002");
  EXPECT_EQ(sent[0].second["blocker"], "G:1001");
  // Only this word changes the state; the next opening of the sheet then offers the opposite
  // action.
  answer("blockUser", "Blocked");
  EXPECT_TRUE(alertTitled("Success!"));
  // Closes the success alert. The check at the end expects no alert at all, so one left open would
  // fail it.
  native().clickAlert(native().alerts()[0].id, 1);
  h.tap(h.byId("profileMore"));
  h.advance(300);
  EXPECT_TRUE(h.has("Unblock user"));
  h.tap("Ban user");
  h.advance(300);
  sent = requests("banUser");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second["banned"], "G:1002");
  EXPECT_EQ(sent[0].second["inGameNameOfUserBanned"], "");
  // The server did not confirm the ban, so neither an alert nor a change may follow.
  answer("banUser", "Something else");
  EXPECT_TRUE(alertTitles().empty()) << "another word changes nothing";
}

// Pulled down, the banner grows from its top edge, which stays at the top of the page; let go, it springs back.
TEST_F(Profile, PullingThePageDownStretchesTheBannerAndItSpringsBack) {
  openOther();
  answer("getProfileInfo", info(false));
  auto banner = h.byId("profileBanner");
  // Until its download answers there is no banner object to find, so its group is reached below by
  // way of a slot's spinner.
  ASSERT_FALSE(banner) << "the banner's download has not answered";
  auto page = std::dynamic_pointer_cast<widgets::ScrollView>(h.byId("profilePage"));
  ASSERT_TRUE(page);
  // on the heading, which is no control
  auto heading = test::Harness::bounds(h.byText("SERVER ARTWORK"));
  const float x = (heading.xMin + heading.xMax) / 2, y = (heading.yMin + heading.yMax) / 2;
  // The move of 30 lets the page take the drag as a vertical one before the larger move to 80.
  h.touch("began", x, y);
  h.touch("moved", x, y + 30);
  h.touch("moved", x, y + 80);
  // Read back from the page rather than taken as 80, because the content need not follow the
  // finger one to one.
  const float pulled = page->getContentPosition().y;
  ASSERT_GT(pulled, 0);
  // Two parents up from the spinner is a slot's group; its parent is the holder that has the
  // banner's group as its first child.
  auto group = h.parent(h.parent(h.byId("profileSlotSpinner")));
  ASSERT_TRUE(group);
  // the banner's group is the first child of the page's content holder
  auto content = h.parent(group);
  auto bannerGroup = std::static_pointer_cast<engine::Group>(content)->at(0);
  ASSERT_TRUE(bannerGroup);
  // The banner's unstretched height: 85 on a screen 320 wide, scaled and rounded down to whole
  // units. This must agree with the profile's own sum, or the expected scale below is off.
  const float bh = std::floor(85 * core::globals().scaleFrom320);
  // The stretched height is bh + pulled, which covers exactly the gap the pull opened. With bh 85
  // and a pull of 34 the scale is 1.4 and the height 119.
  EXPECT_FLOAT_EQ(bannerGroup->xScale, 1 + pulled / bh);
  // The page's content moved down by the pull, so the group moves up by as much and its top edge
  // stays where it was.
  EXPECT_FLOAT_EQ(bannerGroup->y, -pulled);
  h.touch("ended", x, y + 80);
  // Time for the spring to settle; the scale and position must then be exactly at rest.
  h.advance(600);
  EXPECT_FLOAT_EQ(bannerGroup->xScale, 1);
  EXPECT_FLOAT_EQ(bannerGroup->y, 0);

  // a drag that starts on the banner, a control of its own, scrolls the page as well
  const float top = core::globals().statusBarHeight + core::globals().toolbarHeight;
  h.touch("began", x, top + 20);
  h.touch("moved", x, top + 50);  // hands the touch to the page
  h.touch("moved", x, top + 60);  // the page picks its axis
  h.touch("moved", x, top + 100);
  EXPECT_GT(page->getContentPosition().y, 0);
  h.touch("ended", x, top + 100);
}

// The friends count opens the friends list, whose back button removes exactly what the profile pushed.
TEST_F(Profile, ARoundTripThroughTheFriendsListGivesTheProfileItsInputsAgain) {
  // Registers the real friends list, as the round trip needs its back button and its own handling
  // of the stack.
  friends::registerFriendsListScene();
  openOther();
  answer("getProfileInfo", info(true));
  // Taken before the tap, to compare the whole set of properties after coming back.
  const Json before = creator::getSceneProperties();
  h.tap(h.byId("profileCountAreaFriends"));
  h.advance(600);
  EXPECT_TRUE(h.has("REDSTONERITA'S FRIENDS"));
  auto sent = requests("getFriends");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second["fetchUdid"], "G:1002");
  h.tap(h.byId("friendsListBack"));
  h.advance(600);
  // Equality in both directions: a key left behind by the friends list would fail this as surely
  // as one it removed too many.
  EXPECT_EQ(creator::getSceneProperties(), before);
  EXPECT_EQ(requests("getProfileInfo").size(), 2u) << "the profile was built again";
}

}  // namespace
