// The home page standing in the navigation frame: the toolbar with both corner buttons, the tab bar, and the
// two side menus behind the page, filled from the development backend's fixtures. The screenshots it
// writes (ZONDREL_SCREENSHOTS=<folder> keeps them) are for looking at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/creator/builders/tab_bar.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "engine/paths.h"
#include "servers/home.h"
#include "servers/screen_fixture.h"
#include "support/app_fixture.h"
#include "ui/menu/menu.h"
#include "ui/sceneward.h"

namespace {

using engine::Json;

// Reads one recorded backend answer by its name without the extension. A file that cannot be
// opened raises nothing here; the parser is simply handed an empty text.
Json fixture(const std::string& name) {
  std::ifstream in(engine::sourceDir() + "/devpeer/fixtures/" + name + ".json");
  std::stringstream text;
  text << in.rdbuf();
  return engine::parseJson(text.str());
}

// Builds a room as the server list delivers it, with the host's id repeated as hoster and as udid.
// For example, room("1", "Dev World", 2) is hosted by "G:host1" under the nickname "Host1" with 2
// players connected.
Json room(const std::string& id, const std::string& name, int connected) {
  return {
      {"id", id},
      {"hoster", "G:host" + id},
      {"players", Json::object()},
      {"connected", connected},
      {"public_data", {{"serverName", name}, {"nickname", "Host" + id}, {"udid", "G:host" + id}, {"password", ""}}}};
}

// The constructor does all the setup in a fixed order: globals first, because the page and menus
// are built from them, then the home scene, the backend's answers, the avatars, and last the
// rooms. Each test therefore starts on a filled page.
class HomeFrameTest : public test::serverscreens::ServerScreenTest {
 protected:
  HomeFrameTest() {
    auto& g = core::globals();
    g.nickname = "DevPlayer";
    g.isGoogleResize = false;
    g.onlineFriends = engine::json::array(fixture("getUsers"), "users");
    g.whatsHotCategories = engine::json::array(fixture("getAppInfo"), "whatsHotCategories");
    // When this is true the home page puts a banner up that the first touch closes, and the first
    // tap of a test would be spent on it.
    g.firstLaunchStartAnimation = false;
    creator::sceneStack::restore();
    servers::registerHomeScene();
    sceneward::changeScene("home");
    h.advance(300);
    // The menus ask the backend as the development backend would answer.
    for (int round = 0; round < 3; ++round) {
      for (const std::string name : {"getLeftMenuInfo", "getUsers"}) {
        // Only a call that is waiting gets an answer. The repeated rounds catch a request that
        // goes out after an earlier answer.
        if (pending(name)) answer(name, fixture(name));
      }
    }
    // The avatars come from the backend's folder of pictures.
    std::vector<std::pair<int, std::string>> downloads;
    // Ids and addresses are copied out before anything is completed, because completing a call
    // changes the list of pending calls that these pointers come from.
    for (const auto* call : http().pending()) downloads.emplace_back(call->id, call->request.url);
    for (const auto& [callId, url] : downloads) {
      const auto slash = url.rfind("avatars/");
      if (slash == std::string::npos) continue;
      // "avatars/" is 8 characters long, so the id starts at slash + 8 and runs to the next slash:
      // a path ending in avatars/42/42.jpg gives 42.
      const std::string id = url.substr(slash + 8, url.find('/', slash + 8) - slash - 8);
      std::ifstream in(engine::sourceDir() + "/devpeer/fixtures/files/avatars/" + id + "/" + id + ".jpg",
                       std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      // An avatar without a file among the fixtures is answered as not found, so the page meets a
      // failed download instead of an empty picture.
      http().complete(callId, bytes.str().empty() ? 404 : 200, bytes.str());
    }
    // The rooms arrive as an event, so they are sent once the home scene is up to receive them.
    creator::dispatchEvent("updateInstantServers",
                           {{"servers", Json::array({room("1", "Dev World", 2), room("2", "Creeper Farm", 1)})}});
    h.advance(300);
    // Stays null when the frame is not on screen, so the tests that use it assert it first.
    everything = std::dynamic_pointer_cast<menu::Everything>(
        engine::findFirst([](const engine::DisplayObject& o) { return dynamic_cast<const menu::Everything*>(&o); }));
  }

  menu::EverythingPtr everything;
};

TEST_F(HomeFrameTest, ThePageStandsInTheFrame) {
  ASSERT_TRUE(everything);
  auto toolbar = std::dynamic_pointer_cast<creator::Toolbar>(h.byId("toolbar"));
  ASSERT_TRUE(toolbar);
  EXPECT_TRUE(h.byId("toolbarLogo")) << "the page is titled by the logo";
  auto tabbar = std::dynamic_pointer_cast<creator::TabBar>(h.byId("tabbar"));
  ASSERT_TRUE(tabbar);
  EXPECT_FALSE(tabbar->tab("home")->touchEnabled()) << "HOME is the active tab";
  for (const char* id : {"leftMenuButton", "rightMenuButton", "Dev World", "Creeper Farm"}) {
    // The corner buttons are found by id and the rooms by the text in their rows, so the id is
    // tried first and the text second.
    auto o = h.byId(id) ? h.byId(id) : h.byText(id);
    ASSERT_TRUE(o) << id << ": " << h.screenText();
    bool inside = false;
    // The menus open by moving the frame object itself, so whatever has it among its ancestors
    // moves along. The loop climbs from the object to the root looking for it.
    for (auto* p = o->parent(); p; p = p->parent()) inside = inside || p == everything.get();
    EXPECT_TRUE(inside) << id << " slides with the page";
  }
  EXPECT_TRUE(everything->_leftMenu && everything->_rightMenu);
  // The room list lies between the toolbar and the tab bar.
  const auto& g = core::globals();
  EXPECT_GE(test::Harness::bounds(h.byText("Dev World")).yMin, g.statusBarHeight + g.toolbarHeight);
  shot("home_frame.png");
}

// The frame's x tells which menu is open: plus the menu width for the left one, minus the menu
// width for the right one, and 0 when both are closed.
TEST_F(HomeFrameTest, CornerButtonsOpenEachMenuOverTheRoomList) {
  ASSERT_TRUE(everything);
  h.tap(h.byId("leftMenuButton"));
  h.advance(800);
  EXPECT_FLOAT_EQ(everything->x, menu::menuWidth());
  h.advance(1000);
  h.tap(100, 600);  // the first opening shows a hint over the menu; a tap on it takes it away
  h.advance(400);
  shot("home_left_menu.png");
  h.tap(core::globals()._W - 20, 300);  // the slice of the page beside the menu closes it
  h.advance(800);
  EXPECT_FLOAT_EQ(everything->x, 0);

  h.tap(h.byId("rightMenuButton"));
  h.advance(800);
  EXPECT_FLOAT_EQ(everything->x, -menu::menuWidth());
  shot("home_right_menu.png");
}

TEST_F(HomeFrameTest, ADragFromTheLeftEdgeOpensTheLeftMenu) {
  ASSERT_TRUE(everything);
  // The drag starts 3 from the screen's edge and travels 197 to the right. After release the frame
  // must settle at the full menu width, not where the finger left it.
  h.drag({{3, 300}, {40, 300}, {120, 300}, {200, 300}});
  h.advance(800);
  EXPECT_FLOAT_EQ(everything->x, menu::menuWidth());
}

TEST_F(HomeFrameTest, ATapOnARoomStillJoinsIt) {
  std::vector<Json> joins;
  // Takes the place of the real join and only records the options, so the test can see which room
  // was asked for without connecting.
  core::globals().joinServer = [&](const std::string& kind, const Json& options, std::function<void()>) {
    joins.push_back(options);
  };
  core::globals().environment = "device";
  h.tap(h.byText("Dev World"));
  h.frames(2);
  ASSERT_TRUE(native().clickLast(1)) << "the row's action alert offers the join first";
  h.frames(2);
  ASSERT_EQ(joins.size(), 1u);
  // The join goes by the room's id, not by the name that was tapped.
  EXPECT_EQ(joins[0]["room_id"], "1");
}

}  // namespace
