#pragma once
// Instant-server rows, shared by every list of hosted rooms (the home page, the instant-server list, and later
// the recently played, favourite and invitation lists):
//
// - the list entry: a list's own copy of one room record, with its texts cut once;
// - the row renderer of a table view, with its thumbnail download, heart, icons and status;
// - the action alert a tap opens (join, favourite, profile) and the join checks before joinServer;
// - the room feed: how the room lists that arrive with "updateInstantServers" fill and update a list, in pages.
//
// A list never writes into the shared room list it was handed: it keeps copies (entries) of its own.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"
#include "ui/widgets/table_view.h"

namespace servers::instant {

/// Players an instant server holds; a room with this many or more is full.
inline constexpr int kRoomCapacity = 4;
/// Rooms added to a list by one page fill.
inline constexpr int kPageSize = 30;
/// The row id of a room row.
inline constexpr const char* kServerRowId = "serverRow";

// ---- UTF-8 texts ----

/// The whole UTF-8 characters of `text` (a lead byte with the continuation bytes after it), stray bytes dropped.
std::vector<std::string_view> utf8Characters(std::string_view text);
/// The first `n` whole characters of `text`, stray bytes dropped.
std::string firstCharacters(std::string_view text, std::size_t n);
/// The description as a row shows it: its first floor(25 * scaleFrom320) - 1 characters, every run of line
/// feeds made ". " and every run of carriage returns removed.
std::string descriptionLabel(std::string_view description, float scaleFrom320);
/// The nickname as a row shows it: at least floor(18 * scaleFrom320) characters become that many less one
/// followed by ".."; a shorter one stays whole.
std::string nicknameLabel(std::string_view nickname, float scaleFrom320);

// ---- sizes ----

/// A row's sizes at the current `imgsScale`, in content units.
struct RowSizes {
  float margin = 11.5f;         ///< L: the list's margin
  float scale = 1;              ///< s: imgsScale
  float textScale = 1;          ///< k: max(1, s)
  float thumbWidth = 113;       ///< ceil(imgsWidth * s)
  float thumbHeight = 64;       ///< ceil(imgsHeight * s)
  float nameWidth = 0;          ///< the name column
  float height = 74.5f;         ///< the row, card and gap
  float cardHeight = 63;        ///< the card alone
  float friendLineHeight = 18;  ///< one friend line under the card
};
/// Where a row stands: the lists of rooms, or the remembered servers of the recently played and favourite
/// lists (a card as high as the row, margin 12, no gap).
enum class RowLook { Rooms, Personal };
/// The sizes from the shared state as it is now.
RowSizes rowSizes();
/// The same for a look.
RowSizes rowSizes(RowLook look);

// ---- entries ----

/// "full" for `connected` of kRoomCapacity or more, else "online".
std::string statusFor(int64_t connected);
/// A room's `connected`, 0 when it is no number.
int64_t connectedOf(const engine::Json& room);
/// A list's copy of a room record, with `serverStatus` from its player count. A record that is no object gives
/// an empty object.
engine::Json makeEntry(const engine::Json& room);
/// The thumbnail's cache file "ti-" + userid + ".jpg", or "" when the host's `userid` is not a whole number.
std::string thumbnailFile(const engine::Json& publicData);
/// The thumbnail's address (through the resizing proxy when it is on), or "" when `userid` is not a whole number.
std::string thumbnailUrl(const engine::Json& publicData, const RowSizes& sizes);
/// Prepares an entry once (`hasSetDataVariables`): thumbnail file, name width, cut texts, favourite state.
void prepareEntry(engine::Json& entry);
/// True when the host's udid is a key of the shared favourites map, looked up afresh.
bool isFavoritedHost(const std::string& hostUdid);
/// True when the room's password is not empty; the password itself is never shown or kept anywhere else.
bool hasPassword(const engine::Json& publicData);

// ---- join checks ----

/// What the join checks of one screen say and skip.
struct JoinRules {
  std::string offlineHeader = "Server offline";
  std::string offlineMessage = "The server is offline and can no longer be joined.";
  std::string fullHeader = "Server is full";
  std::string fullMessage = "The server is full and can no longer be joined.";
  bool checkFullInSimulator = true;  ///< the full check runs in the simulator too
  bool passwordInSimulator = true;   ///< the password window opens in the simulator too
};
/// The home page's texts.
JoinRules homeJoinRules();
/// The instant-server list's texts (no full check and no password window in the simulator).
JoinRules listJoinRules();

/// What the checks read of a room, as the list last saw it.
struct JoinTarget {
  engine::Json roomId;       ///< joined and pushed as `server`
  std::string hostUdid;      ///< the host's udid
  bool offline = false;      ///< the room has left the room list
  bool full = false;         ///< the room holds kRoomCapacity players
  bool isPrivate = false;    ///< the room has a password
  engine::Json versionCode;  ///< the room's version code; null when absent
};
/// The target of an entry.
JoinTarget joinTargetOf(const engine::Json& entry);

/// The join checks in order: sign-in, offline, full, hosting, the password window of a private room, the
/// version code; then joinServer (or, for the user's own room and in the simulator, the server page at once).
/// The first check that fails shows its alert and ends the attempt.
void runJoinChecks(const JoinTarget& target, const JoinRules& rules);
/// Opens the page of the running server for `roomId`, from the current scene.
void openServerPage(const engine::Json& roomId);

// ---- the room feed ----

class RoomFeed;
using RoomFeedPtr = std::shared_ptr<RoomFeed>;

/// What a screen adds to the shared feed.
struct RoomFeedOptions {
  JoinRules rules;
  /// The first room list's rule: keeps the entry (already made with makeEntry) or not; may fill its fields.
  std::function<bool(engine::Json& entry)> keep;
  /// Called for each kept entry that a later list still holds, with the new room record.
  std::function<void(engine::Json& entry, const engine::Json& room)> onUpdate;
  /// Inserts the screen's "noservers" row.
  std::function<void(widgets::TableView& list)> insertNoServers;
  /// Inserts the screen's "loadingservers" row (when the signalling link is being made again).
  std::function<void(widgets::TableView& list)> insertLoading;
  /// Called before the first room row of a fill that starts with no room rows in the list.
  std::function<void(widgets::TableView& list)> beforeFirstRow;
  /// Called after every fill.
  std::function<void()> afterFill;
  /// Rows draw the friend lines of `friendsOnline` (the friends section of the instant-server list).
  bool showFriends = false;
};

/// One visit's room feed on a list: entries, paging, the listeners of room lists and hearts.
class RoomFeed : public std::enable_shared_from_this<RoomFeed> {
 public:
  /// Makes the feed of `list` for the current `session`.
  static RoomFeedPtr create(const widgets::TableViewPtr& list, RoomFeedOptions options);

  /// Registers the room-list listener and, when signed in, the one-shot heart refresh; both go, with their own
  /// clean-up listener, on "clearLocalTimersAndListeners".
  void listen();
  /// Handles one room list ("updateInstantServers"'s `servers`): the first makes the entries, later ones
  /// update them; then fills.
  void onRoomList(const engine::Json& rooms);
  /// The signalling link was lost: the rooms shown may be gone, so the list shows its loading row and the next
  /// room list is a first list again.
  void onLinkLost();
  /// Fills the next page of rows from the entries.
  void populate();
  /// From the list's scroll listener: fills the next page when one remains, no fill runs and the list is
  /// within 400 px of its end. `busy` is the screen's own running mark, if it keeps one.
  void onScroll(bool busy = false);
  /// Sets every entry's and shown row's heart afresh from the favourites map.
  void refreshHearts();
  /// True while the visit that made the feed is the one shown.
  bool current() const;
  /// Forgets the entries so that the next room list is a first list again (a pull-to-refresh).
  void reset();

  /// Number of room rows in the list.
  int roomRowCount() const;

  /// The list (held weakly).
  widgets::TableViewPtr list() const { return list_.lock(); }
  const RoomFeedOptions& options() const { return options_; }

  /// The entries; `hasServers` is false until the first room list of the visit.
  std::vector<engine::Json> servers;
  bool hasServers = false;
  int startPosition = 1;
  int populateAmount = kPageSize;
  bool loadMore = false;
  bool isRendering = false;
  int64_t session = 0;

 private:
  RoomFeed() = default;
  std::weak_ptr<widgets::TableView> list_;
  RoomFeedOptions options_;
};

/// The row options of entry number `position` (1-based) of `feed`.
widgets::RowOptions serverRowOptions(const RoomFeedPtr& feed, int position);
/// Draws a room row into its view (the row's onRender).
void renderServerRow(const RoomFeedPtr& feed, const widgets::RowEvent& event);
/// Draws an entry's card into `view` in `look`: thumbnail (calling `startThumbnailDownload` when one is due),
/// name, description, host, heart, icons and status. The remembered look shows the lock, the connection and the
/// game mode only while the host is on, and the status as "n/4 ONLINE" or "OFFLINE".
void drawServerRow(engine::Group& view, const engine::Json& entry, RowLook look,
                   const std::function<void()>& startThumbnailDownload);
/// The favourite burst: a filled heart over the row's heart grows to twice its size while it fades.
void growHeart(engine::Group& view);
/// Handles a touch on a room row (the row's onEvent): shading, and the action alert on "tap" or "release".
void onServerRowEvent(const RoomFeedPtr& feed, const widgets::RowEvent& event);

/// Opens the action alert of entry `position`: "Join server", "Favorite server" or "Unfavorite server",
/// "View profile", "Cancel".
void showActionAlert(const RoomFeedPtr& feed, int position);
/// Sends favoriteServer for entry `position` (after sign-in) and shows the state the answer names.
void toggleFavourite(const RoomFeedPtr& feed, int position);
/// Opens the host's profile of an entry.
void openProfile(const engine::Json& entry);

}  // namespace servers::instant
