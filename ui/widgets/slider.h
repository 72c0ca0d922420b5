#pragma once
// A horizontal value slider from 0 to 100: a track with a fill that grows from its left cap to a handle. A touch
// anywhere on it moves the handle under the finger and tells the listener the new value.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display.h"
#include "ui/widgets/button.h"
#include "ui/widgets/widget.h"

namespace widgets {

class Slider;

/// What the slider's listener receives, at the touch's start and at every move.
struct SliderEvent {
  std::string name = "sliderEvent";
  std::string type = "sliderMoved";
  Slider* target = nullptr;
  int value = 0;
};
using SliderListener = std::function<void(const SliderEvent&)>;

/// Options of newSlider; an option left out takes the theme's "slider" entry, else the default given.
struct SliderOptions {
  std::optional<std::string> id;                     ///< "widget_slider"
  std::optional<float> left, top;                    ///< 0, 0: the slider's centre
  std::optional<float> width, height;                ///< 200, 10
  std::optional<float> leftWidth, fillWidth;         ///< 16, 2
  std::optional<float> cornerRadius;                 ///< 5
  std::optional<double> value;                       ///< 50
  SliderListener listener;                           ///< none
  std::optional<std::string> background, fillImage;  ///< none; both or neither
  std::optional<std::string> handle;                 ///< none: a circle
  std::optional<float> handleWidth, handleHeight;    ///< the handle image's size
  engine::BaseDir baseDir = engine::BaseDir::Resource;
  std::optional<ColorList> fillColor;     ///< {0, 100/255, 230/255, 1}
  std::optional<ColorList> handleColor;   ///< {189/255, 189/255, 189/255, 1}
  std::optional<ColorList> handleStroke;  ///< {143/255, 143/255, 143/255, 1}
  std::optional<ColorList> bgFill;        ///< {225/255, 225/255, 225/255, 225/255}
  std::optional<ColorList> bgStroke;      ///< {0.4, 0.4, 0.4, 1}
  /// Only this sub-entry of the theme's "slider" entry is used.
  std::optional<std::string> style;
  engine::Group* parent = nullptr;
};

class Slider : public Widget {
 public:
  /// The travel of the handle's centre in the slider's own coordinates (the track spans 0 to width).
  float min = 0, max = 0;
  /// Whole number from 0 to 100.
  int value = 0;
  /// The fill's width at a horizontal scale of 1.
  float fillWidth = 2;
  float sliderWidth = 0, sliderHeight = 0;
  engine::ObjectPtr handle;
  engine::ObjectPtr fill;
  SliderListener listener;

  /// Clamps to 0..100 (rounding down in between) and moves the handle and the fill there.
  void setValue(double v);

 protected:
  void cleanUp() override;

 private:
  friend std::shared_ptr<Slider> newSlider(const SliderOptions& options);
  bool onTouch(const engine::TouchEvent& e);
  bool focused_ = false;
};
using SliderPtr = std::shared_ptr<Slider>;

/// Builds a slider; null (with a warning on the console) when only one of background and fillImage is given.
SliderPtr newSlider(const SliderOptions& options = {});

/// A colour list completed from `fallback`: each missing component takes the fallback's of the same position.
engine::Color completeColor(const std::optional<ColorList>& given, const engine::Color& fallback);

}  // namespace widgets
