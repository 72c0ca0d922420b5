// The tab bar: the looks of the host tab and of the active section tab, the sign-in guard on the host tab, the
// scene-property stacks a tab leaves behind, and the clean-up at a scene change.
#include "core/creator/builders/tab_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/creator/builders/display_basics.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "support/app_fixture.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"

namespace {

using engine::Json;
namespace ss = creator::sceneStack;

// Takes channels on the 0 to 255 scale and fixes alpha at 1, so rgb(208, 46, 46) is about {0.816,
// 0.18, 0.18, 1}.
engine::Color rgb(float r, float g, float b) { return {r / 255.f, g / 255.f, b / 255.f, 1}; }

class TabBarTest : public test::AppTest {
 protected:
  TabBarTest() {
    // The scene stack is shared between tests, so it is put back first. Tests that never set a
    // section count on "home" being the active one afterwards.
    ss::restore();
    // "start" is the page the bar sits on and has no tab; the other five names are the tab ids.
    // Each builder holds `this`, so it may run only while the fixture lives.
    for (const char* name : {"start", "home", "instantservers", "host", "pocketmine", "chat"}) {
      sceneward::registerScene(name, [this, name](const Json&) {
        built.push_back(name);
        return engine::newGroup();
      });
    }
    sceneward::changeScene("start");
    // Lets the change to "start" run before the log is emptied; otherwise that build would show up
    // as the result of a tap.
    h.frames(2);
    built.clear();
  }

  // Call this before tapping the host tab when hosting should open. Without it the same tap ends
  // in the sign-in alert.
  void signIn() {
    auto& g = core::globals();
    g.gamecenter = true;
    g.udid = "G:1";
  }
  // Taps the tab with this id and lets a scene change run out.
  void tapTab(const creator::TabBarPtr& bar, const std::string& id) {
    // The id must belong to a tab on this bar, since the result is dereferenced unchecked.
    h.tap(bar->tab(id)->face);
    h.advance(1200);
  }

  // Scene names in the order they were built; empty means that no tap has led to a registered
  // scene being built.
  std::vector<std::string> built;
};

// One row of the host tab's looks. Rows that are not hosting leave `rest` empty, because the
// expected colour is then the UIDefaultColor global, read when the test runs.
struct HostLook {
  const char* name;
  bool hosting;
  bool voiceFix;
  const char* label;
  const char* font;  // a font role
  engine::Color rest, pressed;
  const char* icon;
};

class HostTabLooks : public TabBarTest, public ::testing::WithParamInterface<HostLook> {};

TEST_P(HostTabLooks, FollowTheHostingStateAtBuildTime) {
  const HostLook& c = GetParam();
  auto& g = core::globals();
  // Both globals have to be set before makeTabBar(), because the tab takes its looks while it is
  // being built.
  if (c.hosting) g.hostedServer = {{"serverName", "Mine"}};
  g.voiceFix = c.voiceFix;
  const engine::Color rest = c.hosting ? c.rest : g.UIDefaultColor;
  auto tab = creator::makeTabBar()->tab("host");
  ASSERT_TRUE(tab);
  EXPECT_EQ(tab->underLabel->text(), c.label);
  EXPECT_EQ(tab->underLabel->font(), creator::layout::font(c.font));
  EXPECT_EQ(tab->underLabel->fill, (engine::Color{1, 1, 1, 1}));
  EXPECT_EQ(tab->defaultColor, rest);
  EXPECT_EQ(tab->overColor, c.pressed);
  EXPECT_EQ(tab->face->fill, rest);
  ASSERT_TRUE(tab->icon);
  EXPECT_EQ(tab->icon->file, c.icon);
  EXPECT_TRUE(tab->touchEnabled());
}

// Hosting wins over voiceFix: the first two rows differ only in that flag and expect the same
// look. Without hosting, the flag changes just the label, from "HOST" to "CREATE".
INSTANTIATE_TEST_SUITE_P(
    Cases, HostTabLooks,
    ::testing::Values(HostLook{"Hosting", true, false, "HOSTED", "bold", rgb(208, 46, 46), rgb(245, 54, 54),
                               "tabbar/hosted.png"},
                      HostLook{"HostingWithVoiceFix", true, true, "HOSTED", "bold", rgb(208, 46, 46), rgb(245, 54, 54),
                               "tabbar/hosted.png"},
                      HostLook{"VoiceFix", false, true, "CREATE", "regular", {}, rgb(255, 151, 28), "tabbar/host.png"},
                      HostLook{"Plain", false, false, "HOST", "regular", {}, rgb(255, 151, 28), "tabbar/host.png"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TabBarTest, TheActiveSectionTabIsSelectedAndDoesNothing) {
  auto& g = core::globals();
  auto bar = creator::makeTabBar();
  ASSERT_EQ(bar->tabs.size(), 5u);
  // The host tab is left out because its label, colours and icon follow other rules, covered by
  // HostTabLooks.
  for (const std::string id : {"home", "instantservers", "pocketmine", "chat"}) {
    SCOPED_TRACE(id);
    auto tab = bar->tab(id);
    const bool active = id == "home";
    // For example "home" expects "tabbar/home-selected.png" and "chat" expects "tabbar/chat.png".
    EXPECT_EQ(tab->icon->file, "tabbar/" + id + (active ? "-selected" : "") + ".png");
    EXPECT_EQ(tab->underLabel->font(), creator::layout::font(active ? "bold" : "regular"));
    EXPECT_EQ(tab->underLabel->fill, active ? g.UIDefaultColor : rgb(157, 157, 157));
    EXPECT_EQ(tab->touchEnabled(), !active);
    EXPECT_EQ(tab->defaultColor, (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(tab->overColor, (engine::Color{0.95f, 0.95f, 0.95f, 1}));
    EXPECT_NEAR(tab->face->contentWidth(), g._W / 5, 1e-4);
  }
  EXPECT_FLOAT_EQ(bar->tab("home")->underLabel->fontSize(), 11);
  EXPECT_FLOAT_EQ(bar->tab("chat")->underLabel->fontSize(), 10);
  // Host is the third of five equal tabs, so its left edge lies two fifths across: at 150 on a bar
  // 375 wide.
  EXPECT_NEAR(test::Harness::bounds(bar->tab("host")->face).xMin, 2 * g._W / 5, 1e-3);

  // A "home" scene is registered, so a tap that got through would leave its name in `built`.
  tapTab(bar, "home");
  EXPECT_TRUE(built.empty());
  EXPECT_EQ(sceneward::getCurrScene(), "start");
}

TEST_F(TabBarTest, ASectionOfNoTabLeavesEveryTabTappable) {
  // No tab has the id "profile", so none may be marked as selected or lose its touch.
  ss::update({{"section", "profile"}});
  auto bar = creator::makeTabBar();
  for (const auto& tab : bar->tabs) {
    EXPECT_TRUE(tab->touchEnabled()) << tab->tabId;
    EXPECT_EQ(tab->icon->file.find("-selected"), std::string::npos) << tab->tabId;
  }
}

TEST_F(TabBarTest, SignedOutTheHostTabOnlyShowsTheSignInAlert) {
  // Puts values on the stacks and a listener on the bus, so that a stray push, reset or clean-up
  // by the refused tap would show. The snapshot predates the bar, so building the bar must not
  // alter the properties either.
  ss::insert({{"prevScene", "start"}, {"searchString", "creeper"}});
  creator::addRuntimeListener("got_gamecenter_info", [](Json&) {});
  const Json before = creator::getSceneProperties();
  auto bar = creator::makeTabBar();
  tapTab(bar, "host");
  EXPECT_EQ(alertTitles().size(), 1u);
  EXPECT_TRUE(built.empty());
  EXPECT_EQ(sceneward::getCurrScene(), "start");
  EXPECT_EQ(creator::getSceneProperties(), before);
  EXPECT_EQ(creator::runtimeListenerCount("got_gamecenter_info"), 1u);
  // The one listener is the bar's own. It goes away when the clean-up event is sent, so finding it
  // here shows that no clean-up ran.
  EXPECT_EQ(creator::runtimeListenerCount("clearLocalTimersAndListeners"), 1u);
}

TEST_F(TabBarTest, SignedInTheHostTabOpensHostingOnTopOfThisScreen) {
  signIn();
  ss::insert({{"searchString", "creeper"}});
  auto bar = creator::makeTabBar();
  tapTab(bar, "host");
  EXPECT_EQ(built, std::vector<std::string>{"host"});
  // Exactly one entry: the tap pushed the page it left, once.
  EXPECT_EQ(ss::stackOf("prevScene"), std::vector<Json>{"start"});
  EXPECT_EQ(ss::stackOf("section").back(), "host");
  // Not a reset: the hosting screen goes back to the screen it was opened from.
  EXPECT_EQ(ss::stackOf("searchString").back(), "creeper");
  EXPECT_TRUE(alertTitles().empty());
}

TEST_F(TabBarTest, ServersFromTheDirectoryStartsFromTheDefaultFilters) {
  ss::update({{"section", "pocketmine"}});
  // insert() puts new values over the defaults and the update() below changes the top ones, so the
  // tap has both extra entries and altered values to undo.
  ss::insert({{"sort", "highlighted"}, {"searchString", "skyblock"}, {"isSearchActive", true}});
  ss::update({{"sortOptions", {{"uploadDate", "week"}}}});
  auto bar = creator::makeTabBar();
  tapTab(bar, "instantservers");
  EXPECT_EQ(built, std::vector<std::string>{"instantservers"});
  const Json top = creator::getSceneProperties();
  EXPECT_EQ(top["section"], "instantservers");
  EXPECT_EQ(top["sort"], "all");
  EXPECT_EQ(top["searchString"], "");
  EXPECT_EQ(top["isSearchActive"], false);
  // Compares the whole object, so the "uploadDate" key set above has to be gone, not merged with
  // the defaults.
  EXPECT_EQ(top["sortOptions"], (Json{{"platform", "all"}, {"password", "all"}, {"players", "all"}}));
  EXPECT_EQ(top["additionalSectionData"], "all");
  // One entry means "skyblock" was dropped, not covered by a fresh "". The host tab, by contrast,
  // keeps the search beneath it.
  EXPECT_EQ(ss::stackOf("searchString").size(), 1u);
}

TEST_F(TabBarTest, PocketMinePushesItsSortOverTheDefault) {
  auto bar = creator::makeTabBar();
  tapTab(bar, "pocketmine");
  EXPECT_EQ(built, std::vector<std::string>{"pocketmine"});
  // The last element is the top of the stack. "highlighted" lies over "all", so removing one
  // "sort" at the end of the test uncovers the default again.
  EXPECT_EQ(ss::stackOf("sort"), (std::vector<Json>{"all", "highlighted"}));
  const Json top = creator::getSceneProperties();
  EXPECT_EQ(top["pageLabel"], "POCKETMINE SERVERS");
  EXPECT_EQ(top["sortOptions"], (Json{{"uploadDate", "anytime"}}));
  EXPECT_EQ(top["section"], "pocketmine");
  ss::remove({"sort"});
  EXPECT_EQ(creator::getSceneProperties()["sort"], "all");
}

TEST_F(TabBarTest, ATabOfAScreenNotInThisBuildLeavesThePageAsItIs) {
  // Drops the fixture's registrations too, so the tapped tab has no scene to go to.
  sceneward::clearScenes();
  int heard = 0;
  creator::addRuntimeListener("updateInstantServers", [&](Json&) { ++heard; });
  auto bar = creator::makeTabBar();
  const Json before = creator::getSceneProperties();
  tapTab(bar, "instantservers");
  creator::dispatchEvent("updateInstantServers");
  // Exactly one call: the tap neither removed the listener nor sent the event itself.
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(creator::getSceneProperties(), before);
  EXPECT_EQ(sceneward::getCurrScene(), "start");
}

TEST_F(TabBarTest, ASceneChangeTakesTheSignInListenersAndTheBarsOwnListener) {
  creator::addRuntimeListener("GCInited", [](Json&) {});
  creator::addRuntimeListener("got_gamecenter_info", [](Json&) {});
  int otherListener = 0;
  // Registered on the same event as the bar's own listener, to show that the bar removes only its
  // own entry and that the other one is still called in that dispatch.
  creator::addRuntimeListener("clearLocalTimersAndListeners", [&](Json&) { ++otherListener; });
  // The returned pointer is not kept; the bar's listener does its work at the dispatch all the
  // same.
  creator::makeTabBar();
  creator::dispatchEvent("clearLocalTimersAndListeners");
  EXPECT_EQ(creator::runtimeListenerCount("GCInited"), 0u);
  EXPECT_EQ(creator::runtimeListenerCount("got_gamecenter_info"), 0u);
  EXPECT_EQ(creator::runtimeListenerCount("clearLocalTimersAndListeners"), 1u);
  EXPECT_EQ(otherListener, 1);
}

TEST_F(TabBarTest, TouchesAroundTheTabsStayOnTheBar) {
  auto& g = core::globals();
  int behind = 0;
  // Covers the whole screen and is sent to the back, so any touch the bar lets through is counted.
  auto list = engine::newRect(g._W / 2, g._H / 2, g._W, g._H);
  list->addTouchListener([&](const engine::TouchEvent&) {
    ++behind;
    return true;
  });
  list->toBack();
  auto bar = creator::makeTabBar();  // section "home": its tab listens to nothing
  // The selected tab takes no touches, so the bar beneath it has to stop this one.
  h.tap(bar->tab("home")->face);
  EXPECT_EQ(behind, 0);
  EXPECT_NEAR(bar->tabbar->topLine->contentHeight(), 0.5, 1e-6);
  EXPECT_EQ(bar->tabbar->topLine->parent(), bar->front.get());
  EXPECT_EQ(creator::getTabBarLineColor(),
            (engine::Color{g.UIDefaultColor.r, g.UIDefaultColor.g, g.UIDefaultColor.b, 0.25f}));
}

}  // namespace
