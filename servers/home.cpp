/*
 * Builds the home page as one table view whose rows stand in insertion order: promotions, the
 * category grid under its header, then the instant servers under theirs. Each visit has a shared
 * state object that the list's scroll listener owns; row renderers, downloads and feed callbacks
 * hold it weakly, and late work compares its session number with the global one before touching
 * the page. Rows are drawn from that state, so a finished download or a refilled feed changes the
 * state, marks a row for re-rendering and runs a render pass. Leaving for another scene goes
 * through the event clearLocalTimersAndListeners, which stops the slide show and removes the
 * page's runtime listeners before the scene changes.
 */
#include "servers/home.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <iostream>
#include <memory>
#include <vector>

#include "core/creator/alerts.h"
#include "core/creator/app_data.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/builders/tab_bar.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/request.h"
#include "core/creator/scene_stack.h"
#include "core/creator/scramble.h"
#include "core/globals.h"
#include "core/rateapp.h"
#include "core/transitions.h"
#include "engine/runtime.h"
#include "engine/services/files.h"
#include "engine/services/http.h"
#include "engine/timer.h"
#include "engine/touch.h"
#include "servers/guide/guide.h"
#include "servers/instant/row.h"
#include "servers/promotions.h"
#include "ui/menu/menu.h"
#include "ui/menu/side_menus.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/table_view.h"

namespace servers {
namespace {

using engine::Json;
namespace json = engine::json;

// Scale, tile positions and row height all divide by this one number, so they must go on sharing
// it or the grid outgrows its row.
constexpr int kColumns = 3;
// Travel on either axis that still counts as a tap: exactly 1 stays with the tile, anything above
// goes to the list.
constexpr float kHandOverTravel = 1;
// Added to the splash delay. With a splash delay of 200 the banner starts at 700 ms, just as the
// 500 ms toolbar tween that began at 200 ends.
constexpr double kBannerDelayMs = 500;
constexpr double kInfoBlockMs = 300;
// Longest plain category name that becomes part of a cache file name.
constexpr std::size_t kMaxCategoryName = 100;

engine::Color rgb(int r, int g, int b, float a = 1) { return {r / 255.f, g / 255.f, b / 255.f, a}; }

// Used as a changing query value, so that a picture request made in a later second has a different
// URL and is not answered from an HTTP cache.
std::string nowSeconds() { return std::to_string(static_cast<long long>(std::time(nullptr))); }

// One category tile of one visit.
struct Tile {
  std::string category;
  std::string path;  // cache file; "" when the name has no letter or digit
  // The three flags decide what a render draws: a picture when hasImage is set, the placeholder
  // when only hasDownloaded is set, otherwise a spinner. isDownloading keeps repeated renders from
  // starting a second request.
  bool hasImage = false;
  bool isDownloading = false;
  bool hasDownloaded = false;
};

// State shared by the callbacks of one visit. The list's listener owns it, so the pointer back to
// the list is weak; a strong one would close a cycle and neither would be freed.
struct HomeVisit {
  int64_t session = 0;
  std::weak_ptr<widgets::TableView> list;
  instant::RoomFeedPtr feed;
  PromotionSlideShowPtr promo;
  std::vector<Tile> tiles;
  float gridScale = 1;
  // False once the global session has moved on, which tells a late callback that its page is no
  // longer the one shown.
  bool current() const { return core::globals().session == session; }
};
using VisitPtr = std::shared_ptr<HomeVisit>;

// Row ids are the plain form of the label: "NEW SERVERS" becomes "newservers", the literal that
// renderHeader and redrawCountHeader look for. Changing that label without changing those literals
// would lose the server count.
std::string headerId(const std::string& label) { return plainCategory(label); }

// Does nothing when the build reports that it lacks the target scene; with no hasScene function
// set, the scene is taken to exist.
void openDirectory(const std::string& category) {
  const auto& g = core::globals();
  if (g.hasScene && !g.hasScene("pocketmine")) return;
  std::string upper = category;
  // The unsigned char parameter matters: toupper is undefined for negative values, which bytes of
  // non-ASCII names can be where char is signed.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  creator::sceneStack::insert({{"section", "pocketmine"},
                               {"pageLabel", upper},
                               {"prevScene", "home"},
                               {"sort", "highlighted"},
                               {"sortOptions", {{"uploadDate", "anytime"}}},
                               {"searchString", ""},
                               {"isSearchActive", false}});
  // Must precede the scene change: this event triggers the clean-up that newHome registered.
  creator::dispatchEvent("clearLocalTimersAndListeners");
  sceneward::changeScene("pocketmine", "overFromRightNew");
}

// ---- rows ----

void renderHeader(const widgets::RowEvent& e, const VisitPtr& visit) {
  const auto& g = core::globals();
  const float L = g.listLeftSpacing - 0.5f;
  const std::string label = json::text(e.data, "label");
  auto t = engine::newText(label, L, L, g.fonts.bold, 11, e.view.get());
  t->anchorX = 0;
  t->anchorY = 0;
  t->id = "homeHeaderLabel";
  t->setFillColor(g.UIDefaultTextColor);
  if (json::text(e.data, "id") != "newservers") return;
  // The headers are inserted before the feed is created, so a missing feed counts as no rooms.
  const int count = visit->feed ? visit->feed->roomRowCount() : 0;
  std::string info;
  if (count > 0) {
    // One room gives "1 server online!", two give "2 servers online!".
    info = std::to_string(count) + " server" + (count == 1 ? "" : "s") + " online!";
  } else {
    char date[16];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    // The date shown while there are no rooms is in UTC, so it can differ from the device's local
    // date around midnight.
    gmtime_r(&now, &tm);
    std::strftime(date, sizeof date, "%Y-%m-%d", &tm);
    info = date;
  }
  auto right = engine::newText(info, e.row->width - L, L, g.fonts.regular, 12, e.view.get());
  right->anchorX = 1;
  right->anchorY = 0;
  right->alpha = 0.75f;
  right->id = "newServersCount";
  right->setFillColor(count > 0 ? rgb(45, 213, 37) : g.UIDefaultTextColor);
}

// The white variant, used above the tile grid, is 2 * L high; the transparent one gets 8 more. The
// row draws through a weak pointer and stays blank if the visit is gone.
void insertHeader(widgets::TableView& list, const VisitPtr& visit, const std::string& label, bool white) {
  const auto& g = core::globals();
  const float L = g.listLeftSpacing - 0.5f;
  widgets::RowOptions o;
  o.id = headerId(label);
  o.data = {{"id", headerId(label)}, {"label", label}};
  o.height = white ? 2 * L : 8 + 2 * L;
  o.rowColor = white ? engine::Color{1, 1, 1, 1} : engine::Color{0, 0, 0, 0};
  o.skipRender = true;
  std::weak_ptr<HomeVisit> weak = visit;
  o.onRender = [weak](const widgets::RowEvent& e) {
    if (auto v = weak.lock()) renderHeader(e, v);
  };
  list.insertRow(o);
}

// Called after each feed fill. The text is not edited in place: the row is marked and the render
// pass runs renderHeader again, which asks the feed for the new count.
void redrawCountHeader(const VisitPtr& visit) {
  auto list = visit->list.lock();
  if (!list) return;
  if (auto row = list->findRow("newservers")) {
    row->data["count"] = visit->feed ? visit->feed->roomRowCount() : 0;
    row->reRender = true;
    list->renderPass();
  }
}

void drawTileFace(engine::Group& tileGroup, const Tile& tile, float w, float h) {
  engine::ObjectPtr image;
  if (tile.hasImage) image = engine::newImageRect(tile.path, engine::BaseDir::Temporary, w, h, &tileGroup);
  // Also reached when a cached file exists but no image could be made from it, so the tile still
  // gets a face.
  if (!image) image = engine::newImageRect("missingWhatsHotImage.png", engine::BaseDir::Resource, w, h, &tileGroup);
  if (image) {
    image->id = tile.hasImage ? "whatsHotImage" : "whatsHotMissing";
    image->x = w / 2;
    image->y = h / 2;
    image->toBack();
  }
}

// Fetches one tile's picture into the temporary directory. It is called from renderGrid, and its
// callback redraws that same grid row, so the flags must be right before the render pass or the
// tile would be requested again.
void downloadTile(const VisitPtr& visit, std::size_t i) {
  Tile& tile = visit->tiles[i];
  if (tile.path.empty()) {
    tile.hasDownloaded = true;
    return;
  }
  tile.isDownloading = true;
  engine::HttpRequest req;
  req.method = "GET";
  req.url = creator::getSite(0) + "pelloway/whatshotbtns/" + creator::percentEncode(plainCategory(tile.category)) +
            ".png?t=" + nowSeconds();
  req.downloadTo = engine::FileRef{tile.path, engine::BaseDir::Temporary};
  std::weak_ptr<HomeVisit> weak = visit;
  const std::string path = tile.path;
  // The callback keeps an index and looks the tile up again, because a reference into the vector
  // could dangle if the visit ended before the reply came.
  req.callback = [weak, i, path](const engine::HttpEvent& e) {
    auto visit = weak.lock();
    if (!visit || !visit->current() || i >= visit->tiles.size()) return;
    Tile& tile = visit->tiles[i];
    if (e.status == 200) {
      tile.hasImage = true;
    } else {
      // Whatever a failed request left under this name must go: the next visit takes an existing
      // file for a finished picture and would not fetch it again.
      engine::files::remove(path, engine::BaseDir::Temporary);
    }
    tile.isDownloading = false;
    // Set on failure too, so the spinner gives way to the placeholder and this visit makes no
    // second attempt.
    tile.hasDownloaded = true;
    auto list = visit->list.lock();
    if (!list) return;
    if (auto row = list->findRow("whatsHot")) {
      row->reRender = true;
      list->renderPass();
    }
  };
  engine::http().request(std::move(req));
}

// Wires a tile's outline as a button. The listener recolours the event's target, so the same
// transparent rect serves as touch area and pressed tint.
void addTileTouch(engine::DisplayObject& area, const VisitPtr& visit, std::size_t i) {
  std::weak_ptr<HomeVisit> weak = visit;
  area.addTouchListener([weak, i](const engine::TouchEvent& e) {
    auto visit = weak.lock();
    if (!visit || !visit->current() || i >= visit->tiles.size()) return true;
    auto& touch = engine::rt().touch();
    auto overlay = std::dynamic_pointer_cast<engine::Rect>(e.target);
    if (e.phase == "began") {
      // Focus keeps later phases of this touch coming to the tile even when the finger slides off
      // it.
      touch.setFocus(e.target, e.id);
      if (overlay) overlay->setFillColor(0.1f, 0.4f, 0.9f, 0.35f);
    } else if (e.phase == "moved") {
      if (std::abs(e.x - e.xStart) > kHandOverTravel || std::abs(e.y - e.yStart) > kHandOverTravel) {
        // A drag that starts on a tile scrolls the page and opens nothing.
        if (overlay) overlay->setFillColor(0, 0, 0, 0);
        if (auto list = visit->list.lock()) list->takeFocus(e);
      }
    } else if (e.phase == "ended" || e.phase == "cancelled") {
      touch.setFocus(nullptr, e.id);
      if (overlay) overlay->setFillColor(0, 0, 0, 0);
      openDirectory(visit->tiles[i].category);
    }
    return true;
  });
}

// Rebuilds the whole grid on each pass and starts the downloads still needed. Tiles are laid out
// unscaled and the group is scaled once at the end, so the gap L between tiles scales too, while
// the top margin L does not.
void renderGrid(const widgets::RowEvent& e, const VisitPtr& visit) {
  const auto& g = core::globals();
  const float L = g.listLeftSpacing - 0.5f;
  const float w = g.imgsWidth, h = g.imgsHeight;
  const std::size_t n = visit->tiles.size();
  const int cols = static_cast<int>(std::min<std::size_t>(n, kColumns));
  auto grid = engine::newGroup(e.view.get());
  grid->id = "whatsHotGrid";
  for (std::size_t i = 0; i < n; ++i) {
    Tile& tile = visit->tiles[i];
    auto tileGroup = engine::newGroup(grid.get());
    tileGroup->id = "whatsHotTile";
    // Tiles fill row by row: index 4 gives column 4 % 3 = 1 and row 4 / 3 = 1, the middle of the
    // second row.
    tileGroup->x = static_cast<float>(i % kColumns) * (w + L);
    tileGroup->y = static_cast<float>(i / kColumns) * (h + L);
    // A name with no letter or digit has no picture to fetch: the placeholder at once.
    if (tile.hasImage || tile.hasDownloaded || tile.path.empty()) {
      drawTileFace(*tileGroup, tile, w, h);
    } else {
      creator::SpriteOptions so;
      so.img = "activity_black.png";
      so.parent = tileGroup.get();
      if (auto s = creator::makeSprite(w / 2, h / 2, so)) {
        s->xScale = s->yScale = 0.75f;
        s->id = "whatsHotSpinner";
      }
      // Each finished download redraws all tiles, so those still in flight pass here again and
      // must be left alone.
      if (!tile.isDownloading) downloadTile(visit, i);
    }
    auto outline = engine::newRect(w / 2, h / 2, w, h, tileGroup.get());
    outline->id = "whatsHotTileArea";
    outline->fields["category"] = tile.category;
    outline->setFillColor(0, 0, 0, 0);
    outline->setStrokeColor(235 / 255.f, 235 / 255.f, 235 / 255.f);
    outline->strokeWidth = 1;
    addTileTouch(*outline, visit, i);
  }
  const float gridW = static_cast<float>(cols) * w + static_cast<float>(cols - 1) * L;
  grid->xScale = grid->yScale = visit->gridScale;
  // Centres the scaled width. The tile columns start at the group's own x = 0, so half of the
  // remaining space is the left margin.
  grid->x = (e.row->width - gridW * visit->gridScale) / 2;
  grid->y = L;
}

// Draws one of two messages by id: "loadingservers" gives the spinner with its label, any other id
// gives the text for an empty list.
void insertStatusRow(widgets::TableView& list, const std::string& id) {
  const auto& g = core::globals();
  widgets::RowOptions o;
  o.id = id;
  o.height = 50;
  o.rowColor = engine::Color{0, 0, 0, 0};
  o.skipRender = true;
  o.onRender = [id](const widgets::RowEvent& e) {
    const auto& g = core::globals();
    if (id == "loadingservers") {
      auto label = engine::newText("Fetching servers", 0, 14 + 12, g.fonts.light, 16, e.view.get());
      label->id = "homeFetching";
      label->setFillColor(g.UIDefaultTextColor);
      // Reserves 25 for the spinner and 6 for the gap, then centres both parts together. With a
      // label 119 wide in a row of 320, total is 150 and left is 85, so the label starts at 116
      // and the spinner's centre is at 97.5.
      const float total = 25 + 6 + label->width();
      const float left = (e.row->width - total) / 2;
      label->anchorX = 0;
      label->x = left + 31;
      creator::SpriteOptions so;
      so.img = "activity_black.png";
      so.parent = e.view.get();
      if (auto s = creator::makeSprite(left + 12.5f, 14 + 12, so)) s->alpha = 0.75f;
      return;
    }
    engine::TextOptions to;
    to.parent = e.view.get();
    to.text = std::string("No servers online right now.") + (g.voiceFix ? "" : "\nBe the first to host!");
    to.font = g.fonts.light;
    to.fontSize = 16;
    to.width = g._W - 40;
    to.align = "center";
    to.x = e.row->width / 2;
    to.y = 25;
    auto t = engine::newText(to);
    t->id = "homeNoServers";
    t->setFillColor(g.UIDefaultTextColor);
  };
  (void)g;
  list.insertRow(o);
}

// ---- the first home page of a run ----

void openGuideOnce(int64_t visitSession) {
  auto& g = core::globals();
  // A page left before its entry animation ended opens nothing.
  if (g.session != visitSession) return;
  if (auto& slot = openGuideOnFirstRunSlot()) {
    slot();
    return;
  }
  if (g.hasScene && !g.hasScene("info")) return;
  Json& data = creator::appData();
  if (!data.is_object()) return;
  if (!data["tutorials"].is_object()) data["tutorials"] = Json::object();
  if (json::boolean(data["tutorials"], "showInfoPage", false)) return;
  // Marked before the scene opens, so leaving the page during the short wait below still counts as
  // shown.
  data["tutorials"]["showInfoPage"] = true;
  creator::updateAppData(data);
  auto blocker = creator::makePreventTouch();
  const int64_t session = g.session;
  engine::timer::performWithDelay(kInfoBlockMs, [blocker, session] {
    // Removed before the session test, so that the touch blocker also goes away when the page has
    // changed in the meantime.
    engine::remove(blocker);
    if (core::globals().session != session) return;
    creator::sceneStack::insert({{"prevScene", "home"}, {"section", "information"}});
    creator::dispatchEvent("clearLocalTimersAndListeners");
    sceneward::changeScene("info", "overFromBottom");
  });
}

// Veil and banner are handled separately, so one that is already gone does not keep the other on
// screen. Each removes itself when its tween ends; the banner first slides back to the position
// below the screen where it started.
void closeBanner(const std::weak_ptr<engine::Group>& weakBanner, const std::weak_ptr<engine::Rect>& weakVeil) {
  auto banner = weakBanner.lock();
  auto veil = weakVeil.lock();
  const auto& g = core::globals();
  if (veil && !veil->isRemoved()) {
    engine::TweenParams p;
    p.time = 320;
    p.alpha = 0;
    p.onComplete = [](const engine::ObjectPtr& o) { engine::remove(o); };
    transitions::to(veil, p);
  }
  if (banner && !banner->isRemoved()) {
    engine::TweenParams p;
    p.time = 320;
    p.y = g._H + 10;
    p.transition = engine::easing::inOutQuad;
    p.onComplete = [](const engine::ObjectPtr& o) { engine::remove(o); };
    transitions::to(banner, p);
  }
}

// Each tween starts its opposite on completion, so the dot swings between full and half alpha with
// a period of two seconds until it is removed; the check at the top is what ends the chain.
void pulseDot(const engine::ObjectPtr& dot, bool down) {
  if (!dot || dot->isRemoved()) return;
  engine::TweenParams p;
  p.time = 1000;
  p.alpha = down ? 0.5f : 1.f;
  p.transition = engine::easing::inOutQuad;
  p.onComplete = [down](const engine::ObjectPtr& o) { pulseDot(o, !down); };
  engine::transition::to(dot, p);
}

// Needs toolbar, tab bar and list at their final places, because the entry tweens run from an
// offset to the current values.
void firstLaunch(engine::Group& everything, const creator::ToolbarPtr& toolbar, const creator::TabBarPtr& tabbar,
                 const widgets::TableViewPtr& list) {
  auto& g = core::globals();
  if (!g.firstLaunchStartAnimation || g.voiceFix) return;
  // Cleared at once, so later home pages of the same run skip the animation and the banner.
  g.firstLaunchStartAnimation = false;
  const double delay = g.initialSplashAnimDelay;
  const float top = g.statusBarHeight + g.toolbarHeight;

  engine::TweenParams t;
  t.time = 500;
  t.delay = delay;
  t.y = toolbar->y - top;
  t.transition = engine::easing::outQuad;
  const int64_t session = g.session;
  // Chaining the guide to this tween keeps it from opening over a page that is still moving in.
  // The session is captured here and compared when the tween ends.
  t.onComplete = [session](const engine::ObjectPtr&) { openGuideOnce(session); };
  transitions::from(toolbar, t, true);
  if (tabbar) {
    engine::TweenParams b;
    b.time = 500;
    b.delay = delay;
    b.y = tabbar->y + g.tabbarHeight;
    transitions::from(tabbar, b);
  }
  // Growth and fade are separate tweens because they last 200 and 1000 ms.
  engine::TweenParams grow;
  grow.time = 200;
  grow.delay = delay;
  grow.xScale = 0.98f;
  grow.yScale = 0.98f;
  transitions::from(list, grow);
  engine::TweenParams fade;
  fade.time = 1000;
  fade.delay = delay;
  fade.alpha = 0.4f;
  transitions::from(list, fade);

  // The banner, in front of a veil over the page and behind the tab bar.
  const float bottom = g._H - g.tabbarHeight;
  auto veil = engine::newRect(g._W / 2, (top + bottom) / 2, g._W, bottom - top, &everything);
  veil->id = "commandsBannerVeil";
  veil->setFillColor(1, 1, 1, 0.55f);
  veil->alpha = 0;
  auto banner = engine::newGroup(&everything);
  banner->id = "commandsBanner";
  engine::TextOptions hint;
  hint.parent = banner.get();
  hint.text = "Remember to close all other " + g.appname + " apps.";
  hint.font = g.fonts.light;
  hint.fontSize = 13;
  hint.width = g._W - 20;
  hint.align = "center";
  auto hintText = engine::newText(hint);
  const float h = hintText->height();
  auto box = engine::newRect(g._W / 2, (36 + h) / 2, g._W, 36 + h, banner.get());
  box->setFillColor(rgb(29, 72, 116));
  box->toBack();
  auto title = engine::newText("COMMANDS ACTIVATED!", g._W / 2 + 8, 18, g.fonts.arialRounded, 16, banner.get());
  title->id = "commandsBannerTitle";
  hintText->x = g._W / 2;
  hintText->y = 30 + h / 2;
  if (auto dot = engine::newImageRect("profileIndicator-online.png", engine::BaseDir::Resource, 9, 9, banner.get())) {
    dot->x = title->x - title->width() / 2 - 10;
    dot->y = 18;
    pulseDot(dot, true);
  }
  banner->y = g._H + 10;
  // Veil and banner were added after the tab bar and would cover it; raising it again lets the
  // banner slide up from behind it.
  if (tabbar) tabbar->toFront();

  std::weak_ptr<engine::Group> weakBanner = banner;
  std::weak_ptr<engine::Rect> weakVeil = veil;
  // The box is 36 + h high, so its lower edge rests on the tab bar. With a screen height of 480, a
  // tab bar of 50 and h = 16, the banner stops at 430 - 52 = 378.
  const float restY = bottom - (36 + h);
  engine::timer::performWithDelay(delay + kBannerDelayMs, [weakBanner, weakVeil, restY] {
    auto banner = weakBanner.lock();
    auto veil = weakVeil.lock();
    // The page may have been torn down during the delay, so both objects are checked before any
    // tween touches them.
    if (!banner || banner->isRemoved() || !veil || veil->isRemoved()) return;
    engine::TweenParams in;
    in.time = 320;
    in.alpha = 1;
    transitions::to(veil, in);
    engine::TweenParams up;
    up.time = 320;
    up.y = restY;
    up.transition = engine::easing::inOutQuad;
    transitions::to(banner, up);
  });
  // The first touch on the page but the tab bar closes the banner; the touch goes on to what lies below.
  veil->addTouchListener([weakBanner, weakVeil](const engine::TouchEvent& e) {
    if (e.phase == "began") {
      auto veil = weakVeil.lock();
      if (veil && veil->alpha > 0) {
        // The veil's alpha stays above 0 while it fades out, so a further touch in those 320 ms
        // would otherwise start the closing tweens again.
        veil->removeAllListeners();
        closeBanner(weakBanner, weakVeil);
        return true;
      }
    }
    return false;
  });
}

}  // namespace

// Fewer than three categories are fitted to the same width and so come out larger. With tiles 100
// wide, a margin of 10 and a screen of 320, three columns measure 320 and give 300 / 320 = 0.9375,
// while two measure 210 and give about 1.43.
float categoryGridScale(std::size_t categories, float width, float margin) {
  if (categories == 0) return 1;
  const auto& g = core::globals();
  const int cols = static_cast<int>(std::min<std::size_t>(categories, kColumns));
  const float gridW = static_cast<float>(cols) * g.imgsWidth + static_cast<float>(cols - 1) * margin;
  if (gridW <= 0) return 1;
  return (width - 2 * margin) / gridW;
}

// "Mini-Games 2" becomes "minigames2". Names that differ only in case, spaces or punctuation share
// one picture and one cache file, and a name without ASCII letters or digits gives an empty
// string, which callers treat as having no picture.
std::string plainCategory(const std::string& category) {
  std::string out;
  for (unsigned char c : category) {
    // The limit to ASCII drops the bytes of multi-byte characters, whatever the locale says about
    // them.
    if (std::isalnum(c) && c < 0x80) out += static_cast<char>(std::tolower(c));
    if (out.size() >= kMaxCategoryName) break;
  }
  return out;
}

// Returns a reference to one static function object, so an assignment through it holds for the
// rest of the run.
std::function<bool()>& openGuideOnFirstRunSlot() {
  // The guide decides and opens itself; tests put a stand-in here.
  static std::function<bool()> slot = guide::openOnFirstRun;
  return slot;
}

// Uses the same rules as the feed on the page, so a room joined this way passes the same checks as
// one tapped in the list.
void tryJoinRoom(const Json& room) { instant::runJoinChecks(instant::joinTargetOf(room), instant::homeJoinRules()); }

engine::ObjectPtr newHome(const Json&) {
  auto& g = core::globals();
  rateapp::checkHasRated();
  auto visit = std::make_shared<HomeVisit>();
  visit->session = g.session;
  const float L = g.listLeftSpacing - 0.5f;

  auto root = engine::newGroup();
  auto everything = menu::newEverything(root.get());
  auto background = engine::newRect(g._W / 2, g._H / 2, g._W, g._H, everything.get());
  background->setFillColor(g.defaultBgColor);
  // Reports touches as handled, so those that miss the page's controls do not pass through to
  // objects underneath.
  background->addTouchListener([](const engine::TouchEvent&) { return true; });

  // The category tiles and the grid's scale, which every instant-server row sizes itself by.
  for (const Json& c : json::array(Json{{"c", g.whatsHotCategories}}, "c")) {
    if (!c.is_string()) continue;
    Tile tile;
    tile.category = c.get<std::string>();
    const std::string plain = plainCategory(tile.category);
    tile.path = plain.empty() ? "" : "wh-" + plain + ".png";
    // A picture kept from an earlier visit is used as it is and not fetched again.
    tile.hasImage = !tile.path.empty() && engine::files::exists(tile.path, engine::BaseDir::Temporary);
    visit->tiles.push_back(std::move(tile));
  }
  if (!visit->tiles.empty()) {
    visit->gridScale = categoryGridScale(visit->tiles.size(), g._W, L);
    // Set before the feed is created, because its rows read this global. Without categories the
    // previous value stays.
    g.imgsScale = visit->gridScale;
  }

  // The list has to exist before the toolbar, which takes it as an option, yet the list's listener
  // needs the toolbar. This holder is empty until the toolbar is made, and scroll events before
  // then skip the animation.
  auto toolbarRef = std::make_shared<std::weak_ptr<creator::Toolbar>>();
  widgets::TableViewOptions o;
  o.id = "homeList";
  o.parent = everything.get();
  o.width = g._W;
  o.height = g._H - g.tabbarHeight;
  o.topPadding = g.statusBarHeight + g.toolbarHeight;
  o.bgColor = {0, 0, 0, 0};
  o.hideBackground = true;
  o.hideScrollBar = true;
  o.isCropped = true;
  o.noLines = true;
  o.rowColor = {0, 0, 0, 0};
  std::weak_ptr<HomeVisit> weak = visit;
  // The list's listener holds the visit: the page's state lives as long as its list.
  o.listener = [toolbarRef, visit](const widgets::ScrollEvent& e) {
    if (!visit->current()) return;
    if (visit->feed) visit->feed->onScroll();
    if (auto toolbar = toolbarRef->lock()) {
      creator::AnimateToolbarOptions a{toolbar};
      if (visit->promo) {
        a.slowDownSpeedAtHeight = visit->promo->rowHeight();
        a.slowDownSpeed = 0.4f;
      }
      creator::animateToolbar(e, a);
    }
    if (visit->promo) visit->promo->onListScroll(e);
  };
  auto list = widgets::newTableView(o);
  visit->list = list;

  visit->promo = PromotionSlideShow::create(list);
  {
    widgets::RowOptions promo;
    promo.id = kPromoRowId;
    promo.height = visit->promo->rowHeight();
    promo.rowColor = engine::Color{0, 0, 0, 0};
    promo.skipRender = true;
    std::weak_ptr<PromotionSlideShow> weakShow = visit->promo;
    promo.onRender = [weakShow](const widgets::RowEvent& e) {
      if (auto show = weakShow.lock()) show->render(e);
    };
    list->insertRow(promo);
  }
  // Without categories there is nothing to head: neither the header nor the grid stands.
  if (!visit->tiles.empty()) {
    insertHeader(*list, visit, "MODDED SERVERS", true);
    // Rounds up: 4 tiles give (4 + 2) / 3 = 2 rows, 3 tiles give 5 / 3 = 1.
    const int rows = static_cast<int>((visit->tiles.size() + kColumns - 1) / kColumns);
    const float gridH = static_cast<float>(rows) * g.imgsHeight + static_cast<float>(rows - 1) * L;
    widgets::RowOptions grid;
    grid.id = "whatsHot";
    // Mirrors the layout in renderGrid: the scaled grid plus an unscaled margin L above and below.
    // A change to one needs the same change in the other.
    grid.height = std::floor(gridH * visit->gridScale) + 2 * L;
    grid.rowColor = engine::Color{1, 1, 1, 1};
    grid.skipRender = true;
    grid.dontRenderOnTouch = true;
    grid.onRender = [weak](const widgets::RowEvent& e) {
      if (auto v = weak.lock()) renderGrid(e, v);
    };
    list->insertRow(grid);
  }
  insertHeader(*list, visit, "NEW SERVERS", false);
  insertStatusRow(*list, "loadingservers");

  instant::RoomFeedOptions feedOptions;
  feedOptions.rules = instant::homeJoinRules();
  // A room that is full in the first list stays off the page for the visit.
  feedOptions.keep = [](Json& entry) { return instant::connectedOf(entry) < instant::kRoomCapacity; };
  feedOptions.insertNoServers = [](widgets::TableView& l) { insertStatusRow(l, "noservers"); };
  feedOptions.insertLoading = [](widgets::TableView& l) { insertStatusRow(l, "loadingservers"); };
  // Held weakly because the visit owns the feed that calls this.
  feedOptions.afterFill = [weak] {
    if (auto v = weak.lock()) redrawCountHeader(v);
  };
  visit->feed = instant::RoomFeed::create(list, feedOptions);
  list->renderPass();

  // Clean-up for leaving the page. The named listeners are removed by name, while this one is
  // removed with the listener id that the event carries.
  creator::addRuntimeListener("clearLocalTimersAndListeners", [weak](Json& e) {
    if (auto v = weak.lock(); v && v->promo) v->promo->stop();
    for (const char* name : {"viewingImage", "beganSlideView", "got_gamecenter_info", "updateInstantServers",
                             "cancelledSlideViewMove", "cancelPromoImagesTimer", "resumePromoImagesTimer"})
      creator::removeRuntimeListener(name);
    creator::removeRuntimeListener("clearLocalTimersAndListeners",
                                   json::integer(e, "self_listenerid", 0, 0, INT32_MAX));
  });
  visit->feed->listen();

  creator::ToolbarOptions toolbarOptions;
  toolbarOptions.list = creator::toolbarList(list);
  toolbarOptions.parent = everything.get();
  auto toolbar = creator::makeToolbar("", toolbarOptions);
  *toolbarRef = toolbar;
  const float barTop = g.statusBarHeight + g.toolbarHeight;
  if (auto stars =
          engine::newImageRect("toolbar-stars.png", engine::BaseDir::Resource, 131, 64, toolbar->contents.get())) {
    // The picture is shrunk when the bar is lower than 64 but never enlarged; a bar of 48 gives
    // 0.75. Its centre then sits half the scaled height above the bar's lower edge, so the two
    // bottoms line up.
    const float scale = std::min(barTop / 64.f, 1.f);
    stars->xScale = stars->yScale = scale;
    stars->x = g._W / 2 + 30;
    stars->y = barTop - 32 * scale;
    stars->id = "toolbarStars";
  }
  if (auto logo =
          engine::newImageRect("toolbar-logo.png", engine::BaseDir::Resource, 176, 40, toolbar->contents.get())) {
    logo->x = g._W / 2;
    logo->y = toolbar->yCenter;
    logo->id = "toolbarLogo";
  }
  toolbar->contents->insert(menu::createLeftMenuButton(everything));
  toolbar->contents->insert(menu::createRightMenuButton(everything));
  auto tabbar = creator::makeTabBar(everything.get());
  menu::addSideMenus(*root, everything);

  firstLaunch(*everything, toolbar, tabbar, list);
  // Sent last, once the feed is listening and the page is complete.
  creator::dispatchEvent("restartRoomListener");
  return root;
}

void registerHomeScene() { sceneward::registerScene(kHomeScene, newHome); }

}  // namespace servers
