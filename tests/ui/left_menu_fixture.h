#pragma once
// A scene with the left menu, as every screen that has the menus builds it: the root group, `everything` with
// a content layer, the left menu and a plain right menu behind it. Registered under the names of the screens
// the left menu opens, so a test can follow an entry to its screen and see what it was given.
#include <string>
#include <utility>
#include <vector>

#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "engine/services/files.h"
#include "support/app_fixture.h"
#include "ui/menu/left_menu.h"
#include "ui/menu/menu.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"

namespace test {

class LeftMenuTest : public AppTest {
 protected:
  explicit LeftMenuTest(Harness::Options options = {}) : AppTest(std::move(options)) {
    menu::resetMenuFrame();
    // As the development backend says: no resizing proxy (one test turns it on).
    core::globals().isGoogleResize = false;
    for (const char* name : {"home", "profile", "friendslist", "usernotifications", "invites", "personalServersList",
                             "info", "killsometime", "instantservers"}) {
      sceneward::registerScene(name, [this, name](const engine::Json&) { return build(name); });
    }
  }
  ~LeftMenuTest() override {
    menu::resetMenuFrame();
    sceneward::clearScenes();
  }

  engine::ObjectPtr build(const std::string& name) {
    visits.push_back({name, creator::getSceneProperties()});
    auto root = engine::newGroup();
    everything = menu::newEverything(root.get());
    auto content = engine::newRect(0, 0, core::globals()._W, core::globals()._H, everything.get());
    content->anchorX = content->anchorY = 0;
    content->setFillColor(core::globals().defaultBgColor);
    leftMenu = menu::createLeftMenu(everything);
    root->insert(leftMenu);
    leftMenu->toBack();
    auto right = menu::makeMenuSkeleton(everything, "right", {});
    root->insert(right);
    right->toBack();
    menu::makeEdgeStrip(everything, "right");
    return root;
  }

  /// Signs the user in as the development backend does (state true, "loading" or false).
  void signIn(const engine::Json& state) {
    auto& g = core::globals();
    g.gamecenter = state;
    if (state == false) return;
    g.udid = "G:1001";
    g.nickname = "DevPlayer";
    g.userid = 1001;
  }

  /// Changes to `scene` with the stack reset to `values` and lets the change finish.
  void enter(const std::string& scene, const engine::Json& values = engine::Json::object()) {
    creator::sceneStack::restore();
    creator::sceneStack::update(values);
    sceneward::changeScene(scene);
    h.advance(400);
  }

  void openLeft() {
    menu::slideMenu(everything, leftMenu, "left", "open", 0);
    h.advance(600);
  }

  /// The left menu's list rows' ids, in order.
  std::vector<std::string> rowIds() {
    std::vector<std::string> out;
    for (const auto& r : leftMenu->list->rows) out.push_back(r->id.get<std::string>());
    return out;
  }

  struct Visit {
    std::string scene;
    engine::Json props;
  };
  std::vector<Visit> visits;
  menu::EverythingPtr everything;
  menu::MenuGroupPtr leftMenu;
};

}  // namespace test
