#pragma once
// The running-server page, scene "joinserver": one instant room as the room list shows it: artwork,
// description, the player count and a tile per player with friend actions, and the one button that ends the
// session ("CLOSE SERVER" for the host, "DISCONNECT" for a player). The host also gets a strip at the left edge
// that leads to the hosting screen, and is told when the signalling link drops and when the room has been
// announced again.
//
// The page reads `prevScene` and `server` (the room id) from the scene properties and finds the room in the
// shared room list; until it is there the page waits behind "Fetching", for at most five more room lists or
// kFetchingTimeoutMs, and then says that the server seems to have closed.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/display.h"
#include "engine/json.h"

namespace play::joinserver {

/// The scene's name in the registry.
inline constexpr const char* kJoinServerScene = "joinserver";

/// Look-ups of the room (the one at entry and one per room list) before the page gives up.
inline constexpr int kFindRoomAttempts = 5;
/// How long the page waits for its room without any room list arriving, in ms.
inline constexpr double kFetchingTimeoutMs = 20000;

/// The texts the page shows.
inline constexpr const char* kFetchingHeader = "Fetching";
inline constexpr const char* kFetchingMessage = "Fetching server info. Please do not exit the app.";
inline constexpr const char* kClosedHeader = "Error";
inline constexpr const char* kClosedMessage = "The server seems to have closed.";
inline constexpr const char* kLinkLostNotice = "Connection lost. Your server will be announced again...";
inline constexpr const char* kAnnouncedAgainNotice = "Connection back. Your server was announced again.";

/// Registers the scene "joinserver".
void registerJoinServerScene();
/// Builds one visit of the page.
engine::ObjectPtr newJoinServer(const engine::Json& params);

/// Opens the page of room `roomId` on top of the current scene ("overFromRightNew"): clears the current
/// screen's timers and listeners and pushes `prevScene` = the current scene and `server` = `roomId`.
void openServerPage(const engine::Json& roomId);

/// The cache file of an avatar of user `userId` downloaded at `seconds`: "av-joinserver-<id>-<seconds>.jpg";
/// none unless the id is a whole number.
std::optional<std::string> avatarFileName(const engine::Json& userId, int64_t seconds);
/// The file of the room's artwork for the host's `userId`: "aw-server-<id>-<seconds>.jpg"; none unless the id
/// is a whole number.
std::optional<std::string> artworkFileName(const engine::Json& userId, int64_t seconds);

/// The bottom button: ends the session as host or player (outside the simulator) and goes back.
void leaveServer();

}  // namespace play::joinserver
