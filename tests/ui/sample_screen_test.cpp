// A sample screen made of the toolkit's pieces: a list without a toolbar, an open action sheet and the room
// password window over it. The screenshot it writes is for looking at; the assertions check what a user
// would see on it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/creator/builders/action_sheet.h"
#include "core/creator/builders/input_windows.h"
#include "core/creator/event_bus.h"
#include "support/harness.h"
#include "ui/widgets/table_view.h"

namespace {

using widgets::RowEvent;

widgets::TableViewPtr makeRoomList(float width, float height) {
  widgets::TableViewOptions o;
  o.width = width;
  o.height = height;
  auto list = widgets::newTableView(o);
  const char* names[] = {"Creative builders", "Survival island", "Sky castle",  "Redstone lab", "Parkour run",
                         "Village life",      "Mining crew",     "Night shift", "Ocean base",   "Desert temple"};
  for (int i = 0; i < 40; ++i) {
    widgets::RowOptions r;
    r.id = i + 1;
    r.isCategory = i % 10 == 0;
    r.height = r.isCategory ? 30 : 56;
    r.data = {{"name", r.isCategory ? "SERVERS " + std::to_string(i / 10 + 1) : names[i % 10]}};
    r.rowColor = r.isCategory ? engine::Color{0.93f, 0.93f, 0.95f, 1} : engine::Color{1, 1, 1, 1};
    r.onRender = [](const RowEvent& e) {
      auto label = engine::newText(e.data["name"].get<std::string>(), 16, e.row->height / 2, "", 15, e.view.get());
      label->anchorX = 0;
      label->setFillColor(0.1f, 0.1f, 0.1f);
    };
    r.skipRender = true;
    list->insertRow(r);
  }
  list->renderPass();
  return list;
}

}  // namespace

TEST(SampleScreen, ListWithActionSheetAndPasswordWindow) {
  test::Harness h;
  const auto& screen = h.rt().screen();
  auto list = makeRoomList(screen.contentWidth, screen.contentHeight);
  h.frames(2);
  EXPECT_TRUE(h.has("Survival island"));
  EXPECT_TRUE(h.has("SERVERS 1"));
  EXPECT_FALSE(h.has("SERVERS 4")) << "rows far below the window are not built";

  creator::ActionSheetOption join, favourite, cancel;
  join.label = "Join server";
  join.id = "join";
  favourite.label = "Add to favourites";
  favourite.id = "fav";
  cancel.label = "Cancel";
  creator::showActionSheet("Sky castle", {{join, favourite}, {cancel}});
  h.advance(300);
  EXPECT_TRUE(h.has("Join server"));
  EXPECT_TRUE(h.has("Cancel"));

  std::string entered;
  creator::makeInputServerPasswordWindow(nullptr, [&](const std::string& text) { entered = text; });
  h.advance(400);
  // ZONDREL_SCREENSHOTS names a folder that keeps the picture after the test.
  const char* keep = std::getenv("ZONDREL_SCREENSHOTS");
  std::string shot = h.screenshot(keep ? std::string(keep) + "/sample_screen.png" : "sample_screen.png");
  ASSERT_FALSE(shot.empty());
  EXPECT_GT(h.texts().size(), 4u) << h.screenText();
}
