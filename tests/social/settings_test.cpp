// The notification settings and the account settings as a user meets them: what each row shows, what a switch
// or a row sends, and how the answers change the screen.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/creator/builders/toolbar.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "engine/paths.h"
#include "social/settings/notification_settings.h"
#include "social/settings/user_settings.h"
#include "social/social_fixture.h"
#include "support/app_fixture.h"
#include "ui/menu/menu.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/switch.h"
#include "ui/widgets/picker_wheel.h"
#include "ui/widgets/table_view.h"

namespace {

using engine::Json;
namespace json = engine::json;

using test::socialscreens::fixture;

// Row indices here are 1-based and count the spacing row, so with settings() the rows 2, 3 and 4
// are "friendRequests", 7 and "news".
class SettingsScreen : public test::socialscreens::SocialScreenTest {
 protected:
  // The base AppTest constructor has already run and cleared the registered scenes, so the scenes
  // have to be registered here, after it.
  SettingsScreen() {
    social::registerNotificationSettingsScene();
    social::registerUserSettingsScene();
    emptyScenes({"home", "usernotifications", "profile", "blocklist", "banlist"});
  }
  // The stack entry goes in before the scene change because the opened scene's way back depends on
  // it; the back button test checks that the entry is used up.
  void open(const std::string& scene, const std::string& from) {
    creator::sceneStack::insert({{"prevScene", from}});
    sceneward::changeScene(scene, "overFromRightNew");
    h.advance(500);
  }
  // The screen's own list (the side menus have lists of their own).
  widgets::TableViewPtr list() { return listWithRow("spacingRow"); }
  // Without a list this gives an empty vector, so a comparison fails with a message instead of
  // crashing.
  std::vector<std::string> rowIds() { return rowIdsOf(list()); }
  // The switch drawn in the setting row `index` (1-based), or null.
  toggleSwitch::SwitchPtr switchOf(int index) {
    // The list must already be on screen: list() is null until a table holds "spacingRow".
    auto row = list()->rowAt(index);
    if (!row || !row->view) return nullptr;
    // Looks at direct children of the row's view; a switch nested in a deeper group would not be
    // found.
    for (const auto& child : row->view->children())
      if (auto sw = std::dynamic_pointer_cast<toggleSwitch::Switch>(child)) return sw;
    return nullptr;
  }
  // Any sprite directly in the row counts as the spinner, so adding an icon sprite to the setting
  // rows would break the checks that use this.
  bool spinnerIn(int index) {
    auto row = list()->rowAt(index);
    if (!row || !row->view) return false;
    for (const auto& child : row->view->children())
      if (child->kind() == engine::Kind::Sprite) return true;
    return false;
  }
  void flip(int index) {
    auto sw = switchOf(index);
    // A failed ASSERT leaves just this helper; the calling test goes on with its next line.
    ASSERT_TRUE(sw) << "row " << index;
    h.tap(sw);
    h.advance(400);
  }
  // The parameters of the request `name` number `i` as the screen gave them: the envelope's extra field
  // dropped and the udid under its own name.
  Json sent(const std::string& name, size_t i = 0) {
    auto all = requests(name);
    // A missing request gives a null Json, which differs from any expected object, so the caller's
    // comparison fails cleanly.
    if (i >= all.size()) return Json();
    Json p = all[i].second;
    // Erasing by key throws on a Json that is not an object, so the request's parameters must have
    // decoded to one.
    p.erase("appToken");
    if (p.contains("zuid")) {
      p["udid"] = p["zuid"];
      p.erase("zuid");
    }
    return p;
  }
  // One id is a number and the others are strings, so a test can tell whether an id keeps its type
  // on the way back to the backend.
  static Json settings() {
    return {{"settings",
             {{{"id", "friendRequests"}, {"label", "Friend requests"}, {"value", "yes"}},
              {{"id", 7}, {"label", "Server invites"}, {"value", "no"}},
              {{"id", "news"}, {"label", "News"}, {"value", "yes"}}}}};
  }
};

// ---- notification settings ----

TEST_F(SettingsScreen, NotificationSettingsListWhatTheBackendOffers) {
  open("notificationsettings", "usernotifications");
  EXPECT_TRUE(h.has(social::kNotificationSettingsTitle));
  EXPECT_TRUE(h.has(social::kFetchingNotificationSettings));
  ASSERT_EQ(requests("getNotificationSettings").size(), 1u);
  // Compares the whole object, so any further parameter besides the envelope field that sent()
  // drops would fail here.
  EXPECT_EQ(sent("getNotificationSettings"), Json({{"udid", "G:1001"}}));

  answer("getNotificationSettings", settings());
  EXPECT_FALSE(h.has(social::kFetchingNotificationSettings));
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"spacingRow", "settingRow", "settingRow", "settingRow"}));
  for (const char* label : {"Friend requests", "Server invites", "News"}) EXPECT_TRUE(h.has(label)) << label;
  EXPECT_EQ(switchOf(2)->state, "yes");
  EXPECT_EQ(switchOf(3)->state, "no");
  shot("notification_settings.png");
}

// The three bodies are an empty list, text that is not JSON, and a "settings" value that is not an
// array.
TEST_F(SettingsScreen, AnEmptyOrUnreadableAnswerLeavesOnlyTheSpacingRow) {
  for (const Json& body : {Json{{"settings", Json::array()}}, Json("not json"), Json{{"settings", "many"}}}) {
    SCOPED_TRACE(body.dump());
    open("notificationsettings", "usernotifications");
    // Each pass answers its own request, so none stays pending for the next pass to answer by
    // mistake. A string body goes out unquoted, which makes "not json" invalid JSON.
    answer("getNotificationSettings", body);
    EXPECT_EQ(rowIds(), std::vector<std::string>{"spacingRow"});
  }
}

// Row 2 starts at "yes" and the tap asks for off, yet the answer "On" puts it back to "yes".
TEST_F(SettingsScreen, ASwitchShowsTheStateTheAnswerNamesNotTheOneTheUserChose) {
  open("notificationsettings", "usernotifications");
  answer("getNotificationSettings", settings());
  flip(2);  // turned off
  EXPECT_FALSE(switchOf(2));
  EXPECT_TRUE(spinnerIn(2));
  ASSERT_EQ(requests("setNotificationSettings").size(), 1u);
  // The request names the setting but not the wanted position, which is why the switch must wait
  // for the answer to know its state.
  EXPECT_EQ(sent("setNotificationSettings"), Json({{"setting", "friendRequests"}, {"udid", "G:1001"}}));

  answer("setNotificationSettings", "On");
  ASSERT_TRUE(switchOf(2));
  EXPECT_EQ(switchOf(2)->state, "yes");
  EXPECT_FALSE(spinnerIn(2));
}

TEST_F(SettingsScreen, TwoSwitchesWaitTogetherAndEachAnswerTurnsOnlyItsOwnRow) {
  open("notificationsettings", "usernotifications");
  answer("getNotificationSettings", settings());
  flip(3);
  flip(4);
  EXPECT_TRUE(spinnerIn(3));
  EXPECT_TRUE(spinnerIn(4));
  ASSERT_EQ(requests("setNotificationSettings").size(), 2u);
  // Json compares types as well: the number 7 matches, the string "7" would not.
  EXPECT_EQ(sent("setNotificationSettings", 0)["setting"], 7) << "the id goes back as it came";
  EXPECT_EQ(sent("setNotificationSettings", 1)["setting"], "news");

  // answer() takes the oldest pending request, which is row 3's because it was flipped first; the
  // next answer therefore belongs to row 4.
  answer("setNotificationSettings", "On");
  EXPECT_EQ(switchOf(3)->state, "yes");
  EXPECT_TRUE(spinnerIn(4));
  answer("setNotificationSettings", "Maybe");
  EXPECT_TRUE(spinnerIn(4)) << "a word other than On or Off keeps the spinner";
  // Row 2 was not touched and must keep the value from the first answer.
  EXPECT_EQ(switchOf(2)->state, "yes");
}

TEST_F(SettingsScreen, SignedOutASwitchAsksForTheSignInAndSendsNothing) {
  open("notificationsettings", "usernotifications");
  answer("getNotificationSettings", settings());
  // Signing out comes after the list has arrived, so the test covers the switch alone and not the
  // opening of the scene.
  core::globals().gamecenter = false;
  flip(2);
  EXPECT_EQ(requests("setNotificationSettings").size(), 0u);
  EXPECT_FALSE(alertTitles().empty());
  ASSERT_TRUE(switchOf(2));
  // Row 2 began at "yes", so "no" shows that the tap moved it and nothing moved it back.
  EXPECT_EQ(switchOf(2)->state, "no") << "the switch keeps the position the user gave it";
}

TEST_F(SettingsScreen, AFailedChangeKeepsTheSpinnerAndBackReturnsToTheList) {
  open("notificationsettings", "usernotifications");
  answer("getNotificationSettings", settings());
  flip(2);
  answer("setNotificationSettings", "", 500);
  EXPECT_NE(alertTitled("Oops!"), nullptr);
  EXPECT_TRUE(spinnerIn(2));

  h.tap(h.byId("notificationSettingsBack"));
  h.advance(600);
  EXPECT_EQ(sceneward::getCurrScene(), "usernotifications");
  // Going back takes off the one entry that open() pushed, which leaves the stack empty.
  EXPECT_TRUE(creator::sceneStack::stackOf("prevScene").empty());
}

TEST_F(SettingsScreen, TheDevelopmentAnswerFillsTheNotificationSettings) {
  open("notificationsettings", "usernotifications");
  const Json answerText = fixture("getNotificationSettings");
  // Stops here when the fixture did not load as an object, before the loop below indexes into it.
  ASSERT_TRUE(answerText.is_object());
  answer("getNotificationSettings", answerText);
  for (const auto& s : answerText["settings"]) EXPECT_TRUE(h.has(json::text(s, "label"))) << s.dump();
}

// ---- account settings ----

TEST(SignInMessageChoices, ListEachPhraseAfterDotsWithoutJustAndDisableLast) {
  const Json phrases = {"just logged in", "is just here", "arrived"};
  // A "just" inside the phrase is dropped ("is just here" gives "... is here"), while one at its
  // start stays ("just logged in"). "Disable" comes after all the phrases.
  EXPECT_EQ(social::signInMessageChoices(phrases),
            (std::vector<std::string>{"... just logged in", "... is here", "... arrived", "Disable"}));
  // With no phrases, or with a value that is not an array, "Disable" is still offered.
  EXPECT_EQ(social::signInMessageChoices(Json::array()), std::vector<std::string>{"Disable"});
  EXPECT_EQ(social::signInMessageChoices(Json("nope")), std::vector<std::string>{"Disable"});

  // Choices are 1-based and "Disable" follows the phrases, so with 3 phrases it is choice 4. A
  // stored 1 or 3 maps to itself; 0, -2 and 4 name no phrase and fall to choice 4.
  struct Case {
    int64_t chosen;
    int choice;
  } cases[] = {{0, 4}, {1, 1}, {3, 3}, {4, 4}, {-2, 4}};
  for (const auto& c : cases) EXPECT_EQ(social::signInChoiceFor(c.chosen, 3), c.choice) << c.chosen;
  // The reverse mapping: choice 4 of 3 phrases is "Disable" and gives 0, while a phrase's choice
  // gives its own number.
  EXPECT_EQ(social::signInMessageForChoice(4, 3), 0) << "Disable sends 0";
  EXPECT_EQ(social::signInMessageForChoice(2, 3), 2);
}

// Sets the globals after the base constructors have reset them. Three phrases make four wheel
// choices, artwork 1 makes the row read "Disable server artwork", and message 0 starts the wheel
// on "Disable".
class AccountSettings : public SettingsScreen {
 protected:
  AccountSettings() {
    auto& g = core::globals();
    g.signInMessages = {"just logged in", "is just here", "arrived"};
    g.artwork = 1;
    g.userSignInMessage = 0;
  }
  // Finds the label afresh at each call, so a test that calls it after an answer reads the row as
  // it stands then.
  std::shared_ptr<engine::Text> artworkLabel() {
    auto row = list()->findRow("artworkRow");
    if (!row || !row->view) return nullptr;
    for (const auto& child : row->view->children())
      if (auto t = std::dynamic_pointer_cast<engine::Text>(child)) return t;
    return nullptr;
  }
  // Null while no picker is on screen, which is how the tests tell that it has closed.
  widgets::PickerWheelPtr picker() {
    return std::dynamic_pointer_cast<widgets::PickerWheel>(h.byId("signInMessagePicker"));
  }
  // Spins the wheel by `rows` rows up and lets it settle.
  void spin(int rows) {
    // A positive count drags the finger up and a negative one down: spin(-2) ends 2 * 46 = 92
    // units below the start, which moves the wheel back two entries.
    auto p = picker();
    ASSERT_TRUE(p);
    const auto box = test::Harness::bounds(p);
    const float x = (box.xMin + box.xMax) / 2, y = box.yMin + 150;
    h.touch("began", x, y);
    h.touch("moved", x, y - 5);
    h.touch("moved", x, y - 46.f * rows);
    // The finger rests for eight frames, so the release does not follow straight after the
    // movement.
    h.frames(8);
    h.touch("ended", x, y - 46.f * rows);
    h.advance(700);
  }
  // A tap on the backdrop above the card closes it.
  void closePicker() {
    h.tap(100, 100);
    h.advance(500);
  }
};

TEST_F(AccountSettings, TheArtworkRowShowsAndTogglesWhatTheBackendAnswers) {
  open("usersettings", "profile");
  EXPECT_TRUE(h.has("SETTINGS"));
  for (const char* label : {"Block List", "Banned Users", "Change log in message", "Disable server artwork"})
    EXPECT_TRUE(h.has(label)) << label;
  ASSERT_TRUE(artworkLabel());
  // The label's colour changes with the setting too: full red part here, and a green part of 0.784
  // once the artwork is off.
  EXPECT_NEAR(artworkLabel()->fill.r, 1, 1e-3);
  shot("account_settings.png");

  h.tap("Disable server artwork");
  h.advance(150);
  EXPECT_FLOAT_EQ(list()->findRow("artworkRow")->view->background->fill.a, 0.1f) << "dark until the answer";
  EXPECT_TRUE(native().activityIndicator());
  ASSERT_EQ(requests("updateServerArtworkSetting").size(), 1u);
  EXPECT_EQ(sent("updateServerArtworkSetting"), Json({{"udid", "G:1001"}}));
  // The body "0" is the new setting itself: it goes into the global, and the label turns to the
  // opposite action.
  answer("updateServerArtworkSetting", "0");
  EXPECT_FALSE(native().activityIndicator());
  EXPECT_EQ(core::globals().artwork, 0);
  ASSERT_TRUE(artworkLabel());
  EXPECT_EQ(artworkLabel()->text(), "Enable server artwork");
  EXPECT_NEAR(artworkLabel()->fill.g, 0.784, 1e-3);

  h.tap("Enable server artwork");
  // An answer that is no number must leave the global and the label as they were, and the row must
  // still take the next tap.
  answer("updateServerArtworkSetting", "not a number");
  EXPECT_EQ(core::globals().artwork, 0);
  EXPECT_TRUE(h.has("Enable server artwork"));
  h.tap("Enable server artwork");
  answer("updateServerArtworkSetting", "", 500);
  EXPECT_FALSE(native().activityIndicator()) << "a failure hides the indicator too";
  EXPECT_EQ(core::globals().artwork, 0);
}

TEST_F(AccountSettings, ThePickerOpensOnTheCurrentPhraseAndSendsOnlyAChange) {
  open("usersettings", "profile");
  h.tap("Change log in message");
  h.advance(500);
  ASSERT_TRUE(picker());
  auto values = picker()->getValues();
  ASSERT_TRUE(values[0]);
  EXPECT_EQ(values[0]->value, "Disable") << "sign-in messages are off";
  shot("account_settings_picker.png");
  closePicker();
  EXPECT_FALSE(picker());
  // The choice is sent when the picker closes, so this count has to be read after closePicker().
  EXPECT_EQ(requests("updateSignInMessage").size(), 0u) << "closing without a change sends nothing";

  h.tap("Change log in message");
  h.advance(500);
  // The wheel goes from choice 4 to choice 2, and signInMessageForChoice(2, 3) gives the 2
  // expected in the request.
  spin(-2);  // down two rows: from "Disable" to the second phrase
  closePicker();
  ASSERT_EQ(requests("updateSignInMessage").size(), 1u);
  EXPECT_EQ(sent("updateSignInMessage"), Json({{"signInMessageID", 2}, {"udid", "G:1001"}}));
  EXPECT_TRUE(native().activityIndicator());
  answer("updateSignInMessage", "Success");
  EXPECT_FALSE(native().activityIndicator());
  // The global changes on "Success"; the picker opened next reads its starting phrase from it.
  EXPECT_EQ(core::globals().userSignInMessage, 2);
  EXPECT_NE(alertTitled("Updated!"), nullptr);

  h.tap("Change log in message");
  h.advance(500);
  values = picker()->getValues();
  ASSERT_TRUE(values[0]);
  EXPECT_EQ(values[0]->value, "... is here") << "opens on the phrase just chosen";
}

TEST_F(AccountSettings, TheListRowsOpenTheirScenesOnTopAndSignedOutNothingActs) {
  open("usersettings", "profile");
  core::globals().gamecenter = false;
  h.tap("Block List");
  h.advance(500);
  EXPECT_EQ(sceneward::getCurrScene(), "usersettings");
  EXPECT_FALSE(alertTitles().empty()) << "the sign-in prompt";
  // Signed out the artwork row asks nothing, so its shade clears as on the other rows.
  h.tap("Disable server artwork");
  h.advance(150);
  EXPECT_EQ(requests("updateServerArtworkSetting").size(), 0u);
  auto artworkRow = list()->findRow("artworkRow");
  ASSERT_TRUE(artworkRow && artworkRow->view);
  // Opaque white is the resting state; the artwork test sees an alpha of 0.1 on this same
  // background while a request is out.
  EXPECT_FLOAT_EQ(artworkRow->view->background->fill.r, 1);
  EXPECT_FLOAT_EQ(artworkRow->view->background->fill.a, 1);

  core::globals().gamecenter = true;
  for (const auto& [label, scene] : {std::pair{"Block List", "blocklist"}, std::pair{"Banned Users", "banlist"}}) {
    // The previous pass ended on another scene, so each label starts from a newly opened settings
    // screen.
    open("usersettings", "profile");
    h.tap(label);
    h.advance(600);
    EXPECT_EQ(sceneward::getCurrScene(), scene);
    // Earlier entries such as "profile" may lie below, so the check is on the top of the stack,
    // where the tapped row put its way back.
    EXPECT_EQ(creator::sceneStack::stackOf("prevScene").back(), "usersettings");
  }
}

}  // namespace
