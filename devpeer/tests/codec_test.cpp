/*
 * Checks the codec functions against fixed input and output pairs and by round trips, then checks
 * load_settings() against the repository's settings/default.json. No server or network is
 * involved.
 */
#include "devpeer/codec.h"

#include <gtest/gtest.h>

#include "devpeer/settings.h"

namespace devpeer {
namespace {

TEST(DevpeerCodec, HashMatchesKnownValuesAndRoundTrips) {
  struct Case {
    std::string plain, hashed;
  };
  // The hashed form is Base64 with the characters before the padding reversed: abc encodes to YWJj
  // and becomes jJWY, while a encodes to YQ== and becomes QY==.
  for (const Case& c : std::vector<Case>{{"abc", "jJWY"}, {"a", "QY=="}, {"ab", "IWY="}, {"", ""}}) {
    EXPECT_EQ(b64hash(c.plain), c.hashed) << c.plain;
    EXPECT_EQ(b64unhash(c.hashed), c.plain) << c.hashed;
  }
  // Texts that contain = themselves must not be confused with padding.
  for (std::string text : {"{\"zuid\":\"G:1\",\"x\":[1,2]}", "Grüße 🙂", "=", "===", "a=b"}) {
    EXPECT_EQ(b64unhash(b64hash(text)), text) << text;
  }
}

TEST(DevpeerCodec, DecodeIgnoresForeignCharactersAndInnerPadding) {
  EXPECT_EQ(b64decode("YW Jj"), "abc");
  // Here the = stands in the middle, so it is skipped like the line break and does not end the
  // data.
  EXPECT_EQ(b64decode("YW=Jj\n"), "abc");
  EXPECT_EQ(b64encode(""), "");
}

TEST(DevpeerCodec, PercentCodingKeepsOnlyLettersDigitsUnderscore) {
  EXPECT_EQ(percent_encode("a_1+/= {}"), "a_1%2B%2F%3D%20%7B%7D");
  // Lower-case hex digits are accepted, although encoding writes upper-case ones.
  EXPECT_EQ(percent_decode("a_1%2B%2F%3D%20%7b%7D"), "a_1+/= {}");
  EXPECT_EQ(percent_decode("a+b%zz%4"), "a b%zz%4");  // form blank; malformed escapes stay
}

TEST(DevpeerCodec, EnvelopeDecodesPlainAndScrambledAndMapsUdid) {
  const std::string json = R"({"appToken":"t","zuid":"G:7","os":"Android"})";
  struct Case {
    std::string body;
    bool scrambled;
  };
  for (const Case& c : std::vector<Case>{{"getAppInfo=" + percent_encode(json), false},
                                         {"getAppInfo=" + percent_encode(b64hash(json)), true}}) {
    // The second argument names the key that is to reappear as udid.
    Envelope env = decode_envelope(c.body, "zuid");
    EXPECT_EQ(env.name, "getAppInfo");
    EXPECT_EQ(env.scrambled, c.scrambled);
    ASSERT_TRUE(env.params.is_object()) << c.body;
    EXPECT_EQ(env.params["udid"], "G:7");
    EXPECT_FALSE(env.params.contains("zuid"));
    EXPECT_EQ(env.params["os"], "Android");
  }
}

TEST(DevpeerCodec, EnvelopeWithoutObjectHasNullParams) {
  // In order: no equals sign, an empty value, a number, the array [1], and text that is not JSON.
  for (std::string body : {"getAppInfo", "getAppInfo=", "getAppInfo=12", "getAppInfo=%5B1%5D", "x=not%20json"}) {
    EXPECT_TRUE(decode_envelope(body, "zuid").params.is_null()) << body;
  }
}

TEST(DevpeerCodec, RedactionHidesPasswordsAtAnyDepth) {
  auto in =
      nlohmann::json::parse(R"({"data":{"password":"hunter2","public_data":{"password":""}},"a":[{"password":1}]})");
  auto out = redact_passwords(in);
  EXPECT_EQ(out["data"]["password"], "<redacted>");
  EXPECT_EQ(out["data"]["public_data"]["password"], "");  // "no password" is not a secret
  EXPECT_EQ(out["a"][0]["password"], "<redacted>");
}

TEST(DevpeerSettings, ReadsTheAppSettingsFile) {
  PeerSettings s = load_settings(source_root() / "settings" / "default.json");
  EXPECT_EQ(s.endpoint_path, "/app/v101/request.php");
  EXPECT_EQ(s.udid_key, "zuid");
  EXPECT_EQ(s.extra_key, "appToken");
  EXPECT_EQ(s.backend_port, 18080);
  EXPECT_EQ(s.signalling_port, 19132);
  // A missing file is reported by an exception, not by default settings.
  EXPECT_THROW(load_settings(source_root() / "no-such-settings.json"), std::runtime_error);
}

}  // namespace
}  // namespace devpeer
