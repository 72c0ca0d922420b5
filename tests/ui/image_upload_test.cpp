// The crop-and-upload screen: framing the photo, the saved JPEG's size, the upload's headers and both answers,
// and the files it leaves behind.
#include "ui/upload/image_upload.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/creator/event_bus.h"
#include "core/globals.h"
#include "engine/services/files.h"
#include "support/app_fixture.h"
#include "ui/menu/left_menu.h"

namespace {

using engine::BaseDir;

// Writes a PNG of w x h pixels, a left half red and a right half blue, into the temporary directory.
void writePhoto(const std::string& name, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  SDL_Rect left{0, 0, w / 2, h}, right{w / 2, 0, w - w / 2, h};
  SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 200, 40, 40, 255));
  SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 40, 60, 200, 255));
  auto path = engine::files::checkedPath(name, BaseDir::Temporary);
  ASSERT_TRUE(path);
  EXPECT_EQ(IMG_SavePNG(s, path->c_str()), 0);
  SDL_FreeSurface(s);
}

class ImageUploadTest : public test::AppTest {
 protected:
  void SetUp() override {
    auto& g = core::globals();
    g.identifier = "dev-identifier";
    g.udid = "G:1001";
    g.menuAvatarVersion = 3;
    for (const char* name : {"updateAvatar", "updateMenuAvatar", "updateArtwork"})
      creator::addRuntimeListener(name, [this, name](engine::Json&) { events.push_back(name); });
  }

  // Opens the avatar screen over a photo of w x h pixels with a 295-unit square frame (_W - 80).
  void openAvatar(int w, int h) {
    if (auto old = h_.byId("uploadImageScreen")) engine::remove(old);  // left by an earlier case of a table
    writePhoto("au1-upload.jpg", w, h);
    upload::makeUploadImageScreen(nullptr, "avatar", "avatar", "au1-upload.jpg", BaseDir::Temporary,
                                  "au-toupload-1.jpg", BaseDir::Temporary, kFrame, kFrame, "updateAvatar",
                                  {1024, 1024});
    h_.advance(400);
  }

  engine::Bounds photo() { return test::Harness::bounds(h.byId("uploadImagePhoto")); }
  engine::Bounds frame() { return test::Harness::bounds(h.byId("uploadImageFrame")); }
  void pressSet() {
    h.tap(h.byId("set"));
    h.advance(50);  // the capture waits 20 ms
  }

  static constexpr float kFrame = 295;
  test::Harness& h_ = h;
  std::vector<std::string> events;
};

TEST_F(ImageUploadTest, PhotoCoversTheFrameAndStopsAtItsEdges) {
  struct Case {
    int w, h;
    size_t shades;
    float maxSideways, maxUpDown;  // how far a long drag may move the photo
  };
  // Same shape as the frame: no shades, a pixel's play both ways. Wide: side shades and a long way sideways.
  for (const Case& c : {Case{600, 600, 0, 1, 1}, Case{900, 300, 2, 296, 1}, Case{300, 900, 2, 1, 296}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    test::resetAppState();
    openAvatar(c.w, c.h);
    EXPECT_EQ(h.allById("uploadImageShade").size(), c.shades);
    const auto start = photo();
    EXPECT_NEAR(std::min(start.width(), start.height()), kFrame, 0.05f);
    EXPECT_NEAR((start.xMin + start.xMax) / 2, h.rt().screen().contentWidth / 2, 0.05f);

    h.drag({{100, 200}, {400, 200}, {700, 700}, {1000, 1000}});
    const auto moved = photo(), f = frame();
    // Dragged far right and down: the left and top edges rest on the frame's.
    EXPECT_NEAR(moved.xMin, f.xMin, 0.05f);
    EXPECT_NEAR(moved.yMin, f.yMin, 0.05f);
    EXPECT_LE(moved.xMin - start.xMin, c.maxSideways + 0.05f);
    EXPECT_LE(moved.yMin - start.yMin, c.maxUpDown + 0.05f);
    // The shades still fill the gap between the photo's edges and the frame's.
    for (const auto& shade : h.allById("uploadImageShade")) {
      auto b = test::Harness::bounds(shade);
      EXPECT_TRUE(std::abs(b.xMin - moved.xMin) < 0.05f || std::abs(b.xMax - moved.xMax) < 0.05f ||
                  std::abs(b.yMin - moved.yMin) < 0.05f || std::abs(b.yMax - moved.yMax) < 0.05f);
    }
  }
}

TEST_F(ImageUploadTest, SavesTheFramedPartAtFullSizeAndSendsTheHeaders) {
  openAvatar(900, 300);
  const char* keep = std::getenv("ZONDREL_SCREENSHOTS");
  EXPECT_FALSE(h.screenshot(keep ? std::string(keep) + "/image_upload.png" : "image_upload.png").empty());
  pressSet();

  EXPECT_FALSE(engine::files::exists("au1-upload.jpg", BaseDir::Temporary));
  ASSERT_NE(alertTitled(" "), nullptr);
  EXPECT_EQ(alertTitled(" ")->message, "Uploading avatar..");
  EXPECT_TRUE(native().activityIndicator());

  const auto* call = http().last();
  ASSERT_NE(call, nullptr);
  const auto& r = call->request;
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.url, "http://127.0.0.1:18080/app/uploadImage.php");
  EXPECT_EQ(r.timeoutMs, 90000);
  const std::map<std::string, std::string> headers{
      {"UPLOADIMAGETYPE", "avatar"},   {"USERIDENTIFIER", "dev-identifier"}, {"Content-Type", "image/jpeg"},
      {"AUTHORIZE", "dev-upload-key"}, {"filename", "au-toupload-1.jpg"},    {"USERID", "G:1001"}};
  EXPECT_EQ(r.headers, headers);

  // The body is the saved file's bytes: a JPEG of exactly the picture's pixel size.
  ASSERT_GT(call->uploaded.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(call->uploaded[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(call->uploaded[1]), 0xD8);
  SDL_Surface* img = IMG_Load_RW(SDL_RWFromConstMem(call->uploaded.data(), int(call->uploaded.size())), 1);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->w, 1024);
  EXPECT_EQ(img->h, 1024);
  // The framed part fills the picture edge to edge: red on the left, blue on the right, no grey showing.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
  ASSERT_NE(rgb, nullptr);
  auto pixel = [rgb](int x, int y) {
    const auto* p = static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  for (int y : {3, 512, 1020}) {
    auto left = pixel(3, y), right = pixel(1020, y);
    EXPECT_GT(left[0], 150) << y;
    EXPECT_LT(left[2], 90) << y;
    EXPECT_GT(right[2], 150) << y;
    EXPECT_LT(right[0], 90) << y;
  }
  SDL_FreeSurface(rgb);
  SDL_FreeSurface(img);
  // The photo is back on the screen where it was.
  EXPECT_NEAR(photo().height(), kFrame, 0.05f);
}

// Headless, nothing is drawn before "set": the capture must still find the photo, so the picked file goes only
// after it.
TEST_F(ImageUploadTest, APhotoNotDrawnBeforeSetIsStillCaptured) {
  openAvatar(900, 300);
  pressSet();
  EXPECT_FALSE(engine::files::exists("au1-upload.jpg", BaseDir::Temporary));
  const auto* call = http().last();
  ASSERT_NE(call, nullptr);
  SDL_Surface* img = IMG_Load_RW(SDL_RWFromConstMem(call->uploaded.data(), int(call->uploaded.size())), 1);
  ASSERT_NE(img, nullptr);
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
  ASSERT_NE(rgb, nullptr);
  const auto* left = static_cast<const Uint8*>(rgb->pixels) + 512 * rgb->pitch + 3 * 4;
  const auto* right = static_cast<const Uint8*>(rgb->pixels) + 512 * rgb->pitch + 1020 * 4;
  EXPECT_GT(left[0], 150);
  EXPECT_LT(left[2], 90);
  EXPECT_GT(right[2], 150);
  EXPECT_LT(right[0], 90);
  SDL_FreeSurface(rgb);
  SDL_FreeSurface(img);
}

TEST_F(ImageUploadTest, AnswersDecideAndTheSavedFileIsAlwaysDeleted) {
  struct Case {
    int status;  // -1: no answer (time-out or refused)
    bool success;
  };
  for (const Case& c :
       {Case{200, true}, Case{201, true}, Case{204, false}, Case{403, false}, Case{500, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.status);
    test::resetAppState();
    SetUp();
    events.clear();
    openAvatar(600, 600);
    pressSet();
    ASSERT_TRUE(engine::files::exists("au-toupload-1.jpg", BaseDir::Temporary));
    engine::files::write(menu::leftMenuAvatarFile(), BaseDir::Temporary, "old");
    const int id = http().last()->id;
    if (c.status < 0) {
      http().fail(id);
    } else {
      http().complete(id, c.status, "ignored");
    }
    h.frames(2);
    EXPECT_FALSE(native().activityIndicator());
    EXPECT_EQ(alertTitled(" "), nullptr);
    h.advance(250);
    EXPECT_FALSE(engine::files::exists("au-toupload-1.jpg", BaseDir::Temporary));
    h.advance(200);  // the alert that follows waits out the hold after the cancelled one

    if (c.success) {
      EXPECT_EQ(events, (std::vector<std::string>{"updateAvatar", "updateMenuAvatar"}));
      EXPECT_EQ(core::globals().menuAvatarVersion, 4);
      EXPECT_FALSE(engine::files::exists("avl-leftmenu-3.jpg", BaseDir::Temporary));
      ASSERT_NE(alertTitled("Success!"), nullptr);
      EXPECT_EQ(alertTitled("Success!")->message.rfind("Your avatar has been updated.\n\nPlease note", 0), 0u);
      native().clickLast(1);
      h.advance(400);
      EXPECT_EQ(h.byId("uploadImageScreen"), nullptr);
    } else {
      EXPECT_TRUE(events.empty());
      EXPECT_EQ(core::globals().menuAvatarVersion, 3);
      ASSERT_NE(alertTitled("Oops!"), nullptr);
      EXPECT_EQ(alertTitled("Oops!")->message.back(), 's');  // no final full stop
      native().clickLast(1);
      h.advance(400);
      EXPECT_NE(h.byId("uploadImageScreen"), nullptr);
      // It can be sent again, as a fresh save.
      h.advance(500);  // past the alerts' hold
      pressSet();
      EXPECT_TRUE(engine::files::exists("au-toupload-1.jpg", BaseDir::Temporary));
      http().complete(http().last()->id, 500);
      h.advance(300);
      EXPECT_FALSE(engine::files::exists("au-toupload-1.jpg", BaseDir::Temporary));
    }
  }
}

TEST_F(ImageUploadTest, CancelDeletesThePickedFileAndLeaves) {
  openAvatar(600, 600);
  h.tap(h.byId("cancel"));
  EXPECT_FALSE(engine::files::exists("au1-upload.jpg", BaseDir::Temporary));
  h.advance(400);
  EXPECT_EQ(h.byId("uploadImageScreen"), nullptr);
  EXPECT_TRUE(http().calls().empty());
}

}  // namespace
