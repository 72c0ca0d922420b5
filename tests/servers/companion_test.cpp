// The companion-app strips of the guide's contact section: the answer's records, the icon downloads and their
// cache, the placeholder, the star, the alerts of the entries, and what a visit after the first finds.
#include "servers/companion/companion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "engine/paths.h"
#include "engine/services/files.h"
#include "engine/services/native.h"
#include "servers/guide/guide.h"
#include "servers/home.h"
#include "servers/screen_fixture.h"
#include "support/app_fixture.h"
#include "ui/menu/menu.h"
#include "ui/sceneward.h"
#include "ui/widgets/button.h"
#include "ui/widgets/table_view.h"

namespace {

using engine::Json;
namespace companion = servers::companion;

using test::serverscreens::sourceFile;

// Read from the development peer's own fixture, so the tests and that backend work from the same
// records.
Json fixture() { return engine::parseJson(sourceFile("devpeer/fixtures/getCompanionApps.json")); }

TEST(CompanionRecords, LabelsAreCutByBytesAndIdsNameFilesOnlyWhenPlain) {
  struct Case {
    std::string label, shown;
  };
  // Up to 14 bytes a label is kept as it is. From 15 on it is cut to at most 12 bytes and gets
  // three dots, so "Fifteen bytes!!" becomes "Fifteen byte...".
  const std::vector<Case> labels = {
      {"Fourteen bytes", "Fourteen bytes"},
      {"Fifteen bytes!!", "Fifteen byte..."},
      {"", ""},
      // "é" is two bytes: the twelfth byte would split the sixth one, so the cut keeps eleven.
      {"a\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       "a\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9..."},
  };
  for (const Case& c : labels) EXPECT_EQ(companion::shortLabel(c.label), c.shown) << c.label;
  EXPECT_EQ(companion::shortLabel("Fifteen bytes!!").size(), 15u);

  struct IdCase {
    std::string appid, file;
  };
  // The id ends up in a file name, so letters, digits, "_" and "-" pass, while a slash, a dot
  // path, a space or an empty id gives an empty name, meaning no file.
  const std::vector<IdCase> ids = {
      {"brindlewick", "ca-companion-brindlewick.png"},
      {"map_vault-2", "ca-companion-map_vault-2.png"},
      {"../secret", ""},
      {"a/b", ""},
      {"two words", ""},
      {"", ""},
  };
  for (const IdCase& c : ids) EXPECT_EQ(companion::iconFile(c.appid), c.file) << c.appid;
}

// Preparing an answer looks into the temporary directory for icons, so these checks need the app
// fixture, unlike the plain string checks above.
class CompanionRecordsTest : public test::AppTest {};

TEST_F(CompanionRecordsTest, AnAnswerIsPreparedForDrawing) {
  // Text and a bare list both give null, which the strips can tell apart from a record with two
  // empty lists.
  EXPECT_TRUE(companion::prepareAnswer("Success").is_null());
  EXPECT_TRUE(companion::prepareAnswer(Json::array()).is_null());
  const Json partial = companion::prepareAnswer({{"otherApps", {{{"appid", "x"}}, 5, "text"}}});
  ASSERT_EQ(partial["otherApps"].size(), 1u) << "entries that are no records are dropped";
  EXPECT_TRUE(partial["miniGames"].is_array() && partial["miniGames"].empty()) << "a missing list is empty";
  const Json& record = partial["otherApps"][0];
  // The flags are filled in beforehand, so the drawing code can read them without asking whether
  // they exist.
  for (const char* flag : {"hasImage", "hasDownloaded", "isDownloading", "hasAnimated"}) {
    EXPECT_EQ(record[flag], false) << flag;
  }
  EXPECT_EQ(record["imgPath"], "ca-companion-x.png");
  EXPECT_EQ(record["label"], "");
  // An icon already in the cache is found on arrival.
  engine::files::write("ca-companion-x.png", engine::BaseDir::Temporary, "png");
  // Same id as before, but now the file is there: hasImage depends on the cache, not on anything
  // in the answer.
  EXPECT_EQ(companion::prepareAnswer({{"miniGames", {{{"appid", "x"}}}}})["miniGames"][0]["hasImage"], true);
}

class CompanionTest : public test::serverscreens::ServerScreenTest {
 protected:
  CompanionTest() {
    // With the resizing proxy off, the download addresses are the plain ones from the records.
    // Both scenes are registered because a test also leaves the guide for home.
    core::globals().isGoogleResize = false;
    servers::registerHomeScene();
    servers::guide::registerGuideScene();
  }

  // Also used for repeat visits, so it first restores the scene properties and clears the
  // listeners of the page before. The section has to be set ahead of changeScene, since the guide
  // is built from it. The 800 ms let the change of scene finish.
  void openGuide() {
    creator::sceneStack::restore();
    creator::sceneStack::update({{"section", "information"}});
    creator::dispatchEvent("clearLocalTimersAndListeners");
    sceneward::changeScene(servers::guide::kGuideScene);
    h.advance(800);
  }

  void showContactRow() {
    // The contact row is reached through the guide's index, and the time after the tap lets the
    // list scroll to it, since the row is drawn once it comes into the render window.
    h.tap(h.byId("guideIndex:Contact us"));
    h.advance(600);
  }

  widgets::TableViewPtr list() { return std::dynamic_pointer_cast<widgets::TableView>(h.byId("guideList")); }

  // The pending icon downloads, by the file they save into.
  std::vector<std::pair<int, std::string>> downloads() {
    std::vector<std::pair<int, std::string>> out;
    for (const auto* call : http().pending()) {
      // rfind with position 0 looks at the start of the name alone, so this asks whether the file
      // name begins with the prefix. Requests that save no file are skipped first.
      if (call->request.downloadTo && call->request.downloadTo->filename.rfind("ca-companion-", 0) == 0)
        out.emplace_back(call->id, call->request.downloadTo->filename);
    }
    return out;
  }

  // Answers each pending icon download: the backend's picture for the ids in `ok`, 404 for the others.
  void finishDownloads(const std::vector<std::string>& ok) {
    // downloads() hands back a copy, so completing a request, which takes it off the pending list,
    // does not disturb this loop.
    for (const auto& [id, file] : downloads()) {
      // Takes off the 13 characters of "ca-companion-" and the 4 of ".png". For
      // "ca-companion-mapvault.png", 25 characters long, the middle 8 remain: "mapvault".
      const std::string appid = file.substr(13, file.size() - 13 - 4);
      bool good = std::find(ok.begin(), ok.end(), appid) != ok.end();
      http().complete(id, good ? 200 : 404,
                      good ? sourceFile("devpeer/fixtures/files/companion/" + appid + ".png") : "not found");
    }
    h.advance(400);
  }
};

TEST_F(CompanionTest, EntriesLoadTheirIconsOnceAndAFailedOneShowsThePlaceholder) {
  openGuide();
  showContactRow();
  EXPECT_TRUE(h.has("OUR OTHER APPS FOR MINECRAFT"));
  EXPECT_TRUE(h.has("OUR MINECRAFT MINI GAMES"));
  EXPECT_EQ(h.allById("companionSpinner").size(), 2u) << "both strips wait for the answer";
  answer("getCompanionApps", fixture());
  EXPECT_FALSE(h.byId("companionSpinner"));
  EXPECT_TRUE(h.has("LOADING"));
  auto pendingIcons = downloads();
  // Checked before the entries are used, since pendingIcons[0] below needs at least one.
  ASSERT_EQ(pendingIcons.size(), 5u);
  const auto* call = http().find(pendingIcons[0].first);
  EXPECT_EQ(call->request.url, "http://127.0.0.1:18080/pelloway/companion/brindlewick.png");
  EXPECT_EQ(call->request.method, "GET");

  // Scrolled out of the render window and back while the downloads run: no second download.
  list()->scrollToY(list()->topPadding, 0);
  h.advance(300);
  showContactRow();
  EXPECT_EQ(downloads().size(), 5u);

  // skinforge is left out and so gets a 404. The rest of the test follows this one failure through
  // the placeholder, the cache and the next visit.
  finishDownloads({"brindlewick", "mapvault", "blockrunner", "cavequest"});
  EXPECT_FALSE(h.has("LOADING"));
  EXPECT_TRUE(h.byId("companionApp:brindlewick"));
  EXPECT_TRUE(h.has("Skin Forge f...")) << "the caption is cut to 12 bytes and \"...\"";
  EXPECT_TRUE(h.has("Brindlewick"));
  EXPECT_EQ(h.allById("companionStar").size(), 1u) << "only brindlewick";
  auto failed = std::dynamic_pointer_cast<widgets::Button>(h.byId("companionApp:skinforge"));
  ASSERT_TRUE(failed);
  auto look = std::dynamic_pointer_cast<engine::Image>(failed->defaultLook);
  ASSERT_TRUE(look);
  EXPECT_EQ(look->file, "missingAppImage.png");
  // The "not found" body must not stay behind as a file. If it did, the next visit would take it
  // for a finished icon and not try again.
  EXPECT_FALSE(engine::files::exists("ca-companion-skinforge.png", engine::BaseDir::Temporary));
  EXPECT_TRUE(engine::files::exists("ca-companion-brindlewick.png", engine::BaseDir::Temporary));
  shot("guide_contact.png");

  // A tap on an entry offers its store page.
  h.tap(h.byId("companionApp:mapvault"));
  ASSERT_TRUE(alertTitled("Map Vault"));
  EXPECT_EQ(alertTitled("Map Vault")->message, "Check out Map Vault on the store!");
  // The second button is the one that opens the store; the address is checked below.
  native().clickLast(2);
  h.frames(2);
  ASSERT_EQ(native().openedUrls().size(), 1u);
  EXPECT_EQ(native().openedUrls()[0], "https://apps.example.invalid/mapvault");

  // The next visit finds the downloaded icons at once; only the failed one is fetched again.
  openGuide();
  showContactRow();
  answer("getCompanionApps", fixture());
  // Four of the five icons now come from the cache, so a single request remains.
  ASSERT_EQ(downloads().size(), 1u);
  EXPECT_EQ(downloads()[0].second, "ca-companion-skinforge.png");
  auto entry = h.byId("companionApp:brindlewick");
  ASSERT_TRUE(entry);
  // The fade is on the entry's parent group, not on the button, so that is where the alpha is
  // read. It is below 1 here and full 300 ms later.
  EXPECT_LT(test::Harness::alpha(entry->parentPtr()), 1) << "it still fades in once";
  h.advance(300);
  EXPECT_FLOAT_EQ(test::Harness::alpha(entry->parentPtr()), 1);
}

TEST_F(CompanionTest, ASidewaysDragOnAnIconScrollsItsStripAndAnUpwardOneTheGuide) {
  openGuide();
  showContactRow();
  answer("getCompanionApps", fixture());
  finishDownloads({"brindlewick", "skinforge", "mapvault", "blockrunner", "cavequest"});
  auto strip = std::dynamic_pointer_cast<widgets::ScrollView>(h.byId("otherAppsScrollView"));
  ASSERT_TRUE(strip);
  auto icon = test::Harness::bounds(h.byId("companionApp:mapvault"));
  float x = (icon.xMin + icon.xMax) / 2, y = (icon.yMin + icon.yMax) / 2;
  // Begins on an icon and moves 80 to the left but just 3 down, so the gesture belongs to the
  // strip and the button has to let go of the touch.
  h.drag({{x, y}, {x - 5, y}, {x - 30, y + 2}, {x - 80, y + 3}});
  EXPECT_LT(strip->content->x, 0) << "the strip moved";
  h.advance(500);
  // No alert came up, so the icon did not take the end of the drag for a tap.
  EXPECT_TRUE(native().alerts().empty());

  const float before = list()->getContentPosition();
  // The first drag moved the strip, so the position is measured again on an icon before the second
  // one.
  icon = test::Harness::bounds(h.byId("companionApp:brindlewick"));
  x = (icon.xMin + icon.xMax) / 2;
  y = (icon.yMin + icon.yMax) / 2;
  h.drag({{x, y}, {x, y + 5}, {x + 1, y + 30}, {x + 2, y + 80}});
  h.advance(500);
  // The content position grows as the list is pulled down toward its top, so a finger moving 80
  // down must leave it larger than before.
  EXPECT_GT(list()->getContentPosition(), before) << "the guide scrolled back up";
  EXPECT_TRUE(native().alerts().empty());
}

TEST_F(CompanionTest, IconsGoThroughTheResizingProxyWhenItIsOn) {
  // Overrides the fixture's setting before the guide is opened, as the addresses are made when the
  // icons are requested.
  core::globals().isGoogleResize = true;
  openGuide();
  showContactRow();
  answer("getCompanionApps", fixture());
  ASSERT_FALSE(downloads().empty());
  const std::string url = http().find(downloads()[0].first)->request.url;
  EXPECT_NE(url.find("?url=http%3A%2F%2F127%2E0%2E0%2E1%3A18080%2Fpelloway%2Fcompanion%2Fbrindlewick%2Epng"),
            std::string::npos)
      << url;
  EXPECT_NE(url.find("&container=focus&resize_w=120&resize_h=120&refresh=10"), std::string::npos) << url;
}

TEST_F(CompanionTest, OddAnswersLeaveTheStripsQuiet) {
  struct Case {
    const char* what;
    Json body;
    size_t spinners;
  };
  // The two rows look alike on screen but for the spinners: an unusable answer leaves both
  // turning, while two empty lists are a valid answer and end the wait.
  const std::vector<Case> cases = {
      {"no JSON object: the spinners stay", "Success", 2},
      {"two empty lists: nothing, no spinner", {{"otherApps", Json::array()}, {"miniGames", Json::array()}}, 0},
  };
  for (const Case& c : cases) {
    // The guide is opened afresh for each row so that there is a new request to answer and the
    // spinners start from the beginning.
    openGuide();
    showContactRow();
    answer("getCompanionApps", c.body);
    EXPECT_EQ(h.allById("companionSpinner").size(), c.spinners) << c.what;
    EXPECT_FALSE(h.byId("companionEntry")) << c.what;
    EXPECT_TRUE(downloads().empty()) << c.what;
  }
  // A failed request: the client's alert, the spinners stay.
  openGuide();
  showContactRow();
  answer("getCompanionApps", "", 500);
  EXPECT_TRUE(alertTitled("Oops!"));
  EXPECT_EQ(h.allById("companionSpinner").size(), 2u);
}

TEST_F(CompanionTest, ADownloadThatEndsAfterTheGuideWasLeftChangesNothing) {
  openGuide();
  showContactRow();
  answer("getCompanionApps", fixture());
  ASSERT_EQ(downloads().size(), 5u);
  creator::dispatchEvent("clearLocalTimersAndListeners");
  sceneward::changeScene(servers::kHomeScene);
  h.advance(800);
  // An empty list of good ids fails the five downloads, now that the page which asked for them is
  // gone. Their callbacks must not draw an entry or change the scene.
  finishDownloads({});
  EXPECT_FALSE(h.byId("companionEntry"));
  EXPECT_EQ(sceneward::getCurrScene(), servers::kHomeScene);
}

}  // namespace
