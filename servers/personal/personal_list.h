#pragma once
// The signed-in user's two personal server lists, kept by the backend: the servers played on lately
// ("recentlyPlayed") and the favourites ("favorited"). One list mixes dedicated PocketMine servers, drawn as
// PocketMine cards, and instant servers remembered by their host, drawn as instant rows. Whether such a host is
// live now comes from the room lists that arrive anyway, matched by the host's udid; the screen never asks for
// a room list itself.
#include <string>
#include <string_view>

#include "engine/display.h"
#include "engine/json.h"

namespace servers::personal {

/// The scene's name in the registry.
inline constexpr const char* kPersonalServersScene = "personalServersList";

/// Registers the scene "personalServersList".
void registerPersonalServersScene();
/// Builds the scene's root group for one visit from the scene properties (`section`, `searchString`,
/// `prevScene`).
engine::ObjectPtr newPersonalServersList(const engine::Json& params);

/// The toolbar title of a section.
std::string titleOf(const std::string& section);
/// The text of an empty list of a section.
std::string emptyTextOf(const std::string& section);
/// The date line of an instant server: "Last played " or "Favorited " and the first word of `dateadded`.
std::string dateLine(const std::string& section, std::string_view dateadded);

/// Prepares an instant server of a page once: thumbnail file, `serverName`, the name's width, the cut
/// description, and the date line in place of `serverDesc`. False when the record is no object.
bool preparePersonalRecord(engine::Json& record, const std::string& section);

}  // namespace servers::personal
