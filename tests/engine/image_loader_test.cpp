// Pictures read without SDL_image for PNGs: the same pixels as SDL_image gives, other kinds through it, and
// the launch picture decoded (and scaled) ahead of its first use.
#include "engine/image_loader.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

// A picture whose every pixel differs, with alpha that varies, so a swapped channel or row shows.
SDL_Surface* pattern(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
          SDL_MapRGBA(s->format, Uint8(x * 7), Uint8(y * 13), Uint8(x + y), Uint8(255 - (x * y) % 200));
  return s;
}

// The pixel at (x, y) as RGBA, whatever the surface's format.
SDL_Color at(SDL_Surface* s, int x, int y) {
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  Uint32 v = static_cast<Uint32*>(c->pixels)[y * c->pitch / 4 + x];
  SDL_Color out;
  SDL_GetRGBA(v, c->format, &out.r, &out.g, &out.b, &out.a);
  SDL_FreeSurface(c);
  return out;
}

void expectSamePixels(SDL_Surface* a, SDL_Surface* b) {
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->w, b->w);
  ASSERT_EQ(a->h, b->h);
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x) {
      SDL_Color p = at(a, x, y), q = at(b, x, y);
      ASSERT_TRUE(p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a) << x << "," << y;
    }
}

std::vector<char> bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ImageLoader, PngsDecodeToTheSamePixelsAsSdlImageAndOtherKindsStillLoad) {
  test::Harness h;
  SDL_Surface* src = pattern(37, 21);
  std::string png = h.root() + "/p.png", jpg = h.root() + "/p.jpg", written = h.root() + "/w.png";
  ASSERT_EQ(IMG_SavePNG(src, png.c_str()), 0);
  ASSERT_EQ(IMG_SaveJPG(src, jpg.c_str(), 90), 0);

  SDL_Surface* reference = IMG_Load(png.c_str());
  SDL_Surface* fromFile = engine::loadImageFile(png);
  auto bytes = bytesOf(png);
  SDL_Surface* fromMemory = engine::loadImageMemory(bytes.data(), bytes.size());
  expectSamePixels(reference, fromFile);
  expectSamePixels(reference, fromMemory);

  // Our own PNG writer round-trips through SDL_image too.
  ASSERT_TRUE(engine::savePngFile(src, written));
  SDL_Surface* reread = IMG_Load(written.c_str());
  expectSamePixels(src, reread);

  SDL_Surface* jpeg = engine::loadImageFile(jpg);
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->w, 37);
  EXPECT_TRUE(engine::saveJpegFile(src, h.root() + "/again.jpg", 80));

  for (SDL_Surface* s : {src, reference, fromFile, fromMemory, reread, jpeg}) SDL_FreeSurface(s);
}

TEST(ImageLoader, BrokenOrMissingFilesGiveNoPicture) {
  test::Harness h;
  SDL_Surface* src = pattern(16, 16);
  std::string png = h.root() + "/p.png";
  ASSERT_TRUE(engine::savePngFile(src, png));
  SDL_FreeSurface(src);
  auto bytes = bytesOf(png);
  std::string cut = h.root() + "/cut.png", text = h.root() + "/t.png";
  std::ofstream(cut, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() / 2));
  std::ofstream(text) << "not a picture";

  EXPECT_EQ(engine::loadImageFile(cut), nullptr);
  EXPECT_EQ(engine::loadImageFile(text), nullptr);
  EXPECT_EQ(engine::loadImageFile(h.root() + "/none.png"), nullptr);
  EXPECT_EQ(engine::loadImageMemory(bytes.data(), 20), nullptr);
  EXPECT_EQ(engine::loadImageMemory(nullptr, 0), nullptr);

  // A header that claims a picture far larger than memory allows is refused before anything is allocated.
  std::vector<char> huge = bytes;
  const unsigned char side[4] = {0x00, 0x10, 0x00, 0x00};  // 1,048,576 pixels
  std::copy(side, side + 4, huge.begin() + 16);
  std::copy(side, side + 4, huge.begin() + 20);
  EXPECT_EQ(engine::loadImageMemory(huge.data(), huge.size()), nullptr);
}

TEST(ImageLoader, APrefetchedPictureIsTakenOnceAndCanArriveScaled) {
  test::Harness h;
  SDL_Surface* src = pattern(40, 30);
  std::string a = h.root() + "/a.png", b = h.root() + "/b.png";
  ASSERT_TRUE(engine::savePngFile(src, a));
  ASSERT_TRUE(engine::savePngFile(src, b));

  engine::prefetchImageFile(a);
  engine::prefetchImageFile(b, 80, 60);
  SDL_Surface* same = engine::loadImageFile(a);
  expectSamePixels(src, same);
  SDL_Surface* scaled = engine::loadImageFile(b);
  ASSERT_TRUE(scaled);
  EXPECT_EQ(scaled->w, 80);
  EXPECT_EQ(scaled->h, 60);
  // Taken once: the next load decodes the file afresh, at its own size.
  SDL_Surface* again = engine::loadImageFile(b);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->w, 40);

  for (SDL_Surface* s : {src, same, scaled, again}) SDL_FreeSurface(s);
}

}  // namespace
