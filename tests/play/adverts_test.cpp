/*
 * Drives the advert step through the app's "showAd" event and a test advert service, checking when
 * the waiting callback runs. The fixture replaces the random draw with a queue: a draw of 1 shows
 * an advert, while 2, also used once the queue is empty, runs the callback at once. Service events
 * such as "closed" or "failed" are then fired by hand, and each callback that ran leaves its label
 * in a shared list. Listeners, advert state and queue are global or shared, so they are reset
 * between table cases.
 */
#include <deque>

#include "startup_fixture.h"

namespace starttest {
namespace {

class AdvertsTest : public StartupTest {
 protected:
  AdvertsTest() {
    play::setupAdverts();
    play::adsDraw() = [this](int n) {
      EXPECT_EQ(n, 2);
      int d = draws.empty() ? 2 : draws.front();
      if (!draws.empty()) draws.pop_front();
      return d;
    };
  }
  /// Asks for an advert through the app event, as the hosting start does.
  void request(const std::string& label) {
    // The label is captured by value because the callback may run long after this call has
    // returned, when a later service event is fired.
    creator::dispatchEvent("showAd", {{"adType", "interstitial"},
                                      {"callback", play::callbackRef([this, label] { ran.push_back(label); })}});
  }
  std::deque<int> draws;
  std::vector<std::string> ran;
};

TEST_F(AdvertsTest, SetUpStartsTheServiceWithPreloading) {
  EXPECT_TRUE(ads().cacheOn());
  EXPECT_TRUE(play::adReady());
}

TEST_F(AdvertsTest, EventSequencesRunTheWaitingStepOnce) {
  struct Case {
    const char* name;
    std::vector<int> draws;
    std::vector<std::string> steps;  // "ask A", "ask B", or a service event
    std::vector<std::string> ran;
    // Counts retries too: the first show and four retries make 5, and the fifth failure adds none.
    // In the last case the next ask makes it 6.
    size_t shown;
    bool readyAfter;
  };
  const Case cases[] = {
      {"draw 2: no advert", {2}, {"ask A"}, {"A"}, 0, true},
      {"draw 1: after the close", {1}, {"ask A", "displayed", "closed"}, {"A"}, 1, true},
      {"draw 1: a click counts as a close", {1}, {"ask A", "displayed", "clicked"}, {"A"}, 1, true},
      {"draw 1: nothing before the close", {1}, {"ask A", "displayed"}, {}, 1, true},
      {"four failures retry", {1}, {"ask A", "failed", "failed", "failed", "failed"}, {}, 5, false},
      {"the fifth failure gives up", {1}, {"ask A", "failed", "failed", "failed", "failed", "failed"}, {"A"}, 5, true},
      {"a second ask while one is in flight is dropped",
       {1, 1},
       {"ask A", "ask B", "displayed", "closed"},
       {"A"},
       1,
       true},
      {"after giving up the next ask shows again",
       {1, 1},
       {"ask A", "failed", "failed", "failed", "failed", "failed", "ask B", "displayed", "closed"},
       {"A", "B"},
       6,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Listeners from the previous case go before setupAdverts runs again, so that one "showAd" is
    // not answered twice.
    creator::resetRuntimeListeners();
    play::resetAdvertsForTests();
    play::setupAdverts();
    play::adsDraw() = [this](int) {
      int d = draws.empty() ? 2 : draws.front();
      if (!draws.empty()) draws.pop_front();
      return d;
    };
    draws.assign(c.draws.begin(), c.draws.end());
    ran.clear();
    // The service's list of shown adverts is not emptied between cases, so only the growth during
    // this case is compared.
    size_t shownBefore = ads().shown().size();
    for (const auto& step : c.steps) {
      // rfind with position 0 is a "starts with" test: "ask B" requests label "B", and other steps
      // go to the service as events.
      if (step.rfind("ask ", 0) == 0) {
        request(step.substr(4));
      } else {
        ads().fire(step);
      }
    }
    EXPECT_EQ(ran, c.ran);
    EXPECT_EQ(ads().shown().size() - shownBefore, c.shown);
    EXPECT_EQ(play::adReady(), c.readyAfter);
  }
}

TEST_F(AdvertsTest, AJoinOnAndroidWaitsForTheAdvert) {
  core::globals().gamecenter = true;
  bool went = false;
  draws = {1};
  // showAdBeforeJoin returns a function that takes the join as its continuation; with a draw of 1
  // it must hold that back until "closed".
  play::showAdBeforeJoin()([&] { went = true; });
  EXPECT_FALSE(went);
  ASSERT_EQ(ads().shown().size(), 1u);
  EXPECT_EQ(ads().shown().back(), "interstitial");
  ads().fire("closed");
  EXPECT_TRUE(went);
}

}  // namespace
}  // namespace starttest
