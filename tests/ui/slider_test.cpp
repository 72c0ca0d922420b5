// The value slider: values clamped and rounded down, the handle and fill placed from them, and touches that set
// the value under the finger.
#include "ui/widgets/slider.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/app_fixture.h"
#include "ui/widgets/theme.h"

namespace {

class SliderTest : public test::AppTest {};

TEST_F(SliderTest, SetValueClampsRoundsDownAndPlacesTheHandleAndFill) {
  auto slider = widgets::newSlider({});
  ASSERT_NE(slider, nullptr);
  // Default travel: 8 to 192 of a 200 px track (half the 16 px cap in from each end).
  struct Case {
    double given;
    int value;
    float handleX, fillScale;
  };
  const Case cases[] = {
      {-5, 0, 8, 0.1f},  // a fill never vanishes
      {150, 100, 192, 92},
      {42.7, 42, 8 + 184 * 0.42f, 184 * 0.42f / 2},
      {50, 50, 100, 46},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    slider->setValue(c.given);
    EXPECT_EQ(slider->value, c.value);
    EXPECT_NEAR(slider->handle->x, c.handleX, 1e-3);
    EXPECT_NEAR(slider->fill->xScale, c.fillScale, 1e-3);
  }
}

TEST_F(SliderTest, ATouchSetsTheValueUnderTheFingerAndTellsTheListener) {
  std::vector<int> heard;
  widgets::SliderOptions o;
  o.left = 150;
  o.top = 200;
  o.value = 10;
  o.listener = [&](const widgets::SliderEvent& e) {
    EXPECT_EQ(e.name, "sliderEvent");
    EXPECT_EQ(e.type, "sliderMoved");
    heard.push_back(e.value);
  };
  auto slider = widgets::newSlider(o);
  EXPECT_EQ(slider->value, 10);
  // At the centre, then past the right end (the finger keeps the slider after leaving it), then lifted.
  h.drag({{150, 200}, {150 + 46, 200}, {400, 200}});
  EXPECT_EQ(heard, (std::vector<int>{50, 75, 100}));
  h.touch("moved", 60, 200);  // the touch has ended: the slider no longer follows
  EXPECT_EQ(slider->value, 100);
}

TEST_F(SliderTest, ACustomBackgroundNeedsAFillImageAndTheOtherWayRound) {
  widgets::SliderOptions onlyBackground, onlyFill, both;
  onlyBackground.background = std::string("button.png");
  onlyFill.fillImage = std::string("button.png");
  EXPECT_EQ(widgets::newSlider(onlyBackground), nullptr);
  EXPECT_EQ(widgets::newSlider(onlyFill), nullptr);
  both.background = std::string("button.png");
  both.fillImage = std::string("button_pressed.png");
  auto slider = widgets::newSlider(both);
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->fill->x, 16);  // the fill image starts after the cap
}

TEST_F(SliderTest, TheThemeFillsWhatTheCallerLeavesOutAndAStylePicksItsSubEntry) {
  widgets::registerTheme("sizes", {{"slider", {{"width", 100}, {"big", {{"width", 300}, {"value", 20}}}}}});
  ASSERT_TRUE(widgets::setTheme("sizes"));
  struct Case {
    std::optional<std::string> style;
    std::optional<float> width;
    float expectedWidth;
    int value;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, 100, 50},
      {"big", std::nullopt, 300, 20},
      {"missing", std::nullopt, 200, 50},  // a style the theme lacks: the built-in defaults
      {"big", 150.f, 150, 20},             // the caller's own option wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style.value_or("no style"));
    widgets::SliderOptions o;
    o.style = c.style;
    o.width = c.width;
    auto slider = widgets::newSlider(o);
    EXPECT_EQ(slider->sliderWidth, c.expectedWidth);
    EXPECT_EQ(slider->max, c.expectedWidth - 8);
    EXPECT_EQ(slider->value, c.value);
    engine::remove(slider);
  }
}

}  // namespace
