/*
 * Builds a bar of icon tabs and keeps its selection in step with touches and calls. newTabBar()
 * settles the options, draws the background, then lays out the tabs and gives each one a touch
 * listener. A touch goes through pressTab() and a call from code through makeTabActive(); both
 * reset the whole row, select one tab and then run its onPress. The look of a tab changes only in
 * select() and deselect(), which show or hide parts made once at build time.
 */
#include "ui/widgets/widget_tab_bar.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "core/creator/builders/display_basics.h"
#include "engine/runtime.h"
#include "ui/widgets/theme.h"

namespace widgets {
namespace {

constexpr float kTabGap = 4;      // px taken off each tab's share of the bar, across and down
constexpr float kLabelRaise = 3;  // icons move up by the label's size less this
const engine::Color kOverlayFill{1, 1, 1, 25 / 255.f};
const engine::Color kOverlayStroke{0, 0, 0, 75 / 255.f};
constexpr float kDefaultTop = 39 / 255.f;  // the default bar's gradient, top colour value; black at the bottom

engine::ObjectPtr icon(const std::optional<std::string>& file, const TabButton& button, engine::Group* into) {
  if (!file) return nullptr;
  return engine::newImageRect(*file, button.baseDir, button.width, button.height, into);
}

}  // namespace

// Changes this tab alone; pressTab() and makeTabActive() run deselectAll() first so that the
// previous tab lets go. Icons and label are optional, hence the null checks.
void WidgetTab::select() {
  if (up) up->isVisible = false;
  if (down) down->isVisible = true;
  selected = true;
  if (label) label->setFillColor(1, 1, 1);
  if (overlay && !hideOverlay) overlay->isVisible = true;
}

void WidgetTab::deselect() {
  if (overlay) overlay->isVisible = false;
  if (down) down->isVisible = false;
  if (up) up->isVisible = true;
  selected = false;
  if (label) label->setFillColor(labelColor);
}

// Each size or position comes from the option, else the theme, else the fallback passed to num().
WidgetTabBarPtr newTabBar(const TabBarOptions& o) {
  const engine::Json theme = themeEntry("tabBar", o.style);
  auto num = [&](const std::optional<float>& v, const char* key, float fallback) {
    return v ? *v : static_cast<float>(engine::json::number(theme, key, fallback));
  };
  auto bar = make<WidgetTabBar>(o.parent);
  bar->id = o.id ? *o.id : engine::json::string(theme, "id", "widget_tabBar");
  const float width = num(o.width, "width", engine::rt().screen().contentWidth);
  const float height = num(o.height, "height", 50);
  const float maxTabWidth = num(o.maxTabWidth, "maxTabWidth", 120);
  // Children are laid out from 0,0 to width,height, so half the size is taken off: left 160 with
  // width 320 puts the group at x 0.
  bar->x = num(o.left, "left", 0) - width / 2;
  bar->y = num(o.top, "top", 0) - height / 2;

  auto topFill = o.topFill ? o.topFill : themeColor(theme, "topFill");
  auto bottomFill = o.bottomFill ? o.bottomFill : themeColor(theme, "bottomFill");
  std::optional<std::string> background = o.background;
  if (!background && engine::json::member(theme, "background").is_string())
    background = engine::json::string(theme, "background");

  // The background swallows touches that miss the tabs.
  auto bg = engine::newRect(0, 0, width, height, bar.get());
  bg->anchorX = bg->anchorY = 0;
  bg->addTouchListener([](const engine::TouchEvent&) { return true; });
  // The first match wins: gradient, then fill colours, then background image, then the default
  // look. A bottom colour covers the lower half as a second rectangle on top of bg.
  if (o.gradient) {
    bg->setFillGradient(*o.gradient);
    if (bottomFill) {
      auto lower = engine::newRect(0, height / 2, width, height / 2, bar.get());
      lower->anchorX = lower->anchorY = 0;
      lower->setFillColor(toColor(*bottomFill));
    }
  } else if (topFill || bottomFill) {
    bg->setFillColor(toColor(topFill.value_or(ColorList{0})));
    if (bottomFill) {
      auto lower = engine::newRect(0, height / 2, width, height / 2, bar.get());
      lower->anchorX = lower->anchorY = 0;
      lower->setFillColor(toColor(*bottomFill));
    }
  } else if (background) {
    // Invisible but still hit-testable, so bg goes on catching touches behind the image, or
    // without one if it fails to load.
    bg->alpha = 0;
    bg->isHitTestable = true;
    if (auto image = engine::newImageRect(*background, o.baseDir, width, height, bar.get()))
      image->anchorX = image->anchorY = 0;
  } else {
    // The gradient spans the full height, but the black rectangle hides its lower half, so only
    // the upper part of the fade is seen.
    bg->setFillGradient({{kDefaultTop, kDefaultTop, kDefaultTop, 1}, {0, 0, 0, 1}, "down"});
    auto lower = engine::newRect(0, height / 2, width, height / 2, bar.get());
    lower->anchorX = lower->anchorY = 0;
    lower->setFillColor(0, 0, 0, 1);
  }

  bar->buttons = engine::newGroup(bar.get());
  const int n = static_cast<int>(o.buttons.size());
  if (n == 0) return bar;
  // With width 320 and 3 tabs: floor(106.67 - 4) = 102, under the cap of 120. The row then starts
  // at (320 - 306) / 2 = 7 and the tab centres fall at 58, 160 and 262.
  const float tabWidth = std::min(std::floor(width / n - kTabGap), maxTabWidth);
  const float tabHeight = height - kTabGap;
  // The row of tabs, one tab width apart, centred in the bar.
  const float rowLeft = (width - tabWidth * n) / 2;
  // The listeners live inside the bar's own tabs, so strong handles captured there would form a
  // cycle and keep the bar alive.
  std::weak_ptr<WidgetTabBar> weakBar = bar;
  for (int i = 0; i < n; ++i) {
    const TabButton& button = o.buttons[i];
    auto tab = std::make_shared<WidgetTab>();
    bar->buttons->insert(tab);
    tab->tabId = button.id.is_null() ? engine::Json(i + 1) : button.id;
    tab->x = rowLeft + tabWidth * i + tabWidth / 2;
    tab->y = height / 2;
    tab->onPress = button.onPress;
    tab->hideOverlay = button.disableOverlay;
    tab->labelColor = toColor(button.labelColor);

    // Made first so that it lies beneath the icons and label. It is both the highlight and the
    // tab's touch area, which is why it must stay hit-testable while hidden.
    tab->overlay = engine::newRoundedRect(0, 0, tabWidth, tabHeight, button.cornerRadius, tab.get());
    tab->overlay->setFillColor(kOverlayFill);
    tab->overlay->stroke = kOverlayStroke;
    tab->overlay->strokeWidth = 1;
    tab->overlay->isVisible = false;
    tab->overlay->isHitTestable = true;
    tab->up = icon(button.default_, button, tab.get());
    // Without a selected icon the normal one is loaded a second time, since select() hides `up`
    // and needs something in `down` to show.
    tab->down = icon(button.down ? button.down : button.default_, button, tab.get());
    if (tab->down) tab->down->isVisible = false;
    if (button.label) {
      // At size 10 and icon height 32 the icons rise by 7 and the label's top sits at 16 - 7 = 9,
      // the raised icon's lower edge.
      float raise = button.size - kLabelRaise;
      for (auto& look : {tab->up, tab->down})
        if (look) look->y -= raise;
      std::string font = button.font ? *button.font : creator::layout::font("bold");
      tab->label = engine::newText(*button.label, 0, button.height / 2 - raise, font, button.size, tab.get());
      tab->label->anchorY = 0;
      tab->label->setFillColor(tab->labelColor);
    }
    std::weak_ptr<WidgetTab> weakTab = tab;
    tab->overlay->addTouchListener([weakBar, weakTab](const engine::TouchEvent& e) {
      auto b = weakBar.lock();
      auto t = weakTab.lock();
      if (b && t && !b->isRemoved() && e.phase == "began") b->pressTab(t);
      // Every phase is consumed, though only "began" selects the tab.
      return true;
    });
    bar->tabs.push_back(tab);
    // Selects the look only; onPress does not run while the bar is being built.
    if (button.selected) tab->select();
  }
  return bar;
}

void WidgetTabBar::deselectAll() {
  for (auto& tab : tabs) tab->deselect();
}

// Pressing the tab that is already selected runs its onPress again.
void WidgetTabBar::pressTab(const WidgetTabPtr& tab) {
  deselectAll();
  tab->select();
  if (tab->onPress) {
    // The handler may remove the bar or replace onPress, so a handle to the bar and a copy of the
    // function are held during the call.
    auto keep = self();
    auto fn = tab->onPress;
    fn(TabPressEvent{"tabButtonPress", tab.get()});
  }
}

void WidgetTabBar::makeTabActive(int index, bool callPress) {
  // Index 1 is tabs[0]. An index out of range returns before deselectAll(), so the current
  // selection stays.
  if (index < 1 || index > static_cast<int>(tabs.size())) {
    std::cout << "WARNING: Specified tab button '" << index << "' does not exist." << std::endl;
    return;
  }
  auto tab = tabs[index - 1];
  deselectAll();
  tab->select();
  if (callPress && tab->onPress) {
    auto keep = self();
    auto fn = tab->onPress;
    fn(TabPressEvent{"tabButtonPress", tab.get()});
  }
}

}  // namespace widgets
