/*
 * Checks the announcements the server can send: whether one is due, whether its id is remembered,
 * and how it shows as a native popup or as an image. Some tests pass an answer straight to
 * handleAnswer; others start with checkAlert and complete the request on the fake HTTP service. An
 * image needs a second step, as it is downloaded to a temporary file before anything appears. The
 * remembered id lives in the app data, so the fixture puts the defaults back for each test.
 */
#include <gtest/gtest.h>

#include "core/alert.h"
#include "core/creator/alerts.h"
#include "core/creator/app_data.h"
#include "core/creator/scramble.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/services/files.h"
#include "engine/services/http.h"
#include "engine/services/native.h"
#include "support/harness.h"

namespace {

using engine::Json;

class AnnouncementTest : public ::testing::Test {
 protected:
  AnnouncementTest() {
    core::resetGlobals();
    creator::resetAlerts();
    transitions::reset();
    core::globals().appdata = creator::defaultAppData();
  }
  ~AnnouncementTest() override {
    creator::resetAlerts();
    transitions::reset();
    core::resetGlobals();
  }
  engine::FakeNative& native() { return h.rt().get<engine::FakeNative>(); }
  engine::FakeHttp& http() { return h.rt().get<engine::FakeHttp>(); }
  // Gives null when the field is missing and an empty text in the default record, which is what
  // "nothing remembered" looks like below.
  Json storedId() { return creator::appData().value("alerts", Json()); }

  // An announcement shown as a native popup, with no "repeat" field unless a test adds one. The
  // extra fields replace whole top-level entries, so new "buttons" drop the "Ok" button instead of
  // joining it.
  static Json popup(int id, Json extra = Json::object()) {
    Json a = {{"id", id},
              {"alwaysShowNativePopup", true},
              {"header", "Hello"},
              {"message", "There"},
              {"buttons", {{"1", {{"label", "Ok"}, {"link", ""}}}}}};
    a.update(extra);
    return a;
  }
  // A one-off announcement shown as an image. "no" for closex and closey stands for no given
  // position, which leaves the close area at its default corner.
  static Json image(Json extra = Json::object()) {
    Json a = {{"id", 9},
              {"repeat", false},
              {"alwaysShowNativePopup", false},
              {"alwaysShowCustomImage", true},
              {"imgurl", "http://127.0.0.1:1/promo.png"},
              {"imgpath", "promo.png"},
              {"imgwidth", 200},
              {"imgheight", 100},
              {"link", "https://promo.example.invalid"},
              {"closex", "no"},
              {"closey", "no"},
              {"closewidth", 30},
              {"closeheight", 30},
              {"closeAnchorX", 1},
              {"closeAnchorY", 0},
              {"bgColor2.0", {0, 0, 0, 0.5}}};
    a.update(extra);
    return a;
  }
  /// Answers the image download with a real picture.
  void deliverImage(int status = 200) {
    const auto* call = http().last();
    ASSERT_TRUE(call);
    // The last request must be a download to a file; a plain request here would mean the image was
    // never asked for.
    ASSERT_TRUE(call->request.downloadTo);
    // The downloaded file is loaded as a picture, so the body must be a real image; a failed
    // status gets an empty body instead.
    auto png = engine::files::read("spinner.png", engine::BaseDir::Resource);
    ASSERT_TRUE(png);
    http().complete(call->id, status, status == 200 ? *png : "");
    // Runs a frame so that the completed download is handled before the test looks at the result.
    h.frames(1);
  }

  test::Harness h;
};

// The second argument is the id remembered last. A one-off is due only with a higher id, a
// repeating one also with a lower id. "12" against "9" shows that ids are compared as numbers,
// since as text "12" would come first.
TEST_F(AnnouncementTest, WhetherAnAnswerIsShown) {
  const std::string own = creator::getAppIdentifier();
  struct Case {
    const char* name;
    Json answer;
    Json last;
    bool due;
  };
  const Case cases[] = {
      {"id 0 is none", {{"id", 0}}, "", false},
      {"no record", "", "", false},
      {"for another app's users only", {{"id", 3}, {"adr", own}}, "", false},
      {"first ever", {{"id", 3}}, "", true},
      {"one-off already shown", {{"id", 5}, {"repeat", false}}, 5, false},
      {"a newer one-off", {{"id", 6}, {"repeat", false}}, 5, true},
      {"repeating, older id", {{"id", 3}, {"repeat", true}}, 5, true},
      {"ids as text", {{"id", "12"}}, "9", true},
      {"another app's adr does not hide it", {{"id", 3}, {"adr", "com.other.app"}}, "", true},
  };
  for (const auto& c : cases) EXPECT_EQ(alert::isAnnouncementDue(c.answer, c.last), c.due) << c.name;
}

// An id is stored only if "repeat" is present and false. A missing field counts as repeating, and
// id 0, which means no announcement, stores nothing even with the field set.
TEST_F(AnnouncementTest, OnlyAnExplicitOneOffIsRemembered) {
  struct Case {
    const char* name;
    Json answer;
    Json stored;
  };
  const Case cases[] = {
      {"one-off", popup(6, {{"repeat", false}}), 6},
      {"repeating", popup(7, {{"repeat", true}}), ""},
      {"without repeat", popup(8), ""},
      {"not shown at all", popup(0, {{"repeat", false}}), ""},
  };
  for (const auto& c : cases) {
    // Clears the id stored by the case before, which would otherwise decide whether this one is
    // due.
    core::globals().appdata = creator::defaultAppData();
    creator::resetAlerts();
    alert::handleAnswer(c.answer, "");
    EXPECT_EQ(storedId(), c.stored) << c.name;
  }
}

// Follows one announcement from the request through the answer to the pressed button.
TEST_F(AnnouncementTest, TheRequestTravelsPlainAndItsPopupButtonsOpenTheirLinks) {
  alert::checkAlert("");
  const auto* call = http().last();
  ASSERT_TRUE(call);
  EXPECT_EQ(call->request.url, creator::getSite() + "alert/alert.php");
  const std::string& body = call->request.body;
  ASSERT_EQ(body.rfind("checkAlert=", 0), 0u);
  // The prefix "checkAlert=" is 11 characters long; the rest is percent-encoded JSON.
  std::string enc = body.substr(11), dec;
  for (size_t i = 0; i < enc.size(); ++i) {
    if (enc[i] == '%') {
      // Two hex digits make one byte: "%7B" gives 123, the character "{". Together with the loop's
      // own step, adding 2 passes over all three characters.
      dec.push_back(static_cast<char>(std::stoi(enc.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      dec.push_back(enc[i]);
    }
  }
  // With exceptions switched off, text that is no JSON gives a discarded value, so the next line
  // fails with its message instead of the test ending in a throw.
  Json params = Json::parse(dec, nullptr, false);
  ASSERT_TRUE(params.is_object()) << "the parameters are not scrambled";
  EXPECT_EQ(params.value("appIdentifier", ""), creator::getAppIdentifier());
  EXPECT_EQ(params.value("paid", false), true);
  EXPECT_EQ(params.value("os", ""), core::globals().os);
  EXPECT_EQ(params.value("orientation", ""), "portrait");

  // The buttons are listed out of order on purpose: they must appear by their keys, so "Visit"
  // with key 1 comes before "Later".
  Json answer = popup(4, {{"buttons",
                           {{"2", {{"label", "Later"}, {"link", ""}}},
                            {"1", {{"label", "Visit"}, {"link", "https://site.example.invalid"}}}}}});
  http().complete(call->id, 200, answer.dump());
  h.frames(1);
  const auto* shown = native().lastAlert();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->title, "Hello");
  EXPECT_EQ(shown->buttons, (std::vector<std::string>{"Visit", "Later"}));
  native().clickLast(1);
  EXPECT_EQ(native().openedUrls(), (std::vector<std::string>{"https://site.example.invalid"}));

  alert::handleAnswer(answer, "");
  // "Later" has an empty link, so the count stays at the one address opened before.
  native().clickLast(2);
  EXPECT_EQ(native().openedUrls().size(), 1u) << "an empty link opens nothing";
}

// The name comes from the answer and decides where the download is written. One with a directory
// part could leave the temporary folder, so it is replaced by a fixed name, as is an empty or
// missing one.
TEST_F(AnnouncementTest, TheImageFileNameMustBeAPlainName) {
  struct Case {
    Json imgpath;
    std::string used;
  };
  const Case cases[] = {
      {"promo.png", "promo.png"},
      {"../appdata.bin", alert::kFallbackImageName},
      {"/etc/passwd", alert::kFallbackImageName},
      {"sub/promo.png", alert::kFallbackImageName},
      {"", alert::kFallbackImageName},
      {nullptr, alert::kFallbackImageName},
  };
  for (const auto& c : cases) {
    Json answer = image();
    // Null in the table stands for an answer without the field.
    if (c.imgpath.is_null()) {
      answer.erase("imgpath");
    } else {
      answer["imgpath"] = c.imgpath;
    }
    EXPECT_EQ(alert::imageFileName(answer), c.used) << c.imgpath.dump();
    // The helper alone is not enough: the name in the download request itself must be the
    // cleaned-up one too.
    alert::handleAnswer(answer, "");
    ASSERT_TRUE(http().last()->request.downloadTo);
    EXPECT_EQ(http().last()->request.downloadTo->filename, c.used);
  }
}

// The id is stored even though no picture arrived, so a one-off whose image cannot be fetched is
// not tried again at every start.
TEST_F(AnnouncementTest, AFailedImageDownloadShowsNothingButIsRemembered) {
  alert::handleAnswer(image(), "");
  deliverImage(404);
  EXPECT_FALSE(alert::imagePopup());
  EXPECT_EQ(storedId(), 9);
}

TEST_F(AnnouncementTest, TheImageSlidesInAndItsCloseAreaSitsAtTheTopRightCorner) {
  alert::handleAnswer(image(), "");
  deliverImage();
  ASSERT_TRUE(alert::imagePopup());
  auto img = h.byId("announcementImage");
  auto close = h.byId("announcementClose");
  ASSERT_TRUE(img && close);
  // Checked right after the download, before the slide has moved the image into view.
  EXPECT_GT(test::Harness::bounds(img).yMin, core::globals()._H - 1) << "starts below the screen";
  EXPECT_TRUE(engine::files::exists("promo.png", engine::BaseDir::Temporary));

  // Gives the slide time to end, so the positions below are those at rest.
  h.advance(300);
  auto ib = test::Harness::bounds(img), cb = test::Harness::bounds(close);
  EXPECT_NEAR(ib.width(), 200, 0.01);
  EXPECT_NEAR((ib.xMin + ib.xMax) / 2, core::globals()._W / 2, 0.01);
  // The close area shares the image's right and top edges, which puts it inside the corner and not
  // centred on it.
  EXPECT_NEAR(cb.xMax, ib.xMax, 0.01);
  EXPECT_NEAR(cb.yMin, ib.yMin, 0.01);
  // 550 ms after the layout by now, just past the deletion of the file. The picture on screen must
  // not depend on that file any more.
  h.advance(250);
  EXPECT_FALSE(engine::files::exists("promo.png", engine::BaseDir::Temporary)) << "deleted 500 ms after laying out";
  EXPECT_TRUE(alert::imagePopup()) << "the image stays on screen";

  // A tap in the middle of the close area only closes. The area lies over the image, so this also
  // shows that the tap does not go on to the image and open its link.
  h.tap((cb.xMin + cb.xMax) / 2, (cb.yMin + cb.yMax) / 2);
  EXPECT_FALSE(alert::imagePopup());
  EXPECT_TRUE(native().openedUrls().empty());

  alert::handleAnswer(image(), "");
  deliverImage();
  h.advance(300);
  // The middle of the image is outside the close area: a tap there closes it and opens the link.
  h.tap(core::globals()._W / 2, core::globals()._H / 2);
  EXPECT_FALSE(alert::imagePopup());
  EXPECT_EQ(native().openedUrls(), (std::vector<std::string>{"https://promo.example.invalid"}));
}

// Each case overrides a few fields of a good answer. The text "yes" does not count as true for
// fullscreen, whereas "120" is taken as a size. A size that is no number falls back to the
// screen's, and huge ones are held at 100000 on screen, whichever their sign.
TEST_F(AnnouncementTest, AnImageAnswerOfOddShapesIsLaidOutWithDefaultsAndClampedSizes) {
  struct Case {
    const char* what;
    Json extra;
    float width, height;  // the image on screen
  };
  const float W = core::globals()._W, H = core::globals()._H;
  const Case cases[] = {
      {"fullscreen as text", {{"fullscreen", "yes"}}, 200, 100},
      {"fullscreen true", {{"fullscreen", true}}, W, H},
      {"sizes as text", {{"imgwidth", "120"}, {"imgheight", "60"}}, 120, 60},
      {"sizes that are no numbers", {{"imgwidth", "inf"}, {"imgheight", Json::array()}}, W, H},
      {"sizes too large for a float", {{"imgwidth", 1e300}, {"imgheight", -1e300}}, 100000, 100000},
      {"colour and close area out of range",
       {{"bgColor2.0", {1e300, "red", -1e300, 1e300}}, {"closex", 1e300}, {"closewidth", -1e300}},
       200,
       100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    alert::handleAnswer(image(c.extra), "");
    deliverImage();
    ASSERT_TRUE(alert::imagePopup());
    h.advance(300);
    auto img = h.byId("announcementImage");
    ASSERT_TRUE(img);
    // Measured on screen after the slide, so the check covers the size actually drawn and not just
    // the value read.
    auto b = test::Harness::bounds(img);
    EXPECT_NEAR(b.width(), c.width, 0.5);
    EXPECT_NEAR(b.height(), c.height, 0.5);
    h.tap(W / 2, H / 2);
    engine::remove(alert::imagePopup());
  }
}

// The answer is not tied to the session in which it was asked for; if it were, a slow answer would
// be lost as soon as the first scene appears.
TEST_F(AnnouncementTest, AnAnswerThatArrivesAfterTheHomePageWasBuiltIsStillShown) {
  alert::checkAlert("");
  ++core::globals().session;  // the first scene is shown meanwhile
  http().complete(http().last()->id, 200, popup(4).dump());
  h.frames(1);
  ASSERT_TRUE(native().lastAlert());
  EXPECT_EQ(native().lastAlert()->title, "Hello");
}

TEST_F(AnnouncementTest, AnAnswerNestedTooDeeplyShowsNothing) {
  alert::checkAlert("");
  // The brackets match, so the text is well-formed JSON and only its 20000 levels can be the
  // reason for turning it down. With id 4 and a popup flag it would otherwise be shown.
  std::string deep = R"({"id":4,"alwaysShowNativePopup":true,"header":"Deep","x":)" + std::string(20000, '[') +
                     std::string(20000, ']') + "}";
  http().complete(http().last()->id, 200, deep);
  h.frames(1);
  EXPECT_FALSE(native().lastAlert());
  EXPECT_EQ(storedId(), "");
}

}  // namespace
