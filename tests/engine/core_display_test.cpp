/*
 * Builds small display trees in a fresh runtime and checks how removal, reordering, bounds, text
 * wrapping and sprite playback leave the objects. Handles are shared pointers, so a test can still
 * question an object after its group has gone. Geometry is read straight after fields are set,
 * with no frame stepped in between; only the sprite test moves the clock.
 */
#include "core_fixture.h"

using namespace engine;

using DisplayTree = EngineTest;

TEST_F(DisplayTree, RemovedHandleStaysValidAndSaysSo) {
  auto g = newGroup();
  auto child = newRect(0, 0, 10, 10, g.get());
  EXPECT_TRUE(child->isOnDisplay());
  // Removing the group must mark the child removed as well, although nothing is called on the
  // child itself.
  g->removeSelf();
  EXPECT_TRUE(g->isRemoved());
  EXPECT_TRUE(child->isRemoved());
  EXPECT_FALSE(child->isOnDisplay());
  EXPECT_EQ(g->parent(), nullptr);
  g->removeSelf();  // twice is harmless
  // Both calls have nothing to do: the child went with its group, and the second handle is null.
  remove(child);
  remove(nullptr);
  g.reset();  // the group goes; the child's handle must not dangle
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_FLOAT_EQ(child->contentBounds().width(), 10);
}

TEST_F(DisplayTree, InsertReparentsAndOrders) {
  auto a = newGroup();
  auto b = newGroup();
  auto r1 = newRect(0, 0, 1, 1, a.get());
  auto r2 = newRect(0, 0, 1, 1, a.get());
  // Inserting into `b` also takes r1 out of `a`, so the count there drops from 2 to 1 without a
  // separate removal.
  b->insert(r1);
  EXPECT_EQ(a->numChildren(), 1);
  EXPECT_EQ(r1->parent(), b.get());
  // Index 0 is the back. The order becomes [r1, r2], then [r2, r1] after toFront, then [r1, r2]
  // again after toBack.
  a->insert(0, r1);
  EXPECT_EQ(a->at(0), r1);
  r1->toFront();
  EXPECT_EQ(a->at(1), r1);
  r1->toBack();
  EXPECT_EQ(a->at(0), r1);
  // Made without a parent: on top of the stage.
  auto loose = newRect(0, 0, 1, 1);
  EXPECT_EQ(rt().stage().at(rt().stage().numChildren() - 1), loose);
}

TEST_F(DisplayTree, RemovingAGroupLetsWidgetsInsideCleanUpFirstLastChildFirst) {
  std::vector<std::string> order;
  struct Widget : Group {
    std::vector<std::string>* log;
    // The name is logged before the base call, because isRemoved() turns true there. The same
    // check keeps a repeated removal from logging twice.
    void removeSelf() override {
      if (!isRemoved()) log->push_back(id);
      Group::removeSelf();
    }
  };
  auto g = newGroup();
  auto inner = newGroup(g.get());
  for (const char* name : {"w1", "w2"}) {
    auto w = std::make_shared<Widget>();
    w->id = name;
    w->isWidget = true;
    w->log = &order;
    (std::string(name) == "w1" ? g : inner)->insert(w);
  }
  g->removeSelf();
  // The group holds [inner, w1] and inner holds [w2]: w1 is the last child, so it goes first.
  EXPECT_EQ(order, (std::vector<std::string>{"w1", "w2"}));
}

TEST_F(DisplayTree, BoundsAnchorsScaleAndAnchorChildren) {
  auto g = newGroup();
  g->x = 100;
  g->y = 50;
  g->xScale = g->yScale = 2;
  auto r = newRect(10, 10, 20, 10, g.get());
  r->anchorX = 0;
  r->anchorY = 0;
  // With both anchors at 0, x and y give the top left corner. Across: 100 + 2 * 10 = 120, plus 2 *
  // 20 = 160. Down: 50 + 2 * 10 = 70, plus 2 * 10 = 90.
  Bounds b = r->contentBounds();
  EXPECT_FLOAT_EQ(b.xMin, 120);
  EXPECT_FLOAT_EQ(b.yMin, 70);
  EXPECT_FLOAT_EQ(b.xMax, 160);
  EXPECT_FLOAT_EQ(b.yMax, 90);
  // The way back undoes the offset, then the scale: (130 - 120) / 2 = 5 and (80 - 70) / 2 = 5.
  Point local = r->contentToLocal(130, 80);
  EXPECT_FLOAT_EQ(local.x, 5);
  EXPECT_FLOAT_EQ(local.y, 5);

  auto placed = newGroup();
  placed->anchorChildren = true;
  placed->anchorX = 0;
  placed->anchorY = 0;
  newRect(500, 500, 40, 20, placed.get());  // spans 480..520 x 490..510
  placed->x = 10;
  placed->y = 20;
  // anchorChildren makes the group's x and y place the corner of its children's box, so the rect's
  // left edge moves from 480 to 10 and its top from 490 to 20.
  Bounds pb = placed->contentBounds();
  EXPECT_FLOAT_EQ(pb.xMin, 10);
  EXPECT_FLOAT_EQ(pb.yMin, 20);
}

TEST_F(DisplayTree, WrappedTextBreaksAtWordsAndMeasuresItsLines) {
  TextOptions o;
  o.text = "the quick brown fox jumps over the lazy dog";
  o.width = 80;
  o.fontSize = 14;
  auto t = newText(o);
  ASSERT_GT(t->lines().size(), 2u);
  for (size_t i = 0; i < t->lines().size(); ++i) EXPECT_LE(t->lineWidths()[i], 80.0f) << t->lines()[i];
  // The width is the wrapping width asked for, not that of the widest line.
  EXPECT_FLOAT_EQ(t->width(), 80);
  EXPECT_FLOAT_EQ(t->height(), t->lineHeight() * t->lines().size());
  auto one = newText("a\nb", 0, 0, "", 14);
  EXPECT_EQ(one->lines().size(), 2u);
  // There is no space to break at, so the word itself has to be split to fit 40.
  auto longWord = newText(TextOptions{nullptr, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 0, 0, 40, 0, "", 14});
  for (float w : longWord->lineWidths()) EXPECT_LE(w, 40.0f);
}

TEST_F(DisplayTree, SpritePlaysItsSequenceOverTime) {
  auto sheet = std::make_shared<ImageSheet>();
  sheet->frameWidth = sheet->frameHeight = 25;
  sheet->numFrames = 12;
  sheet->sheetWidth = 300;
  sheet->sheetHeight = 25;
  auto s = newSprite(sheet, {{"loading", 1, 12, 1000, 0}});
  s->play();
  // Twelve frames in 1000 ms last about 83.3 ms each. After 500 ms six have passed, so the seventh
  // shows, counting from 1.
  rt().advance(500);
  EXPECT_EQ(s->frame(), 7);
  rt().advance(500);
  EXPECT_EQ(s->frame(), 1);  // loops for ever
  s->pause();
  s->setFrame(4);
  EXPECT_EQ(s->sheetFrame(), 4);
  // Sheet frames count from 1 too: the fourth starts at 3 * 25 = 75.
  EXPECT_EQ(sheet->frame(4).x, 75);
}
