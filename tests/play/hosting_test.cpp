// Starting and closing a hosted room: what HOST sends and stores, the start time-out, the close, and the
// re-announcement when the signalling link comes back.
#include "play/host/hosting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/creator/app_data.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/scene_stack.h"
#include "play/host/host_form.h"
#include "play/host/host_screen.h"
#include "play/host/permissions.h"
#include "session_fixture.h"
#include "ui/menu/menu.h"
#include "ui/scene_registry.h"

namespace {

using engine::Json;
namespace host = play::host;

// Every test here runs on the session fixture with hosting installed on top. The three event
// listeners fill the members below, so a test can check which scene events hosting raised without
// building a screen.
class Hosting : public playtest::SessionTest {
 protected:
  // The globals set here come back in the announced public data: userid and artwork as they are,
  // appstore as the platform. Writing the default app data first makes the list of stored setups
  // start empty, which the counts of saved entries below depend on.
  Hosting() {
    auto& g = core::globals();
    g.userid = 1001;
    g.artwork = 1;
    g.appstore = "google";
    EXPECT_TRUE(creator::updateAppData(creator::defaultAppData()));
    host::installHosting();
    creator::addRuntimeListener("closeScene", [this](Json& e) { closeScenes.push_back(e); });
    creator::addRuntimeListener("hostedRoomAnnouncedAgain", [this](Json& e) { announcedAgain.push_back(e); });
    creator::addRuntimeListener("hostedRoomLinkLost", [this](Json&) { ++linkLost; });
  }
  ~Hosting() override { host::resetHostingForTests(); }

  // The form starts from an empty list of setups, so no stored entry is picked in it. The
  // non-empty password is what turns the announced password into the "*" marker.
  host::HostForm privateForm() {
    host::HostForm form = host::newSetupForm(Json::array());
    form.serverName = "Castle";
    form.serverDesc = "Stone walls";
    form.gameMode = "Survival";
    form.password = "hunter2";
    return form;
  }

  // The signalling frames and the plug-in calls that HOST made, in one order-preserving list.
  std::vector<std::string> hostSteps() {
    // Only signalling frames are gathered here, in the order they were sent. Plug-in calls are
    // logged separately, by a test that sets plugin->onCall.
    std::vector<std::string> steps;
    for (auto& f : sent()) steps.push_back("signal " + f.value("action", ""));
    return steps;
  }

  // Reads the list afresh from the app data at each call, and gives an empty array while nothing
  // has been stored, so size() can be checked without a null test.
  Json savedSetups() { return creator::appData().value("hostedServers", Json::array()); }

  std::vector<Json> closeScenes, announcedAgain;
  int linkLost = 0;
};

TEST_F(Hosting, HostAnnouncesTheRoomWithOnlyThePasswordMarker) {
  std::vector<std::string> log;
  // The hook records the calls in the order they happen, which the comparison with the full list
  // at the end of this test needs.
  plugin->onCall = [&](const plugins::SimulatedMinecraftPlugin::Call& c) { log.push_back("plugin " + c.op); };
  socket().clearSent();
  host::hostNewServer(privateForm());

  auto& g = core::globals();
  ASSERT_TRUE(g.hostedServer.is_object());
  EXPECT_EQ(g.hostedServer["password"], "hunter2") << "the real password stays on this phone";
  EXPECT_EQ(g.playersInServerHosted, Json::object());
  ASSERT_EQ(sent("host.create").size(), 1u);
  const Json pub = sent("host.create")[0]["data"]["public_data"];
  EXPECT_EQ(pub["password"], "*");
  EXPECT_EQ(pub["serverName"], "Castle");
  EXPECT_EQ(pub["serverDesc"], "Stone walls");
  EXPECT_EQ(pub["gameMode"], "Survival");
  EXPECT_EQ(pub["udid"], "G:me");
  EXPECT_EQ(pub["userid"], 1001);
  EXPECT_EQ(pub["nickname"], "Me");
  EXPECT_EQ(pub["artwork"], 1);
  EXPECT_EQ(pub["platform"], "google");
  EXPECT_EQ(pub["connectionType"], "wifi");
  EXPECT_EQ(pub["appServersVersionCode"], 1);
  EXPECT_EQ(pub["public"], true);
  // This searches the raw text of the frames rather than one parsed field, so the password would
  // be found wherever in a message it had slipped in.
  for (const auto& text : socket().sent()) EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;

  // The groups reach the plug-in before its hosting restarts; the old room is closed before the new one.
  std::vector<std::string> want = {"plugin stop_hosting",         "plugin set_owner_group",
                                   "plugin set_default_group",    "plugin set_group_permission",
                                   "plugin set_group_permission", "plugin stop_hosting",
                                   "plugin start_hosting"};
  EXPECT_EQ(log, want);
  // A real room starts the plug-in with two arguments. The commands-only state, checked in the
  // time-out test, uses the same start_hosting call with an empty argument list, so the name alone
  // does not tell the two apart.
  EXPECT_EQ(plugin->calls().back().args, Json({true, false}));
  const auto steps = hostSteps();
  // host.close goes out although no room was open before. A start runs the closing step
  // regardless, and the order matters: a close sent after the create would end the new room.
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0], "signal host.close");
  EXPECT_EQ(steps[1], "signal host.create");
  EXPECT_TRUE(alertTitled("")) << "the starting alert";
  EXPECT_EQ(alertTitled("")->message, "Starting server. Please don't exit the app.");
}

TEST_F(Hosting, AnUnpickedFormIsStoredEveryTimeAndAPickedOneNever) {
  host::hostNewServer(privateForm());
  host::hostNewServer(privateForm());
  ASSERT_EQ(savedSetups().size(), 2u) << "two presses with the same values leave two entries";
  EXPECT_EQ(savedSetups()[0]["password"], "hunter2") << "the form fills the password in again";
  // The number of a picked setup belongs to the running room and is not written into the stored
  // entry.
  EXPECT_FALSE(savedSetups()[0].contains("presetServer"));

  host::HostForm picked = host::newSetupForm(savedSetups());
  // Two entries are stored and 2 must be accepted, so positions do not count from zero. The same
  // number has to come back as presetServer in the hosted room.
  ASSERT_TRUE(host::pickSetup(picked, 2));
  host::hostNewServer(picked);
  EXPECT_EQ(savedSetups().size(), 2u);
  EXPECT_EQ(core::globals().hostedServer["presetServer"], 2);
}

// Follows a successful start to its end: the confirmation sets the room id, takes the starting
// alert away, stops the timer and shows "Hosted!", whose button then raises closeScene with
// goToJoinServer.
TEST_F(Hosting, ConfirmationShowsHostedAndItsOkOpensTheServerPage) {
  host::hostNewServer(privateForm());
  receive("host.success", {{"id", "room-7"}});
  h.advance(600);  // 100 ms, then the hold that follows the starting alert's dismissal
  auto& g = core::globals();
  EXPECT_EQ(g.hosting_id, "room-7");
  EXPECT_FALSE(alertTitled("")) << "the starting alert went";
  EXPECT_FALSE(g.hosting_timer) << "the start timer was stopped";
  auto hosted = alertTitled("Hosted!");
  ASSERT_TRUE(hosted);
  native().clickAlert(hosted->id, 1);
  ASSERT_EQ(closeScenes.size(), 1u);
  EXPECT_EQ(closeScenes[0]["goToJoinServer"], true);
  // Another 30 seconds go well past the 25-second limit. A timer that had only been forgotten, but
  // not cancelled, would show the failure alert here.
  h.advance(30000);
  EXPECT_FALSE(alertTitled(host::kFailedToHostHeader));
}

TEST_F(Hosting, NoConfirmationWithin25SecondsFailsAndALateOneChangesNothing) {
  host::hostNewServer(privateForm());
  // The clock first stops 100 ms short of the limit, at 24,900 ms, where nothing may have failed
  // yet. The next step adds 200 ms, which passes the limit by 100 ms, and then the hold time,
  // because the failure alert can only follow once the starting alert has gone.
  h.advance(host::kHostingTimeoutMs - 100);
  EXPECT_FALSE(alertTitled(host::kFailedToHostHeader));
  h.advance(200 + creator::kAlertHoldMs);
  auto& g = core::globals();
  EXPECT_TRUE(alertTitled(host::kFailedToHostHeader));
  EXPECT_FALSE(alertTitled("")) << "the starting alert went";
  EXPECT_TRUE(g.hostedServer.is_null());
  EXPECT_TRUE(g.hosting_id.is_null());
  // The entry is written when HOST is pressed, not when the room is confirmed, so a failed start
  // does not lose what the user typed.
  EXPECT_EQ(savedSetups().size(), 1u) << "the stored entry stays";
  EXPECT_EQ(plugin->callNames().back(), "start_hosting") << "back in the commands-only state";
  EXPECT_EQ(plugin->calls().back().args, Json::array());
  EXPECT_FALSE(alertTitled(host::kClosedHeader)) << "a failed start shows no \"Closed\"";

  // The time-out has already cleared the room and put the plug-in back. Taking the id now would
  // leave the app with a room id but no hosted room behind it.
  receive("host.success", {{"id", "late"}});
  h.advance(500);
  EXPECT_FALSE(alertTitled("Hosted!"));
  EXPECT_TRUE(g.hosting_id.is_null());
}

TEST_F(Hosting, CloseEndsTheRoomAndClosedLeavesTheScreen) {
  host::hostNewServer(privateForm());
  receive("host.success", {{"id", "room-7"}});
  h.advance(600);  // 100 ms, then the hold that follows the starting alert's dismissal
  // The start left its own frames and calls in both records. Without clearing them, the exact
  // lists below would include them.
  socket().clearSent();
  plugin->clearCalls();
  bool left = false;
  // The factory runs when the scene is built, so the flag shows that the scene really changed and
  // not merely that a change was asked for.
  sceneward::registerScene("home", [&](const Json&) {
    left = true;
    return engine::ObjectPtr(engine::newGroup());
  });
  host::closeHostedServer(true);

  auto& g = core::globals();
  EXPECT_TRUE(g.hosting_id.is_null());
  EXPECT_TRUE(g.hostedServer.is_null());
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0]["action"], "host.close");
  // The first stop_hosting ends the room. The stop and start pair after it brings the plug-in back
  // to the commands-only state, as after a failed start.
  EXPECT_EQ(plugin->callNames(), (std::vector<std::string>{"stop_hosting", "stop_hosting", "start_hosting"}));
  auto closed = alertTitled(host::kClosedHeader);
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->message, host::kClosedMessage);
  native().clickAlert(closed->id, 1);
  h.advance(400);
  EXPECT_TRUE(left) << "Ok goes back to the scene below the hosting screen";
}

TEST_F(Hosting, TheRoomIsAnnouncedAgainWhenTheLinkComesBack) {
  host::hostNewServer(privateForm());
  receive("host.success", {{"id", "room-7"}});
  h.advance(600);  // 100 ms, then the hold that follows the starting alert's dismissal
  const Json firstData = sent("host.create")[0]["data"];
  // This click raises the one closeScene event that the last line of the test counts. The
  // re-announcement must not add a second.
  if (auto hosted = alertTitled("Hosted!")) native().clickAlert(hosted->id, 1);

  socket().serverClose();
  EXPECT_EQ(linkLost, 1) << "the host's page is told at once";
  // The client waits for its first back-off before it tries again, so the clock has to pass that
  // time before there is a new socket to open.
  h.advance(core::SignalClient::kFirstBackoffMs + 100);
  socket().open();
  // The count is 1 and not 2 because the first announcement went out over the old link. The data
  // must equal the first announcement as a whole, which also keeps the password marker in place.
  ASSERT_EQ(sent("host.create").size(), 1u) << "the new link announces the room";
  EXPECT_EQ(sent("host.create")[0]["data"], firstData);

  // The room gets a new id after each announcement, so room-8 has to replace room-7 in the
  // globals. Listeners learn of it through hostedRoomAnnouncedAgain.
  receive("host.success", {{"id", "room-8"}});
  h.advance(500);
  EXPECT_EQ(core::globals().hosting_id, "room-8");
  ASSERT_EQ(announcedAgain.size(), 1u);
  EXPECT_EQ(announcedAgain[0]["id"], "room-8");
  EXPECT_FALSE(alertTitled("Hosted!")) << "a re-announcement is not a new start";
  EXPECT_EQ(closeScenes.size(), 1u);
}

// Both the lost-link event and the new announcement depend on there being a hosted room. Without
// one, a reconnect passes silently and announceAgain returns false.
TEST_F(Hosting, WithoutARoomANewLinkAnnouncesNothing) {
  socket().serverClose();
  h.advance(core::SignalClient::kFirstBackoffMs + 100);
  socket().open();
  EXPECT_TRUE(sent("host.create").empty());
  EXPECT_EQ(linkLost, 0);
  EXPECT_FALSE(host::announceAgain());
}

TEST_F(Hosting, InTheSimulatorNothingIsSentAndTheStartFails) {
  core::globals().environment = "simulator";
  core::globals().voiceFix = true;
  socket().clearSent();
  plugin->clearCalls();
  host::hostNewServer(privateForm());
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(plugin->calls().empty());
  ASSERT_TRUE(alertTitled(""));
  EXPECT_EQ(alertTitled("")->message, "Starting. Please don't exit the app.");
  // No confirmation can come because nothing was sent, yet the start timer still runs. The
  // simulator therefore ends in the ordinary time-out path, which clears the room.
  h.advance(host::kHostingTimeoutMs + 100 + creator::kAlertHoldMs);
  EXPECT_TRUE(alertTitled(host::kFailedToHostHeader));
  EXPECT_TRUE(core::globals().hostedServer.is_null());
}

TEST_F(Hosting, AJoinedPlayersDotCommandsAreCheckedAgainstItsGroup) {
  host::HostForm form = privateForm();
  host::hostNewServer(form);
  receive("host.success", {{"id", "room-7"}});
  const Json offer = {{"type", "offer"}, {"sdp", "o"}, {"gcid", "G:ann"}, {"nickname", "Ann"}, {"password", "hunter2"}};
  // The offer carries the room's real password, so p1 is let in and gets the group guest, on which
  // the command checks below depend.
  receive("host.connect", {{"peer_id", "p1"}, {"data", offer}});
  h.frames(3);
  ASSERT_EQ(host::groupOf("p1"), "guest");
  socket().clearSent();

  struct Case {
    std::string peer, line;
    std::string reply;  // "" when nothing is answered
  } cases[] = {
      {"p1", ".coord", "Running .coord."},
      {"p1", ".kick Bob", "Your group guest may not use .kick."},
      {"p1", "hello all", ""},     // plain chat is no command
      {"stranger", ".coord", ""},  // not in the world: not run, not answered
  };
  for (const auto& c : cases) {
    // Clearing before each line makes the reply count belong to that line alone.
    socket().clearSent();
    receive("host.message", {{"peer_id", c.peer}, {"data", {{"msg_type", "game.chat"}, {"text", c.line}}}});
    auto replies = sent("toclient.message");
    if (c.reply.empty()) {
      EXPECT_TRUE(replies.empty()) << c.peer << " " << c.line;
      continue;
    }
    ASSERT_EQ(replies.size(), 1u) << c.line;
    EXPECT_EQ(replies[0]["data"]["peer_id"], c.peer);
    // The message is nested twice: the outer data names the peer to deliver to, the inner data is
    // the chat message that peer receives.
    EXPECT_EQ(replies[0]["data"]["data"]["text"], c.reply) << c.line;
  }
}

TEST_F(Hosting, CloseServersLabelPulsesWhileTheScreenIsShown) {
  // The menu frame, the toolbar gesture and the scene stack live outside the fixture, so they are
  // reset here. The first two are reset again at the end for the tests that follow.
  menu::resetMenuFrame();
  creator::resetToolbarGesture();
  creator::sceneStack::restore();
  host::registerHostScene();
  sceneward::registerScene("home", [](const Json&) { return engine::ObjectPtr(engine::newGroup()); });
  host::hostNewServer(privateForm());
  receive("host.success", {{"id", "room-7"}});
  h.advance(600);
  if (auto hosted = alertTitled("Hosted!")) native().clickAlert(hosted->id, 1);
  creator::sceneStack::insert({{"prevScene", "home"}, {"section", "host"}});
  sceneward::changeScene("host");
  h.advance(400);
  auto label = h.byId("closeServerLabel");
  ASSERT_TRUE(label) << h.screenText();
  h.advance(500);  // near the top of the first step, 900 ms after the build
  const float grown = label->xScale;
  // The label is now about 1900 ms old: 400 + 500 + 1000. One swing up and back takes about two
  // seconds, so it is nearly at its normal size, and the next 1000 ms bring it to 2900 ms, near
  // the top again.
  h.advance(1000);  // near the end of the way back
  const float shrunk = label->xScale;
  EXPECT_GT(grown, 1.08f);
  EXPECT_LT(shrunk, 1.02f);
  h.advance(1000);
  EXPECT_GT(label->xScale, 1.05f) << "and again";
  creator::dispatchEvent("clearLocalTimersAndListeners");
  const float stopped = label->xScale;
  // The wait is not a whole number of swings, so a pulse that was still running would show a
  // different scale here.
  h.advance(1500);
  EXPECT_FLOAT_EQ(label->xScale, stopped) << "leaving stops the pulse";
  menu::resetMenuFrame();
  creator::resetToolbarGesture();
}

TEST_F(Hosting, TheInstallFillsTheHostingScreensSlots) {
  // The slots are checked with ASSERT because the line after next calls one of them, and an empty
  // slot must not be called.
  ASSERT_TRUE(host::hostNewServerSlot());
  ASSERT_TRUE(host::closeHostedServerSlot());
  host::hostNewServerSlot()(privateForm());
  EXPECT_TRUE(core::globals().hostedServer.is_object());
}

}  // namespace
