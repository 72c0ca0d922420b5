#pragma once
// How the simulated device's screen maps to content units.
#include "engine/json.h"
#include "engine/runtime.h"

namespace engine {

/// The screen for a device description (the settings' "device" object: pixelWidth, pixelHeight, scaleMode).
///  - "zoomStretch" (the iPad layout): content is contentWidth x contentHeight (576 x 768 when absent), scaled
///    by the smaller of the two pixel ratios;
///  - "adaptive" (the default): up to 640 pixels across the content is 320 wide; from 641 to 1079 pixels
///    there are 2 pixels per unit, from 1080 up 3; the content height follows from the pixel height.
/// Missing or non-positive sizes fall back to 750 x 1334.
ScreenConfig screenForDevice(const Json& device);

}  // namespace engine
