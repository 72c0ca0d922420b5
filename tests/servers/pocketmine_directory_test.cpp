// The PocketMine directory: what it asks the backend for from each entry point, its pages, the sub-menu's
// sort and upload-date filter, voiceFix, a failed page, and a screenshot of the filled list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/creator/event_bus.h"
#include "engine/paths.h"
#include "pocketmine_fixture.h"

namespace {

using engine::Json;
using pmtest::server;

class PocketMineDirectoryTest : public pmtest::PocketMineTest {
 protected:
  /// A drag up the middle of the list, which sends the list's scroll events.
  void scrollUp() {
    // The finger moves 60 up, from 400 to 340, in steps. Whether a page is then requested depends
    // on the directory's state, so tests use this both to ask for a page and to prove that none is
    // asked for.
    const float x = core::globals()._W / 2;
    h.drag({{x, 400}, {x, 380}, {x, 360}, {x, 340}});
    h.advance(300);
  }
  Json lastParams() {
    // Only the newest request counts, and the result is null when there was none, so a test should
    // be sure that a request left before it reads fields.
    auto sent = requests("getPocketMineServers");
    return sent.empty() ? Json() : sent.back().second;
  }
};

TEST_F(PocketMineDirectoryTest, EntryPointsAskForTheirCategory) {
  struct Case {
    std::string pageLabel, category;
    bool backButton;
  } cases[] = {{"", "", false}, {"SURVIVAL GAMES", "survival games", true}};
  for (const auto& c : cases) {
    // Requests pile up over both cases, so each one is measured against the count before it opened
    // the directory.
    const size_t before = requests("getPocketMineServers").size();
    openDirectory(c.pageLabel);
    EXPECT_EQ(rowIds(), std::vector<std::string>{"loadingservers"});
    ASSERT_EQ(requests("getPocketMineServers").size(), before + 1) << "the first page leaves on sceneLoaded";
    const Json p = lastParams();
    // The tile's label is sent in lower case, while the header below shows it as written. No label
    // means an empty category.
    EXPECT_EQ(p["category"], c.category);
    EXPECT_EQ(p["sort"], "highlighted");
    EXPECT_EQ(p["sortOptions"], Json({{"uploadDate", "anytime"}}));
    EXPECT_EQ(p["searchString"], "");
    EXPECT_EQ(p["page"], 0);
    auto toolbar = std::dynamic_pointer_cast<creator::Toolbar>(h.byId("toolbar"));
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(toolbar->header->headerLabel->text(), servers::kPocketMineTitle);
    if (c.backButton) {
      ASSERT_TRUE(toolbar->header->suHeader);
      EXPECT_EQ(toolbar->header->suHeader->text(), c.pageLabel);
    } else {
      // A missing second header and an empty one are both accepted, as they look the same.
      EXPECT_TRUE(!toolbar->header->suHeader || toolbar->header->suHeader->text().empty());
    }
    // Exactly one of the two buttons is there: back when a tile led here, the menu button
    // otherwise.
    EXPECT_EQ(h.byId("pocketmineBack") != nullptr, c.backButton);
    EXPECT_EQ(h.byId("leftMenuButton") != nullptr, !c.backButton);
  }
  // The back button pops what the tile pushed and returns home.
  h.tap(h.byId("pocketmineBack"));
  // The tile case ran last in the loop, so its back button is the one on screen.
  h.advance(800);
  EXPECT_EQ(sceneward::getCurrScene(), "home");
  EXPECT_TRUE(creator::sceneStack::stackOf("prevScene").empty());
}

TEST_F(PocketMineDirectoryTest, PagesGrowTheListWhileLoadMoreHolds) {
  openDirectory();
  // An empty first page that says more will come: the empty-text row, and the next scroll asks for page 1.
  answer("getPocketMineServers", {{"servers", Json::array()}, {"loadMore", true}});
  EXPECT_EQ(rowIds(), std::vector<std::string>{"noservers"});
  EXPECT_TRUE(h.has("No servers available"));
  scrollUp();
  ASSERT_EQ(requests("getPocketMineServers").size(), 2u);
  // The page number counts answered pages, not servers received, so an empty page 0 still leads to
  // page 1.
  EXPECT_EQ(lastParams()["page"], 1);
  scrollUp();
  EXPECT_EQ(requests("getPocketMineServers").size(), 2u) << "one page at a time";
  answer("getPocketMineServers", {{"servers", Json::array({server(1), server(2)})}, {"loadMore", true}});
  // Each server adds a spacing row and its own row; the loading row stays last as long as more
  // pages remain.
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"spacing", "serverRow", "spacing", "serverRow", "loadingmoreservers"}));
  // A later page with no servers while more remain: a fresh loading row, and the next page on the next scroll.
  scrollUp();
  answer("getPocketMineServers", {{"servers", Json::array()}, {"loadMore", true}});
  EXPECT_EQ(rowIds().back(), "loadingmoreservers");
  // Two servers make four rows and the loading row is the fifth. It has been replaced, not added a
  // second time.
  EXPECT_EQ(rowIds().size(), 5u);
  scrollUp();
  ASSERT_EQ(requests("getPocketMineServers").size(), 4u);
  // Pages 0, 1 and 2 have been answered, the last of them empty, so 3 is next.
  EXPECT_EQ(lastParams()["page"], 3);
  // The last page: no loading row, and scrolling asks for nothing more. A record whose id is no whole number
  // is left out.
  answer("getPocketMineServers",
         {{"servers", Json::array({server(3), server(4, {{"id", "4; rm"}})})}, {"loadMore", false}});
  // Three servers give six rows. The refused record leaves no spacing row behind either.
  EXPECT_EQ(rowIds(),
            (std::vector<std::string>{"spacing", "serverRow", "spacing", "serverRow", "spacing", "serverRow"}));
  scrollUp();
  EXPECT_EQ(requests("getPocketMineServers").size(), 4u);
}

TEST_F(PocketMineDirectoryTest, AnEmptyLastPageShowsTheEmptyTextAndNoMore) {
  openDirectory();
  // Same row as for an empty first page with more to come, but here loadMore is false, so the
  // scroll must not send a request.
  answer("getPocketMineServers", {{"servers", Json::array()}, {"loadMore", false}});
  EXPECT_EQ(rowIds(), std::vector<std::string>{"noservers"});
  scrollUp();
  EXPECT_EQ(requests("getPocketMineServers").size(), 1u);
  // An answer of another shape reads as the same empty last page.
  openDirectory();
  answer("getPocketMineServers", "not json");
  EXPECT_EQ(rowIds(), std::vector<std::string>{"noservers"});
}

TEST_F(PocketMineDirectoryTest, SortAndUploadDateStartAgainFromPageZero) {
  openDirectory();
  // With one page answered and more to come, the next request would normally be for page 1; a 0
  // below therefore proves the restart.
  answer("getPocketMineServers", {{"servers", Json::array({server(1)})}, {"loadMore", true}});
  h.tap("Most favorited");
  h.advance(800);
  Json p = lastParams();
  EXPECT_EQ(p["sort"], "most favorited");
  EXPECT_EQ(p["page"], 0);
  // The old server is gone before the new answer arrives, so rows of two sort orders never mix.
  EXPECT_EQ(rowIds(), std::vector<std::string>{"loadingservers"});
  h.tap(h.byId("subMenuMore"));
  h.advance(500);
  h.tap("This week");
  h.advance(800);
  p = lastParams();
  EXPECT_EQ(p["sortOptions"], Json({{"uploadDate", "this week"}}));
  // Changing the date filter keeps the sort chosen before it.
  EXPECT_EQ(p["sort"], "most favorited");
  EXPECT_EQ(p["page"], 0);
}

TEST_F(PocketMineDirectoryTest, VoiceFixAsksNothing) {
  // Set before opening, because the first page is otherwise requested as soon as the scene has
  // loaded.
  core::globals().voiceFix = true;
  openDirectory();
  EXPECT_TRUE(requests("getPocketMineServers").empty());
  // The empty-text row appears without any answer, so the user is not left with a loading row that
  // nothing would replace.
  EXPECT_EQ(rowIds(), std::vector<std::string>{"noservers"});
}

TEST_F(PocketMineDirectoryTest, AFailedPageKeepsTheLoadingRowAndAsksNoMore) {
  openDirectory();
  answer("getPocketMineServers", "", 500);
  EXPECT_TRUE(alertTitled("Oops!"));
  EXPECT_EQ(rowIds(), std::vector<std::string>{"loadingservers"});
  scrollUp();
  // The event that asks for a page is also sent directly, so the test does not rest on the scroll
  // alone.
  creator::dispatchEvent("fetchServers");
  EXPECT_EQ(requests("getPocketMineServers").size(), 1u);
}

Json fixture(const std::string& name) {
  std::ifstream in(engine::sourceDir() + "/devpeer/fixtures/" + name + ".json");
  std::stringstream text;
  text << in.rdbuf();
  return engine::parseJson(text.str());
}

// Maps a requested address to a file in the fixtures folder: ".../pelloway/flags/nl.png?t=5" reads
// "flags/nl.png". A file that cannot be opened gives an empty string, which the caller turns into
// a 404.
std::string served(const std::string& url) {
  const auto at = url.find("pelloway/");
  if (at == std::string::npos) return "";
  // The 9 is the length of "pelloway/". Without a "?" the rest of the address is taken; with one,
  // the time stamp after it is cut off.
  std::string rel = url.substr(at + 9, url.find('?') == std::string::npos ? std::string::npos : url.find('?') - at - 9);
  std::ifstream in(engine::sourceDir() + "/devpeer/fixtures/files/" + rel, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST_F(PocketMineDirectoryTest, ScreenshotOfTheFilledDirectory) {
  openDirectory();
  answer("getPocketMineServers", fixture("getPocketMineServers"));
  h.advance(600);
  // Several rounds, because an answer can lead to new requests that are only pending after the
  // next advance.
  for (int round = 0; round < 3; ++round) {
    std::vector<std::pair<int, std::string>> calls;
    // Ids and addresses are copied first, since completing a call changes the pending list that
    // would otherwise be walked at the same time.
    for (const auto* c : http().pending()) calls.emplace_back(c->id, c->request.url);
    for (const auto& [id, url] : calls) {
      if (url.find("getmcpeserverstatus.php") != std::string::npos) {
        http().complete(id, 200, fixture("getmcpeserverstatus").dump());
      } else if (url.find("pelloway/") != std::string::npos) {
        const std::string bytes = served(url);
        http().complete(id, bytes.empty() ? 404 : 200, bytes);
      }
    }
    h.advance(600);
  }
  EXPECT_TRUE(h.has("Dev Server")) << h.screenText();
  // The variable names the folder for the picture; without it the file goes to the working
  // directory.
  const char* keep = std::getenv("ZONDREL_SCREENSHOTS");
  EXPECT_NE(h.screenshot(keep ? std::string(keep) + "/pocketmine_directory.png" : "pocketmine_directory.png"), "");
}

}  // namespace

namespace {

TEST_F(PocketMineDirectoryTest, SearchTextTravelsAndLateAnswersChangeNothing) {
  // The scene's state is written straight to the stack, as if the user came back to a search, in
  // place of the helper that opens the directory afresh.
  creator::sceneStack::restore();
  creator::sceneStack::update({{"section", "pocketmine"},
                               {"pageLabel", servers::kPocketMineTitle},
                               {"sort", "newest"},
                               {"sortOptions", {{"uploadDate", "today"}}},
                               {"searchString", "sky & block"},
                               {"isSearchActive", true}});
  sceneward::changeScene("pocketmine");
  h.advance(700);
  const Json p = lastParams();
  EXPECT_EQ(p["searchString"], "sky & block");
  EXPECT_EQ(p["sort"], "newest");
  EXPECT_EQ(p["sortOptions"], Json({{"uploadDate", "today"}}));
  answer("getPocketMineServers", {{"servers", Json::array({server(1)})}, {"loadMore", true}});
  // The row is held on to, so that its data can still be read after the list has gone.
  auto row = cardRow(1);
  ASSERT_TRUE(row);
  // The visit ends before the status answer and the next page come back.
  creator::dispatchEvent("clearLocalTimersAndListeners");
  sceneward::changeScene("home");
  h.advance(700);
  // Both the status query and the loadMore flag were still open when the visit ended. The answer
  // must not write to the old row, and the event below must not ask for page 1.
  answerStatus(200, pmtest::onlineBody());
  EXPECT_EQ(row->data["hostname"], "") << "the answer of a left list is dropped";
  EXPECT_EQ(row->data["hasFetchedStatus"], false);
  creator::dispatchEvent("fetchServers");
  EXPECT_EQ(requests("getPocketMineServers").size(), 1u) << "the page listener went with the visit";
}

}  // namespace
