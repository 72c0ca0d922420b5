#include "core/creator/scene_stack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

namespace ss = creator::sceneStack;
using creator::getSceneProperties;
using engine::Json;

const char* const kAllKeys[] = {"additionalSectionData",
                                "isSearchActive",
                                "searchString",
                                "fetchUserid",
                                "sortOptions",
                                "prevScene",
                                "pageLabel",
                                "fetchUdid",
                                "fetchNick",
                                "section",
                                "server",
                                "start",
                                "sort",
                                "pop"};

Json restoredTops() {
  return Json{{"isSearchActive", false},
              {"searchString", ""},
              {"sortOptions", Json::object()},
              {"section", "home"},
              {"start", 0},
              {"sort", "all"},
              {"pop", 30}};
}

// Every stack in full, so "as it was" compares more than the tops.
Json snapshot() {
  Json all = Json::object();
  for (const char* k : kAllKeys) all[k] = ss::stackOf(k);
  return all;
}

class SceneStack : public ::testing::Test {
 protected:
  void SetUp() override { ss::restore(); }
};

TEST_F(SceneStack, RestoreGivesTheStartingTops) {
  ss::insert({{"prevScene", "home"}, {"section", "pm"}, {"fetchNick", "bob"}});
  ss::restore();
  EXPECT_EQ(getSceneProperties(), restoredTops());
  EXPECT_TRUE(ss::stackOf("pageLabel").empty());
}

TEST_F(SceneStack, EdgeCases) {
  struct Case {
    const char* what;
    std::function<void()> before;  // run after restore
    std::function<void()> act;
    std::function<void(const Json& before, const Json& after)> check;
  };
  const std::vector<Case> cases = {
      {"insert then remove of the same keys leaves every stack as it was",
       [] {
         ss::insert({{"prevScene", "profile"}, {"fetchUdid", "G:1"}});
       },
       [] {
         ss::insert({{"prevScene", "home"}, {"server", 42}});
         ss::remove({"prevScene", "server"});
       },
       [](const Json& b, const Json& a) { EXPECT_EQ(a, b); }},
      {"remove of section holding only home pushes home again", [] {}, [] { ss::remove({"section"}); },
       [](const Json&, const Json& a) { EXPECT_EQ(a["section"], Json::array({"home"})); }},
      {"remove of an empty pageLabel leaves HOME", [] {}, [] { ss::remove({"pageLabel"}); },
       [](const Json&, const Json& a) { EXPECT_EQ(a["pageLabel"], Json::array({"HOME"})); }},
      {"remove of an empty key without fallback stays empty", [] {},
       [] {
         ss::remove({"prevScene", "server"});
       },
       [](const Json& b, const Json& a) { EXPECT_EQ(a, b); }},
      {"insert with a missing value pushes two stacks; removing all three pops the earlier value",
       [] {
         ss::insert({{"fetchNick", "earlier"}});
       },
       [] {
         ss::insert({{"prevScene", "friendslist"}, {"fetchUdid", "G:2"}, {"fetchNick", nullptr}});
         EXPECT_EQ(ss::stackOf("fetchNick"), std::vector<Json>{"earlier"});
         ss::remove({"prevScene", "fetchUdid", "fetchNick"});
       },
       [](const Json&, const Json& a) {
         EXPECT_EQ(a["prevScene"], Json::array());
         EXPECT_EQ(a["fetchUdid"], Json::array());
         EXPECT_EQ(a["fetchNick"], Json::array());
       }},
      {"update on an empty stack makes the value its only element",
       [] {
         ss::remove({"section"});
         ss::update({{"server", 7}});
       },
       [] {
         ss::update({{"section", "pm"}});
       },
       [](const Json&, const Json& a) {
         EXPECT_EQ(a["section"], Json::array({"pm"}));
         EXPECT_EQ(a["server"], Json::array({7}));
       }},
      {"update replaces only the top",
       [] {
         ss::insert({{"section", "chat"}});
       },
       [] {
         ss::update({{"section", "pm"}, {"sort", nullptr}});
       },
       [](const Json&, const Json& a) {
         EXPECT_EQ(a["section"], Json::array({"home", "pm"}));
         EXPECT_EQ(a["sort"], Json::array({"all"}));
       }},
      {"an unknown key is ignored, the known ones still apply", [] {},
       [] {
         ss::insert({{"bogus", 1}, {"prevScene", "home"}});
         ss::update({{"bogus", 2}});
         ss::remove({"bogus"});
       },
       [](const Json&, const Json& a) {
         EXPECT_FALSE(a.contains("bogus"));
         EXPECT_EQ(a["prevScene"], Json::array({"home"}));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ss::restore();
    c.before();
    Json before = snapshot();
    c.act();
    c.check(before, snapshot());
  }
}

TEST_F(SceneStack, PropertiesShowTopsAndOmitEmptyStacks) {
  ss::insert({{"prevScene", "home"}, {"sortOptions", {{"platform", "all"}}}, {"section", "host"}});
  Json props = getSceneProperties();
  EXPECT_EQ(props["prevScene"], "home");
  EXPECT_EQ(props["section"], "host");
  EXPECT_EQ(props["sortOptions"], (Json{{"platform", "all"}}));
  EXPECT_FALSE(props.contains("server"));
  EXPECT_FALSE(props.contains("fetchUdid"));
  // Back: the earlier tops return.
  ss::remove({"prevScene", "sortOptions", "section"});
  EXPECT_EQ(getSceneProperties(), restoredTops());
}

}  // namespace
