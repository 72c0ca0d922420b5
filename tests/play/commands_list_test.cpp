// The dot-command list: the literal, case-blind search over command, description and usage; the two sections
// as the screen shows them; a changed search reloading the screen; and the way in from the guide and back out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "engine/services/native.h"
#include "play/commandslist/commandslist.h"
#include "support/app_fixture.h"
#include "ui/openGLTextfield.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/table_view.h"

namespace {

using engine::Json;

// Keeps the section's order, so comparing the result checks the order of the commands as well as
// which ones are there.
std::vector<std::string> idsOf(const play::CommandsSection& section) {
  std::vector<std::string> ids;
  for (const auto& c : section.commands) ids.push_back(c.id);
  return ids;
}

// Small enough to read, with texts that a pattern engine would treat differently from plain text.
std::vector<core::Command> fixtureCommands() {
  // The fields are command, id, host-only flag, description and usage. Only kick is host only, so
  // it is the one entry that can appear in both sections.
  return {
      {".k or .kick", "kick", true, "Kick a player (Host only).", ".k p<Name>"},
      {".s or .sale", "sale", false, "Shows 50% of the shop.", ".s"},
      {".abc", "abc", false, "Letters in a row.", ".abc"},
      {".t or .tp", "tp", false, "Teleport TO a player.", ".t p<Name>"},
  };
}

TEST(CommandsListSearch, MatchesPlainTextInAnyFieldIgnoringCase) {
  struct Case {
    std::string search;
    std::vector<std::string> all, hostOnly;
  };
  const std::vector<Case> cases = {
      {"", {"kick", "sale", "abc", "tp"}, {"kick"}},
      {"(", {"kick"}, {"kick"}},              // no pattern error, no group
      {"(host only)", {"kick"}, {"kick"}},    // description
      {"%", {"sale"}, {}},                    // not a "match anything" wildcard
      {"a.c", {}, {}},                        // "." is a dot, not any letter ("abc" stays out)
      {".abc", {"abc"}, {}},                  // command
      {"p<name>", {"kick", "tp"}, {"kick"}},  // usage
      {"KICK", {"kick"}, {"kick"}},
      {"to a", {"tp"}, {}},
      {"Teleport to", {"tp"}, {}},
      {"*", {}, {}},
      {"nothing like it", {}, {}},
  };
  for (const Case& c : cases) {
    // Both sections come back even when a search empties them: "%" matches only sale, which leaves
    // the host-only section with no commands but still present.
    auto sections = play::commandSections(fixtureCommands(), c.search);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].title, "ALL COMMANDS");
    EXPECT_EQ(sections[1].title, "HOST ONLY COMMANDS");
    EXPECT_EQ(idsOf(sections[0]), c.all) << "search \"" << c.search << "\"";
    EXPECT_EQ(idsOf(sections[1]), c.hostOnly) << "search \"" << c.search << "\"";
  }
}

TEST(CommandsListSearch, TheAppsCommandsByCount) {
  const auto& commands = core::defaultCommands();
  struct Case {
    std::string search;
    size_t all, hostOnly;
  };
  // These totals follow the app's own list: 20 commands, 3 of them host only, and all 3 are among
  // the 4 that match "voice". Adding a command there means updating the counts here and in the
  // reload test below.
  for (const Case& c : std::vector<Case>{{"", 20, 3}, {"voice", 4, 3}, {"VOICE", 4, 3}, {"VoIcE", 4, 3}}) {
    auto sections = play::commandSections(commands, c.search);
    EXPECT_EQ(sections[0].commands.size(), c.all) << c.search;
    EXPECT_EQ(sections[1].commands.size(), c.hostOnly) << c.search;
  }
  // Equal counts could hide different matches, so the ids are compared as well.
  EXPECT_EQ(idsOf(play::commandSections(commands, "Voice")[0]), idsOf(play::commandSections(commands, "voice")[0]));
}

// The screen opened from a stand-in guide, the way the guide opens it.
class CommandsListScreen : public test::AppTest {
 protected:
  CommandsListScreen() {
    play::registerCommandsListScene();
    sceneward::registerScene("info", [this](const Json&) {
      ++guideBuilds;
      auto root = engine::newGroup();
      engine::newText("THE GUIDE", 100, 100, "", 14, root.get());
      return root;
    });
    // Counts the clear event, which the tests use as a sign that the screen is being reloaded or
    // left.
    creator::addRuntimeListener("clearLocalTimersAndListeners", [this](Json&) { ++clears; });
    sceneward::changeScene("info");
    h.frames(30);
  }

  // The current scene is read before the change, while it is still "info". One value is pushed for
  // each of the two keys, and the way back has to pop exactly those.
  void openFromGuide() {
    creator::dispatchEvent("clearLocalTimersAndListeners");
    creator::sceneStack::insert({{"prevScene", sceneward::getCurrScene()}, {"searchString", ""}});
    sceneward::changeScene("commandslist", "overFromRightNew");
    h.frames(60);
  }

  // Looked up afresh on each call, since a reload rebuilds the screen. The result is null when
  // there is no table view under that id.
  widgets::TableViewPtr list() { return std::dynamic_pointer_cast<widgets::TableView>(h.byId("widget_tableView")); }

  // The rows as "title" for headers and "id|hasLine" for commands.
  std::vector<std::string> rowsShown() {
    std::vector<std::string> out;
    auto l = list();
    // Without a table the result is empty, so a comparison fails with a readable message instead
    // of a crash.
    if (!l) return out;
    for (const auto& row : l->rows) {
      if (row->id == "headersRow") {
        out.push_back(row->data.get<std::string>());
      } else {
        // A command row gives its command text, with "|line" added when a line follows it, as in
        // ".abc|line". Header rows hold a bare string and not an object, hence the branch.
        out.push_back(row->data["command"].get<std::string>() + (row->data["hasLine"].get<bool>() ? "|line" : ""));
      }
    }
    return out;
  }

  // The native text field exists only after the tap has been handled, so two frames pass before it
  // is used. Return then submits the text, and 60 frames leave time for a reload. A failed ASSERT
  // here ends only this helper; the calling test carries on.
  void submitSearch(const std::string& text) {
    auto field = std::dynamic_pointer_cast<openGLTextfield::TextField>(h.byId("subMenuSearchField"));
    ASSERT_TRUE(field) << h.screenText();
    h.tap(field);
    h.frames(2);
    ASSERT_TRUE(field->bg.textfield);
    field->bg.textfield->setText(text);
    engine::native().pressReturn();
    h.frames(60);
  }

  int guideBuilds = 0;
  int clears = 0;
};

TEST_F(CommandsListScreen, ShowsBothSectionsWithTheLastRowOfEachWithoutALine) {
  // Has to be set before the screen opens, because the rows are built from this list.
  core::globals().commands = fixtureCommands();
  openFromGuide();
  EXPECT_EQ(sceneward::getCurrScene(), "commandslist");
  EXPECT_TRUE(h.has("COMMANDS LIST"));
  EXPECT_TRUE(h.has("ALL COMMANDS"));
  EXPECT_TRUE(h.has("Usage: .k p<Name>"));
  // Kick has a line under it in the first section, where others follow, but none in the second,
  // where it is the last row.
  EXPECT_EQ(rowsShown(), (std::vector<std::string>{"ALL COMMANDS", ".k or .kick|line", ".s or .sale|line", ".abc|line",
                                                   ".t or .tp", "HOST ONLY COMMANDS", ".k or .kick"}));
  // A row is tall enough for its wrapped description and usage under the command.
  auto l = list();
  ASSERT_TRUE(l);
  // Row 0 is the header, so row 1 is kick; it must be higher than 40 + 2 * 13 = 66.
  EXPECT_GT(l->rows[1]->height, 40 + 2 * 13.f);
  EXPECT_EQ(l->rows[0]->height, play::kCommandsHeaderHeight);
  EXPECT_TRUE(l->rows[0]->isCategory);
}

TEST_F(CommandsListScreen, ASearchThatMissesASectionLeavesItsHeaderAlone) {
  core::globals().commands = fixtureCommands();
  // Pushing the search text before the scene change opens the screen already filtered. "50%"
  // occurs only in sale's description, and sale is not host only.
  creator::sceneStack::insert({{"prevScene", "info"}, {"searchString", "50%"}});
  sceneward::changeScene("commandslist");
  h.frames(30);
  EXPECT_EQ(rowsShown(), (std::vector<std::string>{"ALL COMMANDS", ".s or .sale", "HOST ONLY COMMANDS"}));
  EXPECT_TRUE(h.has("HOST ONLY COMMANDS"));
  // Sale is the last row of its section, so no line is drawn at all.
  EXPECT_TRUE(h.allById("commandsRowLine").empty());
}

TEST_F(CommandsListScreen, AChangedSearchReloadsTheScreenWithIt) {
  openFromGuide();
  // Two headers, 20 commands and the 3 host-only ones again make 25 rows.
  ASSERT_EQ(rowsShown().size(), 2u + 20 + 3);
  submitSearch("VOICE");
  EXPECT_EQ(sceneward::getCurrScene(), "commandslist");
  EXPECT_EQ(creator::getSceneProperties()["searchString"], "VOICE");
  EXPECT_EQ(rowsShown().size(), 2u + 4 + 3);
  auto field = std::dynamic_pointer_cast<openGLTextfield::TextField>(h.byId("subMenuSearchField"));
  ASSERT_TRUE(field);
  EXPECT_EQ(field->fakeLabel.label, "VOICE");

  // The same text again changes nothing; the stack still holds one entry per key pushed by the guide.
  const int before = clears;
  submitSearch("VOICE");
  EXPECT_EQ(clears, before);
  // Reloading for a new search replaces the value on the stack and does not push another, so one
  // step back is still enough.
  EXPECT_EQ(creator::sceneStack::stackOf("prevScene").size(), 1u);

  submitSearch("");
  EXPECT_EQ(creator::getSceneProperties()["searchString"], "");
  EXPECT_EQ(rowsShown().size(), 2u + 20 + 3);

  const char* keep = std::getenv("ZONDREL_SCREENSHOTS");
  // getenv gives null when the variable is unset, and building a string from null is undefined, so
  // it is tested first; the picture then goes under its bare file name.
  std::string shot = h.screenshot(keep ? std::string(keep) + "/commands_list.png" : "commands_list.png");
  EXPECT_FALSE(shot.empty());
}

TEST_F(CommandsListScreen, BackPopsWhatTheGuidePushedAndReturnsToIt) {
  // Depths are taken before the guide pushes anything, so equality at the end means that each push
  // was popped.
  const size_t prevDepth = creator::sceneStack::stackOf("prevScene").size();
  const size_t searchDepth = creator::sceneStack::stackOf("searchString").size();
  openFromGuide();
  submitSearch("ban");
  // Read after the search, so the single extra clear and guide build counted below belong to the
  // back button alone.
  const int clearsBefore = clears;
  const int buildsBefore = guideBuilds;
  auto back = h.byId("commandsListBack");
  ASSERT_TRUE(back) << h.screenText();
  h.tap(back);
  h.frames(60);
  EXPECT_EQ(sceneward::getCurrScene(), "info");
  EXPECT_EQ(guideBuilds, buildsBefore + 1);
  EXPECT_EQ(clears, clearsBefore + 1);
  EXPECT_EQ(creator::sceneStack::stackOf("prevScene").size(), prevDepth);
  EXPECT_EQ(creator::sceneStack::stackOf("searchString").size(), searchDepth);
  EXPECT_EQ(creator::getSceneProperties()["searchString"], "");
  EXPECT_TRUE(h.has("THE GUIDE"));
}

}  // namespace
