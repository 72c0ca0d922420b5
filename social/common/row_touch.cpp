#include "social/common/row_touch.h"

#include <memory>

#include "engine/timer.h"

namespace social::common {

namespace {
constexpr double kShadeClearMs = 100;
}

bool shadeRowTouch(const widgets::RowEvent& e, const std::function<void()>& action) {
  auto background = e.background ? e.background : (e.view ? e.view->background : nullptr);
  if (background) background->setFillColor(0, 0, 0, 0.1f);
  if (e.phase != "tap" && e.phase != "release") return false;
  std::weak_ptr<engine::Rect> weak = background;
  // The row keeps its own colour under the shade; a view dropped meanwhile is left alone.
  const engine::Color rest = e.row ? e.row->rowColor() : engine::Color{1, 1, 1, 1};
  engine::timer::performWithDelay(kShadeClearMs, [weak, rest] {
    auto bg = weak.lock();
    if (bg && !bg->isRemoved()) bg->setFillColor(rest);
  });
  if (action) action();
  return true;
}

}  // namespace social::common
