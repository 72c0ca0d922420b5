#include "core/creator/scramble.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace {

using creator::b64decode;
using creator::b64encode;
using creator::b64hash;
using creator::b64unhash;

TEST(ScrambleTest, HashOfShortTextsMatchesKnownForms) {
  struct Case {
    std::string text, hashed;
  };
  for (const Case& c : std::vector<Case>{{"abc", "jJWY"}, {"a", "QY=="}, {"ab", "IWY="}, {"", ""}}) {
    EXPECT_EQ(b64hash(c.text), c.hashed) << c.text;
    EXPECT_EQ(b64unhash(c.hashed), c.text) << c.hashed;
  }
}

TEST(ScrambleTest, EncodeFollowsTheStandardAlphabetAndPadding) {
  struct Case {
    std::string text, encoded;
  };
  for (const Case& c : std::vector<Case>{{"", ""},
                                         {"f", "Zg=="},
                                         {"fo", "Zm8="},
                                         {"foo", "Zm9v"},
                                         {"foob", "Zm9vYg=="},
                                         {std::string("\xfb\xff\x00", 3), "+/8A"}}) {
    EXPECT_EQ(b64encode(c.text), c.encoded);
    EXPECT_EQ(b64decode(c.encoded), c.text);
  }
}

TEST(ScrambleTest, DecodeSkipsForeignCharactersAndInnerPadding) {
  for (const char* noisy : {"Y WJj", "YW\nJj", "Y=WJj", "YWJj==", "*Y-W.J\tj"}) {
    EXPECT_EQ(b64decode(noisy), "abc") << noisy;
  }
  // Bits that do not make a whole byte are dropped.
  EXPECT_EQ(b64decode("YWJjZ"), "abc");
}

TEST(ScrambleTest, UnhashUndoesHashForAnyBytes) {
  const std::vector<std::string> texts = {
      "plain text",
      "{\"udid\":\"G:1001\",\"page\":2}",
      "Grüße aus Köln ✓ 日本語 🙂",
      std::string("\x00\x01\xfe\xff binary", 11),
      "ends with padding==",
      "=",
      "==",
      "====",
      "+/=",
  };
  for (const auto& t : texts) EXPECT_EQ(b64unhash(b64hash(t)), t) << t;
}

TEST(ScrambleTest, TextOfOnlyPaddingKeepsItsReversedEncoding) {
  // "==" encodes to "PT0=", reversed "=0TP": its leading "=" is not moved.
  EXPECT_EQ(b64hash("=="), "=0TP");
  EXPECT_EQ(b64unhash("=0TP"), "==");
}

TEST(ScrambleTest, SiteAndEndpointComeFromTheSettings) {
  test::Harness::Options o;
  o.settings = {{"backendPrefix1", b64hash("http://")},    {"backendPrefix2", b64hash("https://")},
                {"backendSite", b64hash("backend.test/")}, {"endpointFirst", b64hash("http://backend.test/app/v")},
                {"endpointLast", b64hash("/request.php")}, {"requestExtraKey", b64hash("appToken")},
                {"requestUdidKey", b64hash("zuid")}};
  test::Harness h(o);
  EXPECT_EQ(creator::getSite(), "http://backend.test/");
  EXPECT_EQ(creator::getSite(1), "http://backend.test/");
  EXPECT_EQ(creator::getSite(0), "https://backend.test/");
  EXPECT_EQ(creator::getSite(2), "https://backend.test/");
  EXPECT_EQ(creator::appScriptFile(), "http://backend.test/app/v101/request.php");
  EXPECT_EQ(creator::requestExtraKey(), "appToken");
  EXPECT_EQ(creator::requestUdidKey(), "zuid");
}

TEST(ScrambleTest, IdentityIsFixed) {
  EXPECT_EQ(creator::getAppIdentifier(), "com.tarvolin.pelloway");
  EXPECT_TRUE(creator::getAppType());
}

}  // namespace
