/*
 * Drives the backend over loopback HTTP and checks both the reply and what the core recorded. The
 * test fixture writes a small fixture folder into a fresh temporary directory, starts a server on
 * it and keeps the port that start() returned. Tests build request bodies with envelope(), send
 * them with http() and then read server_->core().requests(). Two tests need no server of their
 * own: one parses the shipped fixture files, the other calls a BackendCore directly to check its
 * memory window.
 */
#include "devpeer/backend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <map>
#include <sstream>

#include "client.h"
#include "devpeer/codec.h"

namespace devpeer {
namespace {

namespace fs = std::filesystem;
using testclient::http;

// The process id keeps parallel test processes apart and the counter keeps calls within one
// process apart, giving names such as devpeer-backend-4242-0. A process id can come round again,
// so leftovers under the same name are removed before the directory is created.
fs::path fresh_dir(const std::string& tag) {
  static std::atomic<int> counter{0};
  fs::path p = fs::temp_directory_path() /
               ("devpeer-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// Parent directories come first because an ofstream does not create them. The stream is a
// temporary, so it is flushed and closed before the function returns and a server started
// afterwards reads the complete file.
void write_file(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// The body exactly as the app builds it.
std::string envelope(const std::string& name, const nlohmann::json& params, bool scrambled) {
  // Only the value is percent-encoded, and that happens after scrambling, because Base64 text can
  // contain +, / and =, which have meanings of their own in a form body.
  std::string json = params.dump();
  return name + "=" + percent_encode(scrambled ? b64hash(json) : json);
}

class DevpeerBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fresh_dir("backend");
    write_file(dir_ / "fixtures" / "getAppInfo.json", R"({"pmPollingTime": 5000, "voiceFix": false})");
    // The file holds a JSON string with its quotes, while the reply expected from it is the bare
    // word Success as text/plain.
    write_file(dir_ / "fixtures" / "checkIfBanned.json", R"("Success")");
    // Unparsable content, which must lead to a 500 answer for this name only.
    write_file(dir_ / "fixtures" / "broken.json", "{not json");
    // Requested as /pelloway/artworks/7/7.jpg, so the URL part after /pelloway/ is looked up below
    // fixtures/files.
    write_file(dir_ / "fixtures" / "files" / "artworks" / "7" / "7.jpg", "JPEGDATA");
    // Lies two levels above fixtures/files, exactly where ../../secret.txt would lead from there.
    write_file(dir_ / "secret.txt", "outside");
    BackendOptions opt;
    opt.fixtures = dir_ / "fixtures";
    opt.log_file = dir_ / "requests.log";
    opt.console = [](const std::string&) {};
    server_ = std::make_unique<BackendServer>(opt);
    port_ = server_->start();
  }
  // The server stops before its directory is deleted, so no request can still be using the
  // fixtures or the log.
  void TearDown() override {
    server_->stop();
    fs::remove_all(dir_);
  }

  fs::path dir_;
  std::unique_ptr<BackendServer> server_;
  std::uint16_t port_ = 0;
};

TEST_F(DevpeerBackend, DecodesBothEnvelopeFormsAndMapsTheUdidKey) {
  const nlohmann::json params = {{"appToken", "dev-token"}, {"zuid", "G:1001"}, {"os", "Android"}};
  for (bool scrambled : {true, false}) {
    // Both passes share one server, so the record is emptied to let the count of one hold in the
    // second pass too.
    server_->core().clear_requests();
    auto res = http(port_, "POST", "/app/v101/request.php", envelope("getAppInfo", params, scrambled));
    ASSERT_EQ(res.status, 200);
    // Comparing parsed values keeps key order and spacing out of the check.
    EXPECT_EQ(nlohmann::json::parse(res.body), nlohmann::json::parse(R"({"pmPollingTime":5000,"voiceFix":false})"));
    EXPECT_EQ(res.content_type, "application/json");
    auto reqs = server_->core().requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].name, "getAppInfo");
    EXPECT_EQ(reqs[0].path, "/app/v101/request.php");
    // zuid arrives under the key udid, and appToken has left params altogether: its value is found
    // in extra instead.
    EXPECT_EQ(reqs[0].params, nlohmann::json({{"udid", "G:1001"}, {"os", "Android"}})) << "scrambled=" << scrambled;
    EXPECT_EQ(reqs[0].extra, "dev-token");
  }
}

TEST_F(DevpeerBackend, AnswersFromFixturesOverridesAndDefaults) {
  struct Case {
    std::string name;
    int status;
    std::string body;
    std::string type;
  };
  server_->core().set_answer("banUser", Answer{503, "down"});
  // One row per source of an answer: a fixture file, the default for an unknown name, an override
  // set in code, and a fixture that does not parse.
  for (const Case& c : std::vector<Case>{{"checkIfBanned", 200, "Success", "text/plain"},
                                         {"neverHeardOf", 200, "Success", "text/plain"},
                                         {"banUser", 503, "down", "text/plain"},
                                         {"broken", 500, "Broken fixture", "text/plain"}}) {
    auto res = http(port_, "POST", "/app/v101/request.php", envelope(c.name, {{"zuid", "G:1"}}, true));
    EXPECT_EQ(res.status, c.status) << c.name;
    EXPECT_EQ(res.body, c.body) << c.name;
    EXPECT_EQ(res.content_type, c.type) << c.name;
  }
}

TEST_F(DevpeerBackend, AnnouncementEndpointTakesPlainJson) {
  auto res = http(port_, "POST", "/alert/alert.php", envelope("checkAlert", {{"paid", true}}, false));
  EXPECT_EQ(res.status, 200);
  auto reqs = server_->core().requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].name, "checkAlert");
  // The value is still a JSON boolean, not text.
  EXPECT_EQ(reqs[0].params["paid"], true);
}

TEST_F(DevpeerBackend, RefusesMalformedEnvelopesAndUnknownRoutes) {
  struct Case {
    std::string method, target, body;
    int status;
  };
  // The rows are a value that is no JSON in either form, a name that decodes to ../x, an unknown
  // path, and the right path with the wrong method, which gives 404 as well.
  for (const Case& c : std::vector<Case>{{"POST", "/app/v101/request.php", "getAppInfo=garbage", 400},
                                         {"POST", "/app/v101/request.php", "..%2Fx=" + percent_encode("{}"), 400},
                                         {"POST", "/other.php", envelope("getAppInfo", {}, true), 404},
                                         {"GET", "/app/v101/request.php", "", 404}}) {
    EXPECT_EQ(http(port_, c.method, c.target, c.body).status, c.status) << c.method << " " << c.target << " " << c.body;
  }
}

TEST_F(DevpeerBackend, ServesOnlyFilesInsideTheFixtureFolder) {
  struct Case {
    std::string target;
    int status;
  };
  // A missing file inside the folder gives 404, while a path that would leave it gives 403. The
  // escapes are tried as plain dots, as encoded dots, with encoded backslashes and with a doubled
  // slash that leaves the absolute path /etc/passwd.
  for (const Case& c : std::vector<Case>{{"/pelloway/artworks/7/7.jpg?t=123", 200},
                                         {"/pelloway/artworks/8/8.jpg", 404},
                                         {"/pelloway/../../secret.txt", 403},
                                         {"/pelloway/%2e%2e/%2e%2e/secret.txt", 403},
                                         {"/pelloway/artworks%5C7%5C7.jpg", 403},
                                         {"/pelloway//etc/passwd", 403}}) {
    auto res = http(port_, "GET", c.target);
    EXPECT_EQ(res.status, c.status) << c.target;
    if (c.status == 200) {
      EXPECT_EQ(res.body, "JPEGDATA");
      EXPECT_EQ(res.content_type, "image/jpeg");
    } else {
      EXPECT_EQ(res.body.find("outside"), std::string::npos) << c.target;
    }
  }
}

TEST_F(DevpeerBackend, ServerStatusAnswersJsonWithTheQueryRecorded) {
  auto res = http(port_, "GET", "/getmcpeserverstatus.php?ip=10.0.0.5&port=19132");
  ASSERT_EQ(res.status, 200);
  auto status = nlohmann::json::parse(res.body);
  for (const char* key : {"GameType", "Players", "MaxPlayers", "HostName", "Version"})
    EXPECT_TRUE(status.contains(key));
  auto reqs = server_->core().requests();
  ASSERT_EQ(reqs.size(), 1u);
  // Query values are kept as strings, so the port is "19132" and not a number.
  EXPECT_EQ(reqs[0].params, nlohmann::json({{"ip", "10.0.0.5"}, {"port", "19132"}}));
}

TEST_F(DevpeerBackend, LogsOneJsonLinePerRequestWithoutTheToken) {
  http(port_, "POST", "/app/v101/request.php",
       envelope("addUser", {{"appToken", "dev-token"}, {"zuid", "G:1"}, {"nickname", "Al"}}, true));
  http(port_, "GET", "/pelloway/artworks/7/7.jpg");
  // The server is still running here, so each line must have reached the file by the time its
  // reply arrived.
  std::ifstream in(dir_ / "requests.log");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Searches the raw text, so the token is found under whatever key it might be logged.
  EXPECT_EQ(text.find("dev-token"), std::string::npos);
  std::istringstream lines(text);
  std::vector<nlohmann::json> got;
  for (std::string line; std::getline(lines, line);) got.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0]["name"], "addUser");
  EXPECT_EQ(got[0]["params"], nlohmann::json({{"udid", "G:1"}, {"nickname", "Al"}}));
  EXPECT_EQ(got[1]["path"], "/pelloway/artworks/7/7.jpg");
  for (const auto& g : got) EXPECT_TRUE(g["time"].is_string());
}

TEST_F(DevpeerBackend, RestartsOnTheSamePort) {
  // TearDown stops this server a second time, so stop() has to accept repeated calls.
  server_->stop();
  EXPECT_EQ(server_->port(), 0);
  BackendOptions opt;
  opt.fixtures = dir_ / "fixtures";
  opt.port = port_;
  opt.console = [](const std::string&) {};
  BackendServer again(opt);
  EXPECT_EQ(again.start(), port_);
  EXPECT_EQ(http(port_, "POST", "/x/request.php", envelope("checkIfBanned", nlohmann::json::object(), true)).body,
            "Success");
}

// The shipped fixtures are edited by hand; a typo would only show up as a confused app.
TEST(DevpeerFixtures, ShippedFixturesParseAndCarryTheKeysTheAppReads) {
  fs::path dir = fs::path(DEVPEER_SOURCE_DIR) / "devpeer" / "fixtures";
  std::map<std::string, nlohmann::json> all;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    // With exceptions off, a bad file yields a discarded value, so it is reported by path and the
    // loop goes on to the others.
    auto v = nlohmann::json::parse(in, nullptr, false);
    EXPECT_FALSE(v.is_discarded()) << e.path();
    all[e.path().stem().string()] = v;
  }
  struct Need {
    std::string name;
    std::vector<std::string> keys;
  };
  for (const Need& n : std::vector<Need>{
           {"getAppInfo",
            {"backgroundRefreshTime", "notificationHeaders", "whatsHotCategories", "isGoogleResize", "signInMessages",
             "imageSizeLimit", "pmPollingTime", "promoImages", "identifier", "voiceFix"}},
           {"addUser",
            {"userSignInMessage", "favInstantServers", "onlineIndicator", "serversBanned", "avatar", "userFriends",
             "nickname", "artwork", "userid", "brindlewickUsernameFound"}},
           {"updateActivity", {"serversBanned", "friends", "userFriends", "pms", "userLoggedIn"}},
           {"checkAlert", {"id"}}}) {
    // Has to precede the lookup below, since operator[] on the map would insert a null entry for a
    // missing name.
    ASSERT_TRUE(all.count(n.name)) << n.name;
    for (const auto& k : n.keys) EXPECT_TRUE(all[n.name].contains(k)) << n.name << "." << k;
  }
  EXPECT_EQ(all["checkAlert"]["id"], 0);  // no announcement by default
  // Plain-word answers, also where the answer depends on the request ("otherwise" is the answer to the rest).
  for (const char* word : {"checkIfBanned", "hasJoinedServer", "banUser", "blockUser"}) {
    // A missing file becomes a null value here, which is neither a string nor has byParams, so the
    // check fails for it.
    const auto& f = all[word];
    EXPECT_TRUE(f.is_string() || (f.contains("byParams") && f["otherwise"].is_string())) << word;
  }
}

TEST_F(DevpeerBackend, ABodyNestedThousandsDeepIsRefusedAndTheBackendGoesOn) {
  // The object plus 3000 arrays makes 3001 levels of well-formed JSON, so the refusal is due to
  // depth and not to syntax.
  const std::string deep = "{\"a\":" + std::string(3000, '[') + std::string(3000, ']') + "}";
  for (bool scrambled : {false, true}) {
    SCOPED_TRACE(scrambled);
    std::string body = "addUser=" + percent_encode(scrambled ? b64hash(deep) : deep);
    auto res = http(port_, "POST", "/app/v101/request.php", body);
    EXPECT_EQ(res.status, 400);
  }
  // Still answering.
  auto res = http(port_, "POST", "/app/v101/request.php", envelope("getAppInfo", {{"zuid", "G:1"}}, true));
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(nlohmann::json::parse(res.body)["pmPollingTime"], 5000);
}

TEST_F(DevpeerBackend, EveryRequestGoesToTheLogButOnlyAWindowStaysInMemory) {
  BackendOptions opt;
  opt.fixtures = dir_ / "fixtures";
  opt.log_file = dir_ / "window.log";
  opt.console = [](const std::string&) {};
  opt.memory_window = 5;
  BackendCore core(opt);
  for (int i = 0; i < 12; ++i)
    core.handle("POST", "/app/v101/request.php", envelope("ping", {{"n", i}, {"zuid", "G:1"}}, false));
  // Requests n = 0 to 11 were handled and the window is 5, so 7 to 11 remain, oldest first.
  auto kept = core.requests();
  ASSERT_EQ(kept.size(), 5u);
  EXPECT_EQ(kept.front().params["n"], 7);  // the newest five
  EXPECT_EQ(kept.back().params["n"], 11);
  std::ifstream log(dir_ / "window.log");
  int lines = 0;
  for (std::string line; std::getline(log, line);) ++lines;
  EXPECT_EQ(lines, 12);
}

}  // namespace
}  // namespace devpeer
