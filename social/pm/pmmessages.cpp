/*
 * Builds the private message overview: a paged, searchable list with one row per conversation,
 * which opens on a tap and shows a delete button on a left swipe. newSessions wires the list,
 * toolbar and search field to a shared SessionsVisit; fetchPage runs once the scene has loaded and
 * again whenever scrolling dispatches the page event. The row's data holds its state, above all
 * isShowingDelete, which the touch handling sets and both rendering and deletion read. The visit
 * is kept alive by the listener for clearLocalTimersAndListeners, so that event must be dispatched
 * before leaving; the other callbacks hold the visit weakly and stop working after it.
 */
#include "social/pm/pmmessages.h"

#include <cmath>
#include <memory>
#include <string>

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
#include "engine/runtime.h"
#include "engine/touch.h"
#include "social/chat/conversation.h"
#include "social/common/paged_list.h"
#include "social/common/row_avatar.h"
#include "ui/menu/menu.h"
#include "ui/menu/side_menus.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/sub_menu.h"
#include "ui/widgets/button.h"
#include "ui/widgets/table_view.h"

namespace pm {
namespace {

namespace json = engine::json;
using creator::layout::font;
using engine::Json;

constexpr float kLeftSpacing = 10;
// Both the width of the delete button and the distance the content slides, so an open row uncovers
// exactly the button.
constexpr float kDeleteWidth = 60;
constexpr float kAvatarX = 33;
constexpr double kSlideMs = 200;
const engine::Color kLineGrey{0.890f, 0.890f, 0.890f, 1};
const engine::Color kUnreadGreen{0.929f, 0.988f, 0.929f, 1};
const engine::Color kDeleteRed{0.784f, 0.094f, 0.094f, 1};
const engine::Color kDeletePressed{0.580f, 0.071f, 0.071f, 1};
// One name for two things: the app event that scrolling dispatches to ask for a page, and the
// backend request that fetchPage sends.
inline constexpr const char* kPageEvent = "getSessions";

struct SessionsVisit {
  // The session the screen was built in. Listeners and answers check current() first, so they do
  // nothing after the global session has moved on.
  int64_t session = 0;
  std::string searchString, prevScene, section;
  std::weak_ptr<widgets::TableView> list;
  bool current() const { return core::globals().session == session; }
};
using VisitPtr = std::shared_ptr<SessionsVisit>;

// Draws from fromX to the right screen edge. Rectangles are placed by their centre: from 10 on a
// width of 320, the centre is (10 + 320) / 2 = 165 and the width 310. At half a pixel above the
// bottom, the 1 px line stays inside the row.
void bottomLine(engine::Group& view, float fromX) {
  const auto& g = core::globals();
  auto line = engine::newRect((fromX + g._W) / 2, kSessionRowHeight - 0.5f, g._W - fromX, 1, &view);
  line->setFillColor(kLineGrey);
}

widgets::RowOptions loadingRow(const std::string& text) {
  widgets::RowOptions o;
  o.id = "loadingRow";
  o.height = kSessionRowHeight;
  o.rowColor = engine::Color{1, 1, 1, 1};
  o.onRender = [text](const widgets::RowEvent& e) {
    const auto& g = core::globals();
    auto pair = engine::newGroup(e.view.get());
    creator::SpriteOptions so;
    so.img = "activity_black.png";
    so.parent = pair.get();
    // Width of spinner and label together, used to centre the pair. A label 100 wide gives 25 + 7
    // + 100 = 132, so the group starts at x = 94 on a width of 320; without a text it is 25, and
    // the group starts at 147.5.
    float width = 25;
    std::shared_ptr<engine::Text> label;
    if (!text.empty()) {
      label = engine::newText(text, 25 + 7, kSessionRowHeight / 2, font("light"), 16, pair.get());
      label->anchorX = 0;
      label->setFillColor(0, 0, 0, 0.8f);
      width += 7 + label->contentWidth();
    }
    creator::makeSprite(12.5f, kSessionRowHeight / 2, so);
    pair->x = (g._W - width) / 2;
    bottomLine(*e.view, 0);
  };
  return o;
}

widgets::RowOptions emptyRow(const std::string& searchString) {
  widgets::RowOptions o;
  o.id = "noMessagesRow";
  o.height = kSessionRowHeight;
  o.rowColor = engine::Color{1, 1, 1, 1};
  // Chosen when the row is made and copied into the renderer, which runs later and possibly more
  // than once. An empty result of a search reads differently from an empty inbox.
  const std::string text = searchString.empty() ? "No messages" : "No messages found";
  o.onRender = [text](const widgets::RowEvent& e) {
    const auto& g = core::globals();
    engine::TextOptions to;
    to.parent = e.view.get();
    to.text = text;
    to.font = font("light");
    to.fontSize = 16;
    to.width = g._W - 40;
    to.align = "center";
    to.x = g._W / 2;
    to.y = kSessionRowHeight / 2;
    auto t = engine::newText(to);
    t->setFillColor(0, 0, 0, 0.8f);
    creator::scaleToFit(t, {g._W - 80, std::nullopt, false});
    bottomLine(*e.view, 0);
  };
  return o;
}

// Finds the sliding group by the id that renderSession gives it. The result is null while the row
// has no view, so callers must check it.
engine::GroupPtr contentOf(const widgets::RowPtr& row) {
  if (!row->view) return nullptr;
  for (const auto& child : row->view->children())
    if (child->id == "sessionContent") return std::dynamic_pointer_cast<engine::Group>(child);
  return nullptr;
}

void slideContent(const widgets::RowPtr& row, float x) {
  if (!row->view) return;
  for (const auto& child : row->view->children()) {
    // The avatar isn't part of the content group, so it has to be moved alongside it. For x = -60
    // the content goes to -60 and the avatar to 33 - 60 = -27; the delete button and its cross are
    // skipped and stay where they are.
    float to = 0;
    if (child->id == "sessionContent") {
      to = x;
    } else if (child->id == "rowAvatar") {
      to = kAvatarX + x;
    } else {
      continue;
    }
    engine::TweenParams p;
    p.time = kSlideMs;
    p.x = to;
    p.transition = engine::easing::outQuad;
    transitions::to(child, p);
  }
}

void openConversation(const Json& data) {
  // Ends this visit's listeners before the conversation opens. The values must be on the scene
  // stack before changeScene, as they are how the next scene learns whom to load.
  creator::dispatchEvent("clearLocalTimersAndListeners");
  creator::sceneStack::insert({{"prevScene", sceneward::getCurrScene()},
                               {"fetchUdid", json::text(data, "udid")},
                               {"fetchNick", json::text(data, "nickname")},
                               {"fetchUserid", json::member(data, "partnerId")},
                               {"section", "pm"}});
  sceneward::changeScene(chat::kChatScene, "overFromRightNew");
}

void deleteSession(const VisitPtr& v, const widgets::RowPtr& row) {
  auto list = v->list.lock();
  if (!list || list->isRemoved()) return;
  if (creator::isGameCenter() != true) return;
  // The row must still be open. Its data is checked again here, so a touch that outlives the open
  // state can't delete the session.
  if (!json::boolean(row->data, "isShowingDelete", false)) return;
  const std::string partner = json::text(row->data, "udid");
  std::weak_ptr<widgets::TableView> weakList = list;
  const std::string search = v->searchString;
  // Runs after the slide, when the screen may already be gone, so it holds the list weakly and its
  // own copy of the search text. The empty row comes in only if nothing at all is left, a loading
  // row included.
  auto finish = [weakList, row, search] {
    auto l = weakList.lock();
    if (!l || l->isRemoved()) return;
    l->deleteRow(row);
    if (l->rows.empty()) l->insertRow(emptyRow(search));
  };
  // A row with a view slides out one screen width to the left and is deleted when the animation
  // completes. Without a view there is nothing to animate, and no completion to wait for, so it is
  // deleted directly.
  if (row->view) {
    engine::TweenParams p;
    p.time = kSlideMs;
    p.x = row->view->x - core::globals()._W;
    p.transition = engine::easing::outQuad;
    p.onComplete = [finish](const engine::ObjectPtr&) { finish(); };
    transitions::to(row->view, p, true);
  } else {
    finish();
  }
  // Sent at once: the row goes whatever the backend answers, and a session that is still there comes back with
  // the next visit.
  creator::network_request("deletePMSession", nullptr, {{"udid", core::globals().udid}, {"user", partner}});
}

// Draws back to front: the delete button, its cross, the content that covers them, then the
// avatar. The order of creation is the stacking order, so moving the button below the content
// would leave it visible on closed rows.
void renderSession(const VisitPtr& v, const widgets::RowEvent& e) {
  const auto& g = core::globals();
  const widgets::RowPtr row = e.row;
  const Json& d = row->data;
  // Taken from the data rather than from an earlier view, so a row that was open when its view was
  // dropped is drawn open again.
  const bool showing = json::boolean(d, "isShowingDelete", false);

  // Behind: the delete button.
  auto del =
      engine::newRect(g._W - kDeleteWidth / 2, kSessionRowHeight / 2, kDeleteWidth, kSessionRowHeight, e.view.get());
  del->id = "sessionDelete";
  del->setFillColor(kDeleteRed);
  if (auto cross =
          engine::newImageRect("hostnewserver-deletecross.png", engine::BaseDir::Resource, 14, 14, e.view.get())) {
    cross->x = del->x;
    cross->y = del->y;
  }
  std::weak_ptr<SessionsVisit> weak = v;
  // The listener belongs to the button, so holding the button strongly would make it keep itself
  // alive.
  std::weak_ptr<engine::Rect> weakDel = del;
  del->addTouchListener([weak, weakDel, row](const engine::TouchEvent& te) {
    auto visit = weak.lock();
    auto button = weakDel.lock();
    if (!visit || !button || !visit->current()) return false;
    // Its touches count only while it shows.
    if (!json::boolean(row->data, "isShowingDelete", false)) return false;
    auto& touch = engine::rt().touch();
    if (te.phase == "began") {
      // Takes the touch for the button, so later moves and the end arrive here even when the
      // finger leaves its area.
      touch.setFocus(button, te.id);
      button->setFillColor(kDeletePressed);
      return true;
    }
    if (te.phase == "moved") {
      // More than 1 px in either direction turns the press into a scroll: the button returns to
      // its normal colour, gives up the touch and passes it to the list. Such a touch no longer
      // deletes anything.
      if (std::abs(te.x - te.xStart) > 1 || std::abs(te.y - te.yStart) > 1) {
        button->setFillColor(kDeleteRed);
        touch.setFocus(nullptr, te.id);
        if (auto list = visit->list.lock()) list->takeFocus(te);
      }
      return true;
    }
    if (te.phase == "ended" || te.phase == "cancelled") {
      touch.setFocus(nullptr, te.id);
      button->setFillColor(kDeleteRed);
      const auto b = button->contentBounds();
      // The session is deleted only when the finger is lifted over the button. A cancelled touch,
      // or one lifted outside the bounds, just restores the colour.
      const bool inside = te.x >= b.xMin && te.x <= b.xMax && te.y >= b.yMin && te.y <= b.yMax;
      if (inside && te.phase == "ended") deleteSession(visit, row);
    }
    return true;
  });

  // In front: the row's content, which slides.
  auto content = engine::newGroup(e.view.get());
  content->id = "sessionContent";
  content->x = showing ? -kDeleteWidth : 0;
  // An opaque rectangle over the full row. It hides the delete button while the content is at
  // rest, and because it belongs to the content it uncovers the button as it slides.
  // onSessionTouch finds it by its id.
  auto bg = engine::newRect(g._W / 2, kSessionRowHeight / 2, g._W, kSessionRowHeight, content.get());
  bg->id = "sessionBackground";
  bg->setFillColor(json::boolean(d, "newMessage", false) ? kUnreadGreen : engine::Color{1, 1, 1, 1});
  // 33 + 17 + 10 = 60, the left edge shared by the nickname and the last message.
  const float textX = kAvatarX + 17 + kLeftSpacing;
  auto nick = engine::newText(json::text(d, "nickname"), textX, 6, font("bold"), 14, content.get());
  nick->anchorX = 0;
  nick->anchorY = 0;
  nick->setFillColor(g.UIDefaultTextColor);
  // Placed by the nickname's measured height: a name 17 high puts this line at 6 + 17 + 2 = 25.
  auto last = engine::newText(json::text(d, "lastMessageSent"), textX, 6 + nick->height() + 2, font("light"), 13,
                              content.get());
  last->anchorX = 0;
  last->anchorY = 0;
  last->setFillColor(0.4f, 0.4f, 0.4f);
  last->id = "sessionLastMessage";
  auto age = engine::newText(json::text(d, "timeDiff"), g._W - 10, 5, font("light"), 12, content.get());
  age->anchorX = 1;
  age->anchorY = 0;
  age->setFillColor(0.4f, 0.4f, 0.4f);
  age->id = "sessionAge";
  if (json::boolean(d, "topLine", false)) {
    auto top = engine::newRect(g._W / 2, 0.5f, g._W, 1, content.get());
    top->setFillColor(kLineGrey);
  }
  const Json& bottom = json::member(d, "bottomLine");
  // Only a true value draws the full-width line that closes the list. Other values, such as
  // "half", start the line at 10.
  bottomLine(*content, bottom == true ? 0 : kLeftSpacing);
  // The avatar hangs in the row's view itself, where its download finds it, and slides with the content.
  social::common::RowAvatarLook look;
  // Starts from the content's present offset, so the avatar of an open row is drawn at -27 rather
  // than at its resting place of 33.
  look.x = kAvatarX + content->x;
  look.y = kSessionRowHeight / 2;
  social::common::drawRowAvatar(row, *e.view, look, v->session);
}

void onSessionTouch(const VisitPtr& v, const widgets::RowEvent& e) {
  if (!v->current()) return;
  const widgets::RowPtr row = e.row;
  auto content = contentOf(row);
  engine::ObjectPtr bg;
  if (content)
    for (const auto& c : content->children())
      if (c->id == "sessionBackground") bg = c;
  if (bg) bg->setFillColor(0.9f, 0.9f, 0.9f);
  const std::string& phase = e.phase;
  if (phase == "tap" || phase == "release" || phase == "swipeLeft" || phase == "swipeRight") {
    // The view may be dropped during the 100 ms, so the timer holds the background weakly, and it
    // leaves the colour alone if the session has changed.
    std::weak_ptr<engine::DisplayObject> weakBg = bg;
    const int64_t s = v->session;
    engine::timer::performWithDelay(100, [weakBg, s] {
      if (core::globals().session != s) return;
      if (auto b = weakBg.lock()) b->setFillColor(1, 1, 1);
    });
  }
  const bool showing = json::boolean(row->data, "isShowingDelete", false);
  // Each swipe acts only from the opposite state, so repeating one doesn't restart the slide. The
  // flag changes before the animation starts, which means the delete button already accepts
  // touches while the row is still moving.
  if (phase == "swipeLeft" && !showing) {
    row->data["isShowingDelete"] = true;
    slideContent(row, -kDeleteWidth);
  } else if (phase == "swipeRight" && showing) {
    row->data["isShowingDelete"] = false;
    slideContent(row, 0);
  } else if (phase == "tap" || phase == "release") {
    openConversation(row->data);
  }
}

// Requests the page named in the list's fields and turns the answer into rows. It relies on
// startPaging having been called, and on the list being stored in the visit.
void fetchPage(const VisitPtr& v) {
  auto list = v->list.lock();
  if (!list || list->isRemoved()) return;
  social::common::beginFetch(*list);
  std::weak_ptr<SessionsVisit> weak = v;
  const int64_t page = json::integer(list->fields, "page", 0, 0, 1 << 20);
  creator::network_request(kPageEvent,
                           [weak](const creator::ResponseEvent& e) {
                             auto visit = weak.lock();
                             // The visit is gone once its clear event has been handled, so an
                             // answer that comes after leaving the screen ends here.
                             if (!visit || !visit->current()) return;
                             auto l = visit->list.lock();
                             if (!l || l->isRemoved()) return;
                             const Json answer = creator::decodeAnswer(e);
                             const bool loadMore = json::boolean(answer, "loadMore", false);
                             const Json sessions = json::array(answer, "sessions");
                             const auto& g = core::globals();
                             const double now = creator::currentTime();
                             social::common::PageRows page;
                             page.transientIds = {"loadingRow", "noMessagesRow"};
                             page.loadMore = loadMore;
                             page.spinnerRow = [] { return loadingRow(""); };
                             // Copied out of the visit because the paging helper may call the
                             // function later, without access to the visit.
                             const std::string search = visit->searchString;
                             page.emptyRow = [search] { return emptyRow(search); };
                             // Rows left after the transient ones go decide which record draws the top line.
                             int remaining = 0;
                             for (const auto& r : l->rows)
                               if (r->id != "loadingRow" && r->id != "noMessagesRow") ++remaining;
                             size_t index = 0;
                             for (const Json& s : sessions) {
                               ++index;
                               // Records that aren't objects are passed over and produce no row.
                               if (!s.is_object()) continue;
                               Json d = s;
                               // The avatar helper reads the folder from `id`; the partner's own `id` goes on to the
                               // conversation.
                               d["partnerId"] = json::member(s, "id");
                               // Overwrites the record's own id, which is why the partner's id is
                               // saved in the line before. Swapping the two lines would lose it,
                               // and openConversation would send the wrong one.
                               d["id"] = json::member(s, "userid");
                               social::common::addAvatarFields(d, "sessions");
                               // A record without a time falls back to now and shows a difference
                               // of 0. With now = 1000 and a last message at 940, 60 seconds are
                               // passed on for formatting.
                               d["timeDiff"] = creator::getTimeDiff(now - json::number(s, "lastMessage", now, 0, 1e12));
                               d["isShowingDelete"] = false;
                               d["lastMessageSent"] = cutLastMessage(json::text(s, "lastMessageSent"), g.scaleFrom320);
                               // True for the first usable record of an otherwise empty list. On
                               // the first page just the loading row is there, so remaining is 0;
                               // with 20 sessions already listed, no record of the next page gets
                               // the line.
                               d["topLine"] = remaining == 0 && page.rows.empty();
                               d["bottomLine"] = (index == sessions.size() && !loadMore) ? Json(true) : Json("half");
                               widgets::RowOptions o;
                               o.id = "messagesRow";
                               o.height = kSessionRowHeight;
                               // The row's own colour is fully transparent; the background drawn
                               // by renderSession carries the colour instead, so that it moves
                               // with the content.
                               o.rowColor = engine::Color{1, 1, 1, 0};
                               o.data = std::move(d);
                               page.rows.push_back(std::move(o));
                             }
                             social::common::addPage(*l, page);
                           },
                           {{"searchString", v->searchString}, {"page", page}, {"udid", core::globals().udid}});
}

// The clear event removes the listener that owns the visit, yet prevScene and section are read
// afterwards. That works because the caller passes a shared pointer it has locked, which keeps the
// visit alive until this function returns.
void leave(const VisitPtr& v) {
  creator::dispatchEvent("clearLocalTimersAndListeners");
  creator::sceneStack::remove({"prevScene", "section", "searchString", "isSearchActive"});
  // An empty prevScene leads to "home". A screen opened from the menu slides away downwards, any
  // other to the right, matching the button images chosen in newSessions.
  const std::string target = v->prevScene.empty() ? "home" : v->prevScene;
  sceneward::changeScene(target, v->section == "menuMessages" ? "toBottom" : "toRightNew");
}

// Opens the friends list to pick a recipient, passing the user's own udid and nickname as the
// person whose friends to show. As in leave, the clear event goes first and the stack is filled
// before the scene changes.
void compose() {
  const auto& g = core::globals();
  creator::dispatchEvent("clearLocalTimersAndListeners");
  creator::sceneStack::insert({{"prevScene", sceneward::getCurrScene()},
                               {"section", "composenewpm"},
                               {"fetchUdid", g.udid},
                               {"fetchNick", g.nickname},
                               {"searchString", ""}});
  sceneward::changeScene("friendslist", "overFromBottom");
}

}  // namespace

std::string cutLastMessage(const std::string& text, float scaleFrom320) {
  // At scale 1 this keeps 30 - 1 = 29 characters, at 1.5 it keeps 44. A scale of 0.03 gives 0 - 1
  // = -1, and the test below turns that into 0, since a negative number cast to size_t would
  // become a huge length.
  const int keep = static_cast<int>(std::floor(30 * scaleFrom320)) - 1;
  return chat::firstCharacters(text, keep > 0 ? static_cast<size_t>(keep) : 0);
}

engine::ObjectPtr newSessions(const Json&) {
  auto& g = core::globals();
  auto v = std::make_shared<SessionsVisit>();
  v->session = g.session;
  // The properties are read once and stored in the visit, because the stack entries are removed or
  // replaced when the screen is left.
  const Json props = creator::getSceneProperties();
  v->searchString = json::text(props, "searchString");
  v->prevScene = json::text(props, "prevScene");
  v->section = json::text(props, "section");
  rateapp::checkHasRated();

  auto root = engine::newGroup();
  auto everything = menu::newEverything(root.get());
  creator::makeBg(engine::Color{0.965f, 0.965f, 0.965f, 1}, everything.get());

  const float top = g.statusBarHeight + g.toolbarHeight + g.subMenuHeight;
  // The list's listener needs the toolbar, but the toolbar is built from the list and so comes
  // later. This holder is filled in afterwards; until then the listener finds it empty and skips
  // the animation.
  auto toolbarRef = std::make_shared<std::weak_ptr<creator::Toolbar>>();
  widgets::TableViewOptions lo;
  lo.id = "sessionsList";
  lo.parent = everything.get();
  lo.top = top;
  lo.width = g._W;
  // Fills the screen below the bars: with a height of 480 and a top of 110, the list is 370 high.
  lo.height = g._H - top;
  lo.hideBackground = true;
  lo.isCropped = true;
  lo.noLines = true;
  std::weak_ptr<SessionsVisit> weak = v;
  lo.onRowRender = [weak](const widgets::RowEvent& e) {
    if (auto visit = weak.lock()) renderSession(visit, e);
  };
  lo.onRowEvent = [weak](const widgets::RowEvent& e) {
    auto visit = weak.lock();
    // Taps and swipes on the loading and empty rows have no effect, as there is no session behind
    // them.
    if (visit && e.row->id == "messagesRow") onSessionTouch(visit, e);
  };
  // Lets the list's own listener reach the list, which doesn't exist until newTableView returns.
  // The pointer is weak so that the list doesn't own itself through its listener.
  auto listRef = std::make_shared<std::weak_ptr<widgets::TableView>>();
  lo.listener = [toolbarRef, listRef](const widgets::ScrollEvent& e) {
    if (auto l = listRef->lock()) social::common::pageOnScroll(*l, kPageEvent);
    if (auto t = toolbarRef->lock()) creator::animateToolbar(e, {t});
  };
  auto list = widgets::newTableView(lo);
  *listRef = list;
  // Needed by fetchPage and by the delete button, both of which give up without a list. It is set
  // well before sceneLoaded can start the first request.
  v->list = list;
  social::common::startPaging(*list);
  list->insertRow(loadingRow("Fetching messages"));

  creator::addRuntimeListener(kPageEvent, [weak](Json&) {
    auto visit = weak.lock();
    if (visit && visit->current()) fetchPage(visit);
  });
  // The first page waits until the scene has loaded; until then the loading row shows. The
  // listener removes itself before anything else, so the fetch isn't repeated when a later scene
  // loads.
  creator::addRuntimeListener("sceneLoaded", [weak](Json& e) {
    creator::removeRuntimeListener("sceneLoaded", e.value("self_listenerid", 0));
    auto visit = weak.lock();
    if (visit && visit->current()) fetchPage(visit);
  });
  // The visit lives as long as this listener: the scene change that ends it removes the listener.
  creator::addRuntimeListener("clearLocalTimersAndListeners", [v](Json& e) {
    creator::removeRuntimeListener(kPageEvent);
    creator::removeRuntimeListener("clearLocalTimersAndListeners", e.value("self_listenerid", 0));
  });

  creator::ToolbarOptions to;
  to.parent = everything.get();
  to.list = creator::toolbarList(list);
  auto toolbar = creator::makeToolbar("MESSAGES", to);
  *toolbarRef = toolbar;

  subMenu::SubMenuOptions so;
  so.list = list;
  so.choices = {};
  // With no choices to offer, the bar under the toolbar consists of the search field, which starts
  // with the visit's search text.
  so.showOnlySearchField = true;
  so.lineColor = engine::Color{0.965f, 0.965f, 0.965f, 1};
  auto sub = subMenu::makeSubMenu("", Json::object(), v->searchString, false, so);
  toolbar->bg->insert(sub.bar);
  toolbar->contents->insert(sub.controls);

  const bool fromMenu = v->section == "menuMessages";
  widgets::ButtonOptions bo;
  bo.parent = toolbar->contents.get();
  bo.id = "sessionsBack";
  bo.width = bo.height = 40;
  bo.left = 10;
  bo.top = toolbar->yCenter - 20;
  bo.default_ = fromMenu ? "return.png" : "back.png";
  bo.over = fromMenu ? "return-over.png" : "back-over.png";
  bo.onRelease = [weak](const engine::TouchEvent&) {
    // After leaving, the weak pointer can't be locked any more, so a second tap during the
    // transition doesn't change the scene again.
    if (auto visit = weak.lock(); visit && visit->current()) leave(visit);
    return true;
  };
  widgets::newButton(bo);

  widgets::ButtonOptions co;
  co.parent = toolbar->contents.get();
  co.id = "sessionsCompose";
  co.width = co.height = g.cornerBtnsSize;
  // Keeps 10 free at the right edge whatever the button size: 40 on a width of 320 puts the left
  // side at 270.
  co.left = g._W - 10 - g.cornerBtnsSize;
  co.top = toolbar->yCenter - g.cornerBtnsSize / 2;
  co.default_ = "composeNewMessageBtn.png";
  co.over = "composeNewMessageBtn-over.png";
  co.onRelease = [weak](const engine::TouchEvent&) {
    if (auto visit = weak.lock(); visit && visit->current()) compose();
    return true;
  };
  widgets::newButton(co);

  menu::addSideMenus(*root, everything);
  return root;
}

void registerSessionsScene() { sceneward::registerScene(kSessionsScene, newSessions); }

}  // namespace pm
