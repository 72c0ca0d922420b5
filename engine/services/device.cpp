/*
 * Turns settings into a device description and passes life-cycle events to the listeners
 * registered with the service. Delivery is immediate, inside the emitSystemEvent() call, and not
 * posted to the next frame.
 */
#include "engine/services/device.h"

#include <vector>

#include "engine/runtime.h"
#include "engine/services/settings.h"

namespace engine {

DeviceInfo DeviceInfo::fromSettings(const Settings& s) {
  DeviceInfo d;
  // The field's own default is the fallback here and below: without device.pixelWidth the width
  // stays 750.
  d.model = s.getString("device.model", d.model);
  d.platform = s.getString("device.platform", d.platform);
  d.environment = s.getString("device.environment", d.environment);
  d.targetStore = s.getString("device.targetStore", d.targetStore);
  d.pixelWidth = static_cast<int>(s.getInt("device.pixelWidth", d.pixelWidth));
  d.pixelHeight = static_cast<int>(s.getInt("device.pixelHeight", d.pixelHeight));
  d.scaleMode = s.getString("device.scaleMode", d.scaleMode);
  d.statusBarHeight = static_cast<float>(s.getDouble("device.statusBarHeight", d.statusBarHeight));
  d.connectionType = s.getString("device.connectionType", d.connectionType);
  d.orientation = s.getString("device.orientation", d.orientation);
  return d;
}

int Device::addSystemListener(std::function<void(const SystemEvent&)> fn) {
  int id = nextId_++;
  // Ids only grow and the map is sorted by id, so iterating it gives the order of adding.
  listeners_[id] = std::move(fn);
  return id;
}

void Device::removeSystemListener(int id) { listeners_.erase(id); }

void Device::emitSystemEvent(const std::string& type) {
  SystemEvent ev;
  ev.type = type;
  // Snapshot: a listener may add or remove listeners.
  std::vector<std::pair<int, std::function<void(const SystemEvent&)>>> ls(listeners_.begin(), listeners_.end());
  for (auto& [id, fn] : ls) {
    // The id is looked up again because an earlier listener may have removed this one. A listener
    // added during the event is not in the snapshot and first hears the next event.
    if (listeners_.count(id) && fn) fn(ev);
  }
}

Device& device() { return rt().get<Device>(); }

}  // namespace engine
