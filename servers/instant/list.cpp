/*
 * Builds the instant-server screen and runs its pull-to-refresh. newInstantServers turns the scene
 * properties into a section, a sort and filters, makes the table and hands a RoomFeed the
 * callbacks that filter rooms and insert the surrounding rows. The per-visit state sits in a
 * shared ListVisit, which the scroll listener, the feed callbacks and the timers all read. A pull
 * past the last spinner frame empties the feed and the table, asks for a new room list and waits
 * until the feed's afterFill or a timeout ends the refresh. The refresh row must stay the table's
 * first row, and the feed must be listening before the room listener is restarted.
 */
#include "servers/instant/list.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include "core/creator/alerts.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/builders/tab_bar.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "core/rateapp.h"
#include "engine/timer.h"
#include "servers/instant/row.h"
#include "ui/menu/menu.h"
#include "ui/menu/side_menus.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/sub_menu.h"
#include "ui/widgets/table_view.h"

namespace servers::instant {
namespace {

using engine::Json;
namespace json = engine::json;

// Minus the refresh row's height of 80, so at rest that row lies just above the window.
constexpr float kRestPadding = -80;
// Leaves the lower 40 px of the 80 px refresh row in view while a refresh runs.
constexpr float kRefreshingPadding = -40;
constexpr double kRefreshAskDelayMs = 1000;
constexpr double kFrameMs = 16.6;
// With one frame per 4 px of pull, frame 12 is reached at 48 px, and from 52 px on a release
// starts a refresh.
constexpr int kProgressFrames = 12;

// One visit of the list.
struct ListVisit {
  // Copied from the globals when the visit begins; current() compares the two, so late timers and
  // scroll events of an older session do nothing.
  int64_t session = 0;
  std::string section = "all";
  // Weak because the table's own listener holds the visit; a strong pointer back would keep both
  // alive for good.
  std::weak_ptr<widgets::TableView> list;
  RoomFeedPtr feed;
  // Starts true, so neither a refresh nor a further page can begin before the first fill has
  // ended.
  bool isLoading = true;
  // True from startRefresh until afterFill or giveUpRefresh; meanwhile scrolling no longer drives
  // the spinners.
  bool hasRefreshed = false;
  // Tells that the spacing row above the first room is in place. It must go back to false whenever
  // that row is deleted.
  bool hasSetTopPadding = false;
  std::weak_ptr<engine::Sprite> progressive, playing;
  engine::TimerPtr followBack, askTimer, timeout;
  bool current() const { return core::globals().session == session; }
};
using VisitPtr = std::shared_ptr<ListVisit>;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 0x7F may have as plain char.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

void springTo(widgets::TableView& list, float padding) {
  // The padding is the table's rest position as well as the zero point of pulled(), so it changes
  // together with the scroll target.
  list.topPadding = padding;
  list.scrollToY(padding, list.content->moveToBoundsAnimTime);
}

// The refresh row's spinners for a pull of `d` px below the rest.
void showPull(ListVisit& v, float d) {
  auto progressive = v.progressive.lock();
  auto playing = v.playing.lock();
  // A pull of 3 px gives 0 and hides both sprites, 20 px gives progressive frame 5, and 52 px
  // gives 13, which swaps to the playing spinner.
  const int n = static_cast<int>(std::floor(d / 4));
  if (progressive) progressive->isVisible = n >= 1 && n <= kProgressFrames;
  if (progressive && n >= 1 && n <= kProgressFrames) progressive->setFrame(n);
  if (playing) {
    const bool show = n > kProgressFrames;
    // Started only on the change from hidden to shown; otherwise each scroll event would throw the
    // animation back to frame 1.
    if (show && !playing->isVisible) {
      playing->setFrame(1);
      playing->play();
    }
    if (!show) playing->pause();
    playing->isVisible = show;
  }
}

// Distance of the content below its rest: 0 at rest, and 52 when the content stands at -28 with a
// padding of -80.
float pulled(const widgets::TableView& list) { return list.content->y - list.topPadding; }

void insertStatusRow(widgets::TableView& list, const std::string& id, const std::string& section) {
  widgets::RowOptions o;
  o.id = id;
  o.height = id == "loadingservers" ? 42 : 52;
  o.rowColor = engine::Color{0, 0, 0, 0};
  o.skipRender = true;
  o.onRender = [id, section](const widgets::RowEvent& e) {
    const auto& g = core::globals();
    // This id alone gets the spinner and label; any other id falls through to the text about no
    // servers.
    if (id == "loadingservers") {
      auto label = engine::newText("Fetching servers", 0, e.row->height / 2, g.fonts.light, 16, e.view.get());
      label->id = "listFetching";
      label->setFillColor(g.UIDefaultTextColor);
      // Centres spinner (25), gap (6) and label as one block. In a 320 px row with a 119 px label,
      // the block starts at 85, the label at 116 and the spinner's centre is 97.5.
      const float left = (e.row->width - (25 + 6 + label->width())) / 2;
      label->anchorX = 0;
      label->x = left + 31;
      creator::SpriteOptions so;
      so.img = "activity_black.png";
      so.parent = e.view.get();
      creator::makeSprite(left + 12.5f, e.row->height / 2, so);
      return;
    }
    engine::TextOptions to;
    to.parent = e.view.get();
    to.text = section == "friends"
                  ? "No friends playing on any\ninstant servers right now."
                  : std::string("No servers online right now.") + (g.voiceFix ? "" : "\nBe the first to host!");
    to.font = g.fonts.light;
    to.fontSize = 16;
    to.width = g._W - 40;
    to.align = "center";
    to.x = e.row->width / 2;
    to.y = e.row->height / 2;
    auto t = engine::newText(to);
    t->id = "listNoServers";
    t->setFillColor(0, 0, 0, 0.8f);
  };
  list.insertRow(o);
}

void insertRefreshRow(widgets::TableView& list, const VisitPtr& visit) {
  widgets::RowOptions o;
  o.id = "refreshRow";
  o.height = kRefreshRowHeight;
  o.rowColor = engine::Color{0, 0, 0, 0};
  o.skipRender = true;
  // Held weakly, so a row drawn after its visit has ended adds no sprites.
  std::weak_ptr<ListVisit> weak = visit;
  o.onRender = [weak](const widgets::RowEvent& e) {
    auto v = weak.lock();
    if (!v) return;
    // At 65 px of the row's 80 the sprites lie in the lower half, the part still in view at the
    // refreshing padding.
    const float x = e.row->width / 2, y = e.row->height / 2 + 25;
    creator::SpriteOptions so;
    so.img = "activity_black_progressive.png";
    so.parent = e.view.get();
    if (auto p = creator::makeSpriteProgressive(x, y, so)) {
      p->id = "refreshProgressive";
      p->alpha = 0.75f;
      p->isVisible = false;
      // Each render makes new sprites, so the visit is pointed at the latest ones for showPull to
      // drive.
      v->progressive = p;
    }
    so.img = "activity_black.png";
    if (auto s = creator::makeSprite(x, y, so)) {
      s->id = "refreshSpinner";
      s->alpha = 0.75f;
      // While a refresh runs the half-shown row keeps its spinner turning.
      s->isVisible = v->hasRefreshed;
      if (!v->hasRefreshed) s->pause();
      v->playing = s;
    }
  };
  list.insertRow(o);
}

void giveUpRefresh(const VisitPtr& v) {
  auto list = v->list.lock();
  // A refresh that was already answered has cleared hasRefreshed, and then there is nothing to
  // give up.
  if (!list || !v->hasRefreshed) return;
  // No room list came: the list stops waiting and can be refreshed again.
  v->isLoading = false;
  v->hasRefreshed = false;
  showPull(*v, 0);
  springTo(*list, kRestPadding);
  // The row is added only when no room is shown and no such row exists. Should a room list still
  // arrive later, populate removes the row before it fills the table.
  if (v->feed && v->feed->roomRowCount() == 0 && !list->findRow("noservers"))
    insertStatusRow(*list, "noservers", v->section);
  list->renderPass();
}

void startRefresh(const VisitPtr& v) {
  auto list = v->list.lock();
  if (!list) return;
  springTo(*list, kRefreshingPadding);
  v->isLoading = true;
  v->hasRefreshed = true;
  // The loop below deletes the spacing row too, so the next fill has to insert it again.
  v->hasSetTopPadding = false;
  // Makes the feed treat the next room list as a first one, which builds and filters its entries
  // anew instead of updating old ones.
  v->feed->reset();
  // Row numbers count from 1 and row 1 is the refresh row. Going backwards keeps the remaining
  // numbers valid: five rows are deleted as 5, 4, 3, 2.
  for (int i = static_cast<int>(list->rows.size()); i >= 2; --i) list->deleteRow(i);
  list->renderPass();
  std::weak_ptr<ListVisit> weak = v;
  engine::timer::cancel(v->askTimer);
  v->askTimer = engine::timer::performWithDelay(kRefreshAskDelayMs, [weak] {
    auto v = weak.lock();
    if (!v || !v->current()) return;
    creator::dispatchEvent("restartRoomListener");
  });
  engine::timer::cancel(v->timeout);
  // Counted from the start of the refresh, not from the request one second later, so the answer
  // has about 14 seconds. afterFill cancels it.
  v->timeout = engine::timer::performWithDelay(kRefreshTimeoutMs, [weak] {
    auto v = weak.lock();
    if (v && v->current()) giveUpRefresh(v);
  });
}

void onListScroll(const VisitPtr& v, const widgets::ScrollEvent& e) {
  auto list = v->list.lock();
  if (!list) return;
  // A new press takes over from the follow-back timer, which would otherwise go on redrawing
  // during the drag.
  if (e.type == "contentTouch" && e.phase == "press") engine::timer::cancel(v->followBack);
  if (v->hasRefreshed || list->rows.empty() || list->rows.front()->id != "refreshRow") return;
  if (e.type == "contentTouch" && e.phase == "moved") {
    showPull(*v, pulled(*list));
  } else if (e.type == "movingToTopLimit") {
    showPull(*v, pulled(*list));
    auto playing = v->playing.lock();
    // The visible playing spinner is the mark that the pull went far enough; while a load is still
    // running the release is treated as a short pull.
    if (playing && playing->isVisible && !v->isLoading) {
      startRefresh(v);
      return;
    }
    // Released short of a refresh: the spinners follow the list back to its rest.
    const int frames = static_cast<int>(std::ceil(list->content->moveToBoundsAnimTime / kFrameMs));
    std::weak_ptr<ListVisit> weak = v;
    engine::timer::cancel(v->followBack);
    v->followBack = engine::timer::performWithDelay(
        kFrameMs,
        [weak] {
          auto v = weak.lock();
          if (!v || !v->current()) return;
          if (auto l = v->list.lock()) showPull(*v, pulled(*l));
        },
        frames);
  }
}

void switchSection(const std::string& section) {
  // Comes first, so the old screen's timers and listeners are gone before the new scene adds its
  // own under the same event names.
  creator::dispatchEvent("clearLocalTimersAndListeners");
  creator::sceneStack::update({{"additionalSectionData", section}});
  sceneward::changeScene(kInstantServersScene);
}

// One half of the section switch: the current section's half is pressed and does nothing.
void addSectionHalf(engine::Group& parent, const std::string& section, bool current, float x, float y, float w) {
  const std::string base = "instantSections-" + section;
  auto half =
      engine::newImageRect(base + (current ? "-pressed.png" : ".png"), engine::BaseDir::Resource, w, 29, &parent);
  if (!half) return;
  half->id = "section:" + section;
  half->x = x;
  half->y = y;
  if (current) return;
  // The listener belongs to a child of this group; a strong pointer here would keep the group
  // alive through its own child.
  std::weak_ptr<engine::Group> weakParent = std::static_pointer_cast<engine::Group>(parent.self());
  half->addTouchListener([section, base, w, x, y, weakParent](const engine::TouchEvent& e) {
    auto p = weakParent.lock();
    if (!p) return true;
    if (e.phase == "began") {
      if (auto over = engine::newImageRect(base + "-over.png", engine::BaseDir::Resource, w, 29, p.get())) {
        over->id = "sectionOver";
        over->x = x;
        over->y = y;
      }
    } else if (e.phase == "ended" || e.phase == "cancelled") {
      // Walks a copy of the child list, since engine::remove changes the original during the loop.
      // A cancelled touch clears the overlay without switching.
      for (const auto& c : std::vector<engine::ObjectPtr>(p->children()))
        if (c->id == "sectionOver") engine::remove(c);
      if (e.phase == "ended") switchSection(section);
    }
    return true;
  });
}

}  // namespace

bool containsIgnoringCase(const std::string& haystack, const std::string& needle) {
  if (needle.empty()) return true;
  // Compares byte by byte after folding, so "Sky Wars" contains "WAR".
  auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                        [](char a, char b) { return lower(a) == lower(b); });
  return it != haystack.end();
}

Json friendsPlaying(const Json& room) {
  Json names = Json::array();
  const Json& friends = core::globals().userFriends;
  // Kept in a local so that begin() and end() below belong to the same object.
  const Json players = json::object(room, "players");
  for (auto it = players.begin(); it != players.end(); ++it) {
    // Players are matched by key, and the value is what gets listed: players {"17": "a", "23":
    // "b"} with friend "23" gives ["b"].
    if (friends.is_object() && friends.contains(it.key())) names.push_back(json::toText(it.value()));
  }
  return names;
}

bool keepsRoom(const Json& entry, const std::string& section, const std::string& sort, const Json& sortOptions,
               const std::string& searchString) {
  // The tests are joined by "and": the first one that fails drops the room. An option that is
  // absent reads as "all" and drops nothing.
  const Json pd = json::object(entry, "public_data");
  const std::string players = json::text(sortOptions, "players", "all");
  if (players == "server is not full" && connectedOf(entry) >= kRoomCapacity) return false;
  // One hit in name, description or nickname is enough. The texts are still whole here, because
  // prepareEntry shortens the nickname later.
  if (!searchString.empty() && !containsIgnoringCase(json::text(pd, "serverName"), searchString) &&
      !containsIgnoringCase(json::text(pd, "serverDesc"), searchString) &&
      !containsIgnoringCase(json::text(pd, "nickname"), searchString))
    return false;
  const std::string password = json::text(sortOptions, "password", "all");
  if (password == "password protected" && !hasPassword(pd)) return false;
  if (password == "no password" && hasPassword(pd)) return false;
  const std::string platform = json::text(sortOptions, "platform", "all");
  if (platform == "ios" && json::text(pd, "platform") != "apple") return false;
  if (platform == "android" && json::text(pd, "platform") != "google") return false;
  // Any sort other than "creative" and "survival" lets every game mode pass.
  if (sort == "creative" && json::text(pd, "gameMode") != "Creative") return false;
  if (sort == "survival" && json::text(pd, "gameMode") != "Survival") return false;
  if (section == "friends" && json::array(entry, "friendsOnline").empty()) return false;
  return true;
}

engine::ObjectPtr newInstantServers(const Json&) {
  auto& g = core::globals();
  rateapp::checkHasRated();
  const Json props = creator::getSceneProperties();
  auto visit = std::make_shared<ListVisit>();
  visit->session = g.session;
  // Anything but "friends" becomes "all", so the rest of the code deals with two sections only.
  visit->section = json::text(props, "additionalSectionData", "all") == "friends" ? "friends" : "all";
  const std::string sort = json::text(props, "sort", "all");
  const Json sortOptions = json::object(props, "sortOptions");
  const std::string searchString = json::text(props, "searchString");
  const bool isSearchActive = json::boolean(props, "isSearchActive", false);

  auto root = engine::newGroup();
  auto everything = menu::newEverything(root.get());
  auto background = engine::newRect(g._W / 2, g._H / 2, g._W, g._H, everything.get());
  background->setFillColor(g.defaultBgColor);
  background->addTouchListener([](const engine::TouchEvent&) { return true; });

  const float top = g.statusBarHeight + g.toolbarHeight + g.subMenuHeight;
  // The toolbar is built from the list, yet the list's listener animates the toolbar. This empty
  // holder breaks the circle and is filled once the toolbar exists.
  auto toolbarRef = std::make_shared<std::weak_ptr<creator::Toolbar>>();
  widgets::TableViewOptions o;
  o.id = "instantServersList";
  o.parent = everything.get();
  o.top = top;
  o.width = g._W;
  o.height = g._H - top - g.tabbarHeight;
  o.topPadding = kRestPadding;
  o.bgColor = {0, 0, 0, 0};
  o.hideBackground = true;
  o.isCropped = true;
  o.noLines = true;
  o.rowColor = {0, 0, 0, 0};
  // The list's listener holds the visit: the screen's state lives as long as its list.
  o.listener = [visit, toolbarRef](const widgets::ScrollEvent& e) {
    if (!visit->current()) return;
    if (visit->feed) visit->feed->onScroll(visit->isLoading);
    if (auto toolbar = toolbarRef->lock()) creator::animateToolbar(e, {toolbar});
    onListScroll(visit, e);
  };
  auto list = widgets::newTableView(o);
  visit->list = list;
  // Inserted before all other rows: onListScroll expects it in front, and startRefresh spares row
  // 1 alone.
  insertRefreshRow(*list, visit);
  insertStatusRow(*list, "loadingservers", visit->section);

  RoomFeedOptions feedOptions;
  feedOptions.rules = listJoinRules();
  feedOptions.showFriends = visit->section == "friends";
  const std::string section = visit->section;
  feedOptions.keep = [section, sort, sortOptions, searchString](Json& entry) {
    // Works on the entry itself, since makeEntry copies the room's players map into it. It must
    // run before keepsRoom, which tests the result.
    if (section == "friends") entry["friendsOnline"] = friendsPlaying(entry);
    return keepsRoom(entry, section, sort, sortOptions, searchString);
  };
  if (section == "friends")
    feedOptions.onUpdate = [](Json& entry, const Json& room) { entry["friendsOnline"] = friendsPlaying(room); };
  // The visit owns the feed and the feed owns these callbacks; a strong pointer in them would
  // close a cycle.
  std::weak_ptr<ListVisit> weak = visit;
  feedOptions.insertNoServers = [section](widgets::TableView& l) { insertStatusRow(l, "noservers", section); };
  feedOptions.insertLoading = [section](widgets::TableView& l) { insertStatusRow(l, "loadingservers", section); };
  feedOptions.beforeFirstRow = [weak](widgets::TableView& l) {
    auto v = weak.lock();
    // Each new room list deletes the room rows, so populate calls this again; the flag prevents a
    // second spacing row.
    if (!v || v->hasSetTopPadding) return;
    v->hasSetTopPadding = true;
    widgets::RowOptions spacing;
    spacing.id = "spacing";
    spacing.height = core::globals().listLeftSpacing - 0.5f;
    spacing.rowColor = engine::Color{0, 0, 0, 0};
    spacing.skipRender = true;
    l.insertRow(spacing);
  };
  // Runs after each populate and also after onLinkLost. Only a running refresh has a timeout to
  // cancel and a list to spring back.
  feedOptions.afterFill = [weak] {
    auto v = weak.lock();
    if (!v) return;
    if (v->hasRefreshed) {
      engine::timer::cancel(v->timeout);
      if (auto l = v->list.lock()) springTo(*l, kRestPadding);
    }
    v->isLoading = false;
    v->hasRefreshed = false;
  };
  visit->feed = RoomFeed::create(list, feedOptions);
  list->renderPass();

  creator::ToolbarOptions toolbarOptions;
  toolbarOptions.list = creator::toolbarList(list);
  toolbarOptions.parent = everything.get();
  auto toolbar = creator::makeToolbar("", toolbarOptions);
  *toolbarRef = toolbar;
  subMenu::SubMenuOptions so;
  so.list = list;
  so.lineColor = g.defaultBgColor;
  auto sub = subMenu::makeSubMenu(sort, sortOptions, searchString, isSearchActive, so);
  toolbar->bg->insert(sub.bar);
  toolbar->contents->insert(sub.controls);
  auto switchGroup = engine::newGroup(toolbar->contents.get());
  switchGroup->id = "instantSections";
  // The two halves are centred as one 116 px block: on a 320 px screen it starts at 102, with
  // centres at 124 and 182.
  const float allW = 44, friendsW = 72;
  const float left = g._W / 2 - (allW + friendsW) / 2;
  addSectionHalf(*switchGroup, "all", visit->section == "all", left + allW / 2, toolbar->yCenter, allW);
  addSectionHalf(*switchGroup, "friends", visit->section == "friends", left + allW + friendsW / 2, toolbar->yCenter,
                 friendsW);
  toolbar->contents->insert(menu::createLeftMenuButton(everything));
  toolbar->contents->insert(menu::createRightMenuButton(everything));
  creator::makeTabBar(everything.get());
  menu::addSideMenus(*root, everything);

  // Leaving the screen cancels the visit's three timers, then removes just this registration by
  // its own id.
  creator::addRuntimeListener("clearLocalTimersAndListeners", [weak](Json& e) {
    if (auto v = weak.lock()) {
      engine::timer::cancel(v->followBack);
      engine::timer::cancel(v->askTimer);
      engine::timer::cancel(v->timeout);
    }
    creator::removeRuntimeListener("clearLocalTimersAndListeners",
                                   json::integer(e, "self_listenerid", 0, 0, INT32_MAX));
  });
  // The order matters: a room list sent before the feed listens would be lost.
  visit->feed->listen();
  creator::dispatchEvent("restartRoomListener");
  return root;
}

void registerInstantServersScene() { sceneward::registerScene(kInstantServersScene, newInstantServers); }

}  // namespace servers::instant
