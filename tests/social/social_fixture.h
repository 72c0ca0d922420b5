#pragma once
// What the suites of the social screens share: the development backend's answers, and a screen test whose
// player is "DevPlayer", with an empty scene-property stack.
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "core/creator/builders/toolbar.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "engine/json.h"
#include "engine/paths.h"
#include "support/app_fixture.h"
#include "support/screen_fixture.h"
#include "ui/menu/menu.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/table_view.h"

namespace test::socialscreens {

/// A development backend answer, as devpeer/fixtures holds it.
inline engine::Json fixture(const std::string& name) {
  std::ifstream in(engine::sourceDir() + "/devpeer/fixtures/" + name + ".json");
  std::stringstream text;
  text << in.rdbuf();
  return engine::parseJson(text.str());
}

class SocialScreenTest : public ScreenTest {
 protected:
  SocialScreenTest() {
    core::globals().nickname = "DevPlayer";
    creator::sceneStack::restore();
  }

  /// Registers each of `names` as an empty scene that records its opening, with the scene properties it read,
  /// in `opened`.
  void recordedScenes(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      sceneward::registerScene(name, [this, name](const engine::Json&) {
        opened.push_back({name, creator::getSceneProperties()});
        return engine::ObjectPtr(engine::newGroup());
      });
    }
  }

  /// The screen's own list: the table view that holds a row `rowId` (the side menus have lists of their own).
  widgets::TableViewPtr listWithRow(const std::string& rowId) {
    for (const auto& o : h.allById("widget_tableView")) {
      auto t = std::dynamic_pointer_cast<widgets::TableView>(o);
      if (t && t->findRow(rowId)) return t;
    }
    return nullptr;
  }

  /// The ids of `list`'s rows, top first; none without a list.
  static std::vector<std::string> rowIdsOf(const widgets::TableViewPtr& list) {
    std::vector<std::string> ids;
    if (list)
      for (const auto& r : list->rows) ids.push_back(engine::json::toText(r->id));
    return ids;
  }

  struct Opened {
    std::string scene;
    engine::Json props;
  };
  std::vector<Opened> opened;
};

}  // namespace test::socialscreens
