/*
 * Shows one online room and lets a guest or its host leave it. Creating the scene makes a shared
 * visit record and looks the room up in the global room list, then again whenever a new list
 * arrives, until the page is built or the search gives up. Building draws the artwork, the player
 * tiles and the buttons; later lists replace the stored room and raise an event that reloads the
 * tiles. Callbacks hold the visit weakly and check that it is still current, because alerts,
 * downloads and replies can outlive the page. Leaving marks the visit first, then raises the
 * clearing event, which drops the listeners and with them the visit.
 */
#include "play/joinserver/joinserver.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

#include "core/creator/alerts.h"
#include "core/creator/builders/action_sheet.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/request.h"
#include "core/creator/scene_stack.h"
#include "core/creator/scramble.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "core/signal.h"
#include "core/transitions.h"
#include "engine/paths.h"
#include "engine/runtime.h"
#include "engine/services/http.h"
#include "engine/services/native.h"
#include "engine/services/settings.h"
#include "engine/services/sound.h"
#include "engine/timer.h"
#include "engine/touch.h"
#include "plugins/minecraft.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/button.h"
#include "ui/widgets/scroll_view.h"

namespace play::joinserver {
namespace {

using engine::Json;
namespace json = engine::json;

constexpr float kSidePageWidth = 60;
// A drag this far shows the whole side page (its width less 10).
constexpr float kSideSnap = 50;
constexpr float kAvatarSize = 45, kFrameSize = 49;
// Tiles stand in two columns, 80 to the left and right of the screen's centre, in rows 100 apart.
constexpr float kTileColumnOffset = 80, kTileRowHeight = 100;
constexpr int kArtworkPixelsW = 750, kArtworkPixelsH = 372, kAvatarPixels = 90;
constexpr double kTileFadeMs = 320;
constexpr double kSlideBackMs = 200;
// A touch on a player's frame that moves further than this on either axis is handed to the list as
// a scroll.
constexpr float kFriendMoveSlop = 1;

const engine::Color kFriendColour{53 / 255.f, 212 / 255.f, 45 / 255.f};
const engine::Color kNotFriendColour{28 / 255.f, 157 / 255.f, 200 / 255.f};
const engine::Color kRequestColour{200 / 255.f, 154 / 255.f, 28 / 255.f};
const engine::Color kAcceptColour{114 / 255.f, 83 / 255.f, 230 / 255.f};
const engine::Color kCountGreen{95 / 255.f, 200 / 255.f, 24 / 255.f};
const engine::Color kHostLabelBlue{90 / 255.f, 170 / 255.f, 230 / 255.f};

std::string font(const char* role) { return creator::layout::font(role); }

// Lives in Visit::avatars under the player's udid and outlasts the tiles, which are thrown away on
// each redraw. hasDownloaded means the attempt is over, successful or not; hasAvatar is set only
// after status 200.
struct AvatarEntry {
  bool hasDownloaded = false;
  bool isDownloading = false;
  bool hasAvatar = false;
  std::string avatarPath;  // "" until the player is drawn with a usable id
};

// The state of one opening of the page. Its long-lived owner is the clearLocalTimersAndListeners
// listener; display objects are held weakly, so code has to lock them and cope with null.
struct Visit {
  // A copy of the global session number, which newJoinServer raises for each new page; a mismatch
  // tells a late callback that its page has been replaced.
  int64_t session = 0;
  std::string prevScene;
  Json server;  // the room id; follows the room when the host's room is announced again
  Json room;    // the current RoomRecord once found
  // True for the host and also in the simulator; it decides on the side page and its drag
  // handling, while the back button and the closing messages depend on isHoster.
  bool hostView = false;
  bool built = false;
  bool leaving = false;

  // Counts calls of findRoom, including the one made while the scene is being created.
  int attempts = 0;
  bool waiting = false;
  // Stays empty when voiceFix is set, as no fetching alert is shown then.
  std::string fetchingAlert;
  engine::TimerPtr fetchTimer;
  bool gaveUp = false;

  std::weak_ptr<engine::Group> root, content, cardLayer, sidePage;
  std::weak_ptr<widgets::ScrollView> list;
  std::weak_ptr<engine::Text> countLabel, notice;
  std::vector<std::weak_ptr<engine::Group>> tiles;
  std::map<std::string, AvatarEntry> avatars;

  // The side-page drag.
  bool horizontal = false, handedToList = false;
  float dragStartX = 0, dragStartY = 0;
};
using VisitPtr = std::shared_ptr<Visit>;

// A visit goes stale in two ways: a newer page has raised the global session, or this page has
// begun to leave. Callbacks test this before they touch the page.
bool current(const Visit& v) { return v.session == core::globals().session && !v.leaving; }

// The test for an empty udid keeps a device without an id from matching a room whose hoster is an
// empty string.
bool isHoster(const Visit& v) {
  const Json& hoster = json::member(v.room, "hoster");
  return hoster.is_string() && hoster.get<std::string>() == core::globals().udid && !core::globals().udid.empty();
}

const Json& publicData(const Visit& v) { return json::member(v.room, "public_data"); }

int connectedOf(const Json& room) { return static_cast<int>(json::integer(room, "connected", 0, 0, 99)); }

// Without a signal object the message is dropped silently, so callers need no check of their own.
void send(const std::string& action, const Json& data = Json()) {
  if (auto& signal = core::globals().signal) signal->sendMessage(action, data);
}

void setActivity(bool on) {
  if (auto* n = engine::rt().find<engine::NativeControls>()) n->setActivityIndicator(on);
}

// Trailing slashes are cut from the site so that the path gets exactly one. For folder "avatars"
// and id "42" the result is the site followed by "/pelloway/avatars/42/42.jpg?t=" and the current
// time, so the address changes with time and an older cached copy does not match it.
std::string siteFolder(const std::string& folder, const std::string& id) {
  std::string site = creator::getSite();
  while (!site.empty() && site.back() == '/') site.pop_back();
  return site + "/pelloway/" + folder + "/" + id + "/" + id +
         ".jpg?t=" + std::to_string(static_cast<int64_t>(creator::currentTime()));
}

// The direct address carries its own "?t=" query, so it is percent-encoded as a whole; otherwise
// its parts would mix with the proxy's parameters.
std::string viaProxy(const std::string& direct, int w, int h) {
  return engine::settings().getString("imageResizeProxy") + "?url=" + creator::percentEncode(direct) +
         "&container=focus&resize_w=" + std::to_string(w) + "&resize_h=" + std::to_string(h) + "&refresh=10";
}

// The address of a picture in a user's folder; the id is a checked whole number.
std::string pictureUrl(const std::string& folder, const std::string& id, int w, int h) {
  // The id is encoded here for direct use. The proxy branch builds the address from the plain id,
  // because viaProxy encodes the complete address itself. The width and height have an effect only
  // through the proxy.
  const std::string direct = siteFolder(folder, creator::percentEncode(id));
  return core::globals().isGoogleResize ? viaProxy(siteFolder(folder, id), w, h) : direct;
}

// Names that are not plain file names are ignored, so the deletion stays inside the temporary
// folder. The error_code overload reports failures without throwing, and a file that does not
// exist is no error.
void deleteTemp(const std::string& file) {
  if (!engine::isPlainFileName(file)) return;
  std::error_code ec;
  std::filesystem::remove(engine::pathFor(file, engine::BaseDir::Temporary), ec);
}

// Both file names and picture addresses are built from this result. An id of 17 gives "17"; -3 and
// values that are not whole numbers give nullopt.
std::optional<std::string> positiveId(const Json& id) {
  auto text = json::wholeNumberId(id);
  if (!text || text->empty() || (*text)[0] == '-') return std::nullopt;
  return text;
}

// ---- leaving ----

void goBack(const std::string& prevScene) {
  // The event runs first: it stops a pending wait and removes the page's listeners before the
  // scene changes. It can also release the visit's long-lived reference, so a caller that passes
  // visit->prevScene must hold a locked pointer to the visit during the whole call.
  creator::dispatchEvent("clearLocalTimersAndListeners");
  creator::sceneStack::remove({"prevScene", "server"});
  // Opened from an invitation push there is no scene below; the app's top-level scene takes its place.
  sceneward::changeScene(prevScene.empty() ? "home" : prevScene, "toRightNew");
}

void goToHostScreen(const Visit& v) {
  // Copied before the event below, which can release the visit's long-lived reference.
  const std::string prevScene = v.prevScene;
  creator::dispatchEvent("clearLocalTimersAndListeners");
  creator::sceneStack::remove({"prevScene", "server"});
  // The room's own entries are gone by now. The host screen gets the scene that lay below this
  // page as its prevScene, so going back from there does not lead to this room.
  creator::sceneStack::insert({{"prevScene", prevScene.empty() ? "home" : prevScene}, {"section", "host"}});
  sceneward::changeScene("host", "moveFromLeft");
}

// Lets leaveServer, which takes no argument, find the open page. The pointer is weak, so it does
// not prolong the visit, and a newer page simply overwrites it.
std::weak_ptr<Visit>& currentVisit() {
  static std::weak_ptr<Visit> v;
  return v;
}

// ---- the room look-up ----

void buildServerPage(const VisitPtr& v);

// Undoes what findRoom set up for the wait. The waiting flag makes a repeated call harmless:
// without it, a second call would switch off an activity indicator that another request has turned
// on since.
void stopWaiting(Visit& v) {
  engine::timer::cancel(v.fetchTimer);
  v.fetchTimer.reset();
  if (!v.waiting) return;
  if (!v.fetchingAlert.empty()) creator::cancelAlert(v.fetchingAlert);
  v.fetchingAlert.clear();
  setActivity(false);
  v.waiting = false;
}

void giveUp(const VisitPtr& v) {
  stopWaiting(*v);
  // Set before the alert opens, so room lists that arrive while it is on screen no longer start a
  // look-up.
  v->gaveUp = true;
  std::weak_ptr<Visit> weak = v;
  const std::string prevScene = v->prevScene;
  creator::showAlert(kClosedHeader, kClosedMessage, {"Ok"}, [weak, prevScene](const engine::AlertResult& r) {
    auto visit = weak.lock();
    // Only a click leaves the page, and a click that comes after the page was left or replaced
    // does nothing.
    if (r.action != "clicked" || !visit || !current(*visit)) return;
    visit->leaving = true;
    goBack(prevScene);
  });
}

// Called when the scene is created and again for each room list until the page is built. The call
// after the last allowed attempt gives up without searching: with a limit of 3, calls 1 to 3
// search and call 4 gives up.
void findRoom(const VisitPtr& v) {
  if (v->built || v->gaveUp) return;
  ++v->attempts;
  if (v->attempts > kFindRoomAttempts) {
    giveUp(v);
    return;
  }
  const Json& rooms = core::globals().serversCurrentlyHosted;
  if (rooms.is_array()) {
    for (const Json& room : rooms) {
      // A null id is excluded because a room entry without an id could otherwise compare equal to
      // it.
      if (json::member(room, "id") == v->server && !v->server.is_null()) {
        v->room = room;
        // Written to the visit's own copy; the global list stays as it is.
        v->room["status"] = "online";
        // The wait ends before the page is built, so the fetching alert is gone when the how-to
        // card appears.
        stopWaiting(*v);
        buildServerPage(v);
        return;
      }
    }
  }
  // Later misses leave the first alert and timer running, so the time limit counts from the first
  // miss and is not extended by new lists.
  if (v->waiting) return;
  v->waiting = true;
  setActivity(true);
  if (!core::globals().voiceFix) v->fetchingAlert = creator::showAlert(kFetchingHeader, kFetchingMessage);
  // Room lists may stop coming (the link is down): the wait has an end of its own, so nobody stays behind an
  // alert without buttons.
  std::weak_ptr<Visit> weak = v;
  v->fetchTimer = engine::timer::performWithDelay(kFetchingTimeoutMs, [weak] {
    auto visit = weak.lock();
    if (visit && current(*visit) && !visit->built && !visit->gaveUp) giveUp(visit);
  });
}

// ---- player tiles ----

void placeAvatar(engine::Group& tile, const AvatarEntry& entry) {
  // The spinner and any earlier picture go first, so the function can run again on the same tile
  // without stacking images.
  for (const char* id : {"joinserverAvatarSpinner", "joinserverAvatar"}) {
    for (auto& child : tile.children())
      if (child->id == id) {
        engine::remove(child);
        // The loop has to stop here, as the removal has changed the child list it walks.
        break;
      }
  }
  std::shared_ptr<engine::Image> image;
  if (entry.hasAvatar && engine::isPlainFileName(entry.avatarPath))
    image = engine::newImageRect(entry.avatarPath, engine::BaseDir::Temporary, kAvatarSize, kAvatarSize, &tile);
  // Used when there is no downloaded picture and also when the downloaded file cannot be loaded as
  // an image.
  if (!image)
    image = engine::newImageRect("missingAvatar-small.png", engine::BaseDir::Resource, kAvatarSize, kAvatarSize, &tile);
  if (!image) return;
  image->id = "joinserverAvatar";
  image->x = 0;
  // The frame starts at 0 and is 49 high, so 24.5 puts the picture at its centre.
  image->y = kFrameSize / 2;
  image->setMask({"mask-joinedserveravatars.png", engine::BaseDir::Resource});
  image->maskScaleX = image->maskScaleY = 0.5f;
}

// Tiles are replaced on every redraw, so callbacks look the tile up by udid when they need it.
// Null means that the player has no live tile now.
std::shared_ptr<engine::Group> tileOf(const Visit& v, const std::string& udid) {
  for (auto& weak : v.tiles)
    if (auto tile = weak.lock())
      if (!tile->isRemoved() && tile->fields.value("udid", "") == udid) return tile;
  return nullptr;
}

// Expects avatarPath to be set already, which drawPlayerTiles checks before calling. The two flags
// limit each player to one request per visit, however often the tiles are redrawn.
void downloadAvatar(const VisitPtr& v, const std::string& udid, const std::string& id) {
  AvatarEntry& entry = v->avatars[udid];
  if (entry.isDownloading || entry.hasDownloaded) return;
  entry.isDownloading = true;
  engine::HttpRequest req;
  req.method = "GET";
  req.url = pictureUrl("avatars", id, kAvatarPixels, kAvatarPixels);
  req.downloadTo = engine::FileRef{entry.avatarPath, engine::BaseDir::Temporary};
  std::weak_ptr<Visit> weak = v;
  req.callback = [weak, udid](const engine::HttpEvent& e) {
    auto visit = weak.lock();
    // The entry vanished together with the visit, so the name of the file to delete has to come
    // from the response.
    if (!visit) {
      if (e.status != 200) deleteTemp(e.response);
      return;
    }
    AvatarEntry& entry = visit->avatars[udid];
    if (e.status == 200) {
      entry.hasAvatar = true;
    } else {
      deleteTemp(entry.avatarPath);
    }
    entry.isDownloading = false;
    // Set after a failure too, so the next redraw shows the placeholder and does not ask for the
    // picture again.
    entry.hasDownloaded = true;
    // The tile that started the download may have been replaced meanwhile. If the player has no
    // tile now, the entry still keeps the result for a later one.
    if (auto tile = tileOf(*visit, udid)) placeAvatar(*tile, entry);
  };
  engine::http().request(std::move(req));
}

void drawPlayerTiles(const VisitPtr& v, Json players, bool firstDrawing);

// isFriend is either a boolean or a word, so the value is compared with both kinds. For anything
// else, such as "loading", known becomes false and makeFrame leaves the frame untinted; the white
// returned then is not used.
engine::Color friendColour(const Json& isFriend, bool& known) {
  known = true;
  if (isFriend == true) return kFriendColour;
  if (isFriend == false) return kNotFriendColour;
  if (isFriend == "request") return kRequestColour;
  if (isFriend == "accept") return kAcceptColour;
  known = false;
  return {1, 1, 1, 1};
}

struct FriendQuestion {
  std::string title, message, action;
};

// The last line serves false and every value not named above it, including "loading" and a missing
// field.
FriendQuestion questionFor(const Json& isFriend, const std::string& nickname) {
  if (isFriend == true) return {"Remove friend", "Remove " + nickname + " from friends?", "Remove"};
  if (isFriend == "accept") return {"Accept friend request", "Accept " + nickname + "'s friend request?", "Accept"};
  if (isFriend == "request")
    return {"Remove friend request", "Remove your friend request to " + nickname + "?", "Remove"};
  return {"Add friend", "Add " + nickname + " to friends?", "Add friend"};
}

void makeFrame(const VisitPtr& v, engine::Group& tile, const Json& record);

void askFriend(const VisitPtr& v, const Json& record) {
  const std::string udid = json::text(record, "udid");
  const std::string nickname = json::text(record, "nickname");
  const FriendQuestion q = questionFor(json::member(record, "isFriend"), nickname);
  std::weak_ptr<Visit> weak = v;
  creator::showAlert(q.title, q.message, {"Cancel", q.action}, [weak, udid, nickname](const engine::AlertResult& r) {
    auto visit = weak.lock();
    // Button indexes count from 1: 1 is "Cancel" and 2 is the action.
    if (!visit || !current(*visit) || r.action != "clicked" || r.index != 2) return;
    setActivity(true);
    const auto& g = core::globals();
    std::weak_ptr<engine::Group> tileAtTap = tileOf(*visit, udid);
    // The same request is sent whichever question was asked; what really happened is read from the
    // text of the answer.
    creator::network_request(
        "addFriend",
        creator::RequestCallback(
            [weak, udid, nickname, tileAtTap](const creator::ResponseEvent& e) {
              setActivity(false);
              struct Outcome {
                const char* answer;
                const char* title;
                std::string message;
                Json isFriend;
              };
              const Outcome outcomes[] = {
                  {"Sent request", "Sent!", "A friend request has been sent!", "request"},
                  {"Removed request", "Request removed", "Your friend request to " + nickname + " has been removed.",
                   false},
                  {"Accepted", "Friends!",
                   "You have accepted a friend request from " + nickname + ". You are now friends.", true},
                  {"Removed friend", "Removed friend!", "You have removed " + nickname + " from your friends.", false},
              };
              for (const auto& o : outcomes) {
                // Answers must match exactly. One that is not in the table only switches the
                // indicator off.
                if (e.response != o.answer) continue;
                // Shown even if the page has been left meanwhile; only the change to the tile
                // below needs the page.
                creator::showAlert(o.title, o.message, {"Ok"});
                auto visit = weak.lock();
                auto tile = tileAtTap.lock();
                // A tile drawn since the tap shows the state its own record carries.
                if (visit && tile && !tile->isRemoved()) {
                  Json record = tile->fields.value("record", Json::object());
                  // Only the friend state changes, and makeFrame stores the record again. After
                  // "Sent request" the state is "request", so the frame takes the request colour
                  // and the next tap offers to remove the request.
                  record["isFriend"] = o.isFriend;
                  makeFrame(visit, *tile, record);
                }
                return;
              }
            },
            // The request client shows its own alert; the indicator must not stay behind.
            [](const creator::ResponseEvent&) { setActivity(false); }),
        {{"fetchUdid", udid}, {"nickname", g.nickname}, {"udid", g.udid}});
  });
}

// Puts a fresh frame on a tile, replacing the old one, and keeps the record in the tile's fields.
// The touch handler reads the record from there at the moment of the tap, so it asks about the
// state last stored.
void makeFrame(const VisitPtr& v, engine::Group& tile, const Json& record) {
  tile.fields["record"] = record;
  for (auto& child : tile.children())
    if (child->id == "joinserverFrame") {
      engine::remove(child);
      break;
    }
  widgets::ButtonOptions bo;
  bo.default_ = "rightMenuAvatarBorder.png";
  bo.width = kFrameSize;
  bo.height = kFrameSize;
  bo.left = -kFrameSize / 2;
  bo.top = 0;
  bo.id = "joinserverFrame";
  bo.parent = &tile;
  std::weak_ptr<Visit> weak = v;
  const std::string udid = json::text(record, "udid");
  bo.onEvent = [weak, udid](const engine::TouchEvent& e) {
    auto visit = weak.lock();
    if (!visit || !current(*visit)) return true;
    if (e.phase == "moved") {
      // Handing the touch over lets a drag that starts on a player's frame scroll the list instead
      // of opening the friend question.
      if (std::abs(e.x - e.xStart) > kFriendMoveSlop || std::abs(e.y - e.yStart) > kFriendMoveSlop)
        if (auto list = visit->list.lock()) list->takeFocus(e);
      return true;
    }
    // The user's own tile takes the touch but asks nothing.
    if (e.phase == "release" && udid != core::globals().udid) {
      if (auto tile = tileOf(*visit, udid)) askFriend(visit, tile->fields.value("record", Json::object()));
    }
    return true;
  };
  auto frame = widgets::newButton(bo);
  bool known = false;
  const engine::Color colour = friendColour(json::member(record, "isFriend"), known);
  if (known && frame->defaultLook) frame->defaultLook->setFillColor(colour);
  // The avatar and its spinner stay above the frame.
  tile.insert(0, frame);
}

// Throws the old tiles away and draws all of them again; what has to last between drawings is kept
// in v->avatars. The players come by value because the order is changed here. With firstDrawing
// set, nobody's arrival is announced by sound.
void drawPlayerTiles(const VisitPtr& v, Json players, bool firstDrawing) {
  auto list = v->list.lock();
  auto countLabel = v->countLabel.lock();
  if (!list || !countLabel) return;
  auto& g = core::globals();
  for (auto& weak : v->tiles) engine::remove(weak.lock());
  v->tiles.clear();
  // Anything but an array counts as an empty room: the tiles are gone, and the count label is
  // still updated.
  if (!players.is_array()) players = Json::array();

  // The host's tile comes first.
  const Json& hoster = json::member(v->room, "hoster");
  // Counts down with an unsigned index: three players give 2, 1, 0, and an empty array gives no
  // pass, because the test comes before the decrement takes effect in the body.
  for (std::size_t i = players.size(); i-- > 0;) {
    if (json::member(players[i], "udid") == hoster) {
      // Copied first, as erase destroys the element. The loop ends right after the change, so the
      // index is not used again.
      Json host = players[i];
      players.erase(players.begin() + static_cast<std::ptrdiff_t>(i));
      players.insert(players.begin(), host);
      break;
    }
  }

  const float top = countLabel->y + countLabel->height() / 2;
  int position = 0;
  for (const Json& record : players) {
    if (!record.is_object()) continue;
    // Raised only for real records, so a skipped entry leaves no gap in the grid.
    ++position;
    const std::string udid = json::text(record, "udid");
    const Json isFriend = json::member(record, "isFriend");
    bool isNew = false;
    // Entries are not removed during a visit, so a player who leaves and comes back is not new: no
    // sound, no fade and no second download.
    if (!v->avatars.count(udid)) {
      v->avatars[udid] = AvatarEntry{};
      isNew = true;
      if (udid != g.udid && !firstDrawing) {
        if (auto* snd = engine::rt().find<engine::Sound>()) snd->play(g.newUserJoinedServerSound);
      }
    }
    AvatarEntry& entry = v->avatars[udid];
    const auto id = positiveId(json::member(record, "id"));
    // Records marked "loading" come from playersOfRoom and have no id yet, so they neither choose
    // a file name nor count as failed. The name is fixed at the first usable id and then kept,
    // although the clock moves on.
    if (isFriend != "loading" && entry.avatarPath.empty() && id) {
      if (auto name = avatarFileName(*id, static_cast<int64_t>(creator::currentTime()))) entry.avatarPath = *name;
    }
    if (isFriend != "loading" && !id) entry.hasDownloaded = true;  // no folder to fetch from: the placeholder

    auto tile = engine::newGroup();
    list->insert(tile);
    tile->id = "joinserverTile";
    tile->fields["udid"] = udid;
    tile->x = g._W / 2 + (position % 2 == 1 ? -kTileColumnOffset : kTileColumnOffset);
    // The integer division pairs the positions into rows. Position 3 is odd and goes to the left
    // column, and (3 - 1) / 2 gives row 1, so y is 100 + 40 + top.
    tile->y = static_cast<float>((position - 1) / 2) * kTileRowHeight + 40 + top;
    makeFrame(v, *tile, record);

    // The spinner stays until the attempt is over. If the tiles are redrawn during a download, the
    // new tile gets a spinner as well, and downloadAvatar returns at once because the request is
    // already running.
    if (!entry.hasAvatar && !entry.hasDownloaded) {
      creator::SpriteOptions so;
      so.img = "activity_black.png";
      so.parent = tile.get();
      if (auto spinner = creator::makeSprite(0, kFrameSize / 2, so)) {
        spinner->id = "joinserverAvatarSpinner";
        spinner->xScale = spinner->yScale = 0.75f;
        spinner->alpha = 0.75f;
      }
      if (isFriend != "loading" && id && !entry.avatarPath.empty()) downloadAvatar(v, udid, *id);
    } else {
      placeAvatar(*tile, entry);
    }

    auto nick = engine::newText(json::text(record, "nickname"), 0, 0, font("bold"), 13, tile.get());
    nick->id = "joinserverNickname";
    nick->setFillColor(1, 1, 1);
    nick->anchorY = 0;
    nick->y = kFrameSize + 2;
    if (json::member(record, "udid") == hoster) {
      auto label = engine::newText("(Host)", 0, 0, font("light"), 13, tile.get());
      label->setFillColor(kHostLabelBlue);
      label->anchorY = 0;
      label->y = nick->y + nick->height();
    }
    // Only players seen for the first time fade in; otherwise every refresh would make all tiles
    // flicker.
    if (isNew) {
      tile->alpha = 0;
      engine::TweenParams fade;
      fade.time = kTileFadeMs;
      fade.alpha = 1;
      fade.transition = engine::easing::outQuad;
      transitions::to(tile, fade);
    }
    v->tiles.push_back(tile);
  }
  const bool users = g.voiceFix;
  // The number comes from the room's own "connected" field and not from the tiles, so the two can
  // differ until both have been updated.
  countLabel->setText(std::to_string(connectedOf(v->room)) + "/4 " + (users ? "USERS" : "PLAYERS"));
}

// Turns the room's map of udid to nickname into the kind of records drawPlayerTiles reads, so
// names appear before the server answers. A nickname that is not a string becomes empty.
Json playersOfRoom(const Visit& v) {
  Json out = Json::array();
  const Json& players = json::member(v.room, "players");
  if (!players.is_object()) return out;
  for (auto it = players.begin(); it != players.end(); ++it)
    out.push_back(
        {{"udid", it.key()}, {"nickname", it.value().is_string() ? it.value() : Json("")}, {"isFriend", "loading"}});
  return out;
}

// Asks for the full records of the players in the stored room and redraws with the answer. Those
// drawn from the room itself already have avatar entries, so the first refresh plays no sound for
// them.
void refreshPlayers(const VisitPtr& v) {
  Json udids = Json::array();
  const Json& players = json::member(v->room, "players");
  if (players.is_object())
    for (auto it = players.begin(); it != players.end(); ++it) udids.push_back(it.key());
  std::weak_ptr<Visit> weak = v;
  creator::network_request("getPlayersInfo",
                           [weak](const creator::ResponseEvent& e) {
                             auto visit = weak.lock();
                             if (!visit || !current(*visit)) return;
                             drawPlayerTiles(visit, json::array(creator::decodeAnswer(e), "players"), false);
                           },
                           {{"players", udids}, {"udid", core::globals().udid}});
}

// ---- the host's side page ----

void slideContent(Visit& v, float x) {
  // Moves the content group only; the toolbar and the bottom button hang on root and stay in
  // place.
  if (auto content = v.content.lock()) content->x = x;
}

// dx and dy are start minus current position, so a finger moving right gives a negative dx. The
// first event with unequal distances fixes the direction until the drag ends; equal distances
// leave it open. A null touch means that the list itself reports the drag.
void dragSide(const VisitPtr& v, float dx, float dy, const engine::TouchEvent* touch) {
  if (v->handedToList) return;
  if (!v->horizontal) {
    if (std::abs(dy) < std::abs(dx)) {
      v->horizontal = true;
    } else if (std::abs(dx) < std::abs(dy)) {
      v->handedToList = true;
      // Only the artwork's catcher passes a touch; it gives up its focus so that the list can
      // scroll with the same finger. When the list reports the drag, it has the touch already.
      if (touch) {
        engine::rt().touch().setFocus(nullptr, touch->id);
        if (auto list = v->list.lock()) list->takeFocus(*touch);
      }
      return;
    } else {
      return;
    }
  }
  // A dx of 10 keeps the content at 0, -30 moves it to 30, and -50 or less makes it jump to the
  // full 60. Values between 50 and 60 do not occur.
  if (dx > 0) {
    slideContent(*v, 0);
  } else if (dx > -kSideSnap) {
    slideContent(*v, -dx);
  } else {
    slideContent(*v, kSidePageWidth);
  }
}

// Resets the direction for the next drag, then decides by position: at 60, which dragSide reaches
// only by its jump, the host screen opens; from any smaller offset the content slides back.
void endSideDrag(const VisitPtr& v) {
  v->horizontal = false;
  v->handedToList = false;
  auto content = v->content.lock();
  if (!content) return;
  if (content->x >= kSidePageWidth) {
    // Set before the change begins, so callbacks that arrive during it find the visit no longer
    // current.
    v->leaving = true;
    goToHostScreen(*v);
  } else if (content->x != 0) {
    engine::TweenParams back;
    back.time = kSlideBackMs;
    back.x = 0;
    back.transition = engine::easing::outQuad;
    transitions::to(content, back, true);
  }
}

void buildSidePage(const VisitPtr& v) {
  auto content = v->content.lock();
  // Built at most once while the page exists; a second call finds the live group and returns.
  if (!content || v->sidePage.lock()) return;
  const auto& g = core::globals();
  auto page = engine::newGroup(content.get());
  page->id = "joinserverSidePage";
  // Lies just outside the left edge of the content, so moving the content right by 60 brings it
  // fully into view.
  page->x = -kSidePageWidth;
  auto bg = engine::newRect(kSidePageWidth / 2, g._H / 2, kSidePageWidth, g._H, page.get());
  bg->setFillColor(g.defaultBgColor);
  auto label = engine::newText(
      {page.get(), "Host\nSettings", kSidePageWidth / 2, g._H / 2 - 14, 0, 0, font("light"), 14, "center"});
  label->setFillColor(g.UIDefaultTextColor);
  if (auto arrow = engine::newImageRect("back.png", engine::BaseDir::Resource, 40, 40, page.get())) {
    arrow->x = kSidePageWidth / 2;
    arrow->y = g._H / 2 + 24;
    arrow->setFillColor(g.UIDefaultTextColor);
  }
  v->sidePage = page;
}

// ---- the how-to card ----

void showHowTo(const VisitPtr& v, bool host) {
  auto layer = v->cardLayer.lock();
  if (!layer) return;
  const auto& g = core::globals();
  const float cardW = g._W - 80, inner = cardW - 40;
  auto backdrop = engine::newRect(g._W / 2, g._H / 2, g._W, g._H, layer.get());
  backdrop->setFillColor(0, 0, 0, 0.5f);
  // Both listeners return true, so touches and taps on the backdrop do not reach the page below
  // while the card is open.
  backdrop->addTouchListener([](const engine::TouchEvent&) { return true; });
  backdrop->addTapListener([](const engine::TapEvent&) { return true; });

  const std::string steps =
      std::string("How to use - step by step:\n\n1) Open Minecraft.\n") +
      (host ? "2) Enter any world you have or create a new one.\n3) As soon as you are in your world and Zondrel has "
              "joined your world - other players can now join and play with you!\n\nTap Close Server to close "
              "server."
            : "2) The server should appear at the top of your list of worlds in color. Tap to play!\n\nTap "
              "Disconnect to exit server.");
  auto card = engine::newGroup(layer.get());
  card->id = "joinserverHowTo";
  // The text is made before the background because its wrapped height decides the height of the
  // card. On a screen 320 wide the card is 240 and the text 200 wide.
  auto stepText = engine::newText({card.get(), steps, 0, 0, inner, 0, font("light"), 13, "left"});
  const float cardH = stepText->height() + 340;
  card->x = g._W / 2;
  card->y = g._H / 2;
  creator::SliceOptions so;
  so.filename = "host-howtoguidebg-slice";
  so.width = so.height = 6;
  so.resWidth = cardW;
  so.resHeight = cardH;
  so.slices = 4;
  so.fillColor = engine::Color{65 / 255.f, 77 / 255.f, 91 / 255.f, 1};
  so.parent = card.get();
  auto bg = creator::makeImageFromSlices(so);
  bg->x = -cardW / 2;
  bg->y = -cardH / 2;
  // Made after the text, so it has to be put at the bottom of the card explicitly.
  card->insert(0, bg);
  const float top = -cardH / 2;
  auto title = engine::newText("HOW TO USE", 0, top + 23, font("arialRounded"), 16, card.get());
  title->setFillColor(1, 1, 1);

  // The three pictures with their captions, scaled to the card's inner width.
  auto row = engine::newGroup(card.get());
  const char* captions[] = {"1) Exit app", "2) Open Minecraft", host ? "3) Enter world" : "3) Enter server"};
  const float step = 44 + 50;
  for (int i = 0; i < 3; ++i) {
    // Gives -94, 0 and 94; the arrows between the pictures then stand at -47 and 47.
    const float x = (static_cast<float>(i) - 1) * step;
    if (auto img = engine::newImageRect("host-howto-img" + std::to_string(i + 1) + ".png", engine::BaseDir::Resource,
                                        44, 90, row.get())) {
      img->x = x;
      img->y = 45;
    }
    auto caption = engine::newText(captions[i], x, 90 + 6 + 7, font("arialRounded"), 11, row.get());
    caption->xScale = 0.9f;
    caption->setFillColor(1, 1, 1);
    if (i < 2) {
      if (auto arrow = engine::newImageRect("back.png", engine::BaseDir::Resource, 40, 40, row.get())) {
        arrow->x = x + step / 2;
        arrow->y = 45;
        // Mirrors the back arrow so that it points on to the next picture.
        arrow->xScale = -1;
      }
    }
  }
  const float rowW = 3 * step + 60, rowH = 90 + 6 + 14;
  // Shrinks the row but does not enlarge it. The row counts as 3 * 94 + 60 = 342 wide, so an inner
  // width of 200 gives a scale of about 0.58.
  const float scale = std::min(1.f, inner / rowW);
  row->xScale = row->yScale = scale;
  const float bandTop = top + 46;
  auto band = engine::newRect(0, bandTop + (rowH + 38 * scale) / 2, cardW, rowH + 38 * scale, card.get());
  band->setFillColor(51 / 255.f, 61 / 255.f, 71 / 255.f);
  // Index 1 places the band above the background and below the texts and pictures.
  card->insert(1, band);
  row->y = bandTop + 16;

  auto remember = engine::newText({card.get(), "Remember that if Zondrel does not seem to work - restart Minecraft.", 0,
                                   0, inner, 0, font("regular"), 13, "center"});
  remember->anchorY = 0;
  // From here the card is laid out downwards: the reminder hangs below the band and the steps
  // below the reminder, each with its top edge as anchor.
  remember->y = bandTop + rowH + 38 * scale + 14;
  remember->setFillColor(1, 1, 1);
  stepText->anchorX = 0;
  stepText->anchorY = 0;
  stepText->x = -cardW / 2 + 20;
  stepText->y = remember->y + remember->height() + 20;
  stepText->setFillColor(1, 1, 1);

  // The button belongs to the card and the card to the layer, so strong pointers in its handler
  // would keep these objects alive through a cycle.
  std::weak_ptr<engine::Group> weakLayer = layer;
  std::weak_ptr<engine::Group> weakCard = card;
  std::weak_ptr<engine::Rect> weakBackdrop = backdrop;
  widgets::ButtonOptions bo;
  bo.sheetDefault = widgets::SliceLook{"host-gotit-slice", 6, 44, 3, std::nullopt};
  bo.sheetOver = widgets::SliceLook{"host-gotit-over-slice", 6, 44, 3, std::nullopt};
  bo.width = inner;
  bo.height = 44;
  bo.label = "GOT IT";
  bo.font = font("arialRounded");
  bo.fontSize = 18;
  bo.labelColor = {widgets::ColorList{1, 1, 1}, widgets::ColorList{1, 1, 1}};
  bo.left = -inner / 2;
  // Leaves 16 between the button's lower edge and the edge of the card.
  bo.top = cardH / 2 - 16 - 44;
  bo.id = "joinserverGotIt";
  bo.parent = card.get();
  bo.onRelease = [weakLayer, weakCard, weakBackdrop](const engine::TouchEvent&) {
    auto card = weakCard.lock();
    auto backdrop = weakBackdrop.lock();
    if (!card || !backdrop) return true;
    engine::TweenParams fadeBack;
    fadeBack.time = 500;
    fadeBack.alpha = 0;
    transitions::to(backdrop, fadeBack);
    engine::TweenParams out;
    out.time = 500;
    out.alpha = 0;
    out.xScale = out.yScale = 1.05f;
    out.transition = engine::easing::outQuad;
    // Emptying the layer also takes away the backdrop, and with it the block on touches to the
    // page below.
    out.onComplete = [weakLayer](const engine::ObjectPtr&) {
      if (auto layer = weakLayer.lock())
        while (!layer->children().empty()) engine::remove(layer->children().back());
    };
    transitions::to(card, out, true);
    return true;
  };
  widgets::newButton(bo);

  backdrop->alpha = 0;
  engine::TweenParams in;
  in.time = 1000;
  in.alpha = 1;
  transitions::to(backdrop, in);
  card->alpha = 0;
  card->xScale = card->yScale = 1.05f;
  engine::TweenParams cardIn;
  cardIn.time = 1000;
  cardIn.alpha = 1;
  cardIn.xScale = cardIn.yScale = 1;
  cardIn.transition = engine::easing::outQuad;
  transitions::to(card, cardIn, true);
}

// ---- the page ----

void showNotice(const Visit& v, const std::string& text) {
  // The label exists only once the page is built, which is why the listeners that call this test
  // built first.
  if (auto notice = v.notice.lock()) {
    notice->setText(text);
    notice->isVisible = true;
  }
}

// Needs v->room to be filled. Within content, later objects lie above earlier ones, so the order
// of the steps also sets what covers what.
void buildServerPage(const VisitPtr& v) {
  if (v->built) return;
  // Set before anything is drawn, so the page is not built twice; from now on onRoomList updates
  // the room and no longer searches for it.
  v->built = true;
  auto root = v->root.lock();
  auto content = v->content.lock();
  if (!root || !content) return;
  auto& g = core::globals();
  // Refers into v->room, which onRoomList replaces later, so it is used during the build only and
  // not captured by callbacks.
  const Json& pub = publicData(*v);
  const bool hoster = isHoster(*v);
  v->hostView = hoster || g.environment == "simulator";
  std::weak_ptr<Visit> weak = v;

  // 1. The side page once the change has finished.
  if (v->hostView) {
    if (g.sceneLoaded) {
      buildSidePage(v);
    } else {
      creator::addRuntimeListener("sceneLoaded", [weak](Json& e) {
        // Listens once: the listener removes itself by its own id the first time it runs.
        creator::removeRuntimeListener("sceneLoaded", e.value("self_listenerid", 0));
        if (auto visit = weak.lock())
          if (current(*visit)) buildSidePage(visit);
      });
    }
  }

  // 2. The artwork.
  const float artTop = g.statusBarHeight + g.toolbarHeight;
  const float artW = g.artworkSize.width, artH = g.artworkSize.height;
  const float artY = artTop + artH / 2;
  auto artLayer = engine::newGroup(content.get());
  if (json::integer(pub, "artwork", 0, 0, 1) == 0) {
    if (auto img = engine::newImageRect("disabledArtwork.jpg", engine::BaseDir::Resource, artW, artH, artLayer.get())) {
      img->id = "joinserverArtwork";
      img->x = g._W / 2;
      img->y = artY;
    }
  } else {
    creator::SpriteOptions so;
    so.parent = artLayer.get();
    so.img = "activity_black.png";
    auto spinner = creator::makeSprite(g._W / 2, artY, so);
    const auto hostId = positiveId(json::member(pub, "userid"));
    const auto file = hostId ? artworkFileName(*hostId, static_cast<int64_t>(creator::currentTime())) : std::nullopt;
    std::weak_ptr<engine::Group> weakLayer = artLayer;
    std::weak_ptr<engine::Sprite> weakSpinner = spinner;
    const int64_t session = v->session;
    // Swaps the spinner for a picture. A file that cannot be loaded as an image falls back to the
    // missing picture, and if the layer is already gone nothing is drawn.
    auto show = [weakLayer, weakSpinner, artW, artH, artY](const std::string& name, engine::BaseDir dir) {
      engine::remove(weakSpinner.lock());
      auto layer = weakLayer.lock();
      if (!layer) return;
      auto img = engine::newImageRect(name, dir, artW, artH, layer.get());
      if (!img) img = engine::newImageRect("missingArtwork.jpg", engine::BaseDir::Resource, artW, artH, layer.get());
      if (!img) return;
      img->id = "joinserverArtwork";
      img->x = core::globals()._W / 2;
      img->y = artY;
    };
    if (!file) {
      // A host id that is no whole number names no folder: the missing picture at once.
      show("missingArtwork.jpg", engine::BaseDir::Resource);
    } else {
      engine::HttpRequest req;
      req.method = "GET";
      req.url = pictureUrl("artworks", *hostId, kArtworkPixelsW, kArtworkPixelsH);
      req.downloadTo = engine::FileRef{*file, engine::BaseDir::Temporary};
      req.callback = [session, show, name = *file](const engine::HttpEvent& e) {
        // Comes before the session test, so the file of a failed download is removed even if the
        // page has been replaced.
        if (e.status != 200) deleteTemp(name);
        if (session != core::globals().session) return;
        if (e.status == 200) {
          show(name, engine::BaseDir::Temporary);
        } else {
          show("missingArtwork.jpg", engine::BaseDir::Resource);
        }
      };
      engine::http().request(std::move(req));
    }
  }
  if (v->hostView) {
    auto catcher = engine::newRect(g._W / 2, artY, artW, artH, content.get());
    catcher->id = "joinserverDragArea";
    catcher->isVisible = false;
    // Hidden objects would not normally take part in hit testing; this lets the area catch drags
    // over the artwork without being drawn.
    catcher->isHitTestable = true;
    std::weak_ptr<engine::Rect> weakCatcher = catcher;
    catcher->addTouchListener([weak, weakCatcher](const engine::TouchEvent& t) {
      auto visit = weak.lock();
      if (!visit || !current(*visit)) return false;
      if (t.phase == "began") {
        visit->horizontal = visit->handedToList = false;
        // The focus keeps the later phases of the touch coming here when the finger leaves the
        // artwork.
        engine::rt().touch().setFocus(weakCatcher.lock(), t.id);
      } else if (t.phase == "moved") {
        dragSide(visit, t.xStart - t.x, t.yStart - t.y, &t);
      } else {
        // Reached for every phase besides "began" and "moved", so a cancelled touch also gives the
        // focus back and settles the content.
        engine::rt().touch().setFocus(nullptr, t.id);
        endSideDrag(visit);
      }
      return true;
    });
  }

  // 3. The list under the artwork.
  widgets::ScrollViewOptions lo;
  lo.parent = content.get();
  lo.top = artTop + artH;
  lo.left = 0;
  lo.width = g._W;
  lo.height = g._H - g.tabbarHeight - lo.top;
  lo.hideBackground = true;
  lo.isCropped = true;
  lo.id = "joinserverList";
  if (v->hostView) {
    // Makes the side-page drag work when it starts on the list. dragSide gets no touch here, since
    // a vertical drag can simply stay with the list.
    lo.listener = [weak](const widgets::ScrollEvent& e) {
      auto visit = weak.lock();
      if (!visit || !current(*visit) || e.type != "contentTouch") return;
      if (e.phase == "press") {
        visit->horizontal = visit->handedToList = false;
        return;
      }
      if (e.phase == "moved") {
        // Compared after dragSide, so the takeover is arranged once, on the event that turns the
        // drag sideways.
        const bool wasHorizontal = visit->horizontal;
        dragSide(visit, e.xStart - e.x, e.yStart - e.y, nullptr);
        if (!wasHorizontal && visit->horizontal) {
          // A sideways touch is the side page's from now on: the artwork's catcher takes it over, so the list
          // stops scrolling under it.
          const int touchId = e.id;
          // The delay moves the change of focus out of the list's own touch handling. Only the
          // touch id is copied, as the event does not last that long.
          engine::timer::performWithDelay(0, [weak, touchId] {
            auto visit = weak.lock();
            if (!visit || !visit->horizontal) return;
            auto catcher = engine::findFirst(
                [](const engine::DisplayObject& o) { return o.id == "joinserverDragArea"; }, visit->content.lock());
            // The finger may have lifted before the timer runs, and then startTime gives the
            // default of -1. No end phase would reach the catcher, so the drag is ended directly.
            if (catcher && engine::rt().touch().startTime(touchId, -1) >= 0) {
              engine::rt().touch().setFocus(catcher, touchId);
            } else {
              endSideDrag(visit);
            }
          });
        }
        return;
      }
      if (e.phase == "release" && visit->horizontal) endSideDrag(visit);
    };
  }
  auto list = widgets::newScrollView(lo);
  v->list = list;

  // 4. Description and count.
  auto desc = engine::newText(
      {nullptr, json::text(pub, "serverDesc"), g._W / 2, 20, g._W - 40, 0, font("regular"), 16, "center"});
  desc->anchorY = 0;
  desc->setFillColor(1, 1, 1);  // on the page's dark background
  list->insert(desc);
  auto count = engine::newText("", g._W / 2, 0, font("light"), 13);
  count->id = "joinserverCount";
  count->anchorY = 0;
  count->y = desc->y + desc->height() + 2;
  count->setFillColor(kCountGreen);
  list->insert(count);
  // The text is needed before the next label is placed, because the count's height sets the
  // position of the notice. drawPlayerTiles writes the real number later.
  count->setText("0/4 PLAYERS");
  v->countLabel = count;
  // What the host is told about the link to the room list.
  auto notice = engine::newText({nullptr, "", g._W / 2, 0, g._W - 40, 0, font("light"), 12, "center"});
  notice->id = "joinserverNotice";
  notice->anchorY = 0;
  notice->y = count->y + count->height() + 2;
  notice->setFillColor(kRequestColour);
  notice->isVisible = false;
  list->insert(notice);
  v->notice = notice;

  // 5. Tiles.
  drawPlayerTiles(v, playersOfRoom(*v), true);
  refreshPlayers(v);
  creator::addRuntimeListener("updateServerInfo", [weak](Json&) {
    if (auto visit = weak.lock())
      if (current(*visit)) refreshPlayers(visit);
  });

  // 6. Toolbar.
  creator::ToolbarOptions to;
  to.parent = root.get();
  to.list = creator::toolbarList(list);
  std::string title = json::text(pub, "serverName");
  // Only the letters a to z are changed; the bytes of multi-byte UTF-8 characters pass through
  // untouched.
  for (char& c : title)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  auto toolbar = creator::makeToolbar(title, to);
  // Lets the host leave the page while the room stays open: it only goes back, whereas the bottom
  // button goes through leaveServer, which sends "host.close".
  if (hoster) {
    widgets::ButtonOptions back;
    back.default_ = "back.png";
    back.over = "back-over.png";
    back.width = back.height = 40;
    back.left = 10;
    back.top = toolbar->yCenter - 20;
    back.id = "joinserverBack";
    back.parent = toolbar->contents.get();
    back.onRelease = [weak](const engine::TouchEvent&) {
      auto visit = weak.lock();
      if (!visit || !current(*visit)) return true;
      visit->leaving = true;
      goBack(visit->prevScene);
      return true;
    };
    widgets::newButton(back);
  }

  // 7. The bottom button.
  widgets::ButtonOptions bottom;
  bottom.sheetDefault = widgets::SliceLook{"hostnewserver-cancel-over-slice", 6, 50, 3, std::nullopt};
  bottom.sheetOver = widgets::SliceLook{"hostnewserver-cancel-slice", 6, 50, 3, std::nullopt};
  bottom.width = g._W;
  bottom.height = g.tabbarHeight;
  bottom.left = 0;
  bottom.top = g._H - g.tabbarHeight;
  bottom.label = g.voiceFix ? "END CALL" : (hoster ? "CLOSE SERVER" : "DISCONNECT");
  bottom.font = font("bold");
  bottom.fontSize = 15;
  bottom.labelColor = {widgets::ColorList{1, 1, 1}, widgets::ColorList{1, 1, 1}};
  bottom.id = "joinserverLeave";
  bottom.parent = root.get();
  bottom.onRelease = [weak](const engine::TouchEvent&) {
    auto visit = weak.lock();
    if (visit && current(*visit)) leaveServer();
    return true;
  };
  widgets::newButton(bottom);

  // 8. The how-to card.
  if (!g.voiceFix) showHowTo(v, hoster);
  if (auto layer = v->cardLayer.lock()) root->insert(layer);  // the card layer stays on top
}

// Before the page is built each list is one attempt to find the room; afterwards it refreshes the
// stored copy.
void onRoomList(const VisitPtr& v, const Json& servers) {
  // While the link is down the list screens are told "loading": that is no room list, so it neither counts as
  // a look-up nor marks the room offline.
  if (!current(*v) || !servers.is_array()) return;
  if (!v->built) {
    findRoom(v);
    return;
  }
  for (const Json& room : servers) {
    if (json::member(room, "id") == v->server) {
      v->room = room;
      v->room["status"] = "online";
      // Raised after the room has been replaced, because refreshPlayers takes the udids from
      // v->room.
      creator::dispatchEvent("updateServerInfo");
      return;
    }
  }
  // The room is missing from this list. Its last known data and the page stay, and a later list
  // that contains it sets the status to online again.
  v->room["status"] = "offline";
}

}  // namespace

// The time in the name keeps pictures loaded at different moments apart: id 17 at second 1000
// gives "av-joinserver-17-1000.jpg".
std::optional<std::string> avatarFileName(const Json& userId, int64_t seconds) {
  auto id = positiveId(userId);
  if (!id) return std::nullopt;
  return "av-joinserver-" + *id + "-" + std::to_string(seconds) + ".jpg";
}

// The different prefix keeps a user's artwork from overwriting the avatar of the same id and
// second.
std::optional<std::string> artworkFileName(const Json& userId, int64_t seconds) {
  auto id = positiveId(userId);
  if (!id) return std::nullopt;
  return "aw-server-" + *id + "-" + std::to_string(seconds) + ".jpg";
}

// The current scene is read before the change, to serve as the way back. The properties must be on
// the stack before changeScene, because newJoinServer reads them while it builds the page.
void openServerPage(const Json& roomId) {
  const std::string from = sceneward::getCurrScene();
  creator::dispatchEvent("clearLocalTimersAndListeners");
  creator::sceneStack::insert({{"prevScene", from}, {"server", roomId}});
  sceneward::changeScene(kJoinServerScene, "overFromRightNew");
}

// Ends the user's part in the room and then leaves the page. A host closes the room, a guest only
// disconnects, and the simulator skips both and just goes back. Without a live visit nothing
// happens.
void leaveServer() {
  auto v = currentVisit().lock();
  if (!v) return;
  auto& g = core::globals();
  if (g.environment != "simulator") {
    if (isHoster(*v)) {
      g.hosting_id = nullptr;
      if (g.minecraft) g.minecraft->stop_hosting();
      send("host.close");
      g.hostedServer = nullptr;
      g.hosting_data = nullptr;
    } else {
      send("join.close", {{"gcid", g.udid}});
      g.joinedServer = nullptr;
    }
    creator::dispatchEvent("activateCommandsOnlyState", {{"activate", true}});
  }
  // Set before goBack, so that callbacks triggered on the way out no longer touch the page.
  v->leaving = true;
  goBack(v->prevScene);
}

engine::ObjectPtr newJoinServer(const Json&) {
  auto& g = core::globals();
  // Makes every earlier visit stale at once, so replies meant for it are ignored.
  ++g.session;
  auto v = std::make_shared<Visit>();
  currentVisit() = v;
  v->session = g.session;
  const Json props = creator::getSceneProperties();
  v->prevScene = json::text(props, "prevScene");
  v->server = json::member(props, "server");

  auto root = engine::newGroup();
  v->root = root;
  creator::makeBg(g.UIDefaultColor, root.get());
  auto content = engine::newGroup(root.get());
  v->content = content;
  // Created after content, so the card covers it; buildServerPage lifts it again once the toolbar
  // and the bottom button have joined root.
  auto cardLayer = engine::newGroup(root.get());
  v->cardLayer = cardLayer;
  std::weak_ptr<Visit> weak = v;

  creator::addRuntimeListener("updateInstantServers", [weak](Json& e) {
    if (auto visit = weak.lock()) onRoomList(visit, json::member(e, "servers"));
  });
  // The host hears about its link to the room list: a room must never vanish without a word.
  creator::addRuntimeListener("hostedRoomLinkLost", [weak](Json&) {
    auto visit = weak.lock();
    if (visit && current(*visit) && visit->built && isHoster(*visit)) showNotice(*visit, kLinkLostNotice);
  });
  creator::addRuntimeListener("hostedRoomAnnouncedAgain", [weak](Json& e) {
    auto visit = weak.lock();
    if (!visit || !current(*visit) || !visit->built || !isHoster(*visit)) return;
    // The signalling server gave the room a new id; the page follows it in the next room lists.
    visit->server = json::member(e, "id");
    // The stack follows the new id too, so the properties stored for this scene still name the
    // right room.
    creator::sceneStack::update({{"server", visit->server}});
    showNotice(*visit, kAnnouncedAgainNotice);
    creator::dispatchEvent("restartRoomListener");
  });
  // This listener holds the visit: it lives until the page is left.
  creator::addRuntimeListener("clearLocalTimersAndListeners", [v](Json& e) {
    if (auto page = v->sidePage.lock()) page->isVisible = false;
    stopWaiting(*v);
    for (const char* name :
         {"updateServerInfo", "updateInstantServers", "hostedRoomLinkLost", "hostedRoomAnnouncedAgain"})
      creator::removeRuntimeListener(name);
    // Removal by id takes away this listener alone and leaves others for the same event in place.
    // With it goes the visit's strong reference.
    creator::removeRuntimeListener("clearLocalTimersAndListeners", e.value("self_listenerid", 0));
  });

  // The list already in memory counts as the first attempt; if it holds the room, the page is
  // complete before root is returned. The listeners are added earlier, so lists that arrive later
  // find their handler.
  findRoom(v);
  creator::dispatchEvent("restartRoomListener");
  return root;
}

void registerJoinServerScene() { sceneward::registerScene(kJoinServerScene, newJoinServer); }

}  // namespace play::joinserver
