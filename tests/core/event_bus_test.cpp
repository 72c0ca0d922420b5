#include "core/creator/event_bus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using creator::addRuntimeListener;
using creator::dispatchEvent;
using creator::removeRuntimeListener;
using engine::Json;

class EventBus : public ::testing::Test {
 protected:
  void SetUp() override { creator::resetRuntimeListeners(); }
  void TearDown() override { creator::resetRuntimeListeners(); }

  // A listener that records "<tag><self_listenerid>" each time it is called.
  creator::RuntimeListener recorder(const std::string& tag) {
    return [this, tag](Json& e) { calls.push_back(tag + std::to_string(e["self_listenerid"].get<int>())); };
  }
  std::vector<std::string> calls;
};

TEST_F(EventBus, CallsLastRegisteredFirstWithPositions) {
  EXPECT_EQ(addRuntimeListener("ev", recorder("A")), 1);
  EXPECT_EQ(addRuntimeListener("ev", recorder("B")), 2);
  EXPECT_EQ(addRuntimeListener("ev", recorder("C")), 3);
  addRuntimeListener("other", recorder("X"));
  dispatchEvent("ev");
  EXPECT_EQ(calls, (std::vector<std::string>{"C3", "B2", "A1"}));
}

TEST_F(EventBus, EventRecordIsSharedAndNamed) {
  std::vector<Json> seen;
  addRuntimeListener("ev", [&](Json& e) { seen.push_back(e); });
  addRuntimeListener("ev", [&](Json& e) {  // called first
    seen.push_back(e);
    e["touchedBy"] = "first";
  });

  Json out = dispatchEvent("ev");
  ASSERT_EQ(seen.size(), 2u);
  // Without a record the listeners get only the name and their position.
  EXPECT_EQ(seen[0], (Json{{"name", "ev"}, {"self_listenerid", 2}}));
  // Same record for every listener: what the first wrote the next one sees, and so does the caller.
  EXPECT_EQ(seen[1]["touchedBy"], "first");
  EXPECT_EQ(out["self_listenerid"], 1);

  seen.clear();
  dispatchEvent("ev", Json{{"name", "kept"}, {"pms", {1, 2}}});
  EXPECT_EQ(seen[0]["name"], "kept");
  EXPECT_EQ(seen[0]["pms"], Json({1, 2}));
}

TEST_F(EventBus, DispatchWithoutListenersDoesNothing) {
  Json out = dispatchEvent("nobody", Json{{"x", 1}});
  EXPECT_EQ(out, (Json{{"x", 1}, {"name", "nobody"}}));
  addRuntimeListener("ev", recorder("A"));
  removeRuntimeListener("ev");
  dispatchEvent("ev");
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventBus, ListenerRemovingItselfLeavesTheOthers) {
  addRuntimeListener("ev", recorder("A"));
  addRuntimeListener("ev", [this](Json& e) {
    calls.push_back("B" + std::to_string(e["self_listenerid"].get<int>()));
    removeRuntimeListener("ev", e["self_listenerid"].get<int>());
  });
  addRuntimeListener("ev", recorder("C"));
  dispatchEvent("ev");
  EXPECT_EQ(calls, (std::vector<std::string>{"C3", "B2", "A1"}));
  calls.clear();
  dispatchEvent("ev");
  EXPECT_EQ(calls, (std::vector<std::string>{"C2", "A1"}));
}

TEST_F(EventBus, HandOverRemovesAllByNameThenItself) {
  // The usual screen hand-over: drop own listeners of another name, then itself.
  addRuntimeListener("updateNewPMs", recorder("P"));
  addRuntimeListener("clearLocalTimersAndListeners", recorder("other"));
  addRuntimeListener("clearLocalTimersAndListeners", [this](Json& e) {
    calls.push_back("self");
    removeRuntimeListener("updateNewPMs");
    removeRuntimeListener("clearLocalTimersAndListeners", e["self_listenerid"].get<int>());
  });
  dispatchEvent("clearLocalTimersAndListeners");
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "other1"}));
  EXPECT_EQ(creator::runtimeListenerCount("updateNewPMs"), 0u);
  EXPECT_EQ(creator::runtimeListenerCount("clearLocalTimersAndListeners"), 1u);
}

TEST_F(EventBus, RemovingOthersOfTheSameNameNeitherSkipsNorRepeats) {
  struct Case {
    const char* what;
    int removePosition;  // removed by the listener at position 3 of 4 while it runs
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      // A lower one goes: the walk must still reach B and A, each once, at their new positions.
      {"below", 2, {"D4", "R3", "A1"}},
      // A higher one (already called) goes: the positions below are untouched.
      {"above", 4, {"D4", "R3", "B2", "A1"}},
      {"outside", 9, {"D4", "R3", "B2", "A1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    creator::resetRuntimeListeners();
    calls.clear();
    addRuntimeListener("ev", recorder("A"));
    addRuntimeListener("ev", recorder("B"));
    int pos = c.removePosition;
    addRuntimeListener("ev", [this, pos](Json& e) {
      calls.push_back("R" + std::to_string(e["self_listenerid"].get<int>()));
      removeRuntimeListener("ev", pos);
    });
    addRuntimeListener("ev", recorder("D"));
    dispatchEvent("ev");
    EXPECT_EQ(calls, c.expected);
  }
}

TEST_F(EventBus, RemovingAllOfTheNameStopsTheWalk) {
  addRuntimeListener("ev", recorder("A"));
  addRuntimeListener("ev", [this](Json&) {
    calls.push_back("wipe");
    removeRuntimeListener("ev");
  });
  dispatchEvent("ev");
  EXPECT_EQ(calls, (std::vector<std::string>{"wipe"}));
}

TEST_F(EventBus, ListenerAddedDuringDispatchWaitsForTheNext) {
  bool added = false;
  addRuntimeListener("ev", [&](Json&) {
    calls.push_back("A");
    if (!added) {
      added = true;
      EXPECT_EQ(addRuntimeListener("ev", recorder("N")), 2);
    }
  });
  dispatchEvent("ev");
  EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
  calls.clear();
  dispatchEvent("ev");
  EXPECT_EQ(calls, (std::vector<std::string>{"N2", "A"}));
}

TEST_F(EventBus, NestedDispatchRunsToItsEndFirst) {
  addRuntimeListener("inner", recorder("I"));
  addRuntimeListener("outer", recorder("O"));
  addRuntimeListener("outer", [this](Json&) {
    calls.push_back("start");
    dispatchEvent("inner");
    calls.push_back("end");
  });
  dispatchEvent("outer");
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "I1", "end", "O1"}));
}

TEST_F(EventBus, RemoveByPositionShiftsLaterOnesDown) {
  addRuntimeListener("ev", recorder("A"));
  addRuntimeListener("ev", recorder("B"));
  addRuntimeListener("ev", recorder("C"));
  removeRuntimeListener("ev", 1);
  removeRuntimeListener("ev", 0);    // outside: nothing
  removeRuntimeListener("none", 1);  // unknown name: nothing
  EXPECT_EQ(addRuntimeListener("ev", recorder("D")), 3);
  dispatchEvent("ev");
  EXPECT_EQ(calls, (std::vector<std::string>{"D3", "C2", "B1"}));
}

}  // namespace
