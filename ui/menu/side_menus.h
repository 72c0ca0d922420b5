#pragma once
// Both side menus behind a scene's sliding content, as every scene with the menus builds them.
#include "ui/menu/left_menu.h"
#include "ui/menu/right_menu.h"

namespace menu {

/// Builds the left and then the right menu for `everything`, inserts each into `root` and sends it to the back,
/// so both lie behind the content.
void addSideMenus(engine::Group& root, const EverythingPtr& everything, const RightMenuOptions& rightOptions = {});

}  // namespace menu
