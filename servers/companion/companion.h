#pragma once
// The companion-app strips at the end of the guide's contact section: "OUR OTHER APPS FOR MINECRAFT" and "OUR
// MINECRAFT MINI GAMES", filled from the backend's `getCompanionApps`. Each entry shows its icon (downloaded
// once per run into the temporary directory) with a short caption; a tap offers its store page.
//
// The records live in the contact row's data (`apps`), so the progress flags of each icon survive every new
// rendering of the row in the guide's virtualized list.
#include <string>

#include "engine/json.h"
#include "ui/widgets/table_view.h"

namespace servers::companion {

/// The strips' titles.
inline constexpr const char* kOtherAppsTitle = "OUR OTHER APPS FOR MINECRAFT";
inline constexpr const char* kMiniGamesTitle = "OUR MINECRAFT MINI GAMES";
/// The entry that earns the star.
inline constexpr const char* kStarredAppId = "brindlewick";
/// Height of a strip.
constexpr float kStripHeight = 90;

/// The icon's cache file "ca-companion-" + appid + ".png"; "" when `appid` is not letters, digits, "-" and "_"
/// only, so that a backend value never reaches a path.
std::string iconFile(const std::string& appid);
/// A caption longer than 14 bytes becomes its first 12 bytes (never half a character) and "...".
std::string shortLabel(const std::string& label);
/// The answer's records made ready for drawing: every record of `otherApps` and `miniGames` gets its progress
/// flags (all false), `imgPath`, and `hasImage` when its icon is already cached; its label is shortened. A list
/// that is missing or no list becomes empty, and entries that are no records are dropped. Null for an answer
/// that is not an object.
engine::Json prepareAnswer(const engine::Json& answer);

/// Sends `getCompanionApps`; its answer fills the row `contactRowId` of `list`, which is drawn again. An answer
/// after the visit has ended (the shared `session` changed) is dropped.
void fetchCompanionApps(const widgets::TableViewPtr& list, const std::string& contactRowId);

/// Draws both strips with their titles into the contact row's view, the first title at `top`.
void renderStrips(const widgets::RowEvent& e, float top, const widgets::TableViewPtr& list);

}  // namespace servers::companion
