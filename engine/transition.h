#pragma once
// Tweens of display-object properties, advanced once a frame on the runtime's clock.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/easing.h"

namespace engine {

/// Why a tween ended; told to onEnd exactly once.
enum class TweenEnd { Completed, Cancelled, TargetRemoved };

struct TweenParams {
  double time = 500;  ///< ms
  double delay = 0;   ///< ms before it starts
  Easing transition = easing::linear;
  std::optional<float> x, y, alpha, xScale, yScale, width, height, maskX, maskY;
  /// Called when the tween reaches its end values; may start the next tween.
  std::function<void(const ObjectPtr&)> onComplete;
  /// Called when the tween starts moving (after its delay).
  std::function<void(const ObjectPtr&)> onStart;
  /// Called once whenever the tween ends, whatever the reason: the hook for releasing what hangs on it.
  std::function<void(TweenEnd)> onEnd;
  /// A tag for cancelling a set of tweens together.
  std::string tag;
};

class Tween {
 public:
  ObjectPtr target() const { return target_.lock(); }
  bool isDone() const { return done_; }
  bool isPaused() const { return paused_; }
  const TweenParams& params() const { return params_; }

 private:
  friend class TweenSystem;
  struct Channel {
    int prop;
    float from, to;
  };
  std::weak_ptr<DisplayObject> target_;
  TweenParams params_;
  bool isFrom_ = false;
  double createdAt_ = 0;
  bool started_ = false;
  bool done_ = false;
  bool paused_ = false;
  double pausedAt_ = 0;
  std::vector<Channel> channels_;
};
using TweenPtr = std::shared_ptr<Tween>;

class TweenSystem {
 public:
  TweenPtr to(const ObjectPtr& target, TweenParams p, double now);
  TweenPtr from(const ObjectPtr& target, TweenParams p, double now);
  void cancel(const TweenPtr& t);
  void cancelTag(const std::string& tag);
  void cancelTarget(const DisplayObject* target);
  void pause(const TweenPtr& t, double now);
  void resume(const TweenPtr& t, double now);
  /// Phase 3 of a frame. Tweens added during it start on a later frame.
  void advance(double now);
  size_t activeCount() const;
  void clear();

 private:
  void finish(const TweenPtr& t, TweenEnd why);
  std::vector<TweenPtr> tweens_;
};

namespace transition {
TweenPtr to(const ObjectPtr& target, TweenParams p);
/// Sets the given values at once and tweens back to the values the object had.
TweenPtr from(const ObjectPtr& target, TweenParams p);
/// Never calls onComplete; safe on null and finished tweens.
void cancel(const TweenPtr& t);
void cancel(const std::string& tag);
void pause(const TweenPtr& t);
void resume(const TweenPtr& t);
}  // namespace transition

}  // namespace engine
