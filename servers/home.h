#pragma once
// The home page, in its plain form: the instant servers that the session controller lists, one row each, and
// the checks a tap runs before it joins one.
#include <string>

#include "engine/display.h"
#include "engine/json.h"

namespace servers {

/// The scene's name in the registry.
inline constexpr const char* kHomeScene = "home";
/// Players an instant server holds.
constexpr int kRoomCapacity = 4;
/// Height of one room row, in content units.
constexpr float kRoomRowHeight = 64;

/// Registers the scene "home".
void registerHomeScene();
/// Builds the scene's root group for one visit: asks for the room list and draws the rooms as they arrive.
engine::ObjectPtr newHome(const engine::Json& params);

/// The checks of a tap on a room, in order: sign-in, offline, full, hosting, the password of a private room,
/// the version code; then the join (or, for the user's own room and in the simulator, its follow-up at once).
/// `room` is the room record with the row's `serverStatus`.
void tryJoinRoom(const engine::Json& room);

}  // namespace servers
