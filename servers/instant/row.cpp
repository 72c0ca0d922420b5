/*
 * Holds what an instant-server row needs: its texts and sizes, the join checks, the row's drawing
 * and its taps, and the RoomFeed that fills a table with rooms. A room list arrives by event,
 * becomes entries in `servers`, and populate turns them into rows page by page. Each row carries a
 * 1-based position by which drawing, downloads and alerts find its entry again. Entries can be
 * rebuilt at any refresh, so delayed callbacks hold the feed weakly and compare the room id before
 * they touch one. prepareEntry must have run on an entry before its row is drawn, because the
 * labels, image path and heart state come from there.
 */
#include "servers/instant/row.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iostream>
#include <utility>

#include "core/creator/alerts.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/builders/input_windows.h"
#include "core/creator/event_bus.h"
#include "core/creator/request.h"
#include "core/creator/scene_stack.h"
#include "core/creator/scramble.h"
#include "core/globals.h"
#include "engine/services/files.h"
#include "engine/services/http.h"
#include "engine/services/settings.h"
#include "engine/timer.h"
#include "engine/transition.h"
#include "play/joinserver/joinserver.h"
#include "ui/sceneward.h"

namespace servers::instant {
namespace {

using engine::Json;
namespace json = engine::json;

constexpr float kCardGrey = 235 / 255.f;
constexpr float kIconSize = 14;
constexpr float kEdgeInset = 6;
constexpr double kUnshadeMs = 100;
constexpr float kNextPageDistance = 400;

// ASCII or the first byte of a longer character. 0xC0, 0xC1 and anything above 0xF4 never begin a
// character in valid UTF-8.
bool isLead(unsigned char c) { return c <= 0x7F || (c >= 0xC2 && c <= 0xF4); }
bool isContinuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

// The character count at which a row cuts a text, for a screen `scaleFrom320` times as wide as 320.
std::size_t cutAt(float base, float scaleFrom320) {
  // For a base of 25, scale 1 gives 24 characters and scale 1.17 gives 29.25, floored to 29, less
  // one: 28. Below 1 the result is 0, since subtracting from an unsigned 0 would wrap round.
  double n = std::floor(static_cast<double>(base) * scaleFrom320);
  return n < 1 ? 0 : static_cast<std::size_t>(n) - 1;
}

std::string nowSeconds() { return std::to_string(static_cast<long long>(std::time(nullptr))); }

engine::Color rgb(int r, int g, int b) { return {r / 255.f, g / 255.f, b / 255.f, 1}; }

void alertOk(const std::string& header, const std::string& message) { creator::showAlert(header, message, {"Ok"}); }

// Changes scene after the usual hand-over; a scene this build does not hold is not entered, so the screen shown
// keeps its listeners and stays usable.
void goTo(const std::string& scene, const Json& push, const std::string& effect) {
  const auto& g = core::globals();
  // Without a hasScene hook no check is made and the scene counts as present.
  if (g.hasScene && !g.hasScene(scene)) {
    std::cout << "instant rows: no scene " << scene << " in this build" << std::endl;
    return;
  }
  // The scene's properties are pushed before the change.
  creator::sceneStack::insert(push);
  creator::dispatchEvent("clearLocalTimersAndListeners");
  sceneward::changeScene(scene, effect);
}

float ceilf2(float v) { return std::ceil(v); }

std::shared_ptr<engine::Text> text(const std::string& s, const std::string& font, float size, engine::Group* parent) {
  auto t = engine::newText(s, 0, 0, font, size, parent);
  // Anchored at the top left, so callers can stack lines by adding heights; right-aligned texts
  // set their own anchors afterwards.
  t->anchorX = 0;
  t->anchorY = 0;
  return t;
}

// The entry of a row, through the feed (the row's data is a copy kept for readers of the list).
Json* entryOf(const RoomFeedPtr& feed, int position) {
  // Positions count from 1, so 0 and anything past the end give null. The pointer leads into the
  // vector and must not be kept across a change of `servers`.
  if (!feed || position < 1 || position > static_cast<int>(feed->servers.size())) return nullptr;
  return &feed->servers[static_cast<size_t>(position - 1)];
}

int positionOf(const widgets::TableRow& row) {
  // populate writes this field. A row without it reads as 0, which entryOf turns into null.
  return static_cast<int>(json::integer(row.fields, "position", 0, 0, INT32_MAX));
}

// The row now showing entry `position`, if any.
widgets::RowPtr rowOf(const RoomFeedPtr& feed, int position) {
  auto list = feed ? feed->list() : nullptr;
  if (!list) return nullptr;
  for (const auto& row : list->rows) {
    // The id is tested as well, because status and spacing rows share the table. An entry whose
    // page has not been filled yet has no row.
    if (row->id == kServerRowId && positionOf(*row) == position) return row;
  }
  return nullptr;
}

// Copies the entry into its row and has the row drawn again.
void redraw(const RoomFeedPtr& feed, int position) {
  auto row = rowOf(feed, position);
  const Json* entry = entryOf(feed, position);
  if (!row || !entry) return;
  // Renews the copy in the row; renderServerRow itself reads the feed's entry.
  row->data = *entry;
  row->reRender = true;
  if (auto list = feed->list()) list->renderPass();
}

void downloadThumbnail(const RoomFeedPtr& feed, int position) {
  Json* entry = entryOf(feed, position);
  if (!entry) return;
  const Json publicData = json::object(*entry, "public_data");
  const std::string file = json::string(*entry, "imgPath");
  // The file name and the address come from the same host id with the same test, so a bad id
  // leaves both empty.
  const std::string url = thumbnailUrl(publicData, rowSizes());
  if (file.empty() || url.empty()) {
    // A host id that may not become part of a file name or address gets the placeholder at once.
    (*entry)["hasDownloadedImage"] = true;
    return;
  }
  (*entry)["isDownloadingImage"] = true;
  engine::HttpRequest req;
  req.method = "GET";
  req.url = url;
  // Stored under the name that prepareEntry looks for, so an entry made later for the same host
  // finds the image without a download.
  req.downloadTo = engine::FileRef{file, engine::BaseDir::Temporary};
  // The request can outlast the screen, so it must not keep the feed alive.
  std::weak_ptr<RoomFeed> weak = feed;
  const Json roomId = json::member(*entry, "id");
  req.callback = [weak, position, roomId, file](const engine::HttpEvent& e) {
    auto feed = weak.lock();
    if (!feed || !feed->current()) return;
    // Looked up again by position instead of keeping the old pointer, which a rebuilt vector would
    // leave dangling.
    Json* entry = entryOf(feed, position);
    // The entries may have been made anew by a refresh in the meantime; the answer is for the room it asked for.
    if (!entry || json::member(*entry, "id") != roomId) return;
    if (e.status == 200) {
      (*entry)["hasImage"] = true;
    } else {
      // Whatever a failed request left under this name would otherwise pass for the thumbnail at
      // the next exists check.
      engine::files::remove(file, engine::BaseDir::Temporary);
    }
    (*entry)["isDownloadingImage"] = false;
    (*entry)["hasDownloadedImage"] = true;
    // The row still shows its spinner; drawing it again puts the image or the placeholder there.
    redraw(feed, position);
  };
  engine::http().request(std::move(req));
}

void drawThumbnail(const Json& entry, engine::Group& view, float x, float y, const RowSizes& sz,
                   const std::function<void()>& startDownload) {
  const bool hasImage = json::boolean(entry, "hasImage", false);
  // A host id that may not become part of a file name gets the placeholder, without a download.
  const bool noFile = json::string(entry, "imgPath").empty();
  // Three outcomes: the downloaded image, the placeholder once a download is over or impossible,
  // or else a spinner together with the start of a download.
  if (hasImage || noFile || json::boolean(entry, "hasDownloadedImage", false)) {
    engine::ObjectPtr image;
    if (hasImage)
      image = engine::newImageRect(json::string(entry, "imgPath"), engine::BaseDir::Temporary, sz.thumbWidth,
                                   sz.thumbHeight, &view);
    // Also catches an image file that exists but could not be loaded.
    if (!image)
      image = engine::newImageRect("missingArtwork-small.png", engine::BaseDir::Resource, sz.thumbWidth, sz.thumbHeight,
                                   &view);
    if (image) {
      // x is the thumbnail's left edge while the image is placed by its centre, hence half the
      // width.
      image->x = x + sz.thumbWidth / 2;
      image->y = y;
      image->id = hasImage ? "serverRowThumbnail" : "serverRowThumbnailMissing";
    }
    return;
  }
  creator::SpriteOptions so;
  so.img = "activity_black.png";
  so.parent = &view;
  if (auto spinner = creator::makeSprite(x + sz.thumbWidth / 2, y, so)) {
    spinner->xScale = spinner->yScale = 0.9f;
    spinner->alpha = 0.75f;
    spinner->id = "serverRowSpinner";
  }
  // A row can be drawn several times while its download runs; the flag keeps that to one request.
  // Callers may pass an empty function.
  if (!json::boolean(entry, "isDownloadingImage", false) && startDownload) startDownload();
}

void burstHeart(engine::Group& view) {
  engine::ObjectPtr heart;
  for (const auto& c : view.children())
    if (c->id == "serverRowHeart") heart = c;
  if (!heart) return;
  // A copy does the growing, so the row's own heart stays in place. It doubles in size, fades out
  // within 200 ms and then removes itself.
  auto copy =
      engine::newImageRect("heart-colored.png", engine::BaseDir::Resource, heart->width(), heart->height(), &view);
  if (!copy) return;
  copy->id = "serverRowHeartGrow";
  copy->x = heart->x;
  copy->y = heart->y;
  engine::TweenParams p;
  p.time = 200;
  p.xScale = 2;
  p.yScale = 2;
  p.alpha = 0;
  p.onComplete = [](const engine::ObjectPtr& o) { engine::remove(o); };
  engine::transition::to(copy, p);
}

}  // namespace

// ---- UTF-8 texts ----

std::vector<std::string_view> utf8Characters(std::string_view s) {
  // The views point into `s` and are valid only as long as its storage is.
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (!isLead(c)) {
      ++i;  // a stray byte is no character
      continue;
    }
    std::size_t end = i + 1;
    // An ASCII byte takes no followers. A longer character takes all continuation bytes behind it
    // without checking their number: C3 A9 21 yields two characters, the first two bytes long.
    if (c > 0x7F)
      while (end < s.size() && isContinuation(static_cast<unsigned char>(s[end]))) ++end;
    out.push_back(s.substr(i, end - i));
    i = end;
  }
  return out;
}

std::string firstCharacters(std::string_view s, std::size_t n) {
  std::string out;
  std::size_t count = 0;
  for (std::string_view ch : utf8Characters(s)) {
    // Stops before character n + 1 is added, so n = 0 gives an empty text. Stray bytes are dropped
    // even when nothing is cut.
    if (count++ == n) break;
    out += ch;
  }
  return out;
}

std::string descriptionLabel(std::string_view description, float scaleFrom320) {
  // Cut first, replaced afterwards, so the label can end up slightly longer than the cut:
  // "Hi\n\nall" becomes "Hi. all".
  const std::string cut = firstCharacters(description, cutAt(25, scaleFrom320));
  std::string out;
  // Going byte by byte cannot split a character, since the bytes of \n and \r never occur inside a
  // multi-byte UTF-8 character.
  for (std::size_t i = 0; i < cut.size();) {
    if (cut[i] == '\n') {
      while (i < cut.size() && cut[i] == '\n') ++i;
      out += ". ";
    } else if (cut[i] == '\r') {
      while (i < cut.size() && cut[i] == '\r') ++i;
    } else {
      out += cut[i++];
    }
  }
  return out;
}

std::string nicknameLabel(std::string_view nickname, float scaleFrom320) {
  const std::size_t keep = cutAt(18, scaleFrom320);
  // At scale 1 a nickname of 17 characters stays whole, and one of 18 becomes its first 17 plus
  // "..".
  if (utf8Characters(nickname).size() <= keep) return firstCharacters(nickname, keep);
  return firstCharacters(nickname, keep) + "..";
}

// ---- sizes ----

RowSizes rowSizes() { return rowSizes(RowLook::Rooms); }

RowSizes rowSizes(RowLook look) {
  const auto& g = core::globals();
  RowSizes sz;
  sz.margin = look == RowLook::Personal ? g.listLeftSpacing : g.listLeftSpacing - 0.5f;
  // Zero, negative, infinite and NaN scales all become 1; otherwise they would spread into every
  // size below.
  sz.scale = g.imgsScale > 0 && std::isfinite(g.imgsScale) ? g.imgsScale : 1;
  // Text grows with the images but never shrinks below its base size.
  sz.textScale = std::max(1.f, sz.scale);
  sz.thumbWidth = std::ceil(g.imgsWidth * sz.scale);
  sz.thumbHeight = std::ceil(g.imgsHeight * sz.scale);
  // What margins and thumbnail leave, less 70 px for the right column: 320 - 2 * 9.5 - 60 - 70 =
  // 171.
  sz.nameWidth = g._W - 2 * sz.margin - sz.thumbWidth - 70;
  if (look == RowLook::Personal) {
    // Personal rows have no gap between them, so row and card are equally high.
    sz.height = std::max(64.f, sz.thumbHeight) - 1;
    sz.cardHeight = sz.height;
  } else {
    // Here the row holds the card and a gap of one margin below it. Margin 7.5 and a thumbnail of
    // 50 give max(71.5, 57.5) - 1 = 70.5, with a card of 63.
    sz.height = std::max(64 + sz.margin, sz.thumbHeight + sz.margin) - 1;
    sz.cardHeight = sz.height - sz.margin;
  }
  return sz;
}

// ---- entries ----

std::string statusFor(int64_t connected) { return connected >= kRoomCapacity ? "full" : "online"; }

// The one reader of the player count, so the filter, the status and the label agree; it is bounded
// to 0 through 1000000.
int64_t connectedOf(const Json& room) { return json::integer(room, "connected", 0, 0, 1000000); }

Json makeEntry(const Json& room) {
  // Callers always get an object, if an empty one.
  if (!room.is_object()) return Json::object();
  // Copies the whole room, because later steps need more than is set here: the id for matching and
  // the players map for friends.
  Json entry = room;
  entry["public_data"] = json::object(room, "public_data");
  entry["connected"] = connectedOf(room);
  entry["serverStatus"] = statusFor(connectedOf(room));
  // Left empty here; a feed whose keep callback works out friends fills it before testing the
  // entry.
  entry["friendsOnline"] = Json::array();
  // Puts off the costly part, measuring text and looking for files, until prepareEntry runs for a
  // row about to be shown.
  entry["hasSetDataVariables"] = false;
  return entry;
}

std::string thumbnailFile(const Json& publicData) {
  auto id = json::wholeNumberId(json::member(publicData, "userid"));
  // Only a whole-number id becomes part of the name, so it can hold no path separators: 42 gives
  // "ti-42.jpg". Empty tells callers to use the placeholder.
  if (!id || !json::isWholeNumberText(*id)) return "";
  return "ti-" + *id + ".jpg";
}

std::string thumbnailUrl(const Json& publicData, const RowSizes& sz) {
  auto id = json::wholeNumberId(json::member(publicData, "userid"));
  if (!id || !json::isWholeNumberText(*id)) return "";
  const std::string folder = creator::percentEncode(*id);
  const std::string direct =
      creator::getSite(0) + "pelloway/artworks/" + folder + "/" + folder + ".jpg?t=" + nowSeconds();
  if (!core::globals().isGoogleResize) return direct;
  // The direct address travels as a query value, so it is encoded whole; its own "?" and "=" would
  // otherwise be read as part of the outer query. The size asked for is twice the drawn one: 60 px
  // wide gives resize_w=120.
  return engine::settings().getString("imageResizeProxy") + "?url=" + creator::percentEncode(direct) +
         "&container=focus&resize_w=" + std::to_string(static_cast<int>(2 * sz.thumbWidth)) +
         "&resize_h=" + std::to_string(static_cast<int>(2 * sz.thumbHeight)) + "&refresh=10";
}

bool isFavoritedHost(const std::string& hostUdid) {
  const Json& fav = core::globals().favInstantServers;
  // Favourites are keyed by the host's udid. A host without one never counts as a favourite.
  return !hostUdid.empty() && fav.is_object() && fav.contains(hostUdid);
}

bool hasPassword(const Json& publicData) {
  // By type: an absent password or "" means open, while "x", 1234 and even 0 or false mean
  // private.
  const Json& p = json::member(publicData, "password");
  // Anything but an empty text (or nothing) is a password: a room that sends a number is still private.
  if (p.is_null()) return false;
  if (p.is_string()) return !p.get_ref<const std::string&>().empty();
  return true;
}

void prepareEntry(Json& entry) {
  // Runs once per entry. populate calls it for rows that a room-list update shows again, and their
  // download flags and image state must survive that.
  if (json::boolean(entry, "hasSetDataVariables", false)) return;
  const auto& g = core::globals();
  const RowSizes sz = rowSizes();
  Json& pd = entry["public_data"];
  if (!pd.is_object()) pd = Json::object();
  const std::string file = thumbnailFile(pd);
  entry["imgPath"] = file;
  entry["imgDir"] = "temporary";
  // An image already on disk is shown at once, without a spinner or a request.
  entry["hasImage"] = !file.empty() && engine::files::exists(file, engine::BaseDir::Temporary);
  entry["isDownloadingImage"] = false;
  entry["hasDownloadedImage"] = false;

  // A throwaway text measures the full name. Font and size must match the name in drawServerRow,
  // or the dots would be decided on the wrong width.
  auto probe = engine::newText(json::text(pd, "serverName"), 0, 0, g.fonts.regular, ceilf2(14 * sz.textScale));
  entry["hasServerNameDots"] = probe->width() > sz.nameWidth;
  engine::remove(probe);

  pd["serverDescLabel"] = descriptionLabel(json::text(pd, "serverDesc"), g.scaleFrom320);
  // Overwrites the full nickname, so everything that reads the entry from here on, alerts
  // included, gets the shortened one.
  pd["nickname"] = nicknameLabel(json::text(pd, "nickname"), g.scaleFrom320);
  entry["isFavorited"] = isFavoritedHost(json::text(pd, "udid"));
  entry["hasSetDataVariables"] = true;
}

// ---- join checks ----

JoinRules homeJoinRules() { return {}; }

JoinRules listJoinRules() {
  JoinRules r;
  r.offlineMessage = "The server is offline.";
  r.fullMessage =
      "The server is full and can no longer be joined. Please wait for a player to leave the server before retrying "
      "to join again.";
  // Together with the next line this lets a simulator run past the full-room and password checks,
  // which are enforced in any other environment.
  r.checkFullInSimulator = false;
  r.passwordInSimulator = false;
  return r;
}

JoinTarget joinTargetOf(const Json& entry) {
  JoinTarget t;
  const Json pd = json::object(entry, "public_data");
  // The target holds copies, so it stays valid while the password window is open, even if the feed
  // rebuilds its entries meanwhile.
  t.roomId = json::member(entry, "id");
  t.hostUdid = json::text(pd, "udid");
  // An entry without a status counts as online and so blocks nothing.
  const std::string status = json::string(entry, "serverStatus", "online");
  t.offline = status == "offline";
  t.full = status == "full";
  t.isPrivate = hasPassword(pd);
  t.versionCode = json::member(pd, "appServersVersionCode");
  return t;
}

void openServerPage(const Json& roomId) { play::joinserver::openServerPage(roomId); }

namespace {

bool versionDiffers(const Json& code) {
  // A room that sends no version code is accepted as matching.
  if (code.is_null()) return false;
  // Compared as text, so a code sent as 12 and one sent as "12" are equal.
  return json::toText(code, code.dump()) != std::to_string(core::globals().appServersVersionCode);
}

void finishJoin(const JoinTarget& target, const std::string* password) {
  // This check comes last, after any password has been typed.
  if (versionDiffers(target.versionCode)) {
    alertOk("Version mismatch",
            "This server is using a different version of the app. Try another server.\n\nIf this error is persistent "
            "make sure that you are using the latest version of the app by double checking the App Store.");
    return;
  }
  const auto& g = core::globals();
  // One's own server, and any server in a simulator, opens directly without a join request.
  if (target.hostUdid == g.udid || g.environment == "simulator") {
    openServerPage(target.roomId);
    return;
  }
  Json options = {{"room_id", target.roomId}, {"serverID", target.hostUdid}};
  // Copied into the options at once; the pointer leads to a string that is only good for the
  // duration of the call.
  if (password) options["password"] = *password;
  if (!g.joinServer) {
    std::cout << "instant rows: no join operation planted" << std::endl;
    return;
  }
  // A copy for the callback, which can then open the page without the target.
  const Json roomId = target.roomId;
  g.joinServer("instant", options, [roomId] { openServerPage(roomId); });
}

}  // namespace

void runJoinChecks(const JoinTarget& target, const JoinRules& rules) {
  // The order of the checks decides which single message a player sees: sign-in, offline, full,
  // hosting, password, and lastly the version in finishJoin.
  if (creator::isGameCenter() != true) return;
  const auto& g = core::globals();
  const bool simulator = g.environment == "simulator";
  if (target.offline) {
    alertOk(rules.offlineHeader, rules.offlineMessage);
    return;
  }
  if (target.full && (rules.checkFullInSimulator || !simulator)) {
    alertOk(rules.fullHeader, rules.fullMessage);
    return;
  }
  // While hosting, the player can still enter the server that carries their own udid.
  if (!g.hostedServer.is_null() && target.hostUdid != g.udid) {
    alertOk("Could not join",
            "You can not join servers while hosting. Please disconnect your server first before joining another.");
    return;
  }
  if (target.isPrivate && (rules.passwordInSimulator || !simulator)) {
    // The target is captured by value, since the window outlives this call.
    creator::makeInputServerPasswordWindow(nullptr, [target](const std::string& typed) { finishJoin(target, &typed); });
    return;
  }
  finishJoin(target, nullptr);
}

// ---- the room feed ----

RoomFeedPtr RoomFeed::create(const widgets::TableViewPtr& list, RoomFeedOptions options) {
  // The feed must be owned by a shared_ptr from the start, because listen and populate obtain
  // pointers to it from itself.
  RoomFeedPtr feed(new RoomFeed());
  feed->list_ = list;
  feed->options_ = std::move(options);
  feed->session = core::globals().session;
  return feed;
}

bool RoomFeed::current() const { return core::globals().session == session; }

void RoomFeed::listen() {
  // The event bus holds these callbacks; with weak pointers it does not keep the feed of a closed
  // screen alive.
  std::weak_ptr<RoomFeed> weak = weak_from_this();
  creator::addRuntimeListener("updateInstantServers", [weak](Json& e) {
    auto feed = weak.lock();
    if (!feed || !feed->current()) return;
    const Json& rooms = json::member(e, "servers");
    // The "servers" field carries either a loading marker or the list. The marker means that the
    // current rooms no longer hold; anything else that is not an array is ignored.
    if (rooms == core::kRoomListLoading) {
      feed->onLinkLost();
      return;
    }
    if (!rooms.is_array()) return;
    feed->onRoomList(rooms);
  });
  if (creator::isGameCenter(false) == true) {
    creator::addRuntimeListener("got_gamecenter_info", [weak](Json& e) {
      // Favourites may arrive after the rows were drawn, so the hearts are compared again once,
      // and then the listener removes itself.
      if (auto feed = weak.lock(); feed && feed->current()) feed->refreshHearts();
      creator::removeRuntimeListener("got_gamecenter_info", json::integer(e, "self_listenerid", 0, 0, INT32_MAX));
    });
  }
  creator::addRuntimeListener("clearLocalTimersAndListeners", [](Json& e) {
    creator::removeRuntimeListener("updateInstantServers");
    creator::removeRuntimeListener("got_gamecenter_info");
    // Removed by id, because the screen registers its own listener for this same event.
    creator::removeRuntimeListener("clearLocalTimersAndListeners",
                                   json::integer(e, "self_listenerid", 0, 0, INT32_MAX));
  });
}

void RoomFeed::onLinkLost() {
  auto list = this->list();
  if (!list) return;
  // Backwards, so that deleting a row does not shift the numbers still to come. Rows with other
  // ids, such as the refresh and spacing rows, stay.
  for (int i = static_cast<int>(list->rows.size()); i >= 1; --i) {
    const Json& id = list->rows[static_cast<size_t>(i - 1)]->id;
    if (id == kServerRowId || id == "noservers" || id == "loadingmoreservers" || id == "loadingservers")
      list->deleteRow(i);
  }
  // The next list is then taken as a first one and filtered from scratch.
  reset();
  if (options_.insertLoading) options_.insertLoading(*list);
  list->renderPass();
  // Tells the owner that the fill is over, although only the loading row was inserted.
  if (options_.afterFill) options_.afterFill();
}

void RoomFeed::reset() {
  servers.clear();
  // This flag makes the next onRoomList build its entries instead of updating them. The rows
  // themselves are left to the callers.
  hasServers = false;
  startPosition = 1;
  populateAmount = kPageSize;
  loadMore = false;
}

void RoomFeed::onRoomList(const Json& rooms) {
  auto list = this->list();
  if (!list) return;
  // Room rows are deleted on every list, first or not; populate inserts them again.
  for (int i = static_cast<int>(list->rows.size()); i >= 1; --i) {
    if (list->rows[static_cast<size_t>(i - 1)]->id == kServerRowId) list->deleteRow(i);
  }
  if (!hasServers) {
    hasServers = true;
    servers.clear();
    for (const Json& room : rooms) {
      if (!room.is_object()) continue;
      Json entry = makeEntry(room);
      // keep may write into the entry as well as judge it, so it gets the entry that will be
      // stored.
      if (options_.keep && !options_.keep(entry)) continue;
      servers.push_back(std::move(entry));
    }
    startPosition = 1;
    populateAmount = kPageSize;
  } else {
    // An update keeps the entries and their order, so rows do not jump about under the player's
    // finger. New rooms are not added, the filters are not run again, and a room that has gone
    // stays in place as offline.
    for (Json& entry : servers) {
      const Json& id = json::member(entry, "id");
      const Json* fresh = nullptr;
      for (const Json& room : rooms)
        if (room.is_object() && json::member(room, "id") == id) fresh = &room;
      if (fresh) {
        entry["connected"] = connectedOf(*fresh);
        entry["serverStatus"] = statusFor(connectedOf(*fresh));
        if (options_.onUpdate) options_.onUpdate(entry, *fresh);
      } else {
        entry["connected"] = 0;
        entry["serverStatus"] = "offline";
      }
    }
    // Rebuilds at least as many rows as were shown. With pages of 10 and 25 entries the first fill
    // stops with startPosition at 11, so an update inserts rows 1 to 11 in one go.
    populateAmount = std::max(startPosition, 1);
    startPosition = 1;
  }
  populate();
}

int RoomFeed::roomRowCount() const {
  auto list = this->list();
  if (!list) return 0;
  int n = 0;
  for (const auto& row : list->rows)
    if (row->id == kServerRowId) ++n;
  return n;
}

void RoomFeed::populate() {
  auto list = this->list();
  if (!list) return;
  // Inserting and rendering can cause scroll events; the flag stops onScroll from starting another
  // page in the middle of this one.
  isRendering = true;
  loadMore = false;
  // Rows are appended at the end, so the status rows have to go before the next rooms come.
  for (const char* id : {"loadingmoreservers", "noservers", "loadingservers"}) {
    while (auto row = list->findRow(id)) list->deleteRow(row);
  }
  const RoomFeedPtr self = shared_from_this();
  int count = 0;
  const int total = static_cast<int>(servers.size());
  for (int pos = std::max(startPosition, 1); pos <= total; ++pos) {
    startPosition = pos;
    // One entry past the page proves that more remain. startPosition then already names that
    // entry, the first of the next page.
    if (++count > populateAmount) {
      loadMore = true;
      break;
    }
    // Must precede serverRowOptions, which copies the finished entry into the row.
    prepareEntry(servers[static_cast<size_t>(pos - 1)]);
    // True for the first room inserted after the room rows were cleared, so the owner can put its
    // spacing above it.
    if (roomRowCount() == 0 && options_.beforeFirstRow) options_.beforeFirstRow(*list);
    auto o = serverRowOptions(self, pos);
    o.skipRender = true;
    // The position has to be set before the render pass below, as renderServerRow finds its entry
    // by it. skipRender leaves the drawing to that one pass.
    list->insertRow(o)->fields["position"] = pos;
  }
  const RowSizes sz = rowSizes();
  // Also reached when rooms were online but the filters kept none of them.
  if (roomRowCount() == 0) {
    if (options_.insertNoServers) options_.insertNoServers(*list);
  } else if (loadMore) {
    widgets::RowOptions o;
    o.id = "loadingmoreservers";
    o.height = 50 - sz.margin;
    o.rowColor = engine::Color{0, 0, 0, 0};
    o.skipRender = true;
    o.onRender = [sz](const widgets::RowEvent& e) {
      creator::SpriteOptions so;
      so.img = "activity_black.png";
      so.parent = e.view.get();
      if (auto s = creator::makeSprite(e.row->width / 2, e.row->height / 2 - sz.margin / 2, so))
        s->id = "loadingMoreSpinner";
    };
    list->insertRow(o);
  }
  list->renderPass();
  isRendering = false;
  // An update may have raised the amount; further scrolling goes back to single pages.
  populateAmount = kPageSize;
  if (options_.afterFill) options_.afterFill();
}

void RoomFeed::onScroll(bool busy) {
  if (!loadMore || isRendering || busy) return;
  auto list = this->list();
  if (!list) return;
  // The content's bottom against the window's: within 400 px of the end the next page comes.
  float contentHeight = 0;
  if (!list->rows.empty()) contentHeight = list->rows.back()->topOffset + list->rows.back()->height;
  // The content position turns negative on scrolling down. With content 2000 high, position -1200
  // and a window of 450, the visible bottom is 1650; 350 px remain, so the next page is filled in.
  const float visibleBottom = -list->getContentPosition() + list->height();
  if (contentHeight - visibleBottom > kNextPageDistance) return;
  loadMore = false;
  populate();
}

void RoomFeed::refreshHearts() {
  auto list = this->list();
  for (size_t i = 0; i < servers.size(); ++i) {
    Json& entry = servers[i];
    // Entries not yet prepared are skipped, since prepareEntry will read the current favourites
    // itself.
    if (!json::boolean(entry, "hasSetDataVariables", false)) continue;
    const bool fav = isFavoritedHost(json::text(json::object(entry, "public_data"), "udid"));
    // An unchanged heart costs no redraw.
    if (json::boolean(entry, "isFavorited", false) == fav) continue;
    entry["isFavorited"] = fav;
    redraw(shared_from_this(), static_cast<int>(i + 1));
  }
}

// ---- rows ----

widgets::RowOptions serverRowOptions(const RoomFeedPtr& feed, int position) {
  widgets::RowOptions o;
  o.id = kServerRowId;
  const Json* entry = entryOf(feed, position);
  // The row gets a copy; a position without an entry gives an empty object.
  o.data = entry ? *entry : Json::object();
  const RowSizes sz = rowSizes();
  o.height = sz.height;
  if (feed && feed->options().showFriends) {
    const size_t n = json::array(o.data, "friendsOnline").size();
    // Must match the lines drawn in renderServerRow, which begin 4 px below the card. With lines
    // of 18 px, two friends add 4 + 36 = 40 px.
    if (n > 0) o.height += 4 + sz.friendLineHeight * static_cast<float>(n);
  }
  o.rowColor = engine::Color{0, 0, 0, 0};
  // The feed's table owns the rows, so their callbacks refer to the feed weakly.
  std::weak_ptr<RoomFeed> weak = feed;
  o.onRender = [weak](const widgets::RowEvent& e) {
    if (auto f = weak.lock()) renderServerRow(f, e);
  };
  o.onEvent = [weak](const widgets::RowEvent& e) {
    if (auto f = weak.lock()) onServerRowEvent(f, e);
  };
  return o;
}

void renderServerRow(const RoomFeedPtr& feed, const widgets::RowEvent& e) {
  if (!e.view || !e.row) return;
  const int position = positionOf(*e.row);
  const Json* entryPtr = entryOf(feed, position);
  if (!entryPtr) return;
  // Drawing may start a download, which changes the flags in the feed's entry; the copy keeps this
  // drawing consistent.
  const Json entry = *entryPtr;
  std::weak_ptr<RoomFeed> weak = feed;
  drawServerRow(*e.view, entry, RowLook::Rooms, [weak, position] {
    if (auto f = weak.lock()) downloadThumbnail(f, position);
  });
  if (!feed->options().showFriends) return;
  const auto& g = core::globals();
  const RowSizes sz = rowSizes();
  float y = sz.cardHeight + 4;
  for (const Json& friendName : json::array(entry, "friendsOnline")) {
    auto nick = text(json::toText(friendName), g.fonts.boldItalic, 13, e.view.get());
    nick->id = "serverRowFriend";
    nick->x = sz.margin + 2;
    nick->y = y;
    nick->setFillColor(g.UIDefaultTextColor);
    auto rest = text(" is playing on this server.", g.fonts.lightItalic, 13, e.view.get());
    // Set right behind the nickname by its measured width, because the two parts use different
    // fonts.
    rest->x = nick->x + nick->width();
    rest->y = y;
    rest->setFillColor(g.UIDefaultTextColor);
    y += sz.friendLineHeight;
  }
}

void drawServerRow(engine::Group& view, const Json& entry, RowLook look,
                   const std::function<void()>& startThumbnailDownload) {
  const Json pd = json::object(entry, "public_data");
  const auto& g = core::globals();
  // The look settles margins and heights; the code below derives its places from these sizes, so
  // both looks share it.
  const RowSizes sz = rowSizes(look);
  const bool personal = look == RowLook::Personal;
  const std::string status = json::string(entry, "serverStatus", "online");
  const bool live = status != "offline";
  const float L = sz.margin;
  const float cardW = g._W - 2 * L;
  const float cardH = sz.cardHeight;

  auto card = engine::newRect(g._W / 2, cardH / 2, cardW, cardH, &view);
  card->id = "serverRowCard";
  card->setFillColor(1, 1, 1);
  if (personal) {
    card->setStrokeColor(0, 0, 0, 0.26f);
  } else {
    card->setStrokeColor(kCardGrey, kCardGrey, kCardGrey);
  }
  card->strokeWidth = 1;

  // Artwork may come as a number or a text: 1, "1" or "abc" show a thumbnail, while 0, "0", "" or
  // a missing value leave the space to the texts.
  const bool showsArtwork =
      json::integer(pd, "artwork", 0, INT32_MIN, INT32_MAX) != 0 ||
      (json::member(pd, "artwork").is_string() && json::text(pd, "artwork") != "0" && json::text(pd, "artwork") != "");
  // The card's edge at L plus an inset of L - 4. A margin of 9.5 gives 15, or 75 behind a 60 px
  // thumbnail.
  float left = 2 * L - 4;
  if (showsArtwork) {
    drawThumbnail(entry, view, L, cardH / 2, sz, startThumbnailDownload);
    left += sz.thumbWidth;
  }

  const float k = sz.textScale;
  // Line 1: the name, cut to its column with ".." when it is too wide.
  const bool dots = json::boolean(entry, "hasServerNameDots", false);
  std::shared_ptr<engine::Text> name;
  if (dots) {
    engine::TextOptions to;
    to.parent = &view;
    to.text = json::text(pd, "serverName");
    to.font = g.fonts.regular;
    to.fontSize = ceilf2(14 * k);
    // A fixed width makes the text wrap; cutting the height to one line below leaves just the
    // first line in view.
    to.width = sz.nameWidth;
    name = engine::newText(to);
    name->anchorX = 0;
    name->anchorY = 0;
    const float lineH = name->lineHeight();
    name->setSize(sz.nameWidth, lineH);
  } else {
    name = text(json::text(pd, "serverName"), g.fonts.regular, ceilf2(14 * k), &view);
  }
  name->id = "serverRowName";
  name->setFillColor(g.UIDefaultTextColor);
  auto desc = text(json::text(pd, "serverDescLabel"), g.fonts.thin, ceilf2(13 * k), &view);
  desc->id = "serverRowDesc";
  desc->setFillColor(g.UIDefaultTextColor);
  auto by = text("By " + json::text(pd, "nickname"), g.fonts.thin, ceilf2(12 * k), &view);
  by->id = "serverRowBy";
  by->setFillColor(g.UIDefaultTextColor);
  by->alpha = 0.5f;

  // A wrapped name counts as a single line here, however many lines its text needs.
  const float h1 = dots ? name->lineHeight() : name->height();
  const float block = h1 + 1 + desc->height() + 2 + by->height();
  // Centres the three lines as one block: a card of 63 and a block of 48 leave 7.5 above.
  const float top = (cardH - block) / 2;
  name->x = left;
  name->y = top;
  desc->x = left;
  desc->y = top + h1 + 1;
  by->x = left;
  by->y = desc->y + desc->height() + 2;

  // A wrapped line can end well before its column does, so the dots and the lock follow the first
  // line's measured width.
  float nameEnd = left + (dots ? (name->lineWidths().empty() ? 0 : name->lineWidths().front()) : name->width());
  if (dots) {
    auto more = text("..", g.fonts.regular, ceilf2(14 * k), &view);
    more->id = "serverRowNameDots";
    more->setFillColor(g.UIDefaultTextColor);
    more->x = nameEnd;
    more->y = top;
    nameEnd += more->width();
  }
  // A personal row whose host is off shows neither lock, connection icon nor game mode.
  if (hasPassword(pd) && (!personal || live)) {
    if (auto lock = engine::newImageRect("password-lock.png", engine::BaseDir::Resource, 10, 12, &view)) {
      lock->id = "serverRowLock";
      // A gap of 4 plus half the lock's width of 10, as images are placed by their centre.
      lock->x = nameEnd + 4 + 5;
      lock->y = top + h1 / 2;
    }
  }

  // The right column: heart, icons, player count and status.
  const float right = L + cardW - kEdgeInset;
  const float heartSize = ceilf2(20 * k);
  const bool fav = json::boolean(entry, "isFavorited", false);
  if (auto heart = engine::newImageRect(fav ? "heart-colored.png" : "heart.png", engine::BaseDir::Resource, heartSize,
                                        heartSize, &view)) {
    heart->id = "serverRowHeart";
    heart->fields["favorited"] = fav;
    heart->x = right - heartSize / 2;
    heart->y = top + h1 / 2;
  }
  const float line2 = desc->y + desc->height() / 2;
  const float icon = kIconSize * k;
  const std::string platform = json::text(pd, "platform");
  const bool apple = platform == "apple";
  // Runs from right to left: each item is placed at x and moves it on by its own width plus 4. An
  // image that fails to load takes up no room.
  float x = right;
  if (g.voiceFix) {
    const std::string first =
        platform.empty() ? ""
                         : std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(platform[0]))));
    auto letter = text(first, g.fonts.bold, 15, &view);
    letter->id = "serverRowPlatform";
    letter->anchorX = 1;
    letter->anchorY = 0.5f;
    letter->x = x;
    letter->y = line2;
    letter->setFillColor(g.UIDefaultTextColor);
    x -= letter->width() + 4;
  } else if (auto p = engine::newImageRect(std::string("serverlist-") + (apple ? "ios" : "android") + ".png",
                                           engine::BaseDir::Resource, icon, icon, &view)) {
    p->id = "serverRowPlatform";
    p->x = x - icon / 2;
    p->y = line2;
    x -= icon + 4;
  }
  // Every type other than "3g" is shown as wifi.
  const std::string connection = json::text(pd, "connectionType") == "3g" ? "3g" : "wifi";
  if (auto c = personal && !live ? nullptr
                                 : engine::newImageRect("serverlist-" + connection + ".png", engine::BaseDir::Resource,
                                                        icon, icon, &view)) {
    c->id = "serverRowConnection";
    c->x = x - icon / 2;
    c->y = line2;
    x -= icon + 4;
  }
  const std::string mode = json::text(pd, "gameMode");
  if (!mode.empty() && (!personal || live)) {
    // The mode is shown by its first letter: "Survival" gives S in its own colour, while other
    // modes share the second one.
    auto m = text(std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(mode[0])))), g.fonts.bold,
                  13, &view);
    m->id = "serverRowMode";
    m->anchorX = 1;
    m->anchorY = 0.5f;
    m->x = x;
    m->y = line2;
    m->setFillColor(mode == "Survival" ? rgb(192, 36, 84) : rgb(36, 109, 192));
  }
  std::string label;
  if (personal) {
    // The remembered lists tell only whether the host is on: a full room still counts as online.
    label = live ? std::to_string(connectedOf(entry)) + "/4 ONLINE" : "OFFLINE";
  } else {
    std::string upper = status;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    // For example "3/4 ONLINE" or "0/4 OFFLINE". The 4 is fixed text and does not follow
    // kRoomCapacity, which decides when a room is full.
    label = std::to_string(connectedOf(entry)) + "/4 " + upper;
  }
  auto st = text(label, g.fonts.bold, ceilf2(10 * k), &view);
  st->id = "serverRowStatus";
  st->anchorX = 1;
  st->anchorY = 0.5f;
  // Ends 2 px left of the heart, on the height of the nickname line.
  st->x = right - heartSize - 2;
  st->y = by->y + by->height() / 2;
  // Only an offline room is red; a full one keeps the green of an online one.
  st->setFillColor(status == "offline" ? rgb(213, 37, 37) : rgb(45, 213, 37));
}

void growHeart(engine::Group& view) { burstHeart(view); }

void onServerRowEvent(const RoomFeedPtr& feed, const widgets::RowEvent& e) {
  if (!e.view || !e.row) return;
  std::shared_ptr<engine::Rect> card;
  for (const auto& c : e.view->children())
    if (c->id == "serverRowCard") card = std::dynamic_pointer_cast<engine::Rect>(c);
  // Shades the card for any phase of the touch, while the code below acts on a tap or release
  // alone.
  if (card) card->setFillColor(kCardGrey, kCardGrey, kCardGrey);
  if (e.phase != "tap" && e.phase != "release") return;
  // The row may be deleted or redrawn within the 100 ms, and then there is no card left to whiten.
  std::weak_ptr<engine::Rect> weakCard = card;
  engine::timer::performWithDelay(kUnshadeMs, [weakCard] {
    if (auto c = weakCard.lock(); c && !c->isRemoved()) c->setFillColor(1, 1, 1);
  });
  showActionAlert(feed, positionOf(*e.row));
}

void showActionAlert(const RoomFeedPtr& feed, int position) {
  const Json* entry = entryOf(feed, position);
  if (!entry) return;
  const Json pd = json::object(*entry, "public_data");
  const auto& g = core::globals();
  const bool fav = json::boolean(*entry, "isFavorited", false);
  std::weak_ptr<RoomFeed> weak = feed;
  const Json roomId = json::member(*entry, "id");
  creator::showAlert(
      json::text(pd, "serverName"), json::text(pd, "serverDesc") + "\nBy " + json::text(pd, "nickname"),
      {g.voiceFix ? "Join" : "Join server", fav ? "Unfavorite server" : "Favorite server", "View profile", "Cancel"},
      [weak, position, roomId](const engine::AlertResult& r) {
        auto feed = weak.lock();
        if (!feed || !feed->current() || r.action != "clicked") return;
        // The alert can stay open across a room list. Join, favourite and profile therefore use
        // the entry as it is now, and nothing happens if the position has passed to another room.
        const Json* entry = entryOf(feed, position);
        if (!entry || json::member(*entry, "id") != roomId) return;
        // Buttons count from 1 in the order given above; 4 is Cancel and matches no branch.
        if (r.index == 1) runJoinChecks(joinTargetOf(*entry), feed->options().rules);
        if (r.index == 2) toggleFavourite(feed, position);
        if (r.index == 3) openProfile(*entry);
      });
}

void toggleFavourite(const RoomFeedPtr& feed, int position) {
  // A favourite belongs to an account, so the toggle asks for sign-in first.
  if (creator::isGameCenter() != true) return;
  const Json* entry = entryOf(feed, position);
  if (!entry) return;
  const Json pd = json::object(*entry, "public_data");
  const std::string host = json::text(pd, "udid");
  const std::string nickname = json::text(pd, "nickname");
  const Json roomId = json::member(*entry, "id");
  std::weak_ptr<RoomFeed> weak = feed;
  creator::network_request("favoriteServer",
                           [weak, position, roomId, host, nickname](const creator::ResponseEvent& e) {
                             auto& g = core::globals();
                             bool favorited;
                             // The server's answer decides the new state, not the heart on screen.
                             // Any other answer changes nothing.
                             if (e.response == "Favorited") {
                               favorited = true;
                               // The map may not exist yet when the first favourite is added.
                               if (!g.favInstantServers.is_object()) g.favInstantServers = Json::object();
                               g.favInstantServers[host] = true;
                               creator::showAlert("Favorited", "You have favorited " + nickname + "'s server.", {"Ok"});
                             } else if (e.response == "Unfavorited") {
                               favorited = false;
                               if (g.favInstantServers.is_object()) g.favInstantServers.erase(host);
                               creator::showAlert("Unfavorited", nickname + "'s server has been unfavorited.", {"Ok"});
                             } else {
                               return;
                             }
                             // The global favourites are already updated here, so the change holds
                             // even if the screen has closed; only the row's heart depends on the
                             // feed.
                             auto feed = weak.lock();
                             if (!feed) return;
                             Json* entry = entryOf(feed, position);
                             if (!entry || json::member(*entry, "id") != roomId) return;
                             (*entry)["isFavorited"] = favorited;
                             // Comes before the burst, which takes its place and size from the
                             // heart found in the row's view.
                             redraw(feed, position);
                             if (favorited) {
                               if (auto row = rowOf(feed, position); row && row->view) burstHeart(*row->view);
                             }
                           },
                           {{"serverType", "instant"}, {"instantudid", host}, {"udid", core::globals().udid}});
}

void openProfile(const Json& entry) {
  const Json pd = json::object(entry, "public_data");
  // Hands the host's ids to the profile scene through goTo, so the current screen stays usable
  // where that scene does not exist.
  goTo("profile",
       {{"prevScene", sceneward::getCurrScene()},
        {"fetchUserid", json::member(pd, "userid")},
        {"fetchUdid", json::text(pd, "udid")},
        {"fetchNick", json::text(pd, "nickname")}},
       "overFromRightNew");
}

}  // namespace servers::instant
