#pragma once
// The frame of the settings and social screens that are one list under a toolbar: the root group with the
// side menus' `everything`, the screen's background, a full-width list from a given top to the screen's
// bottom, and the toolbar that follows the list's scroll.
#include <memory>
#include <optional>
#include <string>

#include "core/creator/builders/toolbar.h"
#include "engine/display.h"
#include "ui/menu/menu.h"
#include "ui/widgets/table_view.h"

namespace social {

/// A screen being built: its root, its `everything` and the scene it was opened from.
struct ListScreenFrame {
  /// The opener, as the scene properties name it at build ("" when none).
  std::string prevScene;
  engine::GroupPtr root;
  menu::EverythingPtr everything;
};

/// Reads the opener, checks whether the rating prompt is due, and makes the root, `everything` and the
/// background (`background`, or the default one).
ListScreenFrame newListScreenFrame(std::optional<engine::Color> background = std::nullopt);

/// A list in `everything` from `top` to the screen's bottom, full width, drawn over the screen's background
/// (transparent, cropped, without lines); `o` brings the callbacks.
std::shared_ptr<widgets::TableView> newScreenList(const ListScreenFrame& frame, float top, widgets::TableViewOptions o);

/// The dark activity spinner ("activity_black.png") at `x`, `y` of `parent`, scaled by `scale`; null when the
/// picture is missing.
std::shared_ptr<engine::Sprite> darkSpinner(float x, float y, engine::Group* parent, float scale = 1);

/// Draws a waiting row: the dark spinner and `label` (none when empty) in the light font at `fontSize`, centred
/// as a pair, with hairlines along the row's top and bottom.
void renderSpinnerRow(const widgets::RowEvent& e, const std::string& label, float fontSize);

/// The toolbar titled `title` over `list`, in `everything`.
creator::ToolbarPtr addScreenToolbar(const ListScreenFrame& frame, const std::shared_ptr<widgets::TableView>& list,
                                     const std::string& title);

}  // namespace social
