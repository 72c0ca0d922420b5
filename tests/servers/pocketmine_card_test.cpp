// The PocketMine card: its record, the status query and its three outcomes, the host-name cleaning, and what
// the card does on screen (status, images, hearts, join, screenshot viewer) inside the directory's list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/creator/event_bus.h"
#include "engine/services/files.h"
#include "pocketmine_fixture.h"

namespace {

using engine::Json;
using pmtest::server;

// Each marker goes together with one whole UTF-8 character after it, so the cleaning has to count
// characters and not bytes. Text that only resembles a marker stays as it is.
TEST(PocketMineHostName, ColourCodesGoWithTheCharacterAfterThem) {
  // Four bytes: the two of a section sign, read as Latin-1 and encoded to UTF-8 again. Only this
  // doubled form counts as a marker, which is why the two-byte form below passes through
  // unchanged.
  const std::string codeA = "\xC3\x82\xC2\xA7";  // "Â§"
  const std::string bare = "\xC2\xA7";           // "§"
  struct Case {
    std::string in, out;
  } cases[] = {
      {codeA + "aHello &bWorld", "Hello World"},
      {bare + "aHello", bare + "aHello"},                          // a bare section sign is no code
      {"Name&", "Name"},                                           // "&" at the very end
      {"Name" + codeA, "Name"},                                    // a code at the very end
      {"Name" + codeA.substr(0, 3), "Name" + codeA.substr(0, 3)},  // a code cut short is kept
      {"&\xC3\xA9x", "x"},                                         // the character after "&" is two bytes long
      {codeA + "\xE2\x82\xAC"
               "Cash",
       "Cash"},                     // ... or three
      {"&\xF0\x9F\x98\x80!", "!"},  // ... or four
      {"&\xE2\x82", ""},            // a character cut short at the end
      {"a&&b", "ab"},               // "&" takes the next "&" with it
      {"", ""},
  };
  // In "a&&b" the first "&" uses up the second, so "b" survives. If the second one counted as a
  // marker of its own, it would take "b" too and leave "a".
  for (const auto& c : cases) EXPECT_EQ(servers::cleanHostName(c.in), c.out) << c.in;
}

class PocketMineStatusTest : public test::AppTest {};

// Status 200 with a JSON object means online, 200 with anything else means offline, and any other
// status means the query itself failed. Only the last leaves "-" as the status, which the join
// check later treats differently from "Offline".
TEST_F(PocketMineStatusTest, ThreeOutcomesFillTheRecord) {
  struct Case {
    int status;
    std::string body;
    std::string wantStatus, hostname, players, gameMode, version;
  } cases[] = {
      {200, R"({"GameType":"CMP","Players":3,"MaxPlayers":20,"HostName":"&aMy World","Version":"0.15 alpha"})",
       "Online", "My World", "3/20", "Creative", "0.15"},
      {200, R"({"GameType":"SMP","Players":"0","MaxPlayers":"10","HostName":"S","Version":"1 alpha alpha"})", "Online",
       "S", "0/10", "Survival", "1"},
      {200, R"({"GameType":"Minigame","Players":1,"MaxPlayers":2,"HostName":"M","Version":"2"})", "Online", "M", "1/2",
       "Minigame", "2"},
      {200, "Server offline", "Offline", "Server is offline", "-/-", "-", "-"},
      {500, R"({"GameType":"SMP"})", "-", "Server unavailable", "-/-", "-", "-"},
      {-1, "", "-", "Server unavailable", "-/-", "-", "-"},
  };
  for (const auto& c : cases) {
    // A fresh record for each case, so that no field filled by an earlier outcome can make a later
    // one pass.
    Json record = server(1);
    ASSERT_TRUE(servers::preparePocketMineRecord(record));
    servers::ServerStatusAnswer answer;
    answer.status = c.status;
    // For 500 and -1 the body stays unset, so the outcome must come from the status alone, even
    // where the case has valid JSON text.
    if (c.status == 200) answer.body = engine::parseJson(c.body);
    servers::applyServerStatus(record, answer);
    EXPECT_EQ(record["status"], c.wantStatus) << c.body;
    EXPECT_EQ(record["hostname"], c.hostname) << c.body;
    // The counts may come as numbers or as text: 3 and 20 give "3/20", "0" and "10" give "0/10".
    EXPECT_EQ(record["players"], c.players) << c.body;
    // CMP and SMP are translated; a game type outside the table, such as "Minigame", is shown as
    // received.
    EXPECT_EQ(record["gameMode"], c.gameMode) << c.body;
    // Every " alpha" goes, not just the first: "1 alpha alpha" becomes "1".
    EXPECT_EQ(record["version"], c.version) << c.body;
  }
}

class PocketMineQueryTest : public test::AppTest {};

TEST_F(PocketMineQueryTest, AskesWithAPlainGetAndTellsTheOutcomes) {
  std::vector<servers::ServerStatusAnswer> got;
  // The host holds a space, "&" and "=" on purpose. Unescaped, "&x=1" would end the ip value and
  // start a parameter of its own.
  servers::queryServerStatus("my host&x=1", "19132", [&](const servers::ServerStatusAnswer& a) { got.push_back(a); });
  const auto* call = http().last();
  ASSERT_TRUE(call);
  EXPECT_EQ(call->request.method, "GET");
  EXPECT_EQ(call->request.body, "");
  EXPECT_TRUE(call->request.headers.empty());
  const std::string url = call->request.url;
  EXPECT_NE(url.find("getmcpeserverstatus.php?ip=my%20host%26x%3D1&port=19132"), std::string::npos) << url;
  http().complete(call->id, 200, pmtest::onlineBody());
  servers::queryServerStatus("a", "1", [&](const servers::ServerStatusAnswer& a) { got.push_back(a); });
  http().complete(http().last()->id, 200, "<html>offline</html>");
  servers::queryServerStatus("a", "1", [&](const servers::ServerStatusAnswer& a) { got.push_back(a); });
  // A call that fails without an HTTP answer reports -1, the value that applyServerStatus shows as
  // unavailable.
  http().fail(http().last()->id);
  h.frames(2);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].status, 200);
  EXPECT_TRUE(got[0].body.is_object());
  EXPECT_EQ(got[1].status, 200);
  // Offline and online both arrive with status 200; only the discarded body tells them apart, so
  // the callback must pass it on as it is.
  EXPECT_TRUE(got[1].body.is_discarded());
  EXPECT_EQ(got[2].status, -1);
}

TEST_F(PocketMineQueryTest, PreparingRefusesIdsThatAreNoWholeNumberAndOddCountries) {
  // The id becomes part of file names such as pm-img-42.jpg, so only a whole number that is not
  // negative may pass, whether it comes as a number or as digits in text.
  for (Json id : {Json("12a"), Json(1.5), Json(-3), Json("-3"), Json("../7"), Json(nullptr), Json::array()}) {
    Json record = server(1);
    record["id"] = id;
    EXPECT_FALSE(servers::preparePocketMineRecord(record)) << id.dump();
  }
  struct Case {
    Json country;
    std::string kept;
  } countries[] = {{"de", "de"}, {"USA", "USA"}, {"d", ""}, {"deut", ""}, {"../", ""}, {"d1", ""}, {7, ""}};
  // An odd country does not cost the server its place: the record is still accepted and only the
  // country is emptied. Two or three letters are kept, with their case unchanged.
  for (const auto& c : countries) {
    Json record = server(1, {{"country", c.country}});
    ASSERT_TRUE(servers::preparePocketMineRecord(record));
    EXPECT_EQ(record["country"], c.kept) << c.country.dump();
  }
  // A banner and a screenshot seen earlier in the run count as present.
  engine::files::write("pm-img-42.jpg", engine::BaseDir::Temporary, "x");
  // Both files must exist before the record is prepared, because the hasImage flags are set from
  // what is on disk at that moment. Screenshot 1 is left out so that the two entries differ.
  engine::files::write("pm-simg-42-2.jpg", engine::BaseDir::Temporary, "x");
  Json record = server(0, {{"id", "42"}, {"pictures", 2}});
  ASSERT_TRUE(servers::preparePocketMineRecord(record));
  // The id came in as the text "42" and is stored as a number, the form later sent as serverID and
  // peserverid.
  EXPECT_EQ(record["id"], 42);
  EXPECT_EQ(record["imgPath"], "pm-img-42.jpg");
  EXPECT_EQ(record["hasImage"], true);
  // Flag files are named by server id and not by country, and without the hyphen that the banner
  // and screenshot names have.
  EXPECT_EQ(record["flagPath"], "pm-flag42.jpg");
  EXPECT_EQ(record["hasFlag"], false);
  ASSERT_EQ(record["images"].size(), 2u);
  // Picture numbers start at 1 and the array at 0, so entry 0 belongs to file 42-1 and entry 1 to
  // file 42-2.
  EXPECT_EQ(record["images"][0]["path"], "pm-simg-42-1.jpg");
  EXPECT_EQ(record["images"][0]["hasImage"], false);
  EXPECT_EQ(record["images"][1]["hasImage"], true);
  EXPECT_EQ(record["hostname"], "");
  EXPECT_EQ(record["onFirstRender"], true);
}

class PocketMineCardTest : public pmtest::PocketMineTest {
 protected:
  /// The directory with `records` as its one page.
  void showServers(const Json& records) {
    openDirectory();
    // With loadMore false no loading row follows, and scrolling in a test cannot ask for another
    // page.
    answer("getPocketMineServers", {{"servers", records}, {"loadMore", false}});
    h.advance(600);
  }
};

TEST_F(PocketMineCardTest, StatusShowsOnceAnsweredAndIsAskedOncePerVisit) {
  Json records = Json::array();
  for (int id = 1; id <= 12; ++id) records.push_back(server(id));
  showServers(records);
  // The exact number depends on how many cards fit the window, so only the bounds are checked:
  // some were asked, but not all 12.
  const int asked = callsTo("getmcpeserverstatus.php");
  EXPECT_GT(asked, 0);
  EXPECT_LT(asked, 12) << "cards far below the window are not queried";
  EXPECT_FALSE(h.has("Test Host"));

  // Card 1 scrolls out before its answer and back in after it; its answer still shows, with no second query.
  auto l = list();
  l->scrollToY(-3000);
  // The render pass applies the new scroll position to the rows; without it card 1 would still
  // count as rendered below.
  l->renderPass();
  h.frames(2);
  EXPECT_FALSE(cardRow(1)->isRendered);
  // The answer arrives while card 1 has no views on screen, so it has to be stored in the row's
  // data, from which the card is drawn again on its return.
  answerStatus(200, pmtest::onlineBody("&aTest Host"));
  l->scrollToY(0);
  l->renderPass();
  h.frames(2);
  ASSERT_TRUE(cardRow(1)->isRendered);
  EXPECT_TRUE(h.has("Test Host")) << h.screenText();
  EXPECT_TRUE(h.has("Online"));
  auto players = std::dynamic_pointer_cast<engine::Text>(h.byId("pmPlayers"));
  ASSERT_TRUE(players);
  EXPECT_EQ(players->text(), "3/20");
  EXPECT_NEAR(players->fill.g, 196 / 255.f, 1e-3) << "players show in green";
  EXPECT_TRUE(h.has("Survival"));
  // A card is either waiting for its answer or has it, never both, so the two flags add up to 1 at
  // most. Cards that were not queried give 0.
  for (int id = 1; id <= 12; ++id)
    EXPECT_LE(engine::json::integer(cardRow(id)->data, "hasFetchedStatus", 0) +
                  engine::json::integer(cardRow(id)->data, "isFetchingStatus", 0),
              1);
  int total = 0;
  for (const auto& c : http().calls())
    if (c.request.url.find("getmcpeserverstatus.php?ip=10%2E0%2E0%2E1&") != std::string::npos) ++total;
  EXPECT_EQ(total, 1) << "one query for card 1 in the visit";
}

TEST_F(PocketMineCardTest, ImagesAndTheirPlaceholders) {
  showServers(Json::array({server(7), server(8, {{"img", "banner"}, {"pictures", 2}})}));
  // id 7 has no banner: the third wide placeholder at once, no download; no screenshots either.
  EXPECT_TRUE(h.byId("pmBannerPlaceholder3"));
  EXPECT_EQ(callsTo("categorizedPMServers/7.jpg"), 0);
  EXPECT_TRUE(h.has("No images available for this server"));
  // id 8: banner and two screenshots download; a failed one leaves no file and shows a placeholder.
  auto banner = pendingCalls("categorizedPMServers/8.jpg?t=");
  ASSERT_EQ(banner.size(), 1u);
  ASSERT_EQ(pendingCalls("serverimgs/8/").size(), 2u);
  // Both cards are from "de", yet the flag is fetched twice, since each server keeps its own flag
  // file.
  EXPECT_EQ(pendingCalls("flags/de.png").size(), 2u);
  http().complete(banner[0]->id, 404, "gone");
  h.frames(2);
  // The body of a 404 must not end up as the banner file, or a later prepare would take it for a
  // picture.
  EXPECT_FALSE(engine::files::exists("pm-img-8.jpg", engine::BaseDir::Temporary));
  // This flag says that the attempt is over, not that there is a picture; it is true after a
  // failure as well.
  EXPECT_EQ(cardRow(8)->data["hasDownloadedImage"], true);
  EXPECT_TRUE(h.byId("pmBannerPlaceholder4"));
  // A tap on the strip while a screenshot downloads opens nothing.
  auto strips = h.allById("pmStripArea");
  EXPECT_EQ(strips.size(), 1u) << "the strip of 8 waits behind a spinner";
  // Both screenshots have to be in before the strip replaces its spinner and can be tapped.
  for (const auto* c : pendingCalls("serverimgs/8/")) http().complete(c->id, 200, "png");
  h.frames(2);
  auto area = h.allById("pmStripArea");
  ASSERT_EQ(area.size(), 2u);
  h.tap(area[0]);  // the strip of 7: no pictures, no viewer
  EXPECT_FALSE(h.byId("pmScreenshotViewer"));
  EXPECT_TRUE(engine::files::exists("pm-simg-8-1.jpg", engine::BaseDir::Temporary));
}

TEST_F(PocketMineCardTest, ScreenshotViewerClosesOnlyPastFifty) {
  // With the thumbnail already on disk the strip is ready at once, and the one request counted
  // below can only be the viewer's.
  engine::files::write("pm-simg-8-1.jpg", engine::BaseDir::Temporary, "x");
  showServers(Json::array({server(8, {{"pictures", 1}})}));
  h.tap(h.byId("pmStripArea"));
  h.advance(500);
  auto viewer = h.byId("pmScreenshotViewer");
  ASSERT_TRUE(viewer);
  // The full-size picture is fetched by the carousel, never through the proxy.
  EXPECT_EQ(pendingCalls("categorizedPMServers/serverimgs/8/1.jpg?t=").size(), 1u);
  auto backdrop = h.byId("pmViewerBackdrop");
  const float x = 10, y = 300;
  struct Case {
    float d;
    bool closes;
  } cases[] = {{50, false}, {-50, false}, {51, true}};
  // The order matters: one viewer stays open through the first two drags, and the closing case
  // comes last. A positive d moves up, so 51 goes from y 300 to 249, while -50 goes down to 350.
  for (const auto& c : cases) {
    h.drag({{x, y}, {x, y - c.d / 2}, {x, y - c.d}});
    h.advance(500);
    EXPECT_EQ(h.byId("pmScreenshotViewer") == nullptr, c.closes) << c.d;
  }
  // And downwards.
  h.tap(h.byId("pmStripArea"));
  h.advance(500);
  ASSERT_TRUE(h.byId("pmScreenshotViewer"));
  h.tap(x, y);
  h.advance(500);
  EXPECT_TRUE(h.byId("pmScreenshotViewer")) << "a tap leaves it open";
  // From 300 to 351 is 51 downwards, so the limit applies to the distance in either direction.
  h.drag({{x, y}, {x, y + 30}, {x, y + 51}});
  h.advance(500);
  EXPECT_FALSE(h.byId("pmScreenshotViewer"));
}

TEST_F(PocketMineCardTest, HeartNeedsSignInThenTogglesThroughTheBackend) {
  showServers(Json::array({server(3)}));
  // Nobody is signed in yet, so the tap must stop at the alert: no request leaves and the heart
  // does not change.
  h.tap(h.byId("pmHeartPlain"));
  h.frames(2);
  EXPECT_EQ(alertTitles().size(), 1u) << "the sign-in alert";
  EXPECT_TRUE(requests("favoriteServer").empty());
  EXPECT_TRUE(h.byId("pmHeartPlain"));

  auto& g = core::globals();
  // Both values are set before the second tap; together they make the user count as signed in.
  g.gamecenter = true;
  g.udid = "G:1";
  h.tap(h.byId("pmHeartPlain"));
  h.frames(2);
  EXPECT_FALSE(h.byId("pmHeartPlain")) << "a spinner while the answer is out";
  auto sent = requests("favoriteServer");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second["peserverid"], 3);
  EXPECT_EQ(sent[0].second["serverType"], "pocketmine");
  answer("favoriteServer", "Favorited");
  EXPECT_TRUE(h.byId("pmHeartColored"));
  EXPECT_TRUE(h.byId("pmHeartBurst"));
  // The answer is a bare word with no number, so the card adjusts its own count when it reads
  // "Favorited".
  EXPECT_EQ(cardRow(3)->data["favorited"], 6);
  h.advance(300);
  EXPECT_FALSE(h.byId("pmHeartBurst"));

  h.tap(h.byId("pmHeartColored"));
  answer("favoriteServer", "Something else");
  // The field holds "loading" while a request is out, so it is not a plain yes or no. Only a known
  // answer moves it on.
  EXPECT_EQ(cardRow(3)->data["isFavorited"], "loading") << "an unknown answer keeps the spinner";
}

TEST_F(PocketMineCardTest, JoinChecksRunInOrder) {
  std::vector<Json> joins;
  auto& g = core::globals();
  g.identifier = "id-7";
  g.joinServer = [&](const std::string& kind, const Json& options, std::function<void()>) {
    joins.push_back({{"kind", kind}, {"options", options}});
  };
  // Card 1 will be private and offline at once, so its "Private" alert proves that the private
  // check runs before the offline one.
  showServers(Json::array({server(1, {{"isPrivate", true}}), server(2, {{"port", "19140"}})}));
  answerStatus(200, "offline");  // both read "Offline"
  auto buttons = h.allById("pmJoin");
  ASSERT_EQ(buttons.size(), 2u);
  struct Step {
    int card;
    std::function<void()> before;
    std::string alert;
  } steps[] = {
      {0, [] {}, "Private"},
      {1, [] {}, "Server offline"},
      {1,
       [&] {
         // The status is changed in the row's data, which the join reads at the moment of the tap.
         // Without this the offline check would answer first and the hosted server would not be
         // reached.
         cardRow(2)->data["status"] = "-";
         g.hostedServer = {{"room", 1}};
       },
       "Could not join"},
  };
  for (const auto& s : steps) {
    s.before();
    h.tap(buttons[s.card]);
    h.frames(2);
    ASSERT_TRUE(alertTitled(s.alert)) << s.alert << " | " << ::testing::PrintToString(alertTitles());
    // Each alert is answered before the next step taps a button.
    native().clickAlert(alertTitled(s.alert)->id, 1);
    h.frames(2);
  }
  EXPECT_TRUE(joins.empty());
  // A failed status query does not stop a join; nor does signing out.
  g.hostedServer = nullptr;
  // Card 2 still has status "-" here; clearing the hosted server was enough to let the join
  // through.
  h.tap(buttons[1]);
  h.frames(2);
  ASSERT_EQ(joins.size(), 1u);
  EXPECT_EQ(joins[0]["kind"], "pocketmine");
  EXPECT_EQ(joins[0]["options"], Json({{"ip", "10.0.0.2"}, {"port", "19140"}, {"serverID", 2}}));
  auto played = requests("addToPlayedForServer");
  ASSERT_EQ(played.size(), 1u);
  Json params = played[0].second;
  params.erase("appToken");  // the envelope's own field
  // The whole object is compared, so any field added to the request fails the test.
  EXPECT_EQ(params, Json({{"identifier", "id-7"}})) << "neither the server nor the user is sent";
  // In the simulator and with voiceFix the button does nothing.
  for (auto set : {std::function<void()>([&] { g.environment = "simulator"; }), std::function<void()>([&] {
                     // The environment is set back first, so that voiceFix alone has to stop the
                     // second attempt.
                     g.environment = "device";
                     g.voiceFix = true;
                   })}) {
    set();
    // Called directly with the card's data, which shows that the refusal sits in the join function
    // and not in the button.
    servers::joinPocketMineServer(cardRow(2)->data);
  }
  EXPECT_EQ(joins.size(), 1u);
}

}  // namespace

namespace {

TEST_F(PocketMineCardTest, BannerAndThumbnailsGoThroughTheResizingProxyButTheFlagNever) {
  // Set before the list opens, since the cards build their image addresses as they render.
  core::globals().isGoogleResize = true;
  showServers(Json::array({server(9, {{"img", "banner"}, {"pictures", 1}, {"country", "nl"}})}));
  const auto& g = core::globals();
  // The proxy is asked for twice the size on screen, with the list's spacing taken off both sides
  // and any fraction cut by the cast. This must match the card's own rounding.
  const int bannerW = static_cast<int>(2 * (g._W - 2 * g.listLeftSpacing));
  const int bannerH = static_cast<int>(2 * g.pocketMineServersImageHeight);
  auto proxied = pendingCalls("gadgets/proxy?url=");
  ASSERT_EQ(proxied.size(), 2u);
  std::vector<std::string> sizes;
  for (const auto* c : proxied) {
    const std::string& url = c->request.url;
    // Takes everything from the size to the end of the address, so the comparison also proves that
    // nothing follows "refresh=10". An address without a size would make substr throw.
    sizes.push_back(url.substr(url.find("&resize_w=")));
  }
  EXPECT_NE(std::find(sizes.begin(), sizes.end(),
                      "&resize_w=" + std::to_string(bannerW) + "&resize_h=" + std::to_string(bannerH) + "&refresh=10"),
            sizes.end());
  // The thumbnail has a fixed size, unlike the banner. Both are searched for because the order of
  // the two requests does not matter.
  EXPECT_NE(std::find(sizes.begin(), sizes.end(), "&resize_w=86&resize_h=48&refresh=10"), sizes.end());
  auto flag = pendingCalls("pelloway/flags/nl.png");
  ASSERT_EQ(flag.size(), 1u);
  EXPECT_EQ(flag[0]->request.url.find("proxy"), std::string::npos);
  EXPECT_EQ(flag[0]->request.url.find("?t="), std::string::npos) << "the flag carries no time stamp";
}

}  // namespace
