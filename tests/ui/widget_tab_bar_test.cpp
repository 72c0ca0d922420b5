// The toolkit's tab bar: tab sizes and places, one tab selected at a time, onPress on a touch and on
// makeTabActive unless told not to.
#include "ui/widgets/widget_tab_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/app_fixture.h"

namespace {

// Builds tab bars 375 wide and checks their layout, which tab is selected and when onPress runs.
// Presses from touches and from calls on the bar land in one list of tab numbers, so an empty list
// proves that a call stayed silent. Tab numbers start at 1, while the tabs vector starts at 0.
class WidgetTabBarTest : public test::AppTest {
 protected:
  widgets::WidgetTabBarPtr makeBar(int count) {
    widgets::TabBarOptions o;
    // This value ends up as the centre of the row of tabs, as the layout test shows.
    o.left = 375 / 2.f;
    o.top = 600;
    o.width = 375;
    for (int i = 1; i <= count; ++i) {
      widgets::TabButton tab;
      tab.label = "Tab " + std::to_string(i);
      tab.onPress = [this](const widgets::TabPressEvent& e) {
        EXPECT_EQ(e.name, "tabButtonPress");
        pressed.push_back(engine::json::toInteger(e.target->tabId, 0));
      };
      o.buttons.push_back(tab);
    }
    o.buttons.front().selected = true;
    return widgets::newTabBar(o);
  }
  // Also checks that each tab's overlay is visible exactly when the tab is selected.
  static std::vector<bool> selection(const widgets::WidgetTabBarPtr& bar) {
    std::vector<bool> out;
    for (auto& t : bar->tabs) {
      out.push_back(t->selected);
      EXPECT_EQ(t->overlay->isVisible, t->selected);
    }
    return out;
  }
  std::vector<int64_t> pressed;
};

TEST_F(WidgetTabBarTest, TabsShareTheBarUpToTheirWidestAndStandCentred) {
  struct Case {
    int count;
    float tabWidth;
  };
  // Five tabs give 375 / 5 - 4 = 71, which is under the cap.
  for (const Case& c : {Case{3, 120}, Case{5, 71}}) {  // 375 / 3 - 4 = 121 is capped at 120
    SCOPED_TRACE(c.count);
    auto bar = makeBar(c.count);
    ASSERT_EQ(bar->tabs.size(), static_cast<size_t>(c.count));
    auto first = test::Harness::bounds(bar->tabs.front()->overlay);
    auto last = test::Harness::bounds(bar->tabs.back()->overlay);
    EXPECT_NEAR(first.width(), c.tabWidth, 1.01);  // the stroke adds half a pixel each side
    EXPECT_NEAR(first.height(), 46, 1.01);
    EXPECT_NEAR((first.xMin + last.xMax) / 2, 375 / 2.f, 0.01);
    // Neighbours stand one tab width apart, so they touch. Three tabs fill 360 of 375 units and
    // leave 7.5 at each end.
    EXPECT_NEAR(bar->tabs[1]->x - bar->tabs[0]->x, c.tabWidth, 1e-3);
    engine::remove(bar);
  }
}

TEST_F(WidgetTabBarTest, TouchingATabSelectsItAloneAndCallsItsOnPressEachTime) {
  auto bar = makeBar(3);
  EXPECT_EQ(selection(bar), (std::vector<bool>{true, false, false}));
  auto second = bar->tabs[1];
  h.tap(second->overlay);
  h.tap(second->overlay);  // already selected: selected again, onPress again
  EXPECT_EQ(selection(bar), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(pressed, (std::vector<int64_t>{2, 2}));
  EXPECT_EQ(second->label->fill, (engine::Color{1, 1, 1, 1}));
  EXPECT_EQ(bar->tabs[0]->label->fill, (engine::Color{124 / 255.f, 124 / 255.f, 124 / 255.f, 1}));
}

TEST_F(WidgetTabBarTest, MakeTabActiveCallsOnPressUnlessToldNotTo) {
  auto bar = makeBar(3);
  // The second argument turns off onPress, but the selection still moves.
  bar->makeTabActive(3, false);
  EXPECT_EQ(selection(bar), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(pressed.empty());
  // Selects tab 2 and calls its onPress, as a touch would.
  bar->pressButton(2);
  EXPECT_EQ(selection(bar), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(pressed, (std::vector<int64_t>{2}));
  bar->makeTabActive(4);  // no such tab: a warning, nothing changes
  EXPECT_EQ(selection(bar), (std::vector<bool>{false, true, false}));
}

}  // namespace
