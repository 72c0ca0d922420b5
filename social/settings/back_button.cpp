#include "social/settings/back_button.h"

#include <functional>
#include <utility>

#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "ui/sceneward.h"
#include "ui/widgets/button.h"

namespace social {

namespace {
constexpr float kBackButtonSize = 40;
constexpr float kBackButtonLeft = 10;
}  // namespace

void addBackButton(creator::Toolbar& toolbar, const std::string& id, const std::string& prevScene,
                   std::vector<std::string> popKeys) {
  widgets::ButtonOptions b;
  b.id = id;
  b.width = b.height = kBackButtonSize;
  b.default_ = "back.png";
  b.over = "back-over.png";
  b.left = kBackButtonLeft;
  b.top = toolbar.yCenter - kBackButtonSize / 2;
  b.parent = toolbar.contents.get();
  b.onRelease = std::function<bool(const engine::TouchEvent&)>(
      [prevScene, popKeys = std::move(popKeys)](const engine::TouchEvent&) {
        creator::sceneStack::remove(popKeys);
        creator::dispatchEvent("clearLocalTimersAndListeners");
        sceneward::changeScene(prevScene, "toRightNew");
        return true;
      });
  widgets::newButton(b);
}

}  // namespace social
