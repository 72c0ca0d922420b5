// The snake game: its rules on a small board (turns, growth, each collision, a full board, the apples), and the
// screen that plays it (introduction, swipes, the end of a game, the score on the leaderboard, leaving).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "engine/runtime.h"
#include "engine/services/gamenet.h"
#include "engine/services/settings.h"
#include "engine/touch.h"
#include "servers/screen_fixture.h"
#include "servers/snake/snake_game.h"
#include "servers/snake/snake_scene.h"
#include "support/app_fixture.h"
#include "ui/menu/menu.h"
#include "ui/sceneward.h"

namespace {

using servers::snake::Cell;
using servers::snake::Direction;
using servers::snake::Game;
using servers::snake::StepResult;

const Direction kRight{'x', 1}, kLeft{'x', -1}, kDown{'y', 1}, kUp{'y', -1};

// Draws that always take the lowest value: the apple goes to the first free column's first free row.
int lowest(int lo, int) { return lo; }

// Draws from a script, then the lowest value.
servers::snake::Random scripted(std::vector<int> values) {
  auto queue = std::make_shared<std::deque<int>>(values.begin(), values.end());
  return [queue](int lo, int hi) {
    if (queue->empty()) return lo;
    int v = queue->front();
    queue->pop_front();
    return std::clamp(v, lo, hi);
  };
}

TEST(SnakeGame, SwipesTurnOnlyBeyondTheThresholdAndNeverBackOntoTheBody) {
  struct Case {
    const char* what;
    std::vector<Cell> body;
    Direction heading;
    float dx, dy;
    Direction expected;
  };
  const std::vector<Case> cases = {
      {"a quick swipe down turns", {{5, 5}, {6, 5}}, kRight, 0, 9, kDown},
      {"a quick swipe up turns", {{5, 5}, {6, 5}}, kRight, 2, -12, kUp},
      {"8 points is not yet a swipe", {{5, 5}, {6, 5}}, kRight, 0, 8, kRight},
      {"equal distances change nothing", {{5, 5}, {6, 5}}, kRight, 0, 0, kRight},
      {"equal distances beyond the threshold change nothing", {{5, 5}, {5, 6}}, kDown, 10, 10, kDown},
      {"back against travel does nothing", {{5, 5}, {6, 5}}, kRight, -20, 0, kRight},
      {"up against a snake heading down does nothing", {{5, 5}, {5, 6}}, kDown, 0, -20, kDown},
      {"a one-cell snake reverses freely", {{5, 5}}, kRight, -20, 0, kLeft},
  };
  for (const Case& c : cases) {
    Game game(20, lowest);
    game.place(c.body, c.heading);
    game.swipe(c.dx, c.dy);
    EXPECT_EQ(game.direction(), c.expected) << c.what;
  }
}

TEST(SnakeGame, TwoQuickSwipesWithinOneTickCannotReverseTheSnake) {
  Game game(20, lowest);
  game.place({{4, 5}, {5, 5}, {6, 5}}, kRight);
  game.swipe(0, 20);   // down: allowed
  game.swipe(-20, 0);  // then left: the last step taken was still to the right
  EXPECT_EQ(game.direction(), kDown);
  game.tick();
  game.swipe(-20, 0);
  EXPECT_EQ(game.direction(), kLeft) << "after a step down, left is a turn";
}

TEST(SnakeGame, AStepMovesTheHeadAndDropsTheTail) {
  Game game(20, lowest);
  game.place({{4, 5}, {5, 5}, {6, 5}}, kRight);
  game.setApple(Cell{0, 0});
  game.swipe(0, 20);
  EXPECT_EQ(game.tick(), StepResult::Moved);
  EXPECT_EQ(game.body(), (std::vector<Cell>{{5, 5}, {6, 5}, {6, 6}}));
  EXPECT_EQ(game.lastDirection(), kDown);
  EXPECT_EQ(game.score(), 3);
}

TEST(SnakeGame, AnAppleGrowsTheSnakeByOneCellThatIsDrawnFromTheNextTick) {
  Game game(20, lowest);
  game.place({{4, 5}, {5, 5}}, kRight);
  game.setApple(Cell{6, 5});
  EXPECT_EQ(game.tick(), StepResult::Ate);
  EXPECT_EQ(game.body(), (std::vector<Cell>{{5, 5}, {6, 5}, {7, 5}}));
  EXPECT_TRUE(game.hasGrownHead());
  EXPECT_EQ(game.drawnBody().size(), 2u);
  ASSERT_TRUE(game.apple());
  EXPECT_EQ(*game.apple(), (Cell{0, 0})) << "a new apple, on any free cell, the first row and column included";
  EXPECT_EQ(game.tick(), StepResult::Moved);
  EXPECT_EQ(game.body(), (std::vector<Cell>{{6, 5}, {7, 5}, {8, 5}}));
  EXPECT_FALSE(game.hasGrownHead());
  EXPECT_EQ(game.score(), 3);
}

TEST(SnakeGame, CollisionRules) {
  struct Case {
    const char* what;
    std::vector<Cell> body;
    Direction heading;
    StepResult result;
    std::vector<Cell> after;  // the snake as drawn after the tick
  };
  const std::vector<Case> cases = {
      {"the right edge", {{18, 3}, {19, 3}}, kRight, StepResult::Crashed, {{18, 3}, {19, 3}}},
      {"the top edge", {{2, 1}, {2, 0}}, kUp, StepResult::Crashed, {{2, 1}, {2, 0}}},
      {"the left edge", {{0, 7}}, kLeft, StepResult::Crashed, {{0, 7}}},
      {"the bottom edge", {{4, 18}, {4, 19}}, kDown, StepResult::Crashed, {{4, 18}, {4, 19}}},
      // A square of four heading into its own tail: the tail leaves the cell in the same tick.
      {"the cell the tail leaves is free",
       {{5, 6}, {5, 5}, {6, 5}, {6, 6}},
       kLeft,
       StepResult::Moved,
       {{5, 5}, {6, 5}, {6, 6}, {5, 6}}},
      // A hook of five: the head turns left into the second cell of the body.
      {"the body",
       {{5, 6}, {5, 5}, {6, 5}, {7, 5}, {7, 6}, {6, 6}},
       kUp,
       StepResult::Crashed,
       {{5, 6}, {5, 5}, {6, 5}, {7, 5}, {7, 6}, {6, 6}}},
  };
  for (const Case& c : cases) {
    Game game(20, lowest);
    game.place(c.body, c.heading);
    game.setApple(Cell{15, 15});
    EXPECT_EQ(game.tick(), c.result) << c.what;
    EXPECT_EQ(game.drawnBody(), c.after) << c.what;
    EXPECT_EQ(game.isGameOver(), c.result == StepResult::Crashed) << c.what;
    EXPECT_EQ(game.score(), static_cast<int>(c.body.size())) << c.what;
  }
}

TEST(SnakeGame, TheStepBackAfterATurnPutsTheTailBackWhereItWas) {
  // An L heading right along the top edge, its tail below: the tail left upwards, not against the head's way.
  Game game(20, lowest);
  game.place({{3, 2}, {3, 1}, {3, 0}, {4, 0}, {5, 0}}, kRight);
  game.setApple(Cell{15, 15});
  game.swipe(0, -20);
  EXPECT_EQ(game.tick(), StepResult::Crashed);
  EXPECT_EQ(game.body(), (std::vector<Cell>{{3, 2}, {3, 1}, {3, 0}, {4, 0}, {5, 0}}));
}

TEST(SnakeGame, AGrownHeadBeyondTheEdgeEndsTheGameAtTheNextTickWhateverTheSwipe) {
  Game game(20, lowest);
  game.place({{17, 4}, {18, 4}}, kRight);
  game.setApple(Cell{19, 4});
  EXPECT_EQ(game.tick(), StepResult::Ate);
  game.swipe(0, 20);
  EXPECT_EQ(game.tick(), StepResult::Crashed);
  EXPECT_EQ(game.body(), (std::vector<Cell>{{18, 4}, {19, 4}})) << "the cell beyond the edge never joins";
  EXPECT_EQ(game.score(), 2);
}

TEST(SnakeGame, AGrownHeadOnTheBodyEndsTheGameInsteadOfPassingThroughIt) {
  // A U: the head eats at (6, 6) heading left, and the cell beyond it, (5, 6), is the body's.
  Game game(20, lowest);
  game.place({{4, 6}, {5, 6}, {5, 5}, {6, 5}, {7, 5}, {7, 6}}, kLeft);
  game.setApple(Cell{6, 6});
  EXPECT_EQ(game.tick(), StepResult::Ate);
  game.swipe(0, 20);  // a turn down would lead the next head to a free cell; the grown one still counts
  EXPECT_EQ(game.tick(), StepResult::Crashed);
  EXPECT_EQ(game.drawnBody(), (std::vector<Cell>{{5, 6}, {5, 5}, {6, 5}, {7, 5}, {7, 6}, {6, 6}}));
}

TEST(SnakeGame, AFullBoardEndsTheGame) {
  // A 3 x 3 board: the head eats at the top row's middle and grows into the cell its tail has just left, so
  // no cell is left for an apple.
  Game game(3, lowest);
  game.place({{2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {0, 0}}, kRight);
  game.setApple(Cell{1, 0});
  EXPECT_EQ(game.tick(), StepResult::BoardFull);
  EXPECT_TRUE(game.isGameOver());
  EXPECT_FALSE(game.apple());
  EXPECT_EQ(game.score(), 9);
  EXPECT_EQ(game.drawnBody().size(), 9u) << "the grown head is drawn at once";
}

TEST(SnakeGame, ApplesNeverLieOnTheSnake) {
  // Every draw the lowest: column 0 is all snake once the head has eaten, so the apple goes to column 1.
  Game game(4, lowest);
  game.place({{1, 0}, {0, 0}, {0, 1}, {0, 2}}, kDown);
  game.setApple(Cell{0, 3});
  EXPECT_EQ(game.tick(), StepResult::Ate);
  ASSERT_TRUE(game.apple());
  EXPECT_EQ(*game.apple(), (Cell{1, 0}));
  for (const Cell& c : game.body()) EXPECT_FALSE(c == *game.apple());
}

TEST(SnakeGame, ANewGameStartsWithinTheMarginsAndScoresOneWithoutAnApple) {
  struct Case {
    std::vector<int> draws;  // apple column and row, axis, step, start column, start row
    Direction heading;
    Cell start;
  };
  const int n = 28;
  const std::vector<Case> cases = {
      {{0, 0, 0, 0, 0, 0}, kRight, {8, 8}},
      {{0, 0, 1, 1, 99, 99}, kUp, {n - 8, n - 8}},
      {{0, 0, 0, 1, 99, 0}, kLeft, {n - 8, 8}},
      {{0, 0, 1, 0, 0, 99}, kDown, {8, n - 8}},
  };
  for (const Case& c : cases) {
    Game game(n, scripted(c.draws));
    game.begin();
    EXPECT_EQ(game.direction(), c.heading) << c.heading.name();
    ASSERT_EQ(game.body().size(), 1u);
    EXPECT_EQ(game.body()[0], c.start) << c.heading.name();
    for (int i = 0; i < 7; ++i) EXPECT_EQ(game.tick(), StepResult::Moved) << "step " << i << " " << c.heading.name();
    while (!game.isGameOver()) game.tick();
    EXPECT_EQ(game.score(), 1);
  }
}

TEST(SnakeGame, BoardSizeAndOpacity) {
  EXPECT_EQ(servers::snake::boardCells(320), 28);
  EXPECT_EQ(servers::snake::boardCells(375), 33);
  EXPECT_FLOAT_EQ(servers::snake::cellOpacity(1, 28), 1);
  EXPECT_FLOAT_EQ(servers::snake::cellOpacity(28 * 28, 28), 0.5f);
}

// ---- the screen ----

class SnakeScreenTest : public test::serverscreens::ServerScreenTest {
 protected:
  SnakeScreenTest() {
    // Apple at (0, 0), heading right, from (8, 8).
    servers::snake::setRandomForTests(lowest);
    creator::sceneStack::restore();
    servers::snake::registerSnakeScene();
    sceneward::changeScene(servers::snake::kSnakeScene);
    h.advance(300);
  }
  ~SnakeScreenTest() override { servers::snake::setRandomForTests(nullptr); }

  // Through the introduction to a running game.
  void startGame() {
    h.advance(1100);  // the introduction fades in
    ASSERT_TRUE(h.has("Swipe on the screen to turn. Eat the apples to grow. Go!")) << h.screenText();
    h.tap(100, 300);
    h.advance(2100);  // the start timer, then the game fades in
  }

  std::vector<Cell> drawnCells() {
    std::vector<Cell> cells;
    for (const auto& o : h.allById("snakeCell")) {
      const engine::Json at = engine::json::object(o->fields, "positionOnGrid");
      cells.push_back(
          {static_cast<int>(engine::json::integer(at, "x", -1)), static_cast<int>(engine::json::integer(at, "y", -1))});
    }
    return cells;
  }
};

TEST_F(SnakeScreenTest, TheScreenStandsInTheFrameWithALeaderboardButton) {
  auto toolbar = std::dynamic_pointer_cast<creator::Toolbar>(h.byId("toolbar"));
  ASSERT_TRUE(toolbar);
  EXPECT_EQ(toolbar->header->headerLabel->text(), "KILL SOME TIME");
  EXPECT_TRUE(h.byId("leftMenuButton"));
  EXPECT_FALSE(h.byId("rightMenuButton"));
  EXPECT_TRUE(h.byId("tabbar"));
  auto button = h.byId("snakeLeaderboard");
  ASSERT_TRUE(button);
  EXPECT_FLOAT_EQ(test::Harness::bounds(button).xMax, core::globals()._W - 10);
  startGame();
  h.tap(button);
  EXPECT_EQ(engine::gameNetwork().leaderboardsShown(), 1);
}

TEST_F(SnakeScreenTest, TouchesDuringTheIntroductionsFadeDoNothing) {
  h.advance(400);
  h.tap(100, 300);
  h.advance(3000);
  EXPECT_FALSE(h.byId("snakeCell")) << "no game starts before the introduction has been touched";
  h.tap(100, 300);
  h.advance(2100);
  EXPECT_EQ(drawnCells().size(), 1u);
}

TEST_F(SnakeScreenTest, ASwipeTurnsTheSnakeAndASlowDragDoesNot) {
  // Apples along row 8, ahead of the snake: at columns 12, 16 and 20.
  servers::snake::setRandomForTests(scripted({12, 8, 0, 0, 8, 8, 16, 8, 20, 8}));
  startGame();
  ASSERT_EQ(drawnCells().size(), 1u);
  const Cell before = drawnCells().back();
  // A slow drag down: every move 5 points.
  h.drag({{100, 300}, {100, 305}, {100, 310}, {100, 315}, {100, 320}});
  h.advance(200);
  Cell now = drawnCells().back();
  EXPECT_EQ(now.y, before.y) << "still heading right";
  EXPECT_GT(now.x, before.x);
  h.advance(1000);
  now = drawnCells().back();
  // A quick one.
  h.drag({{100, 300}, {100, 330}});
  h.advance(300);
  Cell later = drawnCells().back();
  EXPECT_GT(later.y, now.y) << "heading down";
  EXPECT_GT(drawnCells().size(), 2u) << "the apples on the way made it longer";
  shot("snake_game.png");
}

TEST_F(SnakeScreenTest, AMouseSwipeOfManySmallMovesInOneFrameTurnsTheSnake) {
  startGame();
  const Cell before = drawnCells().back();
  h.touch("began", 100, 300);
  // A mouse reports a quick flick as many small moves; within one frame they count as one.
  for (float y = 302; y <= 312; y += 2) h.rt().touch().inject({"moved", 100, y, 0});
  h.frames(1);
  h.touch("ended", 100, 312);
  h.advance(300);
  EXPECT_GT(drawnCells().back().y, before.y) << "heading down";
}

TEST_F(SnakeScreenTest, ACrashShowsTheScoreAndSendsItToTheLeaderboard) {
  startGame();
  h.advance(3000);  // from column 8 heading right into the edge of a 33-cell board
  EXPECT_TRUE(h.has("Ouch!")) << h.screenText();
  EXPECT_TRUE(h.has("Score: 1")) << h.screenText();
  EXPECT_TRUE(h.has("(Tap to play again!)"));
  EXPECT_EQ(h.allById("snakeCrashCell").size(), 1u);
  ASSERT_EQ(drawnCells().size(), 1u);
  EXPECT_EQ(drawnCells()[0].x, 32) << "drawn one step back, on the board";
  h.frames(2);
  EXPECT_EQ(engine::gameNetwork().highScore(engine::settings().getString("leaderboardSnake")), 1);
  shot("snake_over.png");

  // A tap plays again: the game fades out and in.
  h.tap(100, 300);
  h.advance(2200);
  EXPECT_FALSE(h.has("Ouch!"));
  EXPECT_FALSE(h.byId("snakeCrashCell"));
  EXPECT_EQ(drawnCells().size(), 1u);
}

TEST_F(SnakeScreenTest, ASignedOutPlayerSendsNoScore) {
  core::globals().gamecenter = false;
  startGame();
  h.advance(3000);
  ASSERT_TRUE(h.has("Score: 1"));
  h.frames(2);
  EXPECT_EQ(engine::gameNetwork().highScore(engine::settings().getString("leaderboardSnake")), 0);
  EXPECT_TRUE(native().alerts().empty()) << "the game asks silently";
}

TEST_F(SnakeScreenTest, LeavingStopsTheGame) {
  startGame();
  h.advance(500);
  creator::dispatchEvent("clearLocalTimersAndListeners");
  const auto cells = drawnCells();
  h.advance(1000);
  EXPECT_EQ(drawnCells(), cells);
  EXPECT_FALSE(h.has("Ouch!"));
}

}  // namespace
