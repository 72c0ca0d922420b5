#include "ui/menu/right_menu.h"

namespace menu {

engine::GroupPtr createRightMenu(const engine::GroupPtr& everything, const RightMenuOptions& options) {
  auto group = engine::newGroup(nullptr);
  return group;
}

void addNewMessageMarker(const engine::GroupPtr& buttonGroup) {}

}  // namespace menu
