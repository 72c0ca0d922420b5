// The hosting form's rules, and the hosting screen as a user meets it.
#include "play/host/host_screen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "core/creator/app_data.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "engine/paths.h"
#include "engine/touch.h"
#include "play/host/host_form.h"
#include "support/app_fixture.h"
#include "support/screen_fixture.h"
#include "ui/menu/menu.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/table_view.h"

namespace {

using engine::Json;
namespace host = play::host;

// The description comes from the name, so "Farm world" on the screen proves that Farm's values
// were filled in. Game mode and groups differ from a new form's defaults (Survival against
// Creative, Boss against Admin), which lets a test tell a picked form from an untouched one.
Json savedSetup(const std::string& name, const std::string& password = "") {
  return {{"serverName", name},
          {"serverDesc", name + " world"},
          {"gameMode", "Survival"},
          {"password", password},
          {"permissions", {{"boss", Json::array()}, {"guest", {"help"}}}},
          {"permissionsOrder", {"Boss", "Guest"}},
          {"artwork", 0}};
}

// Shares its name with play::host::HostForm, so inside these tests the form type has to be written
// host::HostForm; the bare name means the fixture.
class HostForm : public test::AppTest {
 protected:
  // Starts from the default record, so everything except the set-ups goes back to its default. A
  // failed write ends only this helper, not the test.
  void storeSetups(const Json& setups) {
    Json record = creator::defaultAppData();
    record["hostedServers"] = setups;
    ASSERT_TRUE(creator::updateAppData(record));
  }
};

// The limit counts bytes, not characters. "Zoë" is 1 + 1 + 2 = 4 bytes, so a limit of 3 falls
// inside the ë and the cut moves back to 2. "ab" with the emoji is 6 bytes, and a limit of 5 moves
// back to 2 as well.
TEST(HostText, CutsEndOnAWholeCharacter) {
  struct Case {
    std::string text;
    size_t limit;
    std::string want;
  } cases[] = {
      {"short", 30, "short"},
      {"Zoë", 3, "Zo"},                                  // the two-byte ë would be split
      {"Zoë", 4, "Zoë"},                                 // exactly fits
      {"ab\xF0\x9F\x98\x80", 5, "ab"},                   // a four-byte emoji is dropped whole
      {std::string(31, 'x'), 30, std::string(30, 'x')},  // one byte over
      {"", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(creator::cutToBytes(c.text, c.limit), c.want) << c.text << " / " << c.limit;
}

TEST_F(HostForm, SetupModeStartsEmptyPublicCreativeWithTheDefaultGroups) {
  auto form = host::newSetupForm(Json::array({savedSetup("Castle"), savedSetup("Farm")}));
  ASSERT_EQ(form.servers.size(), 2u);
  // Positions count from 1: the set-up at array slot 1 has index 2. The form adds this and the
  // selection mark to its copy of each set-up.
  EXPECT_EQ(form.servers[1]["index"], 2);
  EXPECT_EQ(form.servers[0]["isRowSelected"], false);
  EXPECT_EQ(form.serverName, "");
  EXPECT_EQ(form.gameMode, "Creative");
  EXPECT_EQ(form.password, "");
  // The order list holds the names as displayed, while the permissions map is keyed in lower case:
  // "Guest" here, "guest" below.
  EXPECT_EQ(form.permissionsOrder, Json({"Admin", "Guest"}));
  EXPECT_EQ(form.permissions["guest"], Json({"coord", "help", "info", "voice"}));
  EXPECT_FALSE(form.presetChosen);
}

TEST_F(HostForm, PickingASetupFillsTheFormAndAnyEditUnpicksIt) {
  auto form = host::newSetupForm(Json::array({savedSetup("Castle"), savedSetup("Farm", "Secret")}));
  // The last text of the password window is kept apart from the password itself. Picking a set-up
  // replaces the password with "Secret" but must leave this text as it was.
  form.passwordLastText = "typed before";
  ASSERT_TRUE(host::pickSetup(form, 2));
  EXPECT_TRUE(form.presetChosen);
  EXPECT_EQ(form.serverName, "Farm");
  EXPECT_EQ(form.password, "Secret");
  EXPECT_EQ(form.gameMode, "Survival");
  EXPECT_EQ(form.passwordLastText, "typed before");
  EXPECT_EQ(host::presetPosition(form), 2u);
  // The record carries the picked set-up's position, counted from 1, so that hosting mode can
  // select the same row again.
  EXPECT_EQ(host::hostedRecord(form, 1)["presetServer"], 2);
  EXPECT_FALSE(host::pickSetup(form, 2)) << "a tap on the picked row does nothing";
  // Only two set-ups exist, so position 3 is refused with false, the same answer as for a row that
  // is already picked.
  EXPECT_FALSE(host::pickSetup(form, 3));

  // The form's groups are copies: changing them leaves the screen's set-up alone.
  form.permissions["boss"].push_back("ban");
  // Slot 1 is Farm, the picked set-up; its own list of boss commands must still be empty after
  // "ban" went into the form's list.
  EXPECT_EQ(form.servers[1]["permissions"]["boss"], Json::array());

  struct Edit {
    const char* what;
    // A plain function pointer is enough because none of the lambdas captures anything; one that
    // did would not convert.
    void (*apply)(host::HostForm&);
  } edits[] = {
      {"name", [](host::HostForm& f) { host::editName(f, f.serverName + "x"); }},
      {"description", [](host::HostForm& f) { host::editDesc(f, "new"); }},
      {"game mode", [](host::HostForm& f) { host::setGameMode(f, "Creative"); }},
      {"password", [](host::HostForm& f) { host::savePassword(f, "pw"); }},
      {"public", [](host::HostForm& f) { host::makePublic(f); }},
  };
  for (const auto& e : edits) {
    // Each edit gets a new form with a fresh pick, since the first edit would already drop the
    // choice and hide whether the next one does. Castle has no password, so the "public" case
    // shows that the pick is dropped even when the password was empty to begin with.
    auto f = host::newSetupForm(Json::array({savedSetup("Castle"), savedSetup("Farm")}));
    ASSERT_TRUE(host::pickSetup(f, 1));
    e.apply(f);
    // The choice is visible in three places that must agree: the form's flag, the row's selection
    // mark and the record handed on for hosting.
    EXPECT_FALSE(f.presetChosen) << e.what;
    EXPECT_EQ(f.servers[0]["isRowSelected"], false) << e.what;
    EXPECT_FALSE(host::hostedRecord(f, 0).contains("presetServer")) << e.what;
  }
}

TEST_F(HostForm, NameAndDescriptionAreCutToTheirByteLimits) {
  auto form = host::newSetupForm(Json::array());
  EXPECT_EQ(host::editName(form, std::string(31, 'n')), std::string(30, 'n'));
  // 29 letters and a two-byte é make 31 bytes. The limit of 30 falls inside the é, so it goes
  // entirely and 29 bytes remain.
  EXPECT_EQ(host::editName(form, std::string(29, 'n') + "é"), std::string(29, 'n')) << "no half character";
  EXPECT_EQ(host::editDesc(form, std::string(161, 'd')), std::string(160, 'd'));
  EXPECT_EQ(form.serverDesc.size(), 160u);
}

TEST_F(HostForm, PasswordKeepsPrintableAsciiUpToThirtyCharacters) {
  // Bytes outside printable ASCII are dropped, which removes the two bytes of é and all four of
  // the emoji. In the emoji row the "\x80" escape ends only because z is not a hex digit; a letter
  // from a to f there would be read as part of the escape.
  struct Case {
    std::string typed, want;
  } cases[] = {
      {"Open Sesame!", "Open Sesame!"},
      {"caf\xC3\xA9", "caf"},        // an accented letter goes
      {"a\xF0\x9F\x98\x80z", "az"},  // so does an emoji
      {std::string(31, 'p'), std::string(30, 'p')},
  };
  for (const auto& c : cases) EXPECT_EQ(host::passwordFieldText(c.typed), c.want) << c.typed;

  auto form = host::newSetupForm(Json::array());
  host::savePassword(form, "");
  EXPECT_EQ(form.password, "") << "saving nothing keeps the room public";
  host::savePassword(form, "Secret");
  EXPECT_EQ(form.password, "Secret");
  EXPECT_EQ(form.passwordLastText, "Secret");
  // Going public empties the password in use but not the remembered text.
  host::makePublic(form);
  EXPECT_EQ(form.password, "");
  EXPECT_EQ(form.passwordLastText, "Secret") << "the window opens again with the last text";
}

// Farm is picked at position 2 of Castle, Farm, Moon. Deleting position 1 moves Farm to 1 and
// renumbers Moon to 2, with the pick intact. Deleting position 1 again removes Farm itself, which
// drops the pick but keeps its values in the form. Moon alone is left in the file.
TEST_F(HostForm, DeletingASetupRewritesTheFileAndDeletingThePickedOneCountsAsAChange) {
  storeSetups(Json::array({savedSetup("Castle"), savedSetup("Farm", "pw"), savedSetup("Moon")}));
  auto form = host::newSetupForm(creator::appData()["hostedServers"]);
  ASSERT_TRUE(host::pickSetup(form, 2));
  ASSERT_TRUE(host::deleteSetup(form, 1));
  EXPECT_TRUE(form.presetChosen) << "another set-up's deletion leaves the choice";
  EXPECT_EQ(host::presetPosition(form), 1u) << "the picked set-up moved up";
  EXPECT_EQ(form.servers[1]["index"], 2);

  ASSERT_TRUE(host::deleteSetup(form, 1));
  EXPECT_FALSE(form.presetChosen);
  EXPECT_EQ(form.serverName, "Farm") << "the values stay in the form";
  EXPECT_FALSE(host::hostedRecord(form, 0).contains("presetServer"));
  // One set-up is left, so position 5 is out of range and must change nothing.
  EXPECT_FALSE(host::deleteSetup(form, 5));

  // Read back from the file, so the test covers what was written and not just the form's list.
  auto onDisk = creator::readAppData();
  ASSERT_TRUE(onDisk.has_value());
  ASSERT_EQ((*onDisk)["hostedServers"].size(), 1u);
  EXPECT_EQ((*onDisk)["hostedServers"][0]["serverName"], "Moon");
}

TEST_F(HostForm, StoredEntriesKeepThePasswordInAnOwnerOnlyFile) {
  storeSetups(Json::array({savedSetup("Castle", "Secret")}));
  auto onDisk = creator::readAppData();
  ASSERT_TRUE(onDisk.has_value());
  EXPECT_EQ((*onDisk)["hostedServers"][0]["password"], "Secret");
  // The word struct is needed because stat is also the name of the function called below.
  struct stat st {};
  ASSERT_EQ(::stat(engine::pathFor(creator::kAppDataFile, engine::BaseDir::Documents).c_str(), &st), 0);
  // The mask 0777 drops the file-type bits from the mode; 0600 means read and write for the owner
  // and nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(HostForm, HostingModeShowsTheHostedRecordWithItsSetupSelected) {
  Json hosted = savedSetup("Farm", "pw");
  // Counted from 1, so 2 selects the second entry, servers[1]. Here the remembered password text
  // is filled from the hosted record too, whereas picking a set-up leaves it alone.
  hosted["presetServer"] = 2;
  auto form = host::newHostingForm(Json::array({savedSetup("Castle"), savedSetup("Farm", "pw")}), hosted);
  EXPECT_EQ(form.serverName, "Farm");
  EXPECT_EQ(form.passwordLastText, "pw");
  EXPECT_EQ(form.servers[1]["isRowSelected"], true);
  EXPECT_EQ(form.servers[0]["isRowSelected"], false);
  EXPECT_EQ(form.permissionsOrder, Json({"Boss", "Guest"}));
}

TEST_F(HostForm, OnlyAnEmptyNameOrDescriptionStopsHost) {
  auto form = host::newSetupForm(Json::array());
  // An empty form lacks both values, and the name is reported first; the description's alert
  // appears only once the name is no longer empty. Two blanks count as a name because nothing is
  // trimmed.
  EXPECT_EQ(host::checkForm(form)->header, "Missing server name");
  host::editName(form, "  ");
  EXPECT_EQ(host::checkForm(form)->header, "Missing server description");
  host::editDesc(form, "d");
  EXPECT_FALSE(host::checkForm(form).has_value()) << "a name of blanks passes";
}

// The screen opened from the tab bar of "home", with the saved set-ups given.
class HostScreen : public test::ScreenTest {
 protected:
  HostScreen() {
    core::globals().nickname = "DevPlayer";
    creator::sceneStack::restore();
    play::host::registerHostScene();
    emptyScenes({"home", "joinserver"});
    // The slots stand between the screen and the code that really opens or closes a room. Here
    // they only record the call, and the form is copied because it arrives by reference.
    play::host::hostNewServerSlot() = [this](const play::host::HostForm& f) { handedOver.push_back(f); };
    play::host::closeHostedServerSlot() = [this](bool displayAlert) { closes.push_back(displayAlert); };
  }
  // The slots are global and their lambdas hold this fixture's address, so they are cleared before
  // it is destroyed; a later call would otherwise use a dead object.
  ~HostScreen() override {
    play::host::hostNewServerSlot() = nullptr;
    play::host::closeHostedServerSlot() = nullptr;
  }
  // The set-ups are stored before the scene changes, since the screen builds its list from the
  // stored record. "home" is pushed as the scene to go back to, and the wait lets the transition
  // finish.
  void open(const Json& setups) {
    Json record = creator::defaultAppData();
    record["hostedServers"] = setups;
    ASSERT_TRUE(creator::updateAppData(record));
    creator::sceneStack::insert({{"prevScene", "home"}, {"section", "host"}});
    sceneward::changeScene("host");
    h.advance(400);
  }
  std::vector<play::host::HostForm> handedOver;
  std::vector<bool> closes;
};

TEST_F(HostScreen, WithoutSavedSetupsTheListStartsWithTheNewServerSection) {
  open(Json::array());
  EXPECT_TRUE(h.has("HOST NEW SERVER")) << h.screenText();
  EXPECT_TRUE(h.has("NEW SERVER"));
  EXPECT_FALSE(h.has("PREVIOUS SERVERS"));
  EXPECT_TRUE(h.has("Server name..."));
  EXPECT_TRUE(h.has("SET PERMISSIONS"));
  EXPECT_TRUE(h.has("HOST"));
}

TEST_F(HostScreen, PickingASetupFillsTheFormAndHostHandsItOver) {
  open(Json::array({savedSetup("Castle"), savedSetup("Farm", "pw"), savedSetup("Moon"), savedSetup("Sea")}));
  EXPECT_TRUE(h.has("PREVIOUS SERVERS"));
  auto list = std::dynamic_pointer_cast<widgets::TableView>(h.byId("widget_tableView"));
  ASSERT_TRUE(list);
  auto serversRow = list->findRow("serversRow");
  ASSERT_TRUE(serversRow);
  // 150 px for three visible set-ups makes 50 px each, so the fourth is reached only by scrolling
  // this inner list.
  EXPECT_FLOAT_EQ(serversRow->height, 150) << "three set-ups show, the fourth scrolls";
  shot("host_setup.png");
  auto setups = h.byId("setupList");
  ASSERT_TRUE(setups);
  const auto box = test::Harness::bounds(setups);
  // Starts 10 px above the list's lower edge and moves up 90 px in steps, as a finger would, to
  // bring the fourth row into view. The long wait after it lets the scrolling settle.
  h.drag({{200, box.yMax - 10}, {200, box.yMax - 40}, {200, box.yMax - 70}, {200, box.yMax - 100}});
  h.advance(1500);
  auto sea = h.byText("Sea");
  ASSERT_TRUE(sea) << "the fourth set-up is drawn once scrolled to";
  EXPECT_LE(test::Harness::bounds(sea).yMax, box.yMax);
  setups.reset();
  auto inner = std::dynamic_pointer_cast<widgets::TableView>(h.byId("setupList"));
  ASSERT_TRUE(inner);
  // Back to the top, so that the tap on Farm starts from a known scroll position.
  inner->scrollToY(0);
  h.advance(100);

  h.tap("Farm");
  h.advance(200);
  EXPECT_TRUE(h.has("Farm world")) << "the description was filled in: " << h.screenText();
  h.tap("HOST");
  h.advance(100);
  ASSERT_EQ(handedOver.size(), 1u);
  EXPECT_TRUE(handedOver[0].presetChosen);
  // Farm is the second set-up, so the record names position 2 although the list was scrolled in
  // between.
  EXPECT_EQ(play::host::hostedRecord(handedOver[0], 0)["presetServer"], 2);
  EXPECT_EQ(handedOver[0].password, "pw");
  shot("host_picked.png");
}

TEST_F(HostScreen, SwipingTheOnlySetupOpensItsDeleteButtonWhichRemovesTheSection) {
  open(Json::array({savedSetup("Castle")}));
  auto row = h.byText("Castle");
  ASSERT_TRUE(row);
  // The middle of the row's text, so that the drag runs level across this row: 80 px to the left,
  // from 300 to 220.
  const float y = (test::Harness::bounds(row).yMin + test::Harness::bounds(row).yMax) / 2;
  h.drag({{300, y}, {260, y}, {220, y}});
  h.advance(200);
  auto del = h.byId("setupDelete");
  ASSERT_TRUE(del && h.visible(del)) << h.screenText();
  h.tap(del);
  h.advance(400);
  EXPECT_FALSE(h.has("PREVIOUS SERVERS"));
  EXPECT_FALSE(h.has("Castle"));
  auto onDisk = creator::readAppData();
  ASSERT_TRUE(onDisk.has_value());
  // Deleting the last set-up leaves an empty array under the key, not a missing key.
  EXPECT_EQ((*onDisk)["hostedServers"], Json::array());
}

TEST_F(HostScreen, TappingTheNameBringsItsRowIntoViewBeforeTheKeyboardOpens) {
  open(Json::array({savedSetup("Castle"), savedSetup("Farm"), savedSetup("Moon")}));
  int finished = 0;
  // The event marks the end of the list's movement. It must not have come after 100 ms and must
  // have come exactly once after 400.
  creator::addRuntimeListener("hasFinishedTextfieldAnimation", [&](Json&) { ++finished; });
  h.tap("Server name...");
  h.advance(100);
  EXPECT_EQ(finished, 0) << "the field waits while the list moves";
  h.advance(300);
  EXPECT_EQ(finished, 1);
  auto list = std::dynamic_pointer_cast<widgets::TableView>(h.byId("widget_tableView"));
  ASSERT_TRUE(list);
  // Two headers, the set-ups' 150 px and the 198-px form row lie above the row's lower edge.
  EXPECT_FLOAT_EQ(list->getContentPosition(), 245 - (30 + 150 + 30 + 198));
}

TEST_F(HostScreen, HostWithAnEmptyFormAlertsAndHandsNothingOver) {
  open(Json::array());
  h.tap("HOST");
  h.advance(100);
  EXPECT_TRUE(alertTitled("Missing server name")) << ::testing::PrintToString(alertTitles());
  // The form check comes before the slot is called, so a form that fails it never reaches the
  // hosting code.
  EXPECT_TRUE(handedOver.empty());
}

TEST_F(HostScreen, PrivateOpensThePasswordWindowAndCancelKeepsThRoomPublic) {
  open(Json::array());
  h.tap("Private");
  h.advance(100);
  EXPECT_TRUE(h.has("(Players will need this password to join the server)"));
  shot("host_password.png");
  h.tap("Cancel");
  h.advance(100);
  EXPECT_FALSE(h.byId("choosePassword"));
  // No lock is shown after Cancel: opening the window does not make the room private, only saving
  // a password does.
  EXPECT_FALSE(h.byId("passwordLock"));
}

TEST_F(HostScreen, HostingModeIsRedShowsTheRoomAndIgnoresTheForm) {
  Json hosted = savedSetup("Farm", "pw");
  // Set before the screen opens, because a hosted record is what makes it open in hosting mode.
  core::globals().hostedServer = hosted;
  core::globals().environment = "simulator";
  open(Json::array({savedSetup("Castle")}));
  EXPECT_TRUE(h.has("HOSTED")) << h.screenText();
  EXPECT_TRUE(h.has("CLOSE SERVER"));
  EXPECT_TRUE(h.has("Farm world"));
  h.tap("Creative");  // the inactive mode: a tap changes nothing while hosting
  h.advance(100);
  // Outside hosting mode this tap would fill the form and show "Castle world"; here the hosted
  // room's values must stay.
  h.tap("Castle");
  h.advance(100);
  EXPECT_FALSE(h.has("Castle world"));
  auto page = h.byId("hostSidePage");
  ASSERT_TRUE(page) << "built once the scene has loaded";
  // The side page hides while the menu is being moved and returns when that ends, so both events
  // are needed to leave it visible.
  creator::dispatchEvent("beginMenuInteract");
  EXPECT_FALSE(page->isVisible);
  creator::dispatchEvent("stoppedMenuInteract");
  EXPECT_TRUE(page->isVisible);
  shot("host_hosting.png");
  h.tap("CLOSE SERVER");
  // Exactly one call is expected, and its true asks for the alert to be displayed.
  EXPECT_EQ(closes, std::vector<bool>{true});
}

TEST_F(HostScreen, ASidewaysDragShowsTheSidePageAndReleasingItFullyOpensTheServerPage) {
  core::globals().hostedServer = savedSetup("Farm", "pw");
  core::globals().hosting_id = "room-3";
  open(Json::array());
  auto list = std::dynamic_pointer_cast<widgets::TableView>(h.byId("widget_tableView"));
  ASSERT_TRUE(list && h.byId("hostSidePage"));
  // The sideways distance decides: 300 - 251 = 49 px springs back, while 300 - 220 = 80 px opens
  // the page. In the second case the first move is vertical, so the later 100 px sideways do not
  // count. The opening case has to stay last, as it leaves the screen whose list the others check.
  struct Case {
    const char* what;
    std::vector<engine::Point> path;
    bool opens;
  } cases[] = {
      {"49 px springs back", {{300, 400}, {290, 400}, {270, 400}, {251, 400}}, false},
      {"a vertical start never moves it", {{300, 400}, {300, 380}, {250, 378}, {200, 378}}, false},
      {"50 px and more opens the page", {{300, 400}, {280, 400}, {240, 400}, {220, 400}}, true},
  };
  for (const auto& c : cases) {
    h.drag(c.path);
    h.advance(300);
    if (c.opens) {
      h.advance(400);
      EXPECT_EQ(sceneward::getCurrScene(), "joinserver") << c.what;
      // The page is told which room to show through the "server" property, which comes from
      // hosting_id.
      EXPECT_EQ(creator::getSceneProperties()["server"], "room-3");
    } else {
      EXPECT_EQ(sceneward::getCurrScene(), "host") << c.what;
      EXPECT_FLOAT_EQ(list->content->x, 0) << c.what;
    }
  }
}

// The scene to return to is settled when the screen opens. With "elsewhere" on top of the stack by
// then, closing must still lead to "home".
TEST_F(HostScreen, TheCloseButtonGoesBackToTheSceneItWasOpenedFrom) {
  open(Json::array());
  creator::sceneStack::insert({{"prevScene", "elsewhere"}});  // a later screen's push does not redirect it
  h.tap(h.byId("hostClose"));
  h.advance(600);
  EXPECT_EQ(sceneward::getCurrScene(), "home");
}

TEST_F(HostScreen, LeavingGoesBackOrOnToTheServerPage) {
  open(Json::array());
  // Set after the screen has opened, so this also shows that the room id is read on leaving and
  // not while building.
  core::globals().hosting_id = "room-9";
  creator::dispatchEvent("closeScene", {{"goToJoinServer", true}});
  h.advance(600);
  EXPECT_EQ(sceneward::getCurrScene(), "joinserver");
  EXPECT_EQ(creator::getSceneProperties()["server"], "room-9");
  EXPECT_EQ(creator::getSceneProperties()["prevScene"], "home");
  // The screen takes its listener away when it goes; one left behind would react to the next
  // "closeScene" from a screen that is gone.
  EXPECT_EQ(creator::runtimeListenerCount("closeScene"), 0u);
}

TEST_F(HostScreen, TheHostBarTakesEveryTouchThatLandsOnIt) {
  open(Json::array());
  // Something of another layer lying hidden under the bar, like a side menu's banner while the menu is shut.
  int reachedBelow = 0;
  // Centred 25 px above the bottom edge and 50 px high, so it covers the lowest 50 px of the
  // screen over the full width.
  auto below = engine::newRect(core::globals()._W / 2, core::globals()._H - 25, core::globals()._W, 50);
  below->addTouchListener([&](const engine::TouchEvent&) {
    ++reachedBelow;
    return true;
  });
  below->addTapListener([&](const engine::TapEvent&) {
    ++reachedBelow;
    return true;
  });
  auto bar = h.byId("hostButton");
  ASSERT_TRUE(bar && bar->parent());
  auto* frame = bar->parent();
  const auto& siblings = frame->children();
  // Inserting at the bar's own index pushes the bar up by one: if the bar is at 3, the rectangle
  // takes 3 and the bar becomes 4, still in front. The index has to be worked out before the
  // insertion, because siblings refers to the live list.
  const auto at = std::find(siblings.begin(), siblings.end(), bar) - siblings.begin();
  frame->insert(static_cast<int>(at), below);  // directly beneath the bar
  const auto box = test::Harness::bounds(bar);
  const float x = (box.xMin + box.xMax) / 2, y = (box.yMin + box.yMax) / 2;
  h.tap(x, y);
  h.advance(100);
  auto list = std::dynamic_pointer_cast<widgets::TableView>(h.byId("widget_tableView"));
  ASSERT_TRUE(list);
  // A drag of 120 px upwards would scroll the list if the bar let it through.
  h.drag({{x, y}, {x, y - 40}, {x, y - 80}, {x, y - 120}});
  h.advance(1000);
  EXPECT_EQ(reachedBelow, 0) << "a touch on HOST went through the bar";
  EXPECT_FLOAT_EQ(list->getContentPosition(), 0) << "a drag on HOST scrolled the list behind it";
  EXPECT_TRUE(alertTitled("Missing server name")) << "the tap still reaches HOST";
  // The listeners hold a reference to the local counter, so the rectangle is taken off the screen
  // before that counter goes out of scope.
  engine::remove(below);
}

}  // namespace
