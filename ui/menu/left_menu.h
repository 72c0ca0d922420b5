#pragma once
// The left side menu: the statistics ticker across the top, the user's own block (avatar, name or "Log in",
// and the counters FRIENDS, NOTICES and INVITES), the sections of the app, the feedback entry, and banners
// announcing users who have just signed in. It is one list, rebuilt with every scene, and keeps itself current
// from app events while its scene is shown. Every entry that leads somewhere closes the menu first.
#include <optional>
#include <string>

#include "engine/json.h"
#include "ui/menu/menu.h"

namespace menu {

/// Options of createLeftMenu.
struct LeftMenuOptions {
  /// Height of the hairline at the right edge of `everything`; absent: the screen height.
  std::optional<float> lineHeight;
};

/// Builds the left menu behind `everything`, sets `_leftMenu` and `_slideToRevealLeft` on it, and returns the
/// menu group; the caller inserts it into its root group and sends it to the back.
MenuGroupPtr createLeftMenu(const EverythingPtr& everything, const LeftMenuOptions& options = {});

/// After an opening of the left menu: adds the first-open hint to the menu group unless it was dismissed once
/// or `voiceFix` is set.
void showFirstOpenHintIfDue(const MenuGroupPtr& leftMenu);

/// The text of a sign-in banner: the nickname, and the user's sign-in phrase after a blank when
/// `signInMessages` has one for `signInMessage` (a number, 1-based; anything else: no phrase).
std::string signInBannerText(const engine::Json& user);

/// The own avatar's cache file name for the current `menuAvatarVersion`.
std::string leftMenuAvatarFile();

}  // namespace menu
