#pragma once
// What the right menu's files share: the menu group, the per-visit state, the sizes of its rows and the steps
// that one file builds and another calls.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "engine/display.h"
#include "engine/json.h"
#include "engine/timer.h"
#include "ui/menu/menu.h"
#include "ui/widgets/button.h"
#include "ui/widgets/table_view.h"

namespace menu::right {

// Row heights by row id.
constexpr float kSearchRowHeight = 54;
constexpr float kHeaderRowHeight = 24;
constexpr float kUserRowHeight = 60;
constexpr float kLoadMoreRowHeight = 30;
constexpr float kLoadingRowHeight = 42;
constexpr float kNoticeRowHeight = 56;
constexpr float kLogInRowHeight = 42;

/// Every row move and every fading deletion, in ms.
constexpr double kRowAnimTime = 320;
/// A search page is fetched once the end of the rows comes this close below a screen height.
constexpr float kPagingDistance = 400;
/// A swipe released this far to the left (or further) opens the private conversation.
constexpr float kOpenConversationDistance = 68;

/// One visit's menu state, shared by the list's callbacks and the app-event listeners.
struct MenuState {
  int64_t session = 0;  ///< the scene counter when the menu was built
  std::weak_ptr<Everything> everything;
  std::weak_ptr<MenuGroup> group;
  std::weak_ptr<widgets::TableView> list;
  /// The bottom bar's messages button, its badge and the status text.
  std::weak_ptr<widgets::Button> pmButton;
  engine::GroupPtr pmBadge;
  engine::GroupPtr statusText;
  std::string searchText;  ///< the submitted search text; "" shows the friends
  int searchNumber = 0;    ///< increased by every new search; older pages are dropped
  int passNumber = 0;      ///< increased after every applied update
  float swipeDx = 0;       ///< horizontal distance remembered for the current row touch
  bool swiping = false;    ///< the current row touch has become a swipe
  engine::TimerPtr stretchTimer;
  std::mt19937 random{20251229};

  /// True while the scene that built the menu is the current one.
  bool current() const;
  /// The list while it is shown.
  widgets::TableViewPtr liveList() const;
};
using StatePtr = std::shared_ptr<MenuState>;

/// The menu's left edge on screen (the screen width less menuWidth) and its centre.
float menuLeft();
float menuCentre();

// ---- list (right_menu.cpp) ----
/// Applies an "updateUsersList" event to the list.
void applyUsersUpdate(const StatePtr& state, const engine::Json& event);
/// Runs a search for a submitted text ("" goes back to the friends).
void runSearch(const StatePtr& state, const std::string& text);
/// Asks the backend for the current search page.
void fetchUsers(const StatePtr& state, int searchNumber);
/// The row record of a user row by the user's id text, or null.
widgets::RowPtr findUserRow(const widgets::TableView& list, const std::string& id);

// ---- user rows (right_menu_rows.cpp) ----
/// Draws a user row into its view.
void renderUserRow(const StatePtr& state, const widgets::RowEvent& e);
/// The row events of a user row.
void onUserRowEvent(const StatePtr& state, const widgets::RowEvent& e);
/// The user record with the fields the menu adds to every shown user.
engine::Json withMenuFields(const StatePtr& state, engine::Json user);
/// The address an avatar of user `id` is downloaded from, or "" when the id may not become part of a path.
std::string avatarUrl(const engine::Json& id);

// ---- bottom bar (right_menu_bar.cpp) ----
/// Builds the bottom bar into the menu's front layer.
void buildBottomBar(const StatePtr& state, MenuGroup& group);
/// Draws the status text ("You are Online" / "Offline") again.
void drawStatusText(const StatePtr& state);
/// Draws the messages badge again from the shared newPMs.
void drawPmBadge(const StatePtr& state);
/// The menu's "updateNewPMs": row fonts and the messages badge.
void onNewPMs(const StatePtr& state);

/// Changes scene after the usual clean-up dispatch and the push of the scene properties.
void goToScene(const engine::Json& push, const std::string& scene, const std::string& effect);
/// Closes the menu (a normal close) and runs `then` when it has closed.
void closeMenuThen(const StatePtr& state, std::function<void()> then);

}  // namespace menu::right
