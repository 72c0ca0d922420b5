// The server submission form: the sign-in gate, the picture and its tests (bytes against `imageSizeLimit`,
// pixels against the largest texture side), the user's artwork, the address and port with their status check,
// and the submission to the backend. The screenshot it writes (ZONDREL_SCREENSHOTS=<folder>) is for looking at.
#include "servers/submit/submit_form.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/creator/scramble.h"
#include "core/globals.h"
#include "engine/paths.h"
#include "engine/services/files.h"
#include "engine/services/native.h"
#include "servers/home.h"
#include "servers/screen_fixture.h"
#include "support/app_fixture.h"
#include "ui/menu/menu.h"
#include "ui/openGLTextfield.h"
#include "ui/sceneward.h"

namespace {

using engine::Json;
namespace submit = servers::submit;

using test::serverscreens::sourceFile;

// The first bytes of a PNG file of w x h pixels: enough for the resolution test, which reads only the header.
std::string pngHeader(uint32_t w, uint32_t h) {
  // The signature holds no zero byte, so a plain literal is copied whole here, unlike the pieces
  // below.
  std::string bytes = "\x89PNG\r\n\x1a\n";
  // The explicit length is needed because the literal starts with zero bytes; without it the
  // string would end before its first byte. The four length bytes give 13, the size of the header
  // data that follows: 4 for the width, 4 for the height and 5 more.
  bytes += std::string("\0\0\0\x0dIHDR", 8);
  for (uint32_t v : {w, h}) {
    // PNG stores numbers with the highest byte first, so the shift runs from 24 down to 0. A width
    // of 5000 is 0x1388 and becomes the bytes 00 00 13 88.
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xFF);
  }
  // Bit depth 8, colour type 6 (RGB with alpha), then the compression, filter and interlace
  // methods, each 0. The length is given again because of the zeros.
  bytes += std::string("\x08\x06\0\0\0", 5);
  // Zeros fill the place of the chunk's checksum. They are not computed, so the result suits a
  // reader of the header fields and not a full decoder.
  bytes += std::string(4, '\0');
  return bytes;
}

const std::string kSmallPicture = "assets/highscorebtn.png";

TEST(SubmitFormRules, TheSizeLimitIsNamedInWholeOrTenthMegabytes) {
  struct Case {
    int64_t bytes;
    std::string text;
  };
  // The tenth is cut off, not rounded: 9.99 MB gives "9.9", and one byte below a megabyte gives
  // "0.9" rather than "1". A tenth of zero is dropped together with its point, so 10485760 /
  // 1048576 reads "10" and not "10.0".
  for (const Case& c : std::vector<Case>{{10485760, "10"},
                                         {static_cast<int64_t>(9.5 * 1048576), "9.5"},
                                         {static_cast<int64_t>(9.99 * 1048576), "9.9"},
                                         {1048575, "0.9"},
                                         {1048576, "1"}}) {
    EXPECT_EQ(submit::megabytesText(c.bytes), c.text) << c.bytes;
  }
}

// Runs the form with its status query replaced by a recorder. A check then ends when the test
// calls the stored callback, which lets a test look at the form while the check is still running.
class SubmitFormTest : public test::serverscreens::ServerScreenTest {
 protected:
  SubmitFormTest() {
    core::globals().isGoogleResize = false;
    servers::registerHomeScene();
    submit::registerSubmitScene();
    // The slot is saved before it is overwritten. In the other order `realQuery` would hold the
    // recorder, and neither the destructor nor the test of the real check would get the real query
    // back.
    realQuery = submit::statusQuerySlot();
    // Nothing is answered here: the address and port go to `queries`, the callback to `answers`.
    // Both grow together, so `answers[i]` belongs to `queries[i]`.
    submit::statusQuerySlot() = [this](const std::string& ip, int port, std::function<void(int)> done) {
      queries.push_back({ip, port});
      answers.push_back(std::move(done));
    };
  }
  // The recorder captures `this`, so it must not stay in the slot once the fixture is gone.
  ~SubmitFormTest() override { submit::statusQuerySlot() = realQuery; }

  std::function<void(const std::string&, int, std::function<void(int)>)> realQuery;

  // As a promotion opens it: from the home page, pushing `prevScene`.
  void openForm() {
    sceneward::changeScene(servers::kHomeScene);
    h.advance(400);
    // The form returns to the scene named by `prevScene`, so the entry has to be on the stack
    // before the scene changes. Leaving the form takes it off again.
    creator::sceneStack::insert({{"prevScene", servers::kHomeScene}});
    creator::dispatchEvent("clearLocalTimersAndListeners");
    sceneward::changeScene(submit::kSubmitScene, "overFromBottom");
    h.advance(800);
  }

  // Taps the preview area and picks a row of its sheet.
  void sheetChoice(const std::string& label) {
    // The same sheet offers the album, the artwork and the overlay switch. The wait after the tap
    // lets the sheet open before its row is looked up by its text.
    h.tap(h.byId("submitTouchArea"));
    h.advance(400);
    h.tap(label);
    h.advance(400);
  }

  void pickPhoto(const std::string& bytes) {
    sheetChoice("Choose from album");
    // Exactly one pick may be waiting. A supplied pick leaves the list, which is why this also
    // holds for a second photo in the same test. A failed ASSERT ends this helper, not the test
    // that called it.
    ASSERT_EQ(native().photoPicks().size(), 1u);
    native().supplyPhoto(bytes);
    h.frames(2);
  }

  // Taps a field, types and ends the edit with the return key.
  void edit(const std::string& id, const std::string& text, bool clearFirst = false) {
    // The field may already hold text: the port field opens with 19132. Pass `clearFirst` when the
    // old text must go; an empty `text` then leaves the field empty.
    h.tap(h.byId(id));
    h.advance(300);  // the form slides the field into place, then the native field opens
    ASSERT_TRUE(native().keyboardFocus()) << id;
    if (clearFirst) {
      while (!native().keyboardFocus()->text().empty()) native().backspace();
    }
    if (!text.empty()) native().typeText(text);
    native().pressReturn();
    // These 250 ms are shorter than the form's 300 ms delay before a check, so the check is still
    // pending on return. A caller that wants it to start advances another 300 ms.
    h.advance(250);
  }

  // Gives null when the id is missing or names something other than a text field.
  openGLTextfield::TextFieldPtr field(const std::string& id) {
    return std::dynamic_pointer_cast<openGLTextfield::TextField>(h.byId(id));
  }

  // Reads the label the form draws, not the native field. The result of `field` is used unchecked,
  // so the id must name a text field that is on screen.
  engine::Color textColour(const std::string& id) { return field(id)->fakeLabel.text->fill; }

  struct Query {
    std::string ip;
    int port;
  };
  // Clear this together with `answers`, or the shared index no longer fits.
  std::vector<Query> queries;
  std::vector<std::function<void(int)>> answers;
};

TEST_F(SubmitFormTest, ASignedOutUserIsSentBackByEitherButtonOfTheSignInAlert) {
  for (int button : {1, 2}) {
    // Set before the form opens, because the gate acts during the opening: the veil and the alert
    // are there without a tap.
    core::globals().gamecenter = false;
    openForm();
    EXPECT_TRUE(h.byId("submitVeil"));
    ASSERT_TRUE(alertTitled("Game Services")) << h.screenText();
    native().clickLast(button);
    h.advance(900);
    EXPECT_EQ(sceneward::getCurrScene(), servers::kHomeScene) << button;
    // The way back also takes `prevScene` off, so the second round does not start with an entry
    // left by the first.
    EXPECT_FALSE(creator::getSceneProperties().contains("prevScene"));
  }
}

TEST_F(SubmitFormTest, TheReturnButtonGoesBackDown) {
  openForm();
  // The signed-in counterpart of the gate test: no veil and no alert.
  EXPECT_FALSE(h.byId("submitVeil"));
  EXPECT_TRUE(native().alerts().empty());
  auto toolbar = std::dynamic_pointer_cast<creator::Toolbar>(h.byId("toolbar"));
  ASSERT_TRUE(toolbar);
  EXPECT_EQ(toolbar->header->headerLabel->text(), "SUBMIT YOUR OWN SERVER!");
  EXPECT_FALSE(h.byId("tabbar"));
  EXPECT_TRUE(h.has("Tap to upload image"));
  EXPECT_TRUE(h.has("COUNTRY:"));
  // The status checks below rely on this default when they type an address alone.
  EXPECT_EQ(field("submitPortField")->fakeLabel.label, "19132");
  shot("submit_form.png");
  h.tap(h.byId("submitReturn"));
  h.advance(900);
  EXPECT_EQ(sceneward::getCurrScene(), servers::kHomeScene);
}

TEST_F(SubmitFormTest, PicturesAreTestedForBytesAndPixels) {
  struct Case {
    const char* what;
    int64_t limit;
    std::string bytes;
    std::string alert;    // "" for none
    std::string message;  // a part of the alert's message
    bool shown;
  };
  const std::string picture = sourceFile(kSmallPicture);
  std::string atLimit = picture;
  // Padding a real picture with zeros changes its byte count and leaves its header alone, so the
  // pixel test still passes and the byte limit decides. 10485760 is 10 * 1048576, exactly the
  // limit.
  atLimit.resize(10485760, '\0');
  // Each refused row breaks one rule. The `pngHeader` rows are a few dozen bytes long, so their
  // size cannot be the cause, and 4097 is one pixel over the side of 4096. The limit of 9.5 MB is
  // 9961472 bytes, which the 10485760 bytes of `atLimit` exceed.
  const std::vector<Case> cases = {
      {"a small picture", 10485760, picture, "", "", true},
      {"exactly the limit passes", 10485760, atLimit, "", "", true},
      {"one byte over", 10485760, atLimit + "x", "File too big", "The maximum image size is 10MB.", false},
      {"a server-set limit", static_cast<int64_t>(9.5 * 1048576), atLimit, "File too big", "is 9.5MB.", false},
      {"too wide", 10485760, pngHeader(5000, 100), "Resolution too big", "allowed by device: 4096x4096.", false},
      {"too high", 10485760, pngHeader(100, 4097), "Resolution too big", "4096x4096", false},
  };
  for (const Case& c : cases) {
    core::globals().imageSizeLimit = c.limit;
    // A form opened anew for each case keeps an accepted picture from showing in the next one.
    openForm();
    pickPhoto(c.bytes);
    if (c.alert.empty()) {
      EXPECT_TRUE(native().alerts().empty()) << c.what;
    } else {
      auto* alert = alertTitled(c.alert);
      ASSERT_TRUE(alert) << c.what;
      EXPECT_NE(alert->message.find(c.message), std::string::npos) << c.what << ": " << alert->message;
      native().clickLast(1);
      h.frames(2);
    }
    // The picture and the upload text exclude each other: a refused file leaves the area as empty
    // as before.
    EXPECT_EQ(static_cast<bool>(h.byId("submitPicture")), c.shown) << c.what;
    EXPECT_EQ(h.has("Tap to upload image"), !c.shown) << c.what;
  }
}

TEST_F(SubmitFormTest, TwoPicksInARowUseTheFilesNumberedOneAndTwo) {
  openForm();
  const std::string picture = sourceFile(kSmallPicture);
  pickPhoto(picture);
  // The second pick gets a file of its own instead of overwriting the first, so both exist until
  // the form is left.
  pickPhoto(picture);
  EXPECT_TRUE(engine::files::exists("su-1-upload.jpg", engine::BaseDir::Temporary));
  EXPECT_TRUE(engine::files::exists("su-2-upload.jpg", engine::BaseDir::Temporary));
  // A cancelled pick changes nothing.
  sheetChoice("Choose from album");
  native().cancelPhoto();
  h.frames(2);
  EXPECT_TRUE(h.byId("submitPicture"));
  // The files go with the form.
  h.tap(h.byId("submitReturn"));
  h.advance(900);
  EXPECT_FALSE(engine::files::exists("su-1-upload.jpg", engine::BaseDir::Temporary));
}

TEST_F(SubmitFormTest, TheUsersArtworkIsTheOtherSourceOfAPicture) {
  openForm();
  sheetChoice("Use artwork");
  EXPECT_TRUE(native().activityIndicator());
  auto* call = http().pendingWithUrl("pelloway/artworks/1001/1001.jpg?t=");
  ASSERT_TRUE(call);
  // The download goes straight into the numbered file that a first album pick would use.
  EXPECT_EQ(call->request.downloadTo->filename, "su-1-upload.jpg");
  // The answer has a body, so this shows that the status decides: "missing" must not be kept as a
  // picture, and its file has to go.
  http().complete(call->id, 404, "missing");
  h.frames(2);
  EXPECT_FALSE(native().activityIndicator());
  ASSERT_TRUE(alertTitled("No artwork"));
  EXPECT_TRUE(h.has("Tap to upload image"));
  EXPECT_FALSE(engine::files::exists("su-1-upload.jpg", engine::BaseDir::Temporary));
  native().clickLast(1);
  h.frames(2);

  sheetChoice("Use artwork");
  // The first request has ended, so the pointer is fetched again for the new one.
  call = http().pendingWithUrl("pelloway/artworks/1001/1001.jpg?t=");
  ASSERT_TRUE(call);
  http().complete(call->id, 200, sourceFile("devpeer/fixtures/files/artworks/1001/1001.jpg"));
  h.frames(2);
  EXPECT_TRUE(h.byId("submitPicture"));
}

TEST_F(SubmitFormTest, ThePreviewOverlayTintsTheEmptyArea) {
  openForm();
  sheetChoice("Enable preview overlay");
  EXPECT_TRUE(test::Harness::visible(h.byId("submitOverlay")));
  // The tint is the fill of the touch area itself: alpha 0.75 with the overlay, fully clear
  // without it.
  EXPECT_FLOAT_EQ(h.byId("submitTouchArea")->fill.a, 0.75f);
  // The row changes its label with the state, so finding "Disable" here also shows that the
  // overlay was taken as switched on.
  sheetChoice("Disable preview overlay");
  EXPECT_FALSE(test::Harness::visible(h.byId("submitOverlay")));
  EXPECT_FLOAT_EQ(h.byId("submitTouchArea")->fill.a, 0);
}

TEST_F(SubmitFormTest, TheStatusCheckColoursBothFields) {
  struct Case {
    int outcome;
    engine::Color colour;
    std::string alert;
  };
  // Offline and error share the same red, so the alert's title is what tells them apart.
  const std::vector<Case> cases = {
      {submit::kCheckOnline, {20 / 255.f, 200 / 255.f, 20 / 255.f, 1}, ""},
      {submit::kCheckOffline, {200 / 255.f, 20 / 255.f, 20 / 255.f, 1}, "Server offline"},
      {submit::kCheckError, {200 / 255.f, 20 / 255.f, 20 / 255.f, 1}, "Error"},
  };
  for (const Case& c : cases) {
    // Both lists are emptied together, so that index 0 is this round's check.
    queries.clear();
    answers.clear();
    openForm();
    // Only the address typed: the port field still holds 19132.
    edit("submitIpField", "play.example.net");
    EXPECT_TRUE(queries.empty()) << "the check waits 300 ms";
    h.advance(300);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].ip, "play.example.net");
    EXPECT_EQ(queries[0].port, 19132);
    EXPECT_TRUE(test::Harness::visible(h.byId("submitSpinner")));
    // The text is dimmed to a quarter while the check runs; the colour for the outcome comes with
    // the answer.
    EXPECT_FLOAT_EQ(field("submitIpField")->fakeLabel.text->alpha, 0.25f);
    h.tap(h.byId("submitPortField"));
    h.advance(300);
    EXPECT_FALSE(native().keyboardFocus()) << "no field opens while the check runs";

    answers[0](c.outcome);
    h.frames(2);
    EXPECT_FALSE(test::Harness::visible(h.byId("submitSpinner")));
    // One check covers the address and the port as a pair, so both fields take the colour although
    // only the address was typed.
    EXPECT_EQ(textColour("submitIpField"), c.colour);
    EXPECT_EQ(textColour("submitPortField"), c.colour);
    if (c.alert.empty()) {
      EXPECT_TRUE(native().alerts().empty());
    } else {
      EXPECT_TRUE(alertTitled(c.alert)) << c.alert;
      native().clickLast(1);
      h.frames(2);
    }
    // A tap on a field takes the colours away again.
    h.tap(h.byId("submitPortField"));
    h.advance(300);
    EXPECT_EQ(textColour("submitIpField"), core::globals().UIDefaultTextColor);
    // Ending this edit can start another check. The 800 ms let it reach the recorder, and the
    // clearing at the top of the next round drops it.
    native().pressReturn();
    h.advance(800);
  }
}

TEST_F(SubmitFormTest, NoCheckStartsWithoutAPortOrAfterAnotherTap) {
  openForm();
  edit("submitPortField", "", true);
  edit("submitIpField", "play.example.net");
  // Twice the delay of 300 ms, so a check that was merely late would have shown up.
  h.advance(600);
  EXPECT_TRUE(queries.empty()) << "the port field is empty";

  h.tap(h.byId("submitPortField"));
  h.advance(300);
  native().typeText("19133");
  native().pressReturn();
  h.advance(210);                  // the form slides back
  h.tap(h.byId("submitIpField"));  // still within the 300 ms: the pending check goes
  h.advance(600);
  EXPECT_TRUE(queries.empty());
  // Ending the edit is enough, with nothing typed. The single query that follows also proves that
  // the check dropped above did not come back later.
  native().pressReturn();
  h.advance(600);
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].port, 19133);
}

TEST_F(SubmitFormTest, AnAnswerAfterLeavingIsDropped) {
  openForm();
  edit("submitIpField", "play.example.net");
  h.advance(300);
  ASSERT_EQ(answers.size(), 1u);
  h.tap(h.byId("submitReturn"));
  h.advance(900);
  // The callback outlives the form and must still be callable. The offline outcome is used because
  // it would raise an alert if it were handled; the online one shows none and would prove nothing.
  answers[0](submit::kCheckOffline);
  h.frames(2);
  EXPECT_TRUE(native().alerts().empty());
}

TEST_F(SubmitFormTest, TheCheckedServerWithItsPictureIsSentToTheBackend) {
  openForm();
  h.tap(h.byId("submitServerButton"));
  // Picture and check are both missing at this tap, and the alert names the picture, so that rule
  // is tested first.
  EXPECT_TRUE(alertTitled("No image"));
  native().clickLast(1);
  h.frames(2);
  const std::string picture = sourceFile("devpeer/fixtures/files/artworks/1001/1001.jpg");
  pickPhoto(picture);
  h.tap(h.byId("submitServerButton"));
  EXPECT_TRUE(alertTitled("Server not checked"));
  native().clickLast(1);
  h.frames(2);
  // Neither of the two refused taps has sent a request.
  EXPECT_TRUE(requests("submitServer").empty());

  edit("submitIpField", "play.example.net");
  h.advance(300);
  ASSERT_EQ(answers.size(), 1u);
  answers[0](submit::kCheckOnline);
  h.frames(2);
  // A later tap on the picture that only shows the overlay keeps the picture that will be sent.
  sheetChoice("Enable preview overlay");
  shot("submit_form_checked.png");
  h.tap(h.byId("submitServerButton"));
  auto sent = requests("submitServer");
  ASSERT_EQ(sent.size(), 1u);
  const Json& params = sent[0].second;
  EXPECT_EQ(engine::json::text(params, "ip"), "play.example.net");
  EXPECT_EQ(engine::json::text(params, "port"), "19132");
  // The image travels as base64 and must decode to the very bytes of the file, so it is sent
  // without being encoded anew as a picture.
  EXPECT_EQ(creator::b64decode(engine::json::text(params, "image")), picture);
  EXPECT_TRUE(native().activityIndicator());
  answer("submitServer", "Success");
  EXPECT_FALSE(native().activityIndicator());
  EXPECT_TRUE(alertTitled("Server submitted!"));
}

// The form's check reads the PocketMine status query's three outcomes: a JSON answer is online, any other 200
// answer offline, anything else an error.
TEST_F(SubmitFormTest, TheRealCheckReadsTheStatusQuerysOutcomes) {
  struct Case {
    int status;
    std::string body;
    bool fail;
    int want;
  } cases[] = {{200, R"({"HostName":"x","Players":1,"MaxPlayers":5})", false, submit::kCheckOnline},
               {200, "<html>offline</html>", false, submit::kCheckOffline},
               {503, "busy", false, submit::kCheckError},
               {0, "", true, submit::kCheckError}};
  for (const auto& c : cases) {
    std::vector<int> got;
    // Calls the saved query directly, with no form open. The callback writes to the local `got`,
    // so the request has to end within this round of the loop.
    realQuery("127.0.0.1", 19132, [&](int state) { got.push_back(state); });
    const auto* call = http().last();
    ASSERT_TRUE(call);
    EXPECT_NE(call->request.url.find("getmcpeserverstatus.php?ip=127%2E0%2E0%2E1&port=19132"), std::string::npos)
        << call->request.url;
    // A failed call has no HTTP status at all, unlike the 503 row, yet both must end as an error.
    if (c.fail)
      http().fail(call->id);
    else
      http().complete(call->id, c.status, c.body);
    h.frames(2);
    // Comparing the whole list also shows that the callback ran exactly once.
    EXPECT_EQ(got, std::vector<int>{c.want}) << c.status << " " << c.body;
  }
}

}  // namespace
