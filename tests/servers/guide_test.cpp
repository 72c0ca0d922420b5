// The guide: its rows and texts, the two ways in (left menu and the home page's first run) and back, the index
// jumps, the road to the commands list and back, and the maker's links. The screenshots it writes
// (ZONDREL_SCREENSHOTS=<folder> keeps them) are for looking at.
#include "servers/guide/guide.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/creator/app_data.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "engine/services/native.h"
#include "engine/services/settings.h"
#include "play/commandslist/commandslist.h"
#include "servers/guide/guide_text.h"
#include "servers/home.h"
#include "servers/screen_fixture.h"
#include "support/app_fixture.h"
#include "ui/menu/menu.h"
#include "ui/sceneward.h"
#include "ui/widgets/table_view.h"

namespace {

using engine::Json;
namespace guide = servers::guide;

// Registers all three scenes a test may travel between (home, guide, commands list), so a scene
// change in either direction has a real page to land on.
class GuideTest : public test::serverscreens::ServerScreenTest {
 protected:
  GuideTest() {
    core::globals().isGoogleResize = false;
    creator::sceneStack::restore();
    servers::registerHomeScene();
    guide::registerGuideScene();
    play::registerCommandsListScene();
  }

  // The left menu's way in: a reset stack with `section` "information".
  void openFromMenu() {
    // Without the reset, a prevScene left in the scene properties could pass this off as a visit
    // from another page, and the guide would then show its back button in place of the menu
    // button.
    creator::sceneStack::restore();
    creator::sceneStack::update({{"section", "information"}});
    sceneward::changeScene(guide::kGuideScene);
    h.advance(500);
  }

  // Gives null when nothing on screen has that id or when it is not a table, so tests assert the
  // result before they look inside it.
  widgets::TableViewPtr list() { return std::dynamic_pointer_cast<widgets::TableView>(h.byId("guideList")); }
};

// Rows alternate between a header and the content below it, so section i has its header at row 2 *
// i and its content at 2 * i + 1. Ten headers make 20 rows, and the size is asserted first because
// the loop indexes up to row 18 and the checks after it use row 19.
TEST_F(GuideTest, TheListHoldsTheIntroductionAndNineSectionsUnderStickyHeaders) {
  openFromMenu();
  auto l = list();
  ASSERT_TRUE(l);
  ASSERT_EQ(l->rows.size(), 20u);
  const std::vector<std::string> headers = {
      "INTRODUCTION", "1. GETTING STARTED", "2. HOSTING A SERVER", "3. JOINING A SERVER",
      "4. COMMANDS",  "5. VOICE CHAT",      "6. KICK/BAN USERS",   "7. FAQ",
      "8. ABOUT",     "9. CONTACT US"};
  for (size_t i = 0; i < headers.size(); ++i) {
    const auto& header = l->rows[2 * i];
    EXPECT_EQ(header->id, guide::kHeaderRowId);
    EXPECT_TRUE(header->isCategory);
    EXPECT_FLOAT_EQ(header->height, 26);
    EXPECT_EQ(engine::json::text(header->data, "title"), headers[i]);
  }
  // Row 19 is 2 * 9 + 1, the content of the tenth header, CONTACT US. Its strips still read
  // "loading" because the test leaves the backend call unanswered.
  EXPECT_EQ(l->rows[19]->id, "contactUsRow");
  EXPECT_EQ(engine::json::text(l->rows[19]->data, "apps"), "loading");
  // Heights are known before drawing: the FAQ row allows for all seven pairs.
  float faqs = 410;
  // The texts are numbered from 1, so the keys run from faqsQuestion1 and faqsAnswer1 to
  // faqsQuestion7 and faqsAnswer7. Their measured heights are added to the fixed part of the row,
  // and adding a pair means raising the limit here too.
  for (int n = 1; n <= 7; ++n)
    faqs += guide::measure("faqsQuestion" + std::to_string(n)) + guide::measure("faqsAnswer" + std::to_string(n));
  EXPECT_FLOAT_EQ(l->findRow("faqsRow")->height, faqs);
  EXPECT_TRUE(h.has("Tap on any section above to quickly jump to it in the guide."));
  EXPECT_TRUE(h.has("IMPORTANT"));
  EXPECT_EQ(pending("getCompanionApps") != 0, true) << "the strips are asked for once per visit";
  shot("guide.png");
}

TEST_F(GuideTest, FromTheLeftMenuItShowsTheMenuButtonAndNoBackButton) {
  openFromMenu();
  auto toolbar = std::dynamic_pointer_cast<creator::Toolbar>(h.byId("toolbar"));
  ASSERT_TRUE(toolbar);
  EXPECT_EQ(toolbar->header->headerLabel->text(), "INFO");
  EXPECT_TRUE(h.byId("leftMenuButton"));
  EXPECT_FALSE(h.byId("guideBack"));
  EXPECT_TRUE(h.byId("guideOtherApps"));
}

// Opening depends on two things: voiceFix has to be off and the stored showInfoPage flag has to be
// unset. The table tries each blocker alone, then the second half follows the real opening from
// home and the way back.
TEST_F(GuideTest, TheFirstRunOpensItOnceFromTheHomePageAndBackReturnsThere) {
  struct Case {
    bool voiceFix;
    bool flagSet;
    bool opens;
  };
  // Every case starts again from the default app data, so a stored flag comes only from the case's
  // own flagSet.
  for (const Case& c : std::vector<Case>{{false, false, true}, {true, false, false}, {false, true, false}}) {
    core::globals().voiceFix = c.voiceFix;
    creator::appData() = creator::defaultAppData();
    if (c.flagSet) creator::appData()["tutorials"] = {{"showInfoPage", true}};
    EXPECT_EQ(guide::shouldOpenOnFirstRun(), c.opens) << c.voiceFix << c.flagSet;
  }
  core::globals().voiceFix = false;
  // The last case of the table leaves showInfoPage set, which would keep the guide from opening
  // below, so the defaults are put back first.
  creator::appData() = creator::defaultAppData();
  sceneward::changeScene(servers::kHomeScene);
  h.advance(500);
  ASSERT_TRUE(guide::openOnFirstRun());
  // Read before any time is advanced: the flag is stored by the call that opens the guide, not
  // when the page has finished appearing. That is why asking again straight away already gives
  // false.
  EXPECT_TRUE(engine::json::boolean(engine::json::object(creator::appData(), "tutorials"), "showInfoPage", false));
  EXPECT_FALSE(guide::shouldOpenOnFirstRun()) << "once only";
  h.advance(800);
  EXPECT_EQ(sceneward::getCurrScene(), guide::kGuideScene);
  // The guide learns where it came from through prevScene. With home in it the corner holds
  // guideBack and no menu button, the reverse of a visit from the left menu.
  EXPECT_EQ(engine::json::text(creator::getSceneProperties(), "prevScene"), servers::kHomeScene);
  EXPECT_FALSE(h.byId("leftMenuButton"));
  auto back = h.byId("guideBack");
  ASSERT_TRUE(back);
  h.tap(back);
  h.advance(800);
  EXPECT_EQ(sceneward::getCurrScene(), servers::kHomeScene);
  const Json props = creator::getSceneProperties();
  // Going back has to drop prevScene and name the home section again, or the home page would carry
  // the properties of the guide's visit.
  EXPECT_FALSE(props.contains("prevScene")) << props.dump();
  EXPECT_EQ(engine::json::text(props, "section"), "home");
}

TEST_F(GuideTest, AnIndexTapLeavesTheSectionRightUnderItsHeader) {
  openFromMenu();
  auto l = list();
  ASSERT_TRUE(l);
  h.tap(h.byId("guideIndex:FAQ"));
  h.advance(600);
  auto faqs = l->findRow("faqsRow");
  // The row's position is read from its view, so the jump must have left the row both present in
  // the list and drawn.
  ASSERT_TRUE(faqs && faqs->view);
  // The header's room lies under the list's top padding.
  EXPECT_NEAR(test::Harness::bounds(faqs->view).yMin, l->topPadding + guide::kHeaderRowHeight, 1);
  EXPECT_EQ(h.allById("guideFaqQuestion").size(), 7u);
  EXPECT_EQ(h.allById("guideFaqAnswer").size(), 7u);
  shot("guide_faq.png");

  // The last section cannot come to the top: the list stops at its lower limit.
  l->scrollToY(l->topPadding, 0);
  // The index stands at the head of the guide, so the list is put back there, without animation,
  // before the next entry can be tapped.
  h.advance(100);
  h.tap(h.byId("guideIndex:Contact us"));
  h.advance(600);
  // The content position falls as the list scrolls down, so the lower limit is a negative number.
  // With paddings of 60 above and 50 below, 2000 of content and a mask of 600, it is 60 - (2000 +
  // 50 - 600 + 60) = -1450. The check allows 1 for rounding.
  const float lowest =
      l->topPadding - (*l->virtualContentHeight + l->bottomPadding - l->content->maskHeight + l->topPadding);
  EXPECT_GE(l->getContentPosition(), lowest - 1);
}

TEST_F(GuideTest, ADragThatStartsOnALinkScrollsAndOpensNothing) {
  openFromMenu();
  auto l = list();
  ASSERT_TRUE(l);
  for (const char* id : {"guideIndex:FAQ", "guideCommandsLink"}) {
    // The drag on the first link leaves the list scrolled, so it returns to the top before the
    // second link's bounds are read and the starting position is noted.
    l->scrollToY(l->topPadding, 0);
    h.advance(100);
    const float before = l->getContentPosition();
    auto start = test::Harness::bounds(h.byId(id));
    const float x = (start.xMin + start.xMax) / 2, y = (start.yMin + start.yMax) / 2;
    // The finger starts in the middle of the link and ends 80 higher, which moves the content up
    // and so lowers its position. The link must give up the touch once it has become a drag.
    h.drag({{x, y}, {x, y - 10}, {x, y - 40}, {x, y - 80}});
    h.advance(600);
    EXPECT_LT(l->getContentPosition(), before) << id << " hands the drag to the list";
    EXPECT_EQ(sceneward::getCurrScene(), guide::kGuideScene) << id;
    EXPECT_LT(l->getContentPosition(), before - 40) << id << " did not jump to a section either";
  }
}

// The round trip must restore the guide as the menu opened it. The commands list gets the guide as
// its prevScene, and on return the section is "information" again, so the corner shows the menu
// button and not guideBack.
TEST_F(GuideTest, TheCommandsLinkOpensTheListAndItsBackButtonReturnsToTheSameGuide) {
  openFromMenu();
  h.tap(h.byId("guideCommandsLink"));
  h.advance(800);
  EXPECT_EQ(sceneward::getCurrScene(), play::kCommandsListScene);
  Json props = creator::getSceneProperties();
  EXPECT_EQ(engine::json::text(props, "prevScene"), guide::kGuideScene);
  EXPECT_EQ(engine::json::text(props, "searchString"), "");
  h.tap(h.byId("commandsListBack"));
  h.advance(800);
  EXPECT_EQ(sceneward::getCurrScene(), guide::kGuideScene);
  EXPECT_TRUE(h.byId("leftMenuButton")) << "the same corner button as before";
  EXPECT_FALSE(h.byId("guideBack"));
  EXPECT_EQ(engine::json::text(creator::getSceneProperties(), "section"), "information");
}

TEST_F(GuideTest, TheMakersLinksOpenTheStoreTheMailAndTheSocialPage) {
  openFromMenu();
  h.tap(h.byId("guideOtherApps"));
  ASSERT_TRUE(alertTitled("Tarvolin"));
  EXPECT_EQ(alertTitled("Tarvolin")->message, "Check out our other apps on the App Store!");
  // Buttons count from 1, and the second one leads to the store. Nothing was opened earlier in the
  // test, so exactly one address is expected, compared with the setting and not with a literal.
  native().clickLast(2);
  h.frames(2);
  ASSERT_EQ(native().openedUrls().size(), 1u);
  EXPECT_EQ(native().openedUrls()[0], engine::settings().getString("makerStorePage"));

  auto l = list();
  // The mail and social links belong to the last section, so the index jump brings them on screen
  // before they are tapped.
  h.tap(h.byId("guideIndex:Contact us"));
  h.advance(600);
  h.tap(h.byId("email"));
  ASSERT_TRUE(native().mailComposer());
  EXPECT_EQ(native().mailComposer()->to, std::vector<std::string>{engine::settings().getString("supportEmail")});
  EXPECT_EQ(native().mailComposer()->subject, "Contact");
  EXPECT_TRUE(native().mailComposer()->isBodyHtml);
  native().finishMail("cancelled");

  h.tap(h.byId("followTwitter"));
  h.advance(500);
  ASSERT_EQ(native().webViews().size(), 1u);
  EXPECT_EQ(native().webViews()[0].url, engine::settings().getString("makerSocialPage"));
  EXPECT_TRUE(h.has("TWITTER"));
  h.tap(h.byId("guideSocialBack"));
  h.advance(500);
  // The web page and the overlay around it are checked separately, since the back button has to
  // take away both.
  EXPECT_TRUE(native().webViews().empty());
  EXPECT_FALSE(h.byId("guideSocialOverlay"));

  // A scene change that sweeps the overlay away closes the page too.
  h.tap(h.byId("followTwitter"));
  h.advance(500);
  ASSERT_EQ(native().webViews().size(), 1u);
  // Here the overlay's own back button is never pressed. The page has to close through the
  // clearing event or the scene change, otherwise it would still be listed once home is showing.
  creator::dispatchEvent("clearLocalTimersAndListeners");
  sceneward::changeScene(servers::kHomeScene);
  h.advance(800);
  EXPECT_TRUE(native().webViews().empty());
}

TEST_F(GuideTest, ThePasswordPictureShrinksOnlyOnNarrowScreens) {
  openFromMenu();
  h.tap(h.byId("guideIndex:Hosting a server"));
  h.advance(600);
  // The picture is found by its file name among all display objects. The cast gives null for
  // anything that is not an image, and the test for that comes before the file is read.
  auto picture = engine::findFirst([](const engine::DisplayObject& o) {
    auto* image = dynamic_cast<const engine::Image*>(&o);
    return image && image->file == "info-hosting-password.png";
  });
  ASSERT_TRUE(picture);
  // On the 375 wide screen the picture is fitted to the width less 40, so 335 is expected.
  EXPECT_FLOAT_EQ(picture->contentWidth(), core::globals()._W - 40) << "375 wide: narrower than 403";
}

}  // namespace
