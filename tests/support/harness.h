#pragma once
// The headless test harness: a fresh engine per test on the virtual clock, touch injection, and queries on
// the display tree (by text, id or tag, over the stage and the overlay).
//
//   test::Harness h;
//   auto button = engine::newRect(100, 100, 80, 40);
//   button->addTapListener(...);
//   h.tap(100, 100);            // began, a frame, ended, a frame
//   EXPECT_TRUE(h.has("Done"));
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"
#include "engine/shell/headless_shell.h"

namespace test {

using engine::ObjectPtr;

class Harness {
 public:
  struct Options {
    /// The screen; the default is the settings' simulated device (375 x 667 content at 2 pixels a unit).
    engine::ScreenConfig screen = defaultScreen();
    /// Settings overrides, merged over settings/default.json (a JSON object of dotted keys to values).
    engine::Json settings = engine::Json::object();
    /// Installs the fake platform services when the services layer offers them.
    bool fakeServices = true;
  };
  static engine::ScreenConfig defaultScreen();

  Harness();
  explicit Harness(Options options);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  engine::Runtime& rt() { return shell_->runtime(); }
  engine::Renderer& renderer() { return shell_->renderer(); }
  /// The fresh folder holding this test's documents and temporary directories (removed afterwards).
  const std::string& root() const { return root_; }

  // ---- time ----
  /// Runs n virtual frames.
  void frames(int n = 1);
  /// Runs frames until `ms` of virtual time have passed.
  void advance(double ms);
  /// Virtual time now, in ms.
  double now() const;

  // ---- touch (content coordinates) ----
  /// Queues one raw touch phase for the next frame and runs that frame.
  void touch(const std::string& phase, float x, float y, int id = 0);
  /// A tap: began, one frame, ended at the same point, one frame.
  void tap(float x, float y);
  /// Taps the centre of the object's box on screen; fails the test when it is null.
  void tap(const ObjectPtr& object);
  /// Finds the text on display and taps it; fails the test (listing what is on screen) when there is none.
  void tap(const std::string& text);
  /// A press held for holdMs of virtual time, then released.
  void press(float x, float y, double holdMs);
  /// A drag along `path`: began at the first point, moved to each next one `stepMs` later, ended at the last.
  void drag(const std::vector<engine::Point>& path, double stepMs = 1000.0 / 60);

  // ---- finding (stage and overlay; removed objects are never found) ----
  /// The topmost object showing exactly `text`, or null.
  ObjectPtr byText(const std::string& text) const;
  std::vector<ObjectPtr> allByText(const std::string& text) const;
  /// The first object with this id / tag, or null.
  ObjectPtr byId(const std::string& id) const;
  std::vector<ObjectPtr> allById(const std::string& id) const;
  ObjectPtr byTag(const std::string& tag) const;
  std::vector<ObjectPtr> allByTag(const std::string& tag) const;
  /// True when a visible object shows exactly `text`.
  bool has(const std::string& text) const;
  /// Every text on display, top of the screen first: handy in failure messages.
  std::vector<std::string> texts() const;
  /// texts() joined with " | ".
  std::string screenText() const;

  // ---- reading ----
  /// The object's box on screen, in content coordinates.
  static engine::Bounds bounds(const ObjectPtr& o);
  /// Opacity on screen (multiplied down from the stage; 0 when it or a parent is hidden).
  static float alpha(const ObjectPtr& o);
  /// Visible on screen: on display, and it and all its parents are visible.
  static bool visible(const ObjectPtr& o);
  /// The parent group, or null.
  static engine::GroupPtr parent(const ObjectPtr& o);

  /// Draws the screen into a PNG file (a plain name goes into root()); returns the path written, or "".
  std::string screenshot(const std::string& path);

 private:
  std::string root_;
  std::unique_ptr<engine::HeadlessShell> shell_;
};

}  // namespace test
