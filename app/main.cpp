// zondrel: the app, in a window or headless.
//
//   zondrel [--settings FILE] [--set key=value]... [--headless] [--frames N] [--screenshot FILE]
//           [--window-scale S] [--demo]
//
// Headless runs N virtual frames (default 1), writes the screenshot if asked, and exits. In a window the app
// runs until the window closes, or for N frames when --frames is given. --demo shows the engine's demo scene
// instead of the app.
#include "play/main/main.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/demo_scene.h"
#include "core/config.h"
#include "engine/command_line.h"
#include "engine/paths.h"
#include "engine/services/device.h"
#include "engine/services/install.h"
#include "engine/services/native.h"
#include "engine/services/settings.h"
#include "engine/shell/headless_shell.h"
#include "engine/shell/window_shell.h"

namespace {

using Options = engine::CommandLineOptions;

constexpr const char* kUsage =
    "usage: zondrel [--settings FILE] [--set key=value]... [--headless] [--frames N] [--screenshot FILE] "
    "[--window-scale S] [--demo]\n";

// A directory from a setting, else `fallback`; created if missing.
std::string directory(const engine::Settings& s, const char* key, const std::string& fallback) {
  std::string d = s.getString(key, fallback);
  std::error_code ec;
  std::filesystem::create_directories(d, ec);
  return d;
}

engine::Runtime::Config makeConfig(const engine::Settings& s) {
  const char* home = std::getenv("HOME");
  std::string base = home && *home ? std::string(home) : std::filesystem::temp_directory_path().string();
  engine::Runtime::Config c;
  c.screen = core::screenConfigFrom(s);
  c.dirs.resource = s.getString("resourceDir", engine::sourceDir() + "/assets");
  c.dirs.documents = directory(s, "documentsDir", base + "/.local/share/zondrel/documents");
  c.dirs.temporary = directory(s, "temporaryDir", base + "/.cache/zondrel/tmp");
  return c;
}

// Services first, then the app's start-up (the demo scene until start-up is built in, or with --demo); the
// application-start event follows once it is up.
void start(const engine::Settings& s, const Options& o) {
  engine::installRealServices(s);
  if (!o.demo) {
    play::startMain();
  } else {
    app::showDemoScene();
  }
  engine::device().emitSystemEvent("applicationStart");
}

int runHeadless(const engine::Settings& s, const Options& o) {
  engine::HeadlessShell shell(makeConfig(s));
  start(s, o);
  for (int i = 0; i < (o.frames < 0 ? 1 : o.frames); ++i) shell.runtime().step();
  if (!o.screenshot.empty() && !shell.screenshot(o.screenshot)) {
    std::fprintf(stderr, "zondrel: cannot write %s\n", o.screenshot.c_str());
    return 1;
  }
  engine::device().emitSystemEvent("applicationExit");
  return 0;
}

int runWindow(const engine::Settings& s, const Options& o) {
  engine::WindowShell::Options wo;
  wo.config = makeConfig(s);
  wo.windowScale = o.windowScale;
  // The splash, which start-up shows as the first frame.
  if (!o.demo) wo.firstImage = core::launchImageFile(s);
  engine::WindowShell shell(std::move(wo));
  start(s, o);
  shell.onTextInput = [](const std::string& text) { engine::native().typeText(text); };
  shell.onKey = [](const std::string& key) {
    if (key == "backspace") engine::native().backspace();
    if (key == "return") engine::native().pressReturn();
  };
  shell.onSuspend = [] { engine::device().emitSystemEvent("applicationSuspend"); };
  shell.onResume = [] { engine::device().emitSystemEvent("applicationResume"); };
  shell.run(o.frames < 0 ? 0 : o.frames);
  int rc = 0;
  if (!o.screenshot.empty() && !shell.renderer().screenshot(o.screenshot)) {
    std::fprintf(stderr, "zondrel: cannot write %s\n", o.screenshot.c_str());
    rc = 1;
  }
  engine::device().emitSystemEvent("applicationExit");
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc), rest;
  for (const auto& a : args) {
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  Options o;
  engine::Settings settings;
  try {
    settings = engine::Settings::fromCommandLine(args, engine::Settings::defaultFile(), &rest);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zondrel: %s\n%s", e.what(), kUsage);
    return 2;
  }
  try {
    o = engine::parseCommandLineOptions(rest);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zondrel: %s\n%s", e.what(), kUsage);
    return 2;
  }
  try {
    return o.headless ? runHeadless(settings, o) : runWindow(settings, o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zondrel: %s\n", e.what());
    return 1;
  }
}
