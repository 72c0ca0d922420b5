// The promotion slide show in a stand-in home page: the auto-advance and its pauses, the caption and dots, the
// pictures' downloads and names, and what a tap on each kind of promotion does.
#include "servers/promotions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "engine/paths.h"
#include "engine/services/files.h"
#include "support/app_fixture.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/table_view.h"

namespace {

using engine::Json;

// Builds one promotion record. Without a `tap` it is a news promotion that names only its type; a
// test that needs an alert, a scene or a join passes its own object, which replaces the default
// whole.
Json promo(const std::string& img, const std::string& label, Json tap = {{"type", "news"}}) {
  return {{"img", img}, {"label", label}, {"tap", tap}};
}

// Registers a small home scene around the real slide show. A test sets the promotions with
// usePromos, enters with goHome and then works on `show`; goHome builds a new list and slide show,
// so values read from an earlier `show` say nothing about the current visit.
class PromotionsTest : public test::AppTest {
 protected:
  PromotionsTest() {
    core::globals().isGoogleResize = false;
    creator::sceneStack::restore();
    // The home page as far as the slide show sees it: a list whose first row is the promotion row.
    sceneward::registerScene("home", [this](const Json&) {
      const auto& g = core::globals();
      auto root = engine::newGroup();
      widgets::TableViewOptions o;
      o.parent = root.get();
      o.width = g._W;
      o.height = g._H;
      o.id = "homeList";
      auto list = widgets::newTableView(o);
      auto show = servers::PromotionSlideShow::create(list);
      // The show learns about scrolling only through this listener. The lambda also shares
      // ownership of the show, as the render callback below does.
      list->userListener = [show](const widgets::ScrollEvent& e) { show->onListScroll(e); };
      widgets::RowOptions r;
      r.id = servers::kPromoRowId;
      r.height = show->rowHeight();
      r.onRender = [show](const widgets::RowEvent& e) { show->render(e); };
      list->insertRow(r);
      // The tall second row gives the list content to scroll through, which the drag in
      // PullStretchesAndScrollLags needs.
      widgets::RowOptions filler;
      filler.id = "filler";
      filler.height = 2000;
      list->insertRow(filler);
      // Leaving the page stops the show's timer. The listener then removes itself by the id the
      // event carries; otherwise each goHome would leave behind one more listener holding an old
      // show.
      creator::addRuntimeListener("clearLocalTimersAndListeners", [show](Json& e) {
        show->stop();
        creator::removeRuntimeListener("clearLocalTimersAndListeners", e.value("self_listenerid", 0));
      });
      this->show = show;
      return root;
    });
    // Empty scenes serve as destinations. Since "pocketmine" is registered here, a tap that fails
    // to open it was refused for another reason than a missing scene.
    sceneward::registerScene("other", [](const Json&) { return engine::newGroup(); });
    sceneward::registerScene("submityourown", [](const Json&) { return engine::newGroup(); });
    sceneward::registerScene("pocketmine", [](const Json&) { return engine::newGroup(); });
  }

  /// Sets the promotions, with their pictures already in the cache unless `cached` is false.
  void usePromos(const Json& promos, bool cached = true) {
    // Cached pictures are named "fs" plus the promotion's `img` in the temporary directory, so
    // each promotion needs a string there. The content "x" only makes the file exist.
    core::globals().promoImages = promos;
    if (cached)
      for (const auto& p : promos)
        engine::files::write("fs" + p["img"].get<std::string>(), engine::BaseDir::Temporary, "x");
  }

  // The event comes first so that the show of a previous visit stops before the scene builds its
  // successor. The 400 ms waited here already count towards the first three-second interval.
  void goHome() {
    creator::dispatchEvent("clearLocalTimersAndListeners");
    sceneward::changeScene("home");
    h.advance(400);
  }

  // Gives "" when the caption is absent or is no text object, so a comparison fails instead of the
  // test dereferencing null.
  std::string caption() {
    auto t = std::dynamic_pointer_cast<engine::Text>(h.byId("promoCaption"));
    return t ? t->text() : "";
  }

  // Null until the first goHome, then the show of the latest visit.
  servers::PromotionSlideShowPtr show;
};

TEST_F(PromotionsTest, AdvancesEveryThreeSecondsAndWraps) {
  usePromos(Json::array({promo("a.png", "First"), promo("b.png", "Second"), promo("c.png", "Third")}));
  // Starting on the last of three makes the very first advance the one that wraps.
  core::globals().imageInView = 3;
  goHome();
  ASSERT_TRUE(show->carousel());
  EXPECT_EQ(show->carousel()->imgNum, 3);
  EXPECT_EQ(caption(), "THIRD");
  // Only the promotions out of view have an "off" dot: three promotions leave two.
  EXPECT_EQ(h.allById("promoDotOff").size(), 2u);
  // With the 400 ms from goHome this reaches 2900 ms, just short of the advance; the next 200 ms
  // pass it at 3100 ms.
  h.advance(2500);
  EXPECT_EQ(show->imageInView(), 3);
  h.advance(200);
  EXPECT_EQ(show->imageInView(), 1) << "after the last comes the first";
  EXPECT_EQ(caption(), "FIRST");
  // The show's own number changes as the advance starts; the carousel's is checked only after time
  // for the slide to finish.
  h.advance(500);
  EXPECT_EQ(show->carousel()->imgNum, 1);
  h.advance(3000);
  EXPECT_EQ(show->imageInView(), 2);
  // Leaving at the second and coming back opens at the second.
  creator::dispatchEvent("clearLocalTimersAndListeners");
  sceneward::changeScene("other");
  h.advance(5000);
  EXPECT_EQ(core::globals().imageInView, 2) << "the timer stops with the page";
  goHome();
  EXPECT_EQ(show->carousel()->imgNum, 2);
  EXPECT_EQ(caption(), "SECOND");
}

TEST_F(PromotionsTest, OnePromotionStaysAndKeepsTicking) {
  usePromos(Json::array({promo("a.png", "Only")}));
  goHome();
  for (int i = 0; i < 3; ++i) {
    h.advance(3000);
    EXPECT_EQ(show->imageInView(), 1);
    EXPECT_TRUE(show->isTimerRunning());
  }
  // Half the slide view's height puts the drag on the picture itself.
  const float y = core::globals().slideViewSize.height / 2;
  h.drag({{300, y}, {250, y}, {150, y}});
  h.advance(500);
  EXPECT_EQ(show->imageInView(), 1);
}

TEST_F(PromotionsTest, MenusAndAlertsPauseTheAdvance) {
  usePromos(Json::array({promo("a.png", "First",
                               {{"type", "news"},
                                {"header", "News"},
                                {"message", "Hi"},
                                {"buttons", {"Later", "Read"}},
                                {"url", "https://example.invalid/n"}}),
                         promo("b.png", "Second")}));
  core::globals().imageInView = 1;
  goHome();
  // A side menu opens: no advance until it closes.
  creator::dispatchEvent("cancelPromoImagesTimer");
  // Two whole intervals, so an advance that was merely delayed would show up too.
  h.advance(6000);
  EXPECT_EQ(show->imageInView(), 1);
  creator::dispatchEvent("resumePromoImagesTimer");
  // Long enough for one advance after resuming, too short for two.
  h.advance(3100);
  EXPECT_EQ(show->imageInView(), 2);
  // Back to the news promotion; a tap on it shows its alert and stops the advance until the carousel is touched.
  creator::dispatchEvent("viewingImage", {{"imgNum", 1}, {"doAnimate", true}});
  h.advance(500);
  h.tap(core::globals()._W / 2, core::globals().slideViewSize.height / 2);
  h.frames(2);
  ASSERT_TRUE(alertTitled("News"));
  h.advance(6000);
  EXPECT_EQ(show->imageInView(), 1);
  // Alert buttons count from one: 1 is "Later", 2 is "Read".
  native().clickAlert(alertTitled("News")->id, 1);
  h.advance(4000);
  EXPECT_EQ(show->imageInView(), 1) << "it stays stopped after the alert";
  EXPECT_TRUE(native().openedUrls().empty()) << "only the second button acts";
  h.tap(core::globals()._W / 2, core::globals().slideViewSize.height / 2);
  h.frames(2);
  native().clickAlert(alertTitled("News")->id, 2);
  h.frames(2);
  ASSERT_EQ(native().openedUrls().size(), 1u);
  EXPECT_EQ(native().openedUrls()[0], "https://example.invalid/n");
}

// Each case goes home first, because an earlier one may have left the page. A refused tap must
// change neither the scene nor show an alert, whether the scene is unknown, needs more input, has
// a path-like name, or comes with an unknown tap type.
TEST_F(PromotionsTest, ScenesOpenOnlyFromTheRegistryWithoutOtherInput) {
  struct Case {
    Json tap;
    std::string scene;  // where the tap leads; "home" when it stays
  } cases[] = {
      {{{"type", "scene"}, {"scene", "nowhere"}}, "home"},
      {{{"type", "scene"}, {"scene", "pocketmine"}}, "home"},  // needs a page label and sorts
      {{{"type", "scene"}, {"scene", "../home"}}, "home"},
      {{{"type", "teleport"}, {"scene", "submityourown"}}, "home"},
      {{{"type", "scene"}, {"scene", "submityourown"}, {"sceneChangeEffect", "overFromBottom"}}, "submityourown"},
  };
  for (const auto& c : cases) {
    usePromos(Json::array({promo("a.png", "A", c.tap)}));
    goHome();
    // Clears the scene stack after arriving, so that the single "prevScene" entry checked below
    // can only come from the tap.
    creator::sceneStack::restore();
    show->onTap();
    h.advance(800);
    EXPECT_EQ(sceneward::getCurrScene(), c.scene) << c.tap.dump();
    EXPECT_TRUE(alertTitles().empty()) << c.tap.dump();
    if (c.scene != "home") {
      auto prev = creator::sceneStack::stackOf("prevScene");
      ASSERT_EQ(prev.size(), 1u);
      EXPECT_EQ(prev[0], "home");
    }
  }
  // The alert form acts on its second button only.
  usePromos(Json::array({promo("a.png", "A",
                               {{"type", "sceneWAlert"},
                                {"scene", "submityourown"},
                                {"header", "Submit"},
                                {"message", "Yours?"},
                                {"buttons", {"Later", "Go"}}})}));
  // The last case ended on "submityourown", so the alert form needs a fresh home page.
  goHome();
  show->onTap();
  h.frames(2);
  native().clickAlert(alertTitled("Submit")->id, 1);
  h.advance(800);
  EXPECT_EQ(sceneward::getCurrScene(), "home");
  show->onTap();
  h.frames(2);
  native().clickAlert(alertTitled("Submit")->id, 2);
  h.advance(800);
  EXPECT_EQ(sceneward::getCurrScene(), "submityourown");
}

TEST_F(PromotionsTest, JoinAsksFirstAndRefusesWhileHosting) {
  std::vector<Json> joins;
  auto& g = core::globals();
  // Records the join instead of performing it; the completion callback is ignored.
  g.joinServer = [&](const std::string& kind, const Json& options, std::function<void()>) {
    joins.push_back({{"kind", kind}, {"options", options}});
  };
  Json join = promo("j.png", "Join us", {{"type", "join"}});
  // The server's fields belong to the promotion itself, while `tap` carries only the type.
  join.update({{"name", "Skyblock"}, {"ip", "10.1.1.1"}, {"port", 19133}, {"id", 55}});
  usePromos(Json::array({join}));
  goHome();
  g.hostedServer = {{"room", 1}};
  show->onTap();
  h.frames(2);
  ASSERT_TRUE(alertTitled("Join Skyblock?"));
  EXPECT_EQ(alertTitled("Join Skyblock?")->message, "Hit Play to jump in and play on Skyblock!");
  // The question appears even while hosting; the refusal comes only after the second button
  // confirms it.
  native().clickAlert(alertTitled("Join Skyblock?")->id, 2);
  h.frames(2);
  EXPECT_TRUE(alertTitled("Could not join"));
  EXPECT_TRUE(joins.empty());
  native().clickAlert(alertTitled("Could not join")->id, 1);
  g.hostedServer = nullptr;
  show->onTap();
  h.frames(2);
  native().clickAlert(alertTitled("Join Skyblock?")->id, 2);
  h.frames(2);
  ASSERT_EQ(joins.size(), 1u);
  // The promotion's `id` 55 is handed over as `serverID`, and the name is left out.
  EXPECT_EQ(joins[0]["options"], Json({{"ip", "10.1.1.1"}, {"port", 19133}, {"serverID", 55}}));
  EXPECT_TRUE(requestNames().empty()) << "nothing is recorded as played";
  // With this flag set a tap does not even ask.
  g.voiceFix = true;
  show->onTap();
  h.frames(2);
  EXPECT_TRUE(alertTitles().empty());
}

TEST_F(PromotionsTest, PicturesDownloadOnceUnderCheckedNames) {
  usePromos(Json::array({promo("new promo+1.png", "Odd"), promo("../../etc/passwd", "Bad"), promo("ok-2.png", "Ok")}),
            false);
  goHome();
  EXPECT_TRUE(h.byId("promoSpinner"));
  EXPECT_FALSE(show->carousel()) << "the carousel waits for every picture";
  std::vector<std::string> urls;
  for (const auto* c : http().pending()) urls.push_back(c->request.url);
  ASSERT_EQ(urls.size(), 1u) << "names that are no plain file name are never fetched";
  // The dash and the dot are percent-encoded as well: "ok-2.png" becomes "ok%2D2%2Epng".
  EXPECT_NE(urls[0].find("pelloway/promoimages/ok%2D2%2Epng?t="), std::string::npos) << urls[0];
  http().complete(http().pending()[0]->id, 200, "png");
  h.frames(2);
  EXPECT_TRUE(engine::files::exists("fsok-2.png", engine::BaseDir::Temporary));
  // One finished download is enough: the two refused names do not hold the carousel back.
  ASSERT_TRUE(show->carousel());
  EXPECT_FALSE(h.byId("promoSpinner"));
  // The next visit finds it in the cache.
  const size_t calls = http().calls().size();
  goHome();
  EXPECT_EQ(http().calls().size(), calls);
  ASSERT_TRUE(show->carousel());
}

TEST_F(PromotionsTest, PullStretchesAndScrollLags) {
  usePromos(Json::array({promo("a.png", "A")}));
  goHome();
  auto list = std::dynamic_pointer_cast<widgets::TableView>(h.byId("homeList"));
  auto back = h.byId("promoBack");
  ASSERT_TRUE(list && back);
  const float h0 = core::globals().slideViewSize.height;
  const float x = core::globals()._W / 2;
  // Separate touches keep the finger down, so the pull can be measured before the list springs
  // back.
  h.touch("began", x, 300);
  h.touch("moved", x, 320);
  h.touch("moved", x, 340);
  const float p = list->getContentPosition();
  ASSERT_GT(p, 0);
  // The picture grows by the pull's share of the row's height: a pull of 20 on a height of 200
  // would give a scale of 1.1 and a `y` of -20.
  EXPECT_NEAR(back->xScale, 1 + p / h0, 1e-3);
  EXPECT_NEAR(back->y, -p, 1e-3);
  h.touch("ended", x, 340);
  h.advance(600);
  EXPECT_NEAR(back->xScale, 1, 1e-3) << "it follows the spring back";
  h.drag({{x, 400}, {x, 380}, {x, 360}});
  // The content position is positive when pulled down and negative when scrolled up, so `d` is the
  // distance scrolled. At 30 points the picture has moved about 18 against its row.
  const float d = -list->getContentPosition();
  if (d > 0 && d < h0) {
    EXPECT_NEAR(back->y, 0.6f * d, 1.5f);
  }
}

}  // namespace

namespace {

TEST_F(PromotionsTest, ScreenshotOfTheRow) {
  Json promos = Json::array();
  for (const char* name : {"welcome.png", "pocketmine.png", "host.png"}) {
    std::ifstream in(engine::sourceDir() + "/devpeer/fixtures/files/promoimages/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The fixture pictures are stored under the cache name the show looks up, so no download is
    // needed.
    engine::files::write(std::string("fs") + name, engine::BaseDir::Temporary, bytes.str());
    promos.push_back(promo(name, std::string("Promotion ") + name));
  }
  // Passing false matters here: true would overwrite the real pictures just written with "x".
  usePromos(promos, false);
  core::globals().imageInView = 2;
  goHome();
  ASSERT_TRUE(show->carousel());
  // The variable names a directory to keep the picture in; without it the bare file name is used.
  const char* keep = std::getenv("ZONDREL_SCREENSHOTS");
  EXPECT_NE(h.screenshot(keep ? std::string(keep) + "/promotions.png" : "promotions.png"), "");
}

}  // namespace

namespace {

TEST_F(PromotionsTest, WithoutPromotionsTheRowShowsItsPlaceholder) {
  usePromos(Json::array());
  goHome();
  EXPECT_TRUE(h.byId("promoPlaceholder"));
  EXPECT_FALSE(h.byId("promoCaption"));
  EXPECT_FALSE(show->carousel());
  // Longer than an interval. Unlike a single promotion, an empty list leaves no timer running, and
  // a tap has nothing to act on.
  h.advance(4000);
  EXPECT_FALSE(show->isTimerRunning());
  show->onTap();
  EXPECT_TRUE(alertTitles().empty());
}

}  // namespace
