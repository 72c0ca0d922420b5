// Permission groups: the rules of the form's groups, what HOST hands the plug-in, and the dot commands that
// players of a hosted world type.
#include "play/host/permissions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/creator/app_data.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "engine/services/native.h"
#include "play/host/host_form.h"
#include "play/host/host_screen.h"
#include "plugins/minecraft_simulated.h"
#include "support/app_fixture.h"
#include "support/screen_fixture.h"
#include "ui/menu/menu.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/table_view.h"

namespace {

using engine::Json;
namespace host = play::host;

// The form starts from an empty list of saved setups, with the groups Admin and Guest. GoogleTest
// builds a new fixture object for each test, so a rename or delete in one test can't reach the
// next.
class Groups : public test::AppTest {
 protected:
  host::HostForm form = host::newSetupForm(Json::array());
};

// Returns the keys in the map's own iteration order, which is alphabetical here and not the order
// of adding. That is why the position of a group has to be read from permissionsOrder.
std::vector<std::string> keys(const Json& map) {
  std::vector<std::string> out;
  for (auto it = map.begin(); it != map.end(); ++it) out.push_back(it.key());
  return out;
}

// A group lives in two places that must change together: permissionsOrder holds the names as
// typed, in display order, and permissions holds the commands under the lower-case name. Adding
// appends, renaming replaces in place and deleting closes the gap.
TEST_F(Groups, OrderAfterAddRenameAndDelete) {
  struct Step {
    const char* what;
    std::function<bool(host::HostForm&)> run;
    Json order;
  } steps[] = {
      {"add Builders", [](auto& f) { return host::addGroup(f, "Builders"); }, {"Admin", "Guest", "Builders"}},
      {"add Mods", [](auto& f) { return host::addGroup(f, "Mods"); }, {"Admin", "Guest", "Builders", "Mods"}},
      // The default group keeps its place under a new name, so it stays the group joiners land in.
      {"rename Guest",
       [](auto& f) { return host::renameGroup(f, "Guest", "Visitors") == host::RenameResult::Renamed; },
       {"Admin", "Visitors", "Builders", "Mods"}},
      {"rename Builders",
       [](auto& f) { return host::renameGroup(f, "Builders", "Crafters") == host::RenameResult::Renamed; },
       {"Admin", "Visitors", "Crafters", "Mods"}},
      {"delete Crafters", [](auto& f) { return host::deleteGroup(f, "Crafters"); }, {"Admin", "Visitors", "Mods"}},
  };
  // The steps share one form and each starts from the result of the one before, so they can't be
  // reordered. "delete Crafters", for example, needs the rename from Builders just above it.
  for (const auto& s : steps) {
    EXPECT_TRUE(s.run(form)) << s.what;
    EXPECT_EQ(form.permissionsOrder, s.order) << s.what;
  }
  // Neither "guest", "builders" nor "crafters" may remain: a rename has to move the key and a
  // delete has to erase it, or the map would keep commands for a group that the order no longer
  // lists.
  EXPECT_EQ(keys(form.permissions), (std::vector<std::string>{"admin", "mods", "visitors"}));
  // The renamed default group took its commands along; the new group got its own copy of the four.
  EXPECT_EQ(form.permissions["visitors"], Json({"coord", "help", "info", "voice"}));
  EXPECT_EQ(form.permissions["mods"], Json({"coord", "help", "info", "voice"}));
}

// Names are compared without regard to case, because two names that differ only in case would
// share one lower-case key in permissions.
TEST_F(Groups, RefusedNamesAndGroupsChangeNothing) {
  ASSERT_TRUE(host::addGroup(form, "Builders"));
  // These are copies, taken after Builders was added, so the comparison at the end shows a change
  // made by any of the refused calls.
  const Json order = form.permissionsOrder, perms = form.permissions;
  struct Case {
    const char* name;
    host::GroupNameProblem problem;
  } adds[] = {{"", host::GroupNameProblem::Missing},
              {"guest", host::GroupNameProblem::InUse},
              {"ADMIN", host::GroupNameProblem::InUse},
              {"builders", host::GroupNameProblem::InUse}};
  // The check and the add have to agree: the first gives the reason, the second refuses on its own
  // even if the caller did not check.
  for (const auto& c : adds) {
    EXPECT_EQ(host::checkNewGroupName(form, c.name), c.problem) << c.name;
    EXPECT_FALSE(host::addGroup(form, c.name)) << c.name;
  }
  // Unchanged needs exactly the same text. "Guest" to "guest" is already InUse, since the
  // lower-case key it would take exists, even though it is the group's own.
  struct Rename {
    const char *from, *to;
    host::RenameResult result;
  } renames[] = {
      {"Guest", "Guest", host::RenameResult::Unchanged},
      {"Guest", "guest", host::RenameResult::InUse},  // its own name in another case
      {"Guest", "builders", host::RenameResult::InUse},
      {"Guest", "", host::RenameResult::Missing},
      {"Builders", "", host::RenameResult::Missing},
      {"Admin", "Boss", host::RenameResult::Fixed},
      {"Nobody", "Boss", host::RenameResult::NoSuchGroup},
  };
  for (const auto& r : renames) EXPECT_EQ(host::renameGroup(form, r.from, r.to), r.result) << r.from << "->" << r.to;
  // The owner group, the default group and an unknown name are refused alike with false; the
  // caller can't tell from the result which it was.
  for (const char* name : {"Admin", "Guest", "Nobody"}) EXPECT_FALSE(host::deleteGroup(form, name)) << name;
  EXPECT_EQ(form.permissionsOrder, order);
  EXPECT_EQ(form.permissions, perms);
  EXPECT_EQ(host::groupNameAlert(host::GroupNameProblem::Missing).header, "Missing name");
  EXPECT_EQ(host::groupNameAlert(host::GroupNameProblem::InUse).header, "Name in use");
}

// toggleGroupCommand returns the state after the call: false when the command was just unmarked,
// true when it was just marked. An id that is not in the commands table also gives false.
TEST_F(Groups, CommandListsKeepTheOrderOfMarking) {
  // Unmarking and marking again moves a command to the end.
  EXPECT_FALSE(host::toggleGroupCommand(form, "Guest", "coord"));
  EXPECT_TRUE(host::toggleGroupCommand(form, "Guest", "coord"));
  EXPECT_EQ(host::groupCommands(form, "Guest"), (std::vector<std::string>{"help", "info", "voice", "coord"}));
  EXPECT_FALSE(host::toggleGroupCommand(form, "Guest", "nonsense")) << "only ids of the commands table";

  // With only "help" marked beforehand, selecting all must leave it in front and append the rest
  // in table order. Rebuilding the list from the table would put it back at its table position and
  // fail here.
  host::deselectAllCommands(form, "Guest");
  EXPECT_TRUE(host::groupCommands(form, "Guest").empty());
  host::toggleGroupCommand(form, "Guest", "help");
  host::selectAllCommands(form, "Guest");
  // The expected list comes from the commands table itself, so reordering the table needs no edit
  // here. Leaving out "help" in the loop avoids expecting it twice.
  std::vector<std::string> want = {"help"};
  for (const auto& c : core::globals().commands)
    if (c.id != "help") want.push_back(c.id);
  EXPECT_EQ(host::groupCommands(form, "Guest"), want);
  // Pins the size of the commands table: adding or removing a command means changing this number
  // too.
  EXPECT_EQ(want.size(), 20u);
}

// A picked setup stands for exactly what was saved, so each function that alters the groups has to
// clear both the form's flag and the mark on the row.
TEST_F(Groups, EveryChangeOfTheGroupsUnpicksTheSavedSetup) {
  // The saved setup carries a third group because Admin and Guest can't be deleted; without Mods
  // the delete below would be refused and change nothing.
  Json saved = Json::array({{{"serverName", "Castle"},
                             {"serverDesc", "d"},
                             {"permissions", host::defaultPermissions()},
                             {"permissionsOrder", {"Admin", "Guest", "Mods"}}}});
  std::function<void(host::HostForm&)> changes[] = {
      [](auto& f) { host::addGroup(f, "New"); },
      [](auto& f) { host::renameGroup(f, "Guest", "Visitors"); },
      [](auto& f) { host::deleteGroup(f, "Mods"); },
      [](auto& f) { host::toggleGroupCommand(f, "Guest", "ban"); },
      [](auto& f) { host::selectAllCommands(f, "Guest"); },
      [](auto& f) { host::deselectAllCommands(f, "Guest"); },
  };
  int n = 0;
  for (const auto& change : changes) {
    // Each change gets a new form with the setup picked again. On a shared form the first change
    // would clear the flag and hide a later one that forgot to.
    auto f = host::newSetupForm(saved);
    // Setups are picked counting from 1 while the array counts from 0, so pick 1 is servers[0] in
    // the check below.
    ASSERT_TRUE(host::pickSetup(f, 1));
    change(f);
    EXPECT_FALSE(f.presetChosen) << "change " << n;
    EXPECT_EQ(f.servers[0]["isRowSelected"], false) << "change " << n++;
  }
}

class HostedGroups : public test::AppTest {
 protected:
  // The environment must be "device", or applyGroupPermissions would tell the plug-in nothing. The
  // roster of players is kept outside the fixture and has to be emptied, or players joined in an
  // earlier test would still be listed.
  void SetUp() override {
    auto& g = core::globals();
    g.environment = "device";
    g.minecraft = plugin;
    g.nickname = "Hosty";
    host::resetRosterForTests();
  }
  // HOST with the form: the groups go to the plug-in and the world counts as hosted.
  void host(const host::HostForm& f) {
    // This function has the same name as the namespace alias. That works because a name in front
    // of :: is looked up only among namespaces, types and templates, so host:: still means the
    // namespace.
    host::applyGroupPermissions(f);
    // The dot commands depend on this record: with hostedServer null they are refused, as the last
    // test of this fixture shows.
    core::globals().hostedServer = host::hostedRecord(f, 0);
  }
  // Shared with the globals, so the tests read the call log of the very object that the code under
  // test talks to.
  std::shared_ptr<plugins::SimulatedMinecraftPlugin> plugin = std::make_shared<plugins::SimulatedMinecraftPlugin>();
};

// The plug-in is told the owner group, then the default group, then the commands of each group.
// All names go out as lower-case keys, so "Visitors" arrives as "visitors".
TEST_F(HostedGroups, HostHandsTheGroupsToThePluginOwnerAndDefaultFirst) {
  auto f = host::newSetupForm(Json::array());
  host::addGroup(f, "Mods");
  host::renameGroup(f, "Guest", "Visitors");
  host::applyGroupPermissions(f);
  // Five calls: one for the owner, one for the default group and one each for admin, mods and
  // visitors.
  ASSERT_EQ(plugin->calls().size(), 5u);
  EXPECT_EQ(plugin->calls()[0].op, "set_owner_group");
  EXPECT_EQ(plugin->calls()[0].args, Json({"admin"}));
  EXPECT_EQ(plugin->calls()[1].op, "set_default_group");
  EXPECT_EQ(plugin->calls()[1].args, Json({"visitors"}));
  // Gathering the three calls by group name leaves their order among themselves open; only the
  // first two calls have a fixed place.
  Json groups = Json::object();
  for (size_t i = 2; i < 5; ++i) {
    EXPECT_EQ(plugin->calls()[i].op, "set_group_permission");
    groups[plugin->calls()[i].args[0].get<std::string>()] = plugin->calls()[i].args[1];
  }
  // Admin's list is empty although the owner group may use everything. Its rights come from being
  // the owner group, not from listed commands, so an empty list must not be read as "nothing
  // allowed" there.
  EXPECT_EQ(groups, Json({{"admin", Json::array()},
                          {"mods", {"coord", "help", "info", "voice"}},
                          {"visitors", {"coord", "help", "info", "voice"}}}));

  // Without clearing, the five calls from above would still be in the log and the check for an
  // empty one would fail.
  plugin->clearCalls();
  core::globals().environment = "simulator";
  host::applyGroupPermissions(f);
  EXPECT_TRUE(plugin->calls().empty()) << "the desktop simulator has no plug-in to tell";
}

// One roster serves the whole table, and the .perm rows change it for the rows after them.
TEST_F(HostedGroups, DotCommandsRunAsFarAsThePlayersGroupAllows) {
  auto f = host::newSetupForm(Json::array());
  host::addGroup(f, "Mods");
  // Mods starts with the four default commands and gains "perm" as the fifth, which is why the
  // help row at the end of the table lists .pe among five commands.
  host::toggleGroupCommand(f, "Mods", "perm");
  host::toggleGroupCommand(f, "Guest", "vlist");  // host-only, whatever the group holds
  host(f);
  // The order of joining matters: the .list reply names the host first, then Steve, then Alex.
  host::playerJoined("peer-1", "Steve");
  host::playerJoined("peer-2", "Alex");
  EXPECT_EQ(host::groupOf("peer-1"), "guest") << "a joined player lands in the default group";
  EXPECT_EQ(host::groupOf(host::kHostPeer), "admin");

  // "allowed" speaks only of the right to use the command, so it is true even where the reply is a
  // usage text or names a missing player. "id" is the id from the commands table whatever form was
  // typed: "  .COORD Alex" gives "coord", while the reply repeats ".COORD" as written. Text
  // without a leading dot is ordinary chat, with both flags false and no reply.
  struct Case {
    const char* peer;
    const char* line;
    bool isCommand, allowed;
    const char* id;
    const char* reply;
  } cases[] = {
      {"peer-1", "hello all", false, false, "", ""},
      {"peer-1", ".co", true, true, "coord", "Running .co."},
      {"peer-1", "  .COORD Alex", true, true, "coord", "Running .COORD."},
      {"peer-1", ".kick Alex", true, false, "kick", "Your group guest may not use .kick."},
      {"peer-1", ".vl", true, false, "vlist", "Only the host can use .vl."},
      {"peer-1", ".perm gMods pSteve", true, false, "perm", "Your group guest may not use .perm."},
      {"peer-1", ".fly!", true, false, "", "Unknown command .fly!. Type .help for your commands."},
      {"stranger", ".co", true, false, "", "You are not in this world."},
      {"", ".kick Steve", true, true, "kick", "Running .kick."},
      {"", ".vl", true, true, "vlist", "Running .vl."},
      {"", ".perm gMods", true, true, "perm", "Usage: .pe or .perm g<Group> p<Playername>."},
      {"", ".perm gOwners pSteve", true, true, "perm", "There is no group named Owners."},
      {"", ".perm gmods pNobody", true, true, "perm", "There is no player named Nobody."},
      {"", ".pe gmods psteve", true, true, "perm", "Moved Steve to the group mods."},
      // Steve is a moderator now and moves Alex himself.
      {"peer-1", ".perm gAdmin pAlex", true, true, "perm", "Moved Alex to the group Admin."},
      {"peer-2", ".kick Steve", true, true, "kick", "Running .kick."},
      {"peer-1", ".list", true, false, "list", "Your group mods may not use .list."},
      {"", ".li", true, true, "list", "Hosty (admin), Steve (mods), Alex (admin)"},
      {"peer-1", ".h", true, true, "help", "Your commands: .co .h .i .pe .vo"},
  };
  // The rows must run from top to bottom. Steve's first .perm is refused while he is a guest;
  // after he is moved to mods the same command works and puts Alex in Admin, and only then may
  // Alex use .kick.
  for (const auto& c : cases) {
    auto r = host::runDotCommand(c.peer, c.line);
    EXPECT_EQ(r.isCommand, c.isCommand) << c.peer << ": " << c.line;
    EXPECT_EQ(r.allowed, c.allowed) << c.peer << ": " << c.line;
    EXPECT_EQ(r.commandId, c.id) << c.peer << ": " << c.line;
    EXPECT_EQ(r.reply, c.reply) << c.peer << ": " << c.line;
  }

  // Leaving takes the player off the roster, so the same peer id is afterwards treated like a
  // stranger and not as a guest.
  host::playerLeft("peer-1");
  EXPECT_EQ(host::runDotCommand("peer-1", ".co").reply, "You are not in this world.");
}

TEST_F(HostedGroups, AnAcceptedPeerUnknownByNameStandsInTheDefaultGroupAndNothingRunsOnceTheRoomIsClosed) {
  auto f = host::newSetupForm(Json::array());
  host(f);
  // The peer is entered here without playerJoined, so the roster has no name for it. Being
  // accepted is enough for the default group's rights: "info" is one of its four commands, "ban"
  // is not.
  core::globals().playersInServerHosted = {{"peer-9", "udid-9"}};
  EXPECT_TRUE(host::runDotCommand("peer-9", ".info").allowed);
  EXPECT_FALSE(host::runDotCommand("peer-9", ".ban x").allowed);

  // The peer stays in playersInServerHosted, so the refusals below come from the null hostedServer
  // alone. The line is still recognised as a command, and the group is an empty string.
  core::globals().hostedServer = nullptr;
  auto r = host::runDotCommand("peer-9", ".info");
  EXPECT_TRUE(r.isCommand);
  EXPECT_FALSE(r.allowed);
  EXPECT_EQ(host::groupOf("peer-9"), "");
}

// The hosting screen opened from "home", scrolled down to its permissions row.
class GroupsScreen : public test::ScreenTest {
 protected:
  // The slot that receives a finished form is replaced by one that only stores it, so pressing
  // HOST in these tests hands over the form without starting a server.
  GroupsScreen() {
    auto& g = core::globals();
    g.environment = "simulator";
    g.os = "iPhone OS";  // HOST goes on at once, with no advert first
    creator::sceneStack::restore();
    host::registerHostScene();
    emptyScenes({"home"});
    host::hostNewServerSlot() = [this](const host::HostForm& f) { handedOver.push_back(f); };
  }
  // The stored function captures this fixture, so it must be taken out before the fixture dies; a
  // call from a later test would otherwise use a dead object.
  ~GroupsScreen() override { host::hostNewServerSlot() = nullptr; }
  // A failed ASSERT in a helper leaves only the helper, not the test that called it. A broken
  // open() therefore shows up as its own failure followed by others.
  void open() {
    ASSERT_TRUE(creator::updateAppData(creator::defaultAppData()));
    creator::sceneStack::insert({{"prevScene", "home"}, {"section", "host"}});
    sceneward::changeScene("host");
    h.advance(400);
    showGroups();
  }
  void showGroups() {
    auto list = std::dynamic_pointer_cast<widgets::TableView>(h.byId("widget_tableView"));
    ASSERT_TRUE(list);
    // A negative position moves the content up, bringing the permissions row into view so that
    // taps can reach it.
    list->scrollToY(-250);
    h.advance(100);
  }
  // The names the groups list shows, top first.
  std::vector<std::string> groupNames() {
    std::vector<std::string> names;
    auto inner = std::dynamic_pointer_cast<widgets::TableView>(h.byId("groupsList"));
    // With no groups list on the screen the result is empty, so the caller's comparison fails with
    // a readable message where a null pointer would crash.
    if (!inner) return names;
    for (const auto& row : inner->rows)
      if (row->id != "groupsHeader") names.push_back(engine::json::text(row->data, "name"));
    return names;
  }
  // Types into the field that has the keyboard and ends editing (a box of several lines takes the return key
  // as a line break, so its editing is ended by a tap beside it).
  void type(const std::string& text, bool box = false) {
    // The field gets the keyboard some frames after the tap, so the focus is checked only after
    // these two.
    h.frames(2);
    ASSERT_TRUE(native().keyboardFocus()) << h.screenText();
    native().typeText(text);
    h.frames(1);
    // Both branches of ?: must have type void here, hence the cast that drops the result of
    // pressReturn.
    box ? h.tap(187, 30) : (void)native().pressReturn();
    h.frames(2);
  }
  // HOST with a name and a description: the form as the screen hands it over.
  host::HostForm hostTheForm() {
    auto list = std::dynamic_pointer_cast<widgets::TableView>(h.byId("widget_tableView"));
    // The name and description fields are above the permissions row, so the page goes back to its
    // top before they are tapped.
    list->scrollToY(0);
    h.advance(100);
    h.tap("Server name...");
    h.advance(400);
    type("World");
    h.tap("Server description...");
    h.advance(400);
    type("Fun", true);
    h.tap("HOST");
    h.advance(100);
    EXPECT_EQ(handedOver.size(), 1u) << ::testing::PrintToString(alertTitles());
    // The empty form keeps a failed hand-over from calling back() on an empty vector, which is
    // undefined behaviour.
    return handedOver.empty() ? host::HostForm{} : handedOver.back();
  }
  std::vector<host::HostForm> handedOver;
};

TEST_F(GroupsScreen, TheOwnerGroupCanOnlyBeShownAndTheDefaultGroupOnlyRenamed) {
  open();
  EXPECT_EQ(groupNames(), (std::vector<std::string>{"Admin", "Guest"}));
  ASSERT_TRUE(h.has("Tap the rows to view what permissions they can use.")) << h.screenText();
  shot("host_groups.png");
  // The two fixed groups offer no delete button, and the one edit button is checked by position:
  // its top edge must be within 12 units of the Guest label's.
  EXPECT_EQ(h.byId("deleteGroupButton"), nullptr);
  auto edit = h.byId("editGroupButton");
  ASSERT_TRUE(edit);
  auto guest = h.byText("Guest");
  ASSERT_TRUE(guest);
  EXPECT_NEAR(test::Harness::bounds(edit).yMin, test::Harness::bounds(guest).yMin, 12) << "on the Guest row";

  h.tap("Admin");
  h.advance(100);
  auto alert = alertTitled("Admin");
  ASSERT_TRUE(alert) << ::testing::PrintToString(alertTitles());
  EXPECT_EQ(alert->message, "Host is able to use all commands.");
  EXPECT_FALSE(h.byId("groupSheet"));
}

// After either refusal the alert has to be closed first; then the window for the name opens again
// with a fresh text field, which is why the field is looked up and tapped anew each time.
TEST_F(GroupsScreen, AddingRefusesEmptyAndUsedNamesThenOpensTheNewGroupsSheet) {
  open();
  h.tap(h.byId("addGroupButton"));
  h.advance(600);
  ASSERT_TRUE(h.has("Add group name")) << h.screenText();
  h.tap(h.byId("textField"));
  type("GUEST");
  h.advance(400);
  ASSERT_TRUE(alertTitled("Name in use")) << ::testing::PrintToString(alertTitles());
  native().clickLast(1);
  h.advance(400);
  ASSERT_TRUE(h.has("Add group name")) << "the window opens again";
  h.tap(h.byId("textField"));
  type("");
  h.advance(400);
  ASSERT_TRUE(alertTitled("Missing name"));
  native().clickLast(1);
  h.advance(400);
  h.tap(h.byId("textField"));
  type("Builders");
  h.advance(400);
  ASSERT_TRUE(h.has("Permissions for group Builders")) << h.screenText();
  // The new group's four commands are marked (light green), the others not.
  auto commands = std::dynamic_pointer_cast<widgets::TableView>(h.byId("groupCommands"));
  ASSERT_TRUE(commands);
  // The list also holds a row for selecting, which is not a command and is skipped. A marked row
  // has a red part of 237/255, about 0.93, and an unmarked one has the full 1.
  for (const auto& row : commands->rows) {
    if (row->id == "selectRow") continue;
    const bool marked = row->id == "coord" || row->id == "help" || row->id == "info" || row->id == "voice";
    EXPECT_FLOAT_EQ(row->rowColor().r, marked ? 237 / 255.f : 1.f) << row->id;
  }
  shot("host_group_sheet.png");
  h.tap(h.byId("groupSheetClose"));
  h.advance(400);
  EXPECT_FALSE(h.byId("groupSheet"));
  EXPECT_EQ(groupNames(), (std::vector<std::string>{"Admin", "Guest", "Builders"}));
  EXPECT_TRUE(h.byId("deleteGroupButton")) << "a group from the third on can be deleted";
}

TEST_F(GroupsScreen, TheSheetRenamesInPlaceTogglesCommandsAndHostTakesItAll) {
  open();
  h.tap(h.byId("editGroupButton"));
  h.advance(400);
  ASSERT_TRUE(h.byId("groupSheet"));
  // Its own name in another case is in use: the keyboard opens again after the alert.
  h.tap(h.byId("nameField"));
  h.frames(2);
  ASSERT_TRUE(native().keyboardFocus());
  // Five backspaces clear "Guest". The second round below needs five again, as the refused "guest"
  // is equally long.
  for (int i = 0; i < 5; ++i) native().backspace();
  native().typeText("guest");
  native().pressReturn();
  h.advance(100);
  ASSERT_TRUE(alertTitled("Name in use")) << ::testing::PrintToString(alertTitles());
  native().clickLast(1);
  h.advance(100);
  ASSERT_TRUE(native().keyboardFocus()) << "the field is active again";
  for (int i = 0; i < 5; ++i) native().backspace();
  native().typeText("Visitors");
  native().pressReturn();
  h.advance(100);
  EXPECT_TRUE(h.has("Permissions for group Visitors")) << h.screenText();

  // Clearing all marks first makes the final list exact: with only .ban tapped afterwards, the
  // form must hold just "ban" for visitors.
  h.tap(h.byId("deselectAllButton"));
  h.advance(100);
  auto commands = std::dynamic_pointer_cast<widgets::TableView>(h.byId("groupCommands"));
  ASSERT_TRUE(commands);
  h.tap(h.byText(".b or .ban"));
  h.advance(100);
  EXPECT_FLOAT_EQ(commands->findRow("ban")->rowColor().r, 237 / 255.f);
  h.tap(h.byId("groupSheetClose"));
  h.advance(400);
  EXPECT_EQ(groupNames(), (std::vector<std::string>{"Admin", "Visitors"}));

  auto form = hostTheForm();
  EXPECT_EQ(form.permissionsOrder, Json({"Admin", "Visitors"}));
  // The command marked in the sheet is found under the new key "visitors", so the rename and the
  // later toggle both reached the form that HOST hands over.
  EXPECT_EQ(form.permissions, Json({{"admin", Json::array()}, {"visitors", {"ban"}}}));
}

// The limit lies between the two drags: 40 down returns the sheet to its place, 41 closes it. The
// first drag must settle completely, since the second starts from the same point on the title.
TEST_F(GroupsScreen, ADragOfFortyPixelsBringsTheSheetBackAndOneMoreClosesIt) {
  open();
  h.tap(h.byId("editGroupButton"));
  h.advance(400);
  auto title = h.byText("Permissions for group Guest");
  ASSERT_TRUE(title);
  const auto box = test::Harness::bounds(title);
  const float x = 100, y = (box.yMin + box.yMax) / 2;
  h.drag({{x, y}, {x, y + 20}, {x, y + 40}});
  h.advance(300);
  ASSERT_TRUE(h.byId("groupSheet"));
  EXPECT_NEAR(test::Harness::bounds(h.byText("Permissions for group Guest")).yMin, box.yMin, 0.5);
  h.drag({{x, y}, {x, y + 20}, {x, y + 41}});
  h.advance(400);
  EXPECT_FALSE(h.byId("groupSheet"));
}

TEST_F(GroupsScreen, DeleteAsksFirstAndCancelKeepsTheGroup) {
  open();
  h.tap(h.byId("addGroupButton"));
  h.advance(600);
  h.tap(h.byId("textField"));
  type("Mods");
  h.advance(400);
  h.tap(h.byId("groupSheetClose"));
  h.advance(400);
  // Button 1 cancels and button 2 deletes. The second round also proves the cancel, because the
  // delete button must still be there and the alert must name Mods again.
  for (int button : {1, 2}) {
    h.tap(h.byId("deleteGroupButton"));
    h.advance(100);
    auto alert = alertTitled("Delete group");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Remove this permissions group 'Mods'?");
    native().clickLast(button);
    h.advance(100);
  }
  EXPECT_EQ(groupNames(), (std::vector<std::string>{"Admin", "Guest"}));
}

TEST_F(GroupsScreen, WhileHostingTheGroupsAreShownButTouchesDoNothing) {
  // The hosted record has to be in the globals before open(), as the screen takes its groups from
  // there when it is built. Mods goes into both the order and, in lower case, the permissions,
  // like a group added through the form.
  Json hosted = host::hostedRecord(host::newSetupForm(Json::array()), 0);
  hosted["permissionsOrder"] = {"Admin", "Guest", "Mods"};
  hosted["permissions"]["mods"] = Json::array();
  core::globals().hostedServer = hosted;
  open();
  EXPECT_EQ(groupNames(), (std::vector<std::string>{"Admin", "Guest", "Mods"}));
  // The buttons are still found and tapped while hosting. Waiting 600 after each tap gives a
  // window or sheet time to appear, so the checks below would notice it.
  for (const char* id : {"addGroupButton", "editGroupButton", "deleteGroupButton"}) {
    h.tap(h.byId(id));
    h.advance(600);
  }
  h.tap("Mods");
  h.advance(400);
  EXPECT_FALSE(h.byId("groupSheet"));
  EXPECT_TRUE(alertTitles().empty()) << ::testing::PrintToString(alertTitles());
  EXPECT_FALSE(h.has("Add group name"));
}

TEST_F(GroupsScreen, DraggingTheGroupsListPastItsEndScrollsThePage) {
  open();
  auto outer = std::dynamic_pointer_cast<widgets::TableView>(h.byId("widget_tableView"));
  auto inner = std::dynamic_pointer_cast<widgets::TableView>(h.byId("groupsList"));
  ASSERT_TRUE(outer && inner);
  // Read before the drag, as the page is already scrolled to the permissions row; only the
  // difference shows whether it moved.
  const float before = outer->getContentPosition();
  auto guest = h.byText("Guest");
  ASSERT_TRUE(guest);
  const auto box = test::Harness::bounds(guest);
  const float x = 120, y = box.yMin;
  // The list starts at its top, so a downward drag has nothing left to scroll there. The small
  // steps let the list take the touch first and pass it on to the page during the same drag.
  h.drag({{x, y}, {x, y + 10}, {x, y + 20}, {x, y + 30}, {x, y + 40}, {x, y + 60}, {x, y + 80}});
  h.advance(600);
  EXPECT_FLOAT_EQ(inner->getContentPosition(), 0) << "the groups list springs back";
  EXPECT_GT(outer->getContentPosition(), before + 20) << "the page took the drag over";
}

}  // namespace
