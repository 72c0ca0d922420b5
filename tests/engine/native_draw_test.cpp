// The drawn native controls: alerts, fields, panels and the activity indicator, worked by touches.
#include "engine/services/native_draw.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/display.h"
#include "engine/services/device.h"
#include "engine/services/files.h"
#include "support/harness.h"
#include "support/pixels.h"

namespace {

using test::Harness;

// Works the drawn versions of native controls as a user would: a test opens a control through the
// native interface, runs a frame so that its display objects exist, finds them by id or by visible
// text, and taps or drags them. Answers come back through callbacks that the tests collect in
// local variables. SetUp turns the drawing on before each test, and the stage counter placed under
// a control shows which touches fell through it. Changes made from code need another frame before
// the screen is checked again.
class NativeDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    // The harness is a member of the fixture, so it is fully built before the drawing is turned on
    // here.
    engine::enableNativeDrawing();
    h.frames(1);
  }
  engine::FakeNative& fake() { return h.rt().get<engine::FakeNative>(); }
  float W() { return h.rt().screen().contentWidth; }
  float H() { return h.rt().screen().contentHeight; }
  // A full-screen object on the stage that counts the touches and taps that reach it.
  std::shared_ptr<engine::Rect> stageCounter(int& touches, int& taps) {
    // Positions are centres, so this rect at the middle with the full size covers the whole
    // content area.
    auto r = engine::newRect(W() / 2, H() / 2, W(), H());
    r->addTouchListener([&touches](const engine::TouchEvent& e) {
      // A single press reports several phases; counting only the first gives one per press.
      if (e.phase == "began") ++touches;
      return true;
    });
    r->addTapListener([&taps](const engine::TapEvent&) {
      ++taps;
      return true;
    });
    return r;
  }

  // gtest builds a new fixture for each test, so no alert, field or listener carries over to the
  // next one.
  Harness h;
};

TEST_F(NativeDraw, AlertShowsTitleMessageAndButtonsAndAClickAnswersItsIndex) {
  struct Case {
    std::vector<std::string> buttons;
    // Counts from 1, as the answer's index does, so the label that gets tapped is buttons[click -
    // 1].
    int click;
  };
  const Case cases[] = {{{"OK"}, 1}, {{"Cancel", "Log in"}, 2}, {{"Camera", "Library", "Cancel"}, 2}};
  int touches = 0, taps = 0;
  auto under = stageCounter(touches, taps);
  // The three alerts share one runtime, so each must be gone from the screen before the next one
  // opens.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buttons.size());
    std::vector<engine::AlertResult> got;
    fake().showAlert("Sign in", "You need an account to join a server.", c.buttons,
                     [&](const engine::AlertResult& r) { got.push_back(r); });
    h.frames(1);
    EXPECT_TRUE(h.has("Sign in")) << h.screenText();
    EXPECT_TRUE(h.has("You need an account to join a server."));
    auto hits = h.allById("nativeAlertButton");
    ASSERT_EQ(hits.size(), c.buttons.size());
    for (const auto& b : c.buttons) EXPECT_TRUE(h.has(b)) << b;
    // Two buttons sit side by side; three or more are stacked.
    for (size_t i = 1; i < hits.size(); ++i) {
      // Neighbours are compared pair by pair: an equal top edge with a growing left edge means a
      // row, and the reverse means a column.
      auto a = Harness::bounds(hits[i - 1]), b = Harness::bounds(hits[i]);
      if (hits.size() == 2) {
        EXPECT_FLOAT_EQ(a.yMin, b.yMin);
        EXPECT_LT(a.xMin, b.xMin);
      } else {
        EXPECT_FLOAT_EQ(a.xMin, b.xMin);
        EXPECT_LT(a.yMin, b.yMin);
      }
    }
    // A point 10 units from the top lies above the card in the middle. The alert must neither
    // answer nor let the touch through.
    h.tap(W() / 2, 10);  // on the dimmed backdrop: swallowed
    EXPECT_TRUE(got.empty());
    h.tap(c.buttons[c.click - 1]);
    // Exactly one answer per alert; a second call from the same tap would show here.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].action, "clicked");
    EXPECT_EQ(got[0].index, c.click);
    EXPECT_FALSE(h.has("Sign in"));
    EXPECT_EQ(h.byId("nativeAlert"), nullptr);
  }
  // The counter lay under all three alerts, so neither the backdrop taps nor the button taps got
  // through.
  EXPECT_EQ(touches, 0);
  EXPECT_EQ(taps, 0);
}

TEST_F(NativeDraw, AlertsStackNewestOnTopAndGoWhenDismissedFromCode) {
  std::vector<std::string> log;
  // Each callback copies its own name but shares the log, so the log shows which alert answered,
  // how, and in what order.
  auto record = [&](const std::string& who) {
    return [&log, who](const engine::AlertResult& r) { log.push_back(who + " " + r.action); };
  };
  // The returned id is kept because an alert without buttons can only be ended here by
  // cancelAlert.
  int wait = fake().showAlert("Please wait", "", {}, record("wait"));
  fake().showAlert("First", "", {"OK"}, record("first"));
  fake().showAlert("Second", "", {"OK"}, record("second"));
  h.frames(1);
  EXPECT_EQ(h.allById("nativeAlert").size(), 3u);

  // Two alerts have a button with this label; the tap must go to the one opened last.
  h.tap("OK");  // the front one
  EXPECT_EQ(log, (std::vector<std::string>{"second clicked"}));
  EXPECT_TRUE(h.has("First"));

  // Presses the first button of the newest alert left, which is First: the one without buttons was
  // opened before it.
  fake().clickLast(1);  // the tests' own way still works with the drawing on
  h.frames(1);
  EXPECT_FALSE(h.has("First"));

  // Without buttons it stays, whatever is clicked, until code dismisses it.
  h.tap(W() / 2, H() / 2);
  h.tap(5, 5);
  EXPECT_TRUE(h.has("Please wait"));
  // Dismissing from code also answers the callback, with the action cancelled. The log below shows
  // in addition that the two taps before it gave no answer.
  fake().cancelAlert(wait);
  h.frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"second clicked", "first clicked", "wait cancelled"}));
  EXPECT_FALSE(h.has("Please wait"));
  EXPECT_EQ(h.byId("nativeAlertBackdrop"), nullptr);
}

TEST_F(NativeDraw, ClickInAFieldFocusesItAndAClickOutsideEndsTheEditing) {
  auto& n = engine::native();
  std::vector<std::string> log;
  // Each field is 200 by 30 around its centre, so a covers y from 85 to 115 and b from 145 to 175,
  // with a gap between them.
  auto field = [&](const std::string& name, float y) {
    auto f = n.createField(W() / 2, y, 200, 30);
    f->userInput = [&log, name](const engine::UserInputEvent& e) { log.push_back(name + " " + e.phase); };
    return f;
  };
  auto a = field("a", 100), b = field("b", 160);
  // The counter is added after the fields and covers the whole stage, yet taps on the fields must
  // still reach the fields first.
  int touches = 0, taps = 0;
  auto under = stageCounter(touches, taps);
  h.frames(1);

  h.tap(W() / 2, 100);
  EXPECT_EQ(n.keyboardFocus(), a);
  EXPECT_NE(h.byId("nativeCaret"), nullptr);
  n.typeText("hi");
  h.frames(1);
  EXPECT_TRUE(h.has("hi"));

  // The field reaches 100 units to either side of its centre, so 90 is just inside. Focus moves
  // straight from a to b, and the log must show a ending before b begins.
  h.tap(W() / 2 + 90, 160);  // near the edge of b
  EXPECT_EQ(n.keyboardFocus(), b);
  h.tap(W() / 2, 400);  // outside both
  EXPECT_EQ(n.keyboardFocus(), nullptr);
  EXPECT_EQ(h.byId("nativeCaret"), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a began", "a editing", "a ended", "b began", "b ended"}));
  // The click outside still reached the stage; the clicks in the fields did not.
  EXPECT_EQ(touches, 1);
  EXPECT_EQ(taps, 1);

  // An app that guards the editing with its own cover (which ends the editing and goes when the field ends)
  // hears the click first: the click ends the editing once, and does not fall through to what the cover hid.
  n.setKeyboardFocus(a);
  h.frames(1);
  // Created after the stage counter, so it lies in front of it and gets the press first.
  auto cover = engine::newRect(W() / 2, H() / 2, W(), H());
  cover->addTouchListener([&](const engine::TouchEvent& e) {
    if (e.phase == "began") n.setKeyboardFocus(nullptr);
    return true;
  });
  // Replaces the logging handler of field a. The cover is removed while its own touch is still
  // being handled, which is the moment when the press could reach the counter behind it.
  a->userInput = [&](const engine::UserInputEvent& e) {
    log.push_back("a " + e.phase);
    if (e.phase == "ended") cover->removeSelf();
  };
  // Drops what the old handler logged when the focus was set on a, so that only the coming click
  // is compared.
  log.clear();
  h.tap(W() / 2, 400);
  EXPECT_EQ(n.keyboardFocus(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a ended"}));
  // Still 1 from the earlier tap outside, so this press did not reach the counter.
  EXPECT_EQ(touches, 1);

  // A hidden field is neither drawn nor clicked.
  n.setKeyboardFocus(nullptr);
  a->isVisible = false;
  h.frames(1);
  EXPECT_FALSE(h.has("hi"));
  // The same point that gave a the focus at the start of the test.
  h.tap(W() / 2, 100);
  EXPECT_EQ(n.keyboardFocus(), nullptr);
}

TEST_F(NativeDraw, FieldShowsItsTextDotsWhenSecureOrItsPlaceholder) {
  struct Case {
    std::string text;
    bool secure;
    std::string placeholder;
    // The text expected on the screen, which is also what must disappear once the field is
    // removed.
    std::string shown;
  };
  const Case cases[] = {
      {"steve", false, "Name", "steve"},
      {"pässwd", true, "", "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2"},
      {"", false, "Search", "Search"},
  };
  // A secure field shows one dot per character, not per byte: pässwd has 6 characters in 7 bytes
  // of UTF-8 and gives six dots. The placeholder appears only in the case where the text is empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    auto f = engine::native().createField(W() / 2, 100, 200, 30, /*multiline=*/false);
    f->setText(c.text);
    f->isSecure = c.secure;
    f->placeholder = c.placeholder;
    h.frames(1);
    EXPECT_TRUE(h.has(c.shown)) << h.screenText();
    // The real text must not be drawn anywhere, not even beside the dots.
    if (c.secure) {
      EXPECT_FALSE(h.has(c.text));
    }
    // Removed before the next case, which puts its field in the same place.
    f->removeSelf();
    h.frames(1);
    EXPECT_FALSE(h.has(c.shown));
  }
}

TEST_F(NativeDraw, AnAndroidFieldWithoutBackgroundKeepsItsTextInsideItsBox) {
  struct Case {
    const char* platform;
    bool background;
    float left;  // where left-aligned text starts, from the field's left edge
  } cases[] = {{"Android", false, 8.5f}, {"iPhone OS", false, 0}, {"Android", true, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.platform) + (c.background ? " with a background" : ""));
    // Changes the platform in a copy of the device info and sets that copy before the field is
    // made, leaving the other values as they were.
    auto info = engine::device().info();
    info.platform = c.platform;
    engine::device().setInfo(info);
    auto f = engine::native().createField(W() / 2, 100, 200, 30, /*multiline=*/false);
    f->setText("steve");
    f->align = "left";
    f->hasBackground = c.background;
    h.frames(1);
    auto text = h.byText("steve");
    ASSERT_TRUE(text);
    // The field is 200 wide around the middle, so its left edge is W / 2 - 100. On Android without
    // a background the text must start 8.5 units to the right of that, give or take half a unit.
    EXPECT_NEAR(Harness::bounds(text).xMin, W() / 2 - 100 + c.left, 0.5f);
    f->removeSelf();
    h.frames(1);
  }
}

TEST_F(NativeDraw, ScreenshotShowsTheAlertOverADimmedScene) {
  // A plain scene of one known colour, so that the dimmed value in the corner can be worked out
  // exactly.
  auto scene = engine::newRect(W() / 2, H() / 2, W(), H());
  scene->setFillColor(0.2f, 0.6f, 0.3f);
  engine::newText("Server list", W() / 2, 60, "DejaVu Sans Bold", 24)->setFillColor(1, 1, 1);
  fake().showAlert("Join server?", "The host will be told you are coming. Do you want to join now?", {"Cancel", "Join"},
                   nullptr);
  h.frames(1);
  std::string path = h.screenshot("alert.png");
  ASSERT_FALSE(path.empty());
  // With this variable set, a copy of the picture is left in the named folder for viewing,
  // replacing an earlier one.
  if (const char* keep = std::getenv("ZONDREL_KEEP_SCREENSHOTS"))
    std::filesystem::copy_file(path, std::string(keep) + "/native_alert.png",
                               std::filesystem::copy_options::overwrite_existing);

  test::Pixels p(path);
  const float ps = h.rt().screen().pixelScale;
  // Screenshots are in device pixels: content units are multiplied by the pixel scale and rounded
  // to the nearest whole number.
  ASSERT_EQ(p.w, static_cast<int>(W() * ps + 0.5f));
  // The scene shows through the backdrop at 60 %: green 0.6 * 255 * 0.6 = 92.
  EXPECT_TRUE(p.near(4, 4, {31, 92, 46, 255}, 6)) << p.at(4, 4);
  // The card in the middle is light, and it is only as wide as a card.
  auto card = Harness::bounds(h.byId("nativeAlertCard"));
  // Sampled 8 units below the card's top edge, in its light margin above the text.
  EXPECT_GT(p.at(static_cast<int>(W() / 2 * ps), static_cast<int>((card.yMin + 8) * ps)).grey(), 230);
  EXPECT_LT(card.width(), W());
  // Four units left of the card the backdrop must show, not the card's own 247 grey.
  EXPECT_FALSE(p.near(static_cast<int>((card.xMin - 4) * ps), static_cast<int>(H() / 2 * ps), {247, 247, 247, 255}));
}

TEST_F(NativeDraw, MailComposerSendsThroughAMailtoAddressOrCancels) {
  struct Case {
    const char* press;
    engine::MailOptions mail;
    std::string result;
    std::string url;  // empty: nothing opened
  };
  const Case cases[] = {
      {"Send",
       {{"ann@example.com", "bo@example.com"}, "Hi there", "Line 1\nLine 2", false},
       "sent",
       "mailto:ann@example.com,bo@example.com?subject=Hi%20there&body=Line%201%0ALine%202"},
      {"Send",
       {{"ann@example.com"}, "", "<p>Tom &amp; Jerry</p><br>Bye", true},
       "sent",
       "mailto:ann@example.com?body=Tom%20%26%20Jerry%0A%0ABye"},
      {"Cancel", {{"ann@example.com"}, "Hello", "x", false}, "cancelled", ""},
  };
  // The HTML body becomes plain text before it is encoded: tags turn into line breaks or vanish,
  // and &amp; becomes a bare ampersand, which is written as %26 so that it cannot end the body
  // parameter. An empty subject is left out of the address altogether.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // The list of opened addresses grows over the cases, so each one compares with the length
    // before it.
    size_t opened = fake().openedUrls().size();
    std::string result;
    fake().showMailComposer(c.mail, [&](const std::string& r) { result = r; });
    h.frames(1);
    // Several recipients are shown joined by a comma and a space, while the address joins them by
    // a comma alone.
    EXPECT_TRUE(h.has("To: " + c.mail.to[0] + (c.mail.to.size() > 1 ? ", " + c.mail.to[1] : "")));
    h.tap(c.press);
    EXPECT_EQ(result, c.result);
    if (c.url.empty()) {
      EXPECT_EQ(fake().openedUrls().size(), opened);
    } else {
      ASSERT_EQ(fake().openedUrls().size(), opened + 1);
      EXPECT_EQ(fake().openedUrls().back(), c.url);
    }
    EXPECT_EQ(h.byId("nativeMailComposer"), nullptr);
  }
}

TEST_F(NativeDraw, PickerWheelTurnsByClicksAndDrags) {
  auto& n = engine::native();
  // Selections count from 1, so 2 is Creative in this single column of five rows.
  int id = n.createPickerWheel(0, 100, {{"Survival", "Creative", "Adventure", "Spectator", "Hardcore"}}, {2});
  h.frames(1);
  // The wheel's top is at y = 100 and its selected row is centred 111 below that; rows are 32
  // high.
  const float cy = 100 + 111, row = 32;
  // Looks the wheel up by its id on each call, so it reads the current selection and not an old
  // copy.
  auto selected = [&] { return n.pickerWheel(id)->selected[0]; };
  EXPECT_TRUE(h.has("Creative"));

  h.tap(W() / 2, cy + row);  // the row under the middle
  EXPECT_EQ(selected(), 3);
  // Dragging up moves to later rows: from 3, two rows give 5, the last one.
  h.drag({{W() / 2, cy}, {W() / 2, cy - row}, {W() / 2, cy - 2 * row}});  // up by two rows
  EXPECT_EQ(selected(), 5);
  // Nine rows down from 5 would lead to -4; the selection stops at the first row.
  h.drag({{W() / 2, cy}, {W() / 2, cy + 5 * row}, {W() / 2, cy + 9 * row}});  // far past the top
  EXPECT_EQ(selected(), 1);
  // The cast is unchecked at run time: it relies on this id being given to a text object.
  auto middle = std::static_pointer_cast<engine::Text>(h.byId("nativePickerSelected"));
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(middle->text(), "Survival");

  n.removePickerWheel(id);
  h.frames(1);
  EXPECT_EQ(h.byId("nativePickerWheel"), nullptr);
}

TEST_F(NativeDraw, PhotoListCopiesTheChosenPictureOrCancels) {
  std::filesystem::path dir = h.root() + "/photos";
  std::filesystem::create_directories(dir);
  // Written out of alphabetical order, with a text file and a hidden picture among them. The
  // listing must sort the names and leave those two out.
  for (auto [name, bytes] : {std::pair{"b.jpg", "BBB"}, {"a.png", "AAA"}, {"notes.txt", "x"}, {".hidden.png", "x"}})
    std::ofstream(dir / name) << bytes;
  auto native = std::make_shared<engine::DrawnWindowNative>(nullptr, "", dir.string());
  // Replaces the runtime's native controls, so what is drawn from here on belongs to this object
  // and no longer to the fake.
  h.rt().provide<engine::NativeControls>(native);
  EXPECT_EQ(engine::pictureFilesIn(dir.string()), (std::vector<std::string>{"a.png", "b.jpg"}));

  std::vector<engine::PhotoResult> got;
  // Opens the list and runs one frame so that its rows can be tapped. Both rounds add to the same
  // results.
  auto pick = [&] {
    native->pickPhoto(engine::PhotoSource::Library, {"avatar.jpg", engine::BaseDir::Temporary},
                      [&](const engine::PhotoResult& r) { got.push_back(r); });
    h.frames(1);
  };
  pick();
  EXPECT_TRUE(h.has("a.png"));
  EXPECT_FALSE(h.has("notes.txt"));
  h.tap("b.jpg");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].done);
  // The bytes are those of b.jpg, so the chosen file was copied under the requested name.
  EXPECT_EQ(engine::files::read("avatar.jpg", engine::BaseDir::Temporary), "BBB");
  EXPECT_EQ(h.byId("nativePhotoList"), nullptr);

  pick();
  h.tap("Cancel");
  // Cancelling answers too, exactly once, so a caller waiting for a result is not left hanging.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[1].cancelled);
  EXPECT_FALSE(got[1].done);
  EXPECT_FALSE(h.has("a.png"));
}

TEST_F(NativeDraw, ActivityIndicatorTurnsWithoutBlockingAndWebViewOpensInTheBrowser) {
  auto& n = engine::native();
  int touches = 0, taps = 0;
  auto under = stageCounter(touches, taps);
  n.setActivityIndicator(true);
  h.frames(1);
  ASSERT_NE(h.byId("nativeActivityIndicator"), nullptr);
  // Collects every circle in the scene. This works because the test draws none of its own, so the
  // ten found are the indicator's dots.
  auto dotAlphas = [] {
    std::vector<float> out;
    for (auto& o : engine::findAll([](const engine::DisplayObject& d) { return d.kind() == engine::Kind::Circle; }))
      out.push_back(o->alpha);
    return out;
  };
  auto before = dotAlphas();
  ASSERT_EQ(before.size(), 10u);
  h.advance(80);
  // The turning shows as changing alphas, so the list must differ after some time has passed.
  EXPECT_NE(dotAlphas(), before);
  // The middle of the indicator lets the tap through to the counter underneath, unlike an alert.
  h.tap(W() / 2, H() / 2);
  EXPECT_EQ(taps, 1);
  n.setActivityIndicator(false);
  h.frames(1);
  EXPECT_EQ(h.byId("nativeActivityIndicator"), nullptr);

  int view = n.showWebView("https://example.com/news", W() / 2, H() / 2, 300, 200);
  h.frames(1);
  EXPECT_TRUE(h.has("https://example.com/news"));
  h.tap("Open in browser");
  // Compares the whole list, so the page was opened once and only by the button, not when the view
  // appeared.
  EXPECT_EQ(fake().openedUrls(), (std::vector<std::string>{"https://example.com/news"}));
  // The view is 200 high around the middle, so 60 above it is still inside. The count stays at 1:
  // the view keeps the tap.
  h.tap(W() / 2, H() / 2 - 60);  // elsewhere on the page
  EXPECT_EQ(taps, 1);
  n.removeWebView(view);
  h.frames(1);
  EXPECT_EQ(h.byId("nativeWebView"), nullptr);
}

}  // namespace
