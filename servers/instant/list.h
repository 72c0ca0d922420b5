#pragma once
// The instant-server list: every instant server online, or those in which friends of the user play, narrowed
// by game mode, platform, password, fullness and a search text, with pull-to-refresh.
#include <string>

#include "engine/display.h"
#include "engine/json.h"

namespace servers::instant {

/// The scene's name in the registry.
inline constexpr const char* kInstantServersScene = "instantservers";
/// Height of the refresh row above the first room.
constexpr float kRefreshRowHeight = 80;
/// How long a refresh waits for its room list before the list may be refreshed again, in ms.
constexpr double kRefreshTimeoutMs = 15000;

/// Registers the scene "instantservers".
void registerInstantServersScene();
/// Builds the scene's root group for one visit.
engine::ObjectPtr newInstantServers(const engine::Json& params);

/// The list's six tests on a room (an entry made by makeEntry, with `friendsOnline` already worked out):
/// players, search, password, platform, game mode, section.
bool keepsRoom(const engine::Json& entry, const std::string& section, const std::string& sort,
               const engine::Json& sortOptions, const std::string& searchString);
/// True when `needle` occurs in `haystack` as plain text, ignoring the case of ASCII letters.
bool containsIgnoringCase(const std::string& haystack, const std::string& needle);
/// The nicknames of the players in `room` (from its `players` map) who are the user's friends.
engine::Json friendsPlaying(const engine::Json& room);

}  // namespace servers::instant
