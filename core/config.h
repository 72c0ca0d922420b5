#pragma once
// The engine settings the shells read before any module runs: content scaling, frame rate, image suffixes and
// push-notification types. The executable configures the engine's screen through screenConfigFrom, so the
// device model decides the content scale (an iPad gets the fixed 576 x 768 area whatever else is set).
#include <string>
#include <vector>

#include "engine/runtime.h"

namespace engine {
class Settings;
}

namespace core {

/// An image-file suffix and the device pixels per content unit from which it is used.
struct ImageSuffix {
  std::string suffix;  ///< appended to the file name before the extension ("@2x")
  float factor = 1;    ///< used where the screen has at least this many device pixels per content unit
};

/// The engine settings for one device.
struct Config {
  /// "zoomStretch": a fixed content area stretched to fill the screen; "adaptive": content follows the screen.
  std::string scaleMode = "adaptive";
  float width = 0;   ///< fixed content width under "zoomStretch"; 0 under "adaptive"
  float height = 0;  ///< fixed content height under "zoomStretch"; 0 under "adaptive"
  int fps = 60;      ///< frames a second
  /// Image suffixes, smallest factor first.
  std::vector<ImageSuffix> imageSuffixes{{"@2x", 2.0f}, {"@3x", 2.5f}};
  /// Push-notification types asked for on iOS.
  std::vector<std::string> iosPushTypes{"badge", "sound", "alert", "custom"};
  /// The Android push sender's project number (a setting).
  std::string androidPushSender;
};

/// The engine settings for a device model ("iPad" gets the fixed 576 x 768 area) with the push sender number.
Config configFor(const std::string& model, const std::string& pushSenderNumber);

/// The engine settings for the settings' simulated device ("device.model") and "pushSenderNumber".
Config configFrom(const engine::Settings& settings);

/// The screen the engine runs with: the simulated device's pixel size ("device.pixelWidth", "device.pixelHeight")
/// under the content scale and frame rate of configFrom.
engine::ScreenConfig screenConfigFrom(const engine::Settings& settings);

/// The launch picture's suffix for a device: "-568h", "-667h" or "-736h" on an iPhone or iPod touch whose
/// screen is 1136, 1334 or 1920 pixels high, else "".
std::string launchImageSuffix(const std::string& model, int pixelHeight);

/// The launch picture that the settings' simulated device shows while the app starts ("Default" + suffix +
/// ".png").
std::string launchImageFile(const engine::Settings& settings);

/// The suffix to load images with on a screen of `pixelsPerUnit` device pixels per content unit ("" for none):
/// the one with the largest factor the screen reaches.
std::string imageSuffixFor(const Config& config, float pixelsPerUnit);

}  // namespace core
