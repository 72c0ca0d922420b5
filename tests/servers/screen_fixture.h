#pragma once
// What the suites of the server screens (guide, companion apps, submission form, snake, the home page's frame)
// share: a screen test whose player has the user id 1001, and the checkout's files.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/creator/builders/toolbar.h"
#include "core/globals.h"
#include "engine/paths.h"
#include "support/app_fixture.h"
#include "support/screen_fixture.h"
#include "ui/menu/menu.h"

namespace test::serverscreens {

/// The bytes of `path` below the checkout ("" when it cannot be read).
inline std::string sourceFile(const std::string& path) {
  std::ifstream in(engine::sourceDir() + "/" + path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ServerScreenTest : public ScreenTest {
 protected:
  ServerScreenTest() { core::globals().userid = 1001; }
};

}  // namespace test::serverscreens
