// Outside JSON is parsed with a depth limit and read with defaults and clamps, so no answer can throw.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/json.h"

namespace {

using engine::Json;
namespace json = engine::json;

// Checks the JSON reading helpers from both ends: what the parser refuses, and what the typed
// readers return for values that are missing, of the wrong type or out of range. The tests parse
// literal text and read fields back by name, so a parse failure shows as a discarded value and a
// bad field as the caller's default. The last test checks the text predicates for ids and tokens
// on plain strings.
TEST(JsonRead, NestingPastTheLimitIsAParseError) {
  EXPECT_TRUE(engine::parseJson(std::string(20000, '[')).is_discarded());
  // These 65 brackets are properly closed, so only the depth limit can refuse them; 64 pairs still
  // parse.
  EXPECT_TRUE(engine::parseJson(std::string(65, '[') + std::string(65, ']')).is_discarded());
  EXPECT_FALSE(engine::parseJson(std::string(64, '[') + std::string(64, ']')).is_discarded());
  // Brackets inside strings do not count.
  std::string brackets(80, '[');
  // The string holds 80 brackets, more than the limit, then an escaped quote, which must not be
  // taken as the string's end.
  auto v = engine::parseJson("{\"a\":\"" + brackets + "\\\"\"}");
  EXPECT_EQ(json::string(v, "a"), brackets + "\"");
  EXPECT_TRUE(engine::parseJson("{\"a\":").is_discarded());
  std::string error;
  EXPECT_FALSE(engine::parseJsonReporting("{\"a\" 1}", error));
  EXPECT_NE(error.find("parse error"), std::string::npos);
}

TEST(JsonRead, MissingOrMistypedFieldsGiveTheDefault) {
  Json r = engine::parseJson(R"({"flag":"yes","n":"12","big":1e300,"neg":-1e300,"inf":"inf","hex":"0x10",
                                "list":{"a":1},"id":7,"fid":7.0,"sid":"0012","bad":"7a"})");
  EXPECT_TRUE(json::boolean(r, "flag", true));
  EXPECT_FALSE(json::boolean(r, "flag", false));
  EXPECT_EQ(json::integer(r, "n", 0), 12);
  // A number out of range is clamped, not replaced by the default: 1e300 becomes the upper bound
  // 1000, and without bounds -1e300 becomes the int64 minimum, not 5.
  EXPECT_EQ(json::integer(r, "big", 0, 0, 1000), 1000);
  EXPECT_EQ(json::integer(r, "neg", 5), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(json::number(r, "inf", 3), 3);
  EXPECT_EQ(json::number(r, "hex", 3), 3);
  EXPECT_TRUE(json::array(r, "list").empty());
  EXPECT_EQ(json::object(r, "list").size(), 1u);
  EXPECT_EQ(json::text(r, "id"), "7");
  EXPECT_EQ(json::text(r, "fid"), "7");
  EXPECT_EQ(json::string(r, "id", "none"), "none");
  EXPECT_EQ(json::text(Json::array(), "id", "fallback"), "fallback");
  EXPECT_EQ(json::number(Json("text"), "id", 2), 2);
  // The id is kept as text, so the leading zeros of 0012 survive.
  EXPECT_EQ(json::wholeNumberId(json::member(r, "sid")).value_or(""), "0012");
  EXPECT_FALSE(json::wholeNumberId(json::member(r, "bad")));
  EXPECT_FALSE(json::wholeNumberId(json::member(r, "big")));
}

TEST(JsonRead, PlainIdsAndTokens) {
  struct Case {
    const char* text;
    bool number;
    bool token;
  };
  // The twenty digits exceed the int64 maximum of 9223372036854775807, so they fail as a whole
  // number but pass as a token.
  for (const Case& c :
       {Case{"123", true, true}, Case{"", false, false}, Case{"../1", false, false}, Case{"12 3", false, false},
        Case{"abc-D_9", false, true}, Case{"a/b", false, false}, Case{"12345678901234567890", false, true}}) {
    EXPECT_EQ(json::isWholeNumberText(c.text), c.number) << c.text;
    EXPECT_EQ(json::isPlainToken(c.text), c.token) << c.text;
  }
}

}  // namespace
