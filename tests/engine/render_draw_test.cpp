// What the renderer puts on screen: clipping, alpha down the tree, masks, text caching, captures.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/display.h"
#include "engine/render/renderer.h"
#include "support/harness.h"
#include "support/pixels.h"

namespace {

using engine::Color;
using test::Harness;
using test::Pixels;
using test::Rgba;

// 200 x 150 content units at 2 pixels a unit: small and pixel-exact.
Harness::Options smallScreen() {
  Harness::Options o;
  o.screen.contentWidth = 200;
  o.screen.contentHeight = 150;
  o.screen.pixelScale = 2;
  return o;
}

// A rect with its top-left corner at (x, y).
std::shared_ptr<engine::Rect> box(float x, float y, float w, float h, Color c, engine::Group* parent = nullptr) {
  auto r = engine::newRect(x, y, w, h, parent);
  r->anchorX = r->anchorY = 0;
  r->setFillColor(c);
  return r;
}

constexpr Rgba kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255};

TEST(RenderDraw, ContainersClipTheirChildrenAndNestedClipsIntersect) {
  Harness h(smallScreen());
  auto outer = engine::newContainer(40, 40);  // anchored at its centre: covers 30..70 x 30..70
  outer->x = outer->y = 50;
  box(-100, -100, 300, 300, {1, 0, 0, 1}, outer.get());
  auto inner = engine::newContainer(40, 40, outer.get());  // covers 50..90 x 50..90: only 50..70 shows
  inner->x = inner->y = 20;
  box(-100, -100, 300, 300, {0, 1, 0, 1}, inner.get());

  Pixels p(h.screenshot("clip.png"));
  ASSERT_EQ(p.w, 400);
  struct Case {
    int x, y;
    Rgba want;
  } cases[] = {
      {61, 61, kRed},                // the outer container only
      {100, 95, kRed},               // the outer one, above the inner one
      {120, 130, {0, 255, 0, 255}},  // inside both
      {57, 100, kBlack},             // just left of the outer container
      {145, 120, kBlack},            // the inner one, outside the outer one
      {170, 170, kBlack},
  };
  for (const auto& c : cases) EXPECT_TRUE(p.near(c.x, c.y, c.want)) << c.x << "," << c.y << " is " << p.at(c.x, c.y);
}

TEST(RenderDraw, AlphaMultipliesDownTheTreeAndHiddenObjectsDrawNothing) {
  Harness h(smallScreen());
  auto g = engine::newGroup();
  g->alpha = 0.5f;
  auto r = box(10, 10, 40, 40, {1, 1, 1, 1}, g.get());
  r->alpha = 0.5f;
  auto hidden = box(100, 10, 40, 40, {1, 1, 1, 1});
  hidden->isVisible = false;
  EXPECT_FLOAT_EQ(Harness::alpha(r), 0.25f);

  Pixels p(h.screenshot("alpha.png"));
  EXPECT_TRUE(p.near(60, 60, {64, 64, 64, 255}, 3)) << p.at(60, 60);
  EXPECT_TRUE(p.near(240, 60, kBlack)) << p.at(240, 60);
}

TEST(RenderDraw, RoundedCornersAndCirclesAreShapedAndSmooth) {
  Harness h(smallScreen());
  auto r = box(10, 10, 60, 60, {1, 1, 1, 1});
  r->cornerRadius = 20;
  auto c = engine::newCircle(150, 50, 30);
  c->setFillColor(1, 1, 1);

  Pixels p(h.screenshot("shapes.png"));
  EXPECT_TRUE(p.near(22, 22, kBlack)) << "the corner is cut off: " << p.at(22, 22);
  EXPECT_TRUE(p.near(80, 80, {255, 255, 255, 255})) << p.at(80, 80);
  EXPECT_TRUE(p.near(300, 100, {255, 255, 255, 255})) << p.at(300, 100);
  EXPECT_TRUE(p.near(250, 10, kBlack)) << p.at(250, 10);
  // Somewhere on the circle's rim a pixel is neither inside nor outside: the edge is smoothed.
  bool partial = false;
  for (int x = 235; x < 265; ++x) {
    int g = p.at(x, 60).grey();
    partial |= g > 20 && g < 235;
  }
  EXPECT_TRUE(partial);
}

TEST(RenderDraw, AMaskHidesWhereItsImageIsDark) {
  Harness h(smallScreen());
  // avatar_mask.png is a white disc on black, 100 x 100; at maskScale 0.5 it covers 50 x 50 units.
  auto r = box(20, 20, 50, 50, {1, 1, 1, 1});
  r->setMask({"avatar_mask.png", engine::BaseDir::Resource});
  r->maskScaleX = r->maskScaleY = 0.5f;

  Pixels p(h.screenshot("mask.png"));
  EXPECT_TRUE(p.near(90, 90, {255, 255, 255, 255})) << "centre " << p.at(90, 90);
  EXPECT_TRUE(p.near(43, 43, kBlack)) << "corner " << p.at(43, 43);

  // Captured on its own, through a second render target, it is masked the same way.
  std::string path = h.root() + "/masked.png";
  ASSERT_TRUE(h.renderer().capture(r, path, {0, 0, 0, 1}, engine::ImageFormat::Png));
  Pixels c(path);
  ASSERT_EQ(c.w, 100);
  EXPECT_TRUE(c.near(50, 50, {255, 255, 255, 255})) << "centre " << c.at(50, 50);
  EXPECT_TRUE(c.near(3, 3, kBlack)) << "corner " << c.at(3, 3);
}

TEST(RenderDraw, TextIsRasterisedOnceAndReusedWhileUnchanged) {
  Harness h(smallScreen());
  auto t = engine::newText("Hello", 100, 50, "", 16);
  h.screenshot("a.png");
  int first = h.renderer().textRasterCount();
  EXPECT_EQ(first, 1);
  t->setFillColor(1, 0, 0);  // a colour change reuses the white glyphs
  t->alpha = 0.5f;
  h.screenshot("b.png");
  EXPECT_EQ(h.renderer().textRasterCount(), first);
  t->setText("Hello!");
  h.screenshot("c.png");
  EXPECT_EQ(h.renderer().textRasterCount(), first + 1);
}

// Writes a sheet of three square frames, red, green and blue, `side` pixels each, into the temporary directory.
void writeSheet(const std::string& name, int side) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side * 3, side, 32, SDL_PIXELFORMAT_ARGB8888);
  const Uint32 colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  for (int i = 0; i < 3; ++i) {
    SDL_Rect r{i * side, 0, side, side};
    SDL_FillRect(s, &r, colours[i]);
  }
  IMG_SavePNG(s, engine::pathFor(name, engine::BaseDir::Temporary).c_str());
  SDL_FreeSurface(s);
}

TEST(RenderDraw, ASpriteShowsItsFrameFromTheSheetForTheScreensDensity) {
  Harness h(smallScreen());
  writeSheet("frames.png", 10);
  writeSheet("frames@2x.png", 20);  // what a 2-pixels-a-unit screen draws
  auto sheet = engine::newImageSheet("frames.png", engine::BaseDir::Temporary, 10, 10, 3);
  ASSERT_TRUE(sheet);
  auto sprite = engine::newSprite(sheet, {{"all", 1, 3, 300, 0}});
  sprite->x = sprite->y = 50;
  sprite->setSequence("all");
  struct Case {
    int frame;
    Rgba want;
  } cases[] = {{1, kRed}, {2, {0, 255, 0, 255}}, {3, {0, 0, 255, 255}}};
  for (const auto& c : cases) {
    sprite->setFrame(c.frame);
    Pixels p(h.screenshot("sprite.png"));
    // The whole 20 x 20 pixel box shows the one frame, edge to edge.
    for (int xy : {91, 100, 108}) EXPECT_TRUE(p.near(xy, xy, c.want)) << "frame " << c.frame << " at " << xy;
  }
}

class RenderCapture : public ::testing::TestWithParam<engine::ImageFormat> {};

TEST_P(RenderCapture, WritesTheGroupAtDevicePixelsOverTheBackground) {
  Harness h(smallScreen());
  auto g = engine::newGroup();
  box(30, 20, 50, 40, {0, 0, 1, 0.5f}, g.get());  // half-transparent: the background shows through
  box(30, 20, 10, 10, {1, 0, 0, 1}, g.get());
  g->x = 7;  // the capture follows the group wherever it is on screen
  bool jpeg = GetParam() == engine::ImageFormat::Jpeg;
  std::string path = h.root() + (jpeg ? "/capture.jpg" : "/capture.png");

  ASSERT_TRUE(h.renderer().capture(g, path, {1, 1, 1, 1}, GetParam()));
  Pixels p(path);
  EXPECT_EQ(p.w, 100);
  EXPECT_EQ(p.h, 80);
  int tol = jpeg ? 14 : 3;
  EXPECT_TRUE(p.near(8, 8, kRed, tol)) << p.at(8, 8);
  EXPECT_TRUE(p.near(70, 50, {128, 128, 255, 255}, tol)) << p.at(70, 50);
}

INSTANTIATE_TEST_SUITE_P(Formats, RenderCapture, ::testing::Values(engine::ImageFormat::Png, engine::ImageFormat::Jpeg),
                         [](const auto& info) { return info.param == engine::ImageFormat::Png ? "Png" : "Jpeg"; });

}  // namespace
