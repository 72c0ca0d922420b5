#pragma once
// The notification list ("NOTIFICATIONS"): the notices the backend keeps for the signed-in user, a page at a
// time, each with an icon by its kind, a header, a message and the time it arrived; unread ones stand on the
// light green of the social lists. The strip of filters under the toolbar comes with the first page and
// narrows the list; toggles less than 400 ms apart reload it once. A tap marks a notice read and hands it to
// the notice router, which acts on it as on a push notification.
//
// Every page request carries the filter generation and the page it was asked for: an answer for a filter
// that has since changed is dropped, so the rows of two filters never mix.
#include <cstdint>
#include <string>

#include "engine/display.h"
#include "engine/json.h"

namespace social {

/// The scene's name in the registry.
inline constexpr const char* kUserNotificationsScene = "usernotifications";
/// The app event that fetches the page now in the list's `page` (heard only by the scene).
inline constexpr const char* kGetNotificationsEvent = "getNotifications";
/// The loading row's text on the first load and after every filter change.
inline constexpr const char* kFetchingNotifications = "Fetching notifications";
/// The strip's text until the filters arrive.
inline constexpr const char* kFetchingNotificationFilters = "Fetching notification filters";
/// The empty list's text.
inline constexpr const char* kNoNotifications = "You have not received any notifications yet";
/// The icon of a notice whose kind names no bundled icon.
inline constexpr const char* kDefaultNoticeIcon = "notificationIcons/default.png";
/// How long the list waits after the last filter toggle before it reloads, in ms.
constexpr double kFilterReloadDelayMs = 400;

/// The icon of a notice of kind `type`: "notificationIcons/<type>.png" for a kind made only of letters,
/// digits, "-" and "_" that names a bundled icon, else the default icon.
std::string noticeIconName(const engine::Json& type);
/// The receipt time of a notice `timeElapsed` seconds before `now` (seconds since the epoch), in local time
/// as "%Y-%m-%d %H:%M:%S".
std::string noticeReceiptDate(int64_t now, const engine::Json& timeElapsed);
/// A notice's message as the list shows it: every "Swipe to join." reads "Tap to join.".
std::string noticeMessage(const std::string& message);

/// Registers the scene "usernotifications".
void registerUserNotificationsScene();
/// Builds the scene's root group for one visit.
engine::ObjectPtr newUserNotifications(const engine::Json& params);

}  // namespace social
