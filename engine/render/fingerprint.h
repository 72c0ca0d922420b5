#pragma once
// A digest of everything the renderer would put on the screen, so a window can tell that a frame would draw
// exactly what it showed last and skip drawing and presenting it.
//
// It walks the tree as the renderer does: hidden objects, objects faded to alpha 0 and everything below them
// leave no trace, and neither does what lies wholly off the screen, outside its container's clip or under an
// opaque rect drawn later, so work behind a hidden group, off the screen or under the page (a ticker in a
// closed side menu, which the page covers until it slides aside) does not count as a change. Each drawn
// object counts with where it lands, its alpha and its clip.
#include <cstdint>

#include "engine/display.h"
#include "engine/runtime.h"

namespace engine {

/// The digest of `root` and everything below it that is not hidden, drawn at `parentAlpha`, wherever it lies.
uint64_t drawnFingerprint(const DisplayObject& root, float parentAlpha = 1);
/// The digest of the whole screen: its size and scale, then the stage and the overlay.
uint64_t screenFingerprint(const ScreenConfig& screen, const Group& stage, const Group& overlay);

/// Tells a window whether a frame has anything new to show.
class ChangeTracker {
 public:
  /// True when the screen differs from what was last marked shown, or after invalidate(); the caller draws
  /// and presents, and the current screen counts as shown from then on.
  bool needsDraw(Runtime& runtime);
  /// The next needsDraw() is true whatever the tree holds (the window was uncovered, resized or lost its
  /// picture).
  void invalidate() { stale_ = true; }

 private:
  uint64_t shown_ = 0;
  bool stale_ = true;
};

}  // namespace engine
