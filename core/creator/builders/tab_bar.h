#pragma once
// The tab bar along the bottom of the main screens: HOME, SERVERS, the host tab, PCKTMINE and CHAT. A section
// tab resets the scene-property stacks and goes to its section; the centre tab opens the hosting screen on
// top of the current one once the user is signed in. The module also gives the bottom-bar colours that the
// side menus and the chat screen reuse.
//
// Scene changes go through the shared state's changeScene and getCurrScene slots, which the scene manager
// plants, because core cannot reach the scene manager itself.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"

namespace creator {

/// The background of every bottom bar: white.
engine::Color getTabBarColor();
/// The hairline of the tab bar and of the side menus: UIDefaultColor at alpha 0.25.
engine::Color getTabBarLineColor();

/// A bottom bar's background, as makeTabBarBg returns it.
class TabBarBg : public engine::Group {
 public:
  /// The bar colour (getTabBarColor), the tabs' resting colour and their pressed colour (0.05 darker).
  engine::Color color, btnsColor, btnsOverColor;
  /// The bar: _W wide, on the bottom edge of the screen; swallows every touch.
  std::shared_ptr<engine::Rect> tabbar;
  /// The 0.5-high hairline along the bar's top edge, when asked for.
  std::shared_ptr<engine::Rect> topLine;
  /// Vertical centre of the bar.
  float yCenter = 0;
  /// The bar's height; every tab is this tall.
  float btnsHeight = 0;
};
using TabBarBgPtr = std::shared_ptr<TabBarBg>;

/// A bar background `height` high, with the hairline when `withTopLine`.
TabBarBgPtr makeTabBarBg(float height, bool withTopLine, engine::Group* parent = nullptr);

/// One tab: a plain coloured push button one fifth of the screen wide with an icon and a label under it.
class Tab : public engine::Group {
 public:
  /// The tab's id ("home", "instantservers", "host", "pocketmine", "chat"); the id member holds it too.
  std::string tabId;
  /// The look: the resting fill and the fill while pressed.
  std::shared_ptr<engine::Rect> face;
  engine::Color defaultColor, overColor;
  /// Centred on the tab: the 24 x 24 icon and, 3 below it, the label.
  engine::GroupPtr content;
  std::shared_ptr<engine::Image> icon;
  std::shared_ptr<engine::Text> underLabel;
  /// Called when a touch that began on the tab is lifted inside it.
  std::function<void()> onRelease;

  /// Stops answering touches, so they fall through to the bar; does nothing when already off.
  void disableTouch();
  /// Answers touches again.
  void enableTouch();
  bool touchEnabled() const { return listenerId_ != 0; }
  /// True while the pressed fill shows.
  bool isPressedLook() const;

 private:
  friend std::shared_ptr<Tab> makeTab(const std::string&, float, float, engine::Group*);
  bool onTouch(const engine::TouchEvent& e);
  int listenerId_ = 0;
};
using TabPtr = std::shared_ptr<Tab>;

/// The group that makeTabBar returns.
class TabBar : public engine::Group {
 public:
  /// The background and the five tabs; above it, `front` holds only the hairline.
  engine::GroupPtr back, front;
  /// The bar background record.
  TabBarBgPtr tabbar;
  /// The tabs, left to right.
  std::vector<TabPtr> tabs;
  /// The tab with this id, or null.
  TabPtr tab(const std::string& id) const;
};
using TabBarPtr = std::shared_ptr<TabBar>;

/// Builds the bar for the current `section` and hosting state; it lays itself out against the bottom of the
/// screen. It registers one "clearLocalTimersAndListeners" listener (see tab_bar.cpp).
TabBarPtr makeTabBar(engine::Group* parent = nullptr);

}  // namespace creator
