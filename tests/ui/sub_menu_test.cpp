// The sub-menu under the list screens' toolbar: segments act on press, the filter panel's heights and its
// choices, the search in both forms, the order in which a change takes effect, and the three ways it is built.
#include "ui/sub_menu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/services/native.h"
#include "support/harness.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"

namespace {

using engine::Json;

// One apply as the scene sees it: the stack's tops when the clean-up event goes out, then the scene change.
struct Applied {
  Json props;         // the stack's tops when "clearLocalTimersAndListeners" was dispatched
  std::string scene;  // the scene changed to, "" when none
  std::string effect;
};

class SubMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::resetGlobals();
    transitions::reset();
    creator::resetRuntimeListeners();
    creator::sceneStack::restore();
    auto& g = core::globals();
    g.getCurrScene = [] { return std::string("instantservers"); };
    g.changeScene = [this](const std::string& name, const std::string& effect) {
      order.push_back("changeScene");
      if (!applied.empty()) {
        applied.back().scene = name;
        applied.back().effect = effect;
      }
      return true;
    };
    creator::addRuntimeListener("clearLocalTimersAndListeners", [this](Json&) {
      order.push_back("clear");
      applied.push_back({creator::getSceneProperties(), "", ""});
    });
  }

  // Nothing of a case may reach the next: the scene manager, its scenes, the listeners and the stack are
  // static, and a case that stops at a failed assertion never gets to its own clean-up.
  void TearDown() override {
    sceneward::reset();
    sceneward::clearScenes();
    creator::resetRuntimeListeners();
    creator::sceneStack::restore();
    core::resetGlobals();
  }

  static Json threeFilters() { return {{"platform", "all"}, {"password", "all"}, {"players", "all"}}; }

  subMenu::SubMenu full(const Json& options = threeFilters(), const std::string& search = "",
                        bool searchActive = false) {
    return subMenu::makeSubMenu("all", options, search, searchActive);
  }

  // The search-only form with its field opened by a tap and `text` typed into it (not yet sent).
  void typeIntoSearchOnly(subMenu::SubMenu& menu, const std::string& text) {
    subMenu::SubMenuOptions o;
    o.showOnlySearchField = true;
    o.choices = {};
    menu = subMenu::makeSubMenu("", Json::object(), "", false, o);
    h.tap(menu.controls->searchField->bg.object);
    h.advance(20);
    ASSERT_TRUE(menu.controls->searchField->bg.textfield);
    menu.controls->searchField->bg.textfield->setText(text);
  }

  static float W() { return core::globals()._W; }

  static engine::Point centre(const engine::ObjectPtr& o) {
    auto b = test::Harness::bounds(o);
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }

  test::Harness h;
  std::vector<std::string> order;
  std::vector<Applied> applied;
};

TEST_F(SubMenuTest, ASegmentAppliesOnPressBeforeRelease) {
  auto menu = full(Json{{"platform", "ios"}}, "steve");
  auto survival = h.byId("survival");
  ASSERT_TRUE(survival);
  auto at = centre(survival);
  h.touch("began", at.x, at.y);
  h.frames(1);
  ASSERT_EQ(applied.size(), 1u) << "the press alone takes effect";
  EXPECT_EQ(applied[0].props["sort"], "survival");
  EXPECT_EQ(applied[0].props["searchString"], "steve");
  EXPECT_EQ(applied[0].props["sortOptions"], (Json{{"platform", "ios"}}));
  EXPECT_EQ(applied[0].props["isSearchActive"], false);
  h.touch("ended", at.x, at.y);
  h.frames(1);
  EXPECT_EQ(applied.size(), 1u);
}

TEST_F(SubMenuTest, ApplyWritesTheStackThenClearsThenRebuildsTheSceneWithoutEffect) {
  auto menu = full();
  h.tap(h.byId("creative"));
  EXPECT_EQ(order, (std::vector<std::string>{"clear", "changeScene"}));
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].props["sort"], "creative");
  EXPECT_EQ(applied[0].scene, "instantservers");
  EXPECT_EQ(applied[0].effect, "");
  // update replaces the tops; it pushes nothing
  EXPECT_EQ(creator::sceneStack::stackOf("sort").size(), 1u);
}

TEST_F(SubMenuTest, TheCurrentSegmentIsMarkedAndDoesNothing) {
  auto menu = full();
  auto& c = *menu.controls;
  ASSERT_EQ(c.segmentButtons.size(), 3u);
  ASSERT_TRUE(c.segmentLine);
  // segments share the width left by the two 32-px buttons
  EXPECT_FLOAT_EQ(c.segmentButtons[0]->buttonWidth, (W() - 64) / 3.f);
  EXPECT_FLOAT_EQ(c.segmentLine->height(), 3);
  h.tap(h.byId("all"));
  EXPECT_TRUE(applied.empty());
}

struct PanelCase {
  Json options;
  float height;
  std::vector<std::string> rows;  // keys of the rows, in order
};

class PanelHeights : public SubMenuTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelHeights, ThePanelFitsItsRowsAndOpensUnderTheBar) {
  const auto& p = GetParam();
  auto menu = full(p.options);
  auto& bar = *menu.bar;
  EXPECT_FLOAT_EQ(bar.panelHeight, p.height);
  std::vector<std::string> keys;
  for (auto& [key, strip] : bar.rows) keys.push_back(key);
  EXPECT_EQ(keys, p.rows);
  const float barBottom = core::globals().statusBarHeight + 44 + 32;
  // at rest the panel hides behind the bar, its bottom on the bar's bottom
  EXPECT_FLOAT_EQ(bar.panel->y + bar.panelHeight, barBottom);

  h.tap(menu.controls->moreButton);
  h.advance(400);
  EXPECT_TRUE(bar.isOpen);
  EXPECT_TRUE(bar.panel->isVisible);
  EXPECT_EQ(h.has("No additional sort options available"), p.rows.empty());
  EXPECT_FLOAT_EQ(bar.panel->y, barBottom);
  EXPECT_FLOAT_EQ(bar.panelContent->y, 0);
  h.tap(menu.controls->moreButton);
  h.advance(400);
  EXPECT_FALSE(bar.isOpen);
  EXPECT_FALSE(bar.panel->isVisible);
  EXPECT_FLOAT_EQ(bar.panel->y + bar.panelHeight, barBottom);
  EXPECT_TRUE(applied.empty()) << "opening and closing change nothing";
}

INSTANTIATE_TEST_SUITE_P(Keys, PanelHeights,
                         ::testing::Values(PanelCase{Json::object(), 32, {}},
                                           PanelCase{Json{{"uploadDate", "anytime"}}, 62, {"uploadDate"}},
                                           // rows come in their fixed order, whatever the record's
                                           PanelCase{Json{{"players", "all"}, {"password", "all"}, {"platform", "all"}},
                                                     122,
                                                     {"platform", "password", "players"}}));

TEST_F(SubMenuTest, OpeningThePanelPushesTheListDown) {
  widgets::TableViewOptions to;
  to.top = 120;
  to.height = 300;
  auto table = widgets::newTableView(to);
  subMenu::SubMenuOptions o;
  o.list = table;
  auto menu = subMenu::makeSubMenu("all", threeFilters(), "", false, o);
  const float before = table->topPadding;
  h.tap(menu.controls->moreButton);
  h.advance(400);
  EXPECT_FLOAT_EQ(table->topPadding, before + 122);
  if (const char* keep = std::getenv("ZONDREL_SCREENSHOTS")) h.screenshot(std::string(keep) + "/sub_menu_Panel.png");
  h.tap(menu.controls->moreButton);
  h.advance(400);
  EXPECT_FLOAT_EQ(table->topPadding, before);
}

TEST_F(SubMenuTest, AFilterChoiceAppliesOnReleaseAndADragScrollsInstead) {
  auto menu = full();
  h.tap(menu.controls->moreButton);
  h.advance(400);
  auto full = h.byId("subMenuChoice_server is not full");
  ASSERT_TRUE(full);
  auto at = centre(full);

  // a drag across the row scrolls it and chooses nothing
  h.drag({{at.x, at.y}, {at.x - 10, at.y}, {at.x - 60, at.y}});
  h.advance(1000);
  EXPECT_TRUE(applied.empty());
  EXPECT_FALSE(test::Harness::visible(full));

  at = centre(full);
  h.touch("began", at.x, at.y);
  h.frames(1);
  EXPECT_TRUE(test::Harness::visible(full));
  EXPECT_FLOAT_EQ(full->alpha, 0.5f);
  EXPECT_TRUE(applied.empty()) << "a choice waits for the release";
  h.touch("ended", at.x, at.y);
  h.frames(1);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].props["sortOptions"],
            (Json{{"platform", "all"}, {"password", "all"}, {"players", "server is not full"}}));
  EXPECT_EQ(applied[0].props["sort"], "all");

  // the current choice is marked and does nothing
  h.tap(h.byId("subMenuChoice_all"));
  EXPECT_EQ(applied.size(), 1u);
}

TEST_F(SubMenuTest, WithVoiceFixThePlatformRowReadsAAndStoresAndroid) {
  core::globals().voiceFix = true;
  auto menu = full(Json{{"platform", "all"}});
  h.tap(menu.controls->moreButton);
  h.advance(400);
  EXPECT_TRUE(h.has("A"));
  EXPECT_FALSE(h.has("Android"));
  h.tap(h.byId("subMenuChoice_android"));
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].props["sortOptions"]["platform"], "android");
}

// With the real scene manager: the scene is built again from the stack, showing the new choice, panel closed.
TEST_F(SubMenuTest, TheSceneIsBuiltAgainFromTheNewValues) {
  sceneward::reset();
  sceneward::clearScenes();
  std::vector<std::string> sorts;
  std::weak_ptr<subMenu::SubMenuBar> lastBar;
  sceneward::registerScene("servers", [&](const Json&) {
    auto props = creator::getSceneProperties();
    auto root = engine::newGroup();
    creator::ToolbarOptions to;
    to.parent = root.get();
    auto toolbar = creator::makeToolbar("Servers", to);
    auto menu = subMenu::makeSubMenu(engine::json::string(props, "sort"), props["sortOptions"],
                                     engine::json::string(props, "searchString"),
                                     engine::json::boolean(props, "isSearchActive", false));
    toolbar->bg->insert(menu.bar);
    toolbar->contents->insert(menu.controls);
    sorts.push_back(engine::json::string(props, "sort"));
    lastBar = menu.bar;
    return root;
  });
  creator::sceneStack::update(Json{{"sortOptions", threeFilters()}});
  ASSERT_TRUE(sceneward::changeScene("servers"));
  h.advance(100);
  h.tap(h.byId("subMenuMore"));
  h.advance(400);
  h.tap(h.byId("subMenuChoice_password protected"));
  h.advance(100);
  h.tap(h.byId("survival"));
  h.advance(100);
  EXPECT_EQ(sorts, (std::vector<std::string>{"all", "all", "survival"}));
  auto bar = lastBar.lock();
  ASSERT_TRUE(bar);
  EXPECT_FALSE(bar->isOpen);
  EXPECT_EQ(creator::getSceneProperties()["sortOptions"]["password"], "password protected");
  ASSERT_EQ(applied.size(), 2u);
  sceneward::reset();
  sceneward::clearScenes();
}

struct SearchCase {
  const char* name;
  bool searchOnly;
  std::string current;    // the search text the menu is built with
  std::string submitted;  // what the field holds at return
  bool applies;
};

class SearchSubmits : public SubMenuTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchSubmits, AReturnWithANewTextSearches) {
  const auto& p = GetParam();
  subMenu::SubMenu menu;
  if (p.searchOnly) {
    subMenu::SubMenuOptions o;
    o.showOnlySearchField = true;
    o.choices = {};
    menu = subMenu::makeSubMenu("", Json::object(), p.current, false, o);
  } else {
    menu = full(threeFilters(), p.current);
    h.tap(menu.controls->magnifierButton);
    h.advance(300);  // the field opens itself when the segments are gone
  }
  if (p.searchOnly) h.tap(menu.controls->searchField->bg.object);
  h.advance(20);
  auto field = menu.controls->searchField->bg.textfield;
  ASSERT_TRUE(field) << "the field is open for typing";
  field->setText(p.submitted);
  engine::native().pressReturn();
  h.advance(20);
  ASSERT_EQ(applied.size(), p.applies ? 1u : 0u);
  if (!p.applies) return;
  EXPECT_EQ(applied[0].props["searchString"], p.submitted);
  if (p.searchOnly) {
    // the search-only form leaves the sort and the filters on the stack as they were
    EXPECT_EQ(applied[0].props["sort"], "all");
    EXPECT_EQ(applied[0].props["sortOptions"], Json::object());
    EXPECT_EQ(applied[0].props["isSearchActive"], false);
  } else {
    EXPECT_EQ(applied[0].props["sort"], "all");
    EXPECT_EQ(applied[0].props["isSearchActive"], true);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, SearchSubmits,
                         ::testing::Values(SearchCase{"FullNew", false, "", "creeper", true},
                                           SearchCase{"FullClears", false, "creeper", "", true},
                                           SearchCase{"FullSame", false, "creeper", "creeper", false},
                                           SearchCase{"OnlyNew", true, "", "nether", true},
                                           SearchCase{"OnlySame", true, "nether", "nether", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A list opened over another keeps its own search, but the sort and the filters on the stack are the lower
// scene's: a search in the search-only form changes no stack but its own two.
TEST_F(SubMenuTest, TheSearchOnlyFormLeavesTheLowerScenesSortAndFiltersAlone) {
  creator::sceneStack::update(Json{{"sort", "highlighted"}, {"sortOptions", Json{{"uploadDate", "anytime"}}}});
  creator::sceneStack::insert(Json{{"prevScene", "pocketmine"}, {"section", "friends"}, {"searchString", ""}});
  subMenu::SubMenu menu;
  ASSERT_NO_FATAL_FAILURE(typeIntoSearchOnly(menu, "alex"));
  engine::native().pressReturn();
  h.advance(20);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(creator::sceneStack::stackOf("sort"), (std::vector<Json>{"highlighted"}));
  EXPECT_EQ(creator::sceneStack::stackOf("sortOptions"), (std::vector<Json>{Json{{"uploadDate", "anytime"}}}));
  EXPECT_EQ(creator::sceneStack::stackOf("searchString"), (std::vector<Json>{"", "alex"}));
  EXPECT_EQ(creator::sceneStack::stackOf("prevScene"), (std::vector<Json>{"pocketmine"}));
  // popping what the list's opener pushed gives the lower scene its own values back
  creator::sceneStack::remove({"prevScene", "section", "searchString"});
  auto props = creator::getSceneProperties();
  EXPECT_EQ(props["sort"], "highlighted");
  EXPECT_EQ(props["searchString"], "");
  EXPECT_FALSE(props.contains("prevScene"));
}

// An edit that ends after its scene was left (the field closes a moment after the return key) must not write
// the next scene's stack or rebuild it.
TEST_F(SubMenuTest, AnEditEndingAfterTheSceneWasLeftChangesNothing) {
  subMenu::SubMenu menu;
  ASSERT_NO_FATAL_FAILURE(typeIntoSearchOnly(menu, "late"));
  engine::native().pressReturn();
  core::globals().session += 1;  // the next scene has been built meanwhile
  h.advance(20);
  EXPECT_TRUE(applied.empty());
  EXPECT_EQ(creator::sceneStack::stackOf("searchString"), (std::vector<Json>{""}));
}

TEST_F(SubMenuTest, EndingTheSearchByATouchOutsideChangesNothing) {
  subMenu::SubMenu menu;
  ASSERT_NO_FATAL_FAILURE(typeIntoSearchOnly(menu, "typed"));
  h.tap(160, 400);
  h.advance(20);
  EXPECT_FALSE(menu.controls->searchField->bg.textfield);
  EXPECT_TRUE(applied.empty());
}

TEST_F(SubMenuTest, TheMagnifierOpensAndClosesTheSearch) {
  auto menu = full();
  auto& c = *menu.controls;
  h.tap(c.magnifierButton);
  h.advance(300);
  EXPECT_TRUE(c.isSearchActive);
  EXPECT_FLOAT_EQ(c.segments->x, -W());
  EXPECT_FLOAT_EQ(c.searchGroup->x, 4);
  EXPECT_FLOAT_EQ(c.magnifier->xScale, 0.7f);
  EXPECT_FLOAT_EQ(c.crossImage->alpha, 1);
  EXPECT_TRUE(engine::native().keyboardFocus()) << "the field takes the keyboard once the segments are gone";
  h.tap(160, 400);  // ends the editing, as a touch outside does
  h.advance(20);
  h.tap(c.magnifierButton);
  h.advance(300);
  EXPECT_FALSE(c.isSearchActive);
  EXPECT_FLOAT_EQ(c.segments->x, 0);
  EXPECT_FLOAT_EQ(c.searchGroup->x, W() - 64);
  EXPECT_FALSE(c.back->isVisible);
  EXPECT_FLOAT_EQ(c.crossImage->alpha, 0);
  EXPECT_TRUE(applied.empty());
}

// The three ways a scene builds the menu; each keeps a picture under ZONDREL_SCREENSHOTS.
struct BuildCase {
  const char* name;
  bool searchOnly, searchActive;
  float segmentsX;  // in screen widths
  float searchX;    // -1: the resting place, at the left edge of "..."
  float magnifierScale;
  bool fieldShown, stripShown;
};

class BuildStates : public SubMenuTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(BuildStates, BuiltInPlaceWithoutAnimation) {
  const auto& p = GetParam();
  auto bg = engine::newRect(0, 0, W(), core::globals()._H);
  bg->anchorX = bg->anchorY = 0;
  bg->setFillColor(246 / 255.f, 246 / 255.f, 246 / 255.f);
  subMenu::SubMenuOptions o;
  o.showOnlySearchField = p.searchOnly;
  if (p.searchOnly) o.choices = {};
  auto toolbar = creator::makeToolbar("Servers");
  auto menu = subMenu::makeSubMenu(p.searchOnly ? "" : "creative", p.searchOnly ? Json::object() : threeFilters(),
                                   p.searchActive ? "diamond" : "", p.searchActive, o);
  toolbar->bg->insert(menu.bar);
  toolbar->contents->insert(menu.controls);
  auto& c = *menu.controls;
  EXPECT_EQ(transitions::runningCount(), 0u);
  EXPECT_FLOAT_EQ(c.segments->x, p.segmentsX * W());
  EXPECT_FLOAT_EQ(c.searchGroup->x, p.searchX < 0 ? W() - 64 : p.searchX);
  EXPECT_FLOAT_EQ(c.magnifier->xScale, p.magnifierScale);
  EXPECT_EQ(c.back->isVisible, p.fieldShown);
  EXPECT_EQ(c.segmentStrip->isVisible, p.stripShown);
  EXPECT_EQ(c.magnifierButton->isVisible, p.stripShown);
  EXPECT_FALSE(menu.bar->panel->isVisible) << "the panel starts closed";
  EXPECT_FLOAT_EQ(c.searchField->bg.options.width, W() - (p.searchOnly ? 8 : 38));
  EXPECT_EQ(c.activated, p.searchActive);
  h.frames(2);
  const char* keep = std::getenv("ZONDREL_SCREENSHOTS");
  std::string file = std::string("sub_menu_") + p.name + ".png";
  EXPECT_FALSE(h.screenshot(keep ? std::string(keep) + "/" + file : file).empty());
}

INSTANTIATE_TEST_SUITE_P(States, BuildStates,
                         ::testing::Values(BuildCase{"Full", false, false, 0, -1, 1, false, true},
                                           BuildCase{"FullSearching", false, true, -1, 4, 0.7f, true, true},
                                           BuildCase{"SearchOnly", true, false, 0, 4, 0.7f, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
