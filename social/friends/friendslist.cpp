/*
 * Builds the scene that lists users in four guises chosen by `section`: someone's friends, users
 * online, imported friends, or recipients for a new message. newFriendsList creates a Visit and
 * wires its listeners; the "sceneLoaded" event fetches the first page and scrolling asks for later
 * ones through kPageEvent. fetchPage obtains entries from the server or the imported array, and
 * addPage turns them into rows that onRowRender draws. Callbacks hold the Visit weakly and compare
 * its session, so late answers do not touch a newer scene. Friend status lives in the row's data,
 * and the button is rebuilt from it after each change.
 */
#include "social/friends/friendslist.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/creator/alerts.h"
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
#include "social/common/paged_list.h"
#include "social/common/row_avatar.h"
#include "social/common/row_touch.h"
#include "ui/menu/menu.h"
#include "ui/menu/side_menus.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/sub_menu.h"
#include "ui/widgets/button.h"
#include "ui/widgets/table_view.h"

namespace friends {

namespace json = engine::json;
using engine::Json;
using widgets::RowEvent;
using widgets::RowPtr;

namespace {

constexpr float kLeftSpacing = 10;
constexpr float kRowHeight = 50;
// Imported friends are already in memory; this only limits how many rows are added at a time.
constexpr int kImportPage = 30;
constexpr float kButtonSize = 40;
constexpr float kButtonInset = 10;
// A finger that moves further than this from its starting point on the friend button is taken to
// be scrolling.
constexpr float kHandOverTravel = 2;
// The name of a local event that asks for the next page. fetchPage sends a server request with the
// same text as its name, but the two are separate.
const char* const kPageEvent = "getFriends";

// What one showing of the scene needs after newFriendsList has returned. The scene properties are
// copied here because openRow and goBack change the scene stack.
struct Visit {
  int64_t session = 0;
  std::string section, fetchUdid, fetchNick, searchString, prevScene;
  Json signedIn;  // the sign-in state read at build: true, false or "loading"
  Json imported = Json::array();
  // Weak, because the list's own callbacks lead back to the visit; lock it at each use and expect
  // null once the list is gone.
  std::weak_ptr<widgets::TableView> list;
  creator::ToolbarPtr toolbar;
  std::mt19937 random{std::random_device{}()};

  // newFriendsList raises the global session for each new scene, so a callback that outlived its
  // scene gets false here and must do nothing.
  bool current() const { return core::globals().session == session; }
};
using VisitPtr = std::shared_ptr<Visit>;

engine::Color lineGrey() { return {222 / 255.f, 222 / 255.f, 222 / 255.f, 1}; }

void addLine(engine::Group& view, float y, float left, float width) {
  auto line = engine::newRect(left, y, width, 1, &view);
  line->anchorX = line->anchorY = 0;
  line->setFillColor(lineGrey());
}

// ---- transient rows ----

widgets::RowOptions loadingRow(const std::string& text) {
  widgets::RowOptions o;
  o.id = "loadingRow";
  o.height = kRowHeight;
  o.data = {{"text", text}};
  return o;
}

void renderLoadingRow(const RowEvent& e) {
  const float W = core::globals()._W;
  const std::string text = json::string(e.row->data, "text");
  auto group = engine::newGroup(e.view.get());
  group->id = "loadingRowContents";
  creator::SpriteOptions so;
  so.img = "activity_black.png";
  so.parent = group.get();
  auto spinner = creator::makeSprite(0, kRowHeight / 2, so);
  // 25 stands in for the spinner's width when the sprite cannot be made, so the text keeps its
  // place.
  float width = spinner ? spinner->contentWidth() : 25;
  if (spinner) spinner->x = width / 2;
  if (!text.empty()) {
    auto label = engine::newText(text, width + 7, kRowHeight / 2, creator::layout::font("light"), 16, group.get());
    label->anchorX = 0;
    label->setFillColor(core::globals().UIDefaultTextColor);
    width += 7 + label->contentWidth();
  }
  // Centres spinner and text as one block. With a spinner 25 wide and a label of 100, width is 25
  // + 7 + 100 = 132, and on a screen of 320 the group starts at 94.
  group->x = (W - width) / 2;
  addLine(*e.view, kRowHeight - 1, 0, W);
}

widgets::RowOptions emptyRow(const std::string& text) {
  widgets::RowOptions o;
  o.id = "noFriendsRow";
  o.height = kRowHeight;
  o.data = {{"text", text}};
  return o;
}

void renderEmptyRow(const RowEvent& e) {
  const float W = core::globals()._W;
  engine::TextOptions t;
  t.text = json::string(e.row->data, "text");
  t.x = W / 2;
  t.y = kRowHeight / 2;
  t.width = W - 40;
  t.font = creator::layout::font("light");
  t.fontSize = 15;
  t.align = "center";
  t.parent = e.view.get();
  auto label = engine::newText(t);
  label->id = "noFriendsText";
  label->setFillColor(core::globals().UIDefaultTextColor);
  creator::scaleToFit(label, {.width = W - 80, .height = kRowHeight - 4});
  addLine(*e.view, kRowHeight - 1, 0, W);
}

// ---- the friend button ----

void friendRequest(const std::weak_ptr<Visit>& weak, const RowPtr& row);

// Rebuilds the button from the entry's `isFriend`, and can be called at any time: a row that is
// not drawn is skipped and gets the right button from renderUserRow when it comes back. The old
// button goes first, so the early returns below leave the row with none.
void setFriendButton(const VisitPtr& visit, const RowPtr& row) {
  if (!row || !row->view || row->view->isRemoved()) return;
  auto& view = *row->view;
  // Runs backwards because removing a child moves the later ones down by one index.
  for (int i = view.numChildren() - 1; i >= 0; --i) {
    auto child = view.at(i);
    if (child && child->id == "friendButton") engine::remove(child);
  }
  // `signedIn` may also be "loading", so it is compared with true; both other states show no
  // button.
  if (visit->section == "composenewpm" || visit->signedIn != Json(true)) return;
  if (json::text(row->data, "udid") == core::globals().udid) return;
  const Json isFriend = json::member(row->data, "isFriend");
  const std::string image = friendButtonImage(isFriend);
  if (image.empty()) return;
  const float W = core::globals()._W;
  const float left = W - kButtonInset - kButtonSize;
  const float top = (kRowHeight - kButtonSize) / 2;
  // While an answer is awaited the button is only a picture with a spinner. It has no touch
  // handler, so a second request cannot be started from it.
  if (isFriend == Json("loading")) {
    auto group = engine::newGroup(&view);
    group->id = "friendButton";
    auto look = engine::newImageRect(image + ".png", engine::BaseDir::Resource, kButtonSize, kButtonSize, group.get());
    if (look) {
      look->x = left + kButtonSize / 2;
      look->y = kRowHeight / 2;
    }
    creator::SpriteOptions so;
    so.img = "activity_black.png";
    so.parent = group.get();
    if (auto spinner = creator::makeSprite(left + kButtonSize / 2, kRowHeight / 2, so)) {
      spinner->id = "friendButtonSpinner";
      spinner->xScale = spinner->yScale = 0.5f;
      spinner->alpha = 0.75f;
    }
    return;
  }
  widgets::ButtonOptions o;
  o.parent = &view;
  o.id = "friendButton";
  o.width = o.height = kButtonSize;
  o.left = left;
  o.top = top;
  o.default_ = image + ".png";
  o.over = image + "-over.png";
  std::weak_ptr<Visit> weak = visit;
  // The row is captured strongly, so its data is at hand when the button is released; the visit is
  // held weakly and checked at each touch.
  o.onEvent = [weak, row](const engine::TouchEvent& e) {
    auto v = weak.lock();
    if (!v || !v->current()) return true;
    if (e.phase == "moved") {
      // Passes the touch to the list so that a scroll may begin on the button. From xStart 100, a
      // move to 102 still belongs to the button, while 103 goes to the list.
      if (std::abs(e.x - e.xStart) > kHandOverTravel || std::abs(e.y - e.yStart) > kHandOverTravel) {
        if (auto list = v->list.lock()) list->takeFocus(e);
      }
    } else if (e.phase == "release") {
      friendRequest(weak, row);
    }
    return true;
  };
  auto button = widgets::newButton(o);
  button->id = "friendButton";
  button->fields["isFriend"] = isFriend;
}

// Turns the server's plain-text answer into the new `isFriend` value. The data is changed even if
// the row has scrolled away; setFriendButton then redraws only a visible row. Friendships made or
// ended also dispatch "fetchMenuFriendsStatus", while sent and withdrawn requests do not.
void onFriendAnswer(const std::weak_ptr<Visit>& weak, const RowPtr& row, const std::string& nickname,
                    const std::string& answer) {
  auto v = weak.lock();
  if (!v || !v->current()) return;
  if (answer == "Sent request") {
    creator::showAlert("Sent!", "A friend request has been sent!", {"Ok"});
    row->data["isFriend"] = "request";
  } else if (answer == "Removed request") {
    row->data["isFriend"] = false;
  } else if (answer == "Accepted") {
    creator::showAlert("Friends!", "You have accepted a friend request from " + nickname + ". You are now friends.",
                       {"Ok"});
    row->data["isFriend"] = true;
    creator::dispatchEvent("fetchMenuFriendsStatus");
  } else if (answer == "Removed friend") {
    creator::showAlert("Removed friend!", "You have removed " + nickname + " from your friends.", {"Ok"});
    row->data["isFriend"] = false;
    creator::dispatchEvent("fetchMenuFriendsStatus");
  } else {
    return;  // an answer we cannot read leaves the waiting look
  }
  setFriendButton(v, row);
}

// Asks for confirmation and then sends the request. The wording follows the entry's present state:
// false offers to add, "request" to withdraw, true to remove. Any other value, "loading" included,
// ends here without a dialog.
void friendRequest(const std::weak_ptr<Visit>& weak, const RowPtr& row) {
  auto v = weak.lock();
  if (!v || !v->current() || !row) return;
  const std::string udid = json::text(row->data, "udid");
  if (udid == core::globals().udid) return;
  // The sign-in state is read afresh here and not taken from the visit, as it may have changed
  // since the button was drawn.
  if (creator::isGameCenter() != Json(true)) return;
  const Json isFriend = json::member(row->data, "isFriend");
  const std::string nickname = json::text(row->data, "nickname");
  std::string header, message, action;
  if (isFriend == Json(false)) {
    header = "Add friend?";
    message = "Send a friend request to " + nickname + "?";
    action = "Send";
  } else if (isFriend == Json("request")) {
    header = "Pending request";
    message = "Do you wish to take back your friend request to " + nickname + "?";
    action = "Remove";
  } else if (isFriend == Json(true)) {
    header = "Remove friend";
    message = "Remove " + nickname + " from your friends?";
    action = "Remove";
  } else {
    return;
  }
  creator::showAlert(header, message, {"Cancel", action}, [weak, row, udid, nickname](const engine::AlertResult& r) {
    auto v = weak.lock();
    // Buttons count from 1 in the order given, so 2 is the action and 1 is "Cancel". The visit is
    // checked again because the scene may have changed while the dialog was open.
    if (!v || !v->current() || r.action != "clicked" || r.index != 2) return;
    // Stored before the request is sent, so a redraw during the wait shows the waiting look too.
    row->data["isFriend"] = "loading";
    setFriendButton(v, row);
    // All three actions send the same request with the same fields; what actually happened is
    // learnt from the answer in onFriendAnswer.
    Json params = {{"fetchUdid", udid}, {"nickname", core::globals().nickname}, {"udid", core::globals().udid}};
    creator::network_request(
        "addFriend",
        [weak, row, nickname](const creator::ResponseEvent& e) { onFriendAnswer(weak, row, nickname, e.response); },
        params);
  });
}

// ---- the user row ----

void pulse(const std::weak_ptr<Visit>& weak, const std::weak_ptr<engine::DisplayObject>& weakDot, double time) {
  // Each finished fade starts the next one, so the chain goes on until one of these checks fails.
  // Both pointers are weak, which lets the dot and the visit be freed while a fade is pending.
  auto v = weak.lock();
  auto dot = weakDot.lock();
  if (!v || !v->current() || !dot || dot->isRemoved()) return;
  engine::TweenParams p;
  p.time = time;
  // Swaps between two opacities: from 1 the target is 1.5 - 1 = 0.5, and from 0.5 it is 1 again.
  p.alpha = 1.5f - dot->alpha;
  p.onComplete = [weak, weakDot, time](const engine::ObjectPtr&) { pulse(weak, weakDot, time); };
  transitions::to(dot, std::move(p));
}

// Lays out one user from left to right, each position building on the one before: avatar, online
// dot, platform mark, nickname, friend button. With the default look the avatar's centre is at 33,
// the dot starts at 33 + 17 + 10 = 60 and the platform mark at 60 + 11 + 3 = 74.
void renderUserRow(const VisitPtr& visit, const RowEvent& e) {
  const auto& g = core::globals();
  const RowPtr& row = e.row;
  auto& view = *e.view;
  const float middle = kRowHeight / 2;
  const float avatarX = kLeftSpacing + 16 + 7;
  social::common::RowAvatarLook look;
  look.x = avatarX;
  look.y = middle;
  social::common::drawRowAvatar(row, view, look, visit->session);

  const float dotLeft = avatarX + look.borderSize / 2 + 10;
  const bool online = json::text(row->data, "status") == "online";
  auto dot = engine::newImageRect(online ? "rightMenuOnlineIndicator.png" : "rightMenuOfflineIndicator.png",
                                  engine::BaseDir::Resource, 11, 11, &view);
  if (dot) {
    dot->id = "friendRowDot";
    dot->anchorX = 0;
    dot->x = dotLeft;
    dot->y = middle;
    // The period comes from the entry, where addPage stored it, so a row keeps its rhythm when it
    // is drawn again.
    if (online) pulse(visit, dot, json::number(row->data, "indicatorAnimTime", 2000, 100, 60000));
  }

  const float markLeft = dotLeft + 11 + 3;
  float nickLeft = markLeft;
  const std::string platform = json::text(row->data, "platform");
  // With `voiceFix` on, the platform is shown as its capital initial instead of an icon, "A" for
  // "apple". An empty platform has no first character to read and gives an empty label.
  if (g.voiceFix) {
    std::string letter = platform.empty()
                             ? ""
                             : std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(platform[0]))));
    auto mark = engine::newText(letter, markLeft, middle, creator::layout::font("bold"), 15, &view);
    mark->id = "friendRowPlatform";
    mark->anchorX = 0;
    mark->setFillColor(g.UIDefaultTextColor);
    nickLeft += mark->contentWidth() + 3;
  } else {
    auto mark = engine::newImageRect(platform == "apple" ? "serverlist-ios.png" : "serverlist-android.png",
                                     engine::BaseDir::Resource, 22, 22, &view);
    if (mark) {
      mark->id = "friendRowPlatform";
      mark->anchorX = 0;
      mark->x = markLeft;
      mark->y = middle;
    }
    // The icon's width is reserved even if the image could not be made, which keeps the nicknames
    // aligned.
    nickLeft += 22 + 3;
  }

  auto nick =
      engine::newText(json::text(row->data, "nickname"), nickLeft, middle, creator::layout::font("light"), 16, &view);
  nick->id = "friendRowNickname";
  nick->anchorX = 0;
  nick->setFillColor(g.UIDefaultTextColor);
  // Shrinks a long name so that it ends before the button. On a screen of 320 with the icon,
  // nickLeft is 99 and 320 - 99 - 40 - 20 = 161 remains; the name then ends by 260, and the button
  // starts at 270.
  creator::scaleToFit(nick, {.width = g._W - nickLeft - kButtonSize - 2 * kButtonInset});

  setFriendButton(visit, row);

  if (json::boolean(row->data, "topLine", false)) addLine(view, 0, 0, g._W);
  // Holds true for a line across the whole row or "half" for one that starts after the left
  // spacing; addPage chooses between them.
  const Json bottom = json::member(row->data, "bottomLine");
  if (bottom == Json(true))
    addLine(view, kRowHeight - 1, 0, g._W);
  else if (bottom == Json("half"))
    addLine(view, kRowHeight - 1, kLeftSpacing, g._W - kLeftSpacing);
}

// Leaves for the chat when composing a message, otherwise for the profile. The clean-up event
// comes first, and it drops the listener that keeps the visit alive, so the caller must hold a
// strong pointer for the reads that follow.
void openRow(const VisitPtr& visit, const RowPtr& row) {
  const Json& data = row->data;
  creator::dispatchEvent("clearLocalTimersAndListeners");
  if (visit->section == "composenewpm") {
    // The list's own properties are taken off before the chat's are put on. The chat gets this
    // list's `prevScene`, so going back from there skips the recipient list.
    creator::sceneStack::remove({"prevScene", "fetchUdid", "fetchNick", "section", "searchString"});
    creator::sceneStack::insert({{"prevScene", visit->prevScene},
                                 {"fetchUdid", json::text(data, "udid")},
                                 {"fetchNick", json::text(data, "nickname")},
                                 {"fetchUserid", json::member(data, "id")},
                                 {"section", "pm"}});
    sceneward::changeScene("chat", "toBottom");
    return;
  }
  creator::sceneStack::insert({{"prevScene", kFriendsListScene},
                               {"fetchUdid", json::text(data, "udid")},
                               {"fetchNick", json::text(data, "nickname")},
                               {"fetchUserid", json::member(data, "id")}});
  sceneward::changeScene("profile", "overFromRightNew");
}

void onRowEvent(const std::weak_ptr<Visit>& weak, const RowEvent& e) {
  auto visit = weak.lock();
  // Loading and empty rows share this handler but have nothing to open, so they get neither shade
  // nor action.
  if (!visit || !visit->current() || !e.row || json::toText(e.row->id) != "friendRow") return;
  RowPtr row = e.row;
  social::common::shadeRowTouch(e, [visit, row] { openRow(visit, row); });
}

void onRowRender(const std::weak_ptr<Visit>& weak, const RowEvent& e) {
  auto visit = weak.lock();
  if (!visit || !e.row || !e.view) return;
  const std::string id = json::toText(e.row->id);
  if (id == "loadingRow")
    renderLoadingRow(e);
  else if (id == "noFriendsRow")
    renderEmptyRow(e);
  else if (id == "friendRow")
    renderUserRow(visit, e);
}

// ---- pages ----

void addPage(const VisitPtr& visit, const Json& entries, bool loadMore) {
  // Common end of both sources, server and imported array. It prepares each entry for drawing and
  // leaves the exchange of transient rows to the shared paging code. An `entries` value that is
  // not an array counts as an empty page.
  auto list = visit->list.lock();
  if (!list || list->isRemoved()) return;
  // Slightly different periods, from 2000 to 2500 ms, keep the online dots from pulsing in step.
  std::uniform_int_distribution<int> period(2000, 2500);
  social::common::PageRows page;
  page.transientIds = {"loadingRow", "noFriendsRow"};
  page.loadMore = loadMore;
  // Looks for a user row by id, because a list that shows only its loading row is not empty. Only
  // the very first user row gets a line on top.
  const bool firstRow = list->rows.empty() || std::none_of(list->rows.begin(), list->rows.end(), [](const RowPtr& r) {
                          return r && json::toText(r->id) == "friendRow";
                        });
  const std::size_t n = entries.is_array() ? entries.size() : 0;
  for (std::size_t i = 0; i < n; ++i) {
    // An element that is no object still makes a row, with empty fields and the fallback picture,
    // so the row count matches the page.
    Json entry = entries[i].is_object() ? entries[i] : Json::object();
    social::common::addAvatarFields(entry, "friends");
    entry["indicatorAnimTime"] = period(visit->random);
    entry["topLine"] = firstRow && i == 0;
    const bool last = i + 1 == n;
    // The last row of a page gets the full line when nothing follows, and in the imported list at
    // the end of each page. With 3 entries and more to load from the server, all three rows get
    // "half".
    entry["bottomLine"] = last && (!loadMore || visit->section == "importFriends") ? Json(true) : Json("half");
    widgets::RowOptions o;
    o.id = "friendRow";
    o.height = kRowHeight;
    o.data = std::move(entry);
    page.rows.push_back(std::move(o));
  }
  page.spinnerRow = [] { return loadingRow(""); };
  auto v = visit;
  // Built on demand, since the text depends on the section, the search and whose list is shown.
  page.emptyRow = [v] {
    return emptyRow(emptyListText(v->section, v->searchString, v->fetchUdid, v->fetchNick, core::globals().udid));
  };
  social::common::addPage(*list, page);
}

void fetchPage(const VisitPtr& visit) {
  auto list = visit->list.lock();
  if (!list) return;
  // Marks the list as fetching before any work is done; addPage is the matching end of the fetch.
  social::common::beginFetch(*list);
  const int64_t page = json::integer(list->fields, "page", 0, 0, 1 << 20);
  if (visit->section == "importFriends") {
    Json entries = Json::array();
    // The first index of this page. With 65 imported friends, page 2 starts at 60, takes entries
    // 60 to 64 and reports no more, as 65 > 90 is false. With exactly 60, page 1 is already the
    // last, so no empty page follows.
    const std::size_t from = static_cast<std::size_t>(page) * kImportPage;
    for (std::size_t i = from; i < from + kImportPage && i < visit->imported.size(); ++i)
      entries.push_back(visit->imported[i]);
    addPage(visit, entries, visit->imported.size() > from + kImportPage);
    return;
  }
  const auto& g = core::globals();
  std::weak_ptr<Visit> weak = visit;
  const bool online = visit->section == "whoisonline";
  Json params = {{"searchString", visit->searchString}, {"section", visit->section}, {"page", page}, {"udid", g.udid}};
  // The users online belong to nobody's list, so that request names no owner.
  if (!online) params["fetchUdid"] = visit->fetchUdid;
  creator::network_request(
      online ? "getOnlineUsers" : "getFriends",
      [weak, online](const creator::ResponseEvent& e) {
        auto v = weak.lock();
        if (!v || !v->current()) return;
        // An answer without `loadMore` is taken as the last page.
        const Json answer = creator::decodeAnswer(e);
        addPage(v, json::array(answer, online ? "users" : "friends"), json::boolean(answer, "loadMore", false));
      },
      params);
}

std::string title(const Visit& v) {
  if (v.section == "composenewpm") return "COMPOSE NEW PM";
  if (v.section == "whoisonline") return "WHO IS ONLINE";
  if (v.section == "importFriends") return "FRIENDS FROM BRINDLEWICK";
  std::string nick = v.fetchNick;
  // toupper is undefined for negative values, which a plain char can hold for bytes above 127;
  // hence the unsigned parameter.
  std::transform(nick.begin(), nick.end(), nick.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return nick + "'S FRIENDS";
}

// Undoes what was put on the scene stack for this list and returns to the scene it was opened
// from. The visit's fields are still read after the clean-up event, so the caller has to hold it
// strongly, as the back button does.
void goBack(const VisitPtr& visit) {
  creator::dispatchEvent("clearLocalTimersAndListeners");
  creator::sceneStack::remove({"prevScene", "fetchUdid", "fetchNick", "section", "searchString"});
  // These two sections leave downwards; the others slide out to the right.
  const bool fromBottom = visit->section == "importFriends" || visit->section == "composenewpm";
  sceneward::changeScene(visit->prevScene, fromBottom ? "toBottom" : "toRightNew");
}

}  // namespace

// The order of the tests matters: a search without results says so in every section, even on one's
// own empty friends list. Sections not named here end at the text for users online.
std::string emptyListText(const std::string& section, const std::string& searchString, const std::string& fetchUdid,
                          const std::string& fetchNick, const std::string& ownUdid) {
  if (!searchString.empty()) return "No users found";
  if (section == "importFriends") return "No Brindlewick friends found.";
  if (section == "friends" || section == "composenewpm") {
    if (fetchUdid == ownUdid) return "You have not added any friends yet. Make new Minecraft buddies today!";
    return fetchNick + " has not added any friends yet";
  }
  return "No users online right now";
}

// Gives the base name to which setFriendButton adds ".png", or "-over.png" for the pressed look. A
// value outside the four known ones gives "", which means no button is drawn.
std::string friendButtonImage(const Json& isFriend) {
  if (isFriend == Json(true)) return "addFriend-isFriend-small";
  if (isFriend == Json(false)) return "addFriend-small";
  if (isFriend == Json("request")) return "addFriend-request-small";
  if (isFriend == Json("loading")) return "addFriend-small-empty";
  return "";
}

// Builds the scene in an order that later steps rely on: the session is raised before anything can
// call back, the list is made before the toolbar that refers to it, and fetching waits until the
// scene has loaded.
engine::ObjectPtr newFriendsList(const Json&) {
  auto& g = core::globals();
  ++g.session;
  auto visit = std::make_shared<Visit>();
  visit->session = g.session;
  const Json props = creator::getSceneProperties();
  visit->section = json::text(props, "section");
  visit->fetchUdid = json::text(props, "fetchUdid");
  visit->fetchNick = json::text(props, "fetchNick");
  visit->searchString = json::text(props, "searchString");
  visit->prevScene = json::text(props, "prevScene");
  rateapp::checkHasRated();
  visit->signedIn = creator::isGameCenter(false);
  // Copied, so paging through the imported friends is not disturbed if the global list changes;
  // without an array the visit keeps its empty one.
  if (g.importedFriends.is_array()) visit->imported = g.importedFriends;
  std::weak_ptr<Visit> weak = visit;

  auto root = engine::newGroup();
  auto everything = menu::newEverything(root.get());
  auto background = engine::newRect(g._W / 2, g._H / 2, g._W, g._H, everything.get());
  background->setFillColor(g.defaultBgColor);

  // The visit lives as long as its clean-up listener: everything else holds it weakly.
  creator::addRuntimeListener("clearLocalTimersAndListeners", [visit](Json& e) {
    // Stops paging and the sign-in update. The clean-up listener then removes itself by its own
    // id, which leaves other listeners of that event in place.
    creator::removeRuntimeListener(kPageEvent);
    creator::removeRuntimeListener("got_gamecenter_info");
    creator::removeRuntimeListener("clearLocalTimersAndListeners",
                                   static_cast<int>(json::integer(e, "self_listenerid", 0, 0, 1 << 30)));
  });

  // An empty holder shared with the scroll listener below. The listener is created before the
  // toolbar, which in turn needs the list, so the holder is filled afterwards and tested for null
  // at each scroll.
  auto toolbar = std::make_shared<creator::ToolbarPtr>();
  widgets::TableViewOptions lo;
  lo.parent = everything.get();
  lo.id = "friendsList";
  lo.top = 0;
  lo.width = g._W;
  lo.height = g._H;
  // The list fills the whole screen; this padding starts the first row below the status bar,
  // toolbar and search field that lie over it.
  lo.topPadding = g.statusBarHeight + g.toolbarHeight + g.subMenuHeight;
  lo.bgColor = g.defaultBgColor;
  lo.noLines = true;
  lo.hideScrollBar = true;
  lo.listener = [weak, toolbar](const widgets::ScrollEvent& e) {
    auto v = weak.lock();
    if (!v || !v->current()) return;
    auto list = v->list.lock();
    if (!list) return;
    if (*toolbar) creator::animateToolbar(e, {.toolbar = *toolbar, .list = creator::toolbarList(list)});
    // Gets the event name and not a function: when another page is due, the event reaches the
    // listener that calls fetchPage.
    social::common::pageOnScroll(*list, kPageEvent);
  };
  lo.onRowRender = [weak](const RowEvent& e) { onRowRender(weak, e); };
  lo.onRowEvent = [weak](const RowEvent& e) { onRowEvent(weak, e); };
  auto list = widgets::newTableView(lo);
  visit->list = list;
  social::common::startPaging(*list);
  // Shown until the first page arrives; its id is among the transient ones that addPage names.
  list->insertRow(loadingRow("Fetching friends"));

  creator::addRuntimeListener(kPageEvent, [weak](Json&) {
    if (auto v = weak.lock(); v && v->current()) fetchPage(v);
  });
  creator::addRuntimeListener("sceneLoaded", [weak](Json& e) {
    // Removed on its first call, so the first page is fetched once and not again for a later
    // scene.
    creator::removeRuntimeListener("sceneLoaded", static_cast<int>(json::integer(e, "self_listenerid", 0, 0, 1 << 30)));
    if (auto v = weak.lock(); v && v->current()) fetchPage(v);
  });

  creator::ToolbarOptions to;
  to.parent = everything.get();
  to.list = creator::toolbarList(list);
  *toolbar = creator::makeToolbar(title(*visit), to);
  visit->toolbar = *toolbar;
  subMenu::SubMenuOptions so;
  so.list = list;
  so.choices = {};
  so.showOnlySearchField = true;
  auto sub = subMenu::makeSubMenu("", Json::object(), visit->searchString, false, so);
  (*toolbar)->bg->insert(sub.bar);
  (*toolbar)->contents->insert(sub.controls);

  // Without a scene to go back to, the menu buttons take the place of the back button.
  if (!visit->prevScene.empty()) {
    const bool returnLook = visit->section == "importFriends" || visit->section == "composenewpm";
    menu::createBackButton(*(*toolbar)->contents, (*toolbar)->yCenter, "friendsListBack", 10, returnLook,
                           [weak](const engine::TouchEvent&) {
                             if (auto v = weak.lock(); v && v->current()) goBack(v);
                             return true;
                           });
  } else {
    (*toolbar)->contents->insert(menu::createLeftMenuButton(everything));
    (*toolbar)->contents->insert(menu::createRightMenuButton(everything));
  }

  // Rows drawn while signed out have no friend button. When sign-in succeeds later, the state is
  // updated and the user rows are drawn again to add it.
  if (visit->signedIn == Json(false)) {
    creator::addRuntimeListener("got_gamecenter_info", [weak](Json& e) {
      creator::removeRuntimeListener("got_gamecenter_info",
                                     static_cast<int>(json::integer(e, "self_listenerid", 0, 0, 1 << 30)));
      auto v = weak.lock();
      if (!v || !v->current()) return;
      v->signedIn = true;
      auto l = v->list.lock();
      if (!l) return;
      for (auto& row : l->rows)
        if (row && json::toText(row->id) == "friendRow") row->reRender = true;
      // One pass after all rows are marked, instead of a redraw for each row.
      l->renderPass();
    });
  }

  menu::addSideMenus(*root, everything);
  return root;
}

void registerFriendsListScene() { sceneward::registerScene(kFriendsListScene, newFriendsList); }

}  // namespace friends
