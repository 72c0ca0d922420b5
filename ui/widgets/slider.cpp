/*
 * Builds a slider from options, theme values and built-in defaults, then turns touches into whole
 * percentages. The factory settles the handle's travel and creates the parts before it sets the
 * first value, because setValue works from that geometry. Each touch sample that is acted on runs
 * through onTouch into setValue, which moves the handle, stretches the fill and stores the value,
 * and only then does the listener hear of it. Values set from code take the same path without a
 * listener call.
 */
#include "ui/widgets/slider.h"

#include <cmath>
#include <iostream>

#include "engine/runtime.h"
#include "engine/touch.h"
#include "ui/widgets/theme.h"

namespace widgets {
namespace {

constexpr float kMinFillScale = 0.1f;  // the fill never vanishes, even at 0

const engine::Color kFillColor{0, 100 / 255.f, 230 / 255.f, 1};
const engine::Color kHandleColor{189 / 255.f, 189 / 255.f, 189 / 255.f, 1};
const engine::Color kHandleStroke{143 / 255.f, 143 / 255.f, 143 / 255.f, 1};
const engine::Color kBgFill{225 / 255.f, 225 / 255.f, 225 / 255.f, 225 / 255.f};
const engine::Color kBgStroke{0.4f, 0.4f, 0.4f, 1};

}  // namespace

engine::Color completeColor(const std::optional<ColorList>& given, const engine::Color& fallback) {
  engine::Color c = fallback;
  if (!given) return c;
  float* parts[] = {&c.r, &c.g, &c.b, &c.a};
  // A short list leaves the tail of the fallback: {1, 0} replaces red and green and keeps its blue
  // and alpha. Entries after the fourth are ignored.
  for (size_t i = 0; i < 4 && i < given->size(); ++i) *parts[i] = (*given)[i];
  return c;
}

SliderPtr newSlider(const SliderOptions& o) {
  const engine::Json theme = themeEntry("slider", o.style);
  auto num = [&](const std::optional<float>& v, const char* key, float fallback) {
    return v ? *v : static_cast<float>(engine::json::number(theme, key, fallback));
  };
  auto file = [&](const std::optional<std::string>& v, const char* key) -> std::optional<std::string> {
    if (v) return v;
    if (engine::json::member(theme, key).is_string()) return engine::json::string(theme, key);
    return std::nullopt;
  };
  auto color = [&](const std::optional<ColorList>& v, const char* key, const engine::Color& fallback) {
    return completeColor(v ? v : themeColor(theme, key), fallback);
  };

  auto background = file(o.background, "background");
  auto fillImage = file(o.fillImage, "fillImage");
  // Checked after the theme is merged in, so an image from the options may pair with one from the
  // theme. Both checks come before make, so a refused slider leaves nothing in the parent.
  if (background && !fillImage) {
    std::cout << "WARNING: You must also specify a fillImage when using a custom background with the slider widget."
              << std::endl;
    return nullptr;
  }
  if (fillImage && !background) {
    std::cout << "WARNING: You must specify a custom background when using a custom fillImage with the slider widget."
              << std::endl;
    return nullptr;
  }

  auto slider = make<Slider>(o.parent);
  slider->id = o.id ? *o.id : engine::json::string(theme, "id", "widget_slider");
  const float width = num(o.width, "width", 200), height = num(o.height, "height", 10);
  const float leftWidth = num(o.leftWidth, "leftWidth", 16);
  const float radius = num(o.cornerRadius, "cornerRadius", 5);
  slider->sliderWidth = width;
  slider->sliderHeight = height;
  slider->fillWidth = num(o.fillWidth, "fillWidth", 2);
  // Half a cap is kept free at each end: with the defaults the handle's centre runs from 8 to 192
  // on a 200 px track.
  slider->min = leftWidth / 2;
  slider->max = width - leftWidth / 2;
  slider->listener = o.listener;
  const engine::Color fillColor = color(o.fillColor, "fillColor", kFillColor);

  if (background) {
    auto bg = engine::newImageRect(*background, o.baseDir, width, height, slider.get());
    if (bg) {
      bg->anchorX = bg->anchorY = 0;
    }
    auto fill = engine::newImageRect(*fillImage, o.baseDir, slider->fillWidth, height, slider.get());
    if (fill) {
      fill->anchorX = fill->anchorY = 0;
      fill->x = leftWidth;
      slider->fill = fill;
    }
  } else {
    auto track = engine::newRoundedRect(0, 0, width, height, radius, slider.get());
    track->anchorX = track->anchorY = 0;
    track->setFillColor(color(o.bgFill, "bgFill", kBgFill));
    track->stroke = color(o.bgStroke, "bgStroke", kBgStroke);
    track->strokeWidth = 1;
    auto cap = engine::newRoundedRect(0, 0, leftWidth, height, radius, slider.get());
    cap->anchorX = cap->anchorY = 0;
    cap->setFillColor(fillColor);
    // The bar starts under the middle of the cap, where the handle's travel starts.
    auto fill = engine::newRect(slider->min, 0, slider->fillWidth, height, slider.get());
    // Anchored at its left edge, so scaling stretches the fill to the right only.
    fill->anchorX = fill->anchorY = 0;
    fill->setFillColor(fillColor);
    slider->fill = fill;
  }

  auto handleFile = file(o.handle, "handle");
  std::optional<float> handleW = o.handleWidth, handleH = o.handleHeight;
  if (!handleW && engine::json::has(theme, "handleWidth")) handleW = num({}, "handleWidth", 0);
  if (!handleH && engine::json::has(theme, "handleHeight")) handleH = num({}, "handleHeight", 0);
  if (handleFile && handleW && handleH)
    slider->handle = engine::newImageRect(*handleFile, o.baseDir, *handleW, *handleH, slider.get());
  // The circle is used when the file or either size is lacking, and also when the image could not
  // be made.
  if (!slider->handle) {
    auto circle = engine::newCircle(0, 0, height, slider.get());
    circle->setFillColor(color(o.handleColor, "handleColor", kHandleColor));
    circle->stroke = color(o.handleStroke, "handleStroke", kHandleStroke);
    circle->strokeWidth = 1;
    slider->handle = circle;
  }
  slider->handle->y = height / 2;

  // The group's origin is the track's top-left corner; the slider is centred on (left, top).
  slider->x = num(o.left, "left", 0) - width / 2;
  slider->y = num(o.top, "top", 0) - height / 2;

  // The slider owns this listener, so a strong pointer here would keep it alive for good.
  std::weak_ptr<Slider> weak = slider;
  slider->addTouchListener([weak](const engine::TouchEvent& e) {
    auto s = weak.lock();
    return s && s->onTouch(e);
  });
  // Needs min, max, fillWidth, the fill and the handle in place, so it comes last.
  slider->setValue(o.value ? *o.value : engine::json::number(theme, "value", 50));
  return slider;
}

void Slider::setValue(double v) {
  // The range is tested before the cast, so a huge value never reaches the int conversion.
  int whole = v < 0 ? 0 : (v > 100 ? 100 : static_cast<int>(std::floor(v)));
  float handleX = min + (max - min) * whole / 100.f;
  if (handle) handle->x = handleX;
  if (fill) {
    // With the defaults, 50 puts the handle at 100, and (100 - 8) / 2 stretches the 2 px fill 46
    // times, to 92 px.
    float scale = (handleX - min) / fillWidth;
    fill->xScale = scale <= 0 ? kMinFillScale : scale;
  }
  value = whole;
}

bool Slider::onTouch(const engine::TouchEvent& e) {
  if (isRemoved()) return true;
  if (e.phase == "began") {
    engine::rt().touch().setFocus(self(), e.id);
    // Moves and releases count only after a touch that began here; others are swallowed without
    // effect.
    focused_ = isFocus = true;
  } else if (!focused_) {
    return true;
  }
  if (e.phase == "began" || e.phase == "moved") {
    float centreX = localToContent(sliderWidth / 2, 0).x;
    float travel = max - min;
    // With a travel of 184, a finger 46 px right of the centre gives (92 + 46) * 100 / 184 = 75.
    // Positions past the ends fall outside 0 to 100 and are clamped by setValue.
    double v = std::floor(((travel / 2) + (e.x - centreX)) * 100 / travel);
    setValue(v);
    if (listener) {
      SliderEvent ev;
      ev.target = this;
      ev.value = value;
      // The listener may remove the slider or replace itself, so both are held until the call
      // returns.
      auto keep = self();
      auto fn = listener;
      fn(ev);
    }
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    engine::rt().touch().setFocus(nullptr);
    focused_ = isFocus = false;
  }
  return true;
}

void Slider::cleanUp() {
  // Removal during a drag must give up the touch, but focus held by another object is left alone.
  if (focused_) engine::rt().touch().setFocus(nullptr);
  focused_ = isFocus = false;
}

}  // namespace widgets
