// What start-up no longer pays for: an image's size comes from its file's header, the audio device opens
// on the first sound rather than at load, and the launch picture is scaled straight into its texture.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/display.h"
#include "engine/image_loader.h"
#include "engine/render/renderer.h"
#include "engine/services/sound.h"
#include "support/harness.h"
#include "support/pixels.h"

namespace {

// Writes a w x h picture as PNG or JPEG; returns its path.
std::string writePicture(const std::string& dir, const std::string& name, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 30, 30, 255));
  std::string path = dir + "/" + name;
  bool jpeg = name.size() > 4 && name.substr(name.size() - 4) == ".jpg";
  int rc = jpeg ? IMG_SaveJPG(s, path.c_str(), 80) : IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  EXPECT_EQ(rc, 0) << path;
  return path;
}

TEST(RenderStartup, AnImageSizeIsReadFromTheFileHeader) {
  test::Harness h;
  struct Case {
    const char* name;
    int w, h;
  } cases[] = {{"wide.png", 300, 7}, {"tall.png", 1, 1334}, {"photo.jpg", 750, 421}, {"small.jpg", 3, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = writePicture(h.root(), c.name, c.w, c.h);
    engine::PixelSize got = engine::imageHeaderSize(path);
    EXPECT_EQ(got.w, c.w);
    EXPECT_EQ(got.h, c.h);
    EXPECT_EQ(engine::imageFileSize(path).w, c.w);
  }

  // A GIF's logical screen size, written by hand: "GIF89a", width 5 and height 9, little-endian.
  std::string gif = h.root() + "/tiny.gif";
  std::ofstream(gif, std::ios::binary) << std::string("GIF89a\x05\x00\x09\x00\x00\x00\x00", 13);
  EXPECT_EQ(engine::imageHeaderSize(gif).w, 5);
  EXPECT_EQ(engine::imageHeaderSize(gif).h, 9);

  // Files that are not pictures, or are cut short, have no size, and no image is made from them.
  struct Bad {
    const char* name;
    std::string bytes;
  } bad[] = {
      {"text.png", "not a picture at all, just some text"},
      {"short.png", std::string("\x89PNG\r\n\x1a\n\x00\x00", 10)},
      {"cut.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10)},
      {"empty.png", ""},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.name);
    std::string path = h.root() + "/" + b.name;
    std::ofstream(path, std::ios::binary) << b.bytes;
    EXPECT_EQ(engine::imageHeaderSize(path).w, 0);
    EXPECT_EQ(engine::imageFileSize(path).w, 0);
  }
  EXPECT_EQ(engine::imageHeaderSize(h.root() + "/missing.png").w, 0);
}

TEST(RenderStartup, TheAudioDeviceOpensOnTheFirstSoundNotAtLoad) {
  ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  auto sound = engine::makeSdlSound();  // SDL's dummy driver in tests
  test::Harness h;
  int handle = sound->load("sfx/newuserjoined.mp3");
  EXPECT_NE(handle, 0) << "the effect loads without a device";
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "loading opened the audio device";
  EXPECT_EQ(sound->load("sfx/none.mp3"), 0);
  sound->play(handle);
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  sound->play(handle);  // converted once, played again
  sound->play(99);      // unknown handles are ignored
}

TEST(RenderStartup, TheLaunchPictureIsDrawnFromTheTextureItWasScaledInto) {
  test::Harness::Options o;
  o.screen.contentWidth = 200;
  o.screen.contentHeight = 150;
  o.screen.pixelScale = 2;
  test::Harness h(o);
  // Four solid quarters at half the screen's pixels: red, green / blue, white.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 150, 32, SDL_PIXELFORMAT_RGBA32);
  const SDL_Rect q[4] = {{0, 0, 100, 75}, {100, 0, 100, 75}, {0, 75, 100, 75}, {100, 75, 100, 75}};
  const Uint32 c[4] = {SDL_MapRGBA(s->format, 255, 0, 0, 255), SDL_MapRGBA(s->format, 0, 255, 0, 255),
                       SDL_MapRGBA(s->format, 0, 0, 255, 255), SDL_MapRGBA(s->format, 255, 255, 255, 255)};
  for (int i = 0; i < 4; ++i) SDL_FillRect(s, &q[i], c[i]);
  std::string launch = engine::scaledImagePath("launch.png", engine::BaseDir::Documents);
  ASSERT_TRUE(engine::savePngFile(s, launch));
  SDL_FreeSurface(s);

  engine::prefetchImageFile(launch, 400, 300);
  h.renderer().prepareImage(launch, 400, 300);
  // A prefetch of a file that is not there: no image can be made of it, and its texture is given up when the
  // renderer goes (the worker is not left waiting).
  std::string missing = engine::scaledImagePath("missing.png", engine::BaseDir::Documents);
  engine::prefetchImageFile(missing, 400, 300);
  h.renderer().prepareImage(missing, 400, 300);
  auto picture = engine::newImageRect("launch.png", engine::BaseDir::Documents, 200, 150);
  picture->x = 100;
  picture->y = 75;
  EXPECT_EQ(engine::newImageRect("missing.png", engine::BaseDir::Documents, 50, 50), nullptr);

  test::Pixels p(h.screenshot("launch-shot.png"));
  ASSERT_EQ(p.w, 400);
  struct Spot {
    int x, y;
    test::Rgba c;
  } spots[] = {{100, 75, {255, 0, 0, 255}},      {300, 75, {0, 255, 0, 255}}, {100, 225, {0, 0, 255, 255}},
               {300, 225, {255, 255, 255, 255}}, {0, 0, {255, 0, 0, 255}},    {399, 299, {255, 255, 255, 255}}};
  for (const auto& sp : spots)
    EXPECT_TRUE(p.near(sp.x, sp.y, sp.c, 0)) << sp.x << "," << sp.y << ": " << p.at(sp.x, sp.y);
}

}  // namespace
