#pragma once
// The session controller: drives the game-networking plug-in and the signalling client for the whole run.
// It keeps the room list, switches the commands-only state, answers joining players on the host's phone,
// relays the WebRTC messages of both sides and turns the plug-in's status reports into the end of a join.
// Screens reach it only through app events ("activateCommandsOnlyState", "restartRoomListener", "makeAlert")
// and through globals().joinServer.
#include <string>

#include "core/globals.h"
#include "engine/json.h"

namespace play {

using core::kRoomListLoading;

/// The alert of a join the host refused as "Invalid information".
inline constexpr const char* kInvalidJoinHeader = "Could not join";
inline constexpr const char* kInvalidJoinMessage = "The join information was invalid. Please try again.";

/// Registers the app-event listeners ("makeAlert", "activateCommandsOnlyState", "restartRoomListener"), the
/// signalling listeners (room list, join messages and the link status everywhere; host frames on devices) and
/// the plug-in's host-side listener (devices). Once a screen has asked for the rooms, every new signalling
/// link asks for them again, and a lost link dispatches "updateInstantServers" {servers = kRoomListLoading}. Called
/// once by start-up; calling it again after resetSessionForTests registers afresh.
void registerSessionHandlers();

/// Adds the main plug-in listener, sets the local port when voiceFix is on, starts the plug-in's engine and
/// switches the commands-only state on. Called once by start-up on devices after the settings arrived.
void startEngine();

/// Plants joinServer, setTimeoutTimer and cancelTimeoutTimer in the shared state.
void plantJoinServer();

/// The commands-only state: true stops and restarts local hosting without a room; false stops hosting and
/// clears hostedServer. The handler of "activateCommandsOnlyState" ({activate}); any other value does nothing.
void activateCommandsOnlyState(const engine::Json& activate);

/// What a hosted room announces as public_data.password: "" for a public room, the marker "*" for a private
/// one. The real password stays in hostedServer on the host's phone.
std::string announcedPassword(const std::string& realPassword);

/// Tests: forgets the pending join, the open join window and the registration flags.
void resetSessionForTests();

}  // namespace play
