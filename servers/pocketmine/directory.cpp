/*
 * Builds the scene that lists PocketMine servers page by page, and keeps it filled while the user
 * scrolls. The scene's constructor lays out the list, toolbar and sub menu, then waits for
 * "sceneLoaded" to ask for the first page. Later pages start in the scroll handler, which raises
 * the page number and dispatches "fetchServers". Each answer replaces the message row at the end
 * of the list with server rows, whose drawing is left to the card module. Paging state lives in
 * the list's `fields`, while a shared record per visit ties the callbacks together and lets late
 * ones see that their visit is over.
 */
#include "servers/pocketmine/directory.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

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
#include "core/transitions.h"
#include "servers/pocketmine/card.h"
#include "ui/menu/menu.h"
#include "ui/menu/side_menus.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/sub_menu.h"
#include "ui/widgets/button.h"
#include "ui/widgets/table_view.h"

namespace servers {
namespace {

using engine::Json;
namespace json = engine::json;

constexpr float kMessageRowHeight = 50;
// How near the end of the list (in content units) the next page is asked for.
constexpr float kNextPageDistance = 400;

std::string lower(std::string s) {
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // a plain char can hold for non-ASCII bytes.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// One visit of the directory.
struct Directory {
  // The value of the global session when the scene was built; a different global value means this
  // visit is over.
  int64_t session = 0;
  // Held weakly, like the toolbar, so that a callback owning this record doesn't keep the widgets
  // alive after their scene is gone.
  std::weak_ptr<widgets::TableView> list;
  std::weak_ptr<creator::Toolbar> toolbar;
  // The scene properties as read at the start, so every page is requested with the same search,
  // sort and category.
  Json props;
  transitions::Handle entrance;
};

bool current(const Directory& d) { return core::globals().session == d.session; }

// Fades the list in while it shrinks from 105% to its normal size. It runs once over the loading
// row and again over the first results, so it must be able to restart halfway through.
void entranceAnimation(Directory& d) {
  auto list = d.list.lock();
  if (!list) return;
  // A tween still running would go on moving the list against the new one. The resets below then
  // give the true resting place, whatever state the old tween left.
  if (d.entrance) transitions::cancel(d.entrance);
  list->alpha = 1;
  list->xScale = list->yScale = 1;
  list->anchorX = list->anchorY = 0;
  list->x = 0;
  list->y = list->top;
  // Enlarged about its own centre: the scale's shift of the top-left corner is undone by the tween.
  const float w = list->widgetWidth, h = list->widgetHeight;
  engine::TweenParams p;
  p.time = 500;
  p.alpha = 1;
  p.xScale = 1;
  p.yScale = 1;
  p.x = list->x;
  p.y = list->y;
  list->alpha = 0;
  list->xScale = list->yScale = 1.05f;
  // With the anchor at the top-left corner, growth goes right and down, so half of the extra 5% is
  // taken off each position. A list 320 wide becomes 336 wide and starts 8 to the left.
  list->x -= w * 0.025f;
  list->y -= h * 0.025f;
  d.entrance = transitions::to(list, p);
}

void messageRow(widgets::TableView& list, const std::string& id) {
  widgets::RowOptions o;
  o.id = id;
  o.height = kMessageRowHeight;
  o.rowColor = engine::Color{0, 0, 0, 0};
  o.lineColor = engine::Color{0, 0, 0, 0};
  list.insertRow(o);
}

void renderMessageRow(const widgets::RowEvent& e) {
  const auto& g = core::globals();
  const std::string id = json::toText(e.id);
  auto* view = e.view.get();
  const float cy = kMessageRowHeight / 2;
  if (id == "loadingservers") {
    auto group = engine::newGroup(view);
    auto text = engine::newText("Fetching servers", 0, cy, creator::layout::font("light"), 16, group.get());
    text->anchorX = 0;
    text->setFillColor(g.UIDefaultTextColor);
    // Spinner and text are centred as one block: 25 for the spinner, a gap of 7, then the text.
    // With a screen width of 320 and a text width of 118 the block is 150 wide and starts at 85,
    // so the spinner's centre is at 97.5 and the text starts at 117.
    const float total = 25 + 7 + text->contentWidth();
    creator::SpriteOptions so;
    so.parent = group.get();
    so.img = "activity_black.png";
    creator::makeSprite(g._W / 2 - total / 2 + 12.5f, cy, so);
    text->x = g._W / 2 - total / 2 + 25 + 7;
  } else if (id == "noservers") {
    auto text = engine::newText("No servers available", g._W / 2, cy, creator::layout::font("light"), 16, view);
    text->setFillColor(0, 0, 0, 0.8f);
    creator::scaleToFit(text, {.width = g._W - 40});
  } else if (id == "loadingmoreservers") {
    creator::SpriteOptions so;
    so.parent = view;
    so.img = "activity_black.png";
    creator::makeSprite(g._W / 2, cy, so);
  }
}

// Takes the answer to one page request, real or made up by fetchPage, and is the place where
// `isFetching` is cleared.
void onPage(const std::shared_ptr<Directory>& d, const Json& answer) {
  auto list = d->list.lock();
  if (!list || !current(*d)) return;
  // An answer of another shape counts as an empty last page.
  const bool loadMore = json::boolean(answer, "loadMore", false);
  list->fields["loadMore"] = loadMore;
  list->fields["isFetching"] = false;
  // The last row is expected to be a message row here, left by the scene's constructor or by the
  // previous page. Row numbers start at 1, so the size is the last row's number.
  if (!list->rows.empty()) list->deleteRow(static_cast<int>(list->rows.size()));
  const auto& g = core::globals();
  for (Json record : json::array(answer, "servers")) {
    // A rejected record is skipped before its spacing row is inserted, so it leaves no gap.
    if (!preparePocketMineRecord(record)) continue;
    widgets::RowOptions spacing;
    spacing.id = "spacing";
    spacing.height = g.listLeftSpacing;
    spacing.rowColor = engine::Color{0, 0, 0, 0};
    spacing.lineColor = engine::Color{0, 0, 0, 0};
    spacing.skipRender = true;
    list->insertRow(spacing);
    widgets::RowOptions row;
    row.id = "serverRow";
    row.data = std::move(record);
    row.height = pocketMineCardHeight();
    row.rowColor = engine::Color{0, 0, 0, 0};
    row.lineColor = engine::Color{0, 0, 0, 0};
    // Rendering is put off for the whole batch; the message row inserted afterwards, or else the
    // explicit renderPass, brings the new rows to the screen.
    row.skipRender = true;
    list->insertRow(row);
  }
  if (list->rows.empty()) {
    messageRow(*list, "noservers");
  } else if (loadMore) {
    messageRow(*list, "loadingmoreservers");
  } else {
    list->renderPass();
  }
  if (!json::boolean(list->fields, "hasAnimatedFirstResults", false)) {
    list->fields["hasAnimatedFirstResults"] = true;
    entranceAnimation(*d);
  }
}

void fetchPage(const std::shared_ptr<Directory>& d) {
  auto list = d->list.lock();
  if (!list || !current(*d)) return;
  // One request at a time: a second "fetchServers" before the answer is dropped, so no page is
  // added twice.
  if (json::boolean(list->fields, "isFetching", false)) return;
  list->fields["isFetching"] = true;
  const auto& g = core::globals();
  // No request is made in this case. An empty last page goes straight to onPage, so on the first
  // fetch the loading row gives way to "noservers".
  if (g.voiceFix) {
    onPage(d, {{"servers", Json::array()}, {"loadMore", false}});
    return;
  }
  const std::string pageLabel = json::text(d->props, "pageLabel", kPocketMineTitle);
  // The default title means no category and is sent as an empty string; any other label is sent in
  // lower case.
  const Json params = {{"searchString", json::text(d->props, "searchString")},
                       {"sortOptions", json::object(d->props, "sortOptions")},
                       {"category", pageLabel == kPocketMineTitle ? std::string() : lower(pageLabel)},
                       {"sort", json::text(d->props, "sort", "highlighted")},
                       {"page", json::integer(list->fields, "page", 0, 0)},
                       {"udid", g.udid}};
  std::weak_ptr<Directory> weak = d;
  creator::network_request(
      "getPocketMineServers",
      [weak](const creator::ResponseEvent& e) {
        if (auto d = weak.lock()) onPage(d, creator::decodeAnswer(e));
      },
      params);
}

void onScroll(const std::shared_ptr<Directory>& d, const widgets::ScrollEvent& e) {
  auto list = d->list.lock();
  if (!list) return;
  const auto& g = core::globals();
  if (json::boolean(list->fields, "loadMore", false) && !json::boolean(list->fields, "isFetching", false)) {
    float total = 0;
    for (const auto& row : list->rows) total += row->height;
    // True once the end of the rows is less than kNextPageDistance below the screen. With a screen
    // height of 568 and rows totalling 3000, the limit is 568 + 400 - 3000 = -2032.
    if (list->getContentPosition() < g._H + kNextPageDistance - total) {
      // Raised before the event, because fetchPage reads the page number from the fields.
      list->fields["page"] = json::integer(list->fields, "page", 0, 0) + 1;
      creator::dispatchEvent("fetchServers");
    }
  }
  if (auto toolbar = d->toolbar.lock()) creator::animateToolbar(e, {toolbar, creator::toolbarList(list)});
}

void goBack(const Json& props) {
  const std::string prevScene = json::text(props, "prevScene");
  creator::sceneStack::remove({"section", "pageLabel", "prevScene"});
  // Drops the scene's "fetchServers" listener before the next scene is started.
  creator::dispatchEvent("clearLocalTimersAndListeners");
  sceneward::changeScene(prevScene, "toRightNew");
}

}  // namespace

engine::ObjectPtr newPocketMine(const Json&) {
  auto& g = core::globals();
  auto d = std::make_shared<Directory>();
  d->session = g.session;
  d->props = creator::getSceneProperties();
  rateapp::checkHasRated();

  auto root = engine::newGroup();
  auto everything = menu::newEverything(root.get());
  creator::addRuntimeListener("clearLocalTimersAndListeners", [](Json& e) {
    creator::removeRuntimeListener("fetchServers");
    creator::removeRuntimeListener("clearLocalTimersAndListeners", e.value("self_listenerid", 0));
  });
  creator::makeBg(engine::Color{246 / 255.f, 246 / 255.f, 246 / 255.f, 1}, everything.get());

  const float top = g.statusBarHeight + g.toolbarHeight + g.subMenuHeight;
  widgets::TableViewOptions lo;
  lo.parent = everything.get();
  lo.top = top;
  lo.width = g._W;
  // The list fills the space between the sub menu and the tab bar.
  lo.height = g._H - top - g.tabbarHeight;
  lo.hideBackground = true;
  lo.noLines = true;
  lo.bottomPadding = 38;
  lo.rowColor = engine::Color{0, 0, 0, 0};
  lo.lineColor = engine::Color{0, 0, 0, 0};
  lo.onRowRender = [](const widgets::RowEvent& e) {
    const std::string id = json::toText(e.id);
    if (id == "serverRow") {
      renderPocketMineCard(e, PocketMineLook::Directory);
    } else if (id != "spacing") {
      renderMessageRow(e);
    }
  };
  std::weak_ptr<Directory> weak = d;
  lo.listener = [weak](const widgets::ScrollEvent& e) {
    if (auto d = weak.lock()) onScroll(d, e);
  };
  auto list = widgets::newTableView(lo);
  list->id = "pocketmineList";
  list->fields = {{"page", 0}, {"loadMore", false}, {"isFetching", false}, {"hasAnimatedFirstResults", false}};
  d->list = list;
  entranceAnimation(*d);
  messageRow(*list, "loadingservers");

  // This listener owns the visit record; the scroll, answer and "sceneLoaded" callbacks hold it
  // weakly and do nothing once it is gone.
  creator::addRuntimeListener("fetchServers", [d](Json&) { fetchPage(d); });
  creator::addRuntimeListener("sceneLoaded", [weak](Json& e) {
    // Removes itself by its id, so a later "sceneLoaded" doesn't ask for the page again.
    creator::removeRuntimeListener("sceneLoaded", e.value("self_listenerid", 0));
    if (auto d = weak.lock()) fetchPage(d);
  });

  const std::string pageLabel = json::text(d->props, "pageLabel", kPocketMineTitle);
  creator::ToolbarOptions to;
  to.parent = everything.get();
  to.list = creator::toolbarList(list);
  if (pageLabel != kPocketMineTitle) to.subHeader = pageLabel;
  auto toolbar = creator::makeToolbar(kPocketMineTitle, to);
  d->toolbar = toolbar;

  subMenu::SubMenuOptions so;
  so.list = list;
  so.choices = {"Highlighted", "Newest", "Most favorited"};
  so.lineColor = engine::Color{246 / 255.f, 246 / 255.f, 246 / 255.f, 1};
  Json sortOptions = json::object(d->props, "sortOptions");
  // The default goes into a copy meant for the sub menu; fetchPage still sends the scene's own
  // sortOptions unchanged.
  if (!sortOptions.contains("uploadDate")) sortOptions["uploadDate"] = "anytime";
  auto sub =
      subMenu::makeSubMenu(json::text(d->props, "sort", "highlighted"), sortOptions,
                           json::text(d->props, "searchString"), json::boolean(d->props, "isSearchActive", false), so);
  toolbar->bg->insert(sub.bar);
  toolbar->contents->insert(sub.controls);

  menu::addSideMenus(*root, everything);
  if (json::has(d->props, "prevScene")) {
    // The button gets its own copy, so going back depends neither on the visit record nor on the
    // stored properties that goBack removes.
    Json props = d->props;
    menu::createBackButton(*toolbar->contents, toolbar->yCenter, "pocketmineBack", 2, false,
                           [props](const engine::TouchEvent&) { goBack(props); });
  } else {
    toolbar->contents->insert(menu::createLeftMenuButton(everything));
    toolbar->contents->insert(menu::createRightMenuButton(everything));
  }
  creator::makeTabBar(everything.get());
  return root;
}

void registerPocketMineScene() { sceneward::registerScene(kPocketMineScene, newPocketMine); }

}  // namespace servers
