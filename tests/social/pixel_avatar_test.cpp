// Pixel avatars: how a code becomes cells, the preset faces, and that a face's picture matches its code.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/display.h"
#include "social/avatar/brindlewickavatarmodule.h"
#include "support/harness.h"
#include "support/pixels.h"

namespace {

namespace av = brindlewickavatarmodule;

// One expected cell: its top left corner in the group's coordinates and its fill, with colour
// channels from 0 to 1.
struct Cell {
  float x, y;
  float r, g, b;
};

TEST(PixelAvatar, ACodeBecomesOneCellPerPieceInRowsOfEight) {
  test::Harness h;
  std::string nine;
  // 65 pieces fill eight rows of eight and leave one over, so the last cell alone shows where a
  // ninth row starts.
  for (int i = 0; i < 65; ++i) nine += "00FF00#";
  struct Case {
    const char* name;
    std::string code;
    float scale;
    std::vector<Cell> first;  // the first cells, in order
    // Kept apart from the listed cells, because the 65-piece case lists none and checks only its
    // total and its last cell.
    int count;
  } cases[] = {
      {"one red piece", "FF0000#", 10, {{0, 0, 1, 0, 0}}, 1},
      {"text after the last # adds nothing", "FF0000#00FF00", 10, {{0, 0, 1, 0, 0}}, 1},
      {"an empty first piece is white", "#FF0000#", 7, {{0, 0, 1, 1, 1}, {7, 0, 1, 0, 0}}, 2},
      {"a three-digit piece is white", "FFF#", 10, {{0, 0, 1, 1, 1}}, 1},
      {"lower case digits", "ff8000#", 4, {{0, 0, 1, 128 / 255.f, 0}}, 1},
      {"65 pieces make a ninth row", nine, 5, {}, 65},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto obj = av::makeAvatar({c.code, c.scale});
    auto group = std::dynamic_pointer_cast<engine::Group>(obj);
    ASSERT_TRUE(group);
    EXPECT_TRUE(group->anchorChildren);
    ASSERT_EQ(group->numChildren(), c.count);
    // The count was asserted above, so an index from the expected list is within the group.
    for (size_t i = 0; i < c.first.size(); ++i) {
      auto cell = group->at(static_cast<int>(i));
      auto b = cell->localBounds();
      // Adding the bound to the position gives the left edge whatever the cell's anchor is. For
      // "#FF0000#" at scale 7 the second cell must start at 7.
      EXPECT_FLOAT_EQ(cell->x + b.xMin, c.first[i].x);
      EXPECT_FLOAT_EQ(cell->y + b.yMin, c.first[i].y);
      EXPECT_FLOAT_EQ(b.xMax - b.xMin, c.scale);
      // Two hex digits make one channel divided by 255: "ff8000" gives 1, 128 / 255 and 0.
      EXPECT_NEAR(cell->fill.r, c.first[i].r, 1e-4);
      EXPECT_NEAR(cell->fill.g, c.first[i].g, 1e-4);
      EXPECT_NEAR(cell->fill.b, c.first[i].b, 1e-4);
    }
    if (c.count == 65) {
      // Index 64 is row 64 / 8 = 8, column 0, so at scale 5 the cell lies at x 0, y 40.
      auto last = group->at(64);
      EXPECT_FLOAT_EQ(last->x + last->localBounds().xMin, 0);
      EXPECT_FLOAT_EQ(last->y + last->localBounds().yMin, 8 * c.scale);
    }
  }
}

TEST(PixelAvatar, PresetsAreDrawnFromTheirPicturesAndLookedUpBothWays) {
  test::Harness h;
  auto names = av::getCachedAvatars();
  ASSERT_EQ(names.size(), 18u);
  EXPECT_EQ(names.front(), "steve");
  EXPECT_EQ(names.back(), "zombievillager");
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    auto code = av::checkAvatarsById(name);
    ASSERT_TRUE(code);
    // 64 cells of seven characters each, six hex digits and the closing "#", make 448.
    EXPECT_EQ(code->size(), 448u);
    EXPECT_EQ(av::checkAvatar(*code), name);
  }
  EXPECT_FALSE(av::checkAvatarsById("herobrine"));

  // No options, an empty code and a code without "#" all give the default face's picture.
  for (const av::AvatarOptions& o : {av::AvatarOptions{}, av::AvatarOptions{"", 10}, av::AvatarOptions{"FF0000", 10}}) {
    // The cast tells the two kinds of avatar apart: a picture is an Image, a grid of cells is a
    // Group.
    auto image = std::dynamic_pointer_cast<engine::Image>(av::makeAvatar(o));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->file, "avatars/steve.png");
    // Eight cells of 10 make 80. The options without any values must reach the same size through
    // their own default scale.
    EXPECT_FLOAT_EQ(image->w, 80);
    EXPECT_FLOAT_EQ(image->h, 80);
  }
  // The check is exact: the default face written in lower case is a grid of the same colours.
  std::string lower = *av::checkAvatarsById("steve");
  // The cast to unsigned char keeps the argument in the range that tolower accepts; a negative
  // char would be undefined behaviour.
  for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_FALSE(av::checkAvatar(lower));
  auto grid = std::dynamic_pointer_cast<engine::Group>(av::makeAvatar({lower, 10}));
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->numChildren(), 64);
}

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Each preset picture shows its code's colours, and drawing is the same run after run.
TEST(PixelAvatar, APresetPictureMatchesItsCodeDrawnAsAGrid) {
  // First index the run, second the face: 0 for creeper, 1 for witch.
  std::string shots[2][2];
  for (int run = 0; run < 2; ++run) {
    // Built inside the loop, so the second run starts from a new harness and shares no drawn
    // objects with the first.
    test::Harness h;
    for (const std::string name : {"creeper", "witch"}) {
      std::string code = *av::checkAvatarsById(name);
      std::string lower = code;
      for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      auto picture = av::makeAvatar({code, 20});
      // The lower case code matches no preset, which forces the grid and gives a reference with
      // the same colours.
      auto grid = av::makeAvatar({lower, 20});
      // With the anchors at 0, x and y name the top left corner, which the sampling below counts
      // from.
      picture->anchorX = picture->anchorY = grid->anchorX = grid->anchorY = 0;
      picture->x = 0;
      // Eight cells of 20 make the picture 160 wide, so the grid starts 10 clear of it.
      grid->x = 170;
      picture->y = grid->y = 0;
      h.frames(1);
      std::string path = h.screenshot(h.root() + "/" + name + ".png");
      shots[run][name == std::string("witch")] = bytesOf(path);
      test::Pixels px(path);
      ASSERT_GT(px.w, 0);
      // Screenshot pixels per content unit, since the picture file may be larger than the content
      // area.
      float k = static_cast<float>(px.w) / engine::rt().screen().contentWidth;
      for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
          // Samples the middle of a cell, away from blended edges: column 3 is read at 3 * 20 + 10
          // = 70 content units, and its twin in the grid at 240.
          int x = static_cast<int>((col * 20 + 10) * k), y = static_cast<int>((row * 20 + 10) * k);
          int gx = static_cast<int>((170 + col * 20 + 10) * k);
          test::Rgba want = px.at(gx, y);
          EXPECT_TRUE(px.near(x, y, want, 3))
              << name << " cell " << row << "," << col << ": " << px.at(x, y) << " against " << want;
        }
      // Both go before the next face is drawn in the same place, or they would still be in its
      // screenshot.
      picture->removeSelf();
      grid->removeSelf();
    }
  }
  EXPECT_EQ(shots[0][0], shots[1][0]);
  EXPECT_EQ(shots[0][1], shots[1][1]);
}

}  // namespace
