#pragma once
// Touch dispatch: hit-testing front to back, per-touch focus, and taps.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"

namespace engine {

/// A raw touch from a shell or a test, in content coordinates.
struct RawTouch {
  std::string phase;  ///< "began", "moved", "ended", "cancelled"
  float x = 0, y = 0;
  int id = 0;
};

class TouchDispatcher {
 public:
  /// Queues a touch for phase 1 of the next frame (it is stamped with that frame's time).
  void inject(const RawTouch& t);
  /// Delivers at once, stamped with the current frame time (used by the queue).
  void deliver(const RawTouch& t);

  /// Sends every later phase of touch `touchId` to `object` alone; null returns to hit-testing.
  void setFocus(const ObjectPtr& object, int touchId = 0);
  /// The object that has the touch, if any.
  ObjectPtr focus(int touchId = 0) const;
  /// When touch `touchId` began (the time of its "began" phase), or `fallback` when it is not down.
  double startTime(int touchId, double fallback) const;

  /// Objects under (x, y) with touch (or tap) listeners, front to back, in the order they are offered.
  std::vector<ObjectPtr> hitTest(float x, float y, bool forTap = false) const;

  /// How far (content units) a touch may move and still be a tap.
  float tapSlop = 10;

 private:
  struct Active {
    float xStart = 0, yStart = 0;
    float maxDistance = 0;
    double timeStart = 0;
    std::weak_ptr<DisplayObject> focus;
    bool focused = false;
  };
  std::map<int, Active> active_;
};

/// Advances playing sprites each frame.
class SpriteClock {
 public:
  void add(const std::shared_ptr<Sprite>& s);
  void tick(double now);

 private:
  std::vector<std::weak_ptr<Sprite>> sprites_;
};

}  // namespace engine
