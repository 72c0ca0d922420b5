#pragma once
// What the suites of the server screens (guide, companion apps, submission form, snake) share: a headless app
// with the player G:1001 signed in, a fresh menu frame and toolbar gesture around each test, the screenshots
// kept for looking at, and the checkout's files.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/creator/builders/toolbar.h"
#include "core/globals.h"
#include "engine/paths.h"
#include "support/app_fixture.h"
#include "ui/menu/menu.h"

namespace test::serverscreens {

/// The bytes of `path` below the checkout ("" when it cannot be read).
inline std::string sourceFile(const std::string& path) {
  std::ifstream in(engine::sourceDir() + "/" + path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ServerScreenTest : public AppTest {
 protected:
  ServerScreenTest() {
    menu::resetMenuFrame();
    creator::resetToolbarGesture();
    auto& g = core::globals();
    g.gamecenter = true;
    g.udid = "G:1001";
    g.userid = 1001;
  }
  ~ServerScreenTest() override {
    menu::resetMenuFrame();
    creator::resetToolbarGesture();
  }

  /// Writes the screen to `name`, in the folder ZONDREL_SCREENSHOTS names when it is set.
  void shot(const std::string& name) {
    const char* keep = std::getenv("ZONDREL_SCREENSHOTS");
    EXPECT_NE(h.screenshot(keep ? std::string(keep) + "/" + name : name), "");
  }
};

}  // namespace test::serverscreens
