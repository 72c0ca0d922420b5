#pragma once
// The base of every toolkit control (button, scroll view, table view, ...).
//
// A control is a display group flagged isWidget. The engine's Group::removeSelf walks a removed group's
// descendants last to first and calls removeSelf() on every widget before it detaches the group, so a control
// deep inside a scene still gets to cancel its frame listeners, timers and tweens and give up the touch focus
// before it goes. Subclasses put that work in cleanUp(), which runs exactly once.
#include <memory>

#include "engine/display.h"

namespace widgets {

class Widget : public engine::Group {
 public:
  Widget() { isWidget = true; }

  /// True while the control holds a touch (it has the touch focus for it).
  bool isFocus = false;

  /// Runs cleanUp() once, then removes the group with what is left in it.
  void removeSelf() override;

  /// A list took over the touch that this control held: show the resting look and forget the touch. The caller
  /// (the list's takeFocus) moves the touch focus itself.
  virtual void yieldTouch() { isFocus = false; }

 protected:
  /// Releases what the control holds outside the display tree (frame listeners, timers, tweens, focus).
  virtual void cleanUp() {}

 private:
  bool cleanedUp_ = false;
};

/// Puts a freshly made control into `parent`, or on top of the stage when there is none.
void place(const engine::ObjectPtr& object, engine::Group* parent);

/// Makes a control of type T and places it like any display object made with that parent.
template <class T, class... Args>
std::shared_ptr<T> make(engine::Group* parent, Args&&... args) {
  auto w = std::make_shared<T>(std::forward<Args>(args)...);
  place(w, parent);
  return w;
}

}  // namespace widgets
