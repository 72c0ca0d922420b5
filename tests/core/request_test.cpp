#include "core/creator/request.h"

#include <gtest/gtest.h>

#include "core/creator/alerts.h"
#include "core/creator/scramble.h"
#include "core/globals.h"
#include "engine/services/http.h"
#include "engine/services/native.h"
#include "support/app_fixture.h"

namespace {

using creator::network_request;
using engine::Json;

// The JSON map a body carries, undoing the percent-encoding and (when hashed) the scramble.
Json bodyMap(const std::string& body, const std::string& name, bool hashed) {
  EXPECT_EQ(body.rfind(name + "=", 0), 0u) << body;
  std::string text = test::percentDecode(body.substr(name.size() + 1));
  return Json::parse(hashed ? creator::b64unhash(text) : text);
}

class RequestTest : public test::AppTest {
 protected:
  int oopsShown() {
    int n = 0;
    for (const auto& a : native().alerts()) n += a.title == "Oops!";
    return n;
  }
};

TEST_F(RequestTest, PlainBodyIsNameAndPercentEncodedJson) {
  network_request("getX", nullptr, {{"a", "b c"}, {"n", 5}}, {.hash = false});
  ASSERT_NE(http().last(), nullptr);
  EXPECT_EQ(http().last()->request.body,
            "getX=%7B%22a%22%3A%22b%20c%22%2C%22appToken%22%3A%22dev%2Dtoken%22%2C%22n%22%3A5%7D");
}

TEST_F(RequestTest, EnvelopeCarriesExtraFieldAndUdidUnderItsKey) {
  struct Case {
    const char* what;
    Json params;
    std::string token;  // the shared field the extra field carries
    Json expected;
  };
  const std::vector<Case> cases = {
      {"extra field first, then the parameters", {{"page", 2}}, "tok", {{"appToken", "tok"}, {"page", 2}}},
      {"udid travels under the udid key only", {{"udid", "G:1"}}, "tok", {{"appToken", "tok"}, {"zuid", "G:1"}}},
      {"a parameter named like the extra field replaces it", {{"appToken", "mine"}}, "tok", {{"appToken", "mine"}}},
      {"an empty shared field leaves the extra field out", {{"x", true}}, "", {{"x", true}}},
      {"no parameters", nullptr, "tok", {{"appToken", "tok"}}},
  };
  for (const auto& c : cases) {
    core::globals().appToken = c.token;
    for (bool hash : {false, true}) {
      network_request("req", nullptr, c.params, {.hash = hash});
      EXPECT_EQ(bodyMap(http().last()->request.body, "req", hash), c.expected) << c.what << " hash=" << hash;
    }
  }
}

TEST_F(RequestTest, ScrambledBodyHasNoRawBase64Punctuation) {
  network_request("req", nullptr, {{"text", "?>>?~~~~ padding me"}});
  const std::string& body = http().last()->request.body;
  std::string encoded = body.substr(4);
  EXPECT_EQ(encoded.find_first_of("+/="), std::string::npos) << body;
  EXPECT_NE(encoded.find("%3D"), std::string::npos) << "padding travels encoded: " << body;
  EXPECT_EQ(bodyMap(body, "req", true)["text"], "?>>?~~~~ padding me");
}

TEST_F(RequestTest, PostsToTheEndpointWithTimeoutAndNoHeaders) {
  network_request("a");
  network_request("b", nullptr, {}, {.nurl = "http://127.0.0.1:18080/alert/alert.php"});
  const auto& calls = http().calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].request.method, "POST");
  EXPECT_EQ(calls[0].request.url, creator::appScriptFile());
  EXPECT_EQ(calls[0].request.url, "http://127.0.0.1:18080/app/v101/request.php");
  EXPECT_EQ(calls[0].request.timeoutMs, 90000);
  EXPECT_TRUE(calls[0].request.headers.empty());
  EXPECT_EQ(calls[1].request.url, "http://127.0.0.1:18080/alert/alert.php");
}

TEST_F(RequestTest, AnswerAfterTheScreenIsGoneIsDroppedUnlessAsked) {
  struct Case {
    bool dontCheckSession;
    bool screenLeft;
    bool called;
  };
  for (const Case& c : std::vector<Case>{{false, false, true}, {false, true, false}, {true, true, true}}) {
    std::string got;
    network_request("r", [&](const creator::ResponseEvent& e) { got = e.response; }, {},
                    {.dontCheckSession = c.dontCheckSession});
    if (c.screenLeft) ++core::globals().session;
    http().complete(http().last()->id, 200, "Success");
    EXPECT_EQ(got, c.called ? "Success" : "") << c.dontCheckSession << c.screenLeft;
  }
  EXPECT_EQ(oopsShown(), 0);
}

TEST_F(RequestTest, FailuresShowOopsOnceAndTellOnlyTheMapForm) {
  int single = 0, success = 0, failed = 0;
  network_request("a", [&](const creator::ResponseEvent&) { ++single; });
  network_request("b", {[&](const creator::ResponseEvent&) { ++success; },
                        [&](const creator::ResponseEvent& e) { failed += e.status == 500 ? 1 : 100; }});
  network_request("c", nullptr);
  ++core::globals().session;  // failed is told even after the screen has gone
  auto pending = http().pending();
  ASSERT_EQ(pending.size(), 3u);
  int a = pending[0]->id, b = pending[1]->id, c = pending[2]->id;
  http().fail(a, "timed out");
  http().complete(b, 500, "err");
  http().complete(c, 404, "");
  EXPECT_EQ(single, 0);
  EXPECT_EQ(success, 0);
  EXPECT_EQ(failed, 1);
  ASSERT_EQ(oopsShown(), 1);
  const auto* alert = native().lastAlert();
  EXPECT_EQ(alert->message, creator::kRequestErrorMessage);
  EXPECT_EQ(alert->buttons, std::vector<std::string>{"Ok"});
}

TEST_F(RequestTest, QuietRequestsShowNoAlertAndAnUnansweredOneDoesNothing) {
  network_request("poll", nullptr, {}, {.showErrorMsg = false});
  http().fail(http().last()->id, "timed out");
  network_request("fire", nullptr);
  http().complete(http().last()->id, 200, "ok");
  EXPECT_EQ(oopsShown(), 0);
  EXPECT_TRUE(native().alerts().empty());
}

TEST_F(RequestTest, OptionsReadFromAMap) {
  auto o = creator::RequestOptions::fromJson(
      {{"nurl", "http://127.0.0.1/x"}, {"hash", false}, {"showErrorMsg", false}, {"dontCheckSession", true}});
  EXPECT_EQ(o.nurl, "http://127.0.0.1/x");
  EXPECT_FALSE(o.hash);
  EXPECT_FALSE(o.showErrorMsg);
  EXPECT_TRUE(o.dontCheckSession);
  auto d = creator::RequestOptions::fromJson(nullptr);
  EXPECT_FALSE(d.nurl.has_value());
  EXPECT_TRUE(d.hash);
  EXPECT_TRUE(d.showErrorMsg);
  EXPECT_FALSE(d.dontCheckSession);
}

}  // namespace
