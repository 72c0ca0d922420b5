#pragma once
// What the PocketMine card and directory tests share: the directory scene opened as the tab bar or a home tile
// opens it, directory records, and answers to the status queries and downloads the cards start.
#include <string>
#include <vector>

#include "core/creator/builders/toolbar.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "engine/services/http.h"
#include "servers/pocketmine/card.h"
#include "servers/pocketmine/directory.h"
#include "support/app_fixture.h"
#include "ui/menu/menu.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/table_view.h"

namespace pmtest {

using engine::Json;

/// A directory record; `extra` overrides or adds fields.
inline Json server(int id, Json extra = Json::object()) {
  Json r = {{"id", id},
            {"ip", "10.0.0." + std::to_string(id)},
            {"port", 19132},
            {"img", "noimg"},
            {"imgType", "small"},
            {"pictures", 0},
            {"country", "de"},
            {"isPrivate", false},
            {"isFavorited", false},
            {"favorited", 5}};
  for (auto& [k, v] : extra.items()) r[k] = v;
  return r;
}

/// An online answer of the status endpoint.
inline std::string onlineBody(const std::string& host = "Test Host") {
  return Json({{"GameType", "SMP"}, {"Players", 3}, {"MaxPlayers", 20}, {"HostName", host}, {"Version", "1.2"}}).dump();
}

class PocketMineTest : public test::AppTest {
 protected:
  PocketMineTest() {
    menu::resetMenuFrame();
    creator::resetToolbarGesture();
    auto& g = core::globals();
    g.isGoogleResize = false;
    g.environment = "device";
    creator::sceneStack::restore();
    servers::registerPocketMineScene();
    sceneward::registerScene("home", [](const Json&) { return engine::newGroup(); });
  }
  ~PocketMineTest() override {
    menu::resetMenuFrame();
    creator::resetToolbarGesture();
  }

  /// Opens the whole directory as the tab bar does, or a category as a home tile does.
  void openDirectory(const std::string& category = "") {
    creator::sceneStack::restore();
    Json props = {{"section", "pocketmine"},
                  {"sort", "highlighted"},
                  {"sortOptions", {{"uploadDate", "anytime"}}},
                  {"searchString", ""},
                  {"isSearchActive", false}};
    if (category.empty()) {
      props["pageLabel"] = servers::kPocketMineTitle;
      creator::sceneStack::update(props);
    } else {
      props["pageLabel"] = category;
      props["prevScene"] = "home";
      creator::sceneStack::insert(props);
    }
    sceneward::changeScene("pocketmine");
    h.advance(700);
  }

  widgets::TableViewPtr list() { return std::dynamic_pointer_cast<widgets::TableView>(h.byId("pocketmineList")); }

  std::vector<std::string> rowIds() {
    std::vector<std::string> ids;
    if (auto l = list())
      for (const auto& r : l->rows) ids.push_back(engine::json::toText(r->id));
    return ids;
  }

  /// The pending HTTP calls whose address holds `part`.
  std::vector<const engine::FakeHttp::Call*> pendingCalls(const std::string& part) {
    std::vector<const engine::FakeHttp::Call*> out;
    for (const auto* c : http().pending())
      if (c->request.url.find(part) != std::string::npos) out.push_back(c);
    return out;
  }

  /// Every call ever made whose address holds `part`.
  int callsTo(const std::string& part) {
    int n = 0;
    for (const auto& c : http().calls())
      if (c.request.url.find(part) != std::string::npos) ++n;
    return n;
  }

  /// Answers every pending status query with `status` and `body`.
  void answerStatus(int status, const std::string& body) {
    std::vector<int> ids;
    for (const auto* c : pendingCalls("getmcpeserverstatus.php")) ids.push_back(c->id);
    for (int id : ids) http().complete(id, status, body);
    h.frames(2);
  }

  /// The row record of the card of server `id`.
  widgets::RowPtr cardRow(int id) {
    for (const auto& r : list()->rows)
      if (engine::json::toText(r->id) == "serverRow" && engine::json::integer(r->data, "id", -1) == id) return r;
    return nullptr;
  }
};

}  // namespace pmtest
