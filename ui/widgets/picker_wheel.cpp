/*
 * Builds a row of table views that act as spinning columns behind a selection band, and reads back
 * which row of each column lies in it. newPickerWheel settles sizes, fonts and colours from the
 * options, then the theme entry, then a default, and assembles background, columns, separators,
 * mask and overlay. A column that comes to rest calls its pickerSnap hook, which leads to snap and
 * eases the row under the band's middle into place. snap and getValues both find rows through
 * bandCentre, so they agree on which row is chosen.
 */
#include "ui/widgets/picker_wheel.h"

#include <cmath>
#include <iostream>

#include "engine/runtime.h"
#include "engine/touch.h"
#include "ui/widgets/theme.h"

namespace widgets {
namespace {

constexpr float kTextInset = 14;    // px between a column's edge and a left or right aligned text
constexpr float kFriction = 0.88f;  // columns stop sooner than a plain scroll view
constexpr double kSnapTime = 400;   // ms to ease the row under the band's middle into the band
constexpr int kShortColumn = 2;     // a column of at most this many rows rests at its lower limit
const char* const kSystemBoldFont = "native.systemFontBold";

}  // namespace

// The two theme checks come before the widget is made, so a null return leaves nothing behind in
// the parent.
PickerWheelPtr newPickerWheel(const PickerWheelOptions& o) {
  const engine::Json* theme = currentTheme();
  if (!theme) {
    std::cout << "WARNING: The pickerWheel widget requires a visual theme. Use widget.setTheme()." << std::endl;
    return nullptr;
  }
  if (!engine::json::has(*theme, "pickerWheel")) {
    std::cout << "WARNING: The widget theme you are using does not support the pickerWheel widget." << std::endl;
    return nullptr;
  }
  const engine::Json entry = themeEntry("pickerWheel", o.style);
  // The option wins, then the first of the keys that holds a number, then the fallback. Callers
  // that pass a fallback can dereference the result at once; the overlay sizes pass none and must
  // be tested.
  auto num = [&](const std::optional<float>& v, std::initializer_list<const char*> keys,
                 std::optional<float> fallback) -> std::optional<float> {
    if (v) return v;
    for (const char* key : keys)
      if (engine::json::numberOf(engine::json::member(entry, key)))
        return static_cast<float>(engine::json::number(entry, key, 0));
    return fallback;
  };
  auto str = [&](const std::optional<std::string>& v,
                 std::initializer_list<const char*> keys) -> std::optional<std::string> {
    if (v) return v;
    for (const char* key : keys)
      if (engine::json::member(entry, key).is_string()) return engine::json::string(entry, key);
    return std::nullopt;
  };

  auto picker = make<PickerWheel>(o.parent);
  picker->id = str(o.id, {"id"}).value_or("widget_pickerWheel");
  const float width = *num(o.width, {"width"}, 296.f);
  const float height = *num(o.height, {"height"}, 222.f);
  const float totalWidth = *num(o.bgWidth, {"bgWidth", "totalWidth"}, engine::rt().screen().contentWidth);
  picker->selectionTop = *num(o.selectionTop, {"selectionTop"}, 90.f);
  picker->selectionHeight = *num(o.selectionHeight, {"selectionHeight"}, 46.f);
  const std::string font = str(o.font, {"font"}).value_or(kSystemBoldFont);
  const float fontSize = *num(o.fontSize, {"fontSize"}, 22.f);
  const engine::Color fontColor =
      toColor(o.fontColor ? *o.fontColor : themeColor(entry, "fontColor").value_or(ColorList{0}));
  const engine::Color columnColor =
      toColor(o.columnColor ? *o.columnColor : themeColor(entry, "columnColor").value_or(ColorList{1}));
  std::vector<PickerColumn> columnDescs =
      o.columns.value_or(std::vector<PickerColumn>{{{"One", "Two", "Three", "Four", "Five"}}});

  // The picker's origin is its top-left corner; it is centred on (left, top).
  picker->x = *num(o.left, {"left"}, 0.f) - totalWidth / 2;
  picker->y = *num(o.top, {"top"}, 0.f) - height / 2;

  if (auto bgImage = str(o.bgImage, {"bgImage", "background"})) {
    float bgH = *num(o.bgImageHeight, {"bgImageHeight", "backgroundHeight"}, height);
    if (auto bg = engine::newImageRect(*bgImage, o.baseDir, totalWidth, bgH, picker.get())) {
      bg->anchorX = bg->anchorY = 0;
      bg->addTouchListener([](const engine::TouchEvent&) { return true; });
    }
  }

  picker->columns = engine::newGroup(picker.get());
  float used = 0;
  std::vector<float> widths;
  for (size_t c = 0; c < columnDescs.size(); ++c) {
    // An equal share of the full width, unless the column names its own. A last column without a
    // width takes the remainder: for 296 and three columns of which the first asks for 100, the
    // widths are 100, 98.67 and 97.33.
    float w = width / columnDescs.size();
    if (columnDescs[c].width) w = *columnDescs[c].width;
    if (c + 1 == columnDescs.size() && !columnDescs[c].width) w = width - used;
    widths.push_back(w);
    used += w;
  }
  float totalColumns = 0;
  for (float w : widths) totalColumns += w;
  // Explicit widths can add up to something other than width, so the centring uses their real sum:
  // 320 less 296 leaves 12 on the left.
  picker->columns->x = (totalWidth - totalColumns) / 2;

  const float sel = picker->selectionTop, selH = picker->selectionHeight;
  // Weak, because each column keeps the hook set below and the picker keeps the columns; a strong
  // pointer would close a cycle.
  std::weak_ptr<PickerWheel> weak = picker;
  float columnX = 0;
  for (size_t c = 0; c < columnDescs.size(); ++c) {
    const auto& desc = columnDescs[c];
    const float w = widths[c];
    TableViewOptions to;
    to.id = "pickerColumn_" + std::to_string(c + 1);
    to.parent = picker->columns.get();
    to.left = columnX;
    to.top = 0;
    to.width = w;
    to.height = height;
    to.renderThresh = height - sel + selH;
    // The paddings make the band the resting place at both ends of a column. With the defaults the
    // top padding is 90, the band's top, and the bottom padding is 222 - (90 + 46) = 86, the space
    // beneath the band.
    to.topPadding = sel;
    to.bottomPadding = height - (sel + selH);
    to.bgColor = columnColor;
    to.friction = kFriction;
    to.hideScrollBar = true;
    to.isPicker = true;
    to.pickerTop = *num(o.top, {"top"}, 0.f);
    to.selectionHeight = selH;
    // A column's targets are always a row's place in the band, which lies within its limits by construction.
    // Clamped like a list's, a column whose rows are shorter than the window would be sent back to its first
    // row whenever it settled on a later one.
    to.scrollRegardlessOfConditions = true;
    to.rowColor = columnColor;
    to.lineColor = columnColor;
    std::string alignment = desc.alignment;
    // Everything is captured by value, since a row may be drawn after this function has returned.
    to.onRowRender = [font, fontSize, fontColor, alignment, w](const RowEvent& e) {
      std::string label = engine::json::toText(e.data);
      auto text = engine::newText(label, 0, e.row->height / 2, font, fontSize, e.view.get());
      text->setFillColor(fontColor);
      text->anchorY = 0.5f;
      if (alignment == "center") {
        text->anchorX = 0.5f;
        text->x = w / 2;
      } else if (alignment == "right") {
        text->anchorX = 1;
        text->x = w - kTextInset;
      } else {
        text->anchorX = 0;
        text->x = kTextInset;
      }
      // getValues reads this field back, so it is the drawing of a row that makes its text
      // available as a value.
      e.row->fields["value"] = label;
    };
    auto column = newTableView(to);
    std::weak_ptr<TableView> weakColumn = column;
    // Set after creation because the hook needs a pointer to the column itself. Either object may
    // be gone by the time it runs, hence the locks.
    column->pickerSnap = [weak, weakColumn] {
      auto p = weak.lock();
      auto col = weakColumn.lock();
      if (p && col && !p->isRemoved()) p->snap(*col);
    };
    for (const auto& label : desc.labels) {
      RowOptions row;
      row.height = selH;
      row.data = label;
      row.skipRender = true;
      column->insertRow(row);
    }
    if (static_cast<int>(desc.labels.size()) <= kShortColumn) column->content->shortList = true;
    // Has to follow the inserts, as the index refers to a row; a startIndex below 1 is taken as 1.
    column->scrollToIndex(desc.startIndex > 1 ? desc.startIndex : 1);
    picker->columnLists.push_back(column);
    columnX += w;
  }

  if (auto separator = str(o.separator, {"separator"})) {
    float sepW = *num(o.separatorWidth, {"separatorWidth"}, 2.f);
    float x = 0;
    for (size_t c = 0; c + 1 < widths.size(); ++c) {
      x += widths[c];
      if (auto s = engine::newImageRect(*separator, o.baseDir, sepW, height, picker->columns.get())) {
        s->anchorY = 0;
        s->x = x;
      }
    }
  }
  if (auto maskFile = str(o.maskFile, {"maskFile"})) {
    picker->columns->setMask({*maskFile, o.baseDir});
    picker->columns->maskX = totalColumns / 2;
    picker->columns->maskY = height / 2;
    const auto& screen = engine::rt().screen();
    picker->columns->maskScaleX = picker->columns->maskScaleY = 1 / screen.pixelScale;
  }
  if (auto overlay = str(o.overlayImage, {"overlayImage", "glassFile"})) {
    auto ow = num(o.overlayWidth, {"overlayWidth", "glassWidth"}, std::nullopt);
    auto oh = num(o.overlayHeight, {"overlayHeight", "glassHeight"}, std::nullopt);
    // The given size counts only when both width and height are known; otherwise the image is made
    // without one.
    engine::ObjectPtr glass = ow && oh ? engine::newImageRect(*overlay, o.baseDir, *ow, *oh, picker.get())
                                       : engine::newImage(*overlay, o.baseDir, picker.get());
    if (glass) {
      glass->x = totalWidth / 2;
      glass->y = height / 2;
    }
  }
  return picker;
}

// Only y matters, so x is passed as 0. With the defaults the local y is 90 + 46 / 2 = 113;
// converting it on every call lets it follow a picker that has been moved.
float PickerWheel::bandCentre() const { return localToContent(0, selectionTop + selectionHeight / 2).y; }

void PickerWheel::snap(TableView& column) const {
  auto row = column.getRowAtCoordinate(bandCentre());
  if (row) column.scrollToIndex(row->index, kSnapTime);
}

std::vector<std::optional<PickerValue>> PickerWheel::getValues() const {
  std::vector<std::optional<PickerValue>> out;
  const float at = bandCentre();
  for (const auto& column : columnLists) {
    auto row = column->getRowAtCoordinate(at);
    if (!row) {
      // The empty entry keeps the positions in the result in step with the columns.
      out.push_back(std::nullopt);
      continue;
    }
    out.push_back(PickerValue{engine::json::string(row->fields, "value"), row->index});
  }
  return out;
}

}  // namespace widgets
