/*
 * Builds the notification list screen and keeps it supplied with pages. newUserNotifications sets
 * up the filter strip, the list and the toolbar around one shared Visit, then calls fetchPage for
 * the first page; scrolling and filter reloads get there through the getNotifications event. An
 * answer goes through addPage, which stores the filters once, turns the entries into row data and
 * measures the rows before they are inserted. A filter toggle raises the visit's generation and
 * restarts a timer that ends in reloadForFilters. The list's scroll listener owns the visit, while
 * requests, timers and other listeners hold it weakly, so late callbacks find nothing once the
 * list is gone.
 */
#include "social/notifications/user_notifications.h"

#include <cmath>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/creator/alerts.h"
#include "core/creator/builders/action_sheet.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/request.h"
#include "core/creator/scene_stack.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "core/rateapp.h"
#include "core/transitions.h"
#include "engine/services/native.h"
#include "engine/timer.h"
#include "engine/touch.h"
#include "play/notifications.h"
#include "social/common/paged_list.h"
#include "social/common/row_touch.h"
#include "social/common/unread.h"
#include "social/settings/back_button.h"
#include "social/settings/list_screen.h"
#include "social/settings/separators.h"
#include "ui/menu/menu.h"
#include "ui/menu/side_menus.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/button.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/table_view.h"

namespace social {
namespace {

using engine::Json;
namespace json = engine::json;

// The row ids tell the kinds of row apart: rendering, touch handling and paging all branch on
// them, so a new kind of row needs its own id here and a branch in the list's onRowRender.
constexpr const char* kLoadingRowId = "loadingRow";
constexpr const char* kEmptyRowId = "noNotificationsRow";
constexpr const char* kNoticeRowId = "notificationRow";
constexpr float kSmallRowHeight = 50;
// What a notice row needs besides its message: the header, the date line, the gaps and the space
// below. With a header 17 high and a date 15 high, the texts use 10 + 17 + 2 + 1 + 15 = 45 of it,
// which leaves 15 under the date.
constexpr float kNoticeRowBase = 60;
constexpr float kTextMargin = 80;  // the message wraps at the content width less this
constexpr float kLeftSpacing = 14;
constexpr float kStripHeight = 40;
constexpr float kCheckAllWidth = 80;
constexpr float kIconSize = 30;
constexpr float kIconLeft = 16;
constexpr float kTextGap = 10;
constexpr float kHeaderTop = 10;
constexpr float kFilterMark = 20;
constexpr float kFilterPad = 10;
constexpr float kFilterMarkGap = 4;
constexpr float kHandOver = 2;  // px a finger moves on a filter before the touch goes to a list
constexpr double kRowFadeMs = 100;
constexpr float kSpinnerAlpha = 0.75f;
constexpr float kButtonSize = 40;
constexpr float kButtonMargin = 10;

// The kinds the app bundles an icon for.
const std::set<std::string>& bundledIcons() {
  static const std::set<std::string> icons = {"news", "invite", "friendRequest", "pm"};
  return icons;
}

// One visit of the screen: what the list shares with its requests, timers and listeners.
struct Visit {
  // The global session at the time the screen was built. current() compares the two, so delayed
  // work can tell that the session has changed since.
  int64_t session = 0;
  Json filters = "loading";  // the filter list, "loading" until the first answer
  Json latestRead;           // null until an answer has named one
  int generation = 0;        // raised by every filter toggle: older answers are dropped
  // Non-null exactly while a filter change waits to reload. The list's scroll listener reads it as
  // a flag to hold back paging, so whoever ends or cancels the timer must also reset it to null.
  engine::TimerPtr filterTimer;
  // Both widgets are held weakly because the list's scroll listener holds the visit strongly; a
  // strong pointer back to the list would form a cycle that keeps both alive after the scene has
  // gone.
  std::weak_ptr<widgets::TableView> list;
  std::weak_ptr<widgets::ScrollView> strip;
  int clearListener = 0;
  bool current() const { return core::globals().session == session; }
};
using VisitPtr = std::shared_ptr<Visit>;

// On a screen 320 wide the message wraps at 240. It starts at x = 56 in the row, so it ends at 296
// at the latest and keeps 24 free on the right.
float messageWidth() { return core::globals()._W - kTextMargin; }

// Used both for measuring a row and for drawing it, so that width, font and size agree. If the two
// differed, the text could wrap into more lines than the row height allows for.
std::shared_ptr<engine::Text> messageText(const std::string& message, engine::Group* parent) {
  engine::TextOptions o;
  o.parent = parent;
  o.text = message;
  o.width = messageWidth();
  o.font = core::globals().fonts.italic;
  o.fontSize = 14;
  return engine::newText(o);
}

// The height of a notice's row: its message is laid out once and dropped.
float noticeRowHeight(const std::string& message) {
  // The probe has no parent and is removed right after its height is read, so nothing of it stays
  // on screen. A message that wraps to a height of 34 gives a row of 60 + 34 = 94.
  auto probe = messageText(message, nullptr);
  const float height = probe->height();
  engine::remove(probe);
  return kNoticeRowBase + height;
}

void renderEmpty(const widgets::RowEvent& e) {
  const auto& g = core::globals();
  auto text = engine::newText(kNoNotifications, e.row->width / 2, e.row->height / 2, g.fonts.light, 16, e.view.get());
  text->setFillColor(g.UIDefaultTextColor);
  creator::ScaleToFitOptions fit;
  fit.width = e.row->width - kTextMargin;
  creator::scaleToFit(text, fit);
  addSeparator(*e.view, e.row->width, 0.5f);
  addSeparator(*e.view, e.row->width, e.row->height - 0.5f);
}

// Draws a notice purely from the row's data, so a row that is rendered again looks as it did
// before. The contents and the spinner are siblings in the row's view; showRowLoading finds them
// by id and fades one against the other.
void renderNotice(const widgets::RowEvent& e) {
  const auto& g = core::globals();
  const widgets::RowPtr& row = e.row;
  social::common::showUnread(row, e);

  auto contents = engine::newGroup(e.view.get());
  contents->id = "noticeContents";
  const float height = row->height;
  auto icon = engine::newImageRect(json::text(row->data, "icon", kDefaultNoticeIcon), engine::BaseDir::Resource,
                                   kIconSize, kIconSize, contents.get());
  // If the image for this kind can't be loaded, the default icon takes its place; if that fails
  // too, the row is drawn without an icon and the texts keep their position.
  if (!icon)
    icon = engine::newImageRect(kDefaultNoticeIcon, engine::BaseDir::Resource, kIconSize, kIconSize, contents.get());
  if (icon) {
    icon->id = "noticeIcon";
    icon->x = kIconLeft + kIconSize / 2;
    icon->y = height / 2;
  }
  // 16 + 30 + 10 = 56, the common left edge of header, message and date. It doesn't depend on
  // whether an icon was loaded.
  const float textX = kIconLeft + kIconSize + kTextGap;
  auto header = engine::newText(json::text(row->data, "header"), textX, kHeaderTop, g.fonts.bold, 14, contents.get());
  header->anchorX = header->anchorY = 0;
  header->setFillColor(g.UIDefaultTextColor);
  auto message = messageText(json::text(row->data, "message"), contents.get());
  message->anchorX = message->anchorY = 0;
  message->x = textX;
  // The texts stack by measured height: the message starts 2 below the header and the date 1 below
  // the message, so a message of several lines pushes the date down.
  message->y = header->y + header->height() + 2;
  message->setFillColor(g.UIDefaultTextColor);
  auto date = engine::newText("Date received " + json::text(row->data, "date"), textX,
                              message->y + message->height() + 1, g.fonts.lightItalic, 12, contents.get());
  date->anchorX = date->anchorY = 0;
  date->setFillColor(g.UIDefaultTextColor);
  date->alpha = 0.5f;

  // The separators go into the row's view rather than into the contents group, so they stay
  // visible while the contents are faded out for the spinner.
  if (json::boolean(row->data, "topLine", false)) addSeparator(*e.view, row->width, 0.5f);
  const Json& bottom = json::member(row->data, "bottomLine");
  // bottomLine holds either true or the text "half". True closes the list with a line over the
  // full width; "half" starts the line at x = 14, as between two notices.
  if (json::toBool(bottom, false)) {
    addSeparator(*e.view, row->width, height - 0.5f);
  } else if (json::toText(bottom) == "half") {
    addSeparator(*e.view, row->width, height - 0.5f, kLeftSpacing);
  }

  auto spinner = darkSpinner(row->width / 2, height / 2, e.view.get());
  if (spinner) spinner->id = "noticeSpinner";
  // The loading state is read from the data, not from the old view. A row whose view is rebuilt
  // while its request is still running therefore comes back with the spinner showing and the
  // contents hidden.
  const bool loading = json::boolean(row->data, "isRowEventLoading", false);
  contents->alpha = loading ? 0 : 1;
  if (spinner) spinner->alpha = loading ? kSpinnerAlpha : 0;
}

engine::ObjectPtr childById(const widgets::RowPtr& row, const std::string& id) {
  // A row can be without a view, or its view may already be removed, when an answer arrives. The
  // null returned then is harmless because fadeTo ignores it, and the row's data carries the state
  // to the next rendering.
  if (!row || !row->view || row->view->isRemoved()) return nullptr;
  for (const auto& child : row->view->children())
    if (child->id == id) return child;
  return nullptr;
}

void fadeTo(const engine::ObjectPtr& object, float alpha) {
  if (!object) return;
  engine::TweenParams p;
  p.time = kRowFadeMs;
  p.alpha = alpha;
  transitions::to(object, p);
}

// The row waits for its viewed mark: contents out, spinner in (or back).
void showRowLoading(const widgets::RowPtr& row, bool loading) {
  fadeTo(childById(row, "noticeContents"), loading ? 0 : 1);
  fadeTo(childById(row, "noticeSpinner"), loading ? kSpinnerAlpha : 0);
}

// Marks the notice as viewed first and opens it from the answer. The handler holds the row itself,
// so its data stays usable even if the list has dropped the row in the meantime.
void tapNotice(const widgets::RowPtr& row) {
  if (creator::isGameCenter() != Json(true)) return;
  // The flag is set before the fade starts, and cleared before the fade back, so a rendering that
  // happens in between agrees with what the animation is heading for.
  row->data["isRowEventLoading"] = true;
  showRowLoading(row, true);
  creator::network_request("checkNotificationAsViewed",
                           [row](const creator::ResponseEvent& event) {
                             row->data["isRowEventLoading"] = false;
                             showRowLoading(row, false);
                             // The notice is handed on only after a "success" answer. The router
                             // gets a copy of the row's data, so what it does with it leaves the
                             // row unchanged.
                             if (event.response == "success") {
                               Json notice = row->data;
                               notice["custom"] = json::member(row->data, "custom");
                               play::goToNotif::runNotice("notificationsList", notice);
                             }
                             creator::dispatchEvent("updateLeftMenuInfo");
                             if (json::boolean(row->data, "isNew", false)) social::common::clearUnread(row);
                           },
                           {{"noticeid", json::member(row->data, "id")}, {"udid", core::globals().udid}});
}

// Serves two uses: with a text it is the placeholder of a first load or a filter reload, and with
// an empty text it is the spinner row that addPage hands to the paging helper.
widgets::RowOptions loadingRow(const std::string& text) {
  widgets::RowOptions o;
  o.id = kLoadingRowId;
  o.height = kSmallRowHeight;
  o.data = {{"text", text}};
  return o;
}

widgets::RowOptions emptyRow() {
  widgets::RowOptions o;
  o.id = kEmptyRowId;
  o.height = kSmallRowHeight;
  return o;
}

// The entry as the list keeps it for the visit.
Json arrivedEntry(const Json& entry, int64_t now, bool first, bool lastOfList) {
  // Starting from a copy keeps the backend's other members, such as the id that tapNotice sends
  // back. The members set below are the ones the renderer reads, with missing values already
  // replaced by defaults.
  Json out = entry;
  out["custom"] = play::goToNotif::customOf(entry);
  // The date is worked out once, on arrival, because timeElapsed is relative to the answer.
  // Computing it at rendering time would make the date drift with every redraw.
  out["date"] = noticeReceiptDate(now, json::member(entry, "timeElapsed"));
  out["topLine"] = first;
  out["bottomLine"] = lastOfList ? Json(true) : Json("half");
  out["isRowEventLoading"] = false;
  out["isNew"] = json::boolean(entry, "isNew", false);
  out["header"] = json::text(entry, "header");
  // The wording is replaced here, before addPage measures the row, so the height is that of the
  // text that will be drawn.
  out["message"] = noticeMessage(json::text(entry, "message"));
  out["icon"] = noticeIconName(json::member(entry, "type"));
  return out;
}

void drawStrip(const VisitPtr& visit);

void addPage(const VisitPtr& visit, widgets::TableView& list, const Json& answer) {
  const bool loadMore = json::boolean(answer, "loadMore", false);
  // The first value named by an answer is kept for the rest of the visit and goes out with each
  // later page request. Filter reloads don't reset it.
  if (visit->latestRead.is_null() && json::has(answer, "latestReadNotification"))
    visit->latestRead = json::member(answer, "latestReadNotification");
  // The string "loading" marks that no filters have arrived yet. Once the array is stored this
  // branch is closed, so later answers can't overwrite the states the user has toggled, nor redraw
  // the strip.
  if (visit->filters.is_string()) {
    visit->filters = json::array(answer, "filters");
    drawStrip(visit);
  }

  // Entries that aren't objects are dropped before any position is counted. Otherwise a broken
  // last entry would leave the list without its closing full-width line.
  Json entries = Json::array();
  for (const Json& entry : json::array(answer, "notifications"))
    if (entry.is_object()) entries.push_back(entry);
  // Tells whether this page starts the list. The placeholder rows don't count, since they are
  // listed as transient below.
  bool listHasNotices = false;
  for (const auto& row : list.rows)
    if (row && row->id == kNoticeRowId) listHasNotices = true;

  social::common::PageRows page;
  page.transientIds = {kLoadingRowId, kEmptyRowId};
  page.loadMore = loadMore;
  page.spinnerRow = [] { return loadingRow(""); };
  page.emptyRow = emptyRow;
  const int64_t now = static_cast<int64_t>(creator::currentTime());
  for (size_t i = 0; i < entries.size(); ++i) {
    widgets::RowOptions o;
    o.id = kNoticeRowId;
    // Three entries arriving in an empty list with loadMore false give a top line on entry 0,
    // "half" lines under 0 and 1, and the full line under 2. With loadMore true, entry 2 gets
    // "half" as well, because more notices follow.
    o.data = arrivedEntry(entries[i], now, !listHasNotices && i == 0, !loadMore && i + 1 == entries.size());
    o.height = noticeRowHeight(json::text(o.data, "message"));
    page.rows.push_back(std::move(o));
  }
  social::common::addPage(list, page);
}

// Asks for the page now named in the list's fields. The caller must have run startPaging and set
// visit->list, or the function returns without a request.
void fetchPage(const VisitPtr& visit) {
  auto list = visit->list.lock();
  if (!list || list->isRemoved()) return;
  social::common::beginFetch(*list);
  const int64_t page = json::integer(list->fields, "page", 0, 0, 1 << 20);
  // The filters go out as the visit holds them: the string "loading" on the first request, and
  // afterwards the whole array with its current "on" and "off" states.
  Json params = {{"notificationsFilters", visit->filters}, {"page", page}, {"udid", core::globals().udid}};
  if (!visit->latestRead.is_null()) params["latestReadNotification"] = visit->latestRead;
  // Generation and page are copied into the handler so the answer can be compared with the state
  // at its arrival. The page alone isn't enough: after a toggle, both the old and the new request
  // may be for page 0.
  const int generation = visit->generation;
  std::weak_ptr<Visit> weak = visit;
  creator::network_request(
      "getNotifications",
      [weak, generation, page](const creator::ResponseEvent& event) {
        auto v = weak.lock();
        if (!v) return;
        auto list = v->list.lock();
        if (!list || list->isRemoved()) return;
        // An answer for an earlier filter or another page would mix its rows into this list.
        if (generation != v->generation || page != json::integer(list->fields, "page", 0, 0, 1 << 20)) return;
        addPage(v, *list, creator::decodeAnswer(event));
      },
      params);
}

// The filter toggles have settled: the list starts again from page 0 with the loading row.
void reloadForFilters(const VisitPtr& visit) {
  // Cleared before the checks below, as the timer has fired. Left set, it would make the scroll
  // listener believe a reload is still pending, and no further page would be asked for.
  visit->filterTimer = nullptr;
  if (!visit->current()) return;
  auto list = visit->list.lock();
  if (!list || list->isRemoved()) return;
  list->deleteAllRows();
  list->insertRow(loadingRow(kFetchingNotifications));
  // Paging is restarted before the event is dispatched, because the event's listener runs
  // fetchPage, which reads the page number from the list.
  social::common::startPaging(*list);
  list->scrollToY(0);
  creator::dispatchEvent(kGetNotificationsEvent);
}

// Flips the state in the visit, swaps the mark at once and leaves the reload to the timer, so the
// strip answers immediately while the list waits for the toggles to settle.
void toggleFilter(const VisitPtr& visit, size_t index, const std::weak_ptr<engine::Image>& weakMark) {
  if (!visit->filters.is_array() || index >= visit->filters.size()) return;
  Json& filter = visit->filters[index];
  if (!filter.is_object()) return;
  const bool on = json::text(filter, "state") == "on";
  filter["state"] = on ? "off" : "on";
  if (auto mark = weakMark.lock()) {
    auto parent = mark->parentPtr();
    if (parent) {
      // The new mark is created before the old one is removed. If the image can't be loaded, the
      // old mark stays in place rather than leaving a gap.
      auto fresh = engine::newImageRect(on ? "notificationFilters-off.png" : "notificationFilters-on.png",
                                        engine::BaseDir::Resource, kFilterMark, kFilterMark, parent.get());
      if (fresh) {
        fresh->x = mark->x;
        fresh->y = mark->y;
        // The id must move over with the position: the touch listener finds the current mark by
        // it, and the next toggle would otherwise have nothing to replace.
        fresh->id = mark->id;
        engine::remove(mark);
      }
    }
  }
  // Answers to requests made before this toggle belong to the old filter.
  ++visit->generation;
  // Each toggle restarts the wait. Toggles at 0, 300 and 600 ms lead to one reload at 1000 ms,
  // which sends the states as they are by then.
  engine::timer::cancel(visit->filterTimer);
  std::weak_ptr<Visit> weak = visit;
  visit->filterTimer = engine::timer::performWithDelay(kFilterReloadDelayMs, [weak] {
    if (auto v = weak.lock()) reloadForFilters(v);
  });
}

// A touch on a filter: half opacity while down; a drag goes to the list (mostly vertical) or to the strip
// (mostly horizontal) and toggles nothing; the end of the touch toggles.
bool onFilterTouch(const VisitPtr& visit, size_t index, const engine::TouchEvent& e, engine::Group& group,
                   const std::weak_ptr<engine::Image>& mark) {
  auto& touch = engine::rt().touch();
  if (e.phase == "began") {
    group.alpha = 0.5f;
    touch.setFocus(e.target, e.id);
    return true;
  }
  // The opacity doubles as the touch's state: 0.5 while this filter owns the touch, 1 otherwise.
  // Changing the pressed look to full opacity would make the filter ignore its own touches.
  if (group.alpha == 1) return false;  // the touch has been handed over
  if (e.phase == "moved") {
    const float dx = std::abs(e.x - e.xStart), dy = std::abs(e.y - e.yStart);
    // The larger of the two distances decides. Moves of 1 across and 2 down still count as holding
    // still; 1 across and 3 down goes to the list, and a tie such as 3 and 3 goes to the strip.
    if (std::max(dx, dy) <= kHandOver) return true;
    group.alpha = 1;
    if (dy > dx) {
      if (auto list = visit->list.lock()) list->takeFocus(e);
    } else if (auto strip = visit->strip.lock()) {
      strip->takeFocus(e);
    }
    return true;
  }
  if (e.phase == "ended" || e.phase == "cancelled") {
    group.alpha = 1;
    touch.setFocus(nullptr);
    toggleFilter(visit, index, mark);
  }
  return true;
}

void drawStrip(const VisitPtr& visit) {
  auto strip = visit->strip.lock();
  if (!strip || strip->isRemoved()) return;
  const auto& g = core::globals();
  // Runs from the last child to the first, since removing a child shifts the ones after it. This
  // also clears the waiting group; the child "stripTouch" is kept.
  for (int i = strip->content->numChildren() - 1; i >= 0; --i) {
    auto child = strip->content->at(i);
    if (child && child->id != "stripTouch") engine::remove(child);
  }
  float x = kFilterPad;
  for (size_t i = 0; i < visit->filters.size(); ++i) {
    const Json& filter = visit->filters[i];
    auto group = engine::newGroup();
    group->id = "notificationFilter";
    auto label = engine::newText(json::text(filter, "label"), 0, 0, g.fonts.bold, 14, group.get());
    label->anchorX = 0;
    label->setFillColor(g.UIDefaultTextColor);
    const bool on = json::text(filter, "state") == "on";
    auto mark = engine::newImageRect(on ? "notificationFilters-on.png" : "notificationFilters-off.png",
                                     engine::BaseDir::Resource, kFilterMark, kFilterMark, group.get());
    const float labelWidth = label->contentWidth();
    if (mark) {
      mark->id = "filterMark";
      mark->x = labelWidth + kFilterMarkGap + kFilterMark / 2;
    }
    // A label 50 wide gives an area of 10 + 50 + 4 + 20 + 10 = 94. The first group sits at x = 20
    // and its area spans 10 to 104, exactly where the next one begins, so neighbouring filters
    // neither overlap nor leave a gap.
    const float areaWidth = kFilterPad + labelWidth + kFilterMarkGap + kFilterMark + kFilterPad;
    auto area = engine::newRect(areaWidth / 2 - kFilterPad, 0, areaWidth, label->contentHeight() + 10, group.get());
    // The rectangle is invisible but takes touches, so the padding around the label and mark
    // reacts too.
    area->alpha = 0;
    area->isHitTestable = true;
    group->x = x + kFilterPad;
    group->y = kStripHeight / 2;
    strip->insert(group);
    // The listener hangs on an object inside the group, so holding the group strongly would make
    // the group keep itself alive. The index i stays right because the filter array keeps its
    // order and length once stored.
    std::weak_ptr<Visit> weakVisit = visit;
    std::weak_ptr<engine::Group> weakGroup = group;
    std::weak_ptr<engine::Image> weakMark = mark;
    area->addTouchListener([weakVisit, weakGroup, weakMark, i](const engine::TouchEvent& e) {
      auto v = weakVisit.lock();
      auto grp = weakGroup.lock();
      if (!v || !grp) return false;
      // The mark is swapped at every toggle: look for the current one.
      std::weak_ptr<engine::Image> current = weakMark;
      for (const auto& child : grp->children())
        if (child->id == "filterMark") current = std::dynamic_pointer_cast<engine::Image>(child);
      return onFilterTouch(v, i, e, *grp, current);
    });
    x += areaWidth;
  }
}

void makeStrip(const VisitPtr& visit, engine::Group* parent, float top) {
  const auto& g = core::globals();
  widgets::ScrollViewOptions o;
  o.parent = parent;
  o.id = "notificationFilters";
  o.top = top;
  o.left = 0;
  o.width = g._W - kCheckAllWidth;
  o.height = kStripHeight;
  o.isCropped = true;
  o.alwaysScrollable = true;
  o.hideScrollBar = true;
  o.bgColor = g.defaultBgColor;
  // A drag between the filters goes to the list when it turns vertical first; once sideways it stays here.
  auto sideways = std::make_shared<bool>(false);
  // The direction is decided per touch: a press resets it, and equal distances wait for the next
  // move. The flag is shared because the listener may be copied, and its copies must see the same
  // value.
  std::weak_ptr<Visit> weakVisit = visit;
  o.listener = [weakVisit, sideways](const widgets::ScrollEvent& e) {
    if (e.type != "contentTouch") return;
    if (e.phase == "press") {
      *sideways = false;
      return;
    }
    if (e.phase != "moved" || *sideways) return;
    const float dx = std::abs(e.x - e.xStart), dy = std::abs(e.y - e.yStart);
    if (dx > dy) {
      *sideways = true;
      return;
    }
    if (dy <= dx) return;
    auto v = weakVisit.lock();
    auto list = v ? v->list.lock() : nullptr;
    if (!list) return;
    // takeFocus wants a touch event, so one is rebuilt from the scroll event. The start point and
    // id are carried over so that the list continues the same touch rather than beginning a new
    // one.
    engine::TouchEvent t;
    t.phase = "moved";
    t.x = e.x;
    t.y = e.y;
    t.xStart = e.xStart;
    t.yStart = e.yStart;
    t.id = e.id;
    t.time = e.time;
    list->takeFocus(t);
  };
  auto strip = widgets::newScrollView(o);
  strip->content->verticalScrollDisabled = true;
  visit->strip = strip;

  // Until the filters arrive: a half-size spinner and the text, centred.
  auto waiting = engine::newGroup();
  waiting->id = "stripWaiting";
  auto spinner = darkSpinner(0, 0, waiting.get(), 0.5f);
  auto text = engine::newText(kFetchingNotificationFilters, 0, 0, g.fonts.light, 14, waiting.get());
  text->anchorX = 0;
  text->setFillColor(g.UIDefaultTextColor);
  // With a spinner 12.5 wide and a text of 100 the pair is 117.5 wide: the spinner's centre lands
  // at -52.5 and the text runs from -41.25 to 58.75. The fallback width keeps the text in place
  // when there is no spinner.
  const float spinnerWidth = spinner ? spinner->contentWidth() : 12.5f;
  const float total = spinnerWidth + 5 + text->contentWidth();
  if (spinner) spinner->x = -total / 2 + spinnerWidth / 2;
  text->x = -total / 2 + spinnerWidth + 5;
  waiting->x = o.width.value_or(g._W) / 2;
  waiting->y = kStripHeight / 2;
  strip->insert(waiting);
}

void markAllRead(const VisitPtr& visit) {
  if (creator::isGameCenter() != Json(true)) return;
  engine::native().setActivityIndicator(true);
  std::weak_ptr<Visit> weak = visit;
  // Two handlers are passed, and both switch the activity indicator off, so it doesn't stay on
  // when the request ends without a usable answer.
  creator::network_request("checkAllNotificationsAsViewed",
                           {[weak](const creator::ResponseEvent& event) {
                              engine::native().setActivityIndicator(false);
                              if (event.response != "success") return;
                              auto v = weak.lock();
                              auto list = v ? v->list.lock() : nullptr;
                              if (list && !list->isRemoved()) {
                                for (const auto& row : list->rows)
                                  if (row && row->id == kNoticeRowId && json::boolean(row->data, "isNew", false))
                                    social::common::clearUnread(row);
                              }
                              // Outside the list check on purpose of order: the menu is refreshed
                              // after a success even if the screen has been closed meanwhile.
                              creator::dispatchEvent("updateLeftMenuInfo");
                            },
                            [](const creator::ResponseEvent&) { engine::native().setActivityIndicator(false); }},
                           {{"udid", core::globals().udid}});
}

void addButton(engine::Group* parent, const std::string& id, const std::string& image, float left, float top,
               float width, float height, std::function<void()> action) {
  widgets::ButtonOptions b;
  b.id = id;
  b.width = width;
  b.height = height;
  b.default_ = image + ".png";
  b.over = image + "-over.png";
  b.left = left;
  b.top = top;
  b.parent = parent;
  b.onRelease = std::function<bool(const engine::TouchEvent&)>([action](const engine::TouchEvent&) {
    action();
    return true;
  });
  widgets::newButton(b);
}

void openSettings() {
  if (creator::isGameCenter() != Json(true)) return;
  // The clear event goes out first, so this screen's timer and listeners are gone before the next
  // scene starts; prevScene is stored before the change so the settings scene can find its way
  // back.
  creator::dispatchEvent("clearLocalTimersAndListeners");
  creator::sceneStack::insert({{"prevScene", kUserNotificationsScene}});
  sceneward::changeScene("notificationsettings", "overFromRightNew");
}

void listenForClear(const VisitPtr& visit) {
  std::weak_ptr<Visit> weak = visit;
  // Stops the pending reload, then removes the paging listener and this one. It removes itself by
  // the id the event carries, since other scenes listen under the same event name.
  visit->clearListener = creator::addRuntimeListener("clearLocalTimersAndListeners", [weak](Json& e) {
    if (auto v = weak.lock()) {
      engine::timer::cancel(v->filterTimer);
      v->filterTimer = nullptr;
    }
    creator::removeRuntimeListener(kGetNotificationsEvent);
    creator::removeRuntimeListener("clearLocalTimersAndListeners",
                                   static_cast<int>(json::integer(e, "self_listenerid", 0, 0, 1 << 20)));
  });
}

}  // namespace

std::string noticeIconName(const Json& type) {
  // A type that isn't a string becomes "", which leads to the default icon. "pm" gives
  // "notificationIcons/pm.png", while an unknown kind such as "sale" gives the default, so backend
  // text reaches a file name only if it is in the bundled set.
  const std::string kind = type.is_string() ? json::toText(type) : "";
  if (json::isPlainToken(kind) && bundledIcons().count(kind)) return "notificationIcons/" + kind + ".png";
  return kDefaultNoticeIcon;
}

std::string noticeReceiptDate(int64_t now, const Json& timeElapsed) {
  const int64_t elapsed = json::toInteger(timeElapsed, 0, 0, int64_t{1} << 40);
  // A missing or unreadable elapsed time counts as 0, which dates the notice at its arrival. With
  // now = 1000000 and 3600 elapsed, the time formatted is 996400.
  const std::time_t at = static_cast<std::time_t>(now - elapsed);
  std::tm local{};
  localtime_r(&at, &local);
  char out[32];
  std::strftime(out, sizeof out, "%Y-%m-%d %H:%M:%S", &local);
  return out;
}

std::string noticeMessage(const std::string& message) {
  static const std::string swipe = "Swipe to join.", tap = "Tap to join.";
  std::string out = message;
  // The search resumes behind the replacement, which is 12 characters against the original 14. In
  // "Swipe to join. Swipe to join." the first match is at 0, and the second is found at 13 in the
  // shortened text.
  for (size_t at = out.find(swipe); at != std::string::npos; at = out.find(swipe, at + tap.size()))
    out.replace(at, swipe.size(), tap);
  return out;
}

engine::ObjectPtr newUserNotifications(const Json&) {
  const auto& g = core::globals();
  auto visit = std::make_shared<Visit>();
  visit->session = g.session;
  const ListScreenFrame frame = newListScreenFrame(g.defaultBgColor);
  const std::string& prevScene = frame.prevScene;
  const menu::EverythingPtr& everything = frame.everything;
  listenForClear(visit);

  const float top = g.statusBarHeight + g.toolbarHeight;
  makeStrip(visit, everything.get(), top);
  addButton(everything.get(), "checkAllAsViewed", "checkallasviewed", g._W - kCheckAllWidth, top, kCheckAllWidth,
            kStripHeight, [weak = std::weak_ptr<Visit>(visit)] {
              if (auto v = weak.lock()) markAllRead(v);
            });

  widgets::TableViewOptions o;
  o.onRowRender = [](const widgets::RowEvent& e) {
    if (e.id == kLoadingRowId) {
      renderSpinnerRow(e, json::text(e.data, "text"), 16);
    } else if (e.id == kEmptyRowId) {
      renderEmpty(e);
    } else if (e.id == kNoticeRowId) {
      renderNotice(e);
    }
  };
  o.onRowEvent = [](const widgets::RowEvent& e) {
    if (e.id != kNoticeRowId) return;
    const widgets::RowPtr row = e.row;
    social::common::shadeRowTouch(e, [row] { tapNotice(row); });
  };
  // The list holds the visit: it lives as long as the scene's list (the visit holds the list only weakly).
  o.listener = [visit](const widgets::ScrollEvent&) {
    auto list = visit->list.lock();
    // While a filter change waits to reload, no page of the old filter is asked for.
    if (list && !visit->filterTimer) social::common::pageOnScroll(*list, kGetNotificationsEvent);
  };
  std::weak_ptr<Visit> weakVisit = visit;
  auto list = newScreenList(frame, top + kStripHeight, o);
  // Must be set before fetchPage below, which gives up when the visit has no list. The listener
  // given to the list also reads this pointer, so scrolling before this point does nothing.
  visit->list = list;
  social::common::startPaging(*list);
  list->insertRow(loadingRow(kFetchingNotifications));

  creator::addRuntimeListener(kGetNotificationsEvent, [weakVisit](Json&) {
    if (auto v = weakVisit.lock()) fetchPage(v);
  });
  // The first page is asked for directly; later ones come through the event registered above.
  fetchPage(visit);

  auto toolbar = addScreenToolbar(frame, list, "NOTIFICATIONS");
  addButton(toolbar->contents.get(), "notificationSettingsButton", "settingsBtnWhiteBig",
            g._W - kButtonMargin - kButtonSize, toolbar->yCenter - kButtonSize / 2, kButtonSize, kButtonSize,
            openSettings);
  // Without a previous scene there is nothing to go back to, so the left menu button stands in
  // place of the back button.
  if (!prevScene.empty()) {
    addBackButton(*toolbar, "userNotificationsBack", prevScene, {"prevScene", "section"});
  } else {
    toolbar->contents->insert(menu::createLeftMenuButton(everything));
  }

  menu::addSideMenus(*frame.root, everything);
  return frame.root;
}

void registerUserNotificationsScene() { sceneward::registerScene(kUserNotificationsScene, newUserNotifications); }

}  // namespace social
