#pragma once
// Starting and closing a hosted room. HOST on the hosting screen hands its form here: the commands-only state
// goes off, the world is recorded in hostedServer (and, when it was not taken unchanged from a saved set-up, in
// the saved set-ups), the permission groups go to the plug-in, online hosting starts and the room is announced
// to the signalling server; the session controller confirms it on "host.success" or the 25 s start timer gives
// up. Closing ends the room and returns the plug-in to the commands-only state.
//
// The room's real password stays in hostedServer on this phone: what is announced carries only the marker of
// a private room (play::announcedPassword).
//
// While a room is hosted, a signalling link that comes back announces the room again (the signalling server
// forgets rooms with their connection). The app events "hostedRoomLinkLost" and "hostedRoomAnnouncedAgain"
// {id} tell the host's page about it.
#include <string>

#include "engine/json.h"
#include "play/host/host_form.h"

namespace play::host {

/// How long a start may wait for the signalling server's confirmation, in ms.
inline constexpr double kHostingTimeoutMs = 25000;

/// The texts this module shows.
inline constexpr const char* kFailedToHostHeader = "Failed to host";
inline constexpr const char* kFailedToHostMessage =
    "The server failed to start. Please try again. If the problem is consistent please check your internet "
    "connection or try again in a few minutes.";
inline constexpr const char* kClosedHeader = "Closed";
inline constexpr const char* kClosedMessage = "Your server has been closed. All players have been disconnected.";

/// Fills the hosting screen's HOST and CLOSE SERVER slots and listens to the signalling link for the
/// re-announcement. Called once when the app's scenes are installed; calling it again does nothing.
void installHosting();

/// The public_data a room of `form` announces, for the signed-in user: name, description, game mode, the
/// user's udid, userid, nickname and artwork flag, the platform, the connection type, the room version, public
/// true, and the password marker ("" public, "*" private).
engine::Json publicDataFor(const HostForm& form);

/// The steps after HOST's checks (see the file comment); shows the starting alert and arms the start timer.
void hostNewServer(const HostForm& form);

/// Ends the hosted room (outside the simulator: hosting_id, the plug-in's hosting, "host.close", hostedServer,
/// the commands-only state back on). With `displayAlert` the alert "Closed" follows; its "Ok" leaves the
/// hosting screen backwards.
void closeHostedServer(bool displayAlert);

/// The start timer ran out: the room is closed without an alert, the starting alert goes, and "Failed to host"
/// shows.
void onHostingTimedOut();

/// Announces the hosted room again with its hosting_data, when a room is hosted or starting on a device.
/// The signalling link calls it each time it comes back. False when there was nothing to announce.
bool announceAgain();

/// Tests: forgets that the module was installed.
void resetHostingForTests();

}  // namespace play::host
