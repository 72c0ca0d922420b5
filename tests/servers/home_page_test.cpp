// The home page: its category grid and the scale it stores, its first-list rule and the count in the
// "NEW SERVERS" header.
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/creator/app_data.h"
#include "instant_fixture.h"

namespace instanttest {
namespace {

// Adds nothing of its own; the setup and the helpers show(), list() and tableView() come from the
// shared fixture.
class HomePageTest : public RoomScreenTest {};

// The grid fills the width less a margin of L on both sides. Columns are 113 wide with L between
// them, and there are at most three, so five categories scale like three. With a width of 375 and
// L = 10, one column gives 355 / 113 = 3.14, two give 355 / 236 = 1.50 and three give 355 / 359 =
// 0.99.
TEST_F(HomePageTest, TheGridScaleFollowsTheColumnsInUseAndNoCategoryLeavesNoGrid) {
  auto& g = core::globals();
  const float L = g.listLeftSpacing - 0.5f;
  struct Case {
    Json categories;
    float scale;
  };
  const Case cases[] = {
      {Json::array(), 1},
      {Json::array({"pvp"}), (g._W - 2 * L) / 113},
      {Json::array({"pvp", "skyblock"}), (g._W - 2 * L) / (226 + L)},
      {Json::array({"a", "b", "c", "d", "e"}), (g._W - 2 * L) / (339 + 2 * L)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.categories.dump());
    // Set back for each case, so a scale stored by the case before cannot pass for this one's
    // result.
    g.imgsScale = 1;
    g.whatsHotCategories = c.categories;
    show("home");
    EXPECT_FLOAT_EQ(g.imgsScale, c.scale);
    EXPECT_EQ(rowsWithId("homeList", "whatsHot"), c.categories.empty() ? 0 : 1);
    EXPECT_EQ(rowsWithId("homeList", "moddedservers"), c.categories.empty() ? 0 : 1);
    // The scale stops at three columns but the tiles do not: five categories still give five
    // tiles.
    EXPECT_EQ(h.allById("whatsHotTile").size(), c.categories.size());
  }
}

// The category name goes into both an address and a file name, so it is reduced to lowercase
// letters and digits first: "Mini Games!" becomes "minigames". Nothing is left of "../..", so its
// tile shows the missing picture and no download starts.
TEST_F(HomePageTest, ACategoryIsCachedAndFetchedUnderItsPlainFormAndOpensTheDirectory) {
  core::globals().whatsHotCategories = Json::array({"Mini Games!", "../.."});
  show("home");
  std::vector<std::string> files;
  for (const auto* c : http().pending()) {
    if (c->request.url.find("whatshotbtns/") == std::string::npos) continue;
    EXPECT_NE(c->request.url.find("whatshotbtns/minigames.png?t="), std::string::npos) << c->request.url;
    files.push_back(c->request.downloadTo->filename);
  }
  EXPECT_EQ(files, std::vector<std::string>{"wh-minigames.png"}) << "a name with no letter or digit fetches nothing";
  EXPECT_EQ(h.allById("whatsHotMissing").size(), 1u);

  auto tiles = h.allById("whatsHotTileArea");
  ASSERT_EQ(tiles.size(), 2u);
  const auto b = test::Harness::bounds(tiles[0]);
  const float x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
  h.drag({{x, y}, {x, y - 3}, {x, y - 20}, {x, y - 40}});
  h.advance(600);
  EXPECT_EQ(sceneward::getCurrScene(), "home") << "a drag that starts on a tile scrolls and opens nothing";
  // The tiles are looked up again because the list has scrolled since they were first found, and
  // the tap needs their present positions.
  tiles = h.allById("whatsHotTileArea");
  ASSERT_EQ(tiles.size(), 2u);
  h.tap(tiles[0]);
  h.frames(30);
  EXPECT_EQ(sceneward::getCurrScene(), "pocketmine");
  Json props = creator::getSceneProperties();
  // The page label keeps the space and the exclamation mark; only the picture's name uses the
  // reduced form.
  EXPECT_EQ(props["pageLabel"], "MINI GAMES!");
  EXPECT_EQ(props["sort"], "highlighted");
  EXPECT_EQ(props["prevScene"], "home");
}

// With 4 places, room 1 is full in the first list and gets no row, and it stays away even when the
// second list has it at 3. Room 2 was shown at 1, so it keeps its row when it fills and is marked
// full.
TEST_F(HomePageTest, ARoomFullInTheFirstListStaysAwayAndAShownRoomThatFillsStays) {
  show("home");
  list(Json::array({room("1", 4), room("2", 1)}));
  EXPECT_FALSE(h.has("World 1"));
  list(Json::array({room("1", 3), room("2", 4)}));
  EXPECT_FALSE(h.has("World 1"));
  EXPECT_TRUE(h.has("4/4 FULL"));
}

TEST_F(HomePageTest, TheHeaderCountsTheRoomRowsShown) {
  auto count = [&] {
    auto t = std::dynamic_pointer_cast<engine::Text>(h.byId("newServersCount"));
    return t ? t->text() : std::string();
  };
  show("home");
  list(Json::array());
  EXPECT_EQ(count().size(), 10u) << "the date, as year-month-day: " << count();
  EXPECT_TRUE(h.has("No servers online right now.\nBe the first to host!"));

  // Each part opens the page anew, so that its rooms arrive as a first list and earlier rows do
  // not count.
  show("home");
  list(Json::array({room("1", 1)}));
  EXPECT_EQ(count(), "1 server online!");

  show("home");
  Json rooms = Json::array();
  for (int i = 1; i <= 45; ++i) rooms.push_back(room(std::to_string(i), 1));
  list(rooms);
  // The header counts rows, not rooms: of the 45 sent, 30 are shown at first and the other 15 join
  // as the list is scrolled down.
  EXPECT_EQ(count(), "30 servers online!");
  auto l = tableView("homeList");
  ASSERT_TRUE(l);
  auto header = l->findRow("newservers");
  ASSERT_TRUE(header);
  // Scrolls until all rows are in, but five times at most, so a list that stops growing fails the
  // check below instead of looping forever.
  for (int i = 0; i < 5 && header->data["count"] != 45; ++i) {
    h.drag({{160, 500}, {160, 300}, {160, 100}});
    h.advance(1000);
  }
  EXPECT_EQ(header->data["count"], 45);
}

TEST_F(HomePageTest, TheRunsFirstHomeShowsTheBannerAndTheGuideOpensOncePerInstallation) {
  auto& g = core::globals();
  sceneward::registerScene("info", [](const Json&) { return engine::newGroup(); });
  // The default app data has no showInfoPage flag, which makes this the first run of a new
  // installation.
  creator::updateAppData(creator::defaultAppData());
  g.firstLaunchStartAnimation = true;
  show("home");
  EXPECT_TRUE(h.byText("COMMANDS ACTIVATED!"));
  // The guide opens only when the toolbar's entry has ended, so the wait covers the splash delay
  // and that animation.
  h.advance(g.initialSplashAnimDelay + 500 + 400);
  EXPECT_EQ(sceneward::getCurrScene(), "info") << "the first run ever opens the guide";
  EXPECT_EQ(creator::appData()["tutorials"]["showInfoPage"], true);

  show("home");
  EXPECT_FALSE(h.byText("COMMANDS ACTIVATED!")) << "a second visit in the run shows no banner";
  // The home page clears this flag on its first showing. Setting it again while keeping the app
  // data imitates a restart: the banner returns but the guide does not.
  g.firstLaunchStartAnimation = true;  // the next run
  show("home");
  EXPECT_TRUE(h.byText("COMMANDS ACTIVATED!"));
  h.advance(g.initialSplashAnimDelay + 500 + 400);
  EXPECT_EQ(sceneward::getCurrScene(), "home") << "the guide opened once";
  const char* keep = std::getenv("ZONDREL_SCREENSHOTS");
  EXPECT_NE(h.screenshot(keep ? std::string(keep) + "/home_banner.png" : "home_banner.png"), "");
  h.tap(g._W / 2, g._H / 2);
  h.advance(400);
  EXPECT_FALSE(h.byText("COMMANDS ACTIVATED!")) << "the first touch closes the banner";

  g.firstLaunchStartAnimation = true;
  // voiceFix holds the banner back even on the first home page of a run.
  g.voiceFix = true;
  show("home");
  EXPECT_FALSE(h.byText("COMMANDS ACTIVATED!"));
}

TEST_F(HomePageTest, TheGuideSlotDecidesWhenSet) {
  int asked = 0;
  // Answering false means the guide was not opened, so the page must remain on home.
  servers::openGuideOnFirstRunSlot() = [&] {
    ++asked;
    return false;
  };
  core::globals().firstLaunchStartAnimation = true;
  show("home");
  h.advance(core::globals().initialSplashAnimDelay + 500 + 400);
  // The slot outlives the test while the function in it refers to the local counter, so it is
  // emptied before that counter goes away.
  servers::openGuideOnFirstRunSlot() = nullptr;
  EXPECT_EQ(asked, 1) << "asked once, when the toolbar's entry has ended";
  EXPECT_EQ(sceneward::getCurrScene(), "home");
}

}  // namespace
}  // namespace instanttest
