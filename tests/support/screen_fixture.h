#pragma once
// A screen of the app in the headless harness, with the player G:1001 signed in: the menu frame and the
// toolbar's gesture start fresh for each test and are left fresh after it.
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "core/creator/builders/toolbar.h"
#include "core/globals.h"
#include "support/app_fixture.h"
#include "ui/menu/menu.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"

namespace test {

class ScreenTest : public AppTest {
 protected:
  ScreenTest() {
    menu::resetMenuFrame();
    creator::resetToolbarGesture();
    auto& g = core::globals();
    g.gamecenter = true;
    g.udid = "G:1001";
  }
  ~ScreenTest() override {
    menu::resetMenuFrame();
    creator::resetToolbarGesture();
  }

  /// Registers each of `names` as an empty scene, for the screens the one under test opens.
  static void emptyScenes(std::initializer_list<const char*> names) {
    for (const char* name : names)
      sceneward::registerScene(name, [](const engine::Json&) { return engine::ObjectPtr(engine::newGroup()); });
  }

  /// Writes the screen to `name`, in the folder ZONDREL_SCREENSHOTS names when it is set.
  void shot(const std::string& name) {
    const char* keep = std::getenv("ZONDREL_SCREENSHOTS");
    EXPECT_NE(h.screenshot(keep ? std::string(keep) + "/" + name : name), "");
  }
};

}  // namespace test
