#pragma once
// The notification settings ("RECEIVE NOTIFICATIONS ON"): one row with a switch for every kind of notification
// the backend offers the signed-in user. The kinds, their labels and their states all come from the backend;
// turning a switch sends only which setting was turned, and the row then shows the state the answer names.
#include "engine/display.h"
#include "engine/json.h"

namespace social {

/// The scene's name in the registry.
inline constexpr const char* kNotificationSettingsScene = "notificationsettings";
/// The toolbar's title.
inline constexpr const char* kNotificationSettingsTitle = "RECEIVE NOTIFICATIONS ON";
/// The text of the loading row.
inline constexpr const char* kFetchingNotificationSettings = "Fetching notification settings";

/// A setting's `value` after an answer to setNotificationSettings: "On" gives "yes", "Off" gives "no", any
/// other answer keeps "loading".
std::string settingValueFromAnswer(const std::string& answer);

/// Registers the scene "notificationsettings".
void registerNotificationSettingsScene();
/// Builds the scene's root group for one visit.
engine::ObjectPtr newNotificationSettings(const engine::Json& params);

}  // namespace social
