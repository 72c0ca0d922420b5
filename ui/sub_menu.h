#pragma once
// The 32-px bar under the toolbar of the list screens: a row of segments for the list's main sort, a "..."
// button that slides open a panel of further filters, and a magnifier that swaps the segments for a search
// field (or, in the search-only form, just the search field). It filters nothing itself: every change is
// written to the scene-property stack and the current scene is built again, so the scene reads the new values.
//
// It lives in ui because it is made of the widget set (buttons, strips, the text field); its callers are the
// list screens above ui.
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/json.h"
#include "ui/openGLTextfield.h"
#include "ui/widgets/button.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/table_view.h"

namespace subMenu {

struct SubMenuOptions {
  /// The scene's list; the panel pushes its rows down while open. Held weakly.
  std::weak_ptr<widgets::TableView> list;
  /// The segment labels; empty for none.
  std::vector<std::string> choices{"All", "Creative", "Survival"};
  /// The line under the current segment.
  engine::Color lineColor{1, 1, 1, 1};
  /// Only the search field, always open.
  bool showOnlySearchField = false;
};

/// One choice of a filter row.
struct FilterChoice {
  std::string label;
  std::string value;  ///< what is stored in sortOptions
};

/// The filter rows a sub-menu can show, in their fixed order, with the choices as `voiceFix` labels them.
struct FilterRow {
  std::string key;
  std::string header;
  std::vector<FilterChoice> choices;
};
std::vector<FilterRow> filterRows(bool voiceFix);

/// Height of the filter panel for `keys` filters present.
float panelHeight(std::size_t keys);

struct State;

/// The bar group: the bar itself and, behind it, the filter panel. Goes into the toolbar's `bg`.
class SubMenuBar : public engine::Group {
 public:
  std::shared_ptr<engine::Rect> bar;
  /// The clipping panel, its fill and its sliding content.
  std::shared_ptr<engine::Container> panel;
  std::shared_ptr<engine::Rect> panelBg;
  engine::GroupPtr panelContent;
  /// The strip of each filter row, by key.
  std::vector<std::pair<std::string, widgets::ScrollViewPtr>> rows;
  float panelHeight = 32;
  /// The panel's top edge at rest (behind the bar and the toolbar).
  float restY = 0;
  bool isOpen = false;
};
using SubMenuBarPtr = std::shared_ptr<SubMenuBar>;

/// The controls group: segments, "..." and search. Goes into the toolbar's `contents`.
class SubMenuControls : public engine::Group {
 public:
  bool isSearchActive = false;
  std::shared_ptr<engine::Container> segmentStrip;
  engine::GroupPtr segments;  ///< the strip's contents
  std::vector<widgets::ButtonPtr> segmentButtons;
  std::shared_ptr<engine::Rect> segmentLine;
  widgets::ButtonPtr moreButton;
  /// The search group; `back` holds the field (hidden while the search is closed), `front` the magnifier.
  engine::GroupPtr searchGroup, back, front;
  openGLTextfield::TextFieldPtr searchField;
  /// The magnifier image's group, moved and scaled as one.
  engine::GroupPtr magnifier;
  engine::ObjectPtr magnifyerImage;
  /// The button at the right end of the bar that opens and closes the search, and the cross it shows while open.
  widgets::ButtonPtr magnifierButton;
  engine::ObjectPtr crossImage;
  bool activated = false;  ///< the magnifier button's open look
  float restX = 0;         ///< the search group's x while closed

  std::shared_ptr<State> state;
};
using SubMenuControlsPtr = std::shared_ptr<SubMenuControls>;

struct SubMenu {
  SubMenuBarPtr bar;
  SubMenuControlsPtr controls;
};

/// Builds the sub-menu from the values the scene read from the stack. `sortOptions` maps filter keys to the
/// stored value of their current choice.
SubMenu makeSubMenu(const std::string& sort, const engine::Json& sortOptions, const std::string& searchString,
                    bool isSearchActive, const SubMenuOptions& options = {});

}  // namespace subMenu
