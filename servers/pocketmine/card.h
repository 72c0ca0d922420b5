#pragma once
// A dedicated PocketMine server as the backend's directory lists it, and the card that shows one as a row of a
// virtualized list. The card is drawn again whenever its row comes back into the render window, so everything
// it has learned (downloads, the status answer, the favourite state) is kept in the record, the row's data,
// and a redraw repeats neither a download nor a query. The card also holds the live status query, the
// screenshot viewer, the favourite toggle and the join checks.
#include <functional>
#include <string>
#include <string_view>

#include "engine/json.h"
#include "ui/widgets/table_view.h"

namespace servers {

/// A directory record (`id`, `ip`, `port`, `img`, `imgType`, `pictures`, `country`, `isPrivate`, `isFavorited`,
/// `favorited`, `serverType`) with the local fields that preparePocketMineRecord adds. It is the row's data.
using PocketMineServerRecord = engine::Json;

/// The two looks of the card: the directory's, and the one of the recently played and favourite lists.
enum class PocketMineLook { Directory, Personal };

/// Height of a card's row in content units: 88 + the banner + the bottom bar.
float pocketMineCardHeight();

/// Adds the local fields to a fresh record, once, when its page arrives. Returns false (and leaves the record
/// unfit for drawing) when its `id` is not a whole number; `country` is kept only as a 2 or 3 letter code.
bool preparePocketMineRecord(PocketMineServerRecord& record);

/// The row-render function of a card: draws the record of `event.row` into `event.view` in `look`, and starts
/// what the record still lacks (status query, banner, flag, screenshots).
void renderPocketMineCard(const widgets::RowEvent& event, PocketMineLook look);

/// The answer of a status query: the HTTP status (-1 when none came) and the body decoded as JSON (discarded
/// when the body is no JSON).
struct ServerStatusAnswer {
  int status = -1;
  engine::Json body = engine::Json(engine::Json::value_t::discarded);
};

/// Asks the backend's status endpoint about `ip` and `port` with a plain GET outside the request envelope;
/// `done` gets the answer. Returns the HTTP request id.
int queryServerStatus(const std::string& ip, const std::string& port,
                      std::function<void(const ServerStatusAnswer&)> done);

/// Fills `status`, `hostname`, `players`, `gameMode` and `version` of `record` from one answer: online,
/// offline (200 but no JSON) or unavailable.
void applyServerStatus(PocketMineServerRecord& record, const ServerStatusAnswer& answer);

/// A host name without its colour codes: each "Â§" and the character after it, then each "&" and the
/// character after it.
std::string cleanHostName(std::string_view name);

/// The join checks of a card's Join button (private, offline, hosting), then the join and the played mark.
void joinPocketMineServer(const PocketMineServerRecord& record);

/// Opens the screenshot viewer of `record` over the current scene.
void openScreenshotViewer(const PocketMineServerRecord& record);

}  // namespace servers
