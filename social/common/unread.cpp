/*
 * Shows the unread state as a coloured rectangle laid into the row view and found again by its id,
 * so no pointer to it is stored. The flags live in the entry and outlast the view.
 */
#include "social/common/unread.h"

#include "core/transitions.h"

namespace social::common {

namespace json = engine::json;

namespace {
constexpr double kFadeMs = 200;

// The row background is a plain rectangle; a green overlay above it carries the fades.
std::shared_ptr<engine::Rect> overlayOf(widgets::RowView& view) {
  for (auto& child : view.children())
    if (child->id == "unreadBackground") return std::dynamic_pointer_cast<engine::Rect>(child);
  return nullptr;
}
}  // namespace

engine::Color unreadColor() { return {237 / 255.f, 252 / 255.f, 237 / 255.f, 1}; }

void showUnread(const widgets::RowPtr& row, const widgets::RowEvent& e) {
  if (!row || !e.view || !json::boolean(row->data, "isNew", false)) return;
  auto overlay = overlayOf(*e.view);
  if (!overlay) {
    overlay = engine::newRect(0, 0, row->width, row->height);
    overlay->anchorX = overlay->anchorY = 0;
    overlay->id = "unreadBackground";
    // A view that is drawn again gets a new overlay at full opacity; only the first drawing goes
    // on to the fade below.
    overlay->setFillColor(unreadColor());
    // Right above the background, under the row's contents.
    e.view->insert(e.view->background ? e.view->indexOf(e.view->background.get()) + 1 : 0, overlay);
  }
  if (json::boolean(row->data, "hasFadedIn", false)) return;
  row->data["hasFadedIn"] = true;
  overlay->alpha = 0;
  transitions::to(overlay, {.time = kFadeMs, .alpha = 1.f});
}

void clearUnread(const widgets::RowPtr& row) {
  if (!row) return;
  // Cleared before the view is checked, so an entry scrolled out of sight comes back without the
  // green.
  row->data["isNew"] = false;
  if (!row->view || row->view->isRemoved()) return;
  auto overlay = overlayOf(*row->view);
  if (!overlay) return;
  engine::TweenParams p{.time = kFadeMs, .alpha = 0.f};
  // The overlay is removed only after the fade, leaving the row's own background.
  p.onComplete = [](const engine::ObjectPtr& o) { engine::remove(o); };
  transitions::to(overlay, p);
}

}  // namespace social::common
