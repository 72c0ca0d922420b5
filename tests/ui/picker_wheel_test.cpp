// The picker wheel: it needs a theme, starts each column at its start row, reads the rows in the middle of the
// selection band, and eases a column released between two rows into the band.
#include "ui/widgets/picker_wheel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/app_fixture.h"
#include "ui/widgets/theme.h"

namespace {

class PickerWheelTest : public test::AppTest {
 protected:
  PickerWheelTest() {
    widgets::registerTheme("plain", {{"pickerWheel", {{"columnColor", {0.9}}}}});
    widgets::registerTheme("noPicker", {{"slider", engine::Json::object()}});
  }
  // A picker centred at (187.5, 300): its columns' top lies at 300 - 222 / 2.
  widgets::PickerWheelPtr makePicker(widgets::PickerWheelOptions o = {}) {
    o.left = 187.5f;
    o.top = 300;
    o.width = 296;
    o.bgWidth = 375;
    return widgets::newPickerWheel(o);
  }
  static constexpr float kTop = 300 - 111;
};

TEST_F(PickerWheelTest, WithoutAThemeOrItsEntryThereIsNoPicker) {
  EXPECT_EQ(makePicker(), nullptr);
  ASSERT_TRUE(widgets::setTheme("noPicker"));
  EXPECT_EQ(makePicker(), nullptr);
  EXPECT_FALSE(widgets::setTheme("no such theme"));
  ASSERT_TRUE(widgets::setTheme("plain"));
  EXPECT_NE(makePicker(), nullptr);
}

TEST_F(PickerWheelTest, GetValuesReadsTheRowsInTheMiddleOfTheBand) {
  ASSERT_TRUE(widgets::setTheme("plain"));
  for (float band : {46.f, 30.f}) {
    SCOPED_TRACE(band);
    widgets::PickerWheelOptions o;
    o.selectionHeight = band;
    o.columns = std::vector<widgets::PickerColumn>{{{"Red", "Green", "Blue"}, 100.f, "left", 3},
                                                   {{"Small", "Large"}, std::nullopt, "right", 1}};
    auto picker = makePicker(o);
    ASSERT_EQ(picker->columnLists.size(), 2u);
    EXPECT_EQ(picker->columnLists[1]->widgetWidth, 196);  // the last column takes what is left
    EXPECT_TRUE(picker->columnLists[1]->content->shortList);
    auto values = picker->getValues();
    ASSERT_EQ(values.size(), 2u);
    ASSERT_TRUE(values[0] && values[1]);
    EXPECT_EQ(values[0]->value, "Blue");
    EXPECT_EQ(values[0]->index, 3);
    EXPECT_EQ(values[1]->value, "Small");
    // The row in the band stands exactly in it.
    auto row = picker->columnLists[0]->rowAt(3);
    EXPECT_NEAR(test::Harness::bounds(row->view->background).yMin, kTop + 90, 0.01);
    EXPECT_NEAR(test::Harness::bounds(row->view->background).height(), band, 0.01);
    engine::remove(picker);
  }
}

TEST_F(PickerWheelTest, AColumnReleasedBetweenRowsSettlesTheRowUnderTheBandsMiddleIn400ms) {
  ASSERT_TRUE(widgets::setTheme("plain"));
  const std::vector<std::string> five = {"One", "Two", "Three", "Four", "Five"};
  struct Case {
    std::vector<std::string> labels;
    float drag;     // px up
    int settledOn;  // the row that ends in the band
  };
  // Two rows: dragged past its end the column springs back to its last row, and stays there.
  for (const Case& c : {Case{five, 20, 1}, Case{five, 30, 2}, Case{five, 60, 2}, Case{{"Yes", "No"}, 60, 2}}) {
    SCOPED_TRACE(c.drag);
    widgets::PickerWheelOptions o;
    o.columns = std::vector<widgets::PickerColumn>{{c.labels}};
    auto picker = makePicker(o);
    auto& column = picker->columnLists[0];
    const float x = 187.5f, y = kTop + 150;
    h.touch("began", x, y);
    h.touch("moved", x, y - 5);  // chooses the axis
    h.touch("moved", x, y - c.drag);
    h.frames(8);  // the finger rests: no coast
    h.touch("ended", x, y - c.drag);
    h.advance(200);
    float expected = 90 - 46 * (c.settledOn - 1);
    if (c.labels.size() > 2 && c.drag != 20) {
      EXPECT_NE(column->getContentPosition(), expected);  // still on its way
    }
    h.advance(450);
    EXPECT_EQ(column->getContentPosition(), expected);
    auto values = picker->getValues();
    ASSERT_TRUE(values[0]);
    EXPECT_EQ(values[0]->index, c.settledOn);
    engine::remove(picker);
    h.advance(100);
  }
}

}  // namespace
