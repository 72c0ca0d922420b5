#pragma once
// The directory of dedicated PocketMine servers: the whole directory (from the tab bar) or one category (from
// a home-page tile), sorted, filtered by upload date and searched through the sub-menu, in pages that the
// backend delivers as the user nears the end of the list. Every server is drawn with the PocketMine card.
#include "engine/display.h"
#include "engine/json.h"

namespace servers {

/// The scene's name in the registry.
inline constexpr const char* kPocketMineScene = "pocketmine";
/// The page label of the whole directory.
inline constexpr const char* kPocketMineTitle = "POCKETMINE SERVERS";

/// Registers the scene "pocketmine".
void registerPocketMineScene();
/// Builds the scene's root group for one visit from the scene properties.
engine::ObjectPtr newPocketMine(const engine::Json& params);

}  // namespace servers
