/*
 * Checks the helpers for text, colours, time spans, tables and display objects, mostly by running
 * rows of input and expected output through one loop. The loops print the input on a failure,
 * which tells the rows apart. The two tests that build display objects create a Harness first. The
 * clock behind the time helpers is shared state: the test that replaces it puts the default back
 * before it ends.
 */
#include "core/creator/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace {

using engine::Json;

TEST(TextHelpers, ScaleToFit) {
  test::Harness h;
  struct Case {
    float w, h;
    creator::ScaleToFitOptions options;
    float expected;
  };
  // The smaller ratio wins when both sides are given: 300x100 into 600x150 offers 2 and 1.5, so
  // 1.5 is used. Results above 1 need allowUpScale, and without any limit the scale is 1.
  const std::vector<Case> cases = {
      {300, 50, {.width = 200.f}, 2.f / 3},
      {300, 50, {.width = 400.f}, 1},
      {300, 50, {.width = 400.f, .allowUpScale = true}, 4.f / 3},
      {300, 50, {.width = 300.f}, 1},
      {300, 50, {.width = 300.f, .allowUpScale = true}, 1},
      {300, 100, {.width = 200.f, .height = 50.f}, 0.5f},
      {300, 100, {.width = 600.f, .height = 150.f, .allowUpScale = true}, 1.5f},
      {300, 100, {.width = 600.f, .height = 150.f}, 1},
      {300, 100, {}, 1},
  };
  for (const auto& c : cases) {
    auto rect = engine::newRect(0, 0, c.w, c.h);
    // A leftover scale must not count: the fit works from the unscaled width, so 300 into 200
    // gives 2/3, not 200 / 75.
    rect->xScale = rect->yScale = 0.25f;
    float s = creator::scaleToFit(rect, c.options);
    EXPECT_FLOAT_EQ(s, c.expected) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(rect->xScale, c.expected);
    EXPECT_FLOAT_EQ(rect->yScale, c.expected);
  }
  // A side of zero length cannot be fitted: the scale stays as it was.
  auto empty = engine::newGroup();
  empty->xScale = empty->yScale = 0.5f;
  EXPECT_FLOAT_EQ(creator::scaleToFit(empty, {.width = 100.f}), 0.5f);
  EXPECT_FLOAT_EQ(empty->xScale, 0.5f);
  // A null object is accepted and answers with the neutral scale 1.
  EXPECT_FLOAT_EQ(creator::scaleToFit(nullptr, {.width = 100.f}), 1);
}

TEST(TextHelpers, Split) {
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    V expected;
  };
  // The separator ends a piece rather than standing between two, so text after the last one is
  // dropped: "a#b" gives only "a", and "abc" gives nothing. Empty pieces before a separator are
  // kept.
  const std::vector<Case> cases = {
      {"a#b#", {"a", "b"}}, {"a#b", {"a"}}, {"#a#", {"", "a"}}, {"a##", {"a", ""}}, {"", {}}, {"abc", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(creator::split(c.text, '#'), c.expected) << c.text;
  EXPECT_EQ(creator::split("x,y,", ","), (V{"x", "y"}));
  // An empty separator gives an empty list, not the whole text.
  EXPECT_EQ(creator::split("x,y,", ""), V{});
}

TEST(TextHelpers, FirstToUpper) {
  // Only a leading ASCII letter changes; "é", more than one byte in UTF-8, has to come through
  // whole.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"online", "Online"}, {"4ever", "4ever"}, {"Online", "Online"}, {"", ""}, {"é", "é"}, {"z", "Z"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(creator::firstToUpper(in), out) << in;
}

TEST(TextHelpers, IndentString) {
  struct Case {
    Json value;
    std::string expected;
  };
  // Groups are counted from the right, and in characters, not bytes: five "é" split as two and
  // three. Numbers and strings are both accepted.
  const std::vector<Case> cases = {
      {123, "123"}, {123456, "123 456"}, {12, "12"}, {1234567, "1 234 567"}, {"1234", "1 234"}, {0, "0"},
      {"", ""},     {"ééééé", "éé ééé"},
  };
  for (const auto& c : cases) EXPECT_EQ(creator::indentString(c.value, " ", 3), c.expected) << c.value;
  EXPECT_EQ(creator::indentString(1234567, ".", 2), "1.23.45.67");
  // A group size of 0 turns grouping off.
  EXPECT_EQ(creator::indentString(1234, " ", 0), "1234");
}

TEST(TextHelpers, HexToRgb) {
  struct Case {
    const char* hex;
    engine::Color expected;
  };
  // Leading "#" signs are dropped, then exactly six hex digits are needed; seven digits or a
  // non-hex letter give white. In "#336699", 0x33 is 51 and 51 / 255 is 0.2.
  const std::vector<Case> cases = {
      {"#ff0000", {1, 0, 0, 1}},  {"00FF00", {0, 1, 0, 1}},
      {"##0000ff", {0, 0, 1, 1}}, {"#336699", {0.2f, 0.4f, 0.6f, 1}},
      {"fff", {1, 1, 1, 1}},      {"#zzzzzz", {1, 1, 1, 1}},
      {"", {1, 1, 1, 1}},         {"#ff00000", {1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    engine::Color got = creator::hexToRgb(c.hex);
    EXPECT_FLOAT_EQ(got.r, c.expected.r) << c.hex;
    EXPECT_FLOAT_EQ(got.g, c.expected.g) << c.hex;
    EXPECT_FLOAT_EQ(got.b, c.expected.b) << c.hex;
  }
}

TEST(TextHelpers, GetTimeDiff) {
  struct Case {
    double s;
    const char* shortForm;
    const char* longForm;  // with the suffix " ago"
  };
  // A limit still belongs to the smaller unit: 60 is "60s" and 61 is "1m". Counts round down. The
  // short "m" serves both minutes and months, so 61 and 2629744 read the same. "Yesterday" runs
  // from 86401 through 172800 and takes no suffix. Negative spans stay in seconds here.
  const std::vector<Case> cases = {
      {-5, "-5s", "-5 seconds ago"},  {0, "0s", "0 seconds ago"},
      {1, "1s", "1 second ago"},      {60, "60s", "60 seconds ago"},
      {61, "1m", "1 minute ago"},     {3600, "60m", "60 minutes ago"},
      {3601, "1h", "1 hour ago"},     {86400, "24h", "24 hours ago"},
      {86401, "1d", "Yesterday"},     {172800, "1d", "Yesterday"},
      {172801, "2d", "2 days ago"},   {2629743, "30d", "30 days ago"},
      {2629744, "1m", "1 month ago"}, {31556926, "12m", "12 months ago"},
      {31556927, "1y", "1 year ago"}, {3 * 31556926.0, "3y", "3 years ago"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(creator::getTimeDiff(c.s), c.shortForm) << c.s;
    EXPECT_EQ(creator::getTimeDiff(c.s, true, " ago"), c.longForm) << c.s;
  }
  EXPECT_EQ(creator::getTimeDiff(120, true), "2 minutes");
}

TEST(TextHelpers, GetTimeDiffSinceUsesTheSetClock) {
  const double now = 1700000000;  // 2023-11-14 22:13:20 UTC
  // The source captures `now` by reference, so it must be taken out again before this test
  // returns.
  creator::setCurrentTimeSource([&] { return now; });
  EXPECT_EQ(creator::currentTime(), now);
  EXPECT_EQ(creator::getTimeDiffSince(now - 90), "1m");
  // 100000 seconds lies between 86401 and 172800, hence "Yesterday".
  EXPECT_EQ(creator::getTimeDiffSince(now - 100000, true, " ago"), "Yesterday");
  EXPECT_EQ(creator::getTimeDiffSince(now + 30), "-30s");
  // Null brings back the default clock, which the next check expects to be past the fixed time.
  creator::setCurrentTimeSource(nullptr);
  EXPECT_GT(creator::currentTime(), now);
}

TEST(TextHelpers, CopyAndCountTable) {
  Json source = {{"name", "room"}, {"players", {"a", "b"}}, {"public_data", {{"password", ""}}}};
  Json copy = creator::copyTable(source);
  EXPECT_EQ(copy, source);
  // Changes a nested array and a nested object, since a shallow copy would pass the equality check
  // above but let these reach the source.
  copy["players"].push_back("c");
  copy["public_data"]["password"] = "x";
  EXPECT_EQ(source["players"], Json({"a", "b"}));
  EXPECT_EQ(source["public_data"]["password"], "");
  // Counts top-level entries only; the two players inside do not add to the 3. A value that is no
  // container counts as 0.
  EXPECT_EQ(creator::countTable(source), 3u);
  EXPECT_EQ(creator::countTable(Json::array({1, 2})), 2u);
  EXPECT_EQ(creator::countTable(Json::object()), 0u);
  EXPECT_EQ(creator::countTable("text"), 0u);
}

TEST(TextHelpers, DeleteClearsTheHandleAndToleratesGoneObjects) {
  test::Harness h;
  auto group = engine::newGroup();
  auto child = engine::newRect(0, 0, 10, 10, group.get());
  // A second handle keeps the rectangle alive after `child` is cleared, so its removed state can
  // still be read.
  std::shared_ptr<engine::Rect> alias = child;
  creator::delete_(child);
  EXPECT_EQ(child, nullptr);
  EXPECT_TRUE(alias->isRemoved());
  EXPECT_EQ(group->numChildren(), 0);
  creator::delete_(alias);  // already removed
  EXPECT_EQ(alias, nullptr);
  creator::delete_(alias);  // null
  // delete_ clears the handle it is given, so a copy is passed and `group` stays usable for
  // removing the object first.
  engine::GroupPtr g = group;
  group->removeSelf();
  creator::delete_(g);
  EXPECT_EQ(g, nullptr);
}

}  // namespace
