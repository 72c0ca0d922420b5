#pragma once
// The chat scene opened in the headless app, with the fake backend and a pinned clock.
#include <string>

#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/creator/scramble.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "engine/services/native.h"
#include "social/chat/chat.h"
#include "support/app_fixture.h"
#include "ui/menu/menu.h"
#include "ui/openGLTextfield.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/table_view.h"

namespace test::chat {

using engine::Json;

inline constexpr double kEpoch = 1700000000;

inline Json user(const std::string& udid, const std::string& nickname, int id) {
  return {{"udid", udid}, {"nickname", nickname}, {"id", id}, {"status", "online"}};
}

inline Json roomMessage(int chatid, const std::string& udid, const std::string& nickname, const std::string& text) {
  return {{"chatid", chatid}, {"udid", udid},      {"nickname", nickname},     {"id", 7},
          {"message", text},  {"timeElapsed", 30}, {"timestamp", "1699999970"}};
}

class ChatScene : public AppTest {
 protected:
  ChatScene() {
    menu::resetMenuFrame();
    creator::resetToolbarGesture();
    auto& g = core::globals();
    g.gamecenter = true;
    g.udid = "G:me";
    g.nickname = "Me";
    g.userid = 1;
    g.isGoogleResize = false;
    creator::setCurrentTimeSource([this] { return kEpoch + static_cast<int64_t>(h.now() / 1000); });
    creator::sceneStack::restore();
    ::chat::registerChatScene();
    for (const char* name : {"home", "pmmessages", "profile", "friendslist"}) {
      sceneward::registerScene(name, [](const Json&) { return engine::ObjectPtr(engine::newGroup()); });
    }
  }
  ~ChatScene() override {
    creator::setCurrentTimeSource(nullptr);
    creator::sceneStack::restore();  // the app state's reset leaves the scene-property stack as it is
    menu::resetMenuFrame();
    creator::resetToolbarGesture();
  }

  /// The room as the tab bar opens it: a reset stack with section "chat".
  void openRoom() {
    creator::sceneStack::update({{"section", "chat"}});
    sceneward::changeScene("chat");
    h.advance(400);
  }
  /// A conversation with "G:pal" opened from `prevScene` ("" for a launch push).
  void openPM(const std::string& prevScene) {
    Json values = {{"fetchUdid", "G:pal"}, {"fetchNick", "Pal"}, {"fetchUserid", 9}, {"section", "pm"}};
    if (!prevScene.empty()) values["prevScene"] = prevScene;
    creator::sceneStack::insert(values);
    sceneward::changeScene("chat");
    h.advance(400);
  }
  /// Opens the room and answers initChat with `users` and `messages`.
  void connectRoom(const Json& users, const Json& messages = Json::array(), const Json& lastMsgID = 10) {
    openRoom();
    answer("initChat", {{"success", true}, {"users", users}, {"messages", messages}, {"lastMsgID", lastMsgID}});
    h.advance(500);  // the scroll to the end holds touches while it runs
  }
  /// The parameters of the i-th request of `name` as the screen gave them (without the envelope's own keys).
  Json sent(const std::string& name, size_t i = 0) {
    auto all = requests(name);
    if (i >= all.size()) return Json();
    Json p = all[i].second;
    p.erase(creator::requestExtraKey());
    const std::string udidKey = creator::requestUdidKey();
    if (!udidKey.empty() && p.contains(udidKey)) {
      p["udid"] = p[udidKey];
      p.erase(udidKey);
    }
    return p;
  }

  std::shared_ptr<widgets::TableView> list() {
    return std::dynamic_pointer_cast<widgets::TableView>(h.byId("chatList"));
  }
  /// The ids of the list's rows, top first.
  std::vector<std::string> rowIds() {
    std::vector<std::string> out;
    if (auto l = list())
      for (const auto& r : l->rows) out.push_back(engine::json::toText(r->id));
    return out;
  }
  /// The texts of the message rows, top first.
  std::vector<std::string> messageTexts() {
    std::vector<std::string> out;
    if (auto l = list())
      for (const auto& r : l->rows)
        if (r->id == "messageRow") out.push_back(engine::json::text(r->data, "message"));
    return out;
  }
  /// Opens the message field (a tap on it).
  void focusField() {
    auto f = h.byId("chatField");
    ASSERT_TRUE(f);
    h.tap(f);
    h.advance(500);  // the bar rises over the keyboard, holding touches meanwhile
  }
  /// Types `text` into the open field, then the send key.
  void sendText(const std::string& text) {
    if (!text.empty()) native().typeText(text);
    h.advance(20);
    native().pressReturn();
    h.advance(50);
  }
  /// Ends editing by a touch outside the bar, and waits for the list's scroll.
  void closeField() {
    auto f = std::dynamic_pointer_cast<openGLTextfield::TextField>(h.byId("chatField"));
    ASSERT_TRUE(f && f->bg.cancelRect);
    f->bg.cancelRect("cancelled");
    h.advance(500);
  }
  void clickAlert(const std::string& title, int index) {
    auto a = alertTitled(title);
    ASSERT_TRUE(a) << title;
    native().clickAlert(a->id, index);
    h.advance(50);
  }
  /// Leaves the open alert of that title with its first button (no check that it exists).
  std::string alertMessage(const std::string& title) {
    auto a = alertTitled(title);
    return a ? a->message : "";
  }
};

}  // namespace test::chat
