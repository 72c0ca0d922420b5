/*
 * Hands the menu's back button a release handler that holds its own copies of the opener's name
 * and the keys to pop, so it stays usable after the building function returns.
 */
#include "social/settings/back_button.h"

#include <functional>
#include <utility>

#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "ui/menu/menu.h"
#include "ui/sceneward.h"

namespace social {

namespace {
constexpr float kBackButtonLeft = 10;
}  // namespace

void addBackButton(creator::Toolbar& toolbar, const std::string& id, const std::string& prevScene,
                   std::vector<std::string> popKeys) {
  menu::createBackButton(*toolbar.contents, toolbar.yCenter, id, kBackButtonLeft, false,
                         [prevScene, popKeys = std::move(popKeys)](const engine::TouchEvent&) {
                           // The target was captured at build, so popping `prevScene` here doesn't
                           // change where the button leads.
                           creator::sceneStack::remove(popKeys);
                           creator::dispatchEvent("clearLocalTimersAndListeners");
                           sceneward::changeScene(prevScene, "toRightNew");
                           return true;
                         });
}

}  // namespace social
