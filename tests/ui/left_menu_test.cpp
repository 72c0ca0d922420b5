// The left menu: its rows, the three sign-in states, the own avatar with its fallbacks, the sign-in banners,
// the first-open hint and where its entries lead.
#include "ui/menu/left_menu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/creator/app_data.h"
#include "core/creator/request.h"
#include "core/creator/scramble.h"
#include "engine/services/settings.h"
#include "left_menu_fixture.h"

namespace {

using engine::Json;

// The texts the tests look for come from these figures: friends 12 with friendsOnline 3 is shown
// as "12" and " (3)", notices as "2" and invites as "0". A counter of zero is therefore a figure
// of its own and not the "-" of a signed-out menu.
const Json kMenuInfo = {{"players", 10}, {"playersiOS", 4},    {"playersAndroid", 6}, {"invitesSent", 2},
                        {"friends", 12}, {"friendsOnline", 3}, {"notices", 2},        {"invites", 0}};

// A picture the engine can read, for downloads that succeed.
std::string pictureBytes() {
  // When the resource cannot be read this gives an empty body instead of stopping, so a download
  // that should succeed would then complete with no picture in it.
  return engine::files::read("missingAvatar-small.png", engine::BaseDir::Resource).value_or("");
}

class LeftMenu : public test::LeftMenuTest {
 protected:
  // Reads the labels from the row data and not from the screen, so rows scrolled out of sight
  // count too. Of the ten rows on the home screen, the six with the id "sectionRow" give a label.
  std::vector<std::string> sectionLabels() {
    std::vector<std::string> out;
    for (const auto& r : leftMenu->list->rows) {
      if (r->id == "sectionRow") out.push_back(r->data["label"].get<std::string>());
    }
    return out;
  }
  // Answers the oldest pending download whose address contains `part`; false when there is none.
  bool answerDownload(const std::string& part, int status) {
    // The match is by substring, so `part` has to be narrow enough to tell the wanted picture from
    // others that are pending, such as "avatars/1003/" for one user.
    auto* call = http().pendingWithUrl(part);
    if (!call) return false;
    // Only status 200 carries picture bytes; any other status completes with an empty body.
    http().complete(call->id, status, status == 200 ? pictureBytes() : "");
    // The menu gets two frames to act on the answer, so a caller can look at the image, or answer
    // a follow-up request, straight away.
    h.frames(2);
    return true;
  }
  // Goes through the whole call log, answered requests included, and keeps those that write to a
  // file. The list only grows during a test, so tests take its size before a step and compare
  // afterwards to find what that step requested.
  std::vector<std::string> downloads() {
    std::vector<std::string> out;
    for (const auto& c : http().calls()) {
      if (c.request.downloadTo) out.push_back(c.request.url);
    }
    return out;
  }
};

TEST_F(LeftMenu, RowsWithAndWithoutVoiceFix) {
  // The ids in order: two special rows, a spacer, five section rows, a second spacer and the
  // feedback section. The indexes used further down count from this list.
  const std::vector<std::string> ids = {"broadCastRow", "profileRow", "spacingRow", "sectionRow", "sectionRow",
                                        "sectionRow",   "sectionRow", "sectionRow", "spacingRow", "sectionRow"};
  enter("home");
  EXPECT_EQ(rowIds(), ids);
  EXPECT_EQ(sectionLabels(), (std::vector<std::string>{"Home", "Recently played", "Favorited", "Information",
                                                       "Kill some time", "Feedback? Let us know!"}));
  // Only the 148 part shrinks on a menu narrower than 240, while the 74 part is fixed. A width of
  // 240 or more gives 222; a width of 180 gives a scale of 0.75 and 111 + 74 = 185.
  const float s = std::min(1.f, menu::menuWidth() / 240);
  EXPECT_FLOAT_EQ(leftMenu->list->rows[1]->height, 148 * s + 74);

  // The flag has to be set before the scene is entered, because the rows are made while the scene
  // is built.
  core::globals().voiceFix = true;
  enter("info", {{"section", "information"}});
  auto noInfo = ids;
  // Dropping "Information" leaves nine rows. Once the last id is gone, the second spacer moves
  // from index 8 to 7 and the feedback section from 9 to 8, which leaves four sections between the
  // spacers.
  noInfo.pop_back();
  noInfo[7] = "spacingRow";
  noInfo[8] = "sectionRow";
  EXPECT_EQ(rowIds(), noInfo);
  EXPECT_EQ(sectionLabels(), (std::vector<std::string>{"Home", "Recently played", "Favorited", "Kill some time",
                                                       "Feedback? Let us know!"}));
}

TEST_F(LeftMenu, TheThreeSignInStates) {
  // One row for each value of `gamecenter`, with what the menu shows after the same counter answer
  // has arrived.
  struct Case {
    Json state;
    std::string name;
    bool countersAnswered;  // the answer's own counters are shown
    bool countersDashed;    // "-" under each counter
    bool touchAreas;
    bool downloadsAvatar;
  };
  // The signed-out case has to run first: signIn(false) returns before it sets a udid, nickname or
  // userid, and nothing clears them again between the cases.
  const std::vector<Case> cases = {
      {false, "Log in", false, true, false, false},
      {"loading", "DevPlayer", false, false, false, true},
      {true, "DevPlayer", true, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state.dump());
    signIn(c.state);
    const size_t before = downloads().size();
    enter("home");
    EXPECT_TRUE(h.has(c.name)) << h.screenText();
    ASSERT_GT(pending("getLeftMenuInfo"), 0);
    // The counters are requested in every state, signed out included, and the request carries
    // whatever udid the globals hold at that moment.
    EXPECT_EQ(requests("getLeftMenuInfo").back().second.value(creator::requestUdidKey(), Json()),
              Json(core::globals().udid));
    // The answer is the same for each state, so any difference in what is shown comes from the
    // sign-in state alone.
    answer("getLeftMenuInfo", kMenuInfo);
    h.frames(2);
    // The comparison binds tighter than the `&&`, so this asks for both the friends counter and
    // the text "12" to exist.
    EXPECT_EQ(h.byId("leftMenuCounterFRIENDS") && h.byText("12") != nullptr, c.countersAnswered);
    // There is one dash for each of the three counters. Signed out, the dashes stay although the
    // answer brought real figures.
    EXPECT_EQ(h.allByText("-").size() == 3, c.countersDashed) << h.screenText();
    if (c.countersAnswered) {
      EXPECT_TRUE(h.has(" (3)"));
      EXPECT_TRUE(h.has("2"));
      EXPECT_TRUE(h.has("0"));
    }
    // While sign-in is loading the menu shows neither figures nor dashes, so the counter itself
    // must be absent.
    if (c.state == "loading") {
      EXPECT_EQ(h.byId("leftMenuCounterNOTICES"), nullptr) << "still loading";
    }
    EXPECT_EQ(h.byId("leftMenuFriendsArea") != nullptr, c.touchAreas);
    // The log may hold requests of earlier cases, so only growth since `before` counts as a
    // download of this case.
    EXPECT_EQ(downloads().size() > before, c.downloadsAvatar);
    while (auto* call = http().pendingWithUrl("avatars")) http().complete(call->id, 404);
    // The loop above runs until nothing is pending because a first 404 sets off a second request
    // for the plain file. Failed downloads leave no file in the cache, so the next state has to
    // request the avatar again.
    h.frames(2);
  }
}

// Each case scripts the server's answers in order, then checks the requests made, the image shown
// and the cache file. The statuses {404, 200} mean that the upload is missing and the plain file
// is found.
TEST_F(LeftMenu, OwnAvatarFallsBackFromTheUploadToThePlainFileToThePlaceholder) {
  struct Case {
    const char* what;
    std::vector<int> statuses;
    std::string shown;  // the id of the image shown
  };
  const std::vector<Case> cases = {
      {"the uploaded picture", {200}, "leftMenuAvatar"},
      {"the plain picture after the upload fails", {404, 200}, "leftMenuAvatar"},
      {"the placeholder when both fail", {404, 500}, "leftMenuAvatarPlaceholder"},
  };
  signIn(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++core::globals().menuAvatarVersion;  // a fresh cache name: nothing cached yet
    const size_t before = downloads().size();
    enter("home");
    EXPECT_NE(h.byId("leftMenuAvatarSpinner"), nullptr);
    // The answers must be given one at a time: the request for the plain file exists only after
    // the one for the upload has failed.
    for (int status : c.statuses) ASSERT_TRUE(answerDownload("avatars", status));
    auto urls = downloads();
    // The count has to match exactly. A 200 on the first request sends no second one, and a
    // failure of the second does not lead to a third.
    ASSERT_EQ(urls.size() - before, c.statuses.size());
    const std::string site = creator::getSite() + "pelloway/avatars/1001/1001";
    // rfind with position 0 is a prefix test. The value after "t=" is left out of the comparison.
    EXPECT_EQ(urls[before].rfind(site + "-upload.jpg?t=", 0), 0u) << urls[before];
    if (c.statuses.size() > 1) {
      EXPECT_EQ(urls[before + 1].rfind(site + ".jpg?t=", 0), 0u) << urls[before + 1];
    }
    EXPECT_EQ(h.byId("leftMenuAvatarSpinner"), nullptr);
    EXPECT_NE(h.byId(c.shown), nullptr);
    // The file exists only when a picture was shown, so a later menu cannot take a failed download
    // for a cached avatar.
    EXPECT_EQ(engine::files::exists(menu::leftMenuAvatarFile(), engine::BaseDir::Temporary),
              c.shown == "leftMenuAvatar")
        << "a failed download leaves no file behind";
  }
  // A menu that finds the cache file shows it without asking again.
  ASSERT_TRUE(engine::files::write(menu::leftMenuAvatarFile(), engine::BaseDir::Temporary, pictureBytes()));
  // The last case failed twice and left no file under the current version, so the file written
  // just above is the one this menu finds.
  const size_t before = downloads().size();
  enter("home");
  EXPECT_EQ(downloads().size(), before);
  EXPECT_NE(h.byId("leftMenuAvatar"), nullptr);
}

TEST_F(LeftMenu, AvatarThroughTheResizingProxyAndLateAnswersIgnored) {
  signIn(true);
  // The switch is read when the avatar's address is made, so it has to be on before the scene is
  // entered.
  core::globals().isGoogleResize = true;
  enter("home");
  auto urls = downloads();
  ASSERT_EQ(urls.size(), 1u);
  const std::string proxy = engine::settings().getString("imageResizeProxy");
  // The avatar's address travels as a query value and is percent-encoded, so the expected prefix
  // has to be encoded the same way. The file name after the user's folder is not compared.
  EXPECT_EQ(urls[0].rfind(proxy + "?url=" + creator::percentEncode(creator::getSite() + "pelloway/avatars/1001/"), 0),
            0u)
      << urls[0];
  // Each parameter is looked for on its own, so their order in the address is free.
  for (const char* key : {"&container=focus", "&resize_w=192", "&resize_h=192", "&refresh=10"}) {
    EXPECT_NE(urls[0].find(key), std::string::npos) << key;
  }
  // The scene is left before the answer comes: the answer changes nothing.
  ++core::globals().session;
  // The download was started under the previous session number. Its answer is a success, and still
  // the spinner must stay and no further request may follow.
  ASSERT_TRUE(answerDownload("proxy", 200));
  EXPECT_NE(h.byId("leftMenuAvatarSpinner"), nullptr);
  EXPECT_EQ(downloads().size(), 1u);
}

TEST_F(LeftMenu, OneSignInBannerAtATime) {
  core::globals().signInMessages = {"Hello everyone!", "Ready to build!"};
  enter("home");
  // Sends the event with a list of one user and waits for the banner to finish sliding in, so
  // callers see it at rest.
  auto login = [&](const std::string& udid, const Json& userid, const std::string& nick, const Json& message) {
    creator::dispatchEvent(
        "newLoggedInUser",
        {{"userLoggedIn", {{{"udid", udid}, {"userid", userid}, {"nickname", nick}, {"signInMessage", message}}}}});
    h.advance(400);
  };
  auto banners = [&] { return h.allById("signInBanner"); };

  // An empty list is a valid event and must raise no banner.
  creator::dispatchEvent("newLoggedInUser", {{"userLoggedIn", Json::array()}});
  EXPECT_TRUE(banners().empty());

  // Phrase numbers count from 1, so message 2 picks "Ready to build!", the second entry.
  login("G:2", 1002, "Alex", 2);
  ASSERT_EQ(banners().size(), 1u);
  EXPECT_TRUE(h.has("Alex Ready to build!"));
  // Once it has slid in, the banner's lower edge rests on the bottom of the screen.
  EXPECT_FLOAT_EQ(test::Harness::bounds(banners()[0]).yMax, core::globals()._H);
  auto* call = http().pendingWithUrl("avatars/1002/1002.jpg?t=");
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->request.downloadTo->filename.rfind("av-login-1002-", 0), 0u);
  // The id is kept so that this very request can be answered later, after another user's banner
  // has taken over.
  const int alexPicture = call->id;

  login("G:2", 1002, "Alex", 2);
  EXPECT_EQ(banners().size(), 1u) << "the same user again shows nothing new";

  // Message 0 stands for no phrase, so the text is the nickname without a trailing space.
  login("G:3", 1003, "Sam", 0);
  EXPECT_EQ(banners().size(), 1u) << "the new banner slid over the old one, which went";
  EXPECT_TRUE(h.has("Sam")) << "no phrase: the nickname alone";
  EXPECT_FALSE(h.has("Alex Ready to build!"));

  // Alex's picture arrives after the newest banner became Sam's: it is not used.
  http().complete(alexPicture, 200, pictureBytes());
  // Without the two frames the check below could pass merely because the menu had not yet handled
  // the late picture.
  h.frames(2);
  EXPECT_EQ(h.byId("bannerAvatar"), nullptr);
  // Sam's own request is still pending at this point, and its failure is what puts the placeholder
  // on the banner.
  ASSERT_TRUE(answerDownload("avatars/1003/", 404));
  EXPECT_NE(h.byId("bannerAvatarPlaceholder"), nullptr);
}

TEST_F(LeftMenu, BannerTextAndIdsThatCannotNameAFile) {
  core::globals().signInMessages = {"Hello everyone!", "", 7};
  // Message 1 picks the first phrase. The numbers 0 and 9 lie outside the list, 3 points at an
  // entry that is a number and not a text, and "x" and null are no numbers at all; each of these
  // falls back to the nickname alone.
  const std::vector<std::pair<Json, std::string>> phrases = {
      {1, "Kim Hello everyone!"}, {0, "Kim"}, {2, "Kim"}, {3, "Kim"}, {9, "Kim"}, {"x", "Kim"}, {Json(), "Kim"},
  };
  for (const auto& [message, text] : phrases) {
    EXPECT_EQ(menu::signInBannerText({{"nickname", "Kim"}, {"signInMessage", message}}), text) << message.dump();
  }
  enter("home");
  const size_t before = downloads().size();
  creator::dispatchEvent("newLoggedInUser",
                         {{"userLoggedIn", {{{"udid", "G:9"}, {"userid", "../../etc"}, {"nickname", "Eve"}}}}});
  // The user still gets a banner; only the picture is replaced by the placeholder.
  h.advance(400);
  EXPECT_EQ(downloads().size(), before) << "an id that is no whole number is never put into a path";
  EXPECT_NE(h.byId("bannerAvatarPlaceholder"), nullptr);
}

TEST_F(LeftMenu, FirstOpenHintUntilDismissedOnce) {
  // Starts from fresh app data, in which the hint has not been marked as seen.
  creator::makeAppData();
  enter("home");
  openLeft();
  ASSERT_NE(h.byId("leftMenuHint"), nullptr);
  h.advance(400);  // the hint fades in, touches held meanwhile
  // The hint is a group, so its first text object is searched for. The cast gives null if the
  // search finds nothing, which the assertion catches before the text is read.
  auto hint = std::dynamic_pointer_cast<engine::Text>(engine::findFirst(
      [](const engine::DisplayObject& o) { return o.kind() == engine::Kind::Text; }, h.byId("leftMenuHint")));
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->text().rfind("For the full scope of what commands are", 0), 0u);
  EXPECT_NE(hint->text().find("\n\n\nTap anywhere to dismiss."), std::string::npos);
  // The point is arbitrary, since a tap anywhere dismisses the hint.
  h.tap(100, 300);
  h.advance(400);
  EXPECT_EQ(h.byId("leftMenuHint"), nullptr);
  EXPECT_EQ(creator::appData()["tutorials"]["infoBtn"], true);
  // Checks the stored copy as well as the one in memory, because only the stored one survives a
  // restart. If nothing was saved, the lookup gives null and the comparison fails.
  EXPECT_EQ(creator::readAppData().value_or(Json())["tutorials"]["infoBtn"], true) << "saved";

  // The menu is closed and opened again within the same scene, so the hint must stay away without
  // the menu being rebuilt.
  menu::closeMenuThen(everything, "left", nullptr);
  h.advance(600);
  openLeft();
  EXPECT_EQ(h.byId("leftMenuHint"), nullptr);
}

TEST_F(LeftMenu, NoHintWithVoiceFix) {
  // The app data is fresh here too and the hint not yet dismissed, so its absence is due to
  // voiceFix.
  creator::makeAppData();
  core::globals().voiceFix = true;
  enter("home");
  openLeft();
  EXPECT_EQ(h.byId("leftMenuHint"), nullptr);
}

TEST_F(LeftMenu, SignedOutEntriesPromptAndLeaveTheMenuOpen) {
  creator::makeAppData();
  // Marks the hint as seen, because an open hint would take the first tap meant for an entry.
  creator::appData()["tutorials"]["infoBtn"] = true;
  signIn(false);
  enter("home");
  openLeft();
  for (const char* entry : {"Favorited", "Recently played", "Log in"}) {
    SCOPED_TRACE(entry);
    h.tap(entry);
    h.advance(600);
    EXPECT_EQ(alertTitles(), std::vector<std::string>{"Game Services"});
    // `everything` resting at menuWidth means that the menu is fully open; at 0 it is closed.
    EXPECT_FLOAT_EQ(everything->x, menu::menuWidth());
    EXPECT_EQ(visits.size(), 1u);
    // The prompt has to be dismissed before the next entry is tapped, or the check for exactly one
    // alert would count it again.
    for (const auto& a : native().alerts()) native().clickAlert(a.id, 1);
    h.advance(500);
  }
}

TEST_F(LeftMenu, EntriesCloseTheMenuThenOpenTheirScreenUnlessItIsShown) {
  creator::makeAppData();
  creator::appData()["tutorials"]["infoBtn"] = true;
  signIn(true);
  // Starts on the same scene with another section, so the test can tell a comparison of the scene
  // name alone from one that includes the section.
  enter("personalServersList", {{"section", "recentlyPlayed"}});
  openLeft();
  h.tap("Favorited");
  // After 100 ms the close animation is still running, so the scene must not have changed yet.
  h.advance(100);
  EXPECT_EQ(visits.size(), 1u) << "the menu closes first";
  h.advance(800);
  ASSERT_EQ(visits.size(), 2u);
  EXPECT_EQ(visits.back().scene, "personalServersList");
  // The scene name is the same as before, yet the screen was opened again because its section
  // differs.
  EXPECT_EQ(visits.back().props["section"], "favorited");

  openLeft();
  h.tap("Favorited");
  h.advance(800);
  EXPECT_EQ(visits.size(), 2u) << "the list shown already only closes the menu";
  EXPECT_FLOAT_EQ(everything->x, 0);

  openLeft();
  h.tap("NOTICES");
  h.advance(800);
  ASSERT_EQ(visits.size(), 3u);
  EXPECT_EQ(visits.back().scene, "usernotifications");

  openLeft();
  h.tap("DevPlayer");
  h.advance(800);
  ASSERT_EQ(visits.size(), 4u);
  EXPECT_EQ(visits.back().scene, "profile");
  // The profile entry hands over the ids that signIn stored, so the profile screen knows whose
  // data to fetch.
  EXPECT_EQ(visits.back().props["fetchUdid"], "G:1001");
  EXPECT_EQ(visits.back().props["fetchUserid"], 1001);
}

TEST_F(LeftMenu, FeedbackOpensTheMailComposerAndTheMenuStaysOpen) {
  creator::makeAppData();
  creator::appData()["tutorials"]["infoBtn"] = true;
  enter("home");
  openLeft();
  h.tap("Feedback? Let us know!");
  h.advance(300);
  const auto& mail = native().mailComposer();
  ASSERT_TRUE(mail.has_value());
  EXPECT_EQ(mail->to, std::vector<std::string>{engine::settings().getString("supportEmail")});
  EXPECT_EQ(mail->subject, "Contact");
  EXPECT_TRUE(mail->isBodyHtml);
  // Unlike the entries that lead to a screen, this one does not close the menu.
  EXPECT_FLOAT_EQ(everything->x, menu::menuWidth());
}

TEST_F(LeftMenu, FriendsOnlineFollowTheFriendsList) {
  signIn(true);
  enter("home");
  answer("getLeftMenuInfo", kMenuInfo);
  // Two of the three users are online, so the figure goes from the 3 of the counter answer to 2
  // without a new request.
  creator::dispatchEvent(
      "updateUsersList",
      {{"usersType", "friends"}, {"users", {{{"status", "online"}}, {{"status", "offline"}}, {{"status", "online"}}}}});
  h.frames(2);
  EXPECT_TRUE(h.has(" (2)")) << h.screenText();
  // While the friends list is loading, `users` holds a text in place of the list. The figure must
  // keep its last value and not drop to 0.
  creator::dispatchEvent("updateUsersList", {{"usersType", "friends"}, {"users", "loading"}});
  h.frames(2);
  EXPECT_TRUE(h.has(" (2)")) << "a list that is not a list changes nothing";
}

TEST_F(LeftMenu, SigningInWhileShownAsksForTheCountersOnce) {
  signIn(false);
  enter("home");
  // The first request is answered while signed out, which is why the figures appear as dashes.
  answer("getLeftMenuInfo", kMenuInfo);
  EXPECT_EQ(h.allByText("-").size(), 3u);
  signIn(true);
  creator::dispatchEvent("got_gamecenter_info");
  creator::dispatchEvent("got_gamecenter_info");
  // One request came from opening the scene and one from the first event. The second event adds
  // none.
  EXPECT_EQ(requests("getLeftMenuInfo").size(), 2u) << "one more request, then it stops listening";
  answer("getLeftMenuInfo", kMenuInfo);
  h.frames(2);
  EXPECT_TRUE(h.has("12"));
  EXPECT_TRUE(h.has(" (3)"));
}

TEST_F(LeftMenu, NewAvatarIsFetchedUnderTheNewCacheName) {
  signIn(true);
  enter("home");
  ASSERT_TRUE(answerDownload("avatars", 200));
  EXPECT_NE(h.byId("leftMenuAvatar"), nullptr);
  // The version has to go up before the event is sent: it is part of the file name, and under the
  // old name the menu would find the cached picture.
  ++core::globals().menuAvatarVersion;
  creator::dispatchEvent("updateMenuAvatar");
  h.frames(2);
  EXPECT_NE(h.byId("leftMenuAvatarSpinner"), nullptr);
  ASSERT_NE(http().last(), nullptr);
  ASSERT_TRUE(http().last()->request.downloadTo.has_value());
  EXPECT_EQ(http().last()->request.downloadTo->filename, menu::leftMenuAvatarFile());
  EXPECT_EQ(menu::leftMenuAvatarFile(), "avl-leftmenu-" + std::to_string(core::globals().menuAvatarVersion) + ".jpg");
}

TEST_F(LeftMenu, LeavingTheSceneFreesTheMenu) {
  signIn(true);
  enter("home");
  answer("getLeftMenuInfo", kMenuInfo);
  // Raises a banner as well, so that whatever it holds on to is included in the check.
  creator::dispatchEvent("newLoggedInUser",
                         {{"userLoggedIn", {{{"udid", "G:2"}, {"userid", 1002}, {"nickname", "Al"}}}}});
  h.advance(400);
  // Weak pointers observe without owning. The fixture's own strong pointers are replaced when the
  // next scene is built, so after that only the menu itself could keep the old objects alive.
  std::weak_ptr<menu::Everything> oldEverything = everything;
  std::weak_ptr<menu::MenuGroup> oldMenu = leftMenu;
  // Row 1 is the profile row, which holds the user's own block.
  std::weak_ptr<widgets::RowView> ownBlock = leftMenu->list->rows.at(1)->view;
  ASSERT_FALSE(ownBlock.expired());
  // The listeners have to go first, since a callback that is still registered could keep the menu
  // alive.
  creator::dispatchEvent("clearLocalTimersAndListeners");
  enter("info", {{"section", "information"}});
  h.frames(2);
  EXPECT_TRUE(oldEverything.expired()) << "nothing of the menu holds the scene's content";
  EXPECT_TRUE(oldMenu.expired());
  EXPECT_TRUE(ownBlock.expired()) << "the own block goes with its scene";
}

TEST_F(LeftMenu, CleanUpRemovesItsListeners) {
  enter("home");
  for (const char* name :
       {"newLoggedInUser", "updateMenuAvatar", "updateLeftMenuInfo", "got_gamecenter_info", "updateInstantServers"}) {
    // Makes sure the listeners exist beforehand; otherwise the zero counts after the clean-up
    // would prove nothing.
    EXPECT_GT(creator::runtimeListenerCount(name), 0u) << name;
  }
  creator::dispatchEvent("clearLocalTimersAndListeners");
  // The clearing event is in this list too: its own listener must remove itself while it is being
  // called.
  for (const char* name : {"newLoggedInUser", "updateMenuAvatar", "updateLeftMenuInfo", "got_gamecenter_info",
                           "updateInstantServers", "clearLocalTimersAndListeners"}) {
    EXPECT_EQ(creator::runtimeListenerCount(name), 0u) << name;
  }
}

}  // namespace

namespace {

// On a small screen the menu's list is taller than its window and can be pulled and scrolled.
class LeftMenuSmallScreen : public test::LeftMenuTest {
 protected:
  // The options go to the harness before the fixture builds anything, so the menu is laid out for
  // 320 by 480 from the start.
  static test::Harness::Options small() {
    test::Harness::Options o;
    o.screen.contentWidth = 320;
    o.screen.contentHeight = 480;
    return o;
  }
  LeftMenuSmallScreen() : LeftMenuTest(small()) {}
  // Gives the offset of a row's content within its row. The value 999 for a row without
  // "rowContent" matches none of the expected offsets, so a missing child fails the comparison.
  float contentY(const widgets::RowPtr& row) {
    for (const auto& child : row->view->children()) {
      if (child->id == "rowContent") return child->y;
    }
    return 999;
  }
};

TEST_F(LeftMenuSmallScreen, TopRowsKeepTheirPlaceWhenPulledAndTheHeaderGoesUpWithThem) {
  enter("home");
  auto list = leftMenu->list;
  auto header = h.byId("leftMenuHeaderBackdrop");
  ASSERT_NE(header, nullptr);
  h.touch("began", 100, 400);
  for (float y = 410; y <= 460; y += 10) h.touch("moved", 100, y);
  // Measured from the list's rest position, which is its top padding: positive when pulled down,
  // negative when scrolled up.
  const float pulled = list->getContentPosition() - list->topPadding;
  ASSERT_GT(pulled, 0);
  // The content moves up within its row by as much as the list has moved down, so on screen it
  // stays where it was.
  EXPECT_FLOAT_EQ(contentY(list->rows[0]), -pulled);
  EXPECT_FLOAT_EQ(contentY(list->rows[1]), -pulled);
  EXPECT_FLOAT_EQ(header->y, 0);
  h.touch("ended", 100, 460);
  h.advance(400);
  EXPECT_FLOAT_EQ(contentY(list->rows[1]), 0) << "followed the spring-back to rest";

  h.touch("began", 100, 400);
  for (float y = 390; y >= 340; y -= 10) h.touch("moved", 100, y);
  const float scrolled = list->getContentPosition() - list->topPadding;
  ASSERT_LT(scrolled, 0);
  // When scrolling up, the header takes over the list's offset and the rows need no correction, so
  // both leave the screen together.
  EXPECT_FLOAT_EQ(header->y, scrolled);
  EXPECT_FLOAT_EQ(contentY(list->rows[1]), 0);
  h.touch("ended", 100, 340);
  h.advance(600);
}

// The open menu as a user sees it, signed in, with figures, the own avatar and a sign-in banner.
// ZONDREL_SCREENSHOTS names a folder that keeps the picture after the test.
TEST_F(LeftMenu, ScreenshotOfTheOpenMenu) {
  creator::makeAppData();
  creator::appData()["tutorials"]["infoBtn"] = true;
  signIn(true);
  core::globals().signInMessages = {"Hello everyone!"};
  enter("home");
  answer("getLeftMenuInfo", kMenuInfo);
  // This runs before the banner event, so it answers the menu's own avatar while the banner's
  // picture is still pending when the screenshot is taken.
  while (auto* call = http().pendingWithUrl("avatars")) {
    http().complete(call->id, 200, engine::files::read("missingAvatar.png", engine::BaseDir::Resource).value_or(""));
  }
  creator::dispatchEvent(
      "newLoggedInUser",
      {{"userLoggedIn", {{{"udid", "G:2"}, {"userid", 1002}, {"nickname", "Alex"}, {"signInMessage", 1}}}}});
  openLeft();
  h.advance(400);
  // getenv gives null when the variable is not set, and the picture then goes under its plain
  // name.
  const char* keep = std::getenv("ZONDREL_SCREENSHOTS");
  std::string shot = h.screenshot(keep ? std::string(keep) + "/left_menu_open.png" : "left_menu_open.png");
  ASSERT_FALSE(shot.empty());
  EXPECT_TRUE(h.has("Alex Hello everyone!"));
  EXPECT_TRUE(h.has("Kill some time"));
}

}  // namespace

// The menu belongs to the scene it is built in, although the scene manager names the outgoing scene as current
// while the incoming one is built: from the friends list opened from the home page, "Home" goes home.
TEST_F(LeftMenu, HomeFromAScreenOpenedFromTheHomePageGoesHome) {
  creator::makeAppData();
  creator::appData()["tutorials"]["infoBtn"] = true;
  signIn(true);
  enter("home");
  openLeft();
  h.tap(h.byId("leftMenuFriendsArea"));
  // The wait has to cover both the closing of the menu and the scene change that starts only after
  // it.
  h.advance(900);
  ASSERT_EQ(visits.back().scene, "friendslist");
  openLeft();
  h.tap("Home");
  h.advance(900);
  EXPECT_EQ(visits.back().scene, "home");
  // The visit shows which scene was built, and this shows which one the scene manager regards as
  // current; both have to agree.
  EXPECT_EQ(sceneward::getCurrScene(), "home");
}

// While the menu is closed it lies under the page: a touch that the page lets through (here: nothing on the
// page takes it) does not reach a sign-in banner of the menu.
TEST_F(LeftMenu, AClosedMenusBannerTakesNoTouch) {
  creator::makeAppData();
  creator::appData()["tutorials"]["infoBtn"] = true;  // no first-opening hint over the menu
  signIn(true);
  enter("home");
  creator::dispatchEvent(
      "newLoggedInUser",
      {{"userLoggedIn", {{{"udid", "G:2"}, {"userid", 1002}, {"nickname", "Alex"}, {"signInMessage", 0}}}}});
  h.advance(600);
  ASSERT_FALSE(h.allById("signInBanner").empty());
  const auto& g = core::globals();
  // The point lies in the middle of the lowest strip of the screen, where a resting banner has its
  // place.
  h.tap(g._W / 2, g._H - g.tabbarHeight / 2);
  h.advance(900);
  EXPECT_EQ(visits.back().scene, "home") << "no profile opened through the page";

  openLeft();
  // The same banner answers once the menu is open, so the tap before was ignored because the menu
  // was closed and not because the banner was dead.
  h.tap(h.byId("bannerText"));
  h.advance(900);
  EXPECT_EQ(visits.back().scene, "profile") << "the open menu's banner opens the profile";
}

// An entry whose screen this build lacks is refused by the scene manager; the screen shown keeps its listeners.
TEST_F(LeftMenu, AnEntryWithoutItsScreenLeavesTheShownScreenAlive) {
  creator::makeAppData();
  creator::appData()["tutorials"]["infoBtn"] = true;
  signIn(true);
  enter("home");
  // The registry is emptied only after the scene is up, and "home" alone is put back, so the
  // invites entry leads to a name that is not registered.
  sceneward::clearScenes();
  sceneward::registerScene("home", [this](const engine::Json&) { return build("home"); });
  int clears = 0;
  // Counts the event that makes a screen drop its timers and listeners. A count of zero shows that
  // the refusal came before the shown screen was torn down.
  creator::addRuntimeListener("clearLocalTimersAndListeners", [&](engine::Json&) { ++clears; });
  openLeft();
  h.tap(h.byId("leftMenuInvitesArea"));
  h.advance(900);
  EXPECT_EQ(clears, 0);
  EXPECT_EQ(sceneward::getCurrScene(), "home");
  EXPECT_NE(alertTitled("Sceneward Class - ERROR"), nullptr);
}
