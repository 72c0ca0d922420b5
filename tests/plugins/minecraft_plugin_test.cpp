#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "play/MinecraftEnums.h"
#include "plugins/minecraft.h"
#include "plugins/minecraft_simulated.h"
#include "support/harness.h"

namespace {

using engine::Json;
using plugins::MinecraftEvent;
using plugins::SimulatedMinecraftPlugin;
namespace ev = plugins::events;
namespace st = plugins::states;

// The frame number is kept next to the event because the spacing of events is tested as well as
// their order.
struct Seen {
  int64_t frame;
  MinecraftEvent event;
};

// Listens on a plug-in and notes each event with the frame it came in.
struct Recorder {
  test::Harness& h;
  std::vector<Seen> seen;
  // The returned function points back at this recorder, so the recorder must stay where it is and
  // outlive the last frame that can deliver an event.
  plugins::MinecraftListener listener() {
    return [this](const MinecraftEvent& e) { seen.push_back({h.rt().frameCount(), e}); };
  }
  // "65538:8", "65539:sdp/offer/false" ...: enough to compare orders in a table.
  std::vector<std::string> summary() const {
    // States become "65538:" plus the number and RTC events get their name, type and side; other
    // events are reduced to the bare code, so their parameters are not compared here.
    std::vector<std::string> out;
    for (const auto& s : seen) {
      std::string line = std::to_string(s.event.type);
      const Json& p = s.event.param;
      if (s.event.type == ev::StatusChanged) line += ":" + p.dump();
      if (s.event.type == ev::RTC)
        line += ":" + p["name"].get<std::string>() + "/" + p["type"].get<std::string>() + "/" +
                (p["hosting"].get<bool>() ? "host" : "join");
      out.push_back(line);
    }
    return out;
  }
};

// A simulated plug-in on a fresh engine, with a recorder listening from the start.
struct Listened {
  // Member order matters: the harness comes first, because the plug-in works on its engine and the
  // recorder holds a reference to it. Destruction runs the other way round, so the engine goes
  // last.
  test::Harness h;
  SimulatedMinecraftPlugin plugin;
  Recorder rec{h};
  Listened() { plugin.add_listener(rec.listener()); }
};

// Covers the operations whose outcome is seen through events alone. on_client_sdp is left out
// since it returns a value, which the caller checks separately.
void callEveryOperation(plugins::MinecraftPlugin& p) {
  p.set_local_port(19100);
  p.start_engine();
  p.start_hosting();
  p.start_hosting(true, false);
  p.stop_hosting();
  p.set_owner_group("owner");
  p.set_default_group("guest");
  p.set_group_permission("guest", {"coord", "give"});
  p.on_client_ice("p1", "cand");
  p.client_disconnect("p1");
  p.create_joining_offer();
  p.on_server_sdp("answer", "sdp");
  p.on_server_ice("cand");
  p.disconnect_from_server();
  p.connect_to_pe_host("127.0.0.1", 19132);
}

TEST(MinecraftPluginSubstitute, AnyKindButSimulatedDoesNothingAndRefusesJoiners) {
  for (const std::string kind : {"", "none", "native", "Simulated"}) {
    SCOPED_TRACE("kind '" + kind + "'");
    test::Harness h;
    auto plugin = plugins::loadMinecraftPlugin(kind);
    // An unknown kind still yields an object, so callers can use the plug-in without testing for
    // null.
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(dynamic_cast<SimulatedMinecraftPlugin*>(plugin.get()), nullptr);
    Recorder rec{h};
    plugin->add_listener(rec.listener());
    callEveryOperation(*plugin);
    EXPECT_FALSE(plugin->on_client_sdp("p1", "offer", "sdp"));
    // Events come with later frames, so an empty record means little until some have run.
    h.frames(30);
    EXPECT_TRUE(rec.seen.empty());
  }
}

TEST(MinecraftPluginSimulated, LoadsByKind) {
  test::Harness h;
  EXPECT_NE(dynamic_cast<SimulatedMinecraftPlugin*>(plugins::loadMinecraftPlugin("simulated").get()), nullptr);
}

TEST(MinecraftPluginSimulated, EachOperationReportsItsEventsInOrderOnePerFrame) {
  struct Case {
    const char* name;
    std::function<void(SimulatedMinecraftPlugin&)> op;
    std::vector<std::string> expected;
  };
  const std::string sc = std::to_string(ev::StatusChanged) + ":";
  const std::string rtc = std::to_string(ev::RTC) + ":";
  // Expected strings are in order of arrival. Creating a joining offer, for example, gives state
  // 8, the offer, an ICE candidate and state 9, so four frames deliver it.
  const std::vector<Case> cases = {
      {"start_engine", [](auto& p) { p.start_engine(); }, {std::to_string(ev::EngineStarted), sc + "1"}},
      {"start_hosting commands only", [](auto& p) { p.start_hosting(); }, {sc + "6"}},
      {"start_hosting online", [](auto& p) { p.start_hosting(true, true); }, {sc + "6"}},
      {"stop_hosting", [](auto& p) { p.stop_hosting(); }, {sc + "7"}},
      {"create_joining_offer",
       [](auto& p) { p.create_joining_offer(); },
       {sc + "8", rtc + "sdp/offer/join", rtc + "ice/ice/join", sc + "9"}},
      {"on_server_sdp", [](auto& p) { p.on_server_sdp("answer", "x"); }, {sc + "10", sc + "11"}},
      {"on_client_sdp accepted",
       [](auto& p) { EXPECT_TRUE(p.on_client_sdp("peer-7", "offer", "x")); },
       {rtc + "sdp/answer/host", rtc + "ice/ice/host"}},
      {"connect_to_pe_host", [](auto& p) { p.connect_to_pe_host("127.0.0.1", 19132); }, {sc + "2", sc + "3"}},
      {"disconnect_from_server", [](auto& p) { p.disconnect_from_server(); }, {sc + "12"}},
      {"quiet operations",
       [](auto& p) {
         p.set_local_port(19100);
         p.set_owner_group("owner");
         p.set_default_group("guest");
         p.set_group_permission("guest", {"coord"});
         p.on_client_ice("peer-7", "c");
         p.client_disconnect("peer-7");
         p.on_server_ice("c");
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Listened t;
    c.op(t.plugin);
    // Delivery waits for the next frame, so code that calls an operation is not re-entered by its
    // own listener halfway through.
    EXPECT_TRUE(t.rec.seen.empty()) << "no event may reach a listener inside the operation";
    // Five frames more than the expected events need, so that a surplus event would also arrive
    // and spoil the comparison. Four expected events give nine frames.
    t.h.frames(static_cast<int>(c.expected.size()) + 5);
    EXPECT_EQ(t.rec.summary(), c.expected);
    // Strictly greater, not equal: two events in the same frame would fail even if their order
    // were right.
    for (size_t i = 1; i < t.rec.seen.size(); ++i) EXPECT_GT(t.rec.seen[i].frame, t.rec.seen[i - 1].frame);
  }
}

TEST(MinecraftPluginSimulated, RtcEventsCarryTheFieldsTheRelayReads) {
  Listened t;
  t.plugin.create_joining_offer();
  ASSERT_TRUE(t.plugin.on_client_sdp("peer-7", "offer", "offer-1"));
  t.h.frames(10);
  const auto& rec = t.rec;
  // Four events from the joining offer and two from the accepted joiner share one queue, first
  // come first served. The indexes below rest on that: 1 and 2 are the joining side, 4 and 5 the
  // hosting side.
  ASSERT_EQ(rec.seen.size(), 6u);
  const Json offer = rec.seen[1].event.param;
  EXPECT_EQ(offer["name"], "sdp");
  EXPECT_EQ(offer["hosting"], false);
  EXPECT_EQ(offer["type"], "offer");
  EXPECT_FALSE(offer["sdp"].get<std::string>().empty());
  const Json candidate = rec.seen[2].event.param;
  EXPECT_EQ(candidate["name"], "ice");
  EXPECT_FALSE(candidate["ice"].get<std::string>().empty());
  const Json answer = rec.seen[4].event.param;
  EXPECT_EQ(answer["name"], "sdp");
  EXPECT_EQ(answer["hosting"], true);
  // The host's events name the joiner they are meant for, since one host may serve several. The
  // value is the id given to on_client_sdp, here "peer-7".
  EXPECT_EQ(answer["client_id"], "peer-7");
  EXPECT_EQ(answer["type"], "answer");
  const Json hostCandidate = rec.seen[5].event.param;
  EXPECT_EQ(hostCandidate["hosting"], true);
  EXPECT_EQ(hostCandidate["client_id"], "peer-7");
  EXPECT_FALSE(hostCandidate["ice"].get<std::string>().empty());
}

TEST(MinecraftPluginSimulated, EveryListenerGetsEveryEvent) {
  test::Harness h;
  SimulatedMinecraftPlugin plugin;
  // Two recorders on one plug-in: an event that was used up by the first listener would leave the
  // second one short.
  Recorder a{h}, b{h};
  plugin.add_listener(a.listener());
  plugin.add_listener(b.listener());
  plugin.start_engine();
  h.frames(5);
  EXPECT_EQ(a.summary().size(), 2u);
  EXPECT_EQ(a.summary(), b.summary());
}

TEST(MinecraftPluginSimulated, ARoomTakesThreeJoinersAndAFreedPlaceIsTakenAgain) {
  test::Harness h;
  SimulatedMinecraftPlugin plugin;
  EXPECT_TRUE(plugin.on_client_sdp("a", "offer", "x"));
  EXPECT_TRUE(plugin.on_client_sdp("b", "offer", "x"));
  EXPECT_TRUE(plugin.on_client_sdp("c", "offer", "x"));
  // Places are counted by id, not by offer. This fourth call leaves three joiners, so the refusal
  // of "d" that follows is due to a, b and c.
  EXPECT_TRUE(plugin.on_client_sdp("a", "offer", "again")) << "a joiner offering again keeps its place";
  EXPECT_FALSE(plugin.on_client_sdp("d", "offer", "x"));
  plugin.client_disconnect("b");
  EXPECT_TRUE(plugin.on_client_sdp("d", "offer", "x"));
  // Stopping the room frees the places still held, now a, c and d, without a disconnect for each.
  plugin.stop_hosting();
  EXPECT_TRUE(plugin.joiners().empty());
}

TEST(MinecraftPluginSimulated, RecordsEveryCallWithItsArgumentsInOrder) {
  test::Harness h;
  SimulatedMinecraftPlugin plugin;
  std::vector<std::string> merged;
  // The hook is set before the first call, so its list can be held against the plug-in's own
  // record, name by name.
  plugin.onCall = [&](const SimulatedMinecraftPlugin::Call& c) { merged.push_back(c.op); };
  plugin.set_owner_group("owner");
  plugin.set_group_permission("guest", {"coord", "give"});
  plugin.stop_hosting();
  plugin.start_hosting(true, false);
  plugin.connect_to_pe_host("10.0.0.2", 19133);
  const auto& calls = plugin.calls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(plugin.callNames(), merged);
  EXPECT_EQ(calls[0].op, "set_owner_group");
  EXPECT_EQ(calls[0].args, Json::array({"owner"}));
  // Arguments are stored as one list in call order, so the permissions stay a list inside it and
  // do not run on after the group's name.
  EXPECT_EQ(calls[1].args, Json::parse(R"(["guest", ["coord", "give"]])"));
  EXPECT_EQ(calls[2].args, Json::array());
  EXPECT_EQ(calls[3].args, Json::array({true, false}));
  EXPECT_EQ(calls[4].args, Json::array({"10.0.0.2", 19133}));
}

// Each row first sets a switch on the plug-in and then runs the operation it affects. The switches
// let other tests play a refusal or a connection that hangs.
TEST(MinecraftPluginSimulated, HooksRefuseSwallowSilenceAndEmit) {
  struct Case {
    const char* name;
    std::function<void(SimulatedMinecraftPlugin&)> setup;
    std::function<void(SimulatedMinecraftPlugin&)> op;
    std::vector<std::string> expected;
  };
  const std::string sc = std::to_string(ev::StatusChanged) + ":";
  const std::vector<Case> cases = {
      {"refused joiner gets no answer",
       [](auto& p) { p.setAcceptJoiners(false); },
       [](auto& p) { EXPECT_FALSE(p.on_client_sdp("a", "offer", "x")); },
       {}},
      {"swallowed PocketMine join",
       [](auto& p) { p.setSwallowConnect(true); },
       [](auto& p) { p.connect_to_pe_host("127.0.0.1", 19132); },
       {}},
      {"swallowed instant join",
       [](auto& p) { p.setSwallowJoiningOffer(true); },
       [](auto& p) { p.create_joining_offer(); },
       {}},
      {"automatic events off",
       [](auto& p) { p.setAutoEvents(false); },
       [](auto& p) {
         p.start_engine();
         p.create_joining_offer();
         // Turning automatic events off silences the answer but not the decision: the joiner is
         // still accepted.
         EXPECT_TRUE(p.on_client_sdp("a", "offer", "x"));
       },
       {}},
      {"emitted events follow the queue",
       [](auto& p) { p.setAutoEvents(false); },
       [](auto& p) {
         // Hand-made events do not depend on the automatic ones, so a test can turn those off and
         // script its own sequence, which arrives through the frames like the rest.
         p.emit(ev::NewBan, {{"peerUsername", "Steve"}, {"peerID", "a"}});
         p.emitState(st::JoiningConnected);
       },
       {std::to_string(ev::NewBan), sc + "11"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Listened t;
    c.setup(t.plugin);
    c.op(t.plugin);
    t.h.frames(10);
    EXPECT_EQ(t.rec.summary(), c.expected);
    EXPECT_FALSE(t.plugin.calls().empty());
  }
}

TEST(MinecraftPluginSimulated, EventsStillQueuedWhenThePluginGoesAreDropped) {
  test::Harness h;
  int delivered = 0;
  {
    SimulatedMinecraftPlugin plugin;
    plugin.add_listener([&](const MinecraftEvent&) { ++delivered; });
    // Leaves four events in the queue. The plug-in ends with this block before a frame has run, so
    // nothing has been delivered yet.
    plugin.create_joining_offer();
  }
  // These frames would run into a destroyed plug-in if its queued work were still scheduled. A
  // count of 0 shows that the queue went with it.
  h.frames(10);
  EXPECT_EQ(delivered, 0);
}

TEST(MinecraftEnums, KeysGiveTheCodes) {
  using play::MinecraftEnums::lookup;
  const std::vector<std::pair<std::string, int>> cases = {
      {"MinecraftPluginState_MinecraftPluginStateNone", 0},
      {"MinecraftPluginState_MinecraftPluginStateConnectedToPEHost", 3},
      {"MinecraftPluginState_MinecraftPluginStateHostingStopped", 7},
      {"MinecraftPluginState_MinecraftPluginStateJoiningConnected", 11},
      {"MinecraftPluginState_MinecraftPluginStateStopped", 13},
      {"MinecraftPluginEvent_MinecraftPluginEventStart", 65536},
      {"MinecraftPluginEvent_MinecraftPluginEventEngineStarted", 65536},
      {"MinecraftPluginEvent_MinecraftPluginEventStatusChanged", 65538},
      {"MinecraftPluginEvent_MinecraftPluginEventRTC", 65539},
      {"MinecraftPluginEvent_MinecraftPluginEventGodPlayerStatus", 65541},
      {"MinecraftPluginEvent_MinecraftPluginEventEnd", 65542},
  };
  for (const auto& [key, code] : cases) EXPECT_EQ(lookup(key), code) << key;
  // A lookup needs the full key with its group in front; the second half alone is unknown and
  // gives no value, not 0, which is a real code.
  EXPECT_EQ(lookup("MinecraftPluginStateJoiningConnected"), std::nullopt);
  // States 0 to 13 make 14 keys. The events have 8, one more than the seven codes from 65536 to
  // 65542, as Start and EngineStarted share 65536.
  EXPECT_EQ(play::MinecraftEnums::keys().size(), 14u + 8u);
  EXPECT_EQ(play::MinecraftEnums::stateName(11), "JoiningConnected");
  // Going back from the shared code 65536, the real event wins over the range marker Start.
  EXPECT_EQ(play::MinecraftEnums::eventName(65536), "EngineStarted");
  // A code without a name comes back as its digits, so a log line stays readable for unknown
  // numbers.
  EXPECT_EQ(play::MinecraftEnums::stateName(99), "99");
}

}  // namespace
