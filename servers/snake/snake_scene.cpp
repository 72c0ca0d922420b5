/*
 * Runs one visit of the snake screen, from the loading spinner through any number of games.
 * newSnakeScene raises the global session number, builds the hidden board and waits for the
 * sceneLoaded event, which starts the introduction; a tap there leads, after a delay, to
 * beginGame. beginGame fades the board in and starts a repeating timer whose onTick advances the
 * Game, redraws it and hands a crash or a full board to endGame. A touch then goes through
 * playAgain back to beginGame. SnakeVisit carries the shared state, and the timers and fades that
 * move the visit on first check that it still exists and is current.
 */
#include "servers/snake/snake_scene.h"

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "core/creator/alerts.h"
#include "core/creator/builders/action_sheet.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/builders/tab_bar.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "core/rateapp.h"
#include "core/transitions.h"
#include "engine/runtime.h"
#include "engine/services/gamenet.h"
#include "engine/services/settings.h"
#include "engine/timer.h"
#include "engine/touch.h"
#include "ui/menu/menu.h"
#include "ui/menu/side_menus.h"
#include "ui/scene_registry.h"
#include "ui/widgets/button.h"

namespace servers::snake {
namespace {

using engine::Json;

inline constexpr const char* kTitle = "KILL SOME TIME";
inline constexpr const char* kIntroText = "Swipe on the screen to turn. Eat the apples to grow. Go!";
inline constexpr const char* kOuchText = "Ouch!";
inline constexpr const char* kScorePrefix = "Score: ";
inline constexpr const char* kPlayAgainText = "(Tap to play again!)";
constexpr engine::Color kCrashRed{190 / 255.f, 55 / 255.f, 55 / 255.f, 1};
constexpr engine::Color kAppleBlue{0, 0, 1, 1};
constexpr double kFadeMs = 1000;
constexpr double kEndMs = 320;
constexpr double kStartDelayMs = 1000;
constexpr float kBoardMargin = 40;
constexpr float kVeilAlpha = 0.75f;
constexpr float kSpinnerAlpha = 0.75f;
constexpr float kCornerButtonRightGap = 10;

// Holds the tests' script in a function-local static, so it outlives the games; an empty function
// means no script is set.
Random& testRandom() {
  static Random random;
  return random;
}

// The draws of the games: the tests' script while one is set, else the run's own engine.
Random draws() {
  // The script is looked up at each draw, not when the game is made, so setting or clearing it
  // also affects a game already built. Both bounds are inclusive: lo 0 and hi 2 can give 0, 1 or
  // 2. The fallback engine is seeded once, at the first unscripted draw, and then shared by later
  // games.
  return [](int lo, int hi) {
    if (testRandom()) return testRandom()(lo, hi);
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(lo, hi)(engine);
  };
}

// One visit of the screen: the game, what draws it and the two timers. Display objects are held weakly: the
// scene's tree owns them and may go at any scene change.
struct SnakeVisit {
  explicit SnakeVisit(int cells) : game(cells, draws()) {}
  int64_t session = 0;
  Game game;
  float boardLeft = 0, boardTop = 0;
  std::weak_ptr<engine::Group> everything, layer, cellsGroup, redCopies, endGroup;
  std::weak_ptr<engine::Rect> apple, touchArea;
  // Index i shows element i of drawnBody(), so the tail's square comes first. setPositions keeps
  // the two lengths equal.
  std::vector<std::weak_ptr<engine::Rect>> cellViews;
  std::weak_ptr<engine::Sprite> spinner;
  engine::TimerPtr startTimer, tickTimer;
  // True until the first fade-in has finished. Later games are guarded by restarting instead, and
  // onBoardTouch ignores the board while either is set.
  bool isGameLoading = true;
  bool restarting = false;
  float lastX = 0, lastY = 0;  // the touch's last point
  float baseX = 0, baseY = 0;  // its point at the last frame before this one's moves
  double moveTime = -1;        // the frame of the last move
  // The touch that last pressed the board, kept so that releaseFocus can give up its focus when a
  // game or the visit ends.
  int touchId = 0;
};
using VisitPtr = std::shared_ptr<SnakeVisit>;
using WeakVisit = std::weak_ptr<SnakeVisit>;

// Each new visit raises the global number, so a callback left over from an earlier visit compares
// unequal and does nothing.
bool current(const SnakeVisit& v) { return core::globals().session == v.session; }

// Anchors the object by its top left corner, so a cell with x 3 starts 30 units right of the
// board's left edge. The grid position is also stored in the object's fields.
void placeAtCell(engine::DisplayObject& o, const SnakeVisit& v, const Cell& c) {
  o.anchorX = o.anchorY = 0;
  o.x = v.boardLeft + kCellSize * c.x;
  o.y = v.boardTop + kCellSize * c.y;
  o.fields["positionOnGrid"] = {{"x", c.x}, {"y", c.y}};
}

// Draws the game's state: one square per drawn cell, tail first, and the apple.
void setPositions(SnakeVisit& v) {
  // Squares are reused from step to step: surplus ones are removed from the end, missing ones are
  // added, then all are placed again. A new game with a shorter snake is therefore trimmed by the
  // same code that lets a snake grow.
  auto group = v.cellsGroup.lock();
  // The group can still be referenced after it has left the scene, so both its existence and its
  // removal are tested before anything is drawn into it.
  if (!group || group->isRemoved()) return;
  const std::vector<Cell> drawn = v.game.drawnBody();
  while (v.cellViews.size() > drawn.size()) {
    engine::remove(v.cellViews.back().lock());
    v.cellViews.pop_back();
  }
  const auto& g = core::globals();
  while (v.cellViews.size() < drawn.size()) {
    auto cell = engine::newRect(0, 0, kCellSize, kCellSize, group.get());
    cell->id = "snakeCell";
    cell->setFillColor(g.UIDefaultColor);
    v.cellViews.push_back(cell);
  }
  for (size_t i = 0; i < drawn.size(); ++i) {
    auto cell = v.cellViews[i].lock();
    if (!cell) continue;
    placeAtCell(*cell, v, drawn[i]);
    // cellOpacity counts from 1 at the tail, hence the shift from the zero-based index.
    cell->alpha = cellOpacity(static_cast<int>(i) + 1, v.game.cells());
  }
  if (auto apple = v.apple.lock()) {
    // The game may have no apple on the board; the square is then hidden and stays where it was.
    apple->isVisible = v.game.apple().has_value();
    if (v.game.apple()) placeAtCell(*apple, v, *v.game.apple());
  }
}

void releaseFocus(const SnakeVisit& v) {
  auto area = v.touchArea.lock();
  auto& touch = engine::rt().touch();
  // Focus is cleared only while it still belongs to the board, so another object that has since
  // taken this touch keeps it.
  if (area && touch.focus(v.touchId) == area) touch.setFocus(nullptr, v.touchId);
}

// Stops the steps and covers the board with the result. The timer is cancelled and the focus
// released before the display objects are looked up, so both happen even when the scene's tree is
// already gone.
void endGame(const VisitPtr& v) {
  engine::timer::cancel(v->tickTimer);
  v->tickTimer = nullptr;
  releaseFocus(*v);
  auto area = v->touchArea.lock();
  auto redCopies = v->redCopies.lock();
  auto endGroup = v->endGroup.lock();
  if (!area || !redCopies || !endGroup) return;
  const auto& g = core::globals();

  // Lays a red copy over each square and fades it in, leaving the squares themselves unchanged.
  // The copies go into their own group, which beginGame empties.
  for (const auto& weakCell : v->cellViews) {
    auto cell = weakCell.lock();
    if (!cell) continue;
    auto copy = engine::newRect(cell->x, cell->y, kCellSize, kCellSize, redCopies.get());
    copy->id = "snakeCrashCell";
    copy->anchorX = copy->anchorY = 0;
    copy->setFillColor(kCrashRed);
    copy->alpha = 0;
    transitions::to(copy, {.time = kEndMs, .transition = engine::easing::outQuad, .alpha = 1.f});
  }

  auto veil = engine::newRect(area->x, area->y, area->w, area->h, endGroup.get());
  veil->id = "snakeVeil";
  veil->setFillColor(g.defaultBgColor);
  veil->alpha = 0;
  transitions::to(veil, {.time = kEndMs, .transition = engine::easing::outQuad, .alpha = kVeilAlpha});

  auto ouch = engine::newText(kOuchText, g._W / 2, g._H / 2, creator::layout::font("regular"), 80, endGroup.get());
  ouch->setFillColor(kCrashRed);
  // The layout below uses the size the text will have at the end of its growth. With a scale of
  // 0.8 the text starts at 0.08 and grows to 0.8, while the score line is placed under the
  // full-sized text from the start.
  const float ouchScale = creator::scaleToFit(ouch, {.width = g._W - 80});
  const float ouchBottom = ouch->y + ouch->height() * ouchScale / 2;
  ouch->xScale = ouch->yScale = ouchScale / 10;
  transitions::to(
      ouch, {.time = kEndMs, .transition = engine::easing::outQuad, .xScale = ouchScale, .yScale = ouchScale}, true);

  const int score = v->game.score();
  auto scoreText = engine::newText(kScorePrefix + std::to_string(score), g._W / 2, ouchBottom + 6,
                                   creator::layout::font("light"), 30, endGroup.get());
  scoreText->anchorY = 0;
  scoreText->setFillColor(g.UIDefaultTextColor);
  const float scoreScale = creator::scaleToFit(scoreText, {.width = ouch->width() * ouchScale - 80});

  // Every game's score goes up; keeping the best is the game network's business.
  if (creator::isGameCenter(false) == true) engine::gameNetwork().setHighScore(leaderboardId(), score);

  auto again = engine::newText(kPlayAgainText, g._W / 2, scoreText->y + scoreText->height() * scoreScale + 2,
                               creator::layout::font("light"), 20, endGroup.get());
  again->anchorY = 0;
  again->setFillColor(g.UIDefaultTextColor);
}

// One step of the game. The new state is drawn before the result is examined, because endGame
// copies the squares from where they stand on the screen.
void onTick(const WeakVisit& weak) {
  auto v = weak.lock();
  if (!v || !current(*v)) return;
  const StepResult result = v->game.tick();
  setPositions(*v);
  if (result == StepResult::Crashed || result == StepResult::BoardFull) endGame(v);
}

// Starts the first game and each replay while the layer is transparent: the previous result is
// cleared, the game is reset and drawn, and then the board fades in. Steps begin after the fade,
// so the snake does not move while it is still hard to see.
void beginGame(const VisitPtr& v) {
  if (auto group = v->redCopies.lock()) {
    while (group->numChildren() > 0) engine::remove(group->at(0));
  }
  if (auto group = v->endGroup.lock()) {
    while (group->numChildren() > 0) engine::remove(group->at(0));
  }
  v->game.begin();
  setPositions(*v);
  WeakVisit weak = v;
  transitions::to(v->layer.lock(),
                  {.time = kFadeMs,
                   .transition = engine::easing::inOutQuad,
                   .alpha = 1.f,
                   .onComplete =
                       [weak](const engine::ObjectPtr&) {
                         auto v = weak.lock();
                         // A fade that ends after the screen was left starts nothing.
                         if (!v || !current(*v)) return;
                         // Cancelling first keeps two timers from stepping the same game, which
                         // would double its speed.
                         engine::timer::cancel(v->tickTimer);
                         // Repeats every 100 ms, ten steps a second, until endGame or the scene's
                         // clean-up listener cancels it.
                         v->tickTimer = engine::timer::performWithDelay(
                             kTickMs, [weak] { onTick(weak); }, 0);
                         v->isGameLoading = false;
                         v->restarting = false;
                       }},
                  true);
}

// Setting restarting at once makes further taps ineffective during the fade-out and the fade-in
// that follows, about two seconds together. Without it a second tap would start another fade and
// another beginGame.
void playAgain(const VisitPtr& v) {
  v->restarting = true;
  WeakVisit weak = v;
  transitions::to(v->layer.lock(),
                  {.time = kFadeMs,
                   .transition = engine::easing::inOutQuad,
                   .alpha = 0.f,
                   .onComplete =
                       [weak](const engine::ObjectPtr&) {
                         auto v = weak.lock();
                         if (v && current(*v)) beginGame(v);
                       }},
                  true);
}

// Reports every touch as handled, including those it ignores, so they do not pass through the
// board.
bool onBoardTouch(const VisitPtr& v, const engine::TouchEvent& e) {
  if (v->isGameLoading || v->restarting) return true;
  auto& touch = engine::rt().touch();
  if (e.phase == "began") {
    v->touchId = e.id;
    v->lastX = v->baseX = e.x;
    v->lastY = v->baseY = e.y;
    v->moveTime = -1;
    // After a game has ended the press itself starts the replay, without waiting for the release,
    // and takes no focus.
    if (v->game.isGameOver()) {
      playAgain(v);
      return true;
    }
    touch.setFocus(e.target, e.id);
  } else if (e.phase == "moved") {
    if (v->game.isGameOver()) return true;
    // The threshold is measured between two successive moves, so only a quick swipe turns the snake. A phone
    // reports a finger's move once a frame; a mouse may report many small ones in a frame, which are measured
    // from where the pointer was at the frame before, as a phone would have seen them.
    if (e.time != v->moveTime) {
      // Example: a press at x 100, then moves to 103 and 109 in one frame, give swipes of 3 and 9,
      // both measured from 100. A move to 112 in the next frame is measured from 109 and gives 3.
      v->moveTime = e.time;
      v->baseX = v->lastX;
      v->baseY = v->lastY;
    }
    v->game.swipe(e.x - v->baseX, e.y - v->baseY);
    v->lastX = e.x;
    v->lastY = e.y;
  } else {
    if (touch.focus(e.id) == e.target) touch.setFocus(nullptr, e.id);
  }
  return true;
}

// Swaps the spinner for the instructions. The rectangle that catches the tap is added when the
// text has fully appeared, so a tap during the fade-in does not skip it.
void startIntroduction(const VisitPtr& v) {
  engine::remove(v->spinner.lock());
  auto everything = v->everything.lock();
  if (!everything) return;
  const auto& g = core::globals();
  auto intro = engine::newGroup(everything.get());
  intro->id = "snakeIntro";
  engine::TextOptions o;
  o.parent = intro.get();
  o.text = kIntroText;
  o.x = g._W / 2;
  o.y = g._H / 2;
  o.width = g._W - 80;
  o.font = creator::layout::font("light");
  o.fontSize = 28;
  o.align = "center";
  auto text = engine::newText(o);
  text->setFillColor(g.UIDefaultTextColor);
  intro->alpha = 0;
  WeakVisit weak = v;
  std::weak_ptr<engine::Group> weakIntro = intro;
  transitions::to(intro,
                  {.time = kFadeMs,
                   .transition = engine::easing::inOutQuad,
                   .alpha = 1.f,
                   .onComplete =
                       [weak, weakIntro](const engine::ObjectPtr&) {
                         auto v = weak.lock();
                         auto intro = weakIntro.lock();
                         if (!v || !current(*v) || !intro || intro->isRemoved()) return;
                         const auto& g = core::globals();
                         auto waiter = engine::newRect(g._W / 2, g._H / 2, g._W, g._H, intro.get());
                         waiter->id = "snakeIntroTouch";
                         waiter->setFillColor(0, 0, 0, 0);
                         // Shared by all events of this listener. A second tap can arrive while
                         // the text fades out, and without the flag it would set a second start
                         // timer.
                         auto done = std::make_shared<bool>(false);
                         // The introduction owns the rectangle and the rectangle owns this
                         // closure, so a strong reference to the group here would form a cycle
                         // that keeps them alive.
                         waiter->addTouchListener([weak, weakIntro, done](const engine::TouchEvent& e) {
                           auto& touch = engine::rt().touch();
                           if (e.phase == "began") {
                             touch.setFocus(e.target, e.id);
                             return true;
                           }
                           if (e.phase != "ended" && e.phase != "cancelled") return true;
                           if (touch.focus(e.id) == e.target) touch.setFocus(nullptr, e.id);
                           auto v = weak.lock();
                           if (*done || !v || !current(*v)) return true;
                           *done = true;
                           // The delay equals the length of the text's fade-out, 1000 ms, so the
                           // board begins to appear about when the text has gone. Removing the
                           // introduction also removes its touch rectangle from above the board.
                           v->startTimer = engine::timer::performWithDelay(kStartDelayMs, [weak] {
                             auto v = weak.lock();
                             if (v && current(*v)) beginGame(v);
                           });
                           transitions::to(weakIntro.lock(),
                                           {.time = kFadeMs,
                                            .transition = engine::easing::inOutQuad,
                                            .alpha = 0.f,
                                            .onComplete = [](const engine::ObjectPtr& o) { engine::remove(o); }},
                                           true);
                           return true;
                         });
                       }},
                  true);
}

// Builds the layer from back to front: board frame, apple, snake, red copies, result texts and
// last the touch area, which must lie above the others to receive the swipes and the replay tap.
void makeGameLayer(const VisitPtr& v, engine::Group* parent) {
  const auto& g = core::globals();
  const int cells = v->game.cells();
  const float side = cells * kCellSize;
  // On a screen 320 wide the board has 28 cells and a side of 280, so its left edge is at 160 -
  // 140 = 20.
  v->boardLeft = g._W / 2 - side / 2;
  v->boardTop = g._H / 2 - side / 2;

  auto layer = engine::newGroup(parent);
  layer->id = "snakeGameLayer";
  layer->alpha = 0;
  v->layer = layer;

  auto board = engine::newRect(g._W / 2, g._H / 2, side, side, layer.get());
  board->id = "snakeBoard";
  board->setFillColor(0, 0, 0, 0);
  board->setStrokeColor(g.UIDefaultColor.r, g.UIDefaultColor.g, g.UIDefaultColor.b);
  board->strokeWidth = 1;

  auto apple = engine::newRect(0, 0, kCellSize, kCellSize, layer.get());
  apple->id = "snakeApple";
  apple->setFillColor(kAppleBlue);
  apple->isVisible = false;
  v->apple = apple;

  auto cellsGroup = engine::newGroup(layer.get());
  v->cellsGroup = cellsGroup;
  auto redCopies = engine::newGroup(layer.get());
  v->redCopies = redCopies;
  auto endGroup = engine::newGroup(layer.get());
  v->endGroup = endGroup;

  const float areaHeight = g._H - g.statusBarHeight - g.toolbarHeight - g.tabbarHeight;
  auto area = engine::newRect(g._W / 2, g._H / 2, g._W, areaHeight, layer.get());
  area->id = "snakeTouchArea";
  area->setFillColor(0, 0, 0, 0);
  v->touchArea = area;
  // This closure holds the visit strongly and so keeps it alive for as long as the touch area
  // exists. The visit refers back to the area weakly, which avoids a cycle; the timers and fades
  // hold the visit weakly too.
  area->addTouchListener([v](const engine::TouchEvent& e) { return onBoardTouch(v, e); });
}

void makeLeaderboardButton(const creator::ToolbarPtr& toolbar) {
  const auto& g = core::globals();
  widgets::ButtonOptions b;
  b.id = "snakeLeaderboard";
  b.width = b.height = g.cornerBtnsSize;
  b.default_ = "highscorebtn.png";
  b.over = "highscorebtn-over.png";
  b.left = g._W - kCornerButtonRightGap - g.cornerBtnsSize;
  b.top = toolbar->yCenter - g.cornerBtnsSize / 2;
  b.parent = toolbar->contents.get();
  b.onRelease = [](const engine::TouchEvent&) {
    engine::gameNetwork().showLeaderboards();
    return true;
  };
  widgets::newButton(b);
}

}  // namespace

// A width of 320 gives 28 cells, and 325 gives 28.5, rounded down to 28, so no partial cell is
// drawn.
int boardCells(float width) { return static_cast<int>(std::floor((width - kBoardMargin) / kCellSize)); }

float cellOpacity(int i, int cells) {
  // Opacity falls evenly from 1 at the tail to 0.5 at the last cell of a full board. With 28 cells
  // a side the span is 2 * 783 = 1566, so cell 784 gets 1 - 783 / 1566 = 0.5. A board of one cell
  // has a span of 0 and skips the division.
  const float span = 2.f * (static_cast<float>(cells) * cells - 1);
  return span > 0 ? 1 - (i - 1) / span : 1;
}

std::string leaderboardId() {
  if (core::globals().os == "Android") return engine::settings().getString(kLeaderboardSetting);
  return kLeaderboardApple;
}

void setRandomForTests(Random random) { testRandom() = std::move(random); }

engine::ObjectPtr newSnakeScene(const Json&) {
  auto& g = core::globals();
  // Raised before the visit takes its number, which makes callbacks of earlier visits stale from
  // here on.
  ++g.session;
  auto v = std::make_shared<SnakeVisit>(boardCells(g._W));
  v->session = g.session;
  rateapp::checkHasRated();

  auto root = engine::newGroup();
  auto everything = menu::newEverything(root.get());
  v->everything = everything;
  WeakVisit weak = v;
  // Cancels whichever timers exist and gives up the touch, then unregisters itself by the id in
  // the event. The removal stands outside the test, so it also happens when the visit is already
  // gone.
  creator::addRuntimeListener("clearLocalTimersAndListeners", [weak](Json& e) {
    if (auto v = weak.lock()) {
      engine::timer::cancel(v->startTimer);
      engine::timer::cancel(v->tickTimer);
      releaseFocus(*v);
    }
    creator::removeRuntimeListener("clearLocalTimersAndListeners", e.value("self_listenerid", 0));
  });
  creator::makeBg(std::nullopt, everything.get());

  creator::ToolbarOptions toolbarOptions;
  toolbarOptions.parent = everything.get();
  auto toolbar = creator::makeToolbar(kTitle, toolbarOptions);
  makeLeaderboardButton(toolbar);
  creator::makeTabBar(everything.get());

  v->spinner = creator::makeSprite(g._W / 2, g._H / 2, {.img = "activity_black.png", .parent = everything.get()});
  if (auto spinner = v->spinner.lock()) spinner->alpha = kSpinnerAlpha;

  makeGameLayer(v, everything.get());
  // The toolbar and the tab bar stay above the board's touch area.
  toolbar->toFront();

  // One-shot: it unregisters first, so a visit that is no longer current leaves no listener behind
  // and a later scene's load does not start this introduction.
  creator::addRuntimeListener("sceneLoaded", [weak](Json& e) {
    creator::removeRuntimeListener("sceneLoaded", e.value("self_listenerid", 0));
    auto v = weak.lock();
    if (v && current(*v)) startIntroduction(v);
  });

  menu::addSideMenus(*root, everything);
  toolbar->contents->insert(menu::createLeftMenuButton(everything));
  return root;
}

void registerSnakeScene() { sceneward::registerScene(kSnakeScene, newSnakeScene); }

}  // namespace servers::snake
