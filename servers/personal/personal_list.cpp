/*
 * Builds the screen that lists the user's favorited or recently played servers, fetched page by
 * page into one table view. One Visit joins the parts: fetchPage asks for a page, onPage turns its
 * records into rows, and each room list replaces the visit's map of live rooms. An instant row is
 * drawn from its stored record merged with the live room of the same host, so a new room list only
 * needs a redraw. Taps lead through the action alert to the join checks, the favourite toggle or
 * the host's profile. Callbacks can arrive after the screen has changed, so they lock the visit or
 * compare its session first.
 */
#include "servers/personal/personal_list.h"

#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "core/creator/alerts.h"
#include "core/creator/builders/action_sheet.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/builders/tab_bar.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/request.h"
#include "core/creator/scene_stack.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "core/rateapp.h"
#include "engine/services/files.h"
#include "engine/services/http.h"
#include "engine/timer.h"
#include "servers/instant/row.h"
#include "servers/pocketmine/card.h"
#include "ui/menu/menu.h"
#include "ui/menu/side_menus.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/button.h"
#include "ui/widgets/table_view.h"

namespace servers::personal {
namespace {

using engine::Json;
namespace json = engine::json;
namespace instant = servers::instant;

// Shared by the loading, empty and next-page rows; renderMessageRow centres its content on half of
// it, 25.
constexpr float kMessageRowHeight = 50;
// How near the end of the list (in content units) the next page is asked for.
constexpr float kNextPageDistance = 400;
constexpr double kUnshadeMs = 100;
constexpr float kCardGrey = 235 / 255.f;

const engine::Color kClear{0, 0, 0, 0};

// One visit of the screen.
struct Visit {
  // Copied from the globals when the scene is built. Once the global session differs, current() is
  // false and late answers are dropped.
  int64_t session = 0;
  // Either "favorited" or "recentlyPlayed"; the scene builder maps every other value to the
  // latter.
  std::string section;
  std::string searchString;
  Json props;
  // Held weakly, so a visit does not keep its list alive; users lock it and stop when it is gone.
  std::weak_ptr<widgets::TableView> list;
  std::weak_ptr<creator::Toolbar> toolbar;
  // The live rooms by their host's udid, replaced whole by every room list.
  std::map<std::string, Json> live;
  bool current() const { return core::globals().session == session; }
};
using VisitPtr = std::shared_ptr<Visit>;

// A record without a serverType is not instant here, and onPage skips it.
bool isInstant(const Json& record) { return json::string(record, "serverType") == "instant"; }

// The live room of a record's host, or null when the host hosts nothing now.
const Json* liveRoomOf(const Visit& v, const Json& record) {
  const std::string udid = json::text(record, "udid");
  // A record without a udid can match no room, as rebuildLive stores none under an empty key.
  if (udid.empty()) return nullptr;
  auto it = v.live.find(udid);
  // The pointer leads into v.live and is valid only until the next rebuildLive, so callers use it
  // at once and do not keep it.
  return it == v.live.end() ? nullptr : &it->second;
}

void rebuildLive(Visit& v, const Json& rooms) {
  // Clearing comes before the type check, so a value that is no array leaves every host offline
  // rather than keeping old rooms.
  v.live.clear();
  if (!rooms.is_array()) return;
  for (const Json& room : rooms) {
    if (!room.is_object()) continue;
    const std::string udid = json::text(json::object(room, "public_data"), "udid");
    // When two rooms name the same host, the later one in the list wins.
    if (!udid.empty()) v.live[udid] = room;
  }
}

// The record as the instant row draws it: the host's own fields from the record, the room's live fields (lock,
// connection, game mode, players) only while the host is live.
Json rowEntry(const Visit& v, const Json& record) {
  // These are the texts preparePersonalRecord left in the record, so serverDesc is already the
  // date line and serverDescLabel the cut description.
  Json pd = {{"serverName", json::text(record, "serverName")},
             {"serverDescLabel", json::text(record, "serverDescLabel")},
             {"serverDesc", json::text(record, "serverDesc")},
             {"nickname", json::text(record, "nickname")},
             {"udid", json::text(record, "udid")},
             {"userid", json::member(record, "userid")},
             {"artwork", json::member(record, "artwork")},
             {"platform", json::text(record, "platform")}};
  // The image flags are copied from the row's record on each draw. downloadThumbnail therefore
  // changes the record, since a change to this entry would be lost with the next draw.
  Json entry = {{"public_data", pd},
                {"isFavorited", json::boolean(record, "isFavorited", false)},
                {"hasServerNameDots", json::boolean(record, "hasServerNameDots", false)},
                {"imgPath", json::text(record, "imgPath")},
                {"hasImage", json::boolean(record, "hasImage", false)},
                {"isDownloadingImage", json::boolean(record, "isDownloadingImage", false)},
                {"hasDownloadedImage", json::boolean(record, "hasDownloadedImage", false)}};
  // With 3 players connected the status is "online", with 4 it is "full"; a host without a live
  // room takes the other branch and is "offline" with 0 players.
  if (const Json* room = liveRoomOf(v, record)) {
    const Json rpd = json::object(*room, "public_data");
    Json& out = entry["public_data"];
    out["password"] = json::member(rpd, "password");
    out["connectionType"] = json::text(rpd, "connectionType");
    out["gameMode"] = json::text(rpd, "gameMode");
    entry["connected"] = instant::connectedOf(*room);
    entry["serverStatus"] = instant::statusFor(instant::connectedOf(*room));
  } else {
    entry["connected"] = 0;
    entry["serverStatus"] = "offline";
  }
  return entry;
}

// The join rules of these lists: the instant-server list's texts, with the full check and the password window
// in the simulator too.
instant::JoinRules personalJoinRules() {
  // Starts from the list's rules and changes two switches, so the alert texts stay the same as in
  // the instant-server list.
  instant::JoinRules rules = instant::listJoinRules();
  rules.checkFullInSimulator = true;
  rules.passwordInSimulator = true;
  return rules;
}

// What the join checks read of a record's host, from the latest room list.
instant::JoinTarget joinTargetOf(const Visit& v, const Json& record) {
  instant::JoinTarget t;
  t.hostUdid = json::text(record, "udid");
  const Json* room = liveRoomOf(v, record);
  t.offline = room == nullptr;
  // An offline target carries only the host's udid. roomId and versionCode keep their defaults,
  // which is enough because runJoinChecks tests offline before the checks that need them.
  if (!room) return t;
  const Json rpd = json::object(*room, "public_data");
  t.roomId = json::member(*room, "id");
  t.full = instant::connectedOf(*room) >= instant::kRoomCapacity;
  t.isPrivate = instant::hasPassword(rpd);
  t.versionCode = json::member(rpd, "appServersVersionCode");
  return t;
}

// Fetches the thumbnail into the temporary directory and records progress in row->data, from which
// rowEntry hands it to the next draw.
void downloadThumbnail(const VisitPtr& visit, const widgets::RowPtr& row) {
  Json& record = row->data;
  const std::string file = json::string(record, "imgPath");
  const std::string url = instant::thumbnailUrl({{"userid", json::member(record, "userid")}},
                                                instant::rowSizes(instant::RowLook::Personal));
  if (file.empty() || url.empty()) {
    // A host id that may not become part of a file name or an address gets the placeholder.
    record["hasDownloadedImage"] = true;
    return;
  }
  // Set before the request starts, so a redraw during the download sees that one is already
  // running.
  record["isDownloadingImage"] = true;
  engine::HttpRequest req;
  req.method = "GET";
  req.url = url;
  req.downloadTo = engine::FileRef{file, engine::BaseDir::Temporary};
  std::weak_ptr<Visit> weak = visit;
  // The row is captured strongly and the visit weakly: the record can still be written when the
  // answer comes, but a finished visit is not kept alive by a download.
  req.callback = [weak, row, file](const engine::HttpEvent& e) {
    const bool ok = !e.isError && e.status == 200;
    // Runs before the visit is checked, so a failed download is cleared even after the screen has
    // gone. A file left here would later pass the exists test in preparePersonalRecord and count
    // as an image.
    if (!ok) engine::files::remove(file, engine::BaseDir::Temporary);
    auto v = weak.lock();
    if (!v || !v->current()) return;
    row->data["hasImage"] = ok;
    row->data["isDownloadingImage"] = false;
    // Set on failure too: hasImage false together with hasDownloadedImage true means the attempt
    // is over and there is no picture.
    row->data["hasDownloadedImage"] = true;
    // A row that is not shown needs no redraw now; its flags are in the record for the next time
    // it is rendered.
    if (!row->isRendered) return;
    row->reRender = true;
    if (auto list = v->list.lock()) list->renderPass();
  };
  engine::http().request(std::move(req));
}

void renderInstantRow(const VisitPtr& visit, const widgets::RowEvent& e) {
  if (!e.view || !e.row) return;
  const widgets::RowPtr row = e.row;
  std::weak_ptr<Visit> weak = visit;
  // The entry is built anew on each render, so it reflects the latest room list. The callback
  // keeps the visit weak because the drawn view may outlast it.
  instant::drawServerRow(*e.view, rowEntry(*visit, row->data), instant::RowLook::Personal, [weak, row] {
    if (auto v = weak.lock()) downloadThumbnail(v, row);
  });
}

// Draws the row again from its record if it is shown now.
void redraw(const VisitPtr& visit, const widgets::RowPtr& row) {
  if (!row->isRendered) return;
  row->reRender = true;
  if (auto list = visit->list.lock()) list->renderPass();
}

// Sends the toggle and changes nothing until the answer arrives; the heart follows the state the
// answer names, not the opposite of the one shown.
void toggleFavourite(const VisitPtr& visit, const widgets::RowPtr& row) {
  // A favourite belongs to an account, so the toggle asks for sign-in first, as the room lists do.
  if (creator::isGameCenter() != true) return;
  const Json& record = row->data;
  const std::string host = json::text(record, "udid");
  const std::string nickname = json::text(record, "nickname");
  std::weak_ptr<Visit> weak = visit;
  creator::network_request("favoriteServer",
                           [weak, row, host, nickname](const creator::ResponseEvent& e) {
                             auto& g = core::globals();
                             bool favorited;
                             if (e.response == "Favorited") {
                               favorited = true;
                               // The shared map may not be an object yet, so it is made one before
                               // a key is written. It is updated even when the visit has ended,
                               // since other lists read it too.
                               if (!g.favInstantServers.is_object()) g.favInstantServers = Json::object();
                               if (!host.empty()) g.favInstantServers[host] = true;
                               creator::showAlert("Favorited", "You have favorited " + nickname + "'s server.", {"Ok"});
                             } else if (e.response == "Unfavorited") {
                               favorited = false;
                               if (g.favInstantServers.is_object()) g.favInstantServers.erase(host);
                               creator::showAlert("Unfavorited", nickname + "'s server has been unfavorited.", {"Ok"});
                             } else {
                               // Any other answer leaves the map, the record and the heart as they
                               // were.
                               return;
                             }
                             row->data["isFavorited"] = favorited;
                             auto v = weak.lock();
                             if (!v) return;
                             redraw(v, row);
                             // The burst comes after the redraw, so it plays over the filled
                             // heart, and only for a row that is on screen.
                             if (favorited && row->isRendered && row->view) instant::growHeart(*row->view);
                           },
                           {{"serverType", json::text(record, "serverType", "instant")},
                            {"instantudid", host},
                            {"udid", core::globals().udid}});
}

// The button order fixes the indices tested below, counted from 1: join, favourite, profile, and 4
// for "Cancel", which does nothing. A new button must keep both in step.
void showActionAlert(const VisitPtr& visit, const widgets::RowPtr& row) {
  const Json& record = row->data;
  const auto& g = core::globals();
  const bool fav = json::boolean(record, "isFavorited", false);
  std::weak_ptr<Visit> weak = visit;
  creator::showAlert(
      json::text(record, "serverName"), json::text(record, "serverDesc") + "\nBy " + json::text(record, "nickname"),
      {g.voiceFix ? "Join" : "Join server", fav ? "Unfavorite server" : "Favorite server", "View profile", "Cancel"},
      [weak, row](const engine::AlertResult& r) {
        auto v = weak.lock();
        if (!v || !v->current() || r.action != "clicked") return;
        // The target is built at the click, not when the alert opened, so a room that filled or
        // closed while the alert was up is seen as such.
        if (r.index == 1) instant::runJoinChecks(joinTargetOf(*v, row->data), personalJoinRules());
        if (r.index == 2) toggleFavourite(v, row);
        if (r.index == 3) {
          const Json& rec = row->data;
          // openProfile expects an entry with a public_data object, while these records are flat,
          // so the host's fields are wrapped here.
          instant::openProfile({{"public_data",
                                 {{"userid", json::member(rec, "userid")},
                                  {"udid", json::text(rec, "udid")},
                                  {"nickname", json::text(rec, "nickname")}}}});
        }
      });
}

void onInstantRowEvent(const VisitPtr& visit, const widgets::RowEvent& e) {
  if (!e.view || !e.row) return;
  // The card is found by the id drawServerRow's card carries. Without one the shading is skipped
  // and the alert still opens.
  std::shared_ptr<engine::Rect> card;
  for (const auto& c : e.view->children())
    if (c->id == "serverRowCard") card = std::dynamic_pointer_cast<engine::Rect>(c);
  if (card) card->setFillColor(kCardGrey, kCardGrey, kCardGrey);
  if (e.phase != "tap" && e.phase != "release") return;
  // A redraw within the 100 ms may remove this card, so the timer holds it weakly and also checks
  // isRemoved before colouring it white.
  std::weak_ptr<engine::Rect> weakCard = card;
  engine::timer::performWithDelay(kUnshadeMs, [weakCard] {
    if (auto c = weakCard.lock(); c && !c->isRemoved()) c->setFillColor(1, 1, 1);
  });
  showActionAlert(visit, e.row);
}

// The id is all that tells renderMessageRow what to draw. Unlike the rows onPage inserts, this one
// does not set skipRender.
void messageRow(widgets::TableView& list, const std::string& id) {
  widgets::RowOptions o;
  o.id = id;
  o.height = kMessageRowHeight;
  o.rowColor = kClear;
  o.lineColor = kClear;
  list.insertRow(o);
}

void renderMessageRow(const Visit& v, const widgets::RowEvent& e) {
  const auto& g = core::globals();
  const std::string id = json::toText(e.id);
  auto* view = e.view.get();
  const float cy = kMessageRowHeight / 2;
  if (id == "loadingservers") {
    auto group = engine::newGroup(view);
    auto text = engine::newText("Fetching servers", 0, cy, g.fonts.light, 16, group.get());
    text->id = "personalFetching";
    text->anchorX = 0;
    text->setFillColor(g.UIDefaultTextColor);
    // The 25 wide spinner, a gap of 7 and the text are centred as one block. With a screen width
    // of 320 and a text width of 112, total is 144 and the block starts at 88, so the spinner's
    // centre is at 100.5 and the text at 120. The text is made first because its width is needed.
    const float total = 25 + 7 + text->contentWidth();
    creator::SpriteOptions so;
    so.parent = group.get();
    so.img = "activity_black.png";
    creator::makeSprite(g._W / 2 - total / 2 + 12.5f, cy, so);
    text->x = g._W / 2 - total / 2 + 25 + 7;
  } else if (id == "noservers") {
    engine::TextOptions to;
    to.parent = view;
    to.text = emptyTextOf(v.section);
    to.font = g.fonts.light;
    to.fontSize = 16;
    to.width = g._W - 40;
    to.align = "center";
    to.x = g._W / 2;
    to.y = cy;
    auto t = engine::newText(to);
    t->id = "personalNoServers";
    t->setFillColor(0, 0, 0, 0.8f);
  } else if (id == "loadingmoreservers") {
    // Under an instant row the spinner sits half an instant margin higher, level with the gap below the card.
    float y = cy;
    // Row indices start at 1, so the first row has none above it. With a listLeftSpacing of 12 the
    // spinner moves from 25 up to 19.
    if (auto list = v.list.lock(); list && e.row && e.row->index > 1) {
      const auto above = list->rowAt(e.row->index - 1);
      if (above && above->id == instant::kServerRowId && isInstant(above->data))
        y -= core::globals().listLeftSpacing / 2;
    }
    creator::SpriteOptions so;
    so.parent = view;
    so.img = "activity_black.png";
    if (auto s = creator::makeSprite(g._W / 2, y, so)) s->id = "personalLoadingMore";
  }
}

// Replaces the waiting message row with the page's rows, then closes the list with the message
// that fits, or with none.
void onPage(const VisitPtr& v, const Json& answer) {
  auto list = v->list.lock();
  if (!list || !v->current()) return;
  // An answer of another shape counts as an empty last page.
  const bool loadMore = json::boolean(answer, "loadMore", false);
  list->fields["loadMore"] = loadMore;
  // The last row is the message row that stood for this page: "loadingservers" for the first,
  // "loadingmoreservers" for later ones. Nothing may be inserted after it while a page is being
  // fetched.
  if (!list->rows.empty()) list->deleteRow(static_cast<int>(list->rows.size()));
  const auto& g = core::globals();
  const float instantHeight = instant::rowSizes(instant::RowLook::Personal).height;
  std::weak_ptr<Visit> weak = v;
  // Taken by value, because preparing changes the record and the row then takes it over.
  for (Json record : json::array(answer, "servers")) {
    widgets::RowOptions row;
    if (isInstant(record)) {
      // Skipping happens before the spacing row is inserted, so a dropped record leaves no empty
      // gap.
      if (!preparePersonalRecord(record, v->section)) continue;
      row.height = instantHeight;
      // Instant rows bring their own render and event handlers. PocketMine rows set neither here
      // and are drawn by the list's onRowRender.
      row.onRender = [weak](const widgets::RowEvent& e) {
        if (auto v = weak.lock()) renderInstantRow(v, e);
      };
      row.onEvent = [weak](const widgets::RowEvent& e) {
        if (auto v = weak.lock()) onInstantRowEvent(v, e);
      };
    } else if (json::string(record, "serverType") == "pocketmine") {
      if (!preparePocketMineRecord(record)) continue;
      row.height = pocketMineCardHeight();
    } else {
      continue;  // a kind this app does not know
    }
    // The Personal card is as high as its row, so the gap between cards has to be a row of its
    // own, placed before each card.
    widgets::RowOptions spacing;
    spacing.id = "spacing";
    spacing.height = g.listLeftSpacing;
    spacing.rowColor = kClear;
    spacing.lineColor = kClear;
    spacing.skipRender = true;
    list->insertRow(spacing);
    row.id = instant::kServerRowId;
    row.data = std::move(record);
    row.rowColor = kClear;
    row.lineColor = kClear;
    // Each insert skips rendering, so a page is not drawn row by row; the message row or the
    // renderPass after the loop does it.
    row.skipRender = true;
    list->insertRow(row);
  }
  // Tests the whole list, not this page: an empty later page does not bring up "noservers" under
  // servers already shown.
  if (list->rows.empty()) {
    messageRow(*list, "noservers");
  } else if (loadMore) {
    messageRow(*list, "loadingmoreservers");
  } else {
    list->renderPass();
  }
  // Cleared last, so no new page can be asked for while the rows are still being exchanged.
  list->fields["isFetching"] = false;
}

void fetchPage(const VisitPtr& v) {
  auto list = v->list.lock();
  if (!list || !v->current()) return;
  // One request at a time: a "fetchServers" event that arrives during a fetch is dropped, not
  // queued.
  if (json::boolean(list->fields, "isFetching", false)) return;
  list->fields["isFetching"] = true;
  // The page number starts at 0 and is raised by onScroll before it sends the event, so it is read
  // here as it stands.
  const Json params = {{"searchString", v->searchString},
                       {"section", v->section},
                       {"page", json::integer(list->fields, "page", 0, 0)},
                       {"udid", core::globals().udid}};
  std::weak_ptr<Visit> weak = v;
  creator::network_request(
      "getPersonalServersList",
      [weak](const creator::ResponseEvent& e) {
        if (auto v = weak.lock()) onPage(v, creator::decodeAnswer(e));
      },
      params);
}

void onScroll(const VisitPtr& v, const widgets::ScrollEvent& e) {
  auto list = v->list.lock();
  if (!list) return;
  const auto& g = core::globals();
  // Needs both marks: loadMore from the last answer, and no fetch running, since otherwise every
  // scroll event near the end would raise the page number.
  if (json::boolean(list->fields, "loadMore", false) && !json::boolean(list->fields, "isFetching", false)) {
    float total = 0;
    for (const auto& row : list->rows) total += row->height;
    // The position falls as the list scrolls down. With a screen height of 568 and 3000 of rows
    // the limit is -2032, so the next page is asked for once the position is below that. Rows
    // totalling less than 968 pass the test at position 0.
    if (list->getContentPosition() < g._H + kNextPageDistance - total) {
      list->fields["page"] = json::integer(list->fields, "page", 0, 0) + 1;
      creator::dispatchEvent("fetchServers");
    }
  }
  // Runs for every scroll event, whether or not a page was asked for.
  if (auto toolbar = v->toolbar.lock()) creator::animateToolbar(e, {toolbar, creator::toolbarList(list)});
}

void onRoomList(const VisitPtr& v, const Json& rooms) {
  if (!v->current()) return;
  // The map must be new before the rows are marked, because rendering reads it through rowEntry.
  rebuildLive(*v, rooms);
  auto list = v->list.lock();
  if (!list) return;
  // Only instant rows depend on live rooms. Rows out of view are marked as well, so all of them
  // take up the new state.
  for (const auto& row : list->rows)
    if (row->id == instant::kServerRowId && isInstant(row->data)) row->reRender = true;
  list->renderPass();
}

// Leaves in a fixed order: the target scene is read, this screen's listeners are removed, its
// properties are taken off the scene stack, and only then does the scene change.
void goBack(const Json& props) {
  const std::string prevScene = json::text(props, "prevScene");
  creator::dispatchEvent("clearLocalTimersAndListeners");
  creator::sceneStack::remove({"prevScene", "section"});
  sceneward::changeScene(prevScene, "toRightNew");
}

// The first word of `text`: what stands before the first white space, leading white space skipped.
std::string firstWord(std::string_view text) {
  // For " ab cd" the start stops at 1 and the end at 3, giving "ab"; empty or blank text gives an
  // empty string. The cast is needed because std::isspace is undefined for negative char values.
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  size_t end = i;
  while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
  return std::string(text.substr(i, end - i));
}

}  // namespace

// As in emptyTextOf and dateLine, every section but "favorited" gets the recently played wording.
std::string titleOf(const std::string& section) {
  return section == "favorited" ? "Favorited servers" : "Recently played servers";
}

std::string emptyTextOf(const std::string& section) {
  return section == "favorited" ? "You have no servers favorited yet" : "You have not played on any servers yet";
}

std::string dateLine(const std::string& section, std::string_view dateadded) {
  // Whatever follows the first white space in dateadded, such as a time, is dropped.
  return (section == "favorited" ? "Favorited " : "Last played ") + firstWord(dateadded);
}

// Rewrites the record in place for drawing, and returns false for one that is no object so that
// onPage skips it. It must run once per record: serverDesc is overwritten, so a second run would
// cut the date line as if it were the description.
bool preparePersonalRecord(Json& record, const std::string& section) {
  if (!record.is_object()) return false;
  const auto& g = core::globals();
  const instant::RowSizes sz = instant::rowSizes(instant::RowLook::Personal);
  // The thumbnail's file name comes from the host's id only when that is a plain whole number.
  const std::string file = instant::thumbnailFile({{"userid", json::member(record, "userid")}});
  record["imgPath"] = file;
  // A picture left in the temporary directory by an earlier download counts at once; an empty file
  // name is ruled out first.
  record["hasImage"] = !file.empty() && engine::files::exists(file, engine::BaseDir::Temporary);
  record["hasDownloadedImage"] = false;
  record["isDownloadingImage"] = false;
  const std::string nickname = json::text(record, "nickname");
  record["nickname"] = nickname;
  record["serverName"] = nickname + "'s server";
  // The name is measured with a throwaway text object, removed again below. The size is rounded
  // up: a textScale of 1.25 gives 17.5, so 18.
  auto probe = engine::newText(json::text(record, "serverName"), 0, 0, g.fonts.regular, std::ceil(14 * sz.textScale));
  record["hasServerNameDots"] = probe->width() > sz.nameWidth;
  engine::remove(probe);
  // Has to come before the next assignment, which replaces the description it reads.
  record["serverDescLabel"] = instant::descriptionLabel(json::text(record, "serverDesc"), g.scaleFrom320);
  record["serverDesc"] = dateLine(section, json::text(record, "dateadded"));
  record["isFavorited"] = json::boolean(record, "isFavorited", false);
  return true;
}

engine::ObjectPtr newPersonalServersList(const Json&) {
  auto& g = core::globals();
  auto v = std::make_shared<Visit>();
  v->session = g.session;
  v->props = creator::getSceneProperties();
  v->section = json::text(v->props, "section") == "favorited" ? "favorited" : "recentlyPlayed";
  v->searchString = json::text(v->props, "searchString");
  rateapp::checkHasRated();

  auto root = engine::newGroup();
  auto everything = menu::newEverything(root.get());
  // Clean-up removes the two screen listeners by name but itself by its listener id, so other
  // listeners of this shared event stay registered.
  creator::addRuntimeListener("clearLocalTimersAndListeners", [](Json& e) {
    creator::removeRuntimeListener("fetchServers");
    creator::removeRuntimeListener("updateInstantServers");
    creator::removeRuntimeListener("clearLocalTimersAndListeners",
                                   json::integer(e, "self_listenerid", 0, 0, INT32_MAX));
  });
  creator::makeBg(std::nullopt, everything.get());

  const float top = g.statusBarHeight + g.toolbarHeight;
  widgets::TableViewOptions lo;
  lo.parent = everything.get();
  lo.top = top;
  lo.width = g._W;
  // The list fills what is left between the toolbar and the tab bar.
  lo.height = g._H - top - g.tabbarHeight;
  lo.hideBackground = true;
  lo.noLines = true;
  lo.rowColor = kClear;
  lo.lineColor = kClear;
  std::weak_ptr<Visit> weak = v;
  // Only rows without a renderer of their own are meant for this handler, so a server row here is
  // drawn as a PocketMine card. Spacing rows draw nothing.
  lo.onRowRender = [weak](const widgets::RowEvent& e) {
    auto v = weak.lock();
    if (!v) return;
    const std::string id = json::toText(e.id);
    if (id == instant::kServerRowId) {
      renderPocketMineCard(e, PocketMineLook::Personal);
    } else if (id != "spacing") {
      renderMessageRow(*v, e);
    }
  };
  lo.listener = [weak](const widgets::ScrollEvent& e) {
    if (auto v = weak.lock()) onScroll(v, e);
  };
  auto list = widgets::newTableView(lo);
  list->id = "personalServersList";
  // These fields and v->list must be set before the first fetchPage, which reads them and returns
  // when there is no list.
  list->fields = {{"page", 0}, {"loadMore", false}, {"isFetching", false}};
  v->list = list;
  // Goes in before the first request, because onPage deletes the last row when the answer arrives.
  messageRow(*list, "loadingservers");

  // This listener holds the visit strongly while the others hold it weakly, so it is what keeps
  // the visit alive after this function returns, until the clean-up removes it.
  creator::addRuntimeListener("fetchServers", [v](Json&) { fetchPage(v); });
  fetchPage(v);

  creator::addRuntimeListener("updateInstantServers", [weak](Json& e) {
    auto v = weak.lock();
    const Json& rooms = json::member(e, "servers");
    // An event whose servers value is no array is ignored, and the rooms known so far stay.
    if (v && rooms.is_array()) onRoomList(v, rooms);
  });
  // Seeds the live rooms from the shared list, so the first page shows who is online without
  // waiting for the next room list. No server rows exist yet, so nothing is redrawn.
  rebuildLive(*v, g.serversCurrentlyHosted);

  creator::ToolbarOptions to;
  to.parent = everything.get();
  to.list = creator::toolbarList(list);
  auto toolbar = creator::makeToolbar(titleOf(v->section), to);
  // onScroll moves the toolbar through this weak pointer and skips that step while it is unset.
  v->toolbar = toolbar;

  menu::addSideMenus(*root, everything);
  if (json::has(v->props, "prevScene")) {
    // The properties are copied into the button's handler, which can then go back without needing
    // the visit.
    Json props = v->props;
    menu::createBackButton(*toolbar->contents, toolbar->yCenter, "personalBack", 10, false,
                           [props](const engine::TouchEvent&) { goBack(props); });
  } else {
    toolbar->contents->insert(menu::createLeftMenuButton(everything));
    toolbar->contents->insert(menu::createRightMenuButton(everything));
  }
  creator::makeTabBar(everything.get());
  return root;
}

void registerPersonalServersScene() { sceneward::registerScene(kPersonalServersScene, newPersonalServersList); }

}  // namespace servers::personal
