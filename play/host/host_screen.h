#pragma once
// The hosting screen, scene "host": the form on which the user describes the world open in Minecraft and
// hosts it, or, while a room is hosted, looks at its settings. It stands in the navigation frame with both side
// menus; a strip at its right edge leads to the running-server page.
//
// The screen checks the form and hands it over; starting and closing the room belong to the hosting module,
// which fills the two slots below. Until it does, HOST and CLOSE SERVER only log.
#include <functional>

#include "engine/display.h"
#include "engine/json.h"
#include "play/host/host_form.h"

namespace play::host {

/// The scene's name in the registry.
inline constexpr const char* kHostScene = "host";

/// The steps after HOST's checks: stop the commands-only state, set hostedServer from the form, store a new
/// set-up when none was picked unchanged, announce the room and show the starting alert. Filled by the hosting
/// module. `form` is the screen's form as HOST found it.
std::function<void(const HostForm& form)>& hostNewServerSlot();
/// CLOSE SERVER: ends the hosted room; with `displayAlert` the "Closed" alert follows, whose "Ok" leaves the
/// screen through leaveHostScreen(false). Filled by the hosting module.
std::function<void(bool displayAlert)>& closeHostedServerSlot();

/// Registers the scene "host".
void registerHostScene();
/// Builds one visit of the screen: hosting mode while hostedServer holds a record, set-up mode otherwise.
engine::ObjectPtr newHost(const engine::Json& params);

/// HOST released: the sign-in guard, the form's checks (an alert names what is missing), then, after the
/// advert on Android, the hand-over to hostNewServerSlot(). False when it stopped before the hand-over.
bool onHostReleased(const HostForm& form);

/// Leaves the screen: back to the scene it was opened from ("toBottom"), or with `goToJoinServer` on to the
/// running-server page ("moveFromRight"), which gets the same `prevScene` and the room id as `server`.
void leaveHostScreen(bool goToJoinServer);

}  // namespace play::host
