/*
 * Supplies the steps that list screens are built from: the frame comes first, and the list and
 * toolbar then go under its `everything`. The frame puts the background there before either of
 * them, so they draw over it. The list has to exist before the toolbar, which is built from it.
 */
#include "social/settings/list_screen.h"

#include "core/creator/builders/action_sheet.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "core/rateapp.h"
#include "engine/json.h"
#include "social/settings/separators.h"

namespace social {

ListScreenFrame newListScreenFrame(std::optional<engine::Color> background) {
  ListScreenFrame frame;
  frame.prevScene = engine::json::text(creator::getSceneProperties(), "prevScene");
  rateapp::checkHasRated();
  frame.root = engine::newGroup();
  frame.everything = menu::newEverything(frame.root.get());
  creator::makeBg(background, frame.everything.get());
  return frame;
}

std::shared_ptr<widgets::TableView> newScreenList(const ListScreenFrame& frame, float top,
                                                  widgets::TableViewOptions o) {
  const auto& g = core::globals();
  // These layout fields are overwritten whatever the caller put in them; the other fields of `o`,
  // such as `onRowRender`, pass through. With a screen height of 480 and a `top` of 64 the list is
  // 416 high.
  o.id = "widget_tableView";
  o.parent = frame.everything.get();
  o.top = top;
  o.width = g._W;
  o.height = g._H - top;
  o.bgColor = {0, 0, 0, 0};
  o.hideBackground = true;
  o.isCropped = true;
  o.noLines = true;
  return widgets::newTableView(o);
}

std::shared_ptr<engine::Sprite> darkSpinner(float x, float y, engine::Group* parent, float scale) {
  creator::SpriteOptions so;
  so.img = "activity_black.png";
  so.parent = parent;
  auto s = creator::makeSprite(x, y, so);
  if (s) s->xScale = s->yScale = scale;
  return s;
}

void renderSpinnerRow(const widgets::RowEvent& e, const std::string& label, float fontSize) {
  constexpr float kTextGap = 7;
  const auto& g = core::globals();
  auto pair = engine::newGroup(e.view.get());
  auto spinner = darkSpinner(0, 0, pair.get());
  // A missing picture still reserves a width of 25, so the label is laid out as if the spinner
  // were there.
  const float spinnerWidth = spinner ? spinner->contentWidth() : 25;
  float total = spinnerWidth;
  if (!label.empty()) {
    auto text = engine::newText(label, 0, 0, g.fonts.light, fontSize, pair.get());
    text->anchorX = 0;
    text->setFillColor(g.UIDefaultTextColor);
    total += kTextGap + text->contentWidth();
    // The pair is centred on x = 0 of its group. With a spinner 25 wide and a label 100 wide,
    // `total` is 132, so the label runs from -34 to 66 and the spinner's centre is at -53.5.
    text->x = -total / 2 + spinnerWidth + kTextGap;
  }
  if (spinner) spinner->x = -total / 2 + spinnerWidth / 2;
  pair->x = e.row->width / 2;
  pair->y = e.row->height / 2;
  addSeparator(*e.view, e.row->width, 0.5f);
  addSeparator(*e.view, e.row->width, e.row->height - 0.5f);
}

creator::ToolbarPtr addScreenToolbar(const ListScreenFrame& frame, const std::shared_ptr<widgets::TableView>& list,
                                     const std::string& title) {
  creator::ToolbarOptions toolbarOptions;
  toolbarOptions.list = creator::toolbarList(list);
  toolbarOptions.parent = frame.everything.get();
  return creator::makeToolbar(title, toolbarOptions);
}

}  // namespace social
