/*
 * Supplies the room data and the base fixture for tests of screens that list instant servers. The
 * constructor signs a player in and replaces the join operation and the input field maker with
 * recorders before any scene is shown. A test then calls show() to open a scene on a reset stack,
 * list() to deliver rooms over the event bus and choose() to press a button in a row's alert. The
 * screen's reactions collect in the public state at the end of the fixture, where the test reads
 * them.
 */
#pragma once
// A screen of instant-server rows on the fake services: a signed-in player, a recorded join operation, a
// password window the test finishes by hand, and stand-ins for the scenes the rows open.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/creator/builders/input_windows.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "servers/home.h"
#include "servers/instant/list.h"
#include "servers/instant/row.h"
#include "support/app_fixture.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"

namespace instanttest {

using engine::Json;

// A password field that the test finishes by hand.
class TypedField : public creator::InputField {
 public:
  // Keeps a copy of the spec so that its onFinished can be called later, when the test decides.
  // The plain rectangle stands where the real field would, in the same parent and size.
  explicit TypedField(const creator::InputFieldSpec& spec) : spec_(spec) {
    view_ = engine::newRect(spec.x, spec.y, spec.width, spec.height, spec.parent);
  }
  std::string text() const override { return ""; }
  void setText(const std::string&) override {}
  engine::ObjectPtr view() const override { return view_; }
  void finish(const std::string& t) { spec_.onFinished(t); }

 private:
  creator::InputFieldSpec spec_;
  engine::ObjectPtr view_;
};

inline Json room(const std::string& id, int connected, Json publicData = Json::object()) {
  Json pd = {{"serverName", "World " + id},
             {"serverDesc", "Desc " + id},
             {"nickname", "Host" + id},
             {"udid", "G:host" + id},
             {"password", ""},
             {"gameMode", "Creative"},
             {"platform", "apple"},
             {"connectionType", "wifi"},
             {"artwork", 0}};
  // The caller's values win over the defaults, and the hoster is read only after this merge.
  // Passing a udid of "G:me" therefore makes the fixture's own player the host in both places.
  pd.update(publicData);
  return {
      {"id", id}, {"hoster", pd["udid"]}, {"players", Json::object()}, {"connected", connected}, {"public_data", pd}};
}

class RoomScreenTest : public test::AppTest {
 protected:
  RoomScreenTest() {
    auto& g = core::globals();
    g.gamecenter = true;
    g.udid = "G:me";
    g.userid = 5;
    g.nickname = "Me";
    g.isGoogleResize = false;
    g.firstLaunchStartAnimation = false;
    g.environment = "device";
    g.whatsHotCategories = Json::array();
    g.imgsScale = 1;
    // Holds on to the completion callback instead of calling it, so a test chooses when, or
    // whether, the join succeeds.
    g.joinServer = [this](const std::string& kind, const Json& options, std::function<void()> onJoined) {
      joins.push_back({{"kind", kind}, {"options", options}});
      joined = std::move(onJoined);
    };
    // The most recently made field replaces the earlier one in `field`, so a test finishes the
    // window that was opened last.
    creator::setInputFieldMaker([this](const creator::InputFieldSpec& spec) {
      auto f = std::make_shared<TypedField>(spec);
      field = f;
      return f;
    });
    servers::registerHomeScene();
    servers::instant::registerInstantServersScene();
    for (const char* stand : {"joinserver", "profile", "pocketmine"})
      sceneward::registerScene(stand, [](const Json&) { return engine::newGroup(); });
    creator::addRuntimeListener("restartRoomListener", [this](Json&) { ++roomListAsks; });
  }
  // The maker refers to this fixture and would outlive it, so it is taken out here.
  ~RoomScreenTest() override { creator::setInputFieldMaker(nullptr); }

  // The properties are placed on the reset stack before the scene change, so the scene finds them
  // when it is built and sees none from an earlier show().
  void show(const std::string& scene, const Json& props = Json::object()) {
    creator::sceneStack::restore();
    creator::sceneStack::update(props);
    sceneward::changeScene(scene);
    h.advance(300);
  }
  void list(const Json& rooms) {
    creator::dispatchEvent("updateInstantServers", {{"servers", rooms}});
    h.frames(2);
  }
  // Taps a room's row and presses a button of its action alert.
  void choose(const std::string& name, int button) {
    auto text = h.byText(name);
    // A failed assertion leaves only this helper, not the calling test, which goes on with its
    // next line.
    ASSERT_TRUE(text) << h.screenText();
    h.tap(text);
    h.frames(2);
    ASSERT_TRUE(native().lastAlert());
    ASSERT_EQ(native().lastAlert()->title, name);
    ASSERT_TRUE(native().clickLast(button));
    h.frames(2);
  }
  widgets::TableViewPtr tableView(const std::string& id) {
    return std::dynamic_pointer_cast<widgets::TableView>(h.byId(id));
  }
  // A list that is not on screen counts as 0, the same as a list without such rows.
  int rowsWithId(const std::string& listId, const std::string& rowId) {
    int n = 0;
    if (auto l = tableView(listId))
      for (const auto& r : l->rows) n += r->id == rowId;
    return n;
  }

  // One entry per join asked for, in order, each with its kind and the options passed.
  std::vector<Json> joins;
  std::function<void()> joined;
  std::shared_ptr<TypedField> field;
  int roomListAsks = 0;
};

}  // namespace instanttest
