#include "social/invites/invites.h"

#include <cmath>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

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
#include "core/transitions.h"
#include "engine/easing.h"
#include "engine/services/native.h"
#include "social/chat/conversation.h"
#include "social/common/paged_list.h"
#include "social/common/row_avatar.h"
#include "social/common/row_touch.h"
#include "social/common/unread.h"
#include "social/settings/back_button.h"
#include "ui/menu/menu.h"
#include "ui/menu/side_menus.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/button.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/table_view.h"

namespace social::invites {
namespace {

using engine::Json;
namespace json = engine::json;

constexpr float kCheckAllRowHeight = 40;
constexpr float kSmallRowHeight = 50;
constexpr float kInviteRowHeight = 70;
constexpr float kCheckAllWidth = 191;
constexpr float kCheckAllHeight = 26;
constexpr float kLeftSpacing = 16;
constexpr float kBorderSize = 48;
constexpr float kAvatarSize = 46;
constexpr float kTextGap = 16;  // between the avatar's border and the texts
constexpr float kTitleTop = 8;
constexpr float kPillHeight = 17;
constexpr float kPillSlice = 2;
constexpr float kLivePillWidth = 80;
constexpr float kPrivatePillWidth = 100;
constexpr float kOfflinePillWidth = 64;
constexpr float kMarkSize = 18;
constexpr float kEmptyTextMargin = 40;
constexpr float kHandOver = 1;  // px a finger moves on the mark-all button before the list takes the touch
constexpr double kRowFadeMs = 100;
constexpr double kPulseMs = 1000;
constexpr double kAvatarFadeMs = 200;
constexpr float kSpinnerAlpha = 0.75f;
constexpr float kLoadingTextGap = 7;

// One visit of the screen: what the list shares with its requests and listeners.
struct Visit {
  int64_t session = 0;
  std::string searchString;
  std::weak_ptr<widgets::TableView> list;
  Json liveRooms = Json::object();  // the inviter's udid to that host's room in the latest room list
  std::set<std::string> inviters;   // udids of the inviters already in the list, to find each one's first row
  bool current() const { return core::globals().session == session; }
};
using VisitPtr = std::shared_ptr<Visit>;

// The host's room in the latest room list, or null.
const Json* liveRoomOf(const Visit& visit, const std::string& udid) {
  if (udid.empty() || !visit.liveRooms.contains(udid)) return nullptr;
  return &visit.liveRooms.at(udid);
}

std::shared_ptr<engine::Sprite> darkSpinner(float x, float y, engine::Group* parent) {
  creator::SpriteOptions so;
  so.img = "activity_black.png";
  so.parent = parent;
  return creator::makeSprite(x, y, so);
}

std::shared_ptr<engine::Text> leftText(const std::string& text, float x, float y, const std::string& font, float size,
                                       engine::Group* parent, float alpha = 1) {
  auto t = engine::newText(text, x, y, font, size, parent);
  t->anchorX = 0;
  t->setFillColor(core::globals().UIDefaultTextColor);
  t->alpha = alpha;
  return t;
}

// ---- rows ----

widgets::RowOptions simpleRow(const char* id, float height) {
  widgets::RowOptions o;
  o.id = id;
  o.height = height;
  return o;
}

void renderLoading(const widgets::RowEvent& e) {
  const auto& g = core::globals();
  auto pair = engine::newGroup(e.view.get());
  auto spinner = darkSpinner(0, 0, pair.get());
  if (spinner) spinner->alpha = kSpinnerAlpha;
  const float spinnerWidth = spinner ? spinner->contentWidth() : 25;
  auto text = leftText(kFetchingInvites, 0, 0, g.fonts.light, 16, pair.get());
  const float total = spinnerWidth + kLoadingTextGap + text->contentWidth();
  if (spinner) spinner->x = -total / 2 + spinnerWidth / 2;
  text->x = -total / 2 + spinnerWidth + kLoadingTextGap;
  pair->x = e.row->width / 2;
  pair->y = 14 + spinnerWidth / 2;
}

void renderLoadingMore(const widgets::RowEvent& e) { darkSpinner(e.row->width / 2, e.row->height / 2, e.view.get()); }

void renderEmpty(const widgets::RowEvent& e) {
  const auto& g = core::globals();
  engine::TextOptions o;
  o.parent = e.view.get();
  o.text = kNoInvites;
  o.width = e.row->width - kEmptyTextMargin;
  o.font = g.fonts.light;
  o.fontSize = 16;
  o.align = "center";
  auto text = engine::newText(o);
  text->x = e.row->width / 2;
  text->y = e.row->height / 2;
  text->setFillColor(g.UIDefaultTextColor);
}

void markAllRead(const std::weak_ptr<Visit>& weak);

void renderCheckAll(const std::weak_ptr<Visit>& weak, const widgets::RowEvent& e) {
  widgets::ButtonOptions b;
  b.parent = e.view.get();
  b.id = "checkAllInvites";
  b.width = kCheckAllWidth;
  b.height = kCheckAllHeight;
  b.default_ = "invites-checkAllAsViewed.png";
  b.over = "invites-checkAllAsViewed-over.png";
  b.left = (e.row->width - kCheckAllWidth) / 2;
  b.top = (e.row->height - kCheckAllHeight) / 2;
  b.onEvent = [weak](const engine::TouchEvent& t) {
    auto v = weak.lock();
    if (!v || !v->current()) return true;
    if (t.phase == "moved") {
      if (std::abs(t.x - t.xStart) > kHandOver || std::abs(t.y - t.yStart) > kHandOver)
        if (auto list = v->list.lock()) list->takeFocus(t);
    } else if (t.phase == "release") {
      markAllRead(weak);
    }
    return true;
  };
  widgets::newButton(b);
}

// The online dot breathes between full and half opacity while its row is drawn.
void pulse(const std::weak_ptr<engine::Image>& weak) {
  auto dot = weak.lock();
  if (!dot || dot->isRemoved()) return;
  engine::TweenParams p;
  p.time = kPulseMs;
  p.transition = engine::easing::inOutQuad;
  p.alpha = 1.5f - dot->alpha;
  p.onComplete = [weak](const engine::ObjectPtr&) { pulse(weak); };
  transitions::to(dot, p);
}

// The live pill: platform, connection, game mode, lock and the online dot in a dark rounded bar.
void drawLivePill(engine::Group& pill, const Json& room) {
  const auto& g = core::globals();
  const Json pd = json::object(room, "public_data");
  const bool locked = announcesPassword(pd);
  const float width = locked ? kPrivatePillWidth : kLivePillWidth;
  creator::SliceOptions bar;
  bar.filename = "invitations-roundedBg-slice";
  bar.width = kPillSlice;
  bar.height = kPillHeight;
  bar.resWidth = width;
  bar.resHeight = kPillHeight;
  bar.parent = &pill;
  auto back = creator::makeImageFromSlices(bar);
  back->y = -kPillHeight / 2;

  // The marks are laid out left to right from 0, then the group is centred 2 px left of the bar's centre.
  auto marks = engine::newGroup(&pill);
  marks->id = "inviteLiveMarks";
  float x = 0;
  auto place = [&x](const engine::ObjectPtr& o, float width, float gap) {
    x += gap;
    o->anchorX = 0;
    o->x = x;
    x += width;
  };
  if (g.voiceFix) {
    auto letter = engine::newText(creator::firstToUpper(json::text(pd, "platform").substr(0, 1)), 0, 0, g.fonts.bold,
                                  15, marks.get());
    letter->setFillColor(1, 1, 1);
    place(letter, letter->contentWidth(), 0);
  } else if (auto mark = engine::newImageRect(platformMark(json::member(pd, "platform")), engine::BaseDir::Resource,
                                              kMarkSize, kMarkSize, marks.get())) {
    mark->id = "invitePlatformMark";
    place(mark, kMarkSize, 0);
  }
  const std::string connection = connectionMark(json::member(pd, "connectionType"));
  if (!connection.empty()) {
    if (auto mark = engine::newImageRect(connection, engine::BaseDir::Resource, kMarkSize, kMarkSize, marks.get())) {
      mark->id = "inviteConnectionMark";
      place(mark, kMarkSize, 1);
    }
  }
  auto mode = engine::newText(creator::firstToUpper(json::text(pd, "gameMode").substr(0, 1)), 0, 0, g.fonts.bold, 12,
                              marks.get());
  mode->id = "inviteGameMode";
  mode->setFillColor(1, 1, 1);
  place(mode, mode->contentWidth(), 5);
  if (locked) {
    if (auto lock = engine::newImageRect("password-lock.png", engine::BaseDir::Resource, 8, 10, marks.get())) {
      lock->id = "inviteLock";
      place(lock, 8, 8);
    }
  }
  if (auto dot = engine::newImageRect("profileIndicator-online.png", engine::BaseDir::Resource, 9, 9, marks.get())) {
    dot->id = "inviteOnlineDot";
    place(dot, 9, locked ? 9 : 7);
    pulse(dot);
  }
  marks->x = width / 2 - 2 - x / 2;
}

void drawOfflinePill(engine::Group& pill) {
  const auto& g = core::globals();
  creator::SliceOptions bar;
  bar.filename = "invitations-roundedBg-slice";
  bar.width = kPillSlice;
  bar.height = kPillHeight;
  bar.resWidth = kOfflinePillWidth;
  bar.resHeight = kPillHeight;
  bar.parent = &pill;
  auto back = creator::makeImageFromSlices(bar);
  back->y = -kPillHeight / 2;
  auto text = engine::newText("OFFLINE", kOfflinePillWidth / 2, 0, g.fonts.arialRounded, 12, &pill);
  text->setFillColor(242 / 255.f, 87 / 255.f, 87 / 255.f);
}

void renderInvite(const std::weak_ptr<Visit>& weak, const widgets::RowEvent& e) {
  auto visit = weak.lock();
  if (!visit) return;
  const auto& g = core::globals();
  const widgets::RowPtr& row = e.row;
  social::common::showUnread(row, e);

  const float middle = row->height / 2 + 4;
  const float textX = kLeftSpacing + kBorderSize + kTextGap;

  // What hides while the viewed mark is on its way: the border and the texts (the pill and avatar stay).
  auto texts = engine::newGroup(e.view.get());
  texts->id = "inviteTexts";
  if (auto border = engine::newImageRect("invitesAvatarBorder.png", engine::BaseDir::Resource, kBorderSize, kBorderSize,
                                         texts.get())) {
    border->id = "inviteAvatarBorder";
    border->x = kLeftSpacing + kBorderSize / 2;
    border->y = middle;
  }
  social::common::RowAvatarLook look;
  look.x = kLeftSpacing + kBorderSize / 2;
  look.y = middle;
  look.size = kAvatarSize;
  look.mask = "mask-invitesAvatars.png";
  look.border = "";
  look.pixels = 2 * static_cast<int>(kAvatarSize);
  look.idField = "userid";
  // The avatar fades in the first time it is drawn, whether it was at hand or has just arrived.
  look.onPlaced = [row](const engine::GroupPtr& avatar) {
    if (json::boolean(row->data, "hasAnimatedAvatar", false)) return;
    row->data["hasAnimatedAvatar"] = true;
    avatar->alpha = 0;
    transitions::to(avatar, {.time = kAvatarFadeMs, .transition = engine::easing::outQuad, .alpha = 1.f});
  };
  social::common::drawRowAvatar(row, *e.view, look, visit->session);

  auto title = leftText("You have received an invitation.", textX, kTitleTop, g.fonts.bold, 15, texts.get());
  title->anchorY = 0;
  const float lineY = title->y + title->contentHeight() + 11;

  auto pill = engine::newGroup(e.view.get());
  pill->id = "invitePill";
  pill->x = textX;
  pill->y = lineY;
  const std::string udid = json::text(row->data, "udid");
  const Json* live = json::boolean(row->data, "firstOfInviter", false) ? liveRoomOf(*visit, udid) : nullptr;
  if (live) {
    drawLivePill(*pill, *live);
  } else {
    drawOfflinePill(*pill);
  }
  float pillWidth = kOfflinePillWidth;
  if (live) pillWidth = announcesPassword(json::object(*live, "public_data")) ? kPrivatePillWidth : kLivePillWidth;

  auto label = leftText(json::text(row->data, "serverNameLabel"), textX + pillWidth + 5, lineY, g.fonts.lightItalic, 15,
                        texts.get(), 0.75f);
  label->id = "inviteServerName";
  const float fromY = lineY + kPillHeight / 2 + 1;
  auto from =
      leftText("From: " + json::text(row->data, "nickname"), textX, fromY, g.fonts.light, 15, texts.get(), 0.75f);
  from->anchorY = 0;
  auto date = leftText(json::text(row->data, "date"), textX + from->contentWidth() + 4, 0, g.fonts.lightItalic, 12,
                       texts.get(), 0.5f);
  date->anchorY = 1;
  date->y = fromY + from->contentHeight() - 2;

  auto spinner = darkSpinner(row->width / 2, row->height / 2, e.view.get());
  if (spinner) spinner->id = "inviteSpinner";
  const bool loading = json::boolean(row->data, "isRowEventLoading", false);
  texts->alpha = loading ? 0 : 1;
  if (spinner) spinner->alpha = loading ? kSpinnerAlpha : 0;
}

engine::ObjectPtr childById(const widgets::RowPtr& row, const std::string& id) {
  if (!row || !row->view || row->view->isRemoved()) return nullptr;
  for (const auto& child : row->view->children())
    if (child->id == id) return child;
  return nullptr;
}

void fadeTo(const engine::ObjectPtr& object, float alpha) {
  if (!object) return;
  transitions::to(object, {.time = kRowFadeMs, .transition = engine::easing::inOutQuad, .alpha = alpha});
}

void showRowLoading(const widgets::RowPtr& row, bool loading) {
  fadeTo(childById(row, "inviteTexts"), loading ? 0 : 1);
  fadeTo(childById(row, "inviteSpinner"), loading ? kSpinnerAlpha : 0);
}

void tapInvite(const std::weak_ptr<Visit>& weak, const widgets::RowPtr& row) {
  if (creator::isGameCenter() != Json(true)) return;
  row->data["isRowEventLoading"] = true;
  showRowLoading(row, true);
  // Each answer touches only its own row: several invitations may wait for their mark at once.
  creator::network_request("checkInviteAsViewed",
                           [weak, row](const creator::ResponseEvent& event) {
                             row->data["isRowEventLoading"] = false;
                             showRowLoading(row, false);
                             if (event.response == "success") {
                               auto v = weak.lock();
                               if (v && v->current() && creator::isGameCenter() == Json(true)) {
                                 const std::string udid = json::text(row->data, "udid");
                                 // The live room is looked up now, from the latest room list, not as the row was drawn.
                                 const Json* live = liveRoomOf(*v, udid);
                                 const Json liveCopy = live ? *live : Json();
                                 if (auto& checks = joinChecksSlot())
                                   checks(json::member(row->data, "roomid"), udid, live ? &liveCopy : nullptr);
                               }
                               if (json::boolean(row->data, "isNew", false)) social::common::clearUnread(row);
                             }
                             creator::dispatchEvent("updateLeftMenuInfo");
                           },
                           {{"inviteid", json::member(row->data, "id")}, {"udid", core::globals().udid}});
}

void markAllRead(const std::weak_ptr<Visit>& weak) {
  if (creator::isGameCenter() != Json(true)) return;
  engine::native().setActivityIndicator(true);
  creator::network_request("checkAllInvitesAsViewed",
                           {[weak](const creator::ResponseEvent& event) {
                              engine::native().setActivityIndicator(false);
                              if (event.response != "success") return;
                              auto v = weak.lock();
                              auto list = v ? v->list.lock() : nullptr;
                              if (list && !list->isRemoved()) {
                                for (const auto& row : list->rows)
                                  if (row && row->id == kInviteRowId && json::boolean(row->data, "isNew", false))
                                    social::common::clearUnread(row);
                              }
                              creator::dispatchEvent("updateLeftMenuInfo");
                            },
                            [](const creator::ResponseEvent&) { engine::native().setActivityIndicator(false); }},
                           {{"udid", core::globals().udid}});
}

// ---- pages ----

// The entry as the list keeps it for the visit.
Json arrivedEntry(Visit& visit, const Json& invite) {
  const auto& g = core::globals();
  Json entry = invite;
  social::common::addAvatarFields(entry, "invites", "userid");
  entry["hasAnimatedAvatar"] = false;
  entry["isRowEventLoading"] = false;
  entry["isNew"] = json::boolean(invite, "isNew", false);
  entry["date"] = inviteDate(json::member(invite, "timestamp"));
  const std::string udid = json::text(invite, "udid");
  const bool first = !udid.empty() && visit.inviters.insert(udid).second;
  entry["firstOfInviter"] = first;
  entry["serverNameLabel"] = serverNameLabel(invite, first ? liveRoomOf(visit, udid) : nullptr, g.scaleFrom320);
  return entry;
}

int inviteRowCount(const widgets::TableView& list) {
  int n = 0;
  for (const auto& row : list.rows) n += row && row->id == kInviteRowId;
  return n;
}

void addPage(Visit& visit, widgets::TableView& list, const Json& answer) {
  const bool loadMore = json::boolean(answer, "loadMore", false);
  social::common::PageRows page;
  page.transientIds = {kLoadingMoreRowId, kEmptyRowId, kLoadingRowId};
  for (const Json& invite : json::array(answer, "invites")) {
    if (!invite.is_object()) continue;
    widgets::RowOptions o = simpleRow(kInviteRowId, kInviteRowHeight);
    o.data = arrivedEntry(visit, invite);
    page.rows.push_back(std::move(o));
  }
  // The mark-all row always stands first, so "no rows" means no invitation rows.
  const bool hasInvites = inviteRowCount(list) + page.rows.size() > 0;
  page.loadMore = loadMore && hasInvites;
  page.spinnerRow = [] { return simpleRow(kLoadingMoreRowId, kSmallRowHeight); };
  social::common::addPage(list, page);
  list.fields["loadMore"] = loadMore;
  if (!hasInvites) list.insertRow(simpleRow(kEmptyRowId, kSmallRowHeight));
}

void fetchPage(const VisitPtr& visit) {
  auto list = visit->list.lock();
  if (!list || list->isRemoved() || json::boolean(list->fields, "isFetching", false)) return;
  social::common::beginFetch(*list);
  const int64_t page = json::integer(list->fields, "page", 0, 0, 1 << 20);
  std::weak_ptr<Visit> weak = visit;
  creator::network_request("getInvites",
                           [weak](const creator::ResponseEvent& event) {
                             auto v = weak.lock();
                             if (!v || !v->current()) return;
                             auto list = v->list.lock();
                             if (!list || list->isRemoved()) return;
                             addPage(*v, *list, creator::decodeAnswer(event));
                           },
                           {{"searchString", visit->searchString}, {"page", page}, {"udid", core::globals().udid}});
}

// A room list: who is live now. Every invitation row is drawn again; the name labels stay as they arrived.
void onRoomList(const VisitPtr& visit, const Json& rooms) {
  if (!rooms.is_array()) return;
  Json live = Json::object();
  for (const Json& room : rooms) {
    const std::string udid = json::text(json::object(room, "public_data"), "udid");
    if (!udid.empty() && !live.contains(udid)) live[udid] = room;
  }
  visit->liveRooms = std::move(live);
  auto list = visit->list.lock();
  if (!list || list->isRemoved()) return;
  for (const auto& row : list->rows)
    if (row && row->id == kInviteRowId) row->reRender = true;
  list->renderPass();
}

}  // namespace

JoinChecks& joinChecksSlot() {
  static JoinChecks slot;
  return slot;
}

std::string inviteDate(const Json& timestamp) {
  if (!timestamp.is_number() && !(timestamp.is_string() && json::isWholeNumberText(json::toText(timestamp), true)))
    return "";
  const int64_t seconds = json::toInteger(timestamp, 0, -(int64_t{1} << 40), int64_t{1} << 40);
  const std::time_t at = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&at, &local)) return "";
  char out[32];
  std::strftime(out, sizeof out, "%Y-%m-%d", &local);
  return out;
}

std::string serverNameLabel(const Json& invite, const Json* liveRoom, float scaleFrom320) {
  const std::string name = liveRoom ? json::text(json::object(*liveRoom, "public_data"), "serverName")
                                    : json::text(invite, "nickname") + "'s server";
  const int keep = static_cast<int>(std::floor(30 * scaleFrom320)) - 1;
  return chat::firstCharacters(name, keep > 0 ? static_cast<size_t>(keep) : 0);
}

bool announcesPassword(const Json& publicData) {
  const Json& p = json::member(publicData, "password");
  if (p.is_null()) return false;
  if (p.is_string()) return !p.get_ref<const std::string&>().empty();
  return true;
}

std::string platformMark(const Json& platform) {
  return json::toText(platform) == "apple" ? "serverlist-ios-white.png" : "serverlist-android-white.png";
}

std::string connectionMark(const Json& connectionType) {
  const std::string type = json::toText(connectionType);
  if (type == "3g" || type == "wifi") return "serverlist-" + type + "-white.png";
  return "";
}

engine::ObjectPtr newInvites(const Json&) {
  auto& g = core::globals();
  ++g.session;
  auto visit = std::make_shared<Visit>();
  visit->session = g.session;
  const Json props = creator::getSceneProperties();
  visit->searchString = json::text(props, "searchString");
  const std::string prevScene = json::text(props, "prevScene");
  rateapp::checkHasRated();
  std::weak_ptr<Visit> weak = visit;

  auto root = engine::newGroup();
  auto everything = menu::newEverything(root.get());
  // The visit lives as long as its clean-up listener: everything else holds it weakly.
  creator::addRuntimeListener("clearLocalTimersAndListeners", [visit](Json& e) {
    creator::removeRuntimeListener(kFetchInvitesEvent);
    creator::removeRuntimeListener("updateInstantServers");
    creator::removeRuntimeListener("clearLocalTimersAndListeners",
                                   static_cast<int>(json::integer(e, "self_listenerid", 0, 0, 1 << 30)));
  });
  creator::makeBg(g.defaultBgColor, everything.get());

  auto toolbar = std::make_shared<creator::ToolbarPtr>();
  widgets::TableViewOptions o;
  o.id = "invitesList";
  o.parent = everything.get();
  o.top = g.statusBarHeight + g.toolbarHeight;
  o.width = g._W;
  o.height = g._H - o.top - g.tabbarHeight;
  o.bgColor = {0, 0, 0, 0};
  o.rowColor = {0, 0, 0, 0};  // the rows are see-through: the screen's grey shows between the unread ones
  o.hideBackground = true;
  o.isCropped = true;
  o.noLines = true;
  o.onRowRender = [weak](const widgets::RowEvent& e) {
    if (e.id == kCheckAllRowId) {
      renderCheckAll(weak, e);
    } else if (e.id == kLoadingRowId) {
      renderLoading(e);
    } else if (e.id == kLoadingMoreRowId) {
      renderLoadingMore(e);
    } else if (e.id == kEmptyRowId) {
      renderEmpty(e);
    } else if (e.id == kInviteRowId) {
      renderInvite(weak, e);
    }
  };
  o.onRowEvent = [weak](const widgets::RowEvent& e) {
    if (e.id != kInviteRowId) return;
    const widgets::RowPtr row = e.row;
    social::common::shadeRowTouch(e, [weak, row] { tapInvite(weak, row); });
  };
  o.listener = [weak, toolbar](const widgets::ScrollEvent& e) {
    auto v = weak.lock();
    if (!v || !v->current()) return;
    auto list = v->list.lock();
    if (!list) return;
    if (*toolbar) creator::animateToolbar(e, {.toolbar = *toolbar, .list = creator::toolbarList(list)});
    social::common::pageOnScroll(*list, kFetchInvitesEvent);
  };
  auto list = widgets::newTableView(o);
  visit->list = list;
  social::common::startPaging(*list);
  list->insertRow(simpleRow(kCheckAllRowId, kCheckAllRowHeight));
  list->insertRow(simpleRow(kLoadingRowId, kSmallRowHeight));

  creator::addRuntimeListener(kFetchInvitesEvent, [weak](Json&) {
    if (auto v = weak.lock(); v && v->current()) fetchPage(v);
  });
  fetchPage(visit);

  creator::ToolbarOptions to;
  to.parent = everything.get();
  to.list = creator::toolbarList(list);
  *toolbar = creator::makeToolbar("INVITES", to);
  if (!prevScene.empty()) {
    addBackButton(**toolbar, "invitesBack", prevScene, {"prevScene", "searchString", "isSearchActive", "section"});
  } else {
    (*toolbar)->contents->insert(menu::createLeftMenuButton(everything));
    (*toolbar)->contents->insert(menu::createRightMenuButton(everything));
  }
  creator::makeTabBar(everything.get());

  creator::addRuntimeListener("updateInstantServers", [weak](Json& e) {
    if (auto v = weak.lock(); v && v->current()) onRoomList(v, json::member(e, "servers"));
  });
  onRoomList(visit, g.serversCurrentlyHosted);

  menu::addSideMenus(*root, everything);
  return root;
}

void registerInvitesScene() { sceneward::registerScene(kInvitesScene, newInvites); }

}  // namespace social::invites
