#pragma once
// The rules of the snake game, apart from its drawing: a square board of cells, a snake from its tail (first)
// to its head (last), at most one apple, and the step that the game's tick takes. The scene
// (servers/snake/snake_scene.h) draws the state after every step and turns swipes into `swipe` calls.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace servers::snake {

/// A grid position: column (x, rightwards) and row (y, downwards), both from 0.
struct Cell {
  int x = 0, y = 0;
  bool operator==(const Cell&) const = default;
};

/// Where the snake steps next: along the axis 'x' or 'y', by +1 or -1.
struct Direction {
  char axis = 'x';
  int step = 1;
  bool operator==(const Direction&) const = default;
  /// The direction's name: "x1" (right), "x-1" (left), "y1" (down) or "y-1" (up).
  std::string name() const { return std::string(1, axis) + std::to_string(step); }
  /// The cell one step from `from` in this direction.
  Cell from(const Cell& c) const { return axis == 'x' ? Cell{c.x + step, c.y} : Cell{c.x, c.y + step}; }
};

/// A whole number drawn uniformly from lo to hi, both included.
using Random = std::function<int(int lo, int hi)>;

/// A swipe turns the snake only when it moved more than this far since the last move of the touch.
constexpr float kSwipeThreshold = 8;
/// The first cell's column and row lie this far from either edge at least, so the first steps stay on the board.
constexpr int kStartMargin = 8;

/// What one tick did.
enum class StepResult {
  Moved,      ///< the snake moved one cell
  Ate,        ///< it moved onto the apple and grew; a new apple lies on the board
  Crashed,    ///< it ran into the edge or itself and stands one step back; the game is over
  BoardFull,  ///< it grew to cover every cell, so no apple can be placed; the game is over
};

class Game {
 public:
  /// A board of `cells` x `cells`; `random` draws the start, the direction and the apples (a seeded engine when
  /// empty).
  explicit Game(int cells, Random random = {});

  /// Cells a side.
  int cells() const { return cells_; }
  /// The snake, tail first, head last. After an apple the last cell is the grown head, which joins the drawing
  /// at the next tick (see `hasGrownHead`).
  const std::vector<Cell>& body() const { return body_; }
  /// True from an apple until the next tick: the body's last cell is the grown head, not drawn yet.
  bool hasGrownHead() const { return grown_; }
  /// The cells to draw now: the body without a grown head that has not joined it yet.
  std::vector<Cell> drawnBody() const;
  /// The apple's cell, if one lies on the board.
  const std::optional<Cell>& apple() const { return apple_; }
  /// The direction of the next step, and of the last step taken.
  Direction direction() const { return direction_; }
  Direction lastDirection() const { return lastDirection_; }
  /// True from the end of a game until `begin`.
  bool isGameOver() const { return over_; }
  /// The score: the snake's length.
  int score() const { return static_cast<int>(body_.size()); }

  /// A new game: no snake, an apple anywhere, a random direction, then the first cell at a column and a row
  /// each drawn from kStartMargin to cells - kStartMargin.
  void begin();
  /// One tick: the step, then the collision test, then the apple.
  StepResult tick();
  /// A move of the touch by (dx, dy) since its last move: beyond kSwipeThreshold along the larger axis it sets
  /// the direction, unless that would reverse the last step of a snake longer than one cell.
  void swipe(float dx, float dy);

  /// Tests and set-ups: places a snake (tail first) heading `heading`, with no grown head; the game runs.
  void place(std::vector<Cell> body, Direction heading);
  /// Tests: puts the apple on a cell, or takes it away.
  void setApple(std::optional<Cell> cell) { apple_ = cell; }

 private:
  bool onBoard(const Cell& c) const { return c.x >= 0 && c.x < cells_ && c.y >= 0 && c.y < cells_; }
  /// The cell at `index` lies off the board or on another cell of the snake.
  bool collides(size_t index) const;
  /// Puts an apple on a free cell; false when there is none.
  bool placeApple();

  int cells_;
  Random random_;
  std::vector<Cell> body_;
  std::optional<Cell> apple_;
  Direction direction_, lastDirection_;
  bool grown_ = false;
  bool over_ = false;
};

}  // namespace servers::snake
