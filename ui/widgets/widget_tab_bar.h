#pragma once
// The toolkit's bar of icon tabs, one of them selected. (The app's own tab bar along the bottom of its screens
// is a display builder of its own; this one is the general control.)
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/json.h"
#include "ui/widgets/button.h"
#include "ui/widgets/widget.h"

namespace widgets {

class WidgetTab;

/// What a tab's onPress receives.
struct TabPressEvent {
  std::string name = "tabButtonPress";
  WidgetTab* target = nullptr;
};
using TabPressListener = std::function<void(const TabPressEvent&)>;

/// One tab as the caller describes it.
struct TabButton {
  engine::Json id;                   ///< default: the tab's position (1-based)
  std::optional<std::string> label;  ///< none: an icon alone
  std::optional<std::string> font;   ///< the app's bold font
  float size = 10;                   ///< the label's font size
  ColorList labelColor{124 / 255.f, 124 / 255.f, 124 / 255.f, 1};
  float width = 32, height = 32;        ///< the icons' size
  float cornerRadius = 4;               ///< of the selection highlight
  std::optional<std::string> default_;  ///< the icon
  std::optional<std::string> down;      ///< the selected icon; default the icon
  bool selected = false;
  TabPressListener onPress;
  bool disableOverlay = false;
  engine::BaseDir baseDir = engine::BaseDir::Resource;
};

/// Options of newTabBar; an option left out takes the theme's "tabBar" entry, else the default given.
struct TabBarOptions {
  std::optional<std::string> id;   ///< "widget_tabBar"
  std::optional<float> left, top;  ///< 0, 0: the bar's centre
  std::vector<TabButton> buttons;
  std::optional<float> maxTabWidth;    ///< 120
  std::optional<float> width, height;  ///< the display width, 50
  std::optional<ColorList> topFill, bottomFill;
  std::optional<engine::Gradient> gradient;
  std::optional<std::string> background;
  engine::BaseDir baseDir = engine::BaseDir::Resource;
  std::optional<std::string> style;
  engine::Group* parent = nullptr;
};

class WidgetTab : public engine::Group {
 public:
  engine::Json tabId;
  /// The icon, the selected icon (hidden until selected), the highlight and the label.
  engine::ObjectPtr up, down;
  std::shared_ptr<engine::Rect> overlay;
  std::shared_ptr<engine::Text> label;
  engine::Color labelColor{124 / 255.f, 124 / 255.f, 124 / 255.f, 1};
  bool selected = false;
  bool hideOverlay = false;
  TabPressListener onPress;

  void select();
  void deselect();
};
using WidgetTabPtr = std::shared_ptr<WidgetTab>;

class WidgetTabBar : public Widget {
 public:
  /// The tabs, side by side, centred in the bar.
  engine::GroupPtr buttons;
  std::vector<WidgetTabPtr> tabs;

  /// Every tab back to its resting look.
  void deselectAll();
  /// Selects tab `index` (1-based) alone, then calls its onPress unless `callPress` is false.
  void makeTabActive(int index, bool callPress = true);
  void pressButton(int index, bool callPress = true) { makeTabActive(index, callPress); }

 private:
  friend std::shared_ptr<WidgetTabBar> newTabBar(const TabBarOptions& options);
  void pressTab(const WidgetTabPtr& tab);
};
using WidgetTabBarPtr = std::shared_ptr<WidgetTabBar>;

/// Builds a tab bar.
WidgetTabBarPtr newTabBar(const TabBarOptions& options = {});

}  // namespace widgets
