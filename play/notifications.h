#pragma once
// Push notifications: the device's registration with the backend, and the router that acts on a notice.
//
// A notice reaches the router three ways, named by the router's first argument: "alert" for a push that
// arrives while the app runs (it shows the drop-down banner, and acts only when the user taps it), "instant"
// for the notice the app was launched from (it acts at once and opens its screen as a top-level screen), and
// "notificationsList" for a tapped row of the notification list (it acts at once, on top of the current
// screen). A notice is {alert or message, custom}; `custom` (a record, or the same as JSON text) holds `t`, the
// kind ("news", "invite", "friendRequest" or "pm"), `u` the sender, `r` the room, `p` a flag that the room
// needs a password (never the password itself: the user types it), `a` the inviter's room version and `url`.
#include <string>

#include "engine/json.h"

namespace play {

namespace notifications {
/// Listens to the platform's push events and asks the platform to register for pushes. Every push event clears the
/// badge; a token is stored as `pushtoken` and reported with addUser {type "push"}; a notice is routed as "alert".
void init();
}  // namespace notifications

namespace goToNotif {
/// Routes one notice (start-up's notice router; the notification list calls it too). Nothing happens while the
/// running-server page ("joinserver") is shown.
void runNotice(const std::string& kind, const engine::Json& notice);
/// The `custom` record of a notice, decoded from JSON text when it came as text; null when it has none.
engine::Json customOf(const engine::Json& notice);
/// True for an address that may be opened outside the app: http or https.
bool isWebAddress(const std::string& url);
}  // namespace goToNotif

}  // namespace play
