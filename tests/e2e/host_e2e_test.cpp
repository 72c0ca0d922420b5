// The app, headless, hosts a private room against the development peers on 127.0.0.1: the backend and the
// signalling server run in-process on free ports, the app fills in its hosting screen and presses HOST, and
// scripted joining phones join the room it announced, with the right and a wrong password, until it is full, and
// send dot commands into it. The signalling server is also restarted under the hosted room. Sockets complete in
// real time while the app's clock is virtual, so waits step frames without moving virtual time, bounded by a
// real-time deadline.
#include <gtest/gtest.h>

#ifdef ZONDREL_E2E_PEERS
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/creator/scramble.h"
#include "core/globals.h"
#include "core/signal.h"
#include "devpeer/backend.h"
#include "devpeer/join_client.h"
#include "devpeer/settings.h"
#include "devpeer/signal_hub.h"
#include "e2e/peers.h"
#include "engine/services/device.h"
#include "engine/services/http.h"
#include "engine/services/native.h"
#include "engine/services/websocket.h"
#include "play/host/host_screen.h"
#include "play/host/hosting.h"
#include "play/joinserver/joinserver.h"
#include "play/main/adverts.h"
#include "play/main/main.h"
#include "play/main/startup.h"
#include "servers/home.h"
#include "support/app_fixture.h"
#include "support/harness.h"
#include "ui/sceneward.h"

namespace {

using devpeer::JoinState;
using engine::Json;
constexpr const char* kRoomPassword = "Quartz9";
constexpr const char* kRoomName = "Quartz Bay";
constexpr auto kPeerWait = std::chrono::seconds(10);

class HostEndToEnd : public test::e2e::PeersEndToEnd {
 protected:
  void TearDown() override {
    for (auto& p : phones) p->stop();
    PeersEndToEnd::TearDown();
  }

  void resetState() override {
    test::resetAppState();
    play::host::resetHostingForTests();
  }

  // Brings the app up as the executable does, with the screens this road needs.
  void startApp() {
    static const bool kScenesAdded = [] {
      play::addSceneInstaller([] {
        servers::registerHomeScene();
        play::host::registerHostScene();
        play::host::installHosting();
        play::joinserver::registerJoinServerScene();
      });
      return true;
    }();
    (void)kScenesAdded;
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_EQ(sceneward::getCurrScene(), "home");
    ASSERT_TRUE(waitFor([] { return core::globals().signal->connected(); }));
  }

  void typeInto(const std::string& placeholderOrId, const std::string& text) {
    auto target = h->byText(placeholderOrId);
    if (!target) target = h->byId(placeholderOrId);
    ASSERT_TRUE(target) << placeholderOrId << ": " << h->screenText();
    h->tap(target);
    h->advance(400);
    ASSERT_TRUE(native().typeText(text)) << placeholderOrId;
    // A tap beside the field ends the editing, as it does for the user.
    h->tap(core::globals()._W / 2, 10);
    h->advance(400);
  }

  // What the user does: the hosting screen from the home page, name, description, "Private" with its password,
  // HOST; then "Ok" on "Hosted!", which opens the running-server page.
  void hostPrivateRoom() {
    creator::sceneStack::insert({{"prevScene", "home"}, {"section", "host"}});
    sceneward::changeScene("host", "overFromBottom");
    h->advance(600);
    ASSERT_EQ(sceneward::getCurrScene(), "host");
    typeInto("Server name...", kRoomName);
    typeInto("Server description...", "Crystal caves by the sea");
    h->tap("Private");
    h->advance(400);
    typeInto("hostPassword", kRoomPassword);
    h->tap("Save");
    h->advance(400);
    h->tap("HOST");
    h->frames(2);
    ASSERT_TRUE(waitFor([&] { return !core::globals().hosting_id.is_null(); })) << "the server confirms the room";
    h->advance(600);
    auto hosted = alertTitled("Hosted!");
    ASSERT_TRUE(hosted) << ::testing::PrintToString(alertTitles());
    native().clickAlert(hosted->id, 1);
    h->advance(600);
    ASSERT_EQ(sceneward::getCurrScene(), play::joinserver::kJoinServerScene);
    ASSERT_TRUE(waitFor([&] { return h->has("CLOSE SERVER"); })) << "the room is found: " << h->screenText();
    if (h->has("GOT IT")) {
      h->advance(1100);
      h->tap("GOT IT");
      h->advance(600);
    }
  }

  devpeer::JoinClient& phone(const std::string& udid, const std::string& nickname) {
    devpeer::JoinOptions o;
    o.port = signal->port();
    o.udid = udid;
    o.nickname = nickname;
    o.console = [](const std::string&) {};
    phones.push_back(std::make_unique<devpeer::JoinClient>(o));
    phones.back()->start();
    return *phones.back();
  }

  // The phone finds the room and offers to join; the app answers on its own turn of the loop.
  JoinState joinWith(devpeer::JoinClient& p, const std::string& password) {
    const std::string id = p.find_room(kRoomName, kPeerWait);
    EXPECT_FALSE(id.empty()) << "the room is listed";
    if (id.empty()) return JoinState::Idle;
    p.join(id, password);
    waitFor([&] { return p.state() != JoinState::Offered; });
    return p.state();
  }

  const engine::OpenAlert* alertTitled(const std::string& title) {
    for (const auto& a : native().alerts())
      if (a.title == title) return &a;
    return nullptr;
  }
  std::vector<std::string> alertTitles() {
    std::vector<std::string> out;
    for (const auto& a : native().alerts()) out.push_back(a.title);
    return out;
  }

  std::vector<std::unique_ptr<devpeer::JoinClient>> phones;
};

TEST_F(HostEndToEnd, JoinersAreCheckedAgainstThePasswordAndTheRoomsSize) {
  startApp();
  hostPrivateRoom();
  EXPECT_TRUE(h->has("QUARTZ BAY")) << h->screenText();

  auto& ann = phone("G:devjoiner", "DevJoiner");
  ASSERT_EQ(joinWith(ann, kRoomPassword), JoinState::Joined) << ann.deny_reason();
  ASSERT_TRUE(waitFor([&] { return h->has("DevJoiner"); })) << "the joiner appears on the page: " << h->screenText();
  ASSERT_TRUE(waitFor([&] { return h->has("2/4 PLAYERS"); })) << h->screenText();

  auto& eve = phone("G:eve", "Eve");
  EXPECT_EQ(joinWith(eve, "quartz9"), JoinState::Denied);
  EXPECT_EQ(eve.deny_reason(), "Wrong password");
  eve.stop();

  auto& bo = phone("G:bo", "Bo");
  auto& cy = phone("G:cy", "Cy");
  ASSERT_EQ(joinWith(bo, kRoomPassword), JoinState::Joined);
  ASSERT_EQ(joinWith(cy, kRoomPassword), JoinState::Joined);
  auto& dee = phone("G:dee", "Dee");
  // A full room may already be marked full in the list; the app refuses a fifth player all the same.
  const std::string id = dee.find_room(kRoomName, kPeerWait);
  ASSERT_FALSE(id.empty());
  dee.join(id, kRoomPassword);
  ASSERT_TRUE(waitFor([&] { return dee.state() != JoinState::Offered; }));
  EXPECT_EQ(dee.state(), JoinState::Denied);
  EXPECT_EQ(dee.deny_reason(), "Server full");
  EXPECT_TRUE(waitFor([&] { return h->has("4/4 PLAYERS"); })) << h->screenText();
  // The pictures come from the backend's folders.
  EXPECT_TRUE(waitFor(
      [&] { return h->allById("joinserverAvatarSpinner").empty() && h->byId("joinserverArtwork") != nullptr; }));
  h->advance(400);
  if (const char* keep = std::getenv("ZONDREL_SCREENSHOTS")) h->screenshot(std::string(keep) + "/host_e2e_page.png");

  // Nothing the app sent to the signalling server or the backend carries the real password; the joiners' own
  // offers carry what they typed.
  devpeer::ConnId app = 0;
  for (const auto& f : signal->hub().frames())
    if (f.text.find("\"host.create\"") != std::string::npos) app = f.conn;
  ASSERT_NE(app, 0u);
  for (const auto& f : signal->hub().frames()) {
    if (f.conn != app) continue;
    EXPECT_EQ(f.text.find(kRoomPassword), std::string::npos) << f.text;
  }
  for (const auto& r : backend->core().requests())
    EXPECT_EQ(r.params.dump().find(kRoomPassword), std::string::npos) << r.name;
  for (const auto& room : ann.rooms()) EXPECT_EQ(room["public_data"]["password"], "*");
}

TEST_F(HostEndToEnd, AJoinedPlayersDotCommandsReachThePermissionGroups) {
  startApp();
  hostPrivateRoom();
  auto& ann = phone("G:devjoiner", "DevJoiner");
  ASSERT_EQ(joinWith(ann, kRoomPassword), JoinState::Joined);
  ann.say(".coord");
  ann.say(".kick Bo");
  ann.say("hello everyone");
  ASSERT_TRUE(waitFor([&] { return ann.replies().size() >= 2; }));
  EXPECT_EQ(ann.replies()[0], "Running .coord.") << "the default group may use .coord";
  EXPECT_EQ(ann.replies()[1], "Your group guest may not use .kick.");
  // A stranger on the signalling server cannot have lines run in the world.
  auto& mallory = phone("G:mallory", "Mallory");
  mallory.say(".coord");
  ann.say(".info");
  ASSERT_TRUE(waitFor([&] { return ann.replies().size() >= 3; }));
  EXPECT_TRUE(mallory.replies().empty());
}

TEST_F(HostEndToEnd, AfterTheSignallingServerRestartsTheRoomIsAnnouncedAgain) {
  startApp();
  hostPrivateRoom();
  signal->stop();
  ASSERT_TRUE(waitFor([] { return !core::globals().signal->connected(); }));
  EXPECT_TRUE(waitFor([&] { return h->has(play::joinserver::kLinkLostNotice); })) << h->screenText();
  signal = test::e2e::makeSignal(signalPort);
  ASSERT_EQ(signal->start(), signalPort);
  // The client waits its back-off on the app's clock before it tries again.
  bool back = false;
  for (int i = 0; i < 20 && !back; ++i) {
    h->advance(1000);
    back = waitFor([] { return core::globals().signal->connected(); });
  }
  ASSERT_TRUE(back);
  auto announced = [&] {
    for (const auto& f : signal->hub().frames())
      if (f.text.find("\"host.create\"") != std::string::npos) return true;
    return false;
  };
  ASSERT_TRUE(waitFor(announced)) << "the new link announces the room";
  EXPECT_TRUE(waitFor([&] { return h->has(play::joinserver::kAnnouncedAgainNotice); })) << h->screenText();
  EXPECT_TRUE(core::globals().hosting_id.is_string());
  EXPECT_FALSE(alertTitled("Hosted!")) << "not a new start";

  auto& ann = phone("G:devjoiner", "DevJoiner");
  EXPECT_EQ(joinWith(ann, kRoomPassword), JoinState::Joined) << "the room is there to join again";
  EXPECT_TRUE(waitFor([&] { return h->has("DevJoiner"); })) << h->screenText();
}

}  // namespace
#else
TEST(HostEndToEnd, NeedsTheDevelopmentPeers) { GTEST_SKIP() << "built without the development peers"; }
#endif
