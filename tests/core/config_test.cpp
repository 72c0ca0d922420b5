// The engine settings: the device model decides the content scale the engine is configured with.
#include "core/config.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/services/settings.h"

namespace {

struct ScreenCase {
  const char* name;
  std::string model;
  int pixelWidth, pixelHeight;
  std::string scaleModeSetting;  // what the settings' device says; the model overrules it
  float contentWidth, contentHeight, pixelScale;
};

class EngineScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(EngineScreen, FollowsTheDeviceModel) {
  const auto& c = GetParam();
  engine::Settings s(engine::Json{{"device",
                                   {{"model", c.model},
                                    {"pixelWidth", c.pixelWidth},
                                    {"pixelHeight", c.pixelHeight},
                                    {"scaleMode", c.scaleModeSetting}}}});
  const auto screen = core::screenConfigFrom(s);
  EXPECT_FLOAT_EQ(screen.contentWidth, c.contentWidth);
  EXPECT_FLOAT_EQ(screen.contentHeight, c.contentHeight);
  EXPECT_FLOAT_EQ(screen.pixelScale, c.pixelScale);
  EXPECT_EQ(screen.fps, 60);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, EngineScreen,
    ::testing::Values(
        ScreenCase{"IPadStretchesTheFixedArea", "iPad", 1536, 2048, "adaptive", 576, 768, 1536.0f / 576},
        ScreenCase{"IPadWithAWiderScreenFitsTheNarrowerRatio", "iPad", 2048, 2048, "adaptive", 576, 768, 2048.0f / 768},
        ScreenCase{"PhoneIsAdaptive", "Pixel Sim", 750, 1334, "adaptive", 375, 667, 2},
        ScreenCase{"PhoneStaysAdaptiveWhateverTheSettingSays", "iPhone", 640, 1136, "zoomStretch", 320, 568, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
