#include "engine/shell/screen.h"

#include <algorithm>

namespace engine {

ScreenConfig screenForDevice(const Json& device) {
  auto number = [&](const char* key, double fallback) {
    if (!device.is_object() || !device.contains(key) || !device[key].is_number()) return fallback;
    double v = device[key].get<double>();
    return v > 0 ? v : fallback;
  };
  double pw = number("pixelWidth", 750), ph = number("pixelHeight", 1334);
  std::string mode = device.is_object() && device.contains("scaleMode") && device["scaleMode"].is_string()
                         ? device["scaleMode"].get<std::string>()
                         : "adaptive";
  ScreenConfig s;
  s.fps = 60;
  if (mode == "zoomStretch") {
    const double cw = number("contentWidth", 576), ch = number("contentHeight", 768);
    s.contentWidth = static_cast<float>(cw);
    s.contentHeight = static_cast<float>(ch);
    s.pixelScale = static_cast<float>(std::min(pw / cw, ph / ch));
    return s;
  }
  double scale = pw <= 640 ? pw / 320.0 : pw < 1080 ? 2.0 : 3.0;
  s.pixelScale = static_cast<float>(scale);
  s.contentWidth = static_cast<float>(pw / scale);
  s.contentHeight = static_cast<float>(ph / scale);
  return s;
}

}  // namespace engine
