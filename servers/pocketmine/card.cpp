/*
 * Draws the list card of a PocketMine server and carries out what can be done from it:
 * favouriting, joining and viewing screenshots. A record has to pass through preparation first,
 * because rendering relies on the file paths and progress flags set there. Rendering builds named
 * layers inside the row's view, then starts the downloads and the status query. Their answers
 * arrive later, write into the row's record and redraw just the layer they concern, provided the
 * card is still on screen. The record is thus the shared state: a card scrolled away and back is
 * rebuilt from it without repeating finished work.
 */
#include "servers/pocketmine/card.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/creator/alerts.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/request.h"
#include "core/creator/scramble.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/runtime.h"
#include "engine/services/files.h"
#include "engine/services/settings.h"
#include "engine/touch.h"
#include "ui/slideView.h"
#include "ui/widgets/button.h"

namespace servers {
namespace {

using engine::Json;
namespace json = engine::json;

// Colour channels are 8-bit values divided by 255, so 196 becomes about 0.77.
constexpr engine::Color kGreen{2 / 255.f, 196 / 255.f, 7 / 255.f, 1};
constexpr engine::Color kRed{196 / 255.f, 2 / 255.f, 2 / 255.f, 1};
constexpr engine::Color kPlayersRed{184 / 255.f, 48 / 255.f, 48 / 255.f, 1};
constexpr engine::Color kBarGrey{70 / 255.f, 70 / 255.f, 70 / 255.f, 1};
// A step of 50 leaves a gap of 7 between thumbnails 43 wide, and the strip's height of 26 leaves 1
// above and below a thumbnail.
constexpr float kThumbWidth = 43, kThumbHeight = 24, kThumbStep = 50, kStripHeight = 26;
// How far a finger may move on a heart or the Join button before the touch belongs to the list.
constexpr float kHeartSlop = 2, kJoinSlop = 1;

// Where the pieces of a card sit, worked out once per drawing from the screen width.
struct Geometry {
  // These starting values are all overwritten by geometry(), so changing a number here does not
  // move anything on a card.
  float W = 320, Wc = 296, Hb = 40, height = 160, left = 12, x0 = 20;
  float statusY = 0, stripTop = 0, barY = 0;
};

// Positions are in the row view's coordinates. With a screen 320 wide, a list spacing of 12 and an
// image height of 40, the card is 296 wide, its contents start at x 20, the status line sits at y
// 76 and the strip starts at y 86. The bottom bar is measured from the row's lower edge instead,
// so it follows the row height.
Geometry geometry(float rowHeight) {
  const auto& g = core::globals();
  Geometry geo;
  geo.W = g._W;
  geo.Wc = g._W - 2 * g.listLeftSpacing;
  geo.Hb = g.pocketMineServersImageHeight;
  geo.height = rowHeight;
  geo.left = g.listLeftSpacing;
  geo.x0 = g.listLeftSpacing + 8;
  geo.statusY = geo.Hb + 36;
  geo.stripTop = geo.statusY + 10;
  geo.barY = rowHeight - g.pocketmineBottomBgHeight / 2;
  return geo;
}

std::string fontOf(const std::string& role) { return creator::layout::font(role); }

std::string idText(const Json& record) { return std::to_string(json::integer(record, "id", 0, 0)); }

// Goes into download addresses as `t`, so a later request has a different address and does not
// match an answer cached for an earlier one.
std::string nowText() { return std::to_string(static_cast<int64_t>(creator::currentTime())); }

bool isLarge(const Json& record) { return json::string(record, "imgType") == "large"; }

// An image address as it is downloaded: through the resizing proxy while the server asks for it.
std::string resizedImageUrl(const std::string& address, float w, float h) {
  if (!core::globals().isGoogleResize) return address;
  const std::string proxy = engine::settings().getString("imageResizeProxy");
  // The address carries its own query (`?t=`), so it is percent-encoded; otherwise its special
  // characters would be read as part of the proxy's query. Sizes are rounded to whole pixels.
  return proxy + "?url=" + creator::percentEncode(address) +
         "&container=focus&resize_w=" + std::to_string(static_cast<int>(std::lround(w))) +
         "&resize_h=" + std::to_string(static_cast<int>(std::lround(h))) + "&refresh=10";
}

// Downloads `url` into the temporary file `file`; a status other than 200 deletes what was written.
void download(const std::string& url, const std::string& file, std::function<void(bool ok)> done) {
  engine::HttpRequest req;
  req.method = "GET";
  req.url = url;
  req.downloadTo = engine::FileRef{file, engine::BaseDir::Temporary};
  req.callback = [file, done = std::move(done)](const engine::HttpEvent& e) {
    // A request can complete without a transport error and still bring an error page, so both the
    // error flag and the status are tested.
    const bool ok = !e.isError && e.status == 200;
    // Preparation takes an existing file as a finished picture. An error page left under this name
    // would count as the image on the next visit and block a new download.
    if (!ok) engine::files::remove(file, engine::BaseDir::Temporary);
    done(ok);
  };
  engine::http().request(std::move(req));
}

// A spinner at (x, y) scaled and faded as the card's spinners are.
void spinner(engine::Group* into, float x, float y, float scale, float alpha, bool dark) {
  creator::SpriteOptions options;
  options.parent = into;
  if (dark) options.img = "activity_black.png";
  if (auto s = creator::makeSprite(x, y, options)) {
    s->xScale = s->yScale = scale;
    s->alpha = alpha;
  }
}

std::shared_ptr<engine::Text> label(engine::Group* into, const std::string& text, float x, float y,
                                    const std::string& role, float size, const engine::Color& color, float anchorX) {
  // `anchorX` decides which way the text grows: 0 starts it at x, 1 ends it at x, as the
  // right-hand column of the status part needs.
  auto t = engine::newText(text, x, y, fontOf(role), size, into);
  t->anchorX = anchorX;
  t->setFillColor(color);
  return t;
}

// One drawing of a card: the row it is drawn for, and the layers that later answers draw into again.
struct Card {
  // Callbacks capture a Card by value. The copies point to the same row, so an answer writes to
  // the record that the next rendering reads. The list is held weakly, so a pending request does
  // not keep it alive, and `session` is the value at drawing time, to be compared when an answer
  // arrives.
  widgets::RowPtr row;
  std::weak_ptr<widgets::TableView> list;
  PocketMineLook look = PocketMineLook::Directory;
  int64_t session = 0;
};

// The view a card's part is drawn into now: the row's own view while the row is rendered and the screen is
// the one the card was drawn for; null otherwise.
widgets::RowView* liveView(const Card& card) {
  // The session is compared first: once the screen has changed, the row's state no longer matters.
  // Callers pass a null result straight on to the draw functions, which then draw nothing, while
  // the record keeps the answer for the next rendering.
  if (core::globals().session != card.session) return nullptr;
  if (!card.row || !card.row->isRendered || !card.row->view || card.row->view->isRemoved()) return nullptr;
  return card.row->view.get();
}

// The layer `id` of a card's view, emptied; null when the view has none.
engine::Group* layer(widgets::RowView* view, const std::string& id) {
  if (!view) return nullptr;
  // Only direct children are searched, so an object deeper down may carry the same id as a layer
  // without being mistaken for it.
  for (int i = 0; i < view->numChildren(); ++i) {
    auto child = view->at(i);
    if (child->id == id) {
      // The group is emptied from its end but stays in place, so a redrawn part keeps its depth
      // among the other layers.
      auto group = std::dynamic_pointer_cast<engine::Group>(child);
      if (!group) return nullptr;
      while (group->numChildren() > 0) engine::remove(group->at(group->numChildren() - 1));
      return group.get();
    }
  }
  return nullptr;
}

void handToList(const Card& card, const engine::TouchEvent& e) {
  if (auto list = card.list.lock()) list->takeFocus(e);
}

void drawTitle(const Card& card, widgets::RowView* view) {
  auto* into = layer(view, "pmTitle");
  if (!into) return;
  const Json& record = card.row->data;
  const auto geo = geometry(card.row->height);
  // The white title belongs to the dark gradient, which the renderer adds under the same two
  // conditions. Change both together or the title may become unreadable.
  const bool whiteTitle = isLarge(record) && card.look == PocketMineLook::Directory;
  const std::string hostname = json::string(record, "hostname");
  // Preparation blanks the host name and the status answer fills it in, so an empty name here
  // stands for "still asking".
  if (hostname.empty()) {
    spinner(into, geo.x0 + 10, 15, 0.75f, 0.75f, !whiteTitle);
    return;
  }
  auto t = label(into, hostname, geo.x0, 15, "bold", 14,
                 whiteTitle ? engine::Color{1, 1, 1, 1} : core::globals().UIDefaultTextColor, 0);
  t->id = "pmTitleText";
  // The text starts 8 inside the card and may be Wc - 46 wide, so it ends 38 before the card's
  // right edge. The heart button begins 30 before that edge, which leaves a gap of 8.
  creator::scaleToFit(t, {.width = geo.Wc - 46});
}

// Declared ahead because the two functions need each other: the heart's button calls this one, and
// this one redraws the heart.
void toggleFavourite(const Card& card);

void drawHeart(const Card& card, widgets::RowView* view) {
  auto* into = layer(view, "pmHeart");
  if (!into) return;
  const Json& record = card.row->data;
  const auto geo = geometry(card.row->height);
  const float cx = geo.left + geo.Wc - 2 - 14;
  // `isFavorited` has three states: true, false and the string "loading" while a request is under
  // way. Code that reads it as a plain boolean misses the third.
  const Json& state = json::member(record, "isFavorited");
  // The spinner replaces the button, so a second tap cannot send another request before the first
  // is answered.
  if (state == "loading") {
    spinner(into, cx, 15, 0.75f, 1, true);
    return;
  }
  const bool favourited = state == true;
  std::string name;
  if (card.look == PocketMineLook::Personal) {
    name = favourited ? "heart-colored" : "heart";
  } else {
    name = favourited ? "heart-big-colored" : (isLarge(record) ? "heart-big-white" : "heart-big");
  }
  widgets::ButtonOptions o;
  o.width = 28;
  o.height = 28;
  o.default_ = name + ".png";
  o.over = name + "-over.png";
  o.left = cx - 14;
  // A top of 1 and a height of 28 put the button's centre at y 15, level with the title and the
  // spinner.
  o.top = 1;
  o.id = favourited ? "pmHeartColored" : "pmHeartPlain";
  o.parent = into;
  o.onEvent = [card](const engine::TouchEvent& e) {
    if (e.phase == "moved") {
      // A move of more than 2 units on either axis gives the touch to the list, so a scroll that
      // starts on the heart does not toggle it.
      if (std::abs(e.x - e.xStart) > kHeartSlop || std::abs(e.y - e.yStart) > kHeartSlop) handToList(card, e);
    } else if (e.phase == "release") {
      toggleFavourite(card);
    }
    return true;
  };
  widgets::newButton(o);
}

void drawStatus(const Card& card, widgets::RowView* view) {
  auto* into = layer(view, "pmStatus");
  if (!into) return;
  const Json& record = card.row->data;
  const auto geo = geometry(card.row->height);
  const auto& g = core::globals();
  const std::string role = card.look == PocketMineLook::Directory ? "regular" : "light";
  auto head = label(into, "Server is: ", geo.x0, geo.statusY, role, 12, g.UIDefaultTextColor, 0);
  // The value follows the measured width of the heading, since that width depends on the font,
  // which differs between the two looks.
  const float after = geo.x0 + head->contentWidth();
  const bool fetched = json::boolean(record, "hasFetchedStatus", false);
  if (fetched) {
    const std::string status = json::string(record, "status", "-");
    // Green is for "Online" alone; both "Offline" and the "-" of a failed query come out red.
    auto value = label(into, status, after, geo.statusY, role, 12, status == "Online" ? kGreen : kRed, 0);
    value->id = "pmStatusValue";
  } else {
    spinner(into, after + 7, geo.statusY, 0.5f, 1, true);
  }
  // The right column: players, game mode and version, each a half-size spinner until known.
  const float right = geo.W - geo.x0;
  const std::string players = json::string(record, "players");
  // `players` is not blanked by preparation, so a count from an earlier answer may still be in the
  // record. Testing `fetched` as well keeps it hidden until the new answer is in.
  if (fetched && !players.empty()) {
    auto t = label(into, players, right, geo.statusY, "bold", 13, players == "-/-" ? kPlayersRed : kGreen, 1);
    t->id = "pmPlayers";
    creator::scaleToFit(t, {.width = geo.W - 224});
  } else {
    spinner(into, right - 7, geo.statusY, 0.5f, 1, true);
  }
  const char* keys[] = {"gameMode", "version"};
  for (int i = 0; i < 2; ++i) {
    // Game mode and version go 16 and 32 below the status line.
    const float y = geo.statusY + 16 * (i + 1);
    const std::string value = json::string(record, keys[i]);
    // Emptiness alone is enough here: preparation blanks both fields, and a status answer puts at
    // least a dash into each.
    if (value.empty()) {
      spinner(into, right - 7, y, 0.5f, 1, true);
    } else {
      label(into, value, right, y, "bold", 13, g.UIDefaultTextColor, 1)->id = std::string("pm-") + keys[i];
    }
  }
}

// Serves both the drawing, which shows one spinner for the whole strip, and the download
// callbacks, which use it to find out whether they are the last.
bool anyScreenshotDownloading(const Json& record) {
  for (const Json& entry : json::array(record, "images"))
    if (json::boolean(entry, "isDownloading", false)) return true;
  return false;
}

// One pair of flags for every strip of the list: the touch in hand either scrolls the list or the strip.
struct StripTouch {
  bool sideways = false;
  bool moved = false;
  float contentStartX = 0;
};
StripTouch& stripTouch() {
  static StripTouch t;
  return t;
}

// Declared ahead for the download callback below, which redraws the strip.
void drawStrip(const Card& card, widgets::RowView* view);

void startScreenshotDownloads(const Card& card) {
  Json& record = card.row->data;
  if (!record.contains("images") || !record["images"].is_array()) return;
  const std::string id = idText(record);
  Json& images = record["images"];
  for (size_t i = 0; i < images.size(); ++i) {
    Json& entry = images[i];
    // Rendering runs again whenever the row comes back into view, so pictures on disk, in flight
    // or already tried are skipped. A failed one also counts as tried and is not requested again
    // until the record is prepared anew.
    if (json::boolean(entry, "hasImage", false) || json::boolean(entry, "hasDownloaded", false) ||
        json::boolean(entry, "isDownloading", false))
      continue;
    // Set before the request goes out, so the strip drawn right after this function shows its
    // spinner.
    entry["isDownloading"] = true;
    // The server numbers pictures from 1 while the array counts from 0, so entry 0 is "1.jpg".
    const std::string n = std::to_string(i + 1);
    const std::string address =
        creator::getSite() + "pelloway/categorizedPMServers/serverimgs/" + id + "/" + n + ".jpg?t=" + nowText();
    // Asks for twice the drawn size, 86 by 48 for a thumbnail of 43 by 24, so that it stays sharp
    // on dense screens.
    download(resizedImageUrl(address, 2 * kThumbWidth, 2 * kThumbHeight), json::string(entry, "path"),
             [card, i](bool ok) {
               // The entry is looked up again by index: a reference taken when the request started
               // could dangle if the array has been replaced since. The range check covers a new
               // array that is shorter.
               Json& imgs = card.row->data["images"];
               if (i >= imgs.size()) return;
               if (ok) imgs[i]["hasImage"] = true;
               imgs[i]["isDownloading"] = false;
               imgs[i]["hasDownloaded"] = true;
               // With three downloads running, the first two answers just update their flags and
               // the third redraws the strip. Drawing on each answer would merely rebuild the
               // spinner.
               if (!anyScreenshotDownloading(card.row->data)) drawStrip(card, liveView(card));
             });
  }
}

void drawStrip(const Card& card, widgets::RowView* view) {
  auto* into = layer(view, "pmStrip");
  if (!into) return;
  const Json& record = card.row->data;
  const auto geo = geometry(card.row->height);
  const auto& g = core::globals();
  // On a screen 320 wide with x0 at 20, the strip spans 20 to 240 and leaves 60 for the game mode
  // and version at its right.
  const float width = geo.W - 100;
  if (anyScreenshotDownloading(record)) {
    spinner(into, geo.x0 + 10, geo.stripTop + kStripHeight / 2, 0.75f, 1, true);
    return;
  }
  auto clip = engine::newContainer(width, kStripHeight, into);
  clip->anchorX = clip->anchorY = 0;
  clip->x = geo.x0;
  clip->y = geo.stripTop;
  clip->id = "pmStrip";
  auto content = engine::newGroup(clip.get());
  const Json images = json::array(record, "images");
  if (images.empty()) {
    auto t = label(content.get(), "No images available for this server", 0, kStripHeight / 2, "light", 13,
                   g.UIDefaultTextColor, 0);
    t->alpha = 0.75f;
  }
  for (size_t i = 0; i < images.size(); ++i) {
    const Json& entry = images[i];
    const bool has = json::boolean(entry, "hasImage", false);
    // A file can exist and still fail to load as an image. The result is then null and the entry
    // gets the placeholder, like one without a file.
    auto img = has ? engine::newImageRect(json::string(entry, "path"), engine::BaseDir::Temporary, kThumbWidth,
                                          kThumbHeight, content.get())
                   : nullptr;
    if (!img)
      img = engine::newImageRect("missingimage-small.png", engine::BaseDir::Resource, kThumbWidth, kThumbHeight,
                                 content.get());
    if (!img) continue;
    img->anchorX = 0;
    // The position comes from the index, so an entry that could not be drawn leaves its slot empty
    // and the others stay where they are.
    img->x = static_cast<float>(i) * kThumbStep;
    img->y = kStripHeight / 2;
  }
  // The last thumbnail has no gap after it: five pictures take 4 * 50 + 43 = 243.
  const float contentWidth = images.empty() ? 0 : static_cast<float>(images.size() - 1) * kThumbStep + kThumbWidth;
  // The touch area over the strip: sideways drags scroll it, mostly vertical ones go to the list.
  auto area = engine::newRect(width / 2, kStripHeight / 2, width, kStripHeight, clip.get());
  // Hidden but still hit-testable, so it catches touches in the gaps between thumbnails without
  // covering them.
  area->isVisible = false;
  area->isHitTestable = true;
  area->id = "pmStripArea";
  // Held weakly because a redraw of the strip removes the content; the listener then finds null
  // instead of keeping the old pictures alive.
  std::weak_ptr<engine::Group> weakContent = content;
  const float restX = 0;
  // The furthest the content may move left. Content 243 wide in a strip of 220 gives -23; content
  // that fits gives 0 and cannot be scrolled.
  const float minX = -std::max(0.f, contentWidth - width);
  area->addTouchListener([card, weakContent, restX, minX](const engine::TouchEvent& e) {
    auto& t = stripTouch();
    auto& touch = engine::rt().touch();
    auto c = weakContent.lock();
    if (e.phase == "began") {
      // With the focus set, the moves and the end of this touch arrive here even after the finger
      // leaves the strip.
      touch.setFocus(e.target, e.id);
      t = StripTouch{};
      // A drag continues from where the previous one left the content, not from the start of the
      // strip.
      t.contentStartX = c ? c->x : restX;
    } else if (e.phase == "moved") {
      const float dx = std::abs(e.x - e.xStart), dy = std::abs(e.y - e.yStart);
      if (dx > 0 || dy > 0) t.moved = true;
      // The larger axis decides. A move of 3 across and 5 down hands the touch to the list. A move
      // of 5 across and 3 down sets `sideways`, and from then on the strip keeps the touch even if
      // the finger drifts further down than across. Equal distances decide nothing yet.
      if (!t.sideways && dy > dx) {
        t = StripTouch{};
        handToList(card, e);
      } else if (dx > dy) {
        t.sideways = true;
      }
      // Starting at -10, a drag of 30 to the left would give -40 and is held at -23 in the example
      // above.
      if (t.sideways && c) c->x = std::clamp(t.contentStartX + (e.x - e.xStart), minX, restX);
    } else if (e.phase == "ended" || e.phase == "cancelled") {
      touch.setFocus(nullptr, e.id);
      // Worked out before the next line resets the flags it depends on. A cancelled touch is not a
      // tap.
      const bool tap = !t.moved && e.phase == "ended";
      t = StripTouch{};
      const Json& record = card.row->data;
      if (tap && json::integer(record, "pictures", 0, 0) > 0 && !anyScreenshotDownloading(record))
        openScreenshotViewer(record);
    }
    return true;
  });
}

void drawBanner(const Card& card, widgets::RowView* view) {
  auto* into = layer(view, "pmBanner");
  if (!into) return;
  Json& record = card.row->data;
  const auto geo = geometry(card.row->height);
  const auto& g = core::globals();
  const bool large = isLarge(record);
  // A large picture fills the card's face down to the bottom bar, under the title. Any other is a
  // band of fixed height starting at y 30, below the title row.
  const float w = large ? geo.Wc - 1 : geo.Wc;
  const float h = large ? geo.height - 1 - g.pocketmineBottomBgHeight : geo.Hb;
  const float top = large ? 0.5f : 30;
  const bool has = json::boolean(record, "hasImage", false);
  // The spinner stands for a download whose outcome is still open. Once an attempt has ended, or
  // when the record says "noimg", the code goes on to the picture or a placeholder.
  if (!has && !json::boolean(record, "hasDownloadedImage", false) && json::string(record, "img") != "noimg") {
    spinner(into, geo.W / 2, top + h / 2, 0.9f, 1, !large);
    return;
  }
  engine::ObjectPtr img;
  if (has) img = engine::newImageRect(json::string(record, "imgPath"), engine::BaseDir::Temporary, w, h, into);
  if (!img) {
    // The id picks one of five placeholders, so a server keeps the same one each time: id 12 gives
    // 12 % 5 + 1 = 3.
    const std::string k = std::to_string(json::integer(record, "id", 0, 0) % 5 + 1);
    img = engine::newImageRect("missingimagewide" + k + ".png", engine::BaseDir::Resource, w, h, into);
    if (img) img->id = "pmBannerPlaceholder" + k;
  } else {
    img->id = "pmBannerImage";
  }
  if (!img) return;
  img->anchorY = 0;
  img->x = geo.W / 2;
  img->y = top;
  // The flag lives in the record, not in the view, so the picture fades in once and then appears
  // at once when the row is scrolled back.
  if (!json::boolean(record, "hasAnimatedImg", false)) {
    record["hasAnimatedImg"] = true;
    img->alpha = 0;
    transitions::to(img, {.time = 220, .alpha = 1});
  }
}

void startBannerDownload(const Card& card) {
  Json& record = card.row->data;
  if (json::boolean(record, "hasImage", false) || json::boolean(record, "hasDownloadedImage", false) ||
      json::boolean(record, "isDownloadingImage", false) || json::string(record, "img") == "noimg")
    return;
  record["isDownloadingImage"] = true;
  const auto geo = geometry(card.row->height);
  const std::string address =
      creator::getSite() + "pelloway/categorizedPMServers/" + idText(record) + ".jpg?t=" + nowText();
  download(resizedImageUrl(address, 2 * geo.Wc, 2 * geo.Hb), json::string(record, "imgPath"), [card](bool ok) {
    Json& r = card.row->data;
    // The flags are written whether or not the card is still visible; a later rendering then finds
    // the file without a new request.
    if (ok) r["hasImage"] = true;
    r["isDownloadingImage"] = false;
    r["hasDownloadedImage"] = true;
    drawBanner(card, liveView(card));
  });
}

void drawFlag(const Card& card, widgets::RowView* view) {
  auto* into = layer(view, "pmFlag");
  if (!into) return;
  Json& record = card.row->data;
  const auto geo = geometry(card.row->height);
  // Unlike the banner, the flag shows a spinner just while a download runs, because a record
  // without a country never starts one and would otherwise spin forever.
  if (json::boolean(record, "isDownloadingFlag", false)) {
    spinner(into, geo.x0 + 10, geo.barY, 0.5f, 1, true);
    return;
  }
  engine::ObjectPtr img;
  if (json::boolean(record, "hasFlag", false))
    img = engine::newImageRect(json::string(record, "flagPath"), engine::BaseDir::Temporary, 20, 12, into);
  if (!img) img = engine::newImageRect("missingflag.png", engine::BaseDir::Resource, 20, 12, into);
  if (!img) return;
  img->anchorX = 0;
  img->x = geo.x0;
  img->y = geo.barY;
  img->id = "pmFlagImage";
  if (!json::boolean(record, "hasAnimatedFlag", false)) {
    record["hasAnimatedFlag"] = true;
    img->alpha = 0;
    transitions::to(img, {.time = 220, .alpha = 1});
  }
}

void startFlagDownload(const Card& card) {
  Json& record = card.row->data;
  const std::string country = json::string(record, "country");
  // A record without a usable country code has no flag to fetch: it shows the placeholder.
  if (country.empty() || json::boolean(record, "hasFlag", false) || json::boolean(record, "hasDownloadedFlag", false) ||
      json::boolean(record, "isDownloadingFlag", false))
    return;
  record["isDownloadingFlag"] = true;
  download(creator::getSite() + "pelloway/flags/" + country + ".png", json::string(record, "flagPath"),
           [card](bool ok) {
             Json& r = card.row->data;
             if (ok) r["hasFlag"] = true;
             r["isDownloadingFlag"] = false;
             r["hasDownloadedFlag"] = true;
             drawFlag(card, liveView(card));
           });
}

void startStatusQuery(const Card& card) {
  Json& record = card.row->data;
  // These two flags allow one query per preparation, however often the row is rendered.
  if (json::boolean(record, "hasFetchedStatus", false) || json::boolean(record, "isFetchingStatus", false)) return;
  record["isFetchingStatus"] = true;
  queryServerStatus(json::text(record, "ip"), json::text(record, "port"), [card](const ServerStatusAnswer& answer) {
    // An answer for a list that has been left changes nothing.
    if (core::globals().session != card.session) return;
    Json& r = card.row->data;
    applyServerStatus(r, answer);
    r["isFetchingStatus"] = false;
    // Has to be set before the drawing below, since the status part shows its spinners as long as
    // this is false.
    r["hasFetchedStatus"] = true;
    auto* view = liveView(card);
    // The title is redrawn too, because the host name arrives in the same answer as the status.
    drawTitle(card, view);
    drawStatus(card, view);
  });
}

void drawBottomBar(const Card& card, widgets::RowView* view) {
  const Json& record = card.row->data;
  const auto geo = geometry(card.row->height);
  const auto& g = core::globals();
  auto bar = engine::newRect(geo.W / 2, geo.height - 0.5f - g.pocketmineBottomBgHeight / 2, geo.Wc - 1,
                             g.pocketmineBottomBgHeight, view);
  bar->setFillColor(0, 0, 0, 0.14f);
  // This layer is created here, after the bar, so that the flag lies above it. The flag can
  // therefore be drawn only once this function has run. The bar and its texts go straight into the
  // view, as no later answer changes them.
  auto flagLayer = engine::newGroup(view);
  flagLayer->id = "pmFlag";
  std::string country = json::string(record, "country");
  // The parameter is an unsigned char because std::toupper is undefined for negative values, which
  // a plain char may hold.
  std::transform(country.begin(), country.end(), country.begin(), [](unsigned char c) { return std::toupper(c); });
  // The escaped bytes are the UTF-8 form of a bullet, which separates the country code from the
  // address.
  auto code = label(view, country + " \xE2\x80\xA2 ", geo.x0 + 28, geo.barY, "regular", 12, kBarGrey, 0);
  auto ip =
      label(view, json::text(record, "ip"), geo.x0 + 28 + code->contentWidth(), geo.barY, "bold", 12, kBarGrey, 0);
  ip->id = "pmIp";
  creator::scaleToFit(ip, {.width = geo.W - 180});

  widgets::ButtonOptions o;
  o.width = 90;
  o.height = 35;
  o.default_ = "pocketmine-join.png";
  if (!g.voiceFix) o.over = "pocketmine-join-over.png";
  o.left = geo.W - 5 - 90;
  o.top = geo.barY - 35.f / 2;
  o.id = "pmJoin";
  o.parent = view;
  // With `voiceFix` set, the button is drawn without a pressed image and without a handler, so it
  // does not react.
  if (!g.voiceFix) {
    o.onEvent = [card](const engine::TouchEvent& e) {
      if (e.phase == "moved") {
        if (std::abs(e.x - e.xStart) > kJoinSlop || std::abs(e.y - e.yStart) > kJoinSlop) handToList(card, e);
      } else if (e.phase == "release") {
        joinPocketMineServer(card.row->data);
      }
      return true;
    };
  }
  widgets::newButton(o);
}

void toggleFavourite(const Card& card) {
  // Stops before the state is touched, so the heart keeps its look when this check fails.
  if (creator::isGameCenter() != true) return;
  card.row->data["isFavorited"] = "loading";
  drawHeart(card, liveView(card));
  const Json params = {{"peserverid", json::integer(card.row->data, "id", 0, 0)},
                       {"serverType", "pocketmine"},
                       {"udid", core::globals().udid}};
  creator::network_request(
      "favoriteServer",
      [card](const creator::ResponseEvent& e) {
        Json& r = card.row->data;
        const int64_t count = json::integer(r, "favorited", 0, 0);
        bool became = false;
        // The server's answer decides the new state, not the state before the tap, so the card
        // agrees with the server even if the record was out of date.
        if (e.response == "Favorited") {
          r["isFavorited"] = true;
          r["favorited"] = count + 1;
          became = true;
        } else if (e.response == "Unfavorited") {
          r["isFavorited"] = false;
          // Held at 0, so a count that was already 0 does not become -1.
          r["favorited"] = std::max<int64_t>(0, count - 1);
        } else {
          return;
        }
        auto* view = liveView(card);
        drawHeart(card, view);
        // The record and the heart are up to date by now; the burst is decoration for a new
        // favourite on a card that is still visible.
        if (!became || !view) return;
        const auto geo = geometry(card.row->height);
        // Added to the view and not to the heart's layer, so it lies on top and a redraw of the
        // heart does not cut the animation short.
        auto burst = engine::newImageRect("heart-colored.png", engine::BaseDir::Resource, 28, 28, view);
        if (!burst) return;
        burst->x = geo.left + geo.Wc - 2 - 14;
        burst->y = 15;
        burst->id = "pmHeartBurst";
        transitions::to(
            burst, {.time = 200, .alpha = 0, .xScale = 2, .yScale = 2, .onComplete = [](const engine::ObjectPtr& o) {
                      engine::remove(o);
                    }});
      },
      params);
}

// A code of two or three ASCII letters, as the flag files are named; anything else is no code.
bool isCountryCode(const std::string& s) {
  // The code becomes part of the flag's address, and letters alone cannot add a slash, a dot or a
  // query to it. "us" and "USA" pass; "", "u1" and "a/b" do not.
  if (s.size() < 2 || s.size() > 3) return false;
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalpha(c); });
}

// The bytes of the UTF-8 character that starts at `i`: a lead byte with the continuation bytes it announces
// (as many as there are), or one stray byte.
size_t charLength(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  size_t want = 1;
  // Bytes outside these ranges cannot start a longer character in valid UTF-8 and count as one
  // byte.
  if (c >= 0xC2 && c <= 0xDF)
    want = 2;
  else if (c >= 0xE0 && c <= 0xEF)
    want = 3;
  else if (c >= 0xF0 && c <= 0xF4)
    want = 4;
  // Counts just the continuation bytes really present: E2 82 AC gives 3, but E2 followed by "A"
  // gives 1, so the letter is not swallowed. `i` must lie inside the string.
  size_t n = 1;
  while (n < want && i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

// `text` with every `code` removed together with the character that follows it.
std::string removeCodes(std::string_view text, std::string_view code) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    // Near the end substr returns fewer bytes than the code has, so a cut-off code does not match
    // and is copied as it stands.
    if (text.substr(i, code.size()) == code) {
      i += code.size();
      // A code at the very end has no character after it, and charLength must not be called past
      // the end. With "&" as the code, "&aHello &lWorld" becomes "Hello World".
      if (i < text.size()) i += charLength(text, i);
      continue;
    }
    out += text[i++];
  }
  return out;
}

}  // namespace

float pocketMineCardHeight() {
  const auto& g = core::globals();
  // The 88 matches the offsets in geometry(): with an image height of 40, the version line is
  // centred at y 108 and the bar starts at about 128. Moving the rows there means changing this
  // sum too.
  return 88 + g.pocketMineServersImageHeight + g.pocketmineBottomBgHeight;
}

bool preparePocketMineRecord(PocketMineServerRecord& record) {
  // On false the caller has a record without paths and flags, which is not ready to be rendered.
  if (!record.is_object()) return false;
  // The id names files and folders: only a plain whole number may do that.
  auto id = json::wholeNumberId(json::member(record, "id"));
  if (!id || !json::isWholeNumberText(*id)) return false;
  record["id"] = json::integer(record, "id", 0, 0);
  const std::string country = json::string(record, "country");
  // An unusable code becomes empty, which later means no flag request and the placeholder flag.
  record["country"] = isCountryCode(country) ? country : "";
  const auto tmp = engine::BaseDir::Temporary;
  record["imgPath"] = "pm-img-" + *id + ".jpg";
  // A file left from an earlier visit counts as present, so it is shown without a download.
  record["hasImage"] = engine::files::exists("pm-img-" + *id + ".jpg", tmp);
  record["hasAnimatedImg"] = false;
  record["isDownloadingImage"] = false;
  // Clearing the "has downloaded" flags gives a picture that failed during an earlier visit
  // another try.
  record["hasDownloadedImage"] = false;
  record["flagPath"] = "pm-flag" + *id + ".jpg";
  record["hasFlag"] = engine::files::exists("pm-flag" + *id + ".jpg", tmp);
  record["hasAnimatedFlag"] = false;
  record["isDownloadingFlag"] = false;
  record["hasDownloadedFlag"] = false;
  // Ten thousand screenshots is far beyond any real server; the cap keeps a wild count from filling memory.
  const int64_t pictures = json::integer(record, "pictures", 0, 0, 10000);
  record["pictures"] = pictures;
  Json images = Json::array();
  // Numbered from 1 like the files on the server: id 7 with two pictures gives "pm-simg-7-1.jpg"
  // and "pm-simg-7-2.jpg".
  for (int64_t n = 1; n <= pictures; ++n) {
    const std::string path = "pm-simg-" + *id + "-" + std::to_string(n) + ".jpg";
    images.push_back({{"path", path},
                      {"hasImage", engine::files::exists(path, tmp)},
                      {"isDownloading", false},
                      {"hasDownloaded", false}});
  }
  record["images"] = std::move(images);
  record["onFirstRender"] = true;
  // Clearing both flags makes the next rendering ask for the status again, and the blank fields
  // below show as spinners until the answer is in.
  record["hasFetchedStatus"] = false;
  record["isFetchingStatus"] = false;
  record["hostname"] = "";
  record["gameMode"] = "";
  record["version"] = "";
  record["isFavorited"] = json::boolean(record, "isFavorited", false);
  return true;
}

void renderPocketMineCard(const widgets::RowEvent& event, PocketMineLook look) {
  if (!event.view || !event.row || !event.row->data.is_object()) return;
  Card card;
  card.row = event.row;
  card.look = look;
  card.session = core::globals().session;
  // The cast is unchecked, so the event's parent has to be a TableView. Without a parent the weak
  // pointer stays empty and drags are not handed on.
  if (event.parent) card.list = std::static_pointer_cast<widgets::TableView>(event.parent->shared_from_this());
  widgets::RowView* view = event.view.get();
  Json& record = card.row->data;
  const auto geo = geometry(card.row->height);
  const auto& g = core::globals();

  // The dark frame is slightly larger than the white face drawn over it, and what shows around the
  // face is the card's thin border.
  auto frame = engine::newRect(geo.W / 2, geo.height / 2, geo.Wc + 1, geo.height, view);
  frame->setFillColor(0, 0, 0, 0.26f);
  auto face = engine::newRect(geo.W / 2, geo.height / 2, geo.Wc - 1, geo.height - 1, view);
  face->setFillColor(1, 1, 1);
  // The layers, bottom to top, that later answers draw into again.
  for (const char* id : {"pmBanner", "pmLarge", "pmTitle", "pmHeart", "pmStatus", "pmStrip"}) {
    // Creation order is depth order: the gradient and panel in "pmLarge" have to lie above the
    // banner but below the title and the status.
    auto l = engine::newGroup(view);
    l->id = id;
  }
  if (isLarge(record) && look == PocketMineLook::Directory) {
    auto* large = layer(view, "pmLarge");
    auto gradient = engine::newRect(geo.W / 2, 0.5f + g.pocketmineTopGradientHeight / 2, geo.Wc - 1,
                                    g.pocketmineTopGradientHeight, large);
    gradient->setFillGradient({{0, 0, 0, 1}, {0, 0, 0, 0}, "down"});
    gradient->alpha = 0.75f;
    // The panel is 58 high and centred 29 above the bar's top edge, so it ends exactly there and
    // gives the status text a light ground over a large picture.
    const float panelBottom = geo.height - 0.5f - g.pocketmineBottomBgHeight;
    auto panel = engine::newRect(geo.W / 2, panelBottom - 29, geo.Wc - 1, 58, large);
    panel->setFillColor(1, 1, 1, 0.93f);
  }
  drawTitle(card, view);
  drawHeart(card, view);
  drawStatus(card, view);
  // Runs before the strip is drawn so that the "is downloading" flags are already set. In the
  // other order, placeholders would appear instead of the spinner.
  startScreenshotDownloads(card);
  drawStrip(card, view);
  startStatusQuery(card);
  startBannerDownload(card);
  drawBanner(card, view);
  drawBottomBar(card, view);
  // The same order matters for the flag: drawn first, the placeholder would appear and use up the
  // one fade-in meant for the real flag.
  startFlagDownload(card);
  drawFlag(card, view);
  // The whole card fades in on its first rendering after preparation, not each time it scrolls
  // into view.
  if (json::boolean(record, "onFirstRender", false)) {
    record["onFirstRender"] = false;
    view->alpha = 0;
    view->animations.push_back(transitions::to(event.view, {.time = 400, .alpha = 1})->tween);
  }
}

int queryServerStatus(const std::string& ip, const std::string& port,
                      std::function<void(const ServerStatusAnswer&)> done) {
  engine::HttpRequest req;
  req.method = "GET";
  req.url = creator::getSite() + "getmcpeserverstatus.php?ip=" + creator::percentEncode(ip) +
            "&port=" + creator::percentEncode(port);
  req.callback = [done = std::move(done)](const engine::HttpEvent& e) {
    ServerStatusAnswer answer;
    // -1 marks a request that got no usable HTTP answer, so it cannot be confused with a real
    // status.
    answer.status = e.isError ? -1 : e.status;
    // For other statuses the body stays as constructed, since applying the answer reads it just
    // for 200.
    if (answer.status == 200) answer.body = engine::parseJson(e.response);
    if (done) done(answer);
  };
  return engine::http().request(std::move(req));
}

void applyServerStatus(PocketMineServerRecord& record, const ServerStatusAnswer& answer) {
  // There are three outcomes. Status 200 with an object means online, 200 with anything else means
  // offline, and any other status means that nothing is known about the server.
  if (answer.status == 200 && answer.body.is_object()) {
    const Json& b = answer.body;
    record["status"] = "Online";
    // A field the endpoint left out shows as a dash; a missing host name shows the address.
    std::string host = cleanHostName(json::text(b, "HostName"));
    record["hostname"] = host.empty() ? json::text(record, "ip", "-") : host;
    // A missing number becomes a dash on its own side, as in "3/-". Only "-/-" is drawn in red.
    record["players"] = json::text(b, "Players", "-") + "/" + json::text(b, "MaxPlayers", "-");
    const std::string type = json::text(b, "GameType", "-");
    // The two known codes are translated; any other type is shown as it came, and an empty one as
    // a dash.
    record["gameMode"] = type == "CMP" ? "Creative" : (type == "SMP" ? "Survival" : (type.empty() ? "-" : type));
    std::string version = json::text(b, "Version", "-");
    // " alpha" is six characters long with its space, and the loop removes each occurrence: "v0.10
    // alpha" becomes "v0.10".
    for (size_t at; (at = version.find(" alpha")) != std::string::npos;) version.erase(at, 6);
    record["version"] = version.empty() ? "-" : version;
    return;
  }
  // A failed query is kept apart from "Offline" because joining is refused for "Offline" alone;
  // with "-" the player may still try.
  const bool offline = answer.status == 200;
  record["status"] = offline ? "Offline" : "-";
  record["hostname"] = offline ? "Server is offline" : "Server unavailable";
  record["players"] = "-/-";
  record["gameMode"] = "-";
  record["version"] = "-";
}

// The four bytes are a section sign whose UTF-8 form was encoded a second time. Each such mark
// goes together with the character after it, and then the same is done for "&".
std::string cleanHostName(std::string_view name) { return removeCodes(removeCodes(name, "\xC3\x82\xC2\xA7"), "&"); }

void joinPocketMineServer(const PocketMineServerRecord& record) {
  const auto& g = core::globals();
  // Leaves without a message, unlike the refusals below, which tell the player the reason.
  if (g.environment == "simulator" || g.voiceFix) return;
  const std::vector<std::string> ok{"Ok"};
  if (json::boolean(record, "isPrivate", false)) {
    creator::showAlert("Private", "This server is private.", ok);
    return;
  }
  if (json::string(record, "status") == "Offline") {
    creator::showAlert("Server offline", "The server is offline. Try again later.", ok);
    return;
  }
  // A non-null `hostedServer` means the player is hosting, and hosting has to end before another
  // server can be joined.
  if (!g.hostedServer.is_null()) {
    creator::showAlert(
        "Could not join",
        "You can not join servers while hosting. Please disconnect your server first before joining another.", ok);
    return;
  }
  if (g.joinServer) {
    g.joinServer("pocketmine",
                 {{"ip", json::text(record, "ip")},
                  {"port", json::member(record, "port")},
                  {"serverID", json::integer(record, "id", 0, 0)}},
                 nullptr);
  }
  creator::network_request("addToPlayedForServer", {}, {{"identifier", g.identifier}});
}

void openScreenshotViewer(const PocketMineServerRecord& record) {
  const auto& g = core::globals();
  const std::string id = idText(record);
  auto entries = std::make_shared<std::vector<slideView::ImageEntry>>();
  const Json images = json::array(record, "images");
  for (size_t i = 0; i < images.size(); ++i) {
    slideView::ImageEntry entry;
    entry.dontCache = true;
    entry.dir = engine::BaseDir::Temporary;
    const std::string n = std::to_string(i + 1);
    // The thumbnail's presence decides whether there is a picture to show at all. Without it the
    // slide is marked as having none, and no address is given for the big one.
    if (engine::files::exists(json::string(images[i], "path"), engine::BaseDir::Temporary)) {
      entry.path = "pm-bimg-" + id + "-" + n + ".jpg";
      if (engine::files::exists(entry.path, engine::BaseDir::Temporary)) {
        entry.hasImage = true;
      } else {
        // `hasImage` takes three forms: true for a big picture on disk, false for none, and this
        // object when it still has to be fetched from the address.
        entry.hasImage = {{"url", creator::getSite() + "pelloway/categorizedPMServers/serverimgs/" + id + "/" + n +
                                      ".jpg?t=" + nowText()},
                          {"isDownloading", false}};
      }
    } else {
      entry.hasImage = false;
    }
    entries->push_back(std::move(entry));
  }
  auto viewer = engine::newGroup();
  viewer->id = "pmScreenshotViewer";
  auto backdrop = engine::newRect(g._W / 2, g._H / 2, g._W, g._H, viewer.get());
  backdrop->setFillColor(0, 0, 0, 0.85f);
  backdrop->id = "pmViewerBackdrop";
  // Returning true consumes the tap, so it does not reach the list behind the viewer.
  backdrop->addTapListener([](const engine::TapEvent&) { return true; });
  slideView::Options options;
  options.parent = viewer.get();
  options.cancelRect = backdrop;
  auto carousel = slideView::new_(entries, options);
  carousel->x = g._W / 2;
  carousel->y = g._H / 2;
  const float restY = carousel->y;
  backdrop->alpha = 0;
  transitions::to(backdrop, {.time = 400, .transition = engine::easing::outCubic, .alpha = 1}, true);
  // Starts one screen height lower, so the carousel slides up into place while the backdrop fades
  // in.
  carousel->y = restY + g._H;
  transitions::to(carousel, {.time = 400, .transition = engine::easing::outCubic, .y = restY}, true);

  // The viewer holds the backdrop, and the backdrop holds the listener. Strong pointers in the
  // listener would close a circle and keep the viewer alive after its removal.
  std::weak_ptr<engine::Group> weakViewer = viewer;
  std::weak_ptr<slideView::SlideView> weakCarousel = carousel;
  backdrop->addTouchListener([weakViewer, weakCarousel, restY](const engine::TouchEvent& e) {
    auto& touch = engine::rt().touch();
    auto viewer = weakViewer.lock();
    auto c = weakCarousel.lock();
    if (!viewer || !c) return true;
    const float H = core::globals()._H;
    // Positive when the finger has moved up, since y grows downwards.
    const float d = e.yStart - e.y;
    if (e.phase == "began") {
      touch.setFocus(e.target, e.id);
    } else if (e.phase == "moved") {
      // The backdrop fades with the distance: on a screen 480 high, a drag of 120 leaves an alpha
      // of 0.75.
      e.target->alpha = std::max(0.f, 1 - std::abs(d) / H);
      c->y = restY - d;
    } else if (e.phase == "ended" || e.phase == "cancelled") {
      touch.setFocus(nullptr, e.id);
      // More than 50 units either way closes the viewer; a shorter drag slides everything back
      // into place.
      if (d > 50 || d < -50) {
        // The viewer is removed when the fade ends, so the carousel has time to leave the screen
        // in the direction of the drag.
        transitions::to(e.target,
                        {.time = 400,
                         .transition = engine::easing::outCubic,
                         .alpha = 0,
                         .onComplete = [weakViewer](const engine::ObjectPtr&) { engine::remove(weakViewer.lock()); }},
                        true);
        transitions::to(c, {.time = 400, .transition = engine::easing::outCubic, .y = c->y + (d > 0 ? -H : H)});
      } else {
        transitions::to(e.target, {.time = 100, .transition = engine::easing::outCubic, .alpha = 1});
        transitions::to(c, {.time = 100, .transition = engine::easing::outCubic, .y = restY});
      }
    }
    return true;
  });
}

}  // namespace servers
