#pragma once
// The right side menu, the app's social drawer: the friends list split into online and offline, the search
// over all users page by page, the bottom bar with the messages button, the social options and the online
// status, and the unread-message mark of the corner button that opens the menu.
//
// The menu lies behind the scene's sliding group `everything` and shows when that group slides left by
// menuWidth(). It follows the app events "updateUsersList" (friends from the background refresh, and the
// menu's own search pages) and "updateNewPMs", and moves single rows instead of rebuilding the list.
#include <optional>

#include "engine/display.h"
#include "ui/menu/menu.h"

namespace menu {

/// Options of createRightMenu.
struct RightMenuOptions {
  /// Height of the hairline the menu puts on the left edge of `everything`; absent: the screen height.
  std::optional<float> lineHeight;
};

/// Builds the right menu for `everything` and returns its group (fields `back`, `front` and `list`). It sets
/// `_rightMenu` and `_slideToRevealRight` on `everything` and puts the hairline and the right edge strip into
/// it; the caller inserts the returned group into its root group and sends it to the back.
MenuGroupPtr createRightMenu(const EverythingPtr& everything, const RightMenuOptions& options = {});

/// Gives the right corner button's group its unread-message mark: a pulsing mark and a count badge shown while
/// the shared `newPMs` is not empty, redrawn on every "updateNewPMs" and stopped on
/// "clearLocalTimersAndListeners". The button is the first widgets::Button in the group.
void addNewMessageMarker(const engine::GroupPtr& buttonGroup);

}  // namespace menu
