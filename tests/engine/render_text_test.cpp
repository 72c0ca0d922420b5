// Wrapped text measures what it draws: the inked pixels of each line sit where the layout says.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/display.h"
#include "support/harness.h"
#include "support/pixels.h"

namespace {

using test::Harness;

struct Ink {
  int left = -1, right = -1, top = -1, bottom = -1;
};

// The box of pixels brighter than the background in the rows [y0, y1).
Ink inkIn(const test::Pixels& p, int y0, int y1) {
  Ink ink;
  for (int y = std::max(0, y0); y < std::min(p.h, y1); ++y)
    for (int x = 0; x < p.w; ++x) {
      if (p.at(x, y).grey() < 60) continue;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      if (x > ink.right) ink.right = x;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
    }
  return ink;
}

class RenderText : public ::testing::TestWithParam<std::string> {};

TEST_P(RenderText, EachWrappedLineIsInkedWhereItsMeasuredBoxIs) {
  Harness::Options o;
  o.screen.contentWidth = 200;
  o.screen.contentHeight = 150;
  o.screen.pixelScale = 2;
  Harness h(o);
  engine::TextOptions to;
  to.text = "Wrapped text measures exactly what it draws on the screen";
  to.width = 120;
  to.fontSize = 14;
  to.align = GetParam();
  auto t = engine::newText(to);
  t->anchorX = t->anchorY = 0;
  t->x = 30;
  t->y = 20;
  ASSERT_GE(t->lines().size(), 3u);

  test::Pixels p(h.screenshot("text.png"));
  // Device pixels. Ink never leaves the measured box by more than a pixel; glyph side bearings may keep it a
  // couple of units inside.
  const float ps = 2, outside = 1, inside = 4;
  engine::Bounds box = t->contentBounds();
  Ink all = inkIn(p, 0, p.h);
  EXPECT_GE(all.top, box.yMin * ps - 1);
  EXPECT_LE(all.bottom, box.yMax * ps + 1);
  EXPECT_GE(all.left, box.xMin * ps - 1);
  EXPECT_LE(all.right, box.xMax * ps + 1);
  for (size_t i = 0; i < t->lines().size(); ++i) {
    float lw = t->lineWidths()[i];
    float left = box.xMin + (to.align == "center"  ? (box.width() - lw) / 2
                             : to.align == "right" ? box.width() - lw
                                                   : 0);
    int y0 = static_cast<int>(std::lround((box.yMin + i * t->lineHeight()) * ps));
    int y1 = static_cast<int>(std::lround((box.yMin + (i + 1) * t->lineHeight()) * ps));
    Ink ink = inkIn(p, y0, y1);
    SCOPED_TRACE("line " + std::to_string(i) + " \"" + t->lines()[i] + "\"");
    ASSERT_GE(ink.left, 0) << "nothing drawn";
    EXPECT_GE(ink.left, left * ps - outside);
    EXPECT_LE(ink.left, left * ps + inside);
    EXPECT_LE(ink.right + 1, (left + lw) * ps + outside);
    EXPECT_GE(ink.right + 1, (left + lw) * ps - inside);
  }
  EXPECT_TRUE(inkIn(p, static_cast<int>(std::lround(box.yMax * ps)) + 1, p.h).left < 0) << "ink below the box";
}

INSTANTIATE_TEST_SUITE_P(Aligns, RenderText, ::testing::Values("left", "center", "right"),
                         [](const auto& info) { return info.param; });

}  // namespace
