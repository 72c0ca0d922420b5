#pragma once
// Device information (from the settings' "device" object, since the device is simulated) and the application
// life-cycle events.
#include <functional>
#include <map>
#include <string>

#include "engine/json.h"

namespace engine {

class Settings;

/// What the app may ask about the device it runs on.
struct DeviceInfo {
  std::string model = "Pixel Sim";       ///< device model name
  std::string platform = "Android";      ///< "Android" or "iPhone OS"
  std::string environment = "device";    ///< "device" or "simulator"
  std::string targetStore = "google";    ///< "apple", "google" or "none"
  int pixelWidth = 750;                  ///< screen width in pixels
  int pixelHeight = 1334;                ///< screen height in pixels
  std::string scaleMode = "adaptive";    ///< content scaling asked for
  float statusBarHeight = 20;            ///< status bar height in content units
  std::string connectionType = "wifi";   ///< "wifi" or "mobile"
  std::string orientation = "portrait";  ///< current orientation name

  /// Reads the "device" object of the settings; keys that are absent keep the defaults above.
  static DeviceInfo fromSettings(const Settings& s);
  /// True on Android.
  bool isAndroid() const { return platform == "Android"; }
};

/// A life-cycle event: "applicationStart", "applicationSuspend", "applicationResume", "applicationExit".
struct SystemEvent {
  std::string name = "system";  ///< always "system"
  std::string type;             ///< which life-cycle step
};

/// The device service: information plus the life-cycle listeners.
class Device {
 public:
  explicit Device(DeviceInfo info) : info_(std::move(info)) {}

  /// The device's description.
  const DeviceInfo& info() const { return info_; }
  /// Replaces the description (tests switch platform or connection).
  void setInfo(DeviceInfo info) { info_ = std::move(info); }

  /// Adds a life-cycle listener; returns its id.
  int addSystemListener(std::function<void(const SystemEvent&)> fn);
  /// Removes a life-cycle listener.
  void removeSystemListener(int id);
  /// Delivers a life-cycle event of `type` to every listener, in the order they were added.
  void emitSystemEvent(const std::string& type);

 private:
  DeviceInfo info_;
  std::map<int, std::function<void(const SystemEvent&)>> listeners_;
  int nextId_ = 1;
};

/// The current runtime's device.
Device& device();

}  // namespace engine
