/*
 * Runs one scene body for two lists of users, the blocked and the banned, taking wording, request
 * names and keys from a BlockedUsersKind. newBlockedUsers builds the table and requests the users;
 * the answer replaces a placeholder in the list's `users` field, and fillList turns that field and
 * `searchString` into rows. Choosing a user leads through an alert and a second request to
 * takeOff, which drops the entry and animates its row away. Rows are rebuilt from the fields, so a
 * lasting change has to reach `users` before the next refill. Alerts and request answers hold the
 * screen weakly and leave the list alone once it is gone.
 */
#include "social/blocklists/blocked_users.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "core/creator/alerts.h"
#include "core/creator/app_data.h"
#include "core/creator/builders/action_sheet.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/request.h"
#include "core/creator/scene_stack.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "core/rateapp.h"
#include "core/transitions.h"
#include "engine/services/native.h"
#include "social/common/row_avatar.h"
#include "social/common/row_touch.h"
#include "social/settings/back_button.h"
#include "social/settings/list_screen.h"
#include "social/settings/separators.h"
#include "ui/menu/menu.h"
#include "ui/menu/side_menus.h"
#include "ui/openGLTextfield.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/table_view.h"

namespace social {
namespace {

using engine::Json;
namespace json = engine::json;

// Row ids decide how a row is drawn and whether a refill may delete it. The empty-list row has no
// constant here because its id comes from the kind.
constexpr const char* kSearchRowId = "searchRow";
constexpr const char* kSpacingRowId = "spacingRow";
constexpr const char* kFetchingRowId = "fetchingRow";
constexpr const char* kUserRowId = "userRow";
constexpr float kSpacingHeight = 40;
constexpr float kRowHeight = 50;
constexpr float kLeftSpacing = 14;
constexpr float kSearchFieldHeight = 23;
constexpr float kAvatarCentre = 37;
constexpr float kAvatarFrame = 34;
constexpr float kTextAfterFrame = 10;
constexpr float kFetchingTop = 14;
// The fade of a removed row and the slide of the rows below it share this time, so the gap closes
// just as the row vanishes.
constexpr double kRemoveMs = 200;
constexpr double kOverlayFadeMs = 320;
constexpr float kOverlayMargin = 60;

// One visit of a list: the users and the search live on the list (its fields), the rest here.
struct Screen {
  // The address of the kind given to newBlockedUsers, which therefore has to outlive the visit;
  // both registered scenes pass function-local statics.
  const BlockedUsersKind* kind = nullptr;
  // The session at the time the scene was built; the avatars of one visit are all drawn with this
  // same value.
  int64_t session = 0;
  // Lock it and test isRemoved() before use: the list can be gone altogether, or taken off the
  // display while something still holds it.
  std::weak_ptr<widgets::TableView> list;
};
using ScreenPtr = std::shared_ptr<Screen>;

bool isUserRow(const widgets::RowPtr& row) { return row && row->id == kUserRowId; }

// Keeps what the drawn rows learnt (their avatars' progress) in the users list before the rows go.
void keepRowProgress(widgets::TableView& list) {
  // Until the answer arrives `users` holds the string "loading", so there are no entries to
  // update.
  Json& users = list.fields["users"];
  if (!users.is_array()) return;
  for (const auto& row : list.rows) {
    if (!isUserRow(row)) continue;
    // Matching goes by key, not position, because a search hides entries: the first user row may
    // then belong to users[2].
    const Json key = json::member(row->data, "listKey");
    for (Json& entry : users) {
      if (json::member(entry, "listKey") != key) continue;
      // A row works on its own copy of the entry, so what it learns reaches `users` only here. The
      // two line flags are dropped because they describe a place among the rows last shown;
      // fillList sets them afresh.
      Json kept = row->data;
      kept.erase("topLine");
      kept.erase("bottomLine");
      // A download still running reports to the row that asked for it, which is going: the entry may ask again.
      if (json::boolean(kept, "isDownloading", false)) kept["isDownloading"] = false;
      entry = kept;
    }
  }
}

widgets::RowOptions textRow(const std::string& id, const std::string& text) {
  widgets::RowOptions o;
  o.id = id;
  o.height = kRowHeight;
  o.data = {{"text", text}};
  return o;
}

widgets::RowOptions emptyRow(const Screen& s, const widgets::TableView& list) {
  const bool searching = !json::text(list.fields, "searchString").empty();
  return textRow(s.kind->emptyRowId, searching ? "No users found" : s.kind->emptyText);
}

// Rebuilds everything below the search and spacing rows. Those two stay in place, which matters
// because a refill can start inside the callback of the search row's own text field.
void fillList(const Screen& s, widgets::TableView& list) {
  // Has to come before the deletions, which take the rows and their copies of the data away.
  keepRowProgress(list);
  // Row indexes start at 1. Going from the last to the first keeps the indexes still to be visited
  // valid after each deletion.
  for (int i = static_cast<int>(list.rows.size()); i >= 1; --i) {
    auto row = list.rowAt(i);
    if (row && row->id != kSearchRowId && row->id != kSpacingRowId) list.deleteRow(i);
  }
  const Json& users = json::member(list.fields, "users");
  // Anything but an array means the users have not arrived, so a fetching row stands in for them.
  // An empty array is different: it falls through to the empty-list text.
  if (!users.is_array()) {
    list.insertRow(textRow(kFetchingRowId, s.kind->fetchingText));
    return;
  }
  const std::string search = json::text(list.fields, "searchString");
  std::vector<Json> passing;
  for (const Json& entry : users)
    if (nicknameMatches(json::text(entry, "nickname"), search)) passing.push_back(entry);
  for (size_t i = 0; i < passing.size(); ++i) {
    widgets::RowOptions o;
    o.id = kUserRowId;
    o.height = kRowHeight;
    o.data = passing[i];
    // Positions count within the passing entries, so the first match gets the top line even when
    // it is far down in `users`.
    o.data["topLine"] = i == 0;
    o.data["bottomLine"] = bottomLineFor(i, passing.size());
    // Holds back the drawing of each row; the single renderPass after the loop draws them
    // together.
    o.skipRender = true;
    list.insertRow(o);
  }
  // The last row is a user row exactly when some entry passed. With no match the table ends at row
  // 2, the spacing row, and the message is added below it.
  if (!isUserRow(list.rowAt(static_cast<int>(list.rows.size())))) list.insertRow(emptyRow(s, list));
  list.renderPass();
}

void renderSearch(const ScreenPtr& s, const widgets::RowEvent& e) {
  const auto& g = core::globals();
  auto band = engine::newRect(e.row->width / 2, e.row->height / 2, e.row->width, e.row->height, e.view.get());
  band->setFillColor(g.UIDefaultColor.r, g.UIDefaultColor.g, g.UIDefaultColor.b, 1 / 3.f);
  band->addTouchListener([](const engine::TouchEvent&) { return true; });

  auto list = s->list.lock();
  const std::string search = list ? json::text(list->fields, "searchString") : "";
  const float width = g._W - 12;
  creator::SliceOptions slices;
  slices.filename = "searchbg-semiWhite-slice";
  slices.width = 12;
  slices.height = kSearchFieldHeight;
  slices.resWidth = width;
  slices.resHeight = kSearchFieldHeight;
  slices.slices = 3;
  const engine::Color hint{g.UIDefaultTextColor.r, g.UIDefaultTextColor.g, g.UIDefaultTextColor.b, 0.5f};
  openGLTextfield::TextFieldOptions o;
  o.id = s->kind->searchFieldId;
  o.parent = e.view.get();
  o.x = 6;
  o.y = (e.row->height - kSearchFieldHeight) / 2;
  o.width = width;
  o.height = kSearchFieldHeight;
  o.boxType = "textfield";
  o.size = 13;
  o.defaultColor = g.UIDefaultTextColor;
  // The field starts with the search in force, so drawing this row again does not blank it while
  // the rows are still filtered. The hint shows only when that search is empty.
  o.defaultLabel = search;
  o.initialLabel = "Search...";
  o.initialColor = hint;
  o.displayInitialLabel = search.empty();
  o.leftPadding = 18;
  o.customReturnKey = "search";
  o.list = list;
  std::weak_ptr<Screen> weak = s;
  o.onFinishedCallback = [weak](const openGLTextfield::FieldEvent& fe) {
    auto screen = weak.lock();
    auto l = screen ? screen->list.lock() : nullptr;
    // Finishing with unchanged text leaves the rows as they are instead of rebuilding them.
    if (!l || l->isRemoved() || fe.text == json::text(l->fields, "searchString")) return;
    // Stored before the refill, because fillList reads the search from the fields and not from the
    // event.
    l->fields["searchString"] = fe.text;
    fillList(*screen, *l);
  };
  openGLTextfield::newTextField({slices, ""}, o);
  if (auto glass =
          engine::newImageRect("search-magnifyer.png", engine::BaseDir::Resource, 18 * 0.7f, 18 * 0.7f, e.view.get())) {
    glass->x = 6 + 14;
    glass->y = e.row->height / 2;
    glass->setFillColor(hint);
  }
}

// Draws both kinds of message: with `centred` false the fetching text beside a spinner, with true
// the empty-list text alone.
void renderTextRow(const widgets::RowEvent& e, bool centred) {
  const auto& g = core::globals();
  auto group = engine::newGroup(e.view.get());
  float width = 0;
  std::shared_ptr<engine::Sprite> spinner;
  if (!centred) {
    creator::SpriteOptions so;
    so.img = "activity_black.png";
    so.parent = group.get();
    spinner = creator::makeSprite(0, 0, so);
    // Without a sprite the width stays 0 and the text is centred by itself.
    width = spinner ? spinner->contentWidth() + 7 : 0;
  }
  auto text = engine::newText(json::text(e.data, "text"), 0, 0, g.fonts.light, 16, group.get());
  text->anchorX = 0;
  text->setFillColor(g.UIDefaultTextColor);
  // Spinner and text are centred as one block around the group's origin. With a spinner 20 wide
  // and a text 93 wide, `width` is 27 and `total` 120: the spinner's centre lands at -50, the text
  // starts at -33 and ends at 60.
  const float total = width + text->contentWidth();
  if (spinner) spinner->x = -total / 2 + spinner->contentWidth() / 2;
  text->x = -total / 2 + width;
  group->x = e.row->width / 2;
  // The fetching pair stands near the top of its row, the empty text on the middle line.
  group->y = centred ? e.row->height / 2 : kFetchingTop + 12.5f;
  addSeparator(*e.view, e.row->width, 0.5f);
  addSeparator(*e.view, e.row->width, e.row->height - 0.5f);
}

void renderUser(const ScreenPtr& s, const widgets::RowEvent& e) {
  const auto& g = core::globals();
  social::common::RowAvatarLook look;
  look.x = kAvatarCentre;
  look.y = e.row->height / 2;
  social::common::drawRowAvatar(e.row, *e.view, look, s->session);
  // Half the frame is added because the avatar is placed by its centre: 37 + 17 + 10 puts the text
  // at 64.
  const float textX = kAvatarCentre + kAvatarFrame / 2 + kTextAfterFrame;
  auto nickname =
      engine::newText(json::text(e.data, "nickname"), textX, e.row->height / 2, g.fonts.light, 16, e.view.get());
  nickname->id = "nickname";
  nickname->anchorX = 0;
  nickname->setFillColor(g.UIDefaultTextColor);
  // With a second line to fit, the nickname moves from the middle of the row to 7 below its top,
  // and the in-game name is placed by the nickname's measured height.
  if (s->kind->showsInGameName) {
    nickname->anchorY = 0;
    nickname->y = 7;
    auto second = engine::newText("In game username of player: " + json::text(e.data, "inGameNameOfUserWhenBanned"),
                                  textX, nickname->y + nickname->height(), g.fonts.light, 13, e.view.get());
    second->anchorX = second->anchorY = 0;
    second->alpha = 0.75f;
    second->setFillColor(g.UIDefaultTextColor);
  }
  addRowLines(*e.view, *e.row, kLeftSpacing);
}

void afterRemoval(const ScreenPtr& s, widgets::TableView& list) {
  // The search and spacing rows never count as content. Removing the last user shown therefore
  // brings up the empty text, worded "No users found" while a search is active.
  bool onlyFixedRows = true;
  for (const auto& row : list.rows)
    if (row && row->id != kSearchRowId && row->id != kSpacingRowId) onlyFixedRows = false;
  if (onlyFixedRows) list.insertRow(emptyRow(*s, list));
}

// The user is off the backend's list: the entry leaves the users and its row fades while the rows below it
// close the gap.
void takeOff(const ScreenPtr& s, const widgets::RowPtr& row) {
  auto list = s->list.lock();
  if (!list || list->isRemoved()) return;
  // The entry goes before the row does. Should a search refill the list during the fade,
  // keepRowProgress finds no entry with this key and the user is not drawn again.
  Json& users = list->fields["users"];
  if (users.is_array()) {
    const Json key = json::member(row->data, "listKey");
    for (size_t i = 0; i < users.size(); ++i)
      if (json::member(users[i], "listKey") == key) {
        users.erase(users.begin() + static_cast<long>(i));
        break;
      }
  }
  // A refill may have deleted this row while the alert or the request was pending, and then there
  // is nothing to animate.
  const bool inList = std::find(list->rows.begin(), list->rows.end(), row) != list->rows.end();
  if (!inList) return;
  // A row without a live view cannot fade, so it is deleted at once, with the same follow-up as
  // after the animation.
  if (!row->view || row->view->isRemoved()) {
    list->deleteRow(row);
    afterRemoval(s, *list);
    return;
  }
  for (const auto& later : list->rows) {
    // Rows above the removed one keep their place, and rows without a view have nothing to slide.
    if (!later || later->index <= row->index || !later->view) continue;
    engine::TweenParams slide;
    slide.time = kRemoveMs;
    slide.transition = engine::easing::outCubic;
    // Each later row moves up by the removed row's height: with a height of 50, a view at y 200
    // ends at 150.
    slide.y = later->view->y - row->height;
    transitions::to(later->view, slide);
  }
  engine::TweenParams fade;
  fade.time = kRemoveMs;
  fade.transition = engine::easing::outCubic;
  fade.alpha = 0;
  std::weak_ptr<Screen> weak = s;
  // Deletion waits for the end of the fade. The callback keeps the row itself alive but holds the
  // screen weakly, so leaving the scene meanwhile makes it do nothing.
  fade.onComplete = [weak, row](const engine::ObjectPtr&) {
    auto screen = weak.lock();
    auto l = screen ? screen->list.lock() : nullptr;
    if (!l || l->isRemoved()) return;
    l->deleteRow(row);
    afterRemoval(screen, *l);
  };
  transitions::to(row->view, fade, true);
}

void askToTakeOff(const ScreenPtr& s, const widgets::RowPtr& row) {
  const BlockedUsersKind& kind = *s->kind;
  const std::string nickname = json::text(row->data, "nickname");
  std::weak_ptr<Screen> weak = s;
  creator::showAlert(kind.question, kind.verb + " " + nickname + "?", {"Cancel", kind.verb},
                     [weak, row](const engine::AlertResult& r) {
                       auto screen = weak.lock();
                       // Buttons count from 1 in the order given, so 2 is the kind's verb and 1 is
                       // "Cancel". Any other way of closing the alert changes nothing.
                       if (!screen || r.action != "clicked" || r.index != 2) return;
                       const BlockedUsersKind& kind = *screen->kind;
                       engine::native().setActivityIndicator(true);
                       creator::network_request(
                           kind.toggleRequest,
                           {[weak, row](const creator::ResponseEvent& event) {
                              // Turned off before the screen is checked; otherwise leaving the
                              // scene during the request would keep the indicator on.
                              engine::native().setActivityIndicator(false);
                              auto screen = weak.lock();
                              // Only the exact word of the kind, such as "Unblocked", counts as
                              // success. With any other answer the entry and its row stay and no
                              // confirmation appears.
                              if (!screen || event.response != screen->kind->takenOff) return;
                              creator::showAlert(screen->kind->confirmTitle, screen->kind->confirmMessage, {"Ok"});
                              takeOff(screen, row);
                            },
                            [](const creator::ResponseEvent&) { engine::native().setActivityIndicator(false); }},
                           {{kind.userKey, json::member(row->data, "udid")}, {kind.ownKey, core::globals().udid}});
                     });
}

// Lays the first-visit explanation over the whole scene until it is touched.
void showOverlay(const BlockedUsersKind& kind, engine::Group& root) {
  const auto& g = core::globals();
  auto overlay = engine::newGroup(&root);
  overlay->id = "firstVisitOverlay";
  auto backdrop = engine::newRect(g._W / 2, g._H / 2, g._W, g._H, overlay.get());
  backdrop->setFillColor(0, 0, 0, 200 / 255.f);

  auto words = engine::newGroup(overlay.get());
  auto title = engine::newText(kind.overlayTitle, 0, 0, g.fonts.bold, 26, words.get());
  title->anchorY = 0;
  engine::TextOptions o;
  o.parent = words.get();
  o.text = kind.overlayText;
  o.width = g._W - kOverlayMargin;
  o.font = g.fonts.bold;
  o.fontSize = 13;
  o.align = "center";
  o.y = title->height() + 10;
  auto text = engine::newText(o);
  text->anchorY = 0;
  // Both texts hang from their top edges, so this is the height of the block before scaling:
  // title, gap of 10, text.
  const float height = o.y + text->height();
  creator::ScaleToFitOptions fit;
  fit.width = g._W - kOverlayMargin;
  const float scale = creator::scaleToFit(words, fit);
  words->x = g._W / 2;
  // Uses the scaled height: on a screen 480 high, a block of 200 at scale 0.9 takes 180 and starts
  // at 150.
  words->y = (g._H - height * scale) / 2;

  overlay->alpha = 0;
  engine::TweenParams in;
  in.time = kOverlayFadeMs;
  in.transition = engine::easing::inOutQuad;
  in.alpha = 1;
  transitions::to(overlay, in, true);

  // The listener belongs to a child of the overlay, so holding the overlay strongly there would
  // have it keep itself alive.
  std::weak_ptr<engine::Group> weak = overlay;
  const std::string flag = kind.tutorialFlag;
  backdrop->addTouchListener([weak, flag](const engine::TouchEvent& e) {
    auto o = weak.lock();
    // The touch has to end or be cancelled before the overlay goes. `closing` stops further
    // touches during the fade from saving the flag and starting the fade again.
    if (!o || (e.phase != "ended" && e.phase != "cancelled") || json::boolean(o->fields, "closing", false)) return true;
    o->fields["closing"] = true;
    auto& g = core::globals();
    // Both levels are made objects first, since writing a string key into a JSON value of another
    // type, such as an array, fails.
    if (!g.appdata.is_object()) g.appdata = creator::defaultAppData();
    if (!g.appdata["tutorials"].is_object()) g.appdata["tutorials"] = Json::object();
    // Recorded on dismissal, not on display: a user who leaves without touching the overlay sees
    // it again on the next visit.
    g.appdata["tutorials"][flag] = true;
    creator::updateAppData(g.appdata);
    engine::TweenParams out;
    out.time = kOverlayFadeMs;
    out.transition = engine::easing::inOutQuad;
    out.alpha = 0;
    out.onComplete = [](const engine::ObjectPtr& done) { engine::remove(done); };
    transitions::to(o, out, true);
    return true;
  });
  // Taps are delivered separately from touches, so they need their own listener to be stopped at
  // the overlay.
  backdrop->addTapListener([](const engine::TapEvent&) { return true; });
}

bool tutorialSeen(const std::string& flag) {
  // A missing flag counts as not seen, so the overlay shows for fresh app data.
  return json::boolean(json::member(core::globals().appdata, "tutorials"), flag, false);
}

// Lowers ASCII letters only and copies bytes from 0x80 up unchanged, which leaves multi-byte UTF-8
// characters intact. As a result "STEVE" and "steve" compare equal, but "É" and "é" do not.
std::string lowered(const std::string& text) {
  std::string out = text;
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c); });
  return out;
}

}  // namespace

// Finds the search anywhere in the nickname, ignoring ASCII case: "eve" matches "xSTEVEx". An
// empty search lets everyone pass.
bool nicknameMatches(const std::string& nickname, const std::string& search) {
  if (search.empty()) return true;
  return lowered(nickname).find(lowered(search)) != std::string::npos;
}

const BlockedUsersKind& blockListKind() {
  // Built on the first call and kept for the rest of the program, so screens can store its
  // address. `takenOff` is compared with the backend's answer and is not display text, unlike the
  // similar `confirmTitle`.
  static const BlockedUsersKind kind{
      .scene = "blocklist",
      .title = "BLOCK LIST",
      .listRequest = "getBlockList",
      .ownKey = "blocker",
      .toggleRequest = "blockUser",
      .userKey = "blocked",
      .takenOff = "Unblocked",
      .question = "Unblock?",
      .verb = "Unblock",
      .confirmTitle = "Unblocked!",
      .confirmMessage = "The user has been removed from your blocked list.",
      .showsInGameName = false,
      .fetchingText = "Fetching block list",
      .emptyText = "No users in your block list",
      .emptyRowId = "noBlockedUsersRow",
      .searchFieldId = "blockedUsersSearch",
      .cachePlace = "blocklist",
      .tutorialFlag = "blockListTutorial",
      .overlayTitle = "Blocking users",
      .overlayText =
          "Users you block appear in this list right here. Blocking users hides their messages from you "
          "in the Chat.\n\nTo remove a user from your block list - simply tap their name in this list "
          "and choose Unblock.",
  };
  return kind;
}

const BlockedUsersKind& banListKind() {
  // Differs in more than wording: `showsInGameName` gives each row its second line. The separate
  // `tutorialFlag` means that dismissing one list's overlay does not hide the other's.
  static const BlockedUsersKind kind{
      .scene = "banlist",
      .title = "BAN LIST",
      .listRequest = "getBannedUsersList",
      .ownKey = "banner",
      .toggleRequest = "banUser",
      .userKey = "banned",
      .takenOff = "Unbanned",
      .question = "Unban?",
      .verb = "Unban",
      .confirmTitle = "Unbanned!",
      .confirmMessage = "The user has been removed from your ban list.",
      .showsInGameName = true,
      .fetchingText = "Fetching ban list",
      .emptyText = "No users in your ban list",
      .emptyRowId = "noBannedUsersRow",
      .searchFieldId = "bannedUsersSearch",
      .cachePlace = "banlist",
      .tutorialFlag = "banListTutorial",
      .overlayTitle = "Banning users",
      .overlayText =
          "Users you ban from your servers appear in this list right here. Banning users prevents them "
          "from joining your server again.\n\nTo remove a user from your ban list - simply tap their "
          "name in this list and choose Unban.\n\nIf a player is making your Minecraft experience "
          "worse, simply ban them from your server using the Ban-command and they will automatically be "
          "added to this list and will no longer be able to join your server again.",
  };
  return kind;
}

engine::ObjectPtr newBlockedUsers(const BlockedUsersKind& kind) {
  const auto& g = core::globals();
  auto screen = std::make_shared<Screen>();
  screen->kind = &kind;
  screen->session = g.session;
  const ListScreenFrame frame = newListScreenFrame();

  const float top = g.statusBarHeight + g.toolbarHeight;
  widgets::TableViewOptions o;
  // The list's callbacks hold the screen; the screen holds the list only weakly.
  o.onRowRender = [screen](const widgets::RowEvent& e) {
    if (e.id == kSearchRowId) {
      renderSearch(screen, e);
    } else if (e.id == kUserRowId) {
      renderUser(screen, e);
    } else if (e.id == kFetchingRowId) {
      renderTextRow(e, false);
    } else if (e.id == screen->kind->emptyRowId) {
      renderTextRow(e, true);
    }
  };
  o.onRowEvent = [screen](const widgets::RowEvent& e) {
    if (e.id != kUserRowId) return;
    // The row pointer is copied out of the event because the callback needs it after this handler
    // has returned.
    const widgets::RowPtr row = e.row;
    social::common::shadeRowTouch(e, [screen, row] { askToTakeOff(screen, row); });
  };
  auto list = newScreenList(frame, top, o);
  // The screen's list and both fields have to be set before the first insertRow, since drawing the
  // search row and filling the list read them.
  screen->list = list;
  list->fields["users"] = "loading";
  list->fields["searchString"] = "";

  widgets::RowOptions search;
  search.id = kSearchRowId;
  search.height = g.subMenuHeight + 5;
  search.rowColor = engine::Color{0, 0, 0, 0};
  list->insertRow(search);
  widgets::RowOptions spacing;
  spacing.id = kSpacingRowId;
  spacing.height = kSpacingHeight;
  spacing.rowColor = engine::Color{0, 0, 0, 0};
  list->insertRow(spacing);
  // With `users` still "loading" this puts up the fetching row, which the refill after the answer
  // replaces.
  fillList(*screen, *list);

  std::weak_ptr<Screen> weak = screen;
  creator::network_request(kind.listRequest,
                           [weak](const creator::ResponseEvent& event) {
                             auto s = weak.lock();
                             auto l = s ? s->list.lock() : nullptr;
                             if (!l || l->isRemoved()) return;
                             Json users = Json::array();
                             int64_t key = 0;
                             for (Json entry : json::array(creator::decodeAnswer(event), "users")) {
                               // Elements that are not objects are skipped before a key is given
                               // out: an object, a string and another object yield keys 1 and 2.
                               if (!entry.is_object()) continue;
                               social::common::addAvatarFields(entry, s->kind->cachePlace);
                               // The key is unique within this answer, so rows and entries still
                               // pair up correctly if the same user is listed twice.
                               entry["listKey"] = ++key;
                               users.push_back(std::move(entry));
                             }
                             l->fields["users"] = std::move(users);
                             fillList(*s, *l);
                           },
                           {{kind.ownKey, g.udid}});

  auto toolbar = addScreenToolbar(frame, list, kind.title);
  addBackButton(*toolbar, kind.scene + "Back", frame.prevScene);

  menu::addSideMenus(*frame.root, frame.everything);
  // Comes last so that the overlay goes into the root after the list, toolbar and menus and lies
  // above them. The users are already being fetched behind it.
  if (!tutorialSeen(kind.tutorialFlag)) showOverlay(kind, *frame.root);
  return frame.root;
}

void registerBlockedUsersScenes() {
  // Every opening of a scene builds a new screen and sends a new list request; the scene
  // parameters are ignored.
  sceneward::registerScene(blockListKind().scene, [](const Json&) { return newBlockedUsers(blockListKind()); });
  sceneward::registerScene(banListKind().scene, [](const Json&) { return newBlockedUsers(banListKind()); });
}

}  // namespace social
