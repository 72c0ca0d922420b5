#include "servers/home.h"

#include <cstdint>
#include <iostream>
#include <memory>
#include <vector>

#include "core/creator/alerts.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/builders/input_windows.h"
#include "core/creator/builders/tab_bar.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/globals.h"
#include "core/rateapp.h"
#include "ui/menu/menu.h"
#include "ui/menu/side_menus.h"
#include "ui/scene_registry.h"
#include "ui/widgets/scroll_view.h"

namespace servers {
namespace {

using engine::Json;

constexpr float kListTopGap = 10;
constexpr float kRowGap = 6;

// One visit's list: the rooms as this visit last saw them, the ones that left marked offline.
struct HomeVisit {
  int64_t session = 0;
  std::weak_ptr<engine::Group> list;
  std::vector<Json> entries;
  bool gotList = false;
};

namespace json = engine::json;

// Players in a room; a count that is no number reads as none.
int connectedOf(const Json& room) { return static_cast<int>(json::integer(room, "connected", 0, 0, INT32_MAX)); }

std::string statusFor(int connected) { return connected >= kRoomCapacity ? "full" : "online"; }

void alertOk(const std::string& header, const std::string& message) { creator::showAlert(header, message, {"Ok"}); }

void onJoined() {
  creator::dispatchEvent("clearLocalTimersAndListeners");
  // The page of the running server is not in this build; the join itself has happened.
  std::cout << "home: joined an instant server" << std::endl;
}

bool versionDiffers(const Json& publicData) {
  auto it = publicData.find("appServersVersionCode");
  if (it == publicData.end() || it->is_null()) return false;
  std::string theirs = it->is_string() ? it->get<std::string>() : it->dump();
  return theirs != std::to_string(core::globals().appServersVersionCode);
}

void finishJoin(const Json& room, const std::string* password) {
  const Json publicData = json::object(room, "public_data");
  if (versionDiffers(publicData)) {
    alertOk("Version mismatch",
            "This server is using a different version of the app. Try another server.\n\nIf this error is persistent "
            "make sure that you are using the latest version of the app by double checking the App Store.");
    return;
  }
  const auto& g = core::globals();
  std::string host = json::text(publicData, "udid");
  if (host == g.udid || g.environment == "simulator") {
    onJoined();
    return;
  }
  Json options = {{"room_id", json::member(room, "id")}, {"serverID", host}};
  if (password) options["password"] = *password;
  if (g.joinServer) {
    g.joinServer("instant", options, onJoined);
  } else {
    std::cout << "home: no joinServer planted" << std::endl;
  }
}

void drawRows(HomeVisit& visit) {
  auto list = visit.list.lock();
  if (!list || list->isRemoved()) return;
  while (list->numChildren() > 0) engine::remove(list->at(list->numChildren() - 1));
  const auto& g = core::globals();
  const std::string regular = creator::layout::font("regular");
  const std::string bold = creator::layout::font("bold");
  const float margin = g.listLeftSpacing;
  if (visit.entries.empty()) {
    auto empty = engine::newText(visit.gotList ? "No servers online" : "Loading servers...", g._W / 2,
                                 kRoomRowHeight / 2, regular, 14, list.get());
    empty->id = "homeEmpty";
    empty->setFillColor(g.UIDefaultTextColor);
    return;
  }
  float y = 0;
  for (const Json& room : visit.entries) {
    const Json publicData = json::object(room, "public_data");
    auto row = engine::newGroup(list.get());
    row->id = "roomRow";
    row->y = y;
    auto card = engine::newRect(g._W / 2, kRoomRowHeight / 2, g._W - 2 * margin, kRoomRowHeight, row.get());
    card->id = "roomRow:" + json::text(room, "id");
    card->setFillColor(1, 1, 1);
    card->setStrokeColor(235 / 255.f, 235 / 255.f, 235 / 255.f);
    card->strokeWidth = 1;
    card->addTapListener([room](const engine::TapEvent&) {
      tryJoinRoom(room);
      return true;
    });

    float left = 2 * margin;
    auto name = engine::newText(json::text(publicData, "serverName"), left, 18, bold, 14, row.get());
    name->anchorX = 0;
    name->setFillColor(g.UIDefaultTextColor);
    if (json::text(publicData, "password") != "") {
      float lockX = left + name->contentWidth() + 4;
      if (auto lock = engine::newImageRect("password-lock.png", engine::BaseDir::Resource, 10, 12, row.get())) {
        lock->anchorX = 0;
        lock->x = lockX;
        lock->y = 18;
        lock->id = "roomLock";
      } else {
        auto mark = engine::newText("(locked)", lockX, 18, regular, 11, row.get());
        mark->anchorX = 0;
        mark->id = "roomLock";
        mark->setFillColor(g.UIDefaultTextColor);
      }
    }
    auto by = engine::newText("By " + json::text(publicData, "nickname"), left, 42, regular, 12, row.get());
    by->anchorX = 0;
    by->alpha = 0.5f;
    by->setFillColor(g.UIDefaultTextColor);

    std::string status = json::string(room, "serverStatus", "online");
    auto players = engine::newText(std::to_string(connectedOf(room)) + "/4", g._W - 2 * margin, kRoomRowHeight / 2,
                                   bold, 12, row.get());
    players->anchorX = 1;
    if (status == "offline") {
      players->setFillColor(213 / 255.f, 37 / 255.f, 37 / 255.f);
    } else {
      players->setFillColor(45 / 255.f, 213 / 255.f, 37 / 255.f);
    }
    y += kRoomRowHeight + kRowGap;
  }
}

void onRoomList(HomeVisit& visit, const Json& servers) {
  Json rooms = servers.is_array() ? servers : Json::array();
  visit.gotList = true;
  std::vector<bool> seen(rooms.size(), false);
  for (Json& entry : visit.entries) {
    bool found = false;
    for (size_t i = 0; i < rooms.size(); ++i) {
      if (rooms[i].is_object() && json::member(rooms[i], "id") == json::member(entry, "id")) {
        int connected = connectedOf(rooms[i]);
        entry["connected"] = connected;
        entry["serverStatus"] = statusFor(connected);
        seen[i] = found = true;
        break;
      }
    }
    if (!found) {
      entry["connected"] = 0;
      entry["serverStatus"] = "offline";
    }
  }
  for (size_t i = 0; i < rooms.size(); ++i) {
    if (seen[i] || !rooms[i].is_object()) continue;
    Json entry = rooms[i];
    entry["serverStatus"] = statusFor(connectedOf(entry));
    visit.entries.push_back(std::move(entry));
  }
  drawRows(visit);
}

}  // namespace

void tryJoinRoom(const Json& room) {
  if (creator::isGameCenter() != true) return;
  std::string status = json::string(room, "serverStatus", "online");
  if (status == "offline") {
    alertOk("Server offline", "The server is offline and can no longer be joined.");
    return;
  }
  if (status == "full" || connectedOf(room) >= kRoomCapacity) {
    alertOk("Server is full", "The server is full and can no longer be joined.");
    return;
  }
  const auto& g = core::globals();
  const Json publicData = json::object(room, "public_data");
  if (!g.hostedServer.is_null() && json::text(publicData, "udid") != g.udid) {
    alertOk("Could not join",
            "You can not join servers while hosting. Please disconnect your server first before joining another.");
    return;
  }
  if (json::text(publicData, "password") != "") {
    creator::makeInputServerPasswordWindow(nullptr, [room](const std::string& typed) { finishJoin(room, &typed); });
    return;
  }
  finishJoin(room, nullptr);
}

engine::ObjectPtr newHome(const Json&) {
  auto& g = core::globals();
  auto root = engine::newGroup();
  // The page stands in the navigation frame: everything that slides aside for the side menus lives in
  // `everything`; the two menus lie behind it in the root group.
  auto everything = menu::newEverything(root.get());
  auto background = engine::newRect(g._W / 2, g._H / 2, g._W, g._H, everything.get());
  background->setFillColor(g.defaultBgColor);

  const float top = g.statusBarHeight + g.toolbarHeight;
  auto toolbarRef = std::make_shared<std::weak_ptr<creator::Toolbar>>();
  widgets::ScrollViewOptions scrollOptions;
  scrollOptions.top = top;
  scrollOptions.height = g._H - top - g.tabbarHeight;
  scrollOptions.bgColor = g.defaultBgColor;
  scrollOptions.bottomPadding = kListTopGap;
  scrollOptions.listener = [toolbarRef](const widgets::ScrollEvent& e) {
    if (auto toolbar = toolbarRef->lock()) creator::animateToolbar(e, {toolbar});
  };
  auto scroll = widgets::newScrollView(scrollOptions);
  everything->insert(scroll);

  auto list = engine::newGroup();
  list->id = "homeRoomList";
  list->y = kListTopGap;
  scroll->insert(list);

  creator::makeTabBar(everything.get());
  creator::ToolbarOptions toolbarOptions;
  toolbarOptions.list = creator::toolbarList(scroll);
  toolbarOptions.parent = everything.get();
  auto toolbar = creator::makeToolbar("HOME", toolbarOptions);
  *toolbarRef = toolbar;

  menu::addSideMenus(*root, everything);
  toolbar->contents->insert(menu::createLeftMenuButton(everything));
  toolbar->contents->insert(menu::createRightMenuButton(everything));

  auto visit = std::make_shared<HomeVisit>();
  visit->session = g.session;
  visit->list = list;
  drawRows(*visit);

  creator::addRuntimeListener("updateInstantServers", [visit](Json& e) {
    // A list that arrives after this visit has ended belongs to no screen.
    if (core::globals().session != visit->session) return;
    const Json& servers = engine::json::member(e, "servers");
    if (servers == core::kRoomListLoading) {
      // The link was lost: the rooms seen so far may be gone, so they are dropped until a new list arrives.
      visit->entries.clear();
      visit->gotList = false;
      drawRows(*visit);
      return;
    }
    onRoomList(*visit, servers);
  });
  creator::addRuntimeListener("clearLocalTimersAndListeners", [](Json& e) {
    creator::removeRuntimeListener("updateInstantServers");
    creator::removeRuntimeListener("clearLocalTimersAndListeners", e.value("self_listenerid", 0));
  });
  creator::dispatchEvent("restartRoomListener");
  rateapp::checkHasRated();
  return root;
}

void registerHomeScene() { sceneward::registerScene(kHomeScene, newHome); }

}  // namespace servers
