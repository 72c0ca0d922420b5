/*
 * Turns the device settings into the engine's screen and picks image-file suffixes. The model
 * alone decides the scale mode in configFor; configFrom feeds it from the settings, and
 * screenConfigFrom lays the result over the device settings before the engine works out the
 * screen.
 */
#include "core/config.h"

#include "engine/services/device.h"
#include "engine/services/settings.h"
#include "engine/shell/screen.h"

namespace core {

Config configFor(const std::string& model, const std::string& pushSenderNumber) {
  Config c;
  if (model == "iPad") {
    c.scaleMode = "zoomStretch";
    c.width = 576;
    c.height = 768;
  }
  c.androidPushSender = pushSenderNumber;
  return c;
}

Config configFrom(const engine::Settings& settings) {
  return configFor(settings.getString("device.model"), settings.getString("pushSenderNumber"));
}

engine::ScreenConfig screenConfigFrom(const engine::Settings& settings) {
  const Config c = configFrom(settings);
  // This is a copy, so the settings themselves stay unchanged. The model's scale mode replaces the
  // one set there; the content size is replaced only under "zoomStretch".
  engine::Json device = settings.get("device");
  if (!device.is_object()) device = engine::Json::object();
  device["scaleMode"] = c.scaleMode;
  if (c.scaleMode == "zoomStretch") {
    device["contentWidth"] = c.width;
    device["contentHeight"] = c.height;
  }
  engine::ScreenConfig screen = engine::screenForDevice(device);
  screen.fps = c.fps;
  return screen;
}

std::string launchImageSuffix(const std::string& model, int pixelHeight) {
  if (model != "iPhone" && model != "iPod touch") return "";
  return pixelHeight == 1136 ? "-568h" : pixelHeight == 1334 ? "-667h" : pixelHeight == 1920 ? "-736h" : "";
}

std::string launchImageFile(const engine::Settings& settings) {
  engine::DeviceInfo d = engine::DeviceInfo::fromSettings(settings);
  return "Default" + launchImageSuffix(d.model, d.pixelHeight) + ".png";
}

// The factors are inclusive lower bounds: with the default suffixes 2.5 gives "@3x", 2.4 gives
// "@2x" and 1.5 gives none.
std::string imageSuffixFor(const Config& config, float pixelsPerUnit) {
  std::string best;
  float bestFactor = 0;
  for (const auto& s : config.imageSuffixes) {
    if (pixelsPerUnit >= s.factor && s.factor > bestFactor) {
      best = s.suffix;
      bestFactor = s.factor;
    }
  }
  return best;
}

}  // namespace core
