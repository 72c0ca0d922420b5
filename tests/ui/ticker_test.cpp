// The left menu's statistics ticker: how it writes its figures, how the text runs and wraps, the hosted-server
// counts and where its parts lead.
#include "ui/menu/ticker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/creator/app_data.h"
#include "engine/touch.h"
#include "left_menu_fixture.h"

namespace {

using engine::Json;

// Tests the running text in the first row of the left menu, from the server's answer to the pieces
// drawn and the scenes they open. A test enters a scene, feeds figures through the getLeftMenuInfo
// answer, and then reads the row's data and the pieces by id or text. The position in labelPosX is
// shared by the timer, a scrubbing finger and the tests, which set it directly to reach edge
// cases. The text is drawn as two copies, so lookups search the first one.
class Ticker : public test::LeftMenuTest {
 protected:
  widgets::RowPtr row() { return leftMenu->list->rows.at(0); }
  float labelPosX() { return row()->data["labelPosX"].get<float>(); }
  // The first copy of the running text, and the colour of one of its pieces.
  engine::ObjectPtr firstCopy() { return h.byId("tickerCopy"); }
  // Finds a piece by its exact text, trailing spaces included, and gives nullptr when there is
  // none. Code that reads the fill straight from the result relies on the piece being there.
  std::shared_ptr<engine::Text> piece(const std::string& text) {
    return std::dynamic_pointer_cast<engine::Text>(engine::findFirst(
        [&](const engine::DisplayObject& o) {
          return o.kind() == engine::Kind::Text && static_cast<const engine::Text&>(o).text() == text;
        },
        firstCopy()));
  }
  void figures(const Json& answer) {
    // Fills in zeros so that a test names just the figures it cares about; update() lets the
    // test's values win.
    Json full = {{"friends", 0}, {"friendsOnline", 0}, {"notices", 0}, {"invites", 0}};
    full.update(answer);
    // The parameter hides the fixture's method of the same name, so "this->" is needed to call it.
    this->answer("getLeftMenuInfo", full);
    h.frames(1);
  }
};

const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kGreen{0, 1, 120 / 255.f, 1};

TEST(TickerCount, GroupsOfThreeDigits) {
  const std::vector<std::pair<Json, std::string>> cases = {
      {0, "0"},     {1, "1"},   {999, "999"}, {1000, "1 000"}, {1234567, "1 234 567"},
      {"42", "42"}, {"x", "0"}, {-5, "0"},    {Json(), "0"},
  };
  // Digits are grouped from the right, so 1234567 becomes "1 234 567". A numeric string counts as
  // its number, while other text, a negative number and null all give "0".
  for (const auto& [value, text] : cases) EXPECT_EQ(menu::tickerCount(value), text) << value.dump();
}

TEST_F(Ticker, WaitsForTheFirstFiguresThenWritesThem) {
  enter("home");
  EXPECT_TRUE(h.has("Fetching recent stats"));
  EXPECT_EQ(h.byId("tickerPlayers"), nullptr) << "nothing is touchable while waiting";
  figures({{"players", 1234567}, {"playersAndroid", 1}, {"playersiOS", 0}, {"invitesSent", 1}});
  EXPECT_FALSE(h.has("Fetching recent stats"));
  ASSERT_NE(piece("1 234 567 players "), nullptr);
  EXPECT_EQ(piece("online ")->fill, kGreen);
  EXPECT_NE(piece("  1 "), nullptr);
  EXPECT_EQ(piece("0 servers ")->fill, kWhite) << "0 takes the plural";
  EXPECT_EQ(piece("hosted")->fill, kWhite) << "no hosted servers: white";
  EXPECT_EQ(piece("invite ")->fill, kGreen) << "exactly 1: singular, green";
  EXPECT_EQ(piece("Check who is online")->fill, (engine::Color{0, 186 / 255.f, 1, 1}));
  EXPECT_EQ(h.allById("tickerCopy").size(), 2u);
  EXPECT_EQ(piece("A"), nullptr) << "the platform marks are pictures";
}

TEST_F(Ticker, HostedServersCountedByPlatform) {
  auto room = [](const char* platform) { return Json{{"id", 1}, {"public_data", {{"platform", platform}}}}; };
  core::globals().serversCurrentlyHosted = Json::array({room("google")});
  // With this flag set the platform marks are found as the texts "A" and "iOS".
  core::globals().voiceFix = true;
  enter("home");
  figures({{"players", 1}});
  EXPECT_NE(piece("1 player "), nullptr);
  EXPECT_NE(piece("1 server "), nullptr);
  EXPECT_EQ(piece("hosted")->fill, kGreen);
  EXPECT_NE(piece("A"), nullptr);
  EXPECT_NE(piece("iOS"), nullptr);

  core::globals().serversCurrentlyHosted = Json::array({room("google"), room("apple"), room("windows")});
  // The event makes the ticker count again without a new answer from the server.
  creator::dispatchEvent("updateInstantServers", {{"servers", core::globals().serversCurrentlyHosted}});
  h.frames(1);
  EXPECT_EQ(row()->data["serversHosted"], 3);
  EXPECT_EQ(row()->data["serversHostedAndroid"], 1);
  EXPECT_EQ(row()->data["serversHostediOS"], 1) << "another platform counts in the total only";
  EXPECT_NE(piece("3 servers "), nullptr);
}

TEST_F(Ticker, RunsLeftAndWrapsByOneCopyWhenScrubbed) {
  enter("home");
  figures({{"players", 5}});
  const float start = labelPosX();
  h.frames(10);
  // The timer moves the text 0.2 units left per frame, so 10 frames make 2 units.
  EXPECT_NEAR(labelPosX(), start - 10 * 0.2f, 0.001);
  EXPECT_FLOAT_EQ(h.byId("tickerText")->x, labelPosX());

  const float copy = firstCopy()->contentWidth();
  // One copy must be wider than the box. Then the second copy still fills the box when the first
  // has run out to the left.
  ASSERT_GT(copy, menu::menuWidth());
  const float y = core::globals().statusBarHeight + core::globals().toolbarHeight / 2;
  struct Case {
    const char* what;
    float from, fingerDx, to;
  };
  const std::vector<Case> cases = {
      {"follows the finger", -20, -10, -30},
      {"right past the start jumps one copy left", -5, 10, -copy},
      {"left past the first copy's end jumps back to the box", -copy + 5, -10, -0.2f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    h.touch("began", 200, y);
    h.touch("moved", 198, y);  // more than 1 unit sideways on the text: the touch becomes a scrub
    // Set after the scrub has begun, so the next move adds its distance from x = 198 to exactly
    // this value.
    row()->data["labelPosX"] = c.from;
    h.touch("moved", 198 + c.fingerDx, y);
    EXPECT_NEAR(labelPosX(), c.to, 0.01);
    h.frames(5);
    EXPECT_NEAR(labelPosX(), c.to, 0.01) << "the timer waits while a finger scrubs";
    h.touch("ended", 198 + c.fingerDx, y);
    h.frames(5);
    EXPECT_NE(labelPosX(), c.to) << "and runs again after";
  }
}

TEST_F(Ticker, MostlyVerticalDragScrollsTheList) {
  enter("home");
  figures({{"players", 5}});
  const float y = core::globals().statusBarHeight + core::globals().toolbarHeight / 2;
  const float before = labelPosX();
  h.touch("began", 200, y);
  h.touch("moved", 201, y + 20);
  h.touch("moved", 201, y + 60);
  bool listHasIt = false;
  // The focus may sit on a part inside the list, so the loop climbs the parents until it meets the
  // list.
  for (auto* o = h.rt().touch().focus(0).get(); o; o = o->parent()) listHasIt = listHasIt || o == leftMenu->list.get();
  EXPECT_TRUE(listHasIt) << "the list took the touch over";
  // The finger moved 1 unit sideways and 60 down. The tolerance of 1 leaves room for a few timer
  // steps of 0.2.
  EXPECT_NEAR(labelPosX(), before, 1) << "the text only ran on by the timer";
  h.touch("ended", 201, y + 60);
  h.advance(500);
}

TEST_F(Ticker, PartsOpenTheirLists) {
  creator::makeAppData();
  creator::appData()["tutorials"]["infoBtn"] = true;
  const float y = core::globals().statusBarHeight + core::globals().toolbarHeight / 2;
  // The menu box is centred on the screen, so its left edge is half the leftover width. Taps land
  // 10 units inside it.
  const float boxLeft = (core::globals()._W - menu::menuWidth()) / 2;

  enter("home");
  figures({{"players", 5}});
  openLeft();
  h.tap(boxLeft + 10, y);
  h.advance(800);
  ASSERT_EQ(visits.size(), 2u);
  EXPECT_EQ(visits.back().scene, "friendslist");
  EXPECT_EQ(visits.back().props["section"], "whoisonline");
  EXPECT_EQ(visits.back().props["searchString"], "");

  figures({{"players", 5}});
  openLeft();
  // Bring the servers part to the box's left edge and tap it.
  const float servers = h.byId("tickerServers")->x;
  // Both values are needed: the text's x puts the part under the finger now, and labelPosX keeps
  // the next timer step from moving the text back.
  row()->data["labelPosX"] = -servers;
  h.byId("tickerText")->x = -servers;
  h.tap(boxLeft + 10, y);
  h.advance(800);
  ASSERT_EQ(visits.size(), 3u);
  EXPECT_EQ(visits.back().scene, "instantservers");
  EXPECT_EQ(visits.back().props["section"], "instantservers");
  EXPECT_EQ(visits.back().props["additionalSectionData"], "all");
  EXPECT_EQ(visits.back().props["sortOptions"], (Json{{"platform", "all"}, {"password", "all"}, {"players", "all"}}));
}

}  // namespace
