// Pictures read without SDL_image for PNGs: the same pixels as SDL_image gives, other kinds through it, and
// the launch picture decoded (and scaled) ahead of its first use, into a surface or into given pixels.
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

// A w x h picture of four solid quarters, red, green, blue and white; `alpha` for the white one.
std::string quarters(const std::string& path, int w, int h, Uint8 alpha = 255) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  const SDL_Color c[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, alpha}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const SDL_Color& k = c[(y >= h / 2) * 2 + (x >= w / 2)];
      static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = SDL_MapRGBA(s->format, k.r, k.g, k.b, k.a);
    }
  EXPECT_TRUE(engine::savePngFile(s, path));
  SDL_FreeSurface(s);
  return path;
}

TEST(ImageLoader, APrefetchWritesItsPictureScaledIntoGivenPixels) {
  test::Harness h;
  std::string a = quarters(h.root() + "/a.png", 8, 6);
  // 20 x 15 pixels in rows of 24, so that a row written too long shows in the padding.
  const int w = 20, rows = 15, pitchPixels = 24;
  std::vector<Uint32> px(static_cast<size_t>(pitchPixels * rows), 0x12345678u);
  engine::prefetchImageFile(a, w, rows);
  auto wrong = engine::writePrefetchedImage(a, w + 1, rows, px.data(), pitchPixels * 4);
  EXPECT_FALSE(wrong.valid()) << "a prefetch at another size is not written into";
  auto written = engine::writePrefetchedImage(a, w, rows, px.data(), pitchPixels * 4);
  ASSERT_TRUE(written.valid());
  engine::PrefetchWritten got = written.get();
  EXPECT_TRUE(got.ok);
  EXPECT_TRUE(got.opaque);
  auto pixel = [&](int x, int y) { return px[static_cast<size_t>(y * pitchPixels + x)]; };
  // ARGB8888: the corners keep their quarter's colour exactly, the middle is a blend of all four.
  EXPECT_EQ(pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(pixel(w - 1, 0), 0xFF00FF00u);
  EXPECT_EQ(pixel(0, rows - 1), 0xFF0000FFu);
  EXPECT_EQ(pixel(w - 1, rows - 1), 0xFFFFFFFFu);
  Uint32 mid = pixel(w / 2, rows / 2);
  EXPECT_NE(mid, 0xFFFFFFFFu);
  EXPECT_GT(mid & 0xFFu, 0u);
  EXPECT_GT(mid >> 16 & 0xFFu, 0u);
  for (int y = 0; y < rows; ++y)
    for (int x = w; x < pitchPixels; ++x) ASSERT_EQ(pixel(x, y), 0x12345678u) << "padding at " << x << "," << y;
  // Taken once: there is nothing left to write, and the next load decodes the file at its own size.
  EXPECT_FALSE(engine::writePrefetchedImage(a, w, rows, px.data(), pitchPixels * 4).valid());
  SDL_Surface* again = engine::loadImageFile(a);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->w, 8);
  SDL_FreeSurface(again);

  // A quarter that is not quite opaque makes the picture see-through; a file that cannot be read writes
  // nothing and says so.
  std::string b = quarters(h.root() + "/b.png", 8, 6, 254);
  std::string missing = h.root() + "/missing.png";
  engine::prefetchImageFile(b, w, rows);
  engine::prefetchImageFile(missing, w, rows);
  std::vector<Uint32> other(px.size(), 0x12345678u);
  engine::PrefetchWritten seeThrough = engine::writePrefetchedImage(b, w, rows, px.data(), pitchPixels * 4).get();
  EXPECT_TRUE(seeThrough.ok);
  EXPECT_FALSE(seeThrough.opaque);
  engine::PrefetchWritten none = engine::writePrefetchedImage(missing, w, rows, other.data(), pitchPixels * 4).get();
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(other[0], 0x12345678u);
}

TEST(ImageLoader, AScaledPictureOfOneColourKeepsThatColourEverywhere) {
  test::Harness h;
  struct Case {
    int fromW, fromH, toW, toH;
  } cases[] = {{7, 3, 20, 9}, {640, 960, 750, 1334}, {50, 50, 13, 7}, {1, 1, 5, 4}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fromW) + "x" + std::to_string(c.fromH) + " to " + std::to_string(c.toW) + "x" +
                 std::to_string(c.toH));
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.fromW, c.fromH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 31, 7, 129));
    std::string path = h.root() + "/solid" + std::to_string(n++) + ".png";
    ASSERT_TRUE(engine::savePngFile(s, path));
    SDL_FreeSurface(s);
    std::vector<Uint32> px(static_cast<size_t>(c.toW * c.toH), 0);
    engine::prefetchImageFile(path, c.toW, c.toH);
    engine::PrefetchWritten got = engine::writePrefetchedImage(path, c.toW, c.toH, px.data(), c.toW * 4).get();
    ASSERT_TRUE(got.ok);
    EXPECT_FALSE(got.opaque);
    for (size_t i = 0; i < px.size(); ++i) ASSERT_EQ(px[i], 0x81C81F07u) << "pixel " << i;
  }
}

}  // namespace
