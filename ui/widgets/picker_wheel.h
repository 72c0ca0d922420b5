#pragma once
// The picker wheel: columns of choices that spin like wheels behind a selection band. Each column is a table
// view in picker mode; when a column comes to rest, the row under the middle of the band is eased into it.
// The wheel needs a widget theme (ui/widgets/theme.h) with a "pickerWheel" entry.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "ui/widgets/button.h"
#include "ui/widgets/table_view.h"
#include "ui/widgets/widget.h"

namespace widgets {

/// One column: its strings, top first.
struct PickerColumn {
  std::vector<std::string> labels;
  /// Default: the picker's width shared out; the last column takes what the others leave.
  std::optional<float> width;
  /// "left" (14 px in from the column's left), "center" or "right" (14 px in from its right).
  std::string alignment = "left";
  /// The row shown in the band at first (1-based).
  int startIndex = 1;
};

/// A column's choice: the row in the band.
struct PickerValue {
  std::string value;
  int index = 0;
};

/// Options of newPickerWheel; an option left out takes the theme's "pickerWheel" entry, else the default given.
struct PickerWheelOptions {
  std::optional<std::string> id;                     ///< "widget_pickerWheel"
  std::optional<float> left, top;                    ///< 0, 0
  std::optional<float> width, height;                ///< 296, 222: the columns' area
  std::optional<float> bgWidth;                      ///< the display width: the whole picker
  std::optional<float> selectionTop;                 ///< 90
  std::optional<float> selectionHeight;              ///< 46
  std::optional<std::string> font;                   ///< the platform's bold system font
  std::optional<float> fontSize;                     ///< 22
  std::optional<ColorList> fontColor;                ///< black
  std::optional<ColorList> columnColor;              ///< white
  std::optional<std::vector<PickerColumn>> columns;  ///< one column {"One", ..., "Five"}
  std::optional<std::string> maskFile;               ///< a mask over the columns
  std::optional<std::string> bgImage;                ///< stretched to bgWidth; swallows touches
  std::optional<float> bgImageWidth, bgImageHeight;
  std::optional<std::string> overlayImage;  ///< centred over the picker
  std::optional<float> overlayWidth, overlayHeight;
  std::optional<std::string> separator;  ///< between neighbouring columns
  std::optional<float> separatorWidth, separatorHeight;
  engine::BaseDir baseDir = engine::BaseDir::Resource;
  /// Only this sub-entry of the theme's "pickerWheel" entry is used.
  std::optional<std::string> style;
  engine::Group* parent = nullptr;
};

class PickerWheel : public Widget {
 public:
  /// The column lists, side by side from the group's left edge.
  engine::GroupPtr columns;
  std::vector<TableViewPtr> columnLists;
  /// The selection band's top within the picker, and its height.
  float selectionTop = 90, selectionHeight = 46;
  bool isPicker = true;

  /// Per column, in order: the row whose view spans the middle of the band; nullopt for a column without one.
  std::vector<std::optional<PickerValue>> getValues() const;

 private:
  friend std::shared_ptr<PickerWheel> newPickerWheel(const PickerWheelOptions& options);
  /// The middle of the band on screen.
  float bandCentre() const;
  void snap(TableView& column) const;
};
using PickerWheelPtr = std::shared_ptr<PickerWheel>;

/// Builds a picker wheel; null, with a warning on the console, when no theme (or no "pickerWheel" entry) is set.
PickerWheelPtr newPickerWheel(const PickerWheelOptions& options = {});

}  // namespace widgets
