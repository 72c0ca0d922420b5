#pragma once
// The app's on/off control: a track with a knob that the user drags or taps. The state changes only when the
// knob's slide ends; then the owner's listener is told and the looks cross-fade. A drag of 8 or more to one
// side sets that side, a tap flips the state, anything shorter springs back.
//
// Named toggleSwitch so that it stays apart from the shared state's value-dispatch helper core::switch_.
#include <functional>
#include <memory>
#include <string>

#include "core/transitions.h"
#include "engine/display.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/widget.h"

namespace toggleSwitch {

class Switch;
using SwitchPtr = std::shared_ptr<Switch>;

/// What the listener receives after a change of state.
struct SwitchEvent {
  std::string state;  ///< the new state, "yes" or "no"
  SwitchPtr target;   ///< the control
};
using Listener = std::function<void(const SwitchEvent&)>;

/// Half the track's width; the knobs travel 20 inside it.
constexpr float kHalfTrack = 25.5f;
/// A release at least this far to one side sets that side (on the left only beyond it).
constexpr float kDecideDistance = 8;

class Switch : public widgets::Widget {
 public:
  /// The "yes" look (green fill, border and knob) and the "no" look (grey fill, white inner fill, border, knob).
  engine::GroupPtr on, off;
  std::shared_ptr<engine::Image> knobOn, knobOff, whiteFill;
  /// The current state ("yes" or "no") and the target of the running gesture.
  std::string state, targetState;
  /// Callers may keep their own fields on the control (the DisplayObject's `fields`).

 protected:
  void cleanUp() override;

 private:
  friend SwitchPtr new_(Listener listener, const std::string& state, const widgets::ScrollViewPtr& list,
                        engine::Group* parent);
  bool onTouch(const engine::TouchEvent& e);
  void release(float dx);
  void slideDone();
  void growFill();

  Listener listener_;
  std::weak_ptr<widgets::ScrollView> list_;
  bool hasList_ = false;
  std::shared_ptr<engine::Image> activeKnob_;
  float knobStartX_ = 0;
  bool horizontal_ = false;
  bool touching_ = false;
  bool fillShrunk_ = false;
  transitions::Handle fillTween_;
};

/// A switch in `state` ("yes" or "no"; anything else shows neither look and ignores touches). `list` (optional)
/// takes a drag that starts on the control and turns vertical. Made without a parent it goes on the stage.
SwitchPtr new_(Listener listener, const std::string& state, const widgets::ScrollViewPtr& list = nullptr,
               engine::Group* parent = nullptr);

}  // namespace toggleSwitch
