#pragma once
// The hairlines of the settings and social lists: 1-px light grey lines along a row's top or bottom edge, full
// width or starting at the list's left spacing ("half").
#include <string>

#include "engine/display.h"
#include "engine/json.h"
#include "ui/widgets/table_view.h"

namespace social {

/// The separators' grey (0.89 in each channel).
engine::Color separatorColor();

/// A 1-px line at `y` of the row view from `left` to the row's right edge.
std::shared_ptr<engine::Rect> addSeparator(widgets::RowView& view, float rowWidth, float y, float left = 0);

/// Draws the row's lines from its data: `topLine` true draws one along the top; `bottomLine` true draws a
/// full-width one along the bottom and "half" one that starts `halfLeft` from the left edge.
void addRowLines(widgets::RowView& view, const widgets::TableRow& row, float halfLeft);

/// The bottom line of entry `index` (0-based) of `count`: true for the last, else "half".
engine::Json bottomLineFor(size_t index, size_t count);

}  // namespace social
