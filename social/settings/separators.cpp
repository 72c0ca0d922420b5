/*
 * Draws the hairlines of list rows; bottomLineFor picks the flag that a row stores in its `data`,
 * and addRowLines later reads it back to choose the line.
 */
#include "social/settings/separators.h"

#include <algorithm>

namespace social {

namespace json = engine::json;

engine::Color separatorColor() { return {0.89f, 0.89f, 0.89f, 1}; }

std::shared_ptr<engine::Rect> addSeparator(widgets::RowView& view, float rowWidth, float y, float left) {
  const float width = std::max(0.f, rowWidth - left);
  auto line = engine::newRect(left + width / 2, y, width, 1, &view);
  line->id = "separator";
  line->setFillColor(separatorColor());
  return line;
}

void addRowLines(widgets::RowView& view, const widgets::TableRow& row, float halfLeft) {
  if (json::boolean(row.data, "topLine", false)) addSeparator(view, row.width, 0.5f);
  // This value is either a boolean or the text "half", so both forms are tested.
  const engine::Json& bottom = json::member(row.data, "bottomLine");
  if (json::toBool(bottom, false)) {
    addSeparator(view, row.width, row.height - 0.5f);
  } else if (bottom.is_string() && json::toText(bottom) == "half") {
    addSeparator(view, row.width, row.height - 0.5f, halfLeft);
  }
}

engine::Json bottomLineFor(size_t index, size_t count) {
  // With three rows, indexes 0 and 1 get "half" and index 2 gets true.
  if (index + 1 == count) return true;
  return "half";
}

}  // namespace social
