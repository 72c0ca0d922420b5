/*
 * Checks on which visits the prompt to rate the app appears and when it stops for good. A visit is
 * one call of checkHasRated, which reads and raises a counter in the app data; the helper answers
 * any prompt right away. The record must survive odd shapes and reach the stored file as well as
 * memory.
 */
#include <gtest/gtest.h>

#include "core/creator/alerts.h"
#include "core/creator/app_data.h"
#include "core/globals.h"
#include "core/rateapp.h"
#include "engine/services/native.h"
#include "support/harness.h"

namespace {

using engine::Json;

class RatePromptTest : public ::testing::Test {
 protected:
  RatePromptTest() {
    core::resetGlobals();
    creator::resetAlerts();
    core::globals().appdata = creator::defaultAppData();
    // The address that the "Rate this app!" button is expected to open.
    core::globals().onelink = "market://details?id=test";
  }
  ~RatePromptTest() override {
    creator::resetAlerts();
    core::resetGlobals();
  }
  engine::FakeNative& native() { return h.rt().get<engine::FakeNative>(); }
  Json rate() { return creator::appData()["rateApp2"]; }
  /// One visit; true when it showed the prompt, which is then answered with button `choice`.
  bool visit(int choice = 2) {
    // A prompt is recognised by the number of open alerts going up. Answering it brings the number
    // down again, so each visit starts with none left open.
    size_t before = native().alerts().size();
    rateapp::checkHasRated();
    if (native().alerts().size() == before) return false;
    EXPECT_EQ(native().lastAlert()->message, rateapp::kRateMessage);
    EXPECT_EQ(native().lastAlert()->buttons, (std::vector<std::string>{"Rate this app!", "Nope"}));
    native().clickLast(choice);
    return true;
  }
  test::Harness h;
};

// Due at 10, 30, 70 and then at multiples of 100; 0 is a multiple too, but must not count.
TEST_F(RatePromptTest, DueCounts) {
  const std::pair<int, bool> cases[] = {{1, false},  {9, false},  {10, true},   {30, true},  {70, true},
                                        {99, false}, {100, true}, {150, false}, {200, true}, {0, false}};
  for (auto [checks, due] : cases) EXPECT_EQ(rateapp::isPromptDue(checks), due) << checks;
}

// The counter starts at 1, so visit n sees the value n and 200 visits leave it at 201. The answer
// "Nope" keeps the prompt coming back.
TEST_F(RatePromptTest, ShownOnTheDueVisitsUntilTheUserRates) {
  std::vector<int> shownOn;
  for (int n = 1; n <= 200; ++n)
    if (visit()) shownOn.push_back(n);
  EXPECT_EQ(shownOn, (std::vector<int>{10, 30, 70, 100, 200}));
  EXPECT_EQ(rate()["checks"], 201);
  EXPECT_TRUE(native().openedUrls().empty());

  // Up to the next due visit, then the user agrees: the store opens and counting stops.
  while (!visit(1)) {
  }
  EXPECT_EQ(native().openedUrls(), (std::vector<std::string>{"market://details?id=test"}));
  EXPECT_EQ(rate()["hasRated"], "yes");
  Json checks = rate()["checks"];
  // The count stands just past 300 here, so 150 more visits would cross 400 and prompt again if
  // counting had gone on.
  for (int n = 0; n < 150; ++n) EXPECT_FALSE(visit());
  EXPECT_EQ(rate()["checks"], checks);
  // Kept in the file too.
  EXPECT_EQ(creator::readAppData().value_or(Json())["rateApp2"]["hasRated"], "yes");
}

// A count that cannot be read starts from 1 and is 2 after the visit, while the text "41" is read
// as a number and becomes 42. 1e300 is held at kMaxChecks. None of the counts is a due one, so no
// visit shows the prompt.
TEST_F(RatePromptTest, ARateRecordOfOddShapesIsCountedFromItsDefaults) {
  struct Case {
    const char* what;
    Json rateApp2;
    Json checksAfter;
  };
  const Case cases[] = {
      {"no checks", {{"hasRated", "no"}}, 2},
      {"checks as text", {{"checks", "41"}, {"hasRated", "no"}}, 42},
      {"checks that are no number", {{"checks", {1, 2}}, {"hasRated", "no"}}, 2},
      {"checks too large for a whole number", {{"checks", 1e300}, {"hasRated", "no"}}, rateapp::kMaxChecks},
      {"hasRated missing", {{"checks", 3}}, 4},
      {"not a record", "broken", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Json record = creator::defaultAppData();
    record["rateApp2"] = c.rateApp2;
    core::globals().appdata = record;
    EXPECT_FALSE(visit());
    EXPECT_EQ(rate()["checks"], c.checksAfter);
    EXPECT_EQ(rate()["hasRated"], "no");
  }
}

}  // namespace
