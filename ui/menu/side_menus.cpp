/*
 * Each menu goes to the back after insertion, so the right one, added last, ends up beneath the
 * left.
 */
#include "ui/menu/side_menus.h"

namespace menu {

void addSideMenus(engine::Group& root, const EverythingPtr& everything, const RightMenuOptions& rightOptions) {
  auto leftMenu = createLeftMenu(everything);
  root.insert(leftMenu);
  leftMenu->toBack();
  auto rightMenu = createRightMenu(everything, rightOptions);
  root.insert(rightMenu);
  rightMenu->toBack();
}

}  // namespace menu
