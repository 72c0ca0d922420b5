/*
 * Builds the right menu's list and keeps it current: a search row on top, then friends under an
 * online and an offline header, or the results of a user search. Lists of users arrive as
 * "updateUsersList" events and are merged into the rows already there, so unchanged rows are kept
 * and displaced ones slide. Scrolling near the end or submitting a search requests a page, whose
 * answer comes back as the same event. The pass number marks friends seen in the latest update,
 * the search number rejects late answers, and `fields` on the list holds paging and the users
 * shown.
 */
#include "ui/menu/right_menu.h"

#include <algorithm>
#include <cmath>

#include "core/creator/alerts.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/event_bus.h"
#include "core/creator/request.h"
#include "core/creator/scene_stack.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/runtime.h"
#include "engine/touch.h"
#include "ui/menu/menu.h"
#include "ui/menu/right_menu_internal.h"
#include "ui/openGLTextfield.h"
#include "ui/sceneward.h"

namespace menu {
namespace right {
namespace {

using engine::Json;
namespace json = engine::json;
using widgets::RowEvent;
using widgets::RowPtr;
using widgets::TableView;

constexpr engine::Color kClear{0, 0, 0, 0};
constexpr engine::Color kBackgroundGrey{246 / 255.f, 246 / 255.f, 246 / 255.f};
constexpr float kLogoWidth = 150, kLogoHeight = 68;
constexpr float kFieldHeight = 28;
constexpr double kScrollToTopTime = 200;
constexpr double kFadeInTime = 120;

const char* const kLogInText = "Log in and start making Minecraft friends today!";
const char* const kNoFriendsText = "No friends online.\nStart playing Minecraft and make friends today!";
const char* const kNoUsersText = "No users found. Did you misspell the name?";

engine::Color darker(engine::Color c, float by) {
  return {std::max(0.f, c.r - by), std::max(0.f, c.g - by), std::max(0.f, c.b - by), c.a};
}

// Row ids are JSON values; a missing row or an id that is not a string gives "", which matches
// none of the ids used here.
std::string idOf(const RowPtr& row) { return row && row->id.is_string() ? row->id.get<std::string>() : ""; }

bool isHeader(const RowPtr& row) { return idOf(row) == "headerRow"; }

std::string headerStatus(const RowPtr& row) { return json::string(row->data, "status"); }

std::shared_ptr<engine::Text> label(engine::Group* parent, const std::string& text, float x, float y,
                                    const std::string& role, float size, float wrap = 0) {
  engine::TextOptions o;
  o.parent = parent;
  o.text = text;
  o.x = x;
  o.y = y;
  o.font = creator::layout::font(role);
  o.fontSize = size;
  o.width = wrap;
  o.align = wrap > 0 ? "center" : "left";
  auto t = engine::newText(o);
  t->setFillColor(1, 1, 1);
  return t;
}

// ---- rows other than user rows ----

std::string amountText(const Json& data) {
  // A new header has no amount until its section is merged, so it shows nothing rather than a
  // wrong count. Then 3 with status "online" reads "3 friends online", and 12 with "users" reads
  // "12 users".
  if (!json::has(data, "usersAmount")) return "";
  std::string amount = json::text(data, "usersAmount");
  std::string status = json::string(data, "status");
  if (status == "users") return amount + " users";
  return amount + " friends " + status;
}

void renderHeaderRow(const RowEvent& e) {
  const float w = e.row->width;
  auto band = engine::newRect(0, 0, w, kHeaderRowHeight, e.view.get());
  band->anchorX = band->anchorY = 0;
  auto c = core::globals().UIDefaultColor;
  band->setFillColor(c.r, c.g, c.b, 0.9f);
  auto title =
      label(e.view.get(), json::string(e.data, "upperStatusLabel"), menuLeft() + 18, kHeaderRowHeight / 2, "light", 14);
  title->anchorX = 0;
  auto amount = label(e.view.get(), amountText(e.data), w - 16, kHeaderRowHeight / 2, "lightItalic", 11);
  amount->anchorX = 1;
  amount->setFillColor(0.85f, 0.85f, 0.85f);
  amount->id = "rightMenuHeaderAmount";
}

// The amount shows at once on the header's own view and on the pinned copy of it, when it is this header.
void setHeaderAmount(TableView& list, const RowPtr& header, int amount) {
  // Stored in the row's data first, so a later render of the header shows the same count as the
  // labels rewritten below.
  header->data["usersAmount"] = amount;
  auto rewrite = [&](const widgets::RowViewPtr& view) {
    if (!view) return;
    for (auto& child : view->children())
      if (child->id == "rightMenuHeaderAmount")
        if (auto* t = dynamic_cast<engine::Text*>(child.get())) t->setText(amountText(header->data));
  };
  rewrite(header->view);
  // The pinned header is a view of its own, so it needs the same rewrite, but only while it stands
  // for this header.
  if (list.category && list.category->index == header->index) rewrite(list.category);
}

void renderSpinnerRow(const RowEvent& e) {
  creator::SpriteOptions o;
  o.parent = e.view.get();
  if (auto s = creator::makeSprite(menuCentre(), e.row->height / 2, o)) s->xScale = s->yScale = 0.75f;
}

void renderLoadingRow(const RowEvent& e) {
  auto pair = engine::newGroup(e.view.get());
  creator::SpriteOptions o;
  o.parent = pair.get();
  auto spinner = creator::makeSprite(0, 0, o);
  float spinnerWidth = 0;
  if (spinner) {
    spinner->xScale = spinner->yScale = 0.75f;
    spinnerWidth = spinner->contentWidth();
    spinner->x = spinnerWidth / 2;
  }
  auto text = label(pair.get(), json::string(e.data, "text"), spinnerWidth + 1, 0, "thin", 15);
  text->anchorX = 0;
  float width = spinnerWidth + 1 + text->contentWidth();
  // Both parts are placed from 0 rightwards and measured, then the pair is shifted: a spinner of
  // 30 and a text of 100 make 131, so it starts 65.5 left of the menu's centre.
  pair->x = menuCentre() - width / 2;
  pair->y = e.row->height / 2;
}

void renderNoticeRow(const RowEvent& e) {
  auto text = label(e.view.get(), json::string(e.data, "text"), menuCentre(), e.row->height / 2, "light", 13,
                    core::globals()._W - 100 - 40);
  text->align = "center";
}

void setBasics(widgets::RowOptions& o, const char* id, float height) {
  o.id = id;
  o.height = height;
  o.rowColor = kClear;
  o.lineColor = kClear;
}

void addTextRow(TableView& list, const char* id, float height, const std::string& text, widgets::RowCallback render) {
  widgets::RowOptions o;
  setBasics(o, id, height);
  o.data = {{"text", text}};
  o.onRender = std::move(render);
  list.insertRow(o);
}

void addLoadMoreRow(TableView& list) {
  widgets::RowOptions o;
  setBasics(o, "loadMore", kLoadMoreRowHeight);
  o.onRender = renderSpinnerRow;
  list.insertRow(o);
}

// Row numbers count from 1, so 0 is free to mean that no row matches.
int indexOfFirst(const TableView& list, const std::function<bool(const RowPtr&)>& pred) {
  for (size_t i = 0; i < list.rows.size(); ++i)
    if (pred(list.rows[i])) return static_cast<int>(i) + 1;
  return 0;
}

RowPtr headerFor(const TableView& list, const std::string& status) {
  for (auto& r : list.rows)
    if (isHeader(r) && headerStatus(r) == status) return r;
  return nullptr;
}

RowPtr insertHeader(TableView& list, const std::string& status, int rowNr) {
  widgets::RowOptions o;
  setBasics(o, "headerRow", kHeaderRowHeight);
  o.isCategory = true;
  o.data = {{"status", status}, {"upperStatusLabel", creator::firstToUpper(status)}};
  o.onRender = renderHeaderRow;
  o.rowNr = rowNr;
  o.skipRender = true;
  return list.insertRow(o);
}

void deleteRowsWithIds(TableView& list, std::initializer_list<const char*> ids, double time) {
  // Collected first, because deleteRow changes `list.rows` and would upset the loop over it.
  std::vector<RowPtr> doomed;
  for (auto& r : list.rows)
    for (const char* id : ids)
      if (idOf(r) == id) doomed.push_back(r);
  for (auto& r : doomed) list.deleteRow(r, time);
}

void deleteHeaders(TableView& list) {
  std::vector<RowPtr> headers;
  for (auto& r : list.rows)
    if (isHeader(r)) headers.push_back(r);
  for (auto& r : headers) list.deleteRow(r, kRowAnimTime);
}

// A row's scheduled offset collects the moves of one update; the rows slide from there when it ends.
void addOffset(TableView& list, int fromIndex, float by) {
  // Offsets add up: a row with two user rows inserted above it in one update gets twice
  // -kUserRowHeight and later makes a single slide.
  for (int i = std::max(1, fromIndex); i <= static_cast<int>(list.rows.size()); ++i) {
    auto& f = list.rows[i - 1]->fields;
    f["offset"] = json::number(f, "offset", 0) + by;
  }
}

// Deletes a user row as it fades and lets the rows from its place down slide up into the gap.
void deleteUserRow(TableView& list, const RowPtr& row) {
  // Index and height are read before the deletion; afterwards the row that followed stands at
  // `at`, so the offsets start there.
  int at = row->index;
  float height = row->height;
  list.deleteRow(row, kRowAnimTime);
  addOffset(list, at, height);
}

void runScheduledMoves(TableView& list) {
  for (auto& r : list.rows) {
    float offset = static_cast<float>(json::number(r->fields, "offset", 0));
    // Cleared even for a row without a view, or the next update would add to a stale offset.
    if (r->fields.is_object()) r->fields.erase("offset");
    if (offset == 0 || !r->view) continue;
    float y = r->view->y;
    // The view already stands at its final place; it is put back to where it was and tweened home.
    // With y 300 and offset -50 it starts at 250 and slides down to 300.
    r->view->y = y + offset;
    engine::TweenParams p;
    p.time = kRowAnimTime;
    p.y = y;
    p.transition = engine::easing::outQuad;
    transitions::to(r->view, std::move(p));
  }
}

// ---- merging one section ----

int mergeSection(const StatePtr& state, TableView& list, const std::string& section, const Json& users) {
  auto& fields = list.fields;
  const int page = static_cast<int>(json::integer(fields, "userSearchPage", 0));
  int point;
  // A further search page goes below the last user row shown; a first page or a friends section
  // starts right under its header, or at 2, just below the search row, without one.
  if (page > 0) {
    int lastUser = 0;
    for (auto& r : list.rows)
      if (idOf(r) == "userRow") lastUser = r->index;
    point = lastUser + 1;
  } else {
    auto header = headerFor(list, section);
    point = header ? header->index + 1 : 2;
  }
  int amount = 0;
  for (const Json& user : users) {
    if (!user.is_object()) continue;
    const std::string status = json::text(user, "status");
    // In a friends section users of the other status are passed over, since the same array is
    // merged once per section; search results take every status.
    if (section != "users" && status != section) continue;
    ++amount;
    const std::string key = json::text(user, "id");
    Json& inserted = fields["insertedUsers"];
    const Json& known = json::member(inserted, key);
    // Already shown with the same status: the row stays as it is. Friends get the current pass
    // number, which saves them from dropFriendsNotConfirmed. `point` does not move, so with A at 3
    // a list of A and B puts B at 3 and A at 4.
    if (known.is_object() && json::text(known, "status") == status) {
      if (section != "users") inserted[key]["friendsSession"] = state->passNumber;
      continue;
    }
    if (known.is_object()) {
      if (auto old = findUserRow(list, key)) {
        // A friend whose status changed is taken out and inserted anew. Removing a row above the
        // insertion point shifts that point: a friend leaving row 3 for an offline section
        // starting at 7 is inserted at 6.
        bool above = old->index < point;
        deleteUserRow(list, old);
        if (above) --point;
      }
    }
    Json record = withMenuFields(state, user);
    widgets::RowOptions o;
    setBasics(o, "userRow", kUserRowHeight);
    o.data = record;
    o.rowNr = point;
    o.skipRender = true;
    std::weak_ptr<MenuState> weak = state;
    o.onRender = [weak](const RowEvent& e) {
      if (auto s = weak.lock()) renderUserRow(s, e);
    };
    o.onEvent = [weak](const RowEvent& e) {
      if (auto s = weak.lock()) onUserRowEvent(s, e);
    };
    auto row = list.insertRow(o);
    ++point;
    // The rows below start from where they were before the insertion and slide down by one row.
    addOffset(list, row->index + 1, -kUserRowHeight);
    Json copy = creator::copyTable(record);
    copy["friendsSession"] = state->passNumber;
    inserted[key] = copy;
  }
  return amount;
}

void applyUserList(const StatePtr& state, TableView& list, const Json& users, const std::string& type) {
  if (type == "friends") {
    // The online header goes directly below the search row, a missing offline one directly below
    // the first header; the merges then fill each section. Online comes first, so a friend gone
    // offline keeps the old row until the offline merge moves it.
    if (!headerFor(list, "online")) insertHeader(list, "online", 2);
    if (!headerFor(list, "offline")) {
      int firstHeader = indexOfFirst(list, isHeader);
      insertHeader(list, "offline", firstHeader + 1);
    }
    int online = mergeSection(state, list, "online", users);
    int offline = mergeSection(state, list, "offline", users);
    if (auto h = headerFor(list, "online")) setHeaderAmount(list, h, online);
    if (auto h = headerFor(list, "offline")) setHeaderAmount(list, h, offline);
  } else {
    if (!headerFor(list, "users")) insertHeader(list, "users", 2);
    int amount = mergeSection(state, list, "users", users);
    if (auto h = headerFor(list, "users")) setHeaderAmount(list, h, amount);
  }
}

void dropFriendsNotConfirmed(const StatePtr& state, TableView& list) {
  Json& inserted = list.fields["insertedUsers"];
  if (!inserted.is_object()) return;
  // Keys are gathered before erasing, since erasing would invalidate the iterator. A friend is
  // gone when the stamp is not the current pass: after an update in pass 4, a "loading" in pass 5
  // stamps nobody and so clears every friend.
  std::vector<std::string> gone;
  for (auto it = inserted.begin(); it != inserted.end(); ++it)
    if (json::integer(it.value(), "friendsSession", -1) != state->passNumber) gone.push_back(it.key());
  for (const auto& key : gone) {
    if (auto row = findUserRow(list, key)) deleteUserRow(list, row);
    inserted.erase(key);
  }
}

void apply(const StatePtr& state, TableView& list, const Json& event, const std::string& type) {
  auto& fields = list.fields;
  const bool loadMore = json::boolean(event, "loadMore", false);
  fields["loadMore"] = loadMore;
  fields["usersType"] = type;
  // The placeholders and the load-more row go first, without animation; the latter is added again
  // near the end when more pages remain.
  deleteRowsWithIds(list, {"logInRow", "noFriendsOnline", "loadingFriends", "loadMore"}, 0);
  const Json& users = json::member(event, "users");
  const bool friends = type != "usersSearch";
  // `users` is either the string "loading" or an array. Anything else, a missing member included,
  // is treated like an empty array and gives the notice.
  if (users == "loading") {
    deleteHeaders(list);
    addTextRow(list, "loadingFriends", kLoadingRowHeight, friends ? "Fetching friends" : "Fetching users",
               renderLoadingRow);
  } else if (!users.is_array() || users.empty()) {
    deleteHeaders(list);
    addTextRow(list, "noFriendsOnline", kNoticeRowHeight, friends ? kNoFriendsText : kNoUsersText, renderNoticeRow);
  } else {
    applyUserList(state, list, users, friends ? "friends" : "usersSearch");
  }
  // Gives the new rows their views, which runScheduledMoves needs because it skips rows without
  // one.
  list.renderPass();
  if (loadMore) addLoadMoreRow(list);
  if (friends) dropFriendsNotConfirmed(state, list);
  runScheduledMoves(list);
  // Raised last, so that the merge and the dropping above compare against the same number.
  ++state->passNumber;
}

// ---- search row ----

void applyStretch(const StatePtr& state) {
  auto list = state->liveList();
  if (!list || list->rows.empty() || idOf(list->rows.front()) != "searchRow") return;
  auto view = list->rows.front()->view;
  if (!view) return;
  engine::DisplayObject* stretch = nullptr;
  engine::DisplayObject* logo = nullptr;
  for (auto& c : view->children()) {
    if (c->id == "rightMenuSearchStretch") stretch = c.get();
    if (c->id == "rightMenuLogo") logo = c.get();
  }
  // How far the list is pulled down past its top limit; 0 or less when it is at rest or scrolled
  // up.
  const float p = list->getContentPosition() - list->topPadding;
  if (stretch) {
    // The band keeps its lower edge and grows upwards: pulled by half the row's height it is
    // scaled to 1.5 and moved up by that half, filling the gap.
    float s = std::max(1.f, 1 + p / kSearchRowHeight);
    stretch->xScale = 1;
    stretch->yScale = s;
    stretch->y = p > 0 ? -p : 0;
  }
  if (logo) {
    // The logo reaches full size after 0.95 * 68 = 64.6 units; at 32.3 it is half size and half
    // opaque, centred in the gap. Unpulled it is hidden by alpha 0, with a small scale in place of
    // 0.
    float s = p > 0 ? std::min(p / (0.95f * kLogoHeight), 1.f) : 0;
    logo->xScale = logo->yScale = s == 0 ? 0.01f : s;
    logo->alpha = s;
    logo->y = p > 0 ? -p / 2 : 0;
  }
}

void startStretchTimer(const StatePtr& state) {
  applyStretch(state);
  engine::timer::cancel(state->stretchTimer);
  auto list = state->liveList();
  double bound = list && list->content ? list->content->moveToBoundsAnimTime : 220;
  // One call per frame of 16.6 ms for the whole snap-back: 220 ms gives 13.3, rounded up to 14
  // calls.
  int repeats = static_cast<int>(std::ceil(bound / 16.6));
  std::weak_ptr<MenuState> weak = state;
  state->stretchTimer = engine::timer::performWithDelay(
      1,
      [weak] {
        auto s = weak.lock();
        if (s && s->current()) applyStretch(s);
      },
      repeats);
}

void renderSearchRow(const StatePtr& state, const RowEvent& e) {
  const auto& g = core::globals();
  const float w = e.row->width;
  const float fieldWidth = menuWidth() - 30;
  auto stretch = engine::newGroup(e.view.get());
  stretch->id = "rightMenuSearchStretch";
  auto band = engine::newRect(w / 2, 0, w, kSearchRowHeight, stretch.get());
  band->anchorY = 0;
  band->setFillColor(g.UIDefaultColor);

  if (auto logo =
          engine::newImageRect("rightMenuLogo.png", engine::BaseDir::Resource, kLogoWidth, kLogoHeight, e.view.get())) {
    logo->id = "rightMenuLogo";
    logo->x = menuCentre();
    logo->y = 0;
    logo->xScale = logo->yScale = 0.001f;
    logo->alpha = 0;
  }

  creator::SliceOptions slices;
  slices.filename = "menu-searchfield-slice";
  slices.width = 10;
  slices.height = kFieldHeight;
  slices.resWidth = fieldWidth;
  slices.resHeight = kFieldHeight;
  slices.slices = 3;
  openGLTextfield::TextFieldOptions o;
  o.id = "menuSearchUserField";
  // The field is placed by its top-left corner.
  o.x = menuCentre() - fieldWidth / 2;
  o.y = (kSearchRowHeight - kFieldHeight) / 2;
  o.width = fieldWidth;
  o.height = kFieldHeight;
  o.boxType = "textfield";
  o.list = state->liveList();
  o.size = 13;
  o.font = creator::layout::font("light");
  o.initialFont = creator::layout::font("lightItalic");
  o.topPadding = 3;
  o.leftPadding = 26;
  o.textAdditionalWidth = -34;
  o.textfieldAdditionalWidth = 8;
  o.textfieldTopPadding = -1;
  // runSearch has the row rendered again, so the field starts from the current search text and
  // shows the hint only when that is empty.
  o.defaultLabel = state->searchText;
  o.defaultColor = {1, 1, 1, 1};
  o.initialLabel = "Search all users...";
  o.initialColor = engine::Color{1, 1, 1, 0.5f};
  o.displayInitialLabel = state->searchText.empty();
  o.customReturnKey = "search";
  std::weak_ptr<MenuState> weak = state;
  o.onFinishedCallback = [weak](const openGLTextfield::FieldEvent& fe) {
    auto s = weak.lock();
    if (s && fe.type == "submitted") runSearch(s, fe.text);
  };
  auto field = openGLTextfield::newTextField({slices, ""}, o);
  field->id = "menuSearchUserField";
  e.view->insert(field);
  const float fieldLeft = menuCentre() - fieldWidth / 2;

  if (auto glass = engine::newImageRect("search-magnifyer.png", engine::BaseDir::Resource, 14, 14, e.view.get())) {
    glass->xScale = -1;
    glass->alpha = 0.75f;
    // The glass is 14 wide and centred 19 from the field's left edge, so it ends at 26, where the
    // text begins.
    glass->x = fieldLeft + 26 - 7;
    glass->y = kSearchRowHeight / 2;
  }

  widgets::ButtonOptions b;
  b.width = b.height = 25;
  b.default_ = "search-clearCross.png";
  b.over = "search-clearCross-over.png";
  b.left = fieldLeft + fieldWidth - 5 - 25;
  b.top = kSearchRowHeight / 2 - 25.f / 2;
  b.id = "rightMenuClearSearch";
  b.parent = e.view.get();
  std::weak_ptr<openGLTextfield::TextField> weakField = field;
  b.onEvent = [weak, weakField](const engine::TouchEvent& te) {
    auto s = weak.lock();
    if (!s) return true;
    if (te.phase == "moved") {
      // A finger that wanders more than 2 units means to scroll, so the touch is passed to the
      // list and the button does not swallow it.
      if (std::abs(te.x - te.xStart) > 2 || std::abs(te.y - te.yStart) > 2)
        if (auto list = s->liveList()) list->takeFocus(te);
    } else if (te.phase == "release") {
      if (auto f = weakField.lock()) f->setText(std::nullopt);
      runSearch(s, "");
    }
    return true;
  };
  widgets::newButton(b);
}

void addSearchRow(const StatePtr& state, TableView& list) {
  widgets::RowOptions o;
  setBasics(o, "searchRow", kSearchRowHeight);
  std::weak_ptr<MenuState> weak = state;
  o.onRender = [weak](const RowEvent& e) {
    if (auto s = weak.lock()) renderSearchRow(s, e);
  };
  // This must be the first row: headers are inserted from 2, applyStretch looks at the front row
  // and runSearch deletes all others.
  list.insertRow(o);
}

// ---- the list ----

void onListEvent(const StatePtr& state, const widgets::ScrollEvent& e) {
  auto list = state->liveList();
  if (!list) return;
  auto& fields = list->fields;
  // Scroll events come in quick succession; `isFetching` keeps them from asking for another page
  // while one is on its way.
  if (json::boolean(fields, "loadMore", false) && !json::boolean(fields, "isFetching", false)) {
    // Lower edge of the content on the screen; the next page is fetched before this edge comes
    // into view, kPagingDistance early.
    const float end = list->getContentPosition() + list->virtualContentHeight.value_or(0);
    if (end < core::globals()._H + kPagingDistance) {
      fields["userSearchPage"] = json::integer(fields, "userSearchPage", 0) + 1;
      fetchUsers(state, state->searchNumber);
    }
  }
  if (e.type == "contentTouch" && e.phase == "press") engine::timer::cancel(state->stretchTimer);
  if (e.type == "contentTouch" && e.phase == "moved") applyStretch(state);
  if (e.type == "movingToTopLimit" || e.type == "scrollToY") startStretchTimer(state);
}

widgets::TableViewPtr makeList(const StatePtr& state, engine::Group* parent) {
  const auto& g = core::globals();
  widgets::TableViewOptions o;
  o.id = "rightMenuList";
  o.top = g.statusBarHeight + g.toolbarHeight;
  o.left = 0;
  o.width = g._W;
  // Between toolbar and tab bar: on a 568 high screen with bars of 20, 44 and 50 the list is 568 -
  // 64 - 50 = 454 high. It spans the full width, with row contents placed in the menu's part by
  // menuLeft and menuCentre.
  o.height = g._H - o.top - g.tabbarHeight;
  o.hideBackground = true;
  o.isCropped = true;
  o.hideScrollBar = true;
  o.topPadding = 0;
  o.noLines = true;
  std::weak_ptr<MenuState> weak = state;
  o.listener = [weak](const widgets::ScrollEvent& e) {
    if (auto s = weak.lock()) onListEvent(s, e);
  };
  auto list = widgets::newTableView(o);
  parent->insert(list);
  list->fields = {{"isFetching", false},   {"rowAnimTime", kRowAnimTime},     {"userSearchPage", 0},
                  {"isUserSearch", false}, {"insertedUsers", Json::object()}, {"loadMore", false},
                  {"usersType", "friends"}};
  return list;
}

// Between the skeleton's grey backdrop and its background image: the band in a shade of the brand colour below
// the toolbar.
void makeBand(MenuGroup& group) {
  const auto& g = core::globals();
  const bool small = g._W < 320 || g._H < 568;
  const float bw = small ? 320 : g._W;
  const float bandTop = g.statusBarHeight + g.toolbarHeight;
  auto band = engine::newRect(g._W, g._H, bw, g._H - bandTop, nullptr);
  band->anchorX = 1;
  band->anchorY = 1;
  band->setFillColor(darker(g.UIDefaultColor, 0.05f));
  int at = group.bgImage ? group.back->indexOf(group.bgImage.get()) : group.back->numChildren();
  group.back->insert(at, band);
}

void makeTitleStrip(const StatePtr& state, MenuGroup& group) {
  const auto& g = core::globals();
  auto strip = engine::newRect(0, g.statusBarHeight, g._W, g.toolbarHeight, group.front.get());
  strip->anchorX = strip->anchorY = 0;
  strip->setFillColor(g.UIDefaultColor);
  strip->id = "rightMenuTitleStrip";
  std::weak_ptr<MenuState> weak = state;
  std::weak_ptr<engine::DisplayObject> weakStrip = strip;
  strip->addTouchListener([weak, weakStrip](const engine::TouchEvent& e) {
    auto self = weakStrip.lock();
    if (!self) return true;
    if (e.phase == "began") {
      engine::rt().touch().setFocus(self, e.id);
    } else if (e.phase == "ended" || e.phase == "cancelled") {
      engine::rt().touch().setFocus(nullptr, e.id);
      auto s = weak.lock();
      if (auto list = s ? s->liveList() : nullptr) list->scrollToY(list->topPadding, kScrollToTopTime);
    }
    return true;
  });

  const float middle = g.statusBarHeight + g.toolbarHeight / 2;
  auto title = engine::newGroup(group.front.get());
  auto friends = label(title.get(), "Friends", 0, 0, "regular", 20);
  friends->anchorX = 0;
  auto list = label(title.get(), "List", friends->contentWidth() + 4, -0.5f, "thin", 20);
  list->anchorX = 0;
  const float width = friends->contentWidth() + 4 + list->contentWidth();
  title->x = menuCentre() - width / 2;
  title->y = middle;
}

void firstContent(const StatePtr& state) {
  const auto& g = core::globals();
  auto list = state->liveList();
  if (!list) return;
  if (creator::isGameCenter(false) != true) {
    addTextRow(*list, "logInRow", kLogInRowHeight, kLogInText, renderNoticeRow);
    return;
  }
  if (g.onlineFriends == "loading") {
    applyUsersUpdate(state, {{"users", "loading"}, {"usersType", "friends"}});
    return;
  }
  std::weak_ptr<MenuState> weak = state;
  // Filled once the scene change has finished, so the rows' fade-ins are seen.
  auto fired = std::make_shared<bool>(false);
  // Runs once: the flag guards against a repeated event and the listener removes itself by the id
  // the event carries. The friends are read when it fires, so changes during the scene change are
  // included.
  creator::addRuntimeListener("sceneLoaded", [weak, fired](Json& e) {
    if (*fired) return;
    *fired = true;
    creator::removeRuntimeListener("sceneLoaded", static_cast<int>(json::integer(e, "self_listenerid", 0)));
    auto s = weak.lock();
    if (s && s->current()) applyUsersUpdate(s, {{"users", core::globals().onlineFriends}, {"usersType", "friends"}});
  });
}

}  // namespace

// False once the app has moved on to another session, which stops late timers and callbacks from
// touching this list.
bool MenuState::current() const { return core::globals().session == session; }

widgets::TableViewPtr MenuState::liveList() const {
  auto l = list.lock();
  // A list that still has owners but was taken off the display counts as gone, so callers need a
  // single null test.
  return l && !l->isRemoved() ? l : nullptr;
}

// With a 320 wide screen the menu spans 100 to 320 and its centre is 210.
float menuLeft() { return core::globals()._W - menuWidth(); }
float menuCentre() { return core::globals()._W - menuWidth() / 2; }

RowPtr findUserRow(const TableView& list, const std::string& id) {
  for (auto& r : list.rows)
    if (idOf(r) == "userRow" && json::text(r->data, "id") == id) return r;
  return nullptr;
}

void applyUsersUpdate(const StatePtr& state, const Json& event) {
  auto list = state->liveList();
  if (!list) return;
  const std::string type = json::string(event, "usersType", "friends");
  const bool searching = json::boolean(list->fields, "isUserSearch", false);
  // While a search is shown only its own pages apply; the friends of the background refresh wait.
  if (!searching || type == "usersSearch") apply(state, *list, event, type);
  // Ends the fetch that brought this update, whatever it held, so that scrolling can ask for the
  // next page.
  if (auto l = state->liveList()) l->fields["isFetching"] = false;
}

void runSearch(const StatePtr& state, const std::string& text) {
  auto list = state->liveList();
  if (!list || text == state->searchText) return;
  state->searchText = text;
  auto& fields = list->fields;
  fields["userSearchPage"] = 0;
  // Has to go with the rows: mergeSection would otherwise take these users for shown and insert
  // nothing.
  fields["insertedUsers"] = Json::object();
  while (list->rows.size() > 1) list->deleteRow(list->rows.back(), 0);
  // Answers to the earlier search carry the old number and are dropped.
  ++state->searchNumber;
  if (!list->rows.empty()) list->rows.front()->reRender = true;
  list->renderPass();
  if (text.empty()) {
    // Set before the event, because applyUsersUpdate ignores friends while a search is on.
    fields["isUserSearch"] = false;
    creator::dispatchEvent("updateUsersList", {{"users", core::globals().onlineFriends}, {"usersType", "friends"}});
    return;
  }
  fields["isUserSearch"] = true;
  creator::dispatchEvent("updateUsersList", {{"users", "loading"}, {"usersType", "usersSearch"}});
  fetchUsers(state, state->searchNumber);
}

void fetchUsers(const StatePtr& state, int searchNumber) {
  auto list = state->liveList();
  if (!list) return;
  list->fields["isFetching"] = true;
  const int64_t page = json::integer(list->fields, "userSearchPage", 0);
  std::weak_ptr<MenuState> weak = state;
  // A page that failed, or that cannot be read, steps the page back and frees the pager, so that the next
  // scroll asks for the same page again instead of the list waiting for ever.
  auto giveBack = [weak, searchNumber] {
    auto s = weak.lock();
    auto l = s ? s->liveList() : nullptr;
    if (!l || !s->current() || s->searchNumber != searchNumber) return;
    l->fields["isFetching"] = false;
    // onListEvent raises the page before it fetches: if page 3 fails it goes back to 2, and the
    // next scroll asks for 3. The first page stays at 0.
    l->fields["userSearchPage"] = std::max<int64_t>(0, json::integer(l->fields, "userSearchPage", 0) - 1);
  };
  creator::network_request(
      "getUsers",
      creator::RequestCallback(
          [weak, searchNumber, page, giveBack](const creator::ResponseEvent& e) {
            auto s = weak.lock();
            if (!s || s->searchNumber != searchNumber) return;
            Json answer = engine::parseJson(e.response);
            const Json& users = json::member(answer, "users");
            if (!users.is_array()) {
              // An unreadable first page is sent on as an empty list, which replaces the loading
              // row with a notice; a later page leaves the rows shown as they are.
              if (page > 0) {
                giveBack();
              } else {
                creator::dispatchEvent("updateUsersList", {{"users", Json::array()}, {"usersType", "usersSearch"}});
              }
              return;
            }
            creator::dispatchEvent("updateUsersList", {{"users", users},
                                                       {"usersType", "usersSearch"},
                                                       {"loadMore", json::boolean(answer, "loadMore", false)}});
          },
          [giveBack](const creator::ResponseEvent&) { giveBack(); }),
      {{"searchString", state->searchText}, {"page", page}, {"udid", core::globals().udid}});
}

void goToScene(const Json& push, const std::string& scene, const std::string& effect) {
  // Sent first so that the menu's listeners are gone before the scene changes.
  creator::dispatchEvent("clearLocalTimersAndListeners");
  Json values = push;
  values["prevScene"] = sceneward::getCurrScene();
  creator::sceneStack::insert(values);
  sceneward::changeScene(scene, effect);
}

void closeMenuThen(const StatePtr& state, std::function<void()> then) {
  auto everything = state->everything.lock();
  if (!everything) return;
  menu::closeMenuThen(everything, "right", std::move(then));
}

}  // namespace right

MenuGroupPtr createRightMenu(const EverythingPtr& everything, const RightMenuOptions& options) {
  using namespace right;
  auto state = std::make_shared<MenuState>();
  state->session = core::globals().session;
  state->everything = everything;

  SkeletonOptions skeleton;
  skeleton.backdropColor = kBackgroundGrey;
  skeleton.bgImage = "rightMenuBg.png";
  skeleton.lineHeight = options.lineHeight;
  auto group = makeMenuSkeleton(everything, "right", skeleton);
  group->id = "rightMenu";
  state->group = group;
  makeBand(*group);
  makeTitleStrip(state, *group);

  group->list = makeList(state, group->back.get());
  // Set before the search row is added, as rendering that row reads the list from the state.
  state->list = group->list;
  addSearchRow(state, *group->list);

  std::weak_ptr<MenuState> weak = state;
  // This listener and the clean-up below hold the state strongly, while the callbacks of the list
  // hold it weakly; without them it could vanish when this function returns.
  creator::addRuntimeListener("updateUsersList", [state](Json& e) { applyUsersUpdate(state, e); });
  firstContent(state);

  buildBottomBar(state, *group);
  creator::addRuntimeListener("updateOnlineStatus", [weak](Json&) {
    auto s = weak.lock();
    if (s) drawStatusText(s);
  });
  creator::addRuntimeListener("updateNewPMs", [weak](Json&) {
    if (auto s = weak.lock()) onNewPMs(s);
  });

  makeEdgeStrip(everything, "right");

  // Removing the listeners also lets go of the state they hold. "sceneLoaded" is among them for a
  // menu cleared before its first friends were filled in; this listener removes itself by its own
  // id.
  creator::addRuntimeListener("clearLocalTimersAndListeners", [state](Json& e) {
    engine::timer::cancel(state->stretchTimer);
    for (const char* name : {"sceneLoaded", "updateNewPMs", "updateUsersList", "updateOnlineStatus"})
      creator::removeRuntimeListener(name);
    creator::removeRuntimeListener("clearLocalTimersAndListeners",
                                   static_cast<int>(json::integer(e, "self_listenerid", 0)));
  });
  return group;
}

}  // namespace menu
