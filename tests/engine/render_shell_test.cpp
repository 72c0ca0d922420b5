// The shells: the device's screen in content units, and the window's mouse, keys and focus.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/display.h"
#include "engine/shell/screen.h"
#include "engine/shell/window_shell.h"

namespace {

// Each row gives the device's pixels and mode, then the expected content size and pixels per unit.
// Content size times scale gives the pixels back: 750 x 1334 at scale 2 is 375 x 667 units. The
// zoomStretch row has a fractional scale, 1536 / 576 = 2.667, and 2048 / 2.667 = 768.
TEST(RenderScreen, TheDeviceDecidesContentSizeAndPixelScale) {
  struct Case {
    int pw, ph;
    const char* mode;
    float w, h, scale;
  } cases[] = {
      {320, 480, "adaptive", 320, 480, 1},
      {640, 1136, "adaptive", 320, 568, 2},
      {750, 1334, "adaptive", 375, 667, 2},
      {1080, 1920, "adaptive", 360, 640, 3},
      {1536, 2048, "zoomStretch", 576, 768, 1536.0f / 576},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pw) + "x" + std::to_string(c.ph) + " " + c.mode);
    auto s = engine::screenForDevice({{"pixelWidth", c.pw}, {"pixelHeight", c.ph}, {"scaleMode", c.mode}});
    EXPECT_FLOAT_EQ(s.contentWidth, c.w);
    EXPECT_FLOAT_EQ(s.contentHeight, c.h);
    EXPECT_FLOAT_EQ(s.pixelScale, c.scale);
    EXPECT_EQ(s.fps, 60);
  }
  EXPECT_FLOAT_EQ(engine::screenForDevice(nullptr).contentWidth, 375);  // no device: the default one
}

// SDL_Event is a union, so the coordinates must go into the member that matches the type: motion
// for a move, button for a press or release. Positions are in window pixels, not content units.
SDL_Event mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

SDL_Event focus(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// Runs under SDL's dummy video driver, which has windows but no screen.
TEST(RenderWindowShell, TheMouseIsTheFingerInContentUnitsAndFocusLossSuspends) {
  engine::WindowShell::Options o;
  o.config.screen.contentWidth = 100;
  // At 2 pixels a unit a 100 x 80 screen is 200 x 160 pixels, and mouse positions are halved: a
  // press at pixel 40,60 must arrive as 20,30.
  o.config.screen.contentHeight = 80;
  o.config.screen.pixelScale = 2;
  std::unique_ptr<engine::WindowShell> shell;
  try {
    shell = std::make_unique<engine::WindowShell>(std::move(o));
  } catch (const std::exception& e) {
    GTEST_SKIP() << "no window here: " << e.what();
  }
  auto pad = engine::newRect(50, 40, 100, 80);
  std::vector<std::string> got;
  pad->addTouchListener([&](const engine::TouchEvent& e) {
    // The cast drops fractions, which loses nothing here because the pixel positions used for
    // touches are even.
    got.push_back(e.phase + " " + std::to_string(int(e.x)) + "," + std::to_string(int(e.y)));
    return true;
  });
  std::vector<std::string> hooks;
  shell->onSuspend = [&] { hooks.push_back("suspend"); };
  shell->onResume = [&] { hooks.push_back("resume"); };
  shell->onTextInput = [&](const std::string& t) { hooks.push_back("text " + t); };

  shell->handleEvent(mouse(SDL_MOUSEMOTION, 10, 10));  // no button down: not a touch
  shell->handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 40, 60));
  ASSERT_TRUE(shell->frame());
  shell->handleEvent(mouse(SDL_MOUSEMOTION, 50, 70));
  ASSERT_TRUE(shell->frame());
  shell->handleEvent(mouse(SDL_MOUSEBUTTONUP, 50, 70));
  ASSERT_TRUE(shell->frame());
  EXPECT_EQ(got, (std::vector<std::string>{"began 20,30", "moved 25,35", "ended 25,35"}));

  got.clear();
  // Press, focus loss, text and focus gain all come before a single frame, which must still
  // deliver both phases in order. The cancel carries the last touch position, and text typed while
  // suspended still reaches its hook.
  shell->handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 40, 60));
  shell->handleEvent(focus(SDL_WINDOWEVENT_FOCUS_LOST));
  shell->handleEvent(focus(SDL_WINDOWEVENT_FOCUS_LOST));  // told twice, suspended once
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "é", sizeof(text.text.text));
  shell->handleEvent(text);
  shell->handleEvent(focus(SDL_WINDOWEVENT_FOCUS_GAINED));
  ASSERT_TRUE(shell->frame());
  EXPECT_EQ(got, (std::vector<std::string>{"began 20,30", "cancelled 20,30"}));
  EXPECT_EQ(hooks, (std::vector<std::string>{"suspend", "text é", "resume"}));
}

}  // namespace
