/*
 * Runs the engine without a window, on virtual time, for one test. The constructor makes a
 * temporary folder, starts the shell in it, and then provides the settings and the fake services.
 * Time moves when a test calls frames() or advance(), or through the touch helpers, which step
 * frames themselves. Lookups walk the live display tree at each call, and taps are injected by
 * coordinates, so they pass through the engine's touch handling.
 */
#include "support/harness.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "engine/paths.h"
#include "engine/services/settings.h"
#include "engine/shell/screen.h"
#include "engine/touch.h"

#include "engine/services/install.h"

namespace test {
namespace {

std::string makeRoot() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zondrel-test-XXXXXX").string();
  // mkdtemp replaces the X characters in the string's own buffer, so `pattern` holds the real
  // folder name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder for the test");
  return pattern;
}

bool isText(const engine::DisplayObject& o, const std::string& text) {
  // The kind test must come first, since the static_cast is valid for text objects alone.
  return o.kind() == engine::Kind::Text && static_cast<const engine::Text&>(o).text() == text;
}

ObjectPtr top(const std::vector<ObjectPtr>& all) {
  // Walk order is bottom to top, the overlay after the stage: the last match is the one in front.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (Harness::visible(*it)) return *it;
  // With no visible match the last hidden one is returned, so a caller of byText() that needs it
  // on screen must check visible() as well.
  return all.empty() ? nullptr : all.back();
}

}  // namespace

engine::ScreenConfig Harness::defaultScreen() {
  try {
    return engine::screenForDevice(engine::Settings::loadFile(engine::Settings::defaultFile()).get("device"));
  } catch (const std::exception&) {
    // Settings that cannot be read fall back to the screen for an empty device description.
    return engine::screenForDevice(engine::Json::object());
  }
}

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options) : root_(makeRoot()) {
  engine::Runtime::Config config;
  config.screen = options.screen;
  config.dirs.resource = engine::sourceDir() + "/assets";
  config.dirs.documents = root_ + "/documents";
  config.dirs.temporary = root_ + "/tmp";
  // The folders are made before the shell starts, so the engine finds them in place.
  std::filesystem::create_directories(config.dirs.documents);
  std::filesystem::create_directories(config.dirs.temporary);
  shell_ = std::make_unique<engine::HeadlessShell>(std::move(config));

  auto settings = std::make_shared<engine::Settings>(engine::Settings::loadFile(engine::Settings::defaultFile()));
  if (options.settings.is_object())
    for (const auto& [key, value] : options.settings.items()) settings->set(key, value);
  rt().provide<engine::Settings>(settings);
  // Comes last because the fakes are installed from the settings with the test's overrides already
  // merged in.
  if (options.fakeServices) engine::installFakeServices(*settings);
}

Harness::~Harness() {
  // The engine goes before its folder, so nothing in it still uses the files being removed. The
  // error code keeps a failed removal from throwing out of the destructor.
  shell_.reset();
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

void Harness::frames(int n) {
  for (int i = 0; i < n; ++i) rt().step();
}

void Harness::advance(double ms) { rt().advance(ms); }

double Harness::now() const { return shell_->runtime().now(); }

void Harness::touch(const std::string& phase, float x, float y, int id) {
  rt().touch().inject(engine::RawTouch{phase, x, y, id});
  // Each phase gets a frame of its own, so a tap takes two frames.
  frames(1);
}

void Harness::tap(float x, float y) {
  touch("began", x, y);
  touch("ended", x, y);
}

void Harness::tap(const ObjectPtr& object) {
  if (!object) {
    ADD_FAILURE() << "tap on a null object; on screen: " << screenText();
    return;
  }
  engine::Bounds b = bounds(object);
  // A box from 60 to 140 across and 80 to 120 down is tapped at (100, 100). The touch goes to that
  // point, so an object lying in front may receive it instead.
  tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
}

void Harness::tap(const std::string& text) {
  ObjectPtr o = byText(text);
  if (!o || !visible(o)) {
    ADD_FAILURE() << "no visible text \"" << text << "\" to tap; on screen: " << screenText();
    return;
  }
  tap(o);
}

void Harness::press(float x, float y, double holdMs) {
  touch("began", x, y);
  // The "began" touch has already used one frame: with frames of 1000/60 ms, a hold of 100 ms
  // leaves about 83.3 ms to pass. Holds shorter than a frame are clamped to 0.
  advance(std::max(0.0, holdMs - rt().frameInterval()));
  touch("ended", x, y);
}

void Harness::drag(const std::vector<engine::Point>& path, double stepMs) {
  // An empty path sends no touch, and a path of one point acts as a tap.
  if (path.empty()) return;
  touch("began", path.front().x, path.front().y);
  for (size_t i = 1; i < path.size(); ++i) {
    // The "moved" touch runs a frame itself, so that frame is taken off the step.
    advance(std::max(0.0, stepMs - rt().frameInterval()));
    touch("moved", path[i].x, path[i].y);
  }
  touch("ended", path.back().x, path.back().y);
}

ObjectPtr Harness::byText(const std::string& text) const { return top(allByText(text)); }

std::vector<ObjectPtr> Harness::allByText(const std::string& text) const {
  return engine::findAll([&](const engine::DisplayObject& o) { return !o.isRemoved() && isText(o, text); });
}

ObjectPtr Harness::byId(const std::string& id) const {
  auto all = allById(id);
  // Takes the first match in walk order, hidden or not, unlike byText(), which prefers the visible
  // one in front.
  return all.empty() ? nullptr : all.front();
}

std::vector<ObjectPtr> Harness::allById(const std::string& id) const {
  return engine::findAll([&](const engine::DisplayObject& o) { return !o.isRemoved() && o.id == id; });
}

ObjectPtr Harness::byTag(const std::string& tag) const {
  auto all = allByTag(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<ObjectPtr> Harness::allByTag(const std::string& tag) const {
  return engine::findAll([&](const engine::DisplayObject& o) { return !o.isRemoved() && o.tag == tag; });
}

// Checks every match, so a hidden copy of the text does not mask a visible one.
bool Harness::has(const std::string& text) const {
  for (const auto& o : allByText(text))
    if (visible(o)) return true;
  return false;
}

std::vector<std::string> Harness::texts() const {
  auto all = engine::findAll(
      [](const engine::DisplayObject& o) { return o.kind() == engine::Kind::Text && engine::effectivelyVisible(o); });
  // Sorts by top edge, then by left edge; texts that start at the same point keep their walk
  // order.
  std::stable_sort(all.begin(), all.end(), [](const ObjectPtr& a, const ObjectPtr& b) {
    auto ba = a->contentBounds(), bb = b->contentBounds();
    return ba.yMin != bb.yMin ? ba.yMin < bb.yMin : ba.xMin < bb.xMin;
  });
  std::vector<std::string> out;
  for (const auto& o : all) out.push_back(static_cast<const engine::Text&>(*o).text());
  return out;
}

std::string Harness::screenText() const {
  std::string out;
  for (const auto& t : texts()) out += (out.empty() ? "" : " | ") + t;
  return out.empty() ? "(no text)" : out;
}

engine::Bounds Harness::bounds(const ObjectPtr& o) { return o ? o->contentBounds() : engine::Bounds{}; }

// An object that is null or off the display counts as fully transparent.
float Harness::alpha(const ObjectPtr& o) { return o && o->isOnDisplay() ? engine::effectiveAlpha(*o) : 0.0f; }

bool Harness::visible(const ObjectPtr& o) { return o && engine::effectivelyVisible(*o); }

engine::GroupPtr Harness::parent(const ObjectPtr& o) { return o ? o->parentPtr() : nullptr; }

std::string Harness::screenshot(const std::string& path) {
  // A plain name is written to the temporary folder and goes with the harness; give a path with a
  // folder to keep the picture.
  std::string p = engine::isPlainFileName(path) ? root_ + "/" + path : path;
  return renderer().screenshot(p) ? p : std::string();
}

}  // namespace test
