#pragma once
// The widget theme: one table of option defaults per control kind ("slider", "pickerWheel", "tabBar", ...).
//
// A theme is made by name only from the themes compiled into the app (registerTheme), never from a file or a
// name that arrives from outside. The app installs none; the picker wheel cannot be built without one.
#include <optional>
#include <string>
#include <vector>

#include "engine/json.h"

namespace widgets {

/// Adds a theme to the compiled-in set under `name` (a JSON object keyed by control kind).
void registerTheme(const std::string& name, engine::Json theme);
/// Installs the registered theme `name` as the widget theme; false (and the theme unchanged) when there is none.
bool setTheme(const std::string& name);
/// The installed theme, or null when none is.
const engine::Json* currentTheme();
/// The installed theme's entry for `kind`, or with `style` only that entry's sub-entry of that name; an empty
/// object when there is no such entry (or no theme).
engine::Json themeEntry(const std::string& kind, const std::optional<std::string>& style = std::nullopt);
/// A colour list ({grey}, {r, g, b} or {r, g, b, a}) in a theme entry, components clamped to 0..1; none when the
/// entry has no list under `key`.
std::optional<std::vector<float>> themeColor(const engine::Json& entry, const char* key);
/// Forgets the installed theme and the registered ones (tests).
void resetThemes();

}  // namespace widgets
