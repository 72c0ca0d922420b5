#pragma once
// The one way the app animates: every tween goes through here, so that a full-screen touch blocker can stand
// while a tween runs and is taken down however the tween ends.
//
// The blocker belongs to the animated object, not to one tween: any tween of that object that went through
// this wrapper takes it down when it completes, is cancelled, or stops because its target was removed. The
// last case is why the release hangs on the engine's onEnd, which fires exactly once for every ending; a
// blocker left standing would freeze every touch of the app.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/display.h"
#include "engine/transition.h"

namespace transitions {

/// A running tween started through the wrapper.
struct TransitionHandle {
  /// The display engine's tween.
  engine::TweenPtr tween;
  /// The tween's id in the registry (the first tween of a run gets 1).
  int _autoIncrmnt = 0;
  /// The object it animates.
  engine::WeakObject _object;
  /// Who started it (a screen's name, say); "" for no one in particular.
  std::string owner;
};
using Handle = std::shared_ptr<TransitionHandle>;

/// Animates `object` from its current values to those in `params`; with blockTouches a touch blocker stands
/// until the tween ends. `owner` files the tween under a screen for cancelOwner. Null when there is no object.
Handle to(const engine::ObjectPtr& object, engine::TweenParams params, bool blockTouches = false,
          const std::string& owner = "");
/// The same, from the values in `params` to the object's current ones.
Handle from(const engine::ObjectPtr& object, engine::TweenParams params, bool blockTouches = false,
            const std::string& owner = "");
/// Stops the tween without its onComplete and takes down its object's blocker. Null is ignored.
void cancel(const Handle& handle);
/// Cancels, as cancel does, every running tween that `owner` started; a screen calls it when it is left.
/// The empty owner names no one, so it cancels nothing (the scene manager's own tweens have no owner).
void cancelOwner(const std::string& owner);

/// The blocker that a tween raised for `object`, if one stands.
engine::ObjectPtr blockerOf(const engine::ObjectPtr& object);
/// How many tweens started here have neither ended nor been cancelled.
std::size_t runningCount();
/// How many blockers stand.
std::size_t blockerCount();
/// Forgets the registry, the blockers and the id counter (between tests).
void reset();

}  // namespace transitions
