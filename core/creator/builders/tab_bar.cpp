/*
 * Builds the bottom tab bar and carries out its scene changes. makeTabBar puts a touch-swallowing
 * background under five tabs, styles them from the scene's "section" property and the hosting
 * state in the globals, and gives each a release handler. Tab::onTouch turns a touch into pressed
 * colours and, on a release inside, runs that handler. The handler checks that the scene can open,
 * dispatches "clearLocalTimersAndListeners", prepares the scene stack and only then changes scene,
 * so the new screen finds its properties ready.
 */
#include "core/creator/builders/tab_bar.h"

#include <algorithm>
#include <array>
#include <iostream>

#include "core/creator/alerts.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "engine/json.h"
#include "engine/runtime.h"
#include "engine/touch.h"

namespace creator {
namespace {

using engine::Json;

constexpr float kIconSize = 24;
constexpr float kLabelGap = 3;  // between the icon's bottom edge and the label
constexpr float kLineHeight = 0.5f;
constexpr float kPressedDarker = 0.05f;

engine::Color rgb255(float r, float g, float b) { return {r / 255.f, g / 255.f, b / 255.f, 1}; }

const engine::Color kInactiveLabel = rgb255(157, 157, 157);
const engine::Color kHostingRest = rgb255(208, 46, 46);
const engine::Color kHostingPressed = rgb255(245, 54, 54);
const engine::Color kHostPressed = rgb255(255, 151, 28);

struct TabSpec {
  const char* id;
  const char* label;
  float labelSize;
};
// In order from left to right. The ids double as scene names, section names and icon file names.
// makeTabBar divides the width by a fixed 5, so a change in the number of tabs needs that divisor
// changed as well.
constexpr std::array<TabSpec, 5> kTabs{{
    {"home", "HOME", 11},
    {"instantservers", "SERVERS", 10},
    {"host", "HOST", 10},
    {"pocketmine", "PCKTMINE", 10},
    {"chat", "CHAT", 10},
}};

// What a section tab pushes after the stacks are reset; the instant list and the directory start from their
// default filters, whatever the previous screen had set.
Json extraProperties(const std::string& id) {
  // Ids without defaults of their own, such as "home", get an empty object, which openSection
  // pushes all the same.
  if (id == "instantservers") {
    return {{"sortOptions", {{"platform", "all"}, {"password", "all"}, {"players", "all"}}},
            {"additionalSectionData", "all"}};
  }
  if (id == "pocketmine") {
    return {{"pageLabel", "POCKETMINE SERVERS"},
            {"sort", "highlighted"},
            {"sortOptions", {{"uploadDate", "anytime"}}},
            {"searchString", ""},
            {"isSearchActive", false}};
  }
  return Json::object();
}

void change(const std::string& scene, const std::string& effect) {
  auto& g = core::globals();
  if (g.changeScene) {
    g.changeScene(scene, effect);
  } else {
    std::cout << "tabbar: no scene manager to change to \"" << scene << "\"" << std::endl;
  }
}

// A screen of a later round is not compiled in yet: its tab must not clear the listeners of the screen that
// stays, or the page on show would stop following its app events.
bool canOpen(const std::string& scene) {
  auto& g = core::globals();
  if (!g.hasScene || g.hasScene(scene)) return true;
  std::cout << "tabbar: the scene \"" << scene << "\" is not in this build" << std::endl;
  return false;
}

// Unlike a section tab, this does not restore the stack first: the host screen is pushed over the
// current one, with the current scene's name as prevScene, or an empty string if no getter is set.
void openHost() {
  if (isGameCenter() != true) return;
  if (!canOpen("host")) return;
  auto& g = core::globals();
  dispatchEvent("clearLocalTimersAndListeners");
  sceneStack::insert({{"prevScene", g.getCurrScene ? g.getCurrScene() : std::string()}, {"section", "host"}});
  change("host", "overFromBottom");
}

// The order matters. canOpen comes first because the dispatch strips the current screen of its
// listeners; the stack is reset before the section and its defaults are written, or the reset
// would come after them; the scene changes last.
void openSection(const std::string& id) {
  if (!canOpen(id)) return;
  dispatchEvent("clearLocalTimersAndListeners");
  sceneStack::restore();
  sceneStack::update({{"section", id}});
  sceneStack::insert(extraProperties(id));
  change(id, "");
}

}  // namespace

engine::Color getTabBarColor() { return {1, 1, 1, 1}; }

engine::Color getTabBarLineColor() {
  engine::Color c = core::globals().UIDefaultColor;
  c.a = 0.25f;
  return c;
}

TabBarBgPtr makeTabBarBg(float height, bool withTopLine, engine::Group* parent) {
  const auto& g = core::globals();
  auto bg = std::make_shared<TabBarBg>();
  if (parent)
    parent->insert(bg);
  else
    engine::rt().stage().insert(bg);
  bg->color = getTabBarColor();
  bg->btnsColor = bg->color;
  // White at 1 becomes 0.95 in each channel while pressed; max keeps a dark bar colour from going
  // below 0.
  bg->btnsOverColor = {std::max(0.f, bg->btnsColor.r - kPressedDarker), std::max(0.f, bg->btnsColor.g - kPressedDarker),
                       std::max(0.f, bg->btnsColor.b - kPressedDarker), bg->btnsColor.a};
  // Rectangles are placed by their centre. With a content height of 480 and a bar 50 high the
  // centre is at 455, and the top line's is at 430.25, so its upper edge meets the bar's at 430.
  bg->yCenter = g._H - height / 2;
  bg->btnsHeight = height;
  bg->tabbar = engine::newRect(g._W / 2, bg->yCenter, g._W, height, bg.get());
  bg->tabbar->id = "tabbarBg";
  bg->tabbar->setFillColor(bg->color);
  bg->tabbar->isHitTestable = true;
  // Touches between or around the tabs must not reach the list behind the bar.
  bg->tabbar->addTouchListener([](const engine::TouchEvent&) { return true; });
  bg->tabbar->addTapListener([](const engine::TapEvent&) { return true; });
  if (withTopLine) {
    bg->topLine = engine::newRect(g._W / 2, g._H - height + kLineHeight / 2, g._W, kLineHeight, bg.get());
    bg->topLine->id = "tabbarTopLine";
    bg->topLine->setFillColor(getTabBarLineColor());
  }
  return bg;
}

// Needs a parent that is not null. The face fills the tab from its top-left corner, while content
// is centred on it, so icon and label stay in the middle as a block whatever their size. The
// listener holds the tab weakly, as the tab owns the face that owns the listener.
std::shared_ptr<Tab> makeTab(const std::string& id, float width, float height, engine::Group* parent) {
  auto tab = std::make_shared<Tab>();
  parent->insert(tab);
  tab->tabId = tab->id = id;
  tab->face = engine::newRect(width / 2, height / 2, width, height, tab.get());
  tab->face->isHitTestable = true;
  std::weak_ptr<Tab> weak = tab;
  tab->listenerId_ = tab->face->addTouchListener([weak](const engine::TouchEvent& e) {
    auto t = weak.lock();
    return t ? t->onTouch(e) : true;
  });
  tab->content = engine::newGroup(tab.get());
  tab->content->anchorChildren = true;
  tab->content->x = width / 2;
  tab->content->y = height / 2;
  return tab;
}

// The focus taken on "began" keeps events coming after the finger leaves the face, so the colour
// can follow it out and back in. A release outside or a cancelled touch restores the colour
// without running onRelease. The focus is given back before the handler runs, since that may
// remove the tab.
bool Tab::onTouch(const engine::TouchEvent& e) {
  auto& touch = engine::rt().touch();
  const bool inside = face->contentBounds().contains(e.x, e.y);
  if (e.phase == "began") {
    touch.setFocus(face, e.id);
    face->setFillColor(overColor);
  } else if (e.phase == "moved") {
    face->setFillColor(inside ? overColor : defaultColor);
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    touch.setFocus(nullptr);
    face->setFillColor(defaultColor);
    if (e.phase == "ended" && inside && onRelease) {
      auto keep = onRelease;  // the release may change the scene and remove this tab
      keep();
    }
  }
  return true;
}

// A listenerId_ of 0 means no listener is attached. This and enableTouch both test it, so repeated
// calls neither remove nor add a listener twice.
void Tab::disableTouch() {
  if (!listenerId_) return;
  face->removeTouchListener(listenerId_);
  face->isHitTestable = false;
  listenerId_ = 0;
}

void Tab::enableTouch() {
  if (listenerId_) return;
  std::weak_ptr<Tab> weak = std::static_pointer_cast<Tab>(shared_from_this());
  face->isHitTestable = true;
  listenerId_ = face->addTouchListener([weak](const engine::TouchEvent& e) {
    auto t = weak.lock();
    return t ? t->onTouch(e) : true;
  });
}

// Two equal colours count as not pressed, since the fill could not tell the states apart.
bool Tab::isPressedLook() const { return face && face->fill == overColor && !(overColor == defaultColor); }

TabPtr TabBar::tab(const std::string& id) const {
  for (const auto& t : tabs)
    if (t->tabId == id) return t;
  return nullptr;
}

TabBarPtr makeTabBar(engine::Group* parent) {
  const auto& g = core::globals();
  auto bar = std::make_shared<TabBar>();
  if (parent)
    parent->insert(bar);
  else
    engine::rt().stage().insert(bar);
  bar->id = "tabbar";
  bar->back = engine::newGroup(bar.get());
  bar->front = engine::newGroup(bar.get());
  bar->tabbar = makeTabBarBg(g.tabbarHeight, true, bar->back.get());
  // The line moves to the front group because the tabs are added to the back group after the
  // background and would cover it there.
  if (bar->tabbar->topLine) bar->front->insert(bar->tabbar->topLine);

  const std::string section = engine::json::text(getSceneProperties(), "section");
  // Both null and false mean that nothing is hosted; any other value turns the tab red.
  const bool hosting = !g.hostedServer.is_null() && g.hostedServer != false;
  // On a content width of 320 each tab is 64 wide, and the host tab, at index 2, starts at x =
  // 128.
  const float width = g._W / 5;
  const float height = bar->tabbar->btnsHeight;
  for (size_t i = 0; i < kTabs.size(); ++i) {
    const TabSpec& spec = kTabs[i];
    const std::string id = spec.id;
    auto tab = makeTab(id, width, height, bar->back.get());
    tab->x = width * static_cast<float>(i);
    tab->y = g._H - height;

    std::string icon = id;
    std::string label = spec.label;
    std::string font = "regular";
    engine::Color labelColor{1, 1, 1, 1};
    bool active = false;
    if (id == "host") {
      // The red tab is the app-wide sign that the user is hosting.
      if (hosting) {
        tab->defaultColor = kHostingRest;
        tab->overColor = kHostingPressed;
        icon = "hosted";
        label = "HOSTED";
        font = "bold";
      } else {
        tab->defaultColor = g.UIDefaultColor;
        tab->overColor = kHostPressed;
        label = g.voiceFix ? "CREATE" : "HOST";
      }
      tab->onRelease = openHost;
    } else {
      // The host tab never gets this state; its look depends on hosting alone.
      active = section == id;
      tab->defaultColor = bar->tabbar->btnsColor;
      tab->overColor = bar->tabbar->btnsOverColor;
      if (active) {
        icon += "-selected";
        font = "bold";
        labelColor = g.UIDefaultColor;
      } else {
        labelColor = kInactiveLabel;
      }
      tab->onRelease = [id] { openSection(id); };
    }
    tab->face->setFillColor(tab->defaultColor);

    // The name follows the state: "tabbar/home.png" at rest, "tabbar/home-selected.png" when
    // active, "tabbar/hosted.png" while hosting.
    tab->icon = engine::newImageRect("tabbar/" + icon + ".png", engine::BaseDir::Resource, kIconSize, kIconSize,
                                     tab->content.get());
    if (tab->icon) {
      tab->icon->x = 0;
      tab->icon->y = kIconSize / 2;
    } else {
      // Keep the layout when an icon file is missing.
      auto gap = engine::newRect(0, kIconSize / 2, kIconSize, kIconSize, tab->content.get());
      gap->alpha = 0;
    }
    tab->underLabel =
        engine::newText(label, 0, kIconSize + kLabelGap, layout::font(font), spec.labelSize, tab->content.get());
    tab->underLabel->anchorY = 0;
    tab->underLabel->setFillColor(labelColor);
    tab->underLabel->id = "tabLabel:" + id;
    // The current section cannot be opened again from its own tab, which would reset its stack and
    // filters.
    if (active) tab->disableTouch();
    bar->tabs.push_back(tab);
  }

  // Runs once, on the first dispatch after the bar is built, as openHost and openSection send it.
  // It then removes itself by its own id, which leaves other listeners of the same event in place;
  // the two sign-in events are removed without an id.
  addRuntimeListener("clearLocalTimersAndListeners", [](Json& e) {
    // The sign-in listeners of the screen that is being left go with it, whoever registered them.
    removeRuntimeListener("GCInited");
    removeRuntimeListener("got_gamecenter_info");
    removeRuntimeListener("clearLocalTimersAndListeners", engine::json::integer(e, "self_listenerid", 0));
  });
  return bar;
}

}  // namespace creator
