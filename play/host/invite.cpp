/*
 * Puts an invite-friends section into a table list and sends the invitations for the friends
 * marked in it. A "getFriends" app event starts a request, and its answer becomes card rows placed
 * before the padding row; scrolling near the end or submitting a search dispatches that event
 * again. The section object holds the search, page and fetch state, while a card's own state
 * (picture, mark, corner shape) lives in its row's data, from which the card is redrawn.
 * Listeners, timers and request callbacks hold the section weakly, so the caller of
 * addFriendsSection must keep the returned pointer for any of this to work.
 */
#include "play/host/invite.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/creator/alerts.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/event_bus.h"
#include "core/creator/request.h"
#include "core/creator/scramble.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/paths.h"
#include "engine/runtime.h"
#include "engine/services/http.h"
#include "engine/timer.h"
#include "engine/transition.h"
#include "play/main/session.h"
#include "ui/openGLTextfield.h"
#include "ui/widgets/button.h"

namespace play::host {

using engine::Json;
namespace json = engine::json;

namespace {

constexpr float kMargin = 6;
constexpr float kHeaderHeight = 30;
constexpr float kSearchRowHeight = 50;
constexpr float kFriendRowHeight = 54;
constexpr float kNoFriendsRowHeight = 50;
constexpr float kLoadingRowHeight = 40;
// How far below the bottom of the screen the end of the rows may lie when the next page is asked
// for.
constexpr float kPagingReach = 400;
constexpr const char* kFriendRow = "friendRow";
constexpr const char* kNoFriendsRow = "noFriendsRow";
constexpr const char* kLoadingRow = "loadingFriends";
constexpr const char* kSearchRow = "searchRow";
constexpr const char* kPaddingRow = "bottomPaddingRow";
const engine::Color kInvitePressed{99 / 255.f, 99 / 255.f, 99 / 255.f, 1};

std::string font(const char* role) { return creator::layout::font(role); }

}  // namespace

// The state shared by the rows, listeners and requests of one friends section. It holds the list
// only weakly, so list() can give null and has to be checked at each use.
class FriendsSection {
 public:
  FriendsSectionOptions options;
  // The search the list currently stands for; empty means the plain friends list. It goes out with
  // every page request, so later pages continue the same search.
  std::string searchStringFriends;
  // Counted from 0 and sent as it is. The scroll handler raises it before asking, and a new search
  // sets it back to 0.
  int page = 0;
  // True from the sending of a page request until its answer is taken in; it keeps scrolling from
  // asking for further pages meanwhile.
  bool isFetching = false;
  // Taken from the latest page's answer; while false, scrolling asks for nothing.
  bool loadMore = false;
  // Grows with every submitted search: an answer carries the number of the search it belongs to, so a late
  // answer of an earlier search never joins the list of a newer one.
  uint64_t searchTag = 0;
  bool inviteShown = false;

  // False once the app has moved on to another session than the one in the options. Delayed work
  // checks this before it touches rows, because the section may still exist at that point.
  bool current() const { return core::globals().session == options.session; }
  widgets::TableViewPtr list() const { return options.list.lock(); }
};

namespace {

// The padding row closes the list: the section's rows go in just before it.
int endOfSection(const widgets::TableView& list) {
  // Row indexes count from 1, so a list of 4 rows without a padding row gives 5, the place after
  // the last one.
  auto pad = list.findRow(kPaddingRow);
  return pad ? pad->index : static_cast<int>(list.rows.size()) + 1;
}

// The new row takes over the padding row's index and pushes it down: with padding at 5, the row
// goes in at 5 and the padding moves to 6. Repeated calls therefore keep the order in which they
// are made.
void insertBeforePadding(widgets::TableView& list, widgets::RowOptions r) {
  r.rowNr = endOfSection(list);
  list.insertRow(r);
}

// Deletes the rows with any of the given ids; ids that are not in the list are no error.
void removeRows(widgets::TableView& list, std::initializer_list<const char*> ids) {
  // The rows are collected first, because deleting while walking list.rows would change the
  // container under the loop.
  std::vector<widgets::RowPtr> doomed;
  for (const auto& row : list.rows) {
    for (const char* id : ids)
      if (row->id == id) doomed.push_back(row);
  }
  for (const auto& row : doomed) list.deleteRow(row);
}

// An empty text draws a spinner, used below a page that has more to follow; a text is used when
// the list holds no cards yet, at the start and after a new search.
void addLoadingRow(widgets::TableView& list, const std::string& text) {
  widgets::RowOptions r;
  r.id = kLoadingRow;
  r.height = kLoadingRowHeight;
  r.data = {{"text", text}};
  r.rowColor = core::globals().defaultBgColor;
  r.onRender = [](const widgets::RowEvent& e) {
    const auto& g = core::globals();
    const std::string text = json::text(e.data, "text");
    if (text.empty()) {
      creator::SpriteOptions o;
      o.img = "activity_black.png";
      o.parent = e.view.get();
      creator::makeSprite(g._W / 2, kLoadingRowHeight / 2, o);
      return;
    }
    auto label = engine::newText(text, g._W / 2, kLoadingRowHeight / 2, font("regular"), 14, e.view.get());
    label->setFillColor(g.UIDefaultTextColor);
  };
  insertBeforePadding(list, r);
}

// Trailing slashes of the site are dropped so that exactly one precedes the path. The id is
// percent-encoded before it becomes a folder and a file name, and the time in whole seconds makes
// later requests differ from earlier ones.
std::string avatarUrl(const std::string& id) {
  std::string site = creator::getSite();
  while (!site.empty() && site.back() == '/') site.pop_back();
  const std::string plain = creator::percentEncode(id);
  return site + "/pelloway/avatars/" + plain + "/" + plain +
         ".jpg?t=" + std::to_string(static_cast<int64_t>(creator::currentTime()));
}

// Draws one row again from its current data. The data has to be changed before the pass runs; the
// section and its session are checked again then, since either may have gone in the meantime.
void rerenderRow(const FriendsSectionPtr& section, const widgets::RowPtr& row) {
  // The row's own button is often what asked: it is drawn afresh on the next turn.
  std::weak_ptr<FriendsSection> weak = section;
  engine::timer::performWithDelay(0, [weak, row] {
    auto s = weak.lock();
    auto list = s ? s->list() : nullptr;
    if (!list || !s->current()) return;
    row->reRender = true;
    list->renderPass();
  });
}

// Looks only at friend rows, as the other rows carry no "invited" mark.
bool anyMarked(const widgets::TableView& list) {
  return std::any_of(list.rows.begin(), list.rows.end(), [](const widgets::RowPtr& row) {
    return row->id == kFriendRow && json::boolean(row->data, "invited", false);
  });
}

// The mask that rounds a square at the card's corners: first, last and single rows have rounded corners,
// middle rows none.
std::optional<engine::Mask> cardMask(int bg) {
  // The shapes are 1 for the first card, 2 for a middle one, 3 for the last and 4 for a single
  // one, as onFriendsPage assigns them.
  if (bg == 2) return std::nullopt;
  return engine::Mask{"mask-hostNewServer-friendAvatar-" + std::to_string(bg) + ".png", engine::BaseDir::Resource};
}

// Shows the friend's downloaded picture, or the placeholder when there is none, when its name is
// not a plain file name, or when the file cannot be loaded as an image.
void placeAvatar(engine::Group& into, const Json& data) {
  std::shared_ptr<engine::Image> image;
  const std::string path = json::string(data, "avatarPath");
  if (json::boolean(data, "hasAvatar", false) && engine::isPlainFileName(path))
    image = engine::newImageRect(path, engine::BaseDir::Temporary, kFriendRowHeight, kFriendRowHeight, &into);
  if (!image)
    image =
        engine::newImageRect("missingAvatar.png", engine::BaseDir::Resource, kFriendRowHeight, kFriendRowHeight, &into);
  if (!image) return;
  image->id = "friendAvatar";
  // Image positions are centres: 6 + 54 / 2 = 33 puts the square's left edge on the card's edge at
  // 6.
  image->x = kMargin + kFriendRowHeight / 2;
  image->y = kFriendRowHeight / 2;
  if (auto mask = cardMask(static_cast<int>(json::integer(data, "bg", 4, 1, 4)))) image->setMask(*mask);
}

// Fetches a card's picture and records the progress in the row's data: "isDownloading" while it
// runs, "hasDownloaded" once it has ended either way, and "hasAvatar" only on success.
// renderFriendRow chooses between spinner, placeholder and picture from these flags.
void downloadAvatar(const FriendsSectionPtr& section, const widgets::RowPtr& row) {
  const std::string file = json::string(row->data, "avatarPath");
  auto id = json::wholeNumberId(json::member(row->data, "id"));
  if (file.empty() || !engine::isPlainFileName(file) || !id) {
    // An id that may not become part of a path gets the placeholder at once.
    row->data["hasDownloaded"] = true;
    return;
  }
  // Set before the request goes out, so a card that is drawn again while waiting does not start a
  // second download.
  row->data["isDownloading"] = true;
  engine::HttpRequest req;
  req.method = "GET";
  req.url = avatarUrl(*id);
  req.downloadTo = engine::FileRef{file, engine::BaseDir::Temporary};
  std::weak_ptr<FriendsSection> weak = section;
  req.callback = [weak, row, file](const engine::HttpEvent& e) {
    // An error answer may have left its body in the target file. That file is removed, so it
    // cannot later be taken for a picture, and this happens before the section check so that it is
    // done even when the screen has gone. With the error code, a missing file does not throw.
    const bool ok = e.status == 200;
    if (!ok) {
      std::error_code ec;
      std::filesystem::remove(engine::pathFor(file, engine::BaseDir::Temporary), ec);
    }
    auto s = weak.lock();
    if (!s || !s->current()) return;
    row->data["isDownloading"] = false;
    // Set after a failure too: the card then shows the placeholder, and drawing it again does not
    // repeat the request.
    row->data["hasDownloaded"] = true;
    if (ok) row->data["hasAvatar"] = true;
    // A row without a view is not being shown; its next drawing reads the new flags anyway.
    if (row->view) rerenderRow(s, row);
  };
  engine::http().request(std::move(req));
}

// Flips the mark in the row's data, from which both the redrawn button and the list of invited
// friends are taken.
void onToggle(const FriendsSectionPtr& section, const widgets::RowPtr& row) {
  if (!section->current()) return;
  row->data["invited"] = !json::boolean(row->data, "invited", false);
  rerenderRow(section, row);
  auto list = section->list();
  // The callback gets the state of the whole list after this change: unmarking one of two marked
  // friends still passes true, and unmarking the last one passes false.
  if (section->options.hosting && list && section->options.makeInviteBtn) {
    section->options.makeInviteBtn(anyMarked(*list));
  }
}

// Draws a card from its row's data alone, so it can be drawn again at any time. Drawing a card
// without a picture is also what starts its download, so pictures are fetched for cards that get
// drawn and not for the whole page.
void renderFriendRow(const std::weak_ptr<FriendsSection>& weak, const widgets::RowEvent& e) {
  auto section = weak.lock();
  if (!section || !e.row) return;
  const auto& g = core::globals();
  const Json& data = e.row->data;
  const int bg = static_cast<int>(json::integer(data, "bg", 4, 1, 4));
  const float width = g._W - 2 * kMargin;
  creator::SliceOptions card;
  card.filename = "hostNewServer-friendsBg-" + std::to_string(bg) + "-slice";
  card.width = card.height = 6;
  card.resWidth = width;
  card.resHeight = kFriendRowHeight;
  card.slices = 4;
  card.fillColor = engine::Color{1, 1, 1, 1};
  if (auto cardImage = creator::makeImageFromSlices(card)) {
    e.view->insert(cardImage);
    cardImage->x = kMargin;
    cardImage->y = 0;
  }
  if (json::boolean(data, "hasAvatar", false) || json::boolean(data, "hasDownloaded", false)) {
    placeAvatar(*e.view, data);
  } else {
    creator::SpriteOptions o;
    o.img = "activity_black.png";
    o.parent = e.view.get();
    if (auto spinner = creator::makeSprite(kMargin + kFriendRowHeight / 2, kFriendRowHeight / 2, o)) {
      spinner->id = "friendAvatarSpinner";
      spinner->alpha = 0.75f;
    }
    if (!json::boolean(data, "isDownloading", false)) downloadAvatar(section, e.row);
    // downloadAvatar changes the row's data and can finish at once, when the id is unusable. The
    // flag is therefore read again here, and the placeholder appears in this same drawing.
    if (json::boolean(e.row->data, "hasDownloaded", false)) placeAvatar(*e.view, e.row->data);
  }
  auto nick = engine::newText(json::text(data, "nicknameLabel"), kMargin + kFriendRowHeight + 10, kFriendRowHeight / 2,
                              font("light"), 16, e.view.get());
  nick->anchorX = 0;
  nick->setFillColor(g.UIDefaultTextColor);

  const bool invited = json::boolean(data, "invited", false);
  widgets::ButtonOptions o;
  o.width = o.height = kFriendRowHeight;
  // The button is a square at the card's right end: on a screen 320 wide it runs from 260 to 314,
  // leaving the margin of 6.
  o.left = g._W - kMargin - kFriendRowHeight;
  o.top = 0;
  o.id = invited ? "invitedToggle" : "inviteToggle";
  o.parent = e.view.get();
  if (invited) {
    o.default_ = "invitedFriend.png";
    o.over = "invitedFriend-over.png";
  } else {
    const auto& c = g.UIDefaultTextColor;
    o.defaultColor = widgets::ColorList{c.r, c.g, c.b};
    o.overColor = widgets::ColorList{kInvitePressed.r, kInvitePressed.g, kInvitePressed.b};
    o.label = "INVITE";
    o.font = "bold";
    o.fontSize = 10;
    o.labelColor.default_ = widgets::ColorList{1};
    o.labelColor.over = widgets::ColorList{1};
  }
  std::weak_ptr<widgets::TableView> list = section->options.list;
  widgets::RowPtr row = e.row;
  o.onEvent = [weak, list, row](const engine::TouchEvent& t) {
    // A finger that moves more than 2 in either direction is scrolling, so the touch is handed to
    // the list and the mark stays as it was.
    if (t.phase == "moved" && (std::abs(t.x - t.xStart) > 2 || std::abs(t.y - t.yStart) > 2)) {
      if (auto l = list.lock()) l->takeFocus(t);
    } else if (t.phase == "release") {
      if (auto s = weak.lock()) onToggle(s, row);
    }
    return true;
  };
  auto toggle = widgets::newButton(o);
  // The toggle ends the card on the right: the avatar's mask, mirrored.
  if (auto mask = cardMask(bg); mask && toggle) {
    for (const auto& look : {toggle->defaultLook, toggle->overLook}) {
      if (!look) continue;
      look->setMask(*mask);
      look->maskScaleX = -1;
    }
  }
  if (json::boolean(data, "hasLine", false)) {
    // Centred at 53.5 with a height of 1, the line covers 53 to 54, the card's lowest strip, and
    // stays inside the row.
    auto line = engine::newRect(g._W / 2, kFriendRowHeight - 0.5f, width, 1, e.view.get());
    line->setFillColor(0.85f, 0.85f, 0.85f);
  }
}

// ---- search ----

constexpr double kSearchSlideMs = 200;

// Slides the views of the rows from `fromIndex` on by `dy` into their places (dy < 0: they come from above),
// or, with `leaving`, away from their places by -dy. The list puts every view back in its place at its next
// pass, so nothing is left displaced.
void slideRows(widgets::TableView& list, int fromIndex, float dy, bool leaving, std::function<void()> done) {
  // Only the first moving view carries `done`, so it runs once however many rows slide.
  bool first = true;
  for (const auto& row : list.rows) {
    // Rows without a view are not on show and have nothing to move.
    if (row->index < fromIndex || !row->view) continue;
    engine::TweenParams p;
    p.time = kSearchSlideMs;
    p.transition = engine::easing::outQuad;
    if (leaving) {
      // With dy = 50, a view at 130 moves to 80, up by the height of the search row that is going
      // away.
      p.y = row->view->y - dy;
    } else {
      // The target is read before the view is shifted. With dy = -50, a view at 130 jumps to 80
      // and slides back to 130.
      p.y = row->view->y;
      row->view->y += dy;
    }
    if (first && done) {
      p.onComplete = [done](const engine::ObjectPtr&) { done(); };
      first = false;
    }
    transitions::to(row->view, p, leaving);
  }
  // With no view to move, no tween would ever report its end, so `done` runs here; otherwise the
  // search row would not be removed.
  if (first && done) done();
}

void fetchFriends(const FriendsSectionPtr& section);

// Empties the list of cards and asks for page 0 of the new search. Submitting the text already in
// force changes nothing and sends nothing.
void submitSearch(const FriendsSectionPtr& section, const std::string& text) {
  auto list = section->list();
  if (!list || text == section->searchStringFriends) return;
  section->searchStringFriends = text;
  // Must be raised before the event below: fetchFriends copies the number into its request, and
  // answers carrying an older one are then dropped.
  ++section->searchTag;
  removeRows(*list, {kFriendRow, kNoFriendsRow, kLoadingRow});
  addLoadingRow(*list, text.empty() ? "Fetching friends..." : "Searching users...");
  section->page = 0;
  // A search starts afresh even while a page of the earlier one is still awaited.
  section->isFetching = false;
  section->loadMore = false;
  list->renderPass();
  // The listener set up by addFriendsSection turns this into fetchFriends, which reads the search
  // and page stored above.
  creator::dispatchEvent("getFriends");
}

// Draws the search field and its clearing cross. The field starts with the search in force, so
// drawing the row again keeps the text; the "Search" hint appears only when that is empty.
void renderSearchRow(const std::weak_ptr<FriendsSection>& weak, const widgets::RowEvent& e) {
  auto section = weak.lock();
  if (!section) return;
  const auto& g = core::globals();
  auto bg =
      engine::newRect(g._W / 2, kSearchRowHeight / 2, g._W - 2 * kMargin, kSearchRowHeight - 2 * kMargin, e.view.get());
  bg->setFillColor(1, 1, 1);
  openGLTextfield::TextFieldOptions o;
  o.id = "searchField";
  o.parent = e.view.get();
  o.x = 2 * kMargin + 4;
  o.y = kMargin;
  // Leaves room for the cross: at a screen width of 320 the field runs from 16 to 268 and the
  // cross from 278 to 298.
  o.width = g._W - 4 * kMargin - 44;
  o.height = kSearchRowHeight - 2 * kMargin;
  o.topPadding = 8;  // the one line sits in the middle of the field
  o.font = font("light");
  o.size = 14;
  o.defaultColor = g.UIDefaultTextColor;
  o.defaultLabel = section->searchStringFriends;
  o.initialLabel = "Search";
  o.initialColor = engine::Color{g.UIDefaultTextColor.r, g.UIDefaultTextColor.g, g.UIDefaultTextColor.b, 0.5f};
  o.displayInitialLabel = section->searchStringFriends.empty();
  o.customReturnKey = "search";
  o.hasPreEditAnimation = true;
  o.list = section->options.list;
  o.onInitiatedCallback = [weak](const openGLTextfield::FieldEvent&) {
    auto s = weak.lock();
    if (s && s->options.moveListToRowID) s->options.moveListToRowID(kSearchRow, 150);
  };
  o.onFinishedCallback = [weak](const openGLTextfield::FieldEvent& f) {
    auto s = weak.lock();
    // Leaving the field in any way other than submitting it keeps the list as it is.
    if (!s || !s->current() || f.type != "submitted") return;
    // The field's own editing ends first; the list is rebuilt on the next turn.
    const std::string text = f.text;
    engine::timer::performWithDelay(0, [weak, text] {
      if (auto s = weak.lock(); s && s->current()) submitSearch(s, text);
    });
  };
  openGLTextfield::newTextField({}, o);

  widgets::ButtonOptions clear;
  clear.default_ = "search-clearCross.png";
  clear.over = "search-clearCross-over.png";
  clear.width = clear.height = 20;
  clear.left = g._W - 2 * kMargin - 30;
  clear.top = (kSearchRowHeight - 20) / 2;
  clear.id = "searchClear";
  clear.parent = e.view.get();
  std::weak_ptr<widgets::TableView> list = section->options.list;
  clear.onEvent = [weak, list](const engine::TouchEvent& t) {
    if (t.phase == "moved" && (std::abs(t.x - t.xStart) > 1 || std::abs(t.y - t.yStart) > 1)) {
      if (auto l = list.lock()) l->takeFocus(t);
    } else if (t.phase == "release") {
      // Put off to the next turn because this button belongs to the row that is about to be
      // removed.
      engine::timer::performWithDelay(0, [weak] {
        auto s = weak.lock();
        auto l = s ? s->list() : nullptr;
        auto row = l ? l->findRow(kSearchRow) : nullptr;
        if (!row || !s->current()) return;
        // The search row slides away under the header while the rows below move up into its place.
        slideRows(*l, row->index, kSearchRowHeight, true, [weak] {
          auto s = weak.lock();
          auto l = s ? s->list() : nullptr;
          if (!l || !s->current()) return;
          removeRows(*l, {kSearchRow});
          // Needed although submitSearch has a pass of its own: when no search was in force, the
          // empty text equals the stored one and it returns early, so this pass alone closes the
          // gap.
          l->renderPass();
          submitSearch(s, "");
        });
      });
    }
    return true;
  };
  if (auto button = widgets::newButton(clear)) {
    if (button->defaultLook) button->defaultLook->setFillColor(g.UIDefaultColor);
  }
}

// Opens the search row right under the header. When it is already there, the field is activated
// instead, so the list holds one search row at most.
void onSearchButton(const FriendsSectionPtr& section) {
  auto list = section->list();
  if (!list || !section->current()) return;
  auto header = list->findRow("friendsHeader");
  if (!header) return;
  auto below = list->rowAt(header->index + 1);
  if (below && below->id == kSearchRow) {
    // The field exists only while its row has a view; without one there is nothing to activate.
    if (below->view) {
      auto field = engine::findFirst([](const engine::DisplayObject& d) { return d.id == "searchField"; }, below->view);
      if (auto f = std::dynamic_pointer_cast<openGLTextfield::TextField>(field); f && f->bg.activateTextfield)
        f->bg.activateTextfield();
    }
    return;
  }
  widgets::RowOptions r;
  r.id = kSearchRow;
  r.height = kSearchRowHeight;
  r.rowNr = header->index + 1;
  r.rowColor = core::globals().defaultBgColor;
  std::weak_ptr<FriendsSection> weak = section;
  r.onRender = [weak](const widgets::RowEvent& e) { renderSearchRow(weak, e); };
  r.dontRenderOnTouch = true;
  auto row = list->insertRow(r);
  // It slides in under the header while the rows below come down from where they were.
  slideRows(*list, row->index, -kSearchRowHeight, false, nullptr);
}

// ---- pages ----

void onFriendsPage(const FriendsSectionPtr& section, const Json& answer) {
  // Adds one page to the end of the cards. The loading row goes first, since it stands just before
  // the padding row, where the last card is looked for and the new cards go in.
  auto list = section->list();
  if (!list) return;
  section->isFetching = false;
  // An answer that does not carry "loadMore" counts as the last page, so scrolling does not go on
  // asking.
  section->loadMore = json::boolean(answer, "loadMore", false);
  removeRows(*list, {kLoadingRow});
  // The last card of the earlier page goes on into this one.
  const int end = endOfSection(*list);
  if (auto last = list->rowAt(end - 1); last && last->id == kFriendRow) {
    const int bg = static_cast<int>(json::integer(last->data, "bg", 4, 1, 4));
    // The card is no longer the end: a single card (4) becomes a first one (1), and a last card
    // (3) becomes a middle one (2). It also gets a dividing line and is marked for redrawing.
    last->data["bg"] = bg == 4 ? 1 : 2;
    last->data["hasLine"] = true;
    last->reRender = true;
  }
  const Json friends = json::array(answer, "friends");
  // Read once, so the picture files of one page share the same time in their names.
  const auto seconds = static_cast<int64_t>(creator::currentTime());
  std::weak_ptr<FriendsSection> weak = section;
  for (std::size_t i = 0; i < friends.size(); ++i) {
    const Json& f = friends[i];
    if (!f.is_object()) continue;
    Json data = Json::object();
    data["id"] = json::member(f, "id");
    data["udid"] = json::text(f, "udid");
    data["nickname"] = json::text(f, "nickname");
    data["nicknameLabel"] = shortNickname(json::text(f, "nickname"), core::globals().scaleFrom320);
    // The shape follows the position within this page: one friend gives 4, three friends give 1,
    // 2, 3.
    data["bg"] = friends.size() == 1 ? 4 : i == 0 ? 1 : i + 1 == friends.size() ? 3 : 2;
    data["invited"] = false;
    data["hasLine"] = i + 1 < friends.size();
    const auto file = friendAvatarFile(json::member(f, "id"), seconds);
    // An id that cannot be used in a file name leaves this empty, which makes downloadAvatar
    // settle for the placeholder without a request.
    data["avatarPath"] = file.value_or("");
    data["avatarDir"] = "temporary";
    std::error_code ec;
    // The form with an error code is used so that a failing file check counts as "no picture"
    // instead of throwing.
    data["hasAvatar"] = file && std::filesystem::exists(engine::pathFor(*file, engine::BaseDir::Temporary), ec);
    data["hasDownloaded"] = false;
    data["isDownloading"] = false;
    widgets::RowOptions r;
    r.id = kFriendRow;
    r.data = std::move(data);
    r.height = kFriendRowHeight;
    r.rowColor = core::globals().defaultBgColor;
    r.onRender = [weak](const widgets::RowEvent& e) { renderFriendRow(weak, e); };
    r.dontRenderOnTouch = true;
    r.skipRender = true;
    insertBeforePadding(*list, r);
  }
  if (section->loadMore) {
    addLoadingRow(*list, "");
  } else if (!list->findRow(kFriendRow)) {
    widgets::RowOptions r;
    r.id = kNoFriendsRow;
    r.height = kNoFriendsRowHeight;
    r.rowColor = core::globals().defaultBgColor;
    r.data = {{"text", section->searchStringFriends.empty()
                           ? "You have not added any friends yet. Make new Minecraft buddies today!"
                           : "No friends found"}};
    r.onRender = [](const widgets::RowEvent& e) {
      const auto& g = core::globals();
      engine::TextOptions t;
      t.parent = e.view.get();
      t.text = json::text(e.data, "text");
      t.font = font("regular");
      t.fontSize = 14;
      t.width = g._W - 40;
      t.align = "center";
      t.x = g._W / 2;
      t.y = kNoFriendsRowHeight / 2;
      engine::newText(t)->setFillColor(g.UIDefaultTextColor);
    };
    insertBeforePadding(*list, r);
  }
  // One pass after all the row changes draws the reshaped earlier card together with the new ones.
  list->renderPass();
}

// Requests the page in section->page for the stored search; whoever wants another page sets these
// before dispatching "getFriends".
void fetchFriends(const FriendsSectionPtr& section) {
  if (!section->current()) return;
  // Set before sending, so scrolling while the answer is awaited does not raise the page again.
  section->isFetching = true;
  const auto& g = core::globals();
  const uint64_t tag = section->searchTag;
  std::weak_ptr<FriendsSection> weak = section;
  creator::network_request("getFriends",
                           [weak, tag](const creator::ResponseEvent& e) {
                             // Checking the number first also means that a dropped answer leaves
                             // isFetching alone, which by now belongs to the newer search's
                             // request.
                             auto s = weak.lock();
                             // An answer of an earlier search is dropped: the list now belongs to a newer one.
                             if (!s || tag != s->searchTag) return;
                             onFriendsPage(s, creator::decodeAnswer(e));
                           },
                           {{"searchString", section->searchStringFriends},
                            {"fetchUdid", g.udid},
                            {"section", section->options.section},
                            {"page", section->page},
                            {"udid", g.udid}});
}

}  // namespace

// The invitation request gets its password value from here, so that the marker goes out and not
// the password itself.
std::string invitationPassword(const std::string& realPassword) { return announcedPassword(realPassword); }

// Shortens a nickname to fit a card, with a limit that grows with the screen: 26 characters at
// scale 1, 39 at 1.5. At that length or above, one character fewer than the limit is kept and
// "..." added: 25 characters stay whole, while 26 become 25 and the dots.
std::string shortNickname(std::string_view nickname, float scaleFrom320) {
  const auto n = static_cast<std::size_t>(std::floor(26 * scaleFrom320));
  // Whole UTF-8 characters: a byte that is not a continuation byte starts one.
  std::size_t chars = 0, cut = nickname.size();
  for (std::size_t i = 0; i < nickname.size(); ++i) {
    // "é" is the two bytes C3 A9: C3 starts a character and is counted, A9 is a continuation byte
    // and is skipped.
    if ((static_cast<unsigned char>(nickname[i]) & 0xC0) == 0x80) continue;
    // Remembers the byte where character number n begins; cutting there keeps n - 1 whole
    // characters and cannot split one.
    if (chars + 1 == n) cut = i;
    ++chars;
  }
  if (chars < n || n == 0) return std::string(nickname);
  return std::string(nickname.substr(0, cut)) + "...";
}

// Id 42 at second 1000 gives "av-host-42-1000.jpg". An id that is not a whole number gives
// nothing, because the text becomes part of a path. As the time is in the name, a page loaded in a
// later second uses new files.
std::optional<std::string> friendAvatarFile(const Json& id, int64_t seconds) {
  auto plain = json::wholeNumberId(id);
  if (!plain || !json::isWholeNumberText(*plain)) return std::nullopt;
  return "av-host-" + *plain + "-" + std::to_string(seconds) + ".jpg";
}

// Inserts the header and a loading row and registers the listeners; no request is sent yet. The
// listeners do nothing once the returned section has been released.
FriendsSectionPtr addFriendsSection(widgets::TableView& list, const FriendsSectionOptions& options) {
  auto section = std::make_shared<FriendsSection>();
  section->options = options;
  std::weak_ptr<FriendsSection> weak = section;

  widgets::RowOptions header;
  header.id = "friendsHeader";
  header.isCategory = true;
  header.height = kHeaderHeight;
  header.rowColor = core::globals().defaultBgColor;
  header.onRender = [weak](const widgets::RowEvent& e) {
    const auto& g = core::globals();
    auto text = engine::newText("INVITE FRIENDS", g._W / 2, kHeaderHeight / 2, font("bold"), 12, e.view.get());
    text->setFillColor(g.UIDefaultTextColor);
    widgets::ButtonOptions o;
    o.default_ = "inviteFriends-search.png";
    o.over = "inviteFriends-search-over.png";
    o.width = o.height = 22;
    o.left = g._W - 22 - 10;
    o.top = (kHeaderHeight - 22) / 2;
    o.id = "friendsSearchButton";
    o.parent = e.view.get();
    auto s = weak.lock();
    std::weak_ptr<widgets::TableView> list = s ? s->options.list : std::weak_ptr<widgets::TableView>{};
    o.onEvent = [weak, list](const engine::TouchEvent& t) {
      if (t.phase == "moved" && (std::abs(t.x - t.xStart) > 1 || std::abs(t.y - t.yStart) > 1)) {
        if (auto l = list.lock()) l->takeFocus(t);
      } else if (t.phase == "release") {
        engine::timer::performWithDelay(0, [weak] {
          if (auto s = weak.lock()) onSearchButton(s);
        });
      }
      return true;
    };
    widgets::newButton(o);
  };
  header.skipRender = true;
  list.insertRow(header);
  addLoadingRow(list, "Fetching friends...");

  creator::addRuntimeListener("getFriends", [weak](Json&) {
    if (auto s = weak.lock()) fetchFriends(s);
  });
  // Sent this way, the invitations go out without the "Invited!" alert and without leaving the
  // screen.
  creator::addRuntimeListener("inviteFriends", [weak](Json&) {
    if (auto s = weak.lock()) sendInvitations(s, false);
  });
  // The first page is asked for once the scene change has finished.
  creator::addRuntimeListener("sceneLoaded", [weak](Json& e) {
    // The listener removes itself by the id carried in the event, so later scene changes do not
    // ask for a first page again.
    creator::removeRuntimeListener("sceneLoaded", e.value("self_listenerid", 0));
    if (auto s = weak.lock()) requestFirstPage(s);
  });
  return section;
}

// Does nothing while a request is already under way, so the page is not added twice.
void requestFirstPage(const FriendsSectionPtr& section) {
  if (section && section->current() && !section->isFetching) fetchFriends(section);
}

// Meant to be called as the list scrolls; the checks up front make it cheap to call often.
void onFriendsListScroll(const FriendsSectionPtr& section) {
  if (!section || !section->loadMore || section->isFetching || !section->current()) return;
  auto list = section->list();
  auto pad = list ? list->findRow(kPaddingRow) : nullptr;
  if (!pad) return;
  // The end of the rows is where the padding row begins: the list's bottom padding lets ordinary scrolling
  // reach only its first few pixels, so the padding row itself never comes near.
  const float endOnScreen = list->y + list->getContentPosition() + pad->topOffset;
  if (endOnScreen < core::globals()._H + kPagingReach) {
    // Raised before the event, since fetchFriends sends the page number it finds in the section.
    ++section->page;
    creator::dispatchEvent("getFriends");
  }
}

// The marks exist only in the rows, so friends whose cards a new search has removed are not
// included. Without a list the result is empty.
std::vector<std::string> markedFriends(const FriendsSection& section) {
  std::vector<std::string> udids;
  auto list = section.list();
  if (!list) return udids;
  for (const auto& row : list->rows) {
    if (row->id == kFriendRow && json::boolean(row->data, "invited", false))
      udids.push_back(json::text(row->data, "udid"));
  }
  return udids;
}

// Sends the marked friends together with the hosted room's id. Anything but a definite true from
// isGameCenter stops it, as do a released section and a changed session.
void sendInvitations(const FriendsSectionPtr& section, bool fromButton) {
  if (!section || !section->current() || creator::isGameCenter(false) != true) return;
  const auto& g = core::globals();
  // The invitation says only whether the room needs a password; the invitee types it as every joiner does.
  const std::string password = invitationPassword(json::text(g.hostedServer, "password"));
  creator::network_request("inviteFriends", nullptr,
                           {{"appServersVersionCode", g.appServersVersionCode},
                            {"usersToInvite", markedFriends(*section)},
                            {"password", password},
                            {"nickname", g.nickname},
                            {"roomid", g.hosting_id},
                            {"udid", g.udid}});
  if (!fromButton) return;
  std::weak_ptr<FriendsSection> weak = section;
  creator::showAlert("Invited!", "An invitation has been sent to your friends!", {"Ok"},
                     [weak](const engine::AlertResult&) {
                       // The alert may be answered long after it was shown, so the section and its
                       // session are checked again before leaving the screen.
                       auto s = weak.lock();
                       if (s && s->current() && s->options.leaveScreen) s->options.leaveScreen();
                     });
}

// Shows or hides INVITE by sharing the closing bar's width with it. The bar's child 0 has to be
// the background and child 1 the label, as both are moved by position.
void makeInviteBtn(engine::Group& closeBar, bool show, std::function<void()> onInvite) {
  const auto& g = core::globals();
  auto bg = closeBar.at(0);
  auto label = closeBar.at(1);
  // INVITE stands beside the bar, not in it, so its touches never reach the bar's own CLOSE SERVER.
  engine::Group* holder = closeBar.parent();
  if (!bg || !label || !holder) return;
  auto existing = engine::findFirst([](const engine::DisplayObject& d) { return d.id == "inviteButton"; },
                                    holder->shared_from_this());
  // Already in the wanted state, so repeated calls, such as one for every mark, neither add a
  // second button nor restart the slide.
  if (show == static_cast<bool>(existing)) return;
  const float w = g._W, h = g.tabbarHeight;
  engine::TweenParams half;
  half.time = 320;
  half.transition = engine::easing::outCirc;
  // On a screen 320 wide the background shrinks to 160 centred at 80, covering 0 to 160, and
  // INVITE slides in from 320 to 160 to fill the other half. Hiding restores 320 centred at 160.
  half.width = show ? w / 2 : w;
  half.x = show ? w / 4 : w / 2;
  engine::TweenParams labelMove;
  labelMove.time = 320;
  labelMove.transition = engine::easing::outCirc;
  labelMove.x = show ? w / 4 : w / 2;
  transitions::to(bg, half);
  transitions::to(label, labelMove);
  if (!show) {
    // Renamed while it slides out, so a call to show INVITE during those 320 ms does not find it
    // and makes a new button instead of returning early.
    existing->id = "inviteButtonLeaving";
    engine::TweenParams out;
    out.time = 320;
    out.x = w;
    out.transition = engine::easing::outCirc;
    out.onComplete = [](const engine::ObjectPtr& o) { engine::remove(o); };
    transitions::to(existing, out);
    return;
  }
  widgets::ButtonOptions o;
  o.width = w / 2;
  o.height = h;
  o.left = w;
  o.top = closeBar.y;
  o.id = "inviteButton";
  o.parent = holder;
  o.defaultColor = widgets::ColorList{95 / 255.f, 200 / 255.f, 24 / 255.f};
  o.overColor = widgets::ColorList{76 / 255.f, 160 / 255.f, 19 / 255.f};
  o.label = "INVITE";
  o.font = "bold";
  o.fontSize = 15;
  o.labelColor.default_ = widgets::ColorList{1};
  o.labelColor.over = widgets::ColorList{1};
  o.onRelease = [onInvite](const engine::TouchEvent&) {
    if (onInvite) onInvite();
    return true;
  };
  auto button = widgets::newButton(o);
  engine::TweenParams in;
  in.time = 320;
  in.x = w / 2;
  in.transition = engine::easing::outCirc;
  transitions::to(button, in, true);
}

}  // namespace play::host
