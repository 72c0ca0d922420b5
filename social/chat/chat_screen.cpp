/*
 * Builds the chat screen for one visit and joins it to a Conversation, which calls back through
 * ChatView to add, remove and count things on the screen. newChat creates the visit, its message
 * list, toolbar and input bar, and the conversation opens once the scene has loaded. Touches and
 * typing go the other way, from the row, title and field callbacks into the visit and on to the
 * conversation. Display parts are held by weak pointers, so methods lock them first and do nothing
 * when the part is gone. Delayed callbacks also compare the visit's session with the global one,
 * which tells a finished visit from the running one.
 */
#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/creator/alerts.h"
#include "core/creator/app_data.h"
#include "core/creator/builders/action_sheet.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/builders/tab_bar.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "core/rateapp.h"
#include "core/transitions.h"
#include "engine/paths.h"
#include "engine/runtime.h"
#include "engine/services/files.h"
#include "engine/services/native.h"
#include "engine/touch.h"
#include "social/chat/chat.h"
#include "social/common/row_avatar.h"
#include "social/common/row_touch.h"
#include "ui/menu/menu.h"
#include "ui/menu/side_menus.h"
#include "ui/openGLTextfield.h"
#include "ui/scene_registry.h"
#include "ui/widgets/button.h"
#include "ui/widgets/table_view.h"

namespace chat {
namespace {

namespace json = engine::json;
using creator::layout::font;
using engine::Json;

// The bar's parts are laid out from -100 to 0 inside its group, so the group's y is the bar's
// lower edge. The list height and the highest permitted bar position are both reckoned from this
// value.
constexpr float kBarHeight = 100;
// Space under the last row while the bar rests; lift adds the height of the raised bar to it and
// dropBar sets it back.
constexpr float kRowPaddingEnd = 8;
// Compared with the whole height of the rows, not with what lies below the visible part;
// scrollIfNear shows the sum.
constexpr float kNearEnd = 600;
constexpr double kScrollMs = 420;
constexpr double kOverlayMs = 320;
constexpr float kUserRowHeight = 50;
constexpr float kOverlayLeftPadding = 20;
const engine::Color kLineGrey{0.890f, 0.890f, 0.890f, 1};
const engine::Color kCounterRed{0.784f, 0.310f, 0.310f, 1};

// Lays the text out in a throwaway object and reads its height, because a row needs its height
// before it is rendered. Font, size and width must equal those of the row's renderer, or the text
// will overlap the next row or leave a gap.
float measuredHeight(const std::string& text, const std::string& fontRole, float size, float width) {
  engine::TextOptions o;
  o.text = text;
  o.font = font(fontRole);
  o.fontSize = size;
  o.width = width;
  auto probe = engine::newText(o);
  float h = probe->height();
  engine::remove(probe);
  return h;
}

// The record carries an age in seconds, not a moment: an age of 90 taken at 12:00:00 gives
// 11:58:30 in the device's time zone. The result is fixed when the row is added and does not
// change as the row grows older.
std::string shownDate(double timeElapsed) {
  std::time_t t = static_cast<std::time_t>(creator::currentTime() - timeElapsed);
  std::tm local{};
  localtime_r(&t, &local);
  char out[32];
  std::strftime(out, sizeof out, "%Y-%m-%d %H:%M:%S", &local);
  return out;
}

// Only exactly one is singular: 0 gives "0 users", 1 gives "1 user".
std::string usersLine(int count) { return std::to_string(count) + " user" + (count == 1 ? "" : "s"); }

// One visit of the scene: the screen's parts and the conversation that drives them.
class ChatVisit : public ChatView, public std::enable_shared_from_this<ChatVisit> {
 public:
  // The global session at the time the visit was built; callbacks that may run late compare the
  // two through current().
  int64_t session = 0;
  ChatInputs inputs;
  // Owned by the visit and built with a reference to it as its view, so the conversation must not
  // be kept alive beyond the visit.
  ConversationPtr conversation;
  std::weak_ptr<engine::Group> root;
  std::weak_ptr<widgets::TableView> list;
  std::weak_ptr<creator::Toolbar> toolbar;
  std::weak_ptr<engine::Group> titleGroup, connecting;
  std::weak_ptr<engine::Text> countLine, counter;
  std::weak_ptr<engine::Group> bar;
  std::weak_ptr<openGLTextfield::TextField> field;
  // Exists only while a bar drag that began during typing is under way; it holds the keyboard
  // focus in place of the real field.
  engine::FieldPtr hiddenField;
  // The bar group's y when nobody is typing; lift and the end of a drag both reckon from it.
  float barRest = 0;
  // Set at the first user count, so that later counts change the text without laying a second
  // touch area over the title.
  bool titleTappable = false;
  // True from the field's initiated callback to its finished callback.
  bool editing = false;
  // Tells the finished callback that typing stopped because of a drag, in which case the bar must
  // stay where the finger has it.
  bool dragEndsEditing = false;
  // Remembers the value of editing from the start of the drag, since cancelling the field may have
  // cleared it by the time the finger lifts.
  bool dragFromEditing = false;
  float dragLastY = 0;
  // Counts up for each message added and is never reset, so a rowKey is not used twice within a
  // visit even after rows are deleted.
  int rowKeys = 0;
  // The users overlay while it is open.
  std::weak_ptr<engine::Group> overlay;
  std::weak_ptr<widgets::TableView> overlayList;
  // The search the overlay's list was last filled with. It belongs to the visit, not the overlay,
  // so it is still applied when the overlay is opened again.
  std::string appliedSearch;

  bool current() const { return core::globals().session == session; }
  // Any section other than "pm" counts as the public room, an empty one included.
  bool room() const { return inputs.section != "pm"; }
  // Null both when the list has been freed and when it still exists but was taken off the screen,
  // so callers need a single check.
  std::shared_ptr<widgets::TableView> liveList() const {
    auto l = list.lock();
    return l && !l->isRemoved() ? l : nullptr;
  }

  // ---- ChatView ----
  void addNotice(const std::string& text, const std::string& id) override;
  void addSpacing() override;
  void addMessage(const Json& record, bool scroll) override;
  void removeFirstRow() override;
  void showUsersCount(int count) override;
  void removeConnecting() override;
  void scrollIfNear() override;
  void scrollToEnd() override;
  void removeMessages(const std::function<bool(const Json&)>& match) override;
  void setFieldText(const std::string& text) override;
  void clearField() override;
  void updateCounter(const std::string& text) override;

  void makeTitleArea();
  void openOverlay();
  void closeOverlay();
  void fillOverlay();
  void onMessageTouch(const widgets::RowEvent& e);
  void lift();
  void dropBar();
  bool onBarTouch(const engine::TouchEvent& e);
  float upperKeyboardHeight() const;
};

// Read from the app data at each call, so a height changed by a drag takes effect at the next lift
// without being copied into the visit.
float keyboardHeight() {
  return static_cast<float>(json::number(creator::appData(), "keyboardHeight", kDefaultKeyboardHeight, 0, 100000));
}

// The greatest keyboard height that keeps the raised bar 10 below the toolbar, with the tab bar's
// height kept free as well in the room. With a screen of 568, a toolbar of 44, a status bar of 20
// and a tab bar of 50, the room allows 568 - (100 + 44 + 20 + 10 + 50) = 344 and a private
// conversation 394.
float ChatVisit::upperKeyboardHeight() const {
  const auto& g = core::globals();
  return g._H - (kBarHeight + g.toolbarHeight + g.statusBarHeight + 10 + (room() ? g.tabbarHeight : 0));
}

void renderNotice(const widgets::RowEvent& e) {
  const auto& g = core::globals();
  engine::TextOptions o;
  o.parent = e.view.get();
  o.text = json::text(e.data, "text");
  o.font = font("bold");
  o.fontSize = 13;
  o.width = g._W - 40;
  o.align = "center";
  auto t = engine::newText(o);
  t->anchorY = 0;
  t->x = g._W / 2;
  t->y = 0;
  t->setFillColor(0.6f, 0.6f, 0.6f);
  t->id = "chatNotice";
}

// The height is measured with the same bold 13 and the same width that renderNotice uses; change
// them together.
void ChatVisit::addNotice(const std::string& text, const std::string& id) {
  auto l = liveList();
  if (!l) return;
  widgets::RowOptions o;
  o.id = id;
  o.data = {{"kind", "notice"}, {"text", text}};
  o.height = measuredHeight(text, "bold", 13, core::globals()._W - 40);
  o.onRender = renderNotice;
  l->insertRow(o);
}

// The row has no content, but it still separates blocks: the message after it shows its author
// again, since addMessage looks only at the last row.
void ChatVisit::addSpacing() {
  auto l = liveList();
  if (!l) return;
  widgets::RowOptions o;
  o.id = "spacing";
  o.data = {{"kind", "spacing"}};
  o.height = 20;
  o.onRender = [](const widgets::RowEvent&) {};
  l->insertRow(o);
}

void renderMessage(const widgets::RowEvent& e, int64_t session) {
  const auto& g = core::globals();
  const Json& d = e.row->data;
  const bool right = json::text(d, "alignRow") == "right";
  // Text starts 62 from the side its avatar is on: the avatar is 40 wide and centred 30 from the
  // edge, so it ends at 50 and leaves a gap of 12. Rows without an avatar use the same edge and
  // line up with the first of their block.
  const float edge = right ? g._W - 62 : 62;
  float y = 0;
  if (json::boolean(d, "displayUserInfo", false)) {
    social::common::RowAvatarLook look;
    look.x = static_cast<float>(json::number(d, "avatarX", 30));
    look.y = 40;
    look.size = 40;
    look.mask = "mask-chatAvatar.png";
    look.border = "chat-avatarBorder.png";
    look.borderSize = 44;
    look.pixels = 80;
    social::common::drawRowAvatar(e.row, *e.view, look, session);
    auto nick = engine::newText(json::text(d, "nickname"), edge, 20, font("bold"), 13, e.view.get());
    nick->anchorX = right ? 1.f : 0.f;
    nick->anchorY = 0;
    nick->setFillColor(g.UIDefaultTextColor);
    nick->id = "chatNickname";
    auto date = engine::newText(json::text(d, "date"), edge, 20 + nick->height() + 2, font("light"), 10, e.view.get());
    date->anchorX = nick->anchorX;
    date->anchorY = 0;
    date->setFillColor(0, 0, 0, 0.25f);
    date->id = "chatDate";
    // The message goes under the date when the author is shown and at the top of the row
    // otherwise. addMessage reserves 54 for this head, so a change to its fonts or gaps has to be
    // matched there.
    y = date->y + date->height() + 2;
  }
  engine::TextOptions o;
  o.parent = e.view.get();
  o.text = json::text(d, "message");
  o.font = font("light");
  o.fontSize = 13;
  o.width = g._W - 80;
  o.align = right ? "right" : "left";
  auto text = engine::newText(o);
  text->anchorX = right ? 1.f : 0.f;
  text->anchorY = 0;
  text->x = edge;
  text->y = y;
  auto c = g.UIDefaultTextColor;
  text->setFillColor(c.r, c.g, c.b, 0.9f);
  text->id = "chatMessage";
}

// Works on a copy of the record and adds the fields that renderMessage and the avatar drawing read
// later. Whether the author is shown is settled here from the row that is last at this moment.
void ChatVisit::addMessage(const Json& given, bool scroll) {
  auto l = liveList();
  if (!l) return;
  const auto& g = core::globals();
  Json record = given;
  const std::string author = json::text(record, "udid");
  // The empty check keeps a message without an author from being taken for the user's own if the
  // own udid is empty too.
  const bool own = !author.empty() && author == g.udid;
  record["alignRow"] = own ? "right" : "left";
  record["avatarX"] = own ? g._W - 30 : 30;
  // Authors A, A, B, A give a head on the first, third and fourth message. A notice or spacing row
  // in between also starts a new block, because only a "messageRow" can continue one.
  bool startsBlock = true;
  if (!l->rows.empty()) {
    const auto& last = l->rows.back();
    if (last->id == "messageRow" && json::text(last->data, "udid") == author) startsBlock = false;
  }
  record["displayUserInfo"] = startsBlock;
  record["date"] = shownDate(json::number(record, "timeElapsed", 0, 0, 1e12));
  record["rowKey"] = ++rowKeys;
  // One avatar file per author and visit: a later block of the same author finds it already there.
  auto id = json::wholeNumberId(json::member(record, "id"));
  // A negative id is refused along with a missing one. Id 17 in session 5 gives
  // "av-chat-17-5.jpg"; without a usable id the path is empty.
  const bool usableId = id && id->front() != '-';
  record["avatarPath"] = usableId ? "av-chat-" + *id + "-" + std::to_string(session) + ".jpg" : "";
  record["avatarDir"] = "temporary";
  record["hasAvatar"] =
      usableId && engine::files::exists(json::string(record, "avatarPath"), engine::BaseDir::Temporary);
  // With no id there is no file to fetch, so the row is marked as already downloaded while
  // hasAvatar stays false.
  record["hasDownloaded"] = !usableId;
  record["isDownloading"] = false;
  // Must be measured before the record is moved into the row's data below.
  const float textHeight = measuredHeight(json::text(record, "message"), "light", 13, g._W - 80);
  widgets::RowOptions o;
  o.id = "messageRow";
  o.height = (startsBlock ? 54 : 0) + textHeight;
  o.data = std::move(record);
  const int64_t s = session;
  o.onRender = [s](const widgets::RowEvent& e) { renderMessage(e, s); };
  // The row keeps this callback, so a strong pointer here would let the list hold the visit alive
  // after its scene has ended.
  std::weak_ptr<ChatVisit> weak = weak_from_this();
  o.onEvent = [weak](const widgets::RowEvent& e) {
    if (auto v = weak.lock()) v->onMessageTouch(e);
  };
  l->insertRow(o);
  // Comes after the insertion so that the new row's height is part of the reckoning.
  if (scroll) scrollIfNear();
}

void ChatVisit::removeFirstRow() {
  // Rows are numbered from 1. The first row goes whatever its kind, a notice or spacing as well as
  // a message.
  if (auto l = liveList(); l && !l->rows.empty()) l->deleteRow(1);
}

void ChatVisit::showUsersCount(int count) {
  // The text is set before the touch area is made, because the area takes its width from the
  // title. The area is made once and keeps the width of that first count. In a private
  // conversation there is neither count line nor title group, and both steps do nothing.
  if (auto line = countLine.lock()) line->setText(usersLine(count) + " connected. Tap for full list.");
  if (!titleTappable) {
    titleTappable = true;
    makeTitleArea();
  }
}

void ChatVisit::removeConnecting() {
  auto c = connecting.lock();
  creator::delete_(c);
}

float rowsHeight(const widgets::TableView& l) {
  float total = 0;
  for (const auto& r : l.rows) total += r->height;
  return total;
}

// Sums the row heights afresh and takes the current bottom padding, so callers must set the
// padding before calling it.
void ChatVisit::scrollToEnd() {
  auto l = liveList();
  if (!l) return;
  const float total = rowsHeight(*l);
  if (total <= l->bottomPadding - l->topPadding) return;
  // The content's y falls as the list scrolls on. With a widget height of 400, rows of 2000 in all
  // and a bottom padding of 8, the end is at 400 - 2000 - 8 = -1608. For rows of 100 and a top
  // padding of 72 the sum gives 292, and the minimum keeps the content at 72, its place at the
  // top.
  const float y = std::min(l->topPadding, l->widgetHeight - total - l->bottomPadding);
  l->scrollToY(y, kScrollMs, engine::easing::outQuint);
}

// Follows new messages only when the reader is near the end, so that someone reading older ones is
// not pulled away. With rows of 2000 in all, the content must be at 600 - 2000 = -1400 or lower;
// where the end is at -1608, that is within 208 of it.
void ChatVisit::scrollIfNear() {
  auto l = liveList();
  if (!l) return;
  if (l->getContentPosition() <= kNearEnd - rowsHeight(*l)) scrollToEnd();
}

// Works in two stages: matching rows fade while the rows below slide up, and 200 ms later the rows
// are really deleted. Until then the list still holds them with their heights.
void ChatVisit::removeMessages(const std::function<bool(const Json&)>& match) {
  auto l = liveList();
  if (!l) return;
  // Holds the rows themselves rather than their numbers, which could shift before the timer fires
  // or as the deletions proceed.
  std::vector<widgets::RowPtr> gone;
  float removedAbove = 0;
  for (const auto& row : l->rows) {
    if (row->id == "messageRow" && match(row->data)) {
      gone.push_back(row);
      if (row->view) {
        engine::TweenParams p;
        p.time = 200;
        p.alpha = 0;
        p.transition = engine::easing::outCubic;
        engine::transition::to(row->view, p);
      }
      // Rows without a view are not animated but still count here. After matches of 40 and 30, the
      // next remaining row slides up by 70.
      removedAbove += row->height;
    } else if (removedAbove > 0 && row->view) {
      engine::TweenParams p;
      p.time = 200;
      p.y = row->view->y - removedAbove;
      p.transition = engine::easing::outCubic;
      engine::transition::to(row->view, p);
    }
  }
  if (gone.empty()) return;
  // Takes touches during the animation, while the rows on the screen and the rows in the list do
  // not agree. The timer removes it before looking at the list, so it goes even if the list has
  // gone.
  auto blocker = creator::makePreventTouch();
  std::weak_ptr<widgets::TableView> weakList = l;
  engine::timer::performWithDelay(200, [weakList, gone, blocker] {
    engine::remove(blocker);
    auto list = weakList.lock();
    if (!list || list->isRemoved()) return;
    for (const auto& row : gone) list->deleteRow(row);
  });
}

void ChatVisit::setFieldText(const std::string& text) {
  if (auto f = field.lock()) f->setText(text);
}

// Resets the counter itself as well, so the full allowance shows again whether or not the field
// reports the change.
void ChatVisit::clearField() {
  if (auto f = field.lock()) f->setText(std::nullopt);
  updateCounter("");
}

void ChatVisit::updateCounter(const std::string& text) {
  auto c = counter.lock();
  if (!c) return;
  // The number may go below zero: three characters too many show "-3 characters left" in red.
  // Exactly 0 is still within the limit and stays grey.
  const int left = kMaxMessageCharacters - static_cast<int>(countCharacters(text));
  c->setText(std::to_string(left) + " characters left");
  if (left < 0) {
    c->setFillColor(kCounterRed);
  } else {
    c->setFillColor(0, 0, 0, 0.33f);
  }
}

// ---- rows ----

void ChatVisit::onMessageTouch(const widgets::RowEvent& e) {
  if (!current()) return;
  if (e.view) e.view->alpha = 0.5f;
  const std::string& phase = e.phase;
  const bool acts = phase == "tap" || phase == "release";
  // These phases end the touch, so the row gets its full opacity back after 100 ms. Swipes are
  // included although they do nothing else, or the row would stay dimmed.
  if (acts || phase == "swipeLeft" || phase == "swipeRight") {
    widgets::RowPtr row = e.row;
    const int64_t s = session;
    engine::timer::performWithDelay(100, [row, s] {
      if (core::globals().session != s) return;
      if (row->view) row->view->alpha = 1;
    });
  }
  if (!acts) return;
  // A copy, because the row may be deleted while a sheet is open and the choice must still apply
  // to the message that was touched.
  const Json record = e.row->data;
  const auto& g = core::globals();
  if (json::text(record, "alignRow") == "right") {
    // Built from the signed-in user's current data rather than from the message, whose nickname
    // may be older.
    conversation->openProfile({{"id", g.userid}, {"udid", g.udid}, {"nickname", g.nickname}});
    return;
  }
  std::weak_ptr<ChatVisit> weak = weak_from_this();
  creator::ActionSheetOption profile{"profile", "Go to profile"};
  profile.fontSize = 19;
  creator::ActionSheetOption more{"more", "More"};
  more.fontSize = 19;
  creator::ActionSheetOption cancel{nullptr, "Cancel"};
  cancel.font = "bold";
  creator::ActionSheetHeader header;
  header.label = json::text(record, "nickname");
  creator::showActionSheet(header, {{profile, more}, {cancel}}, [weak, record, cancel](const Json& ev) {
    auto v = weak.lock();
    if (!v || !v->current()) return;
    // "Cancel" carries a null id, which equals neither of the strings, so it falls through without
    // effect.
    const Json id = json::member(ev, "id");
    if (id == "profile") {
      v->conversation->openProfile(record);
    } else if (id == "more") {
      creator::ActionSheetOption report{"report", "Report"};
      report.fontSize = 19;
      report.color = {1, 0.231f, 0.188f, 1};
      creator::ActionSheetOption block{"block", "Block"};
      block.fontSize = 19;
      creator::showActionSheet(std::string(), {{report, block}, {cancel}}, [weak, record](const Json& ev2) {
        auto v2 = weak.lock();
        if (!v2 || !v2->current()) return;
        const Json id2 = json::member(ev2, "id");
        if (id2 == "report") v2->conversation->report(record);
        if (id2 == "block") v2->conversation->block(record);
      });
    }
  });
}

// ---- toolbar title and the users overlay ----

void ChatVisit::makeTitleArea() {
  auto title = titleGroup.lock();
  auto tb = toolbar.lock();
  if (!title || !tb) return;
  const auto& g = core::globals();
  const float width = title->contentWidth() + 20;
  const float height = g.statusBarHeight + g.toolbarHeight;
  auto area = engine::newRect(g._W / 2, height / 2, width, height, tb->contents.get());
  area->id = "chatTitleArea";
  area->isVisible = false;
  area->isHitTestable = true;
  std::weak_ptr<ChatVisit> weak = weak_from_this();
  std::weak_ptr<engine::Rect> weakArea = area;
  area->addTouchListener([weak, weakArea](const engine::TouchEvent& e) {
    auto v = weak.lock();
    auto a = weakArea.lock();
    if (!v || !a || !v->current()) return true;
    auto t = v->titleGroup.lock();
    const auto b = a->contentBounds();
    const bool inside = e.x >= b.xMin && e.x <= b.xMax && e.y >= b.yMin && e.y <= b.yMax;
    if (e.phase == "began") {
      // With the focus on the area, moves and the end arrive here even when the finger has left
      // it; otherwise the title could stay dimmed.
      engine::rt().touch().setFocus(a, e.id);
      if (t) t->alpha = 0.5f;
    } else if (e.phase == "moved") {
      if (t) t->alpha = inside ? 0.5f : 1.f;
    } else if (e.phase == "ended" || e.phase == "cancelled") {
      engine::rt().touch().setFocus(nullptr, e.id);
      if (t) t->alpha = 1;
      // Sliding off before lifting the finger calls the tap off, and a cancelled touch does not
      // open the list either.
      if (inside && e.phase == "ended") v->openOverlay();
    }
    return true;
  });
}

void renderUser(const widgets::RowEvent& e, int64_t session) {
  const auto& g = core::globals();
  social::common::RowAvatarLook look;
  look.x = 43;
  look.y = kUserRowHeight / 2;
  social::common::drawRowAvatar(e.row, *e.view, look, session);
  auto nick = engine::newText(json::text(e.row->data, "nickname"), 43 + 17 + 10, kUserRowHeight / 2, font("light"), 15,
                              e.view.get());
  nick->anchorX = 0;
  nick->setFillColor(g.UIDefaultTextColor);
  nick->id = "chatUserNickname";
}

// Changes ASCII letters only and leaves other bytes alone, so UTF-8 characters of several bytes
// stay whole.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Replaces the user rows with those that match appliedSearch and leaves the search row in place,
// so the field being typed in is not rebuilt. Runs when the overlay opens and when the search
// changes.
void ChatVisit::fillOverlay() {
  auto l = overlayList.lock();
  if (!l || l->isRemoved()) return;
  // The avatars already fetched in this overlay stay with their users across fillings.
  std::map<std::string, Json> kept;
  // Goes from the end to the start, because deleting a row renumbers the ones after it.
  for (int i = static_cast<int>(l->rows.size()); i >= 1; --i) {
    auto row = l->rowAt(i);
    if (!row || row->id != "userRow") continue;
    kept[json::text(row->data, "udid")] = row->data;
    l->deleteRow(row);
  }
  // The nickname must begin with the search, regardless of ASCII case: "an" finds "Anna" but not
  // "Joanna". An empty search lists everybody.
  const std::string wanted = lower(appliedSearch);
  const int64_t s = session;
  std::weak_ptr<ChatVisit> weak = weak_from_this();
  for (const Json& user : conversation->users()) {
    if (!user.is_object()) continue;
    const std::string nickname = json::text(user, "nickname");
    // Taken literally: a full stop or a percent sign matches only itself.
    if (!wanted.empty() && lower(nickname).rfind(wanted, 0) != 0) continue;
    Json entry = user;
    auto before = kept.find(json::text(user, "udid"));
    if (before != kept.end() && json::boolean(before->second, "hasAvatar", false)) {
      for (const char* k : {"hasAvatar", "avatarDir", "avatarPath", "hasDownloaded", "isDownloading"})
        entry[k] = before->second[k];
    } else {
      // Users without a fetched avatar, and users who were not in the list just before this
      // filling, start with fresh fields.
      social::common::addAvatarFields(entry, kUsersOverlayAvatarPrefix);
    }
    widgets::RowOptions o;
    o.id = "userRow";
    o.height = kUserRowHeight;
    o.data = std::move(entry);
    o.onRender = [s](const widgets::RowEvent& e) { renderUser(e, s); };
    o.onEvent = [weak](const widgets::RowEvent& e) {
      auto v = weak.lock();
      if (!v || !v->current()) return;
      // Copied so that the profile opens for the touched user even if a new filling deletes the
      // row first.
      const Json data = e.row->data;
      social::common::shadeRowTouch(e, [v, data] { v->conversation->openProfile(data); });
    };
    l->insertRow(o);
  }
}

void ChatVisit::openOverlay() {
  auto r = root.lock();
  // While the overlay slides out its group still exists, so a tap in that time does not open a
  // second one.
  if (!r || overlay.lock()) return;
  const auto& g = core::globals();
  auto group = engine::newGroup(r.get());
  group->id = "chatUsersOverlay";
  overlay = group;
  auto bg = engine::newRect(g._W / 2, g._H / 2, g._W, g._H, group.get());
  bg->setFillColor(1, 1, 1);
  // Swallows touches on the background, which would otherwise reach the chat underneath.
  bg->addTouchListener([](const engine::TouchEvent&) { return true; });
  const float top = g.statusBarHeight + g.toolbarHeight;
  // The list's listener needs the toolbar, yet the toolbar is made from the list. The shared
  // holder is empty at first and filled once the toolbar exists; until then the listener does
  // nothing.
  auto toolbarRef = std::make_shared<std::weak_ptr<creator::Toolbar>>();
  widgets::TableViewOptions lo;
  lo.id = "chatUsersList";
  lo.parent = group.get();
  lo.top = top;
  lo.width = g._W;
  lo.height = g._H - top;
  lo.noLines = true;
  lo.listener = [toolbarRef](const widgets::ScrollEvent& e) {
    if (auto t = toolbarRef->lock()) creator::animateToolbar(e, {t});
  };
  auto l = widgets::newTableView(lo);
  overlayList = l;

  // The search row.
  widgets::RowOptions so;
  so.id = "searchRow";
  so.height = 40;
  std::weak_ptr<ChatVisit> weak = weak_from_this();
  so.onRender = [weak](const widgets::RowEvent& e) {
    auto v = weak.lock();
    if (!v) return;
    const auto& g = core::globals();
    const engine::Color grey{0.384f, 0.384f, 0.384f, 1};
    if (auto glass = engine::newImageRect("search-magnifyer.png", engine::BaseDir::Resource, 14, 14, e.view.get())) {
      glass->anchorX = 0;
      glass->x = kOverlayLeftPadding;
      glass->y = 20;
      glass->setFillColor(grey);
    }
    openGLTextfield::TextFieldOptions o;
    o.id = "searchField";
    o.parent = e.view.get();
    o.x = kOverlayLeftPadding + 20;
    o.y = 5;
    o.width = g._W - 40;
    o.height = 30;
    o.size = 14;
    o.font = font("light");
    o.defaultColor = grey;
    o.customReturnKey = "search";
    o.initialLabel = "Search...";
    o.initialColor = grey;
    // Puts the applied search back when the row is rendered again or the overlay reopened, so that
    // the field agrees with the filtered list.
    o.defaultLabel = v->appliedSearch;
    o.displayInitialLabel = v->appliedSearch.empty();
    o.list = v->overlayList;
    o.onFinishedCallback = [weak](const openGLTextfield::FieldEvent& f) {
      auto v2 = weak.lock();
      // An unchanged search returns early, which spares the rows a pointless rebuild.
      if (!v2 || !v2->current() || f.text == v2->appliedSearch) return;
      v2->appliedSearch = f.text;
      v2->fillOverlay();
    };
    openGLTextfield::newTextField({}, o);
    auto line = engine::newRect(g._W / 2, 39.75f, g._W - 40, 0.5f, e.view.get());
    line->setFillColor(grey);
  };
  // Inserted before fillOverlay runs, so that the users come below it.
  l->insertRow(so);

  creator::ToolbarOptions to;
  to.parent = group.get();
  to.list = creator::toolbarList(l);
  auto tb = creator::makeToolbar("", to);
  *toolbarRef = tb;
  const auto info = tb->getInfo();
  auto title = engine::newText("USERS LIST", g._W / 2, tb->yCenter - 7, info.font, info.fontSize, tb->contents.get());
  title->setFillColor(1, 1, 1);
  // Taken once at opening. It gives the conversation's count of users, not the number of rows that
  // pass the search.
  auto count = engine::newText(usersLine(conversation->usersCount()) + " connected", g._W / 2, tb->yCenter + 10,
                               font("light"), 11, tb->contents.get());
  count->setFillColor(1, 1, 1);
  count->id = "chatUsersCount";
  widgets::ButtonOptions bo;
  bo.default_ = "return.png";
  bo.over = "return-over.png";
  bo.width = 40;
  bo.height = 40;
  bo.left = 10;
  bo.top = tb->yCenter - 20;
  bo.id = "chatUsersClose";
  bo.parent = tb->contents.get();
  bo.onRelease = [weak](const engine::TouchEvent&) {
    if (auto v = weak.lock()) v->closeOverlay();
    return true;
  };
  widgets::newButton(bo);

  fillOverlay();
  // The finished overlay is put just below the screen and then slides up to 0.
  group->y = g._H;
  engine::TweenParams p;
  p.time = kOverlayMs;
  p.y = 0;
  p.transition = engine::easing::outQuad;
  transitions::to(group, p, true);
}

void ChatVisit::closeOverlay() {
  auto group = overlay.lock();
  if (!group) return;
  engine::TweenParams p;
  p.time = kOverlayMs;
  p.y = core::globals()._H;
  p.transition = engine::easing::outQuad;
  std::weak_ptr<engine::Group> weakGroup = group;
  // The group is removed only after sliding out. Once it is freed the weak overlay pointer is
  // empty, and openOverlay works again.
  p.onComplete = [weakGroup](const engine::ObjectPtr&) { engine::remove(weakGroup.lock()); };
  transitions::to(group, p, true);
}

// ---- the input bar ----

void ChatVisit::lift() {
  auto b = bar.lock();
  auto l = liveList();
  if (!b || !l) return;
  // In the room the bar already rests on top of the tab bar, so that part is taken off: a height
  // of 242 with a tab bar of 50 lifts it by 192. In a private conversation it rises the full 242.
  const float liftBy = keyboardHeight() - (room() ? core::globals().tabbarHeight : 0);
  if (liftBy == 0) return;
  // Set before scrollIfNear, which aims at an end that depends on this padding.
  l->bottomPadding = kRowPaddingEnd + liftBy;
  scrollIfNear();
  engine::TweenParams p;
  p.time = kScrollMs;
  p.y = barRest - liftBy;
  p.transition = engine::easing::outQuint;
  transitions::to(b, p, true);
}

void ChatVisit::dropBar() {
  auto b = bar.lock();
  auto l = liveList();
  if (!b || !l) return;
  l->bottomPadding = kRowPaddingEnd;
  scrollIfNear();
  engine::TweenParams p;
  p.time = kScrollMs;
  p.y = barRest;
  p.transition = engine::easing::outQuint;
  transitions::to(b, p, false);
}

// Dragging the bar sets the stored keyboard height. If the user was typing, the bar stays where it
// is put and typing resumes; if not, the bar slides back to rest and the new height serves the
// next lift.
bool ChatVisit::onBarTouch(const engine::TouchEvent& e) {
  auto b = bar.lock();
  if (!b || !current()) return true;
  if (b->alpha >= 1) b->alpha = 0.5f;
  if (e.phase == "began") {
    engine::rt().touch().setFocus(e.target, e.id);
    dragLastY = e.y;
    dragFromEditing = editing;
    if (editing) {
      // The keyboard stays up while the bar is placed: a hidden field off the screen takes the focus.
      dragEndsEditing = true;
      // dragEndsEditing must be set before this call: a finished callback caused by it would
      // otherwise drop the bar under the finger.
      if (auto f = field.lock(); f && f->bg.cancelRect) f->bg.cancelRect("cancelled");
      const auto& g = core::globals();
      hiddenField = engine::native().createField(g._W + 5, g._H / 2, 10, 10, false);
      hiddenField->returnKey = "send";
      engine::native().setKeyboardFocus(hiddenField);
    }
    return true;
  }
  // The bar follows at half the finger's speed, upwards counted as positive: a finger going from
  // 400 to 380 gives a step of 10, so a height of 242 becomes 252.
  float step = (dragLastY - e.y) / 2;
  dragLastY = e.y;
  const float height = keyboardHeight();
  // Cuts the step so that the new height stays within its limits: at 342 with an upper limit of
  // 344, a step of 10 becomes 2. The inner maximum keeps the upper bound from falling below the
  // lower one on a low screen, which std::clamp does not permit.
  step = std::clamp(height + step, kMinKeyboardHeight, std::max(kMinKeyboardHeight, upperKeyboardHeight())) - height;
  if (e.phase == "moved") {
    // During the drag the height is changed only in the app data at hand; updateAppData is called
    // once, when the finger lifts.
    Json record = creator::appData();
    record["keyboardHeight"] = height + step;
    creator::appData() = record;
    b->y -= step;
    return true;
  }
  if (e.phase != "ended" && e.phase != "cancelled") return true;
  engine::rt().touch().setFocus(nullptr, e.id);
  b->alpha = 1;
  Json record = creator::appData();
  // Half steps leave fractions, so the height is rounded down, and the bar's y below likewise.
  record["keyboardHeight"] = std::floor(keyboardHeight());
  creator::updateAppData(record);
  b->y = std::floor(b->y);
  // Cleared before the field is activated again, so that the next normal end of typing drops the
  // bar.
  dragEndsEditing = false;
  if (dragFromEditing) {
    // The real field is activated before the hidden one is removed, so the focus can pass from one
    // to the other without the keyboard closing in between.
    if (auto f = field.lock(); f && f->bg.activateTextfield) f->bg.activateTextfield();
    if (hiddenField) {
      hiddenField->removeSelf();
      hiddenField.reset();
    }
  } else {
    engine::TweenParams p;
    p.time = kScrollMs;
    p.y = barRest;
    p.transition = engine::easing::outQuint;
    transitions::to(b, p, true);
  }
  dragFromEditing = false;
  return true;
}

void buildInputBar(const std::shared_ptr<ChatVisit>& v, engine::Group& parent, engine::Group& cancelLayer) {
  const auto& g = core::globals();
  auto b = engine::newGroup(&parent);
  b->id = "chatInputBar";
  v->bar = b;
  // In the room the bar rests on the tab bar, otherwise on the bottom of the screen.
  v->barRest = (v->room() ? g._H - g.tabbarHeight : g._H) + 0.5f;
  b->y = v->barRest;
  auto back = engine::newRect(g._W / 2, -kBarHeight / 2, g._W, kBarHeight, b.get());
  back->setFillColor(creator::getTabBarColor());
  back->id = "chatBarBackground";
  std::weak_ptr<ChatVisit> weak = v;
  back->addTouchListener([weak](const engine::TouchEvent& e) {
    auto visit = weak.lock();
    return visit ? visit->onBarTouch(e) : true;
  });
  for (float y : {-kBarHeight, 0.f}) {
    auto line = engine::newRect(g._W / 2, y, g._W, 0.5f, b.get());
    line->setFillColor(kLineGrey);
  }
  const float fieldWidth = g._W - 60;
  openGLTextfield::TextFieldOptions o;
  o.id = "chatField";
  o.parent = b.get();
  o.x = 10;
  o.y = -kBarHeight;
  o.width = fieldWidth;
  o.height = 70;
  o.boxType = "textbox";
  o.size = 14;
  o.font = font("light");
  o.defaultColor = {0.188f, 0.188f, 0.188f, 1};
  o.initialLabel = "Message";
  o.initialColor = engine::Color{0.188f, 0.188f, 0.188f, 0.5f};
  o.customReturnKey = "send";
  o.checkForGameCenter = true;
  o.insertCancelRectIntoGroup = &cancelLayer;
  // Names the bar's background as the receiver of a touch that moves on the field, so a drag begun
  // there can also move the bar.
  o.giveTouchOnMove = back;
  o.topPadding = 8;
  o.leftPadding = 4;
  o.onInitiatedCallback = [weak](const openGLTextfield::FieldEvent&) {
    auto visit = weak.lock();
    if (!visit || !visit->current()) return;
    visit->editing = true;
    visit->lift();
  };
  o.onEditedCallback = [weak](const openGLTextfield::FieldEvent& f) {
    auto visit = weak.lock();
    if (visit && visit->conversation) visit->conversation->onEdit(f.text, f.newCharacters);
  };
  o.onFinishedCallback = [weak](const openGLTextfield::FieldEvent&) {
    auto visit = weak.lock();
    if (!visit || !visit->current()) return;
    visit->editing = false;
    // When a drag ended the typing, onBarTouch decides where the bar goes.
    if (!visit->dragEndsEditing) visit->dropBar();
  };
  v->field = openGLTextfield::newTextField({}, o);

  auto divider = engine::newRect(10 + fieldWidth + 0.5f, -kBarHeight / 2, 1, 50, b.get());
  divider->setFillColor(0, 0, 0, 0.05f);
  // Centres the three grip lines between the field and the edge of the screen: at a width of 320
  // the field ends at 270 and the lines are centred on 295.
  const float markX = (10 + fieldWidth + g._W) / 2;
  for (int i = -1; i <= 1; ++i) {
    auto mark = engine::newRect(markX, -kBarHeight / 2 + i * 4.f, 12, 1, b.get());
    mark->setFillColor(0, 0, 0, 0.33f);
  }
  auto counter = engine::newText("", 10 + fieldWidth - 2, -15 + 1, font("light"), 10, b.get());
  counter->anchorX = 1;
  counter->id = "chatCounter";
  v->counter = counter;
  // The counter must already be stored in the visit, since updateCounter finds it there; this
  // shows the full allowance at the start.
  v->updateCounter("");
}

void buildToolbar(const std::shared_ptr<ChatVisit>& v, const menu::EverythingPtr& everything,
                  const std::shared_ptr<widgets::TableView>& list) {
  const auto& g = core::globals();
  creator::ToolbarOptions to;
  to.parent = everything.get();
  to.list = creator::toolbarList(list);
  auto tb = creator::makeToolbar(v->room() ? "" : v->inputs.fetchNick, to);
  v->toolbar = tb;
  std::weak_ptr<ChatVisit> weak = v;
  if (v->room()) {
    auto title = engine::newGroup(tb->contents.get());
    title->id = "chatTitle";
    const auto info = tb->getInfo();
    auto chat = engine::newText("CHAT", g._W / 2, tb->yCenter - 7, info.font, info.fontSize, title.get());
    chat->setFillColor(1, 1, 1);
    // Empty until the first count, which leaves this line of the title free for the "connecting"
    // label at the same height.
    auto count = engine::newText("", g._W / 2, tb->yCenter + 10, font("light"), 11, title.get());
    count->setFillColor(1, 1, 1);
    count->id = "chatCountLine";
    v->countLine = count;
    v->titleGroup = title;
    auto connecting = engine::newGroup(tb->contents.get());
    connecting->id = "chatConnecting";
    auto label = engine::newText("connecting", 0, tb->yCenter + 10, font("lightItalic"), 11, connecting.get());
    label->anchorX = 0;
    label->setFillColor(1, 1, 1);
    creator::SpriteOptions so;
    so.parent = connecting.get();
    const float spin = 25 * 0.4f;
    // Spinner, a gap of 4 and label are centred as one. At a width of 320 and a label of 60 the
    // pair is 74 wide, from 123 to 197: the spinner's centre is at 128 and the label starts at
    // 137.
    const float pair = spin + 4 + label->contentWidth();
    label->x = g._W / 2 - pair / 2 + spin + 4;
    if (auto s = creator::makeSprite(g._W / 2 - pair / 2 + spin / 2, tb->yCenter + 10, so))
      s->xScale = s->yScale = 0.4f;
    v->connecting = connecting;
    tb->contents->insert(menu::createLeftMenuButton(everything));
    tb->contents->insert(menu::createRightMenuButton(everything));
  }
  // Depends on the previous scene and not on the section, so the room gets a back button too when
  // it was opened from another scene.
  if (!v->inputs.prevScene.empty()) {
    const bool returns = !v->room() && v->inputs.prevScene != "pmmessages";
    menu::createBackButton(*tb->contents, tb->yCenter, "chatBack", 10, returns, [weak](const engine::TouchEvent&) {
      auto visit = weak.lock();
      if (visit && visit->current()) visit->conversation->leave();
      return true;
    });
  }
}

}  // namespace

// Leaves its argument unread and takes the inputs from the scene properties. The list must exist
// before the toolbar and the first notice, and the conversation is not opened until everything is
// built.
engine::ObjectPtr newChat(const Json&) {
  auto& g = core::globals();
  auto v = std::make_shared<ChatVisit>();
  v->session = g.session;
  v->inputs = ChatInputs::fromSceneProperties();
  v->conversation = std::make_shared<Conversation>(v->inputs, *v, v->session);
  rateapp::checkHasRated();

  auto root = engine::newGroup();
  v->root = root;
  auto everything = menu::newEverything(root.get());
  creator::makeBg(std::nullopt, everything.get());

  widgets::TableViewOptions lo;
  lo.id = "chatList";
  lo.parent = everything.get();
  lo.top = 0;
  lo.width = g._W;
  lo.height = g._H - kBarHeight - (v->room() ? g.tabbarHeight : 0);
  lo.hideBackground = true;
  lo.isCropped = true;
  lo.noLines = true;
  lo.rowColor = {1, 1, 1, 0};
  // The list begins at the top of the screen, behind the toolbar, so this padding keeps its first
  // row 8 below the toolbar.
  lo.topPadding = g.statusBarHeight + g.toolbarHeight + 8;
  lo.bottomPadding = kRowPaddingEnd;
  lo.scrollRegardlessOfConditions = true;
  auto toolbarRef = std::make_shared<std::weak_ptr<creator::Toolbar>>();
  lo.listener = [toolbarRef](const widgets::ScrollEvent& e) {
    if (auto t = toolbarRef->lock()) creator::animateToolbar(e, {t});
  };
  auto list = widgets::newTableView(lo);
  v->list = list;
  v->addNotice("Connecting to chat...", "loadingRow");

  buildToolbar(v, everything, list);
  *toolbarRef = v->toolbar;
  if (v->room()) creator::makeTabBar(everything.get());
  // Inserted before the bar, so the bar is drawn above this layer.
  auto cancelLayer = engine::newGroup(everything.get());
  cancelLayer->id = "chatCancelLayer";
  buildInputBar(v, *everything, *cancelLayer);
  menu::addSideMenus(*root, everything);

  // The visit lives as long as this listener: the scene change that ends it removes the listener.
  creator::addRuntimeListener("clearLocalTimersAndListeners", [v](Json& e) {
    // The conversation is stopped first, because removing the listener may release the last strong
    // pointer to the visit.
    v->conversation->stop();
    creator::removeRuntimeListener("clearLocalTimersAndListeners", e.value("self_listenerid", 0));
  });
  // Weak, so that a visit which ends before its scene has loaded is not kept alive by this
  // listener.
  std::weak_ptr<ChatVisit> weak = v;
  creator::addRuntimeListener("sceneLoaded", [weak](Json& e) {
    // Removes itself at the first event, so a later scene's loading cannot open this conversation
    // again.
    creator::removeRuntimeListener("sceneLoaded", e.value("self_listenerid", 0));
    auto visit = weak.lock();
    if (visit && visit->current()) visit->conversation->open();
  });
  return root;
}

void registerChatScene() { sceneward::registerScene(kChatScene, newChat); }

}  // namespace chat
