#include "core/creator/app_data.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/paths.h"
#include "engine/services/files.h"
#include "support/harness.h"

namespace {

using engine::Json;
namespace files = engine::files;

const char* const kFile = creator::kAppDataFile;

std::string fileText() { return files::read(kFile, engine::BaseDir::Documents).value_or("<missing>"); }

// Base64 of a JSON text, built by hand so the tests pin the format rather than trust the encoder.
std::string base64Of(const std::string& json) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string b64;
  size_t i = 0;
  for (; i + 2 < json.size(); i += 3) {
    unsigned v = (unsigned char)json[i] << 16 | (unsigned char)json[i + 1] << 8 | (unsigned char)json[i + 2];
    for (int s = 18; s >= 0; s -= 6) b64 += abc[(v >> s) & 63];
  }
  if (json.size() - i == 1) {
    unsigned v = (unsigned char)json[i] << 16;
    b64 += std::string{abc[v >> 18], abc[(v >> 12) & 63], '=', '='};
  } else if (json.size() - i == 2) {
    unsigned v = (unsigned char)json[i] << 16 | (unsigned char)json[i + 1] << 8;
    b64 += std::string{abc[v >> 18], abc[(v >> 12) & 63], abc[(v >> 6) & 63], '='};
  }
  return b64;
}

// A file content for a JSON text: its base64 with a noise letter after each character.
std::string handMade(const std::string& json) {
  std::string out;
  for (char c : base64Of(json)) {
    out += c;
    out += 'q';
  }
  return out;
}

class AppData : public ::testing::Test {
 protected:
  void SetUp() override { creator::seedAppDataNoise(7); }
  void TearDown() override {
    files::testing::failWritesAfter(-1);
    creator::seedAppDataNoise(7);
  }
  test::Harness h;
};

TEST_F(AppData, FirstStartMakesTheDefaults) {
  EXPECT_FALSE(creator::readAppData().has_value());
  creator::makeAppData();
  auto record = creator::readAppData();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(*record, (Json{{"alerts", ""},
                           {"rateApp2", {{"checks", 1}, {"hasRated", "no"}}},
                           {"tutorials", Json::object()},
                           {"hostedServers", Json::array()},
                           {"keyboardHeight", 242},
                           {"hasImportedOnce", "no"}}));
  EXPECT_EQ(creator::appData(), *record);
}

TEST_F(AppData, FileFormatIsBase64WithANoiseLetterAfterEachCharacter) {
  Json record = creator::defaultAppData();
  record["hostedServers"].push_back({{"serverName", "Zoë's world"}});
  ASSERT_TRUE(creator::updateAppData(record));
  std::string text = fileText();
  ASSERT_EQ(text.size() % 2, 0u);
  std::string odd, even;
  for (size_t i = 0; i < text.size(); ++i) (i % 2 ? even : odd) += text[i];
  for (char c : even) EXPECT_TRUE(c >= 'a' && c <= 'z') << c;
  EXPECT_EQ(odd, base64Of(record.dump()));
}

TEST_F(AppData, RewriteTwiceGivesSameTextUnderDifferentNoise) {
  Json record = creator::defaultAppData();
  record["keyboardHeight"] = 260;
  record["tutorials"]["infoBtn"] = true;
  creator::updateAppData(record);
  std::string first = fileText();
  creator::updateAppData(record);
  std::string second = fileText();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); i += 2) ASSERT_EQ(first[i], second[i]) << i;
  EXPECT_NE(first, second);  // the noise differs
  EXPECT_EQ(creator::readAppData(), record);
}

TEST_F(AppData, ReadsAHandMadeFileIncludingAnUnpairedLastCharacter) {
  std::string json = R"({"alerts":12,"extra":[1,2]})";
  ASSERT_TRUE(files::write(kFile, engine::BaseDir::Documents, handMade(json)));
  EXPECT_EQ(creator::readAppData(), Json::parse(json));
  std::string cut = handMade(json);
  cut.pop_back();  // drops the last noise letter only
  ASSERT_TRUE(files::write(kFile, engine::BaseDir::Documents, cut));
  EXPECT_EQ(creator::readAppData(), Json::parse(json));
}

TEST_F(AppData, CompletionAddsMissingKeysAndWritesOnce) {
  // An older file: no keyboardHeight, a rateApp2 without checks, a key this version does not know.
  std::string json = R"({"alerts":3,"rateApp2":{"hasRated":"yes"},"tutorials":{},"hostedServers":[],)"
                     R"("hasImportedOnce":"no","legacy":true})";
  ASSERT_TRUE(files::write(kFile, engine::BaseDir::Documents, handMade(json)));
  creator::makeAppData();
  auto record = creator::readAppData();
  ASSERT_TRUE(record);
  EXPECT_EQ((*record)["keyboardHeight"], 242);
  EXPECT_EQ((*record)["rateApp2"], (Json{{"checks", 1}, {"hasRated", "yes"}}));
  EXPECT_EQ((*record)["alerts"], 3);
  EXPECT_EQ((*record)["legacy"], true);

  std::string written = fileText();
  creator::makeAppData();  // complete now: nothing is written
  EXPECT_EQ(fileText(), written);
}

TEST_F(AppData, DamagedFilesGiveTheDefaults) {
  std::string valid = creator::encodeAppData(Json{{"alerts", 5}, {"keyboardHeight", 300}});
  struct Case {
    const char* what;
    std::string content;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"garbage", "%%%% not ours @@@@"},
      {"truncated", valid.substr(0, valid.size() / 2)},
      {"not a record", handMade("[1,2,3]")},
      {"binary", std::string("\x00\xff\x01\x80", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(files::write(kFile, engine::BaseDir::Documents, c.content));
    EXPECT_EQ(creator::readAppData(), creator::defaultAppData());
    creator::makeAppData();  // replaces the damaged file by a sound one
    EXPECT_EQ(creator::decodeAppData(fileText()), creator::defaultAppData());
  }
}

TEST_F(AppData, InterruptedRewriteKeepsTheOldFile) {
  Json old = creator::defaultAppData();
  old["alerts"] = 9;
  ASSERT_TRUE(creator::updateAppData(old));
  std::string before = fileText();

  Json next = old;
  next["hostedServers"].push_back({{"serverName", "big"}, {"serverDesc", std::string(500, 'x')}});
  files::testing::failWritesAfter(100);
  EXPECT_FALSE(creator::updateAppData(next));
  files::testing::failWritesAfter(-1);

  EXPECT_EQ(fileText(), before);
  EXPECT_EQ(creator::readAppData(), old);
  EXPECT_EQ(files::list(engine::BaseDir::Documents), std::vector<std::string>{kFile});  // no side file left
  // The record in memory is the new one; the next successful write saves it.
  EXPECT_EQ(creator::appData(), next);
}

TEST_F(AppData, ValuesOfTheWrongKindGetTheirDefaultsWhenTheFileIsRead) {
  struct Case {
    const char* what;
    Json stored;    // merged over the defaults
    Json expected;  // merged over the defaults
  };
  const Case cases[] = {
      {"rateApp2 without checks",
       {{"rateApp2", {{"hasRated", "no"}}}},
       {{"rateApp2", {{"checks", 1}, {"hasRated", "no"}}}}},
      {"rateApp2 count as text, hasRated no text",
       {{"rateApp2", {{"checks", "12"}, {"hasRated", 1}}}},
       {{"rateApp2", {{"checks", 12}, {"hasRated", "no"}}}}},
      {"rateApp2 checks 1e300",
       {{"rateApp2", {{"checks", 1e300}}}},
       {{"rateApp2", {{"checks", 999999999}, {"hasRated", "no"}}}}},
      {"rateApp2 no record", {{"rateApp2", "x"}}, {{"rateApp2", {{"checks", 1}, {"hasRated", "no"}}}}},
      {"tutorials no map", {{"tutorials", Json::array()}}, {{"tutorials", Json::object()}}},
      {"tutorial flag of another kind is unset, unknown ones stay",
       {{"tutorials", {{"infoBtn", "yes"}, {"showInfoPage", true}, {"later", 3}}}},
       {{"tutorials", {{"showInfoPage", true}, {"later", 3}}}}},
      {"saved set-ups repaired, strays dropped",
       {{"hostedServers", {{{"serverName", 5}, {"password", "pw"}, {"extra", 1}}, "stray", 7}}},
       {{"hostedServers",
         {{{"serverName", ""},
           {"serverDesc", ""},
           {"gameMode", "Creative"},
           {"password", "pw"},
           {"permissions", Json::object()},
           {"permissionsOrder", Json::array()},
           {"artwork", 0},
           {"extra", 1}}}}}},
      {"saved set-ups no list", {{"hostedServers", {{"a", 1}}}}, {{"hostedServers", Json::array()}}},
      {"keyboard height as text", {{"keyboardHeight", "300"}}, {{"keyboardHeight", 300}}},
      {"keyboard height 1e300", {{"keyboardHeight", 1e300}}, {{"keyboardHeight", 100000}}},
      {"keyboard height no number", {{"keyboardHeight", "tall"}}, {{"keyboardHeight", 242}}},
      {"alerts of another kind",
       {{"alerts", Json::object()}, {"hasImportedOnce", false}},
       {{"alerts", ""}, {"hasImportedOnce", "no"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Json stored = creator::defaultAppData(), expected = creator::defaultAppData();
    stored.update(c.stored);
    expected.update(c.expected);
    ASSERT_TRUE(files::write(kFile, engine::BaseDir::Documents, handMade(stored.dump())));
    EXPECT_EQ(creator::readAppData(), expected);
    // The start writes the repaired record back, once.
    creator::makeAppData();
    EXPECT_EQ(creator::decodeAppData(fileText()), expected);
    EXPECT_EQ(creator::appData(), expected);
    std::string written = fileText();
    creator::makeAppData();
    EXPECT_EQ(fileText(), written);
  }
}

TEST_F(AppData, AFileNestedTooDeeplyIsDamaged) {
  std::string deep = R"({"alerts":1,"x":)" + std::string(20000, '[') + std::string(20000, ']') + "}";
  ASSERT_TRUE(files::write(kFile, engine::BaseDir::Documents, handMade(deep)));
  EXPECT_EQ(creator::readAppData(), creator::defaultAppData());
}

TEST_F(AppData, TheStartRemovesSideFilesThatInterruptedWritesLeftBehind) {
  const auto docs = engine::BaseDir::Documents;
  for (const char* name : {"appdata.bin.tmp-4242", "photo.jpg.tmp-17", "appdata.bin.tmp-x", "notes.tmp-", "keep.txt"})
    ASSERT_TRUE(files::write(name, docs, "x"));
  creator::makeAppData();
  EXPECT_EQ(files::list(docs), (std::vector<std::string>{kFile, "appdata.bin.tmp-x", "keep.txt", "notes.tmp-"}));
}

}  // namespace
