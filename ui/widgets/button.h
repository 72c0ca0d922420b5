#pragma once
// The app's push button: a normal and a pressed look with a label over them, anchored at its top-left corner.
//
// Touch phases: "press" when the finger goes down, "moved" on every move while the button holds the touch
// (inside or not; the look follows the finger), "release" only when the finger is lifted (or the touch is
// cancelled) inside the button's bounds, edges included. A button inside a list hands a drag over by calling
// the list's takeFocus from its onEvent on "moved"; the list then calls yieldTouch().
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/display.h"
#include "engine/json.h"
#include "ui/widgets/widget.h"

namespace widgets {

/// A colour as callers write it: one to four components from 0 to 1 ({grey}, {r, g, b}, {r, g, b, a}).
using ColorList = std::vector<float>;
/// The colour a list stands for: a missing green or blue repeats the first component, a missing alpha is 1.
engine::Color toColor(const ColorList& c);

/// A button's label colours at rest and pressed.
struct LabelColor {
  std::optional<ColorList> default_;
  std::optional<ColorList> over;
};

/// A button callback. It receives the touch with name "buttonEvent", target the button and phase "press",
/// "moved" or "release". Returning true keeps the touch; false offers it to what lies beneath. A callback may
/// also return nothing, which counts as false, as it does for any touch listener that has nothing to say.
namespace detail {
// Only function pointers and std::function can be empty; a lambda (even one that converts to a pointer) never is.
template <class F>
inline constexpr bool canBeEmpty = std::is_pointer_v<F>;
template <class R, class... A>
inline constexpr bool canBeEmpty<std::function<R(A...)>> = true;
}  // namespace detail

class ButtonCallback {
 public:
  ButtonCallback() = default;
  ButtonCallback(std::nullptr_t) {}
  template <class F>
  requires(!std::same_as<std::decay_t<F>, ButtonCallback> && std::invocable<F&, const engine::TouchEvent&>)
      ButtonCallback(F fn) {
    if constexpr (std::is_void_v<std::invoke_result_t<F&, const engine::TouchEvent&>>) {
      if constexpr (detail::canBeEmpty<F>)
        if (!fn) return;  // an empty std::function stays empty
      fn_ = [fn = std::move(fn)](const engine::TouchEvent& e) mutable {
        fn(e);
        return false;
      };
    } else {
      if constexpr (detail::canBeEmpty<F>)
        if (!fn) return;
      fn_ = [fn = std::move(fn)](const engine::TouchEvent& e) mutable { return static_cast<bool>(fn(e)); };
    }
  }

  explicit operator bool() const { return static_cast<bool>(fn_); }
  bool operator()(const engine::TouchEvent& e) const { return fn_(e); }

 private:
  std::function<bool(const engine::TouchEvent&)> fn_;
};

/// A slice record of a sliced look, as makeImageFromSlices takes it.
struct SliceLook {
  std::string filename;
  float width = 0, height = 0;
  int slices = 3;
  std::optional<engine::Color> fillColor;
};

struct ButtonOptions {
  /// Size of the looks; the plain look defaults to 124 x 42.
  std::optional<float> width, height;
  /// Image file of the normal look.
  std::optional<std::string> default_;
  /// The pressed look: an image file, "lowerAlpha", "blackHighlight", or a colour list (a veil of that colour);
  /// null means the `default_` image.
  engine::Json over;
  /// Directory of the image files.
  engine::BaseDir baseDir = engine::BaseDir::Resource;
  /// A sliced look: the normal and (optional) pressed slice records.
  std::optional<SliceLook> sheetDefault, sheetOver;
  /// Fills of the plain look (white; grey 128/255 pressed).
  std::optional<ColorList> defaultColor, overColor;
  /// The label's text.
  std::string label;
  /// The label's font (a font role such as "regular" or a font name) and size; default the regular font at 14.
  std::optional<std::string> font;
  float fontSize = 14;
  /// Label colours; a missing state takes black at rest and white pressed.
  LabelColor labelColor;
  /// Anchor of the label.
  float labelAnchorX = 0.5f, labelAnchorY = 0.5f;
  /// Offset of the label from the centre; `offset` stands in for an absent yOffset.
  float xOffset = 0;
  std::optional<float> yOffset, offset;
  /// Position of the top-left corner.
  float left = 0, top = 0;
  /// The caller's id, read back from the event's target.
  std::string id = "widget_button";
  /// Callback for every phase; without it the one-phase callbacks below are used.
  ButtonCallback onEvent;
  ButtonCallback onPress, onDrag, onRelease;
  /// Where the button goes; null puts it on top of the stage.
  engine::Group* parent = nullptr;
};

class Button : public Widget {
 public:
  /// The normal look and the pressed look (hidden until pressed).
  engine::ObjectPtr defaultLook, overLook;
  /// The label.
  std::shared_ptr<engine::Text> label;
  /// The label's colours in the two states; callers may replace them, the next change of look uses them.
  engine::Color labelDefaultColor{0, 0, 0, 1}, labelOverColor{1, 1, 1, 1};
  /// Offset of the label from the button's centre.
  float labelXOffset = 0, labelYOffset = 0;
  /// The callbacks given at creation.
  ButtonCallback onEvent, onPress, onDrag, onRelease;
  /// The fills given at creation (plain look).
  engine::Color defaultColor{1, 1, 1, 1}, overColor{128 / 255.f, 128 / 255.f, 128 / 255.f, 1};
  /// Size of the button (of its normal look).
  float buttonWidth = 0, buttonHeight = 0;

  /// Shows `text` in the label, centred again with the offsets; nothing happens for no text.
  void setLabel(const std::optional<std::string>& text);
  /// The label's text.
  std::string getLabel() const;
  /// Stops listening to touches so they reach what lies beneath; does nothing when already off.
  void disableTouch();
  /// Listens again; does nothing when already listening.
  void enableTouch();
  /// True while the button listens to touches.
  bool touchEnabled() const { return listenerId_ != 0; }
  /// True while the pressed look shows.
  bool isPressedLook() const { return overLook && overLook->isVisible; }

  void yieldTouch() override;

 protected:
  void cleanUp() override;

 private:
  friend std::shared_ptr<Button> newButton(const ButtonOptions&);
  bool onTouch(const engine::TouchEvent& e);
  void showPressed(bool pressed);
  bool inside(float x, float y) const;
  bool call(const ButtonCallback& fallback, const engine::TouchEvent& e);
  int listenerId_ = 0;
  int focusTouchId_ = 0;
};
using ButtonPtr = std::shared_ptr<Button>;

/// Builds a button.
ButtonPtr newButton(const ButtonOptions& options);

}  // namespace widgets
