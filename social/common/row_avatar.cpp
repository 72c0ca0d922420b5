/*
 * Keeps the state of an avatar in the row's own JSON entry, so drawing comes down to reading a few
 * flags. addAvatarFields prepares the entry before the row is drawn; drawRowAvatar then places a
 * finished picture, or starts the download and shows a spinner. The HTTP callback updates the same
 * flags and finds the avatar group by its id, because the row may have been drawn anew during the
 * wait.
 */
#include "social/common/row_avatar.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "core/creator/builders/display_basics.h"
#include "core/creator/request.h"
#include "core/creator/scramble.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "engine/display.h"
#include "engine/paths.h"
#include "engine/services/http.h"
#include "engine/services/settings.h"

namespace social::common {

namespace json = engine::json;
using engine::Json;

namespace {

std::string nowSeconds() { return std::to_string(static_cast<int64_t>(creator::currentTime())); }

// An id may name a folder and a file only as a plain non-negative number.
std::optional<std::string> folderId(const Json& id) {
  // The text goes into addresses and file names, so an id such as -5 is refused along with one
  // that is no whole number. The empty test has to come before front(), which is undefined on an
  // empty string.
  auto text = json::wholeNumberId(id);
  if (!text || text->empty() || text->front() == '-') return std::nullopt;
  return text;
}

void deleteTemporary(const std::string& file) {
  if (!engine::isPlainFileName(file)) return;
  // With an error_code, remove reports a failure instead of throwing; a file that was never
  // written is no error at all.
  std::error_code ec;
  std::filesystem::remove(engine::pathFor(file, engine::BaseDir::Temporary), ec);
}

// Puts the picture the entry has (downloaded or fallback) into the avatar group, in place of the spinner.
void placeAvatar(const engine::GroupPtr& groupPtr, const Json& data, const RowAvatarLook& look) {
  engine::Group& group = *groupPtr;
  while (group.numChildren() > 0) engine::remove(group.at(group.numChildren() - 1));
  std::shared_ptr<engine::Image> image;
  const std::string path = json::string(data, "avatarPath");
  if (json::boolean(data, "hasAvatar", false) && engine::isPlainFileName(path))
    image = engine::newImageRect(path, engine::BaseDir::Temporary, look.size, look.size, &group);
  // Also reached when the downloaded file cannot be made into an image, so a damaged picture ends
  // as the fallback.
  if (!image) image = engine::newImageRect(look.missing, engine::BaseDir::Resource, look.size, look.size, &group);
  if (image) {
    image->id = "rowAvatarImage";
    if (!look.mask.empty()) {
      image->setMask({look.mask, engine::BaseDir::Resource});
      image->maskScaleX = image->maskScaleY = look.maskScale;
    }
  }
  // Created after the image and therefore drawn above it, hiding the edge of the mask.
  if (!look.border.empty()) {
    if (auto border =
            engine::newImageRect(look.border, engine::BaseDir::Resource, look.borderSize, look.borderSize, &group))
      border->id = "rowAvatarBorder";
  }
  if (look.onPlaced) look.onPlaced(groupPtr);
}

void startDownload(const widgets::RowPtr& row, const RowAvatarLook& look, int64_t session) {
  const std::string file = json::string(row->data, "avatarPath");
  const std::string url = avatarUrl(json::member(row->data, look.idField), look.pixels);
  if (url.empty() || !engine::isPlainFileName(file)) {
    // Nothing that may become part of a path: the fallback picture, and no download.
    row->data["hasDownloaded"] = true;
    return;
  }
  // Set before the request goes out: a redraw during the wait sees the flag and shows a spinner
  // without starting a second download.
  row->data["isDownloading"] = true;
  engine::HttpRequest req;
  req.method = "GET";
  req.url = url;
  req.downloadTo = engine::FileRef{file, engine::BaseDir::Temporary};
  // The row handle keeps the entry alive, so the flags land on it even after the row scrolled away.
  req.callback = [row, look, session, file](const engine::HttpEvent& e) {
    // An answer from an earlier session changes neither the entry nor the screen.
    if (core::globals().session != session) return;
    if (e.status == 200) {
      row->data["hasAvatar"] = true;
    } else {
      // A failed request may leave a partial file or an error page under the avatar's name.
      deleteTemporary(file);
    }
    row->data["isDownloading"] = false;
    row->data["hasDownloaded"] = true;
    if (!row->view || row->view->isRemoved()) return;
    // The group is looked up now and not captured, since a redraw makes a new one. placeAvatar
    // changes the children of that group, not the list this loop walks.
    for (auto& child : row->view->children()) {
      if (child->id != "rowAvatar") continue;
      if (auto group = std::dynamic_pointer_cast<engine::Group>(child)) placeAvatar(group, row->data, look);
    }
  };
  engine::http().request(std::move(req));
}

}  // namespace

std::string resizedImageUrl(const std::string& address, int width, int height) {
  if (!core::globals().isGoogleResize) return address;
  std::string proxy = engine::settings().getString("imageResizeProxy");
  // The address carries its own "?t=" query, so it is percent-encoded to stay a single parameter
  // of the proxy's address.
  return proxy + "?url=" + creator::percentEncode(address) + "&container=focus&resize_w=" + std::to_string(width) +
         "&resize_h=" + std::to_string(height) + "&refresh=10";
}

std::string avatarUrl(const Json& id, int pixels) {
  auto folder = folderId(id);
  if (!folder) return "";
  // The site setting may end in "/"; the folder is joined with exactly one.
  std::string site = creator::getSite();
  while (!site.empty() && site.back() == '/') site.pop_back();
  const std::string direct = site + "/pelloway/avatars/" + *folder + "/" + *folder + ".jpg?t=" + nowSeconds();
  return resizedImageUrl(direct, pixels, pixels);
}

// Resets all five fields, so it belongs before the first drawing and not on an entry whose
// download is running. `place` keeps the files of different lists apart: id 42 with place
// "friends" gives "av-friends-42-", then the time and ".jpg".
void addAvatarFields(Json& entry, const std::string& place, const std::string& idField) {
  if (!entry.is_object()) entry = Json::object();
  auto folder = folderId(json::member(entry, idField));
  entry["hasAvatar"] = false;
  entry["avatarDir"] = "temporary";
  entry["avatarPath"] = folder ? "av-" + place + "-" + *folder + "-" + nowSeconds() + ".jpg" : "";
  entry["hasDownloaded"] = false;
  entry["isDownloading"] = false;
}

engine::GroupPtr drawRowAvatar(const widgets::RowPtr& row, engine::Group& view, const RowAvatarLook& look,
                               int64_t session) {
  auto group = engine::newGroup(&view);
  group->id = "rowAvatar";
  group->x = look.x;
  group->y = look.y;
  if (!row) return group;
  const bool ready = json::boolean(row->data, "hasAvatar", false) || json::boolean(row->data, "hasDownloaded", false);
  if (ready) {
    placeAvatar(group, row->data, look);
    return group;
  }
  if (!json::boolean(row->data, "isDownloading", false)) startDownload(row, look, session);
  // Asked again because startDownload finishes at once, without a request, when the id or file
  // name is unusable. Without this second test such a row would keep its spinner.
  if (json::boolean(row->data, "hasDownloaded", false)) {
    placeAvatar(group, row->data, look);
    return group;
  }
  creator::SpriteOptions o;
  o.img = "activity_black.png";
  o.parent = group.get();
  if (auto spinner = creator::makeSprite(0, 0, o)) {
    spinner->id = "rowAvatarSpinner";
    spinner->xScale = spinner->yScale = 0.75f;
    spinner->alpha = 0.75f;
  }
  return group;
}

}  // namespace social::common
