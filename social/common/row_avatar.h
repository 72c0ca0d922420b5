#pragma once
// The round avatar at the left of a user row, shared by every list of users. Each entry keeps its own progress
// flags (`hasAvatar`, `avatarDir`, `avatarPath`, `hasDownloaded`, `isDownloading`), so a row that scrolls out
// of the render window and back draws what it had and never downloads twice in one visit.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/display.h"
#include "engine/json.h"
#include "ui/widgets/table_view.h"

namespace social::common {

/// The address an image is downloaded from: with `isGoogleResize` on, the resizing proxy asked for `width` by
/// `height` pixels of `address`; otherwise `address` itself.
std::string resizedImageUrl(const std::string& address, int width, int height);

/// The backend address of a user's avatar ("pelloway/avatars/<id>/<id>.jpg?t=<now>") through
/// resizedImageUrl at `pixels` square; "" when `id` is not a non-negative whole number.
std::string avatarUrl(const engine::Json& id, int pixels);

/// Adds the avatar's progress fields to a user entry; the cache file is "av-<place>-<id>-<now>.jpg" in the
/// temporary directory, or "" (the fallback picture, nothing downloaded) when the id is not a whole number.
/// `idField` names the entry's field that holds the user's id (an invitation keeps it in "userid").
void addAvatarFields(engine::Json& entry, const std::string& place, const std::string& idField = "id");

/// How a row draws its avatar.
struct RowAvatarLook {
  float x = 0, y = 0;  ///< the avatar's centre in the row view
  float size = 32;     ///< shown width and height
  std::string mask = "mask-chat-usersList.png";
  float maskScale = 0.5f;
  std::string border = "chat-usersList-avatarBorder.png";  ///< drawn over the avatar; "" for none
  float borderSize = 34;
  std::string missing = "missingAvatar-small.png";  ///< from the app's resources
  int pixels = 64;                                  ///< asked of the resizing proxy
  std::string idField = "id";                       ///< the entry's field holding the user's id
  /// Called each time the picture (downloaded or fallback) is put in the avatar's group, e.g. to fade it in.
  std::function<void(const engine::GroupPtr& avatar)> onPlaced;
};

/// Draws the avatar of `row` into `view`: the downloaded file, the fallback picture, or a dark spinner while
/// the download runs (and starts it when none has run). The download acts only while `session` is current,
/// and redraws the avatar in the row's view if the row is still drawn. Returns the avatar's group
/// (id "rowAvatar").
engine::GroupPtr drawRowAvatar(const widgets::RowPtr& row, engine::Group& view, const RowAvatarLook& look,
                               int64_t session);

}  // namespace social::common
