#pragma once
// The scene "killsometime": the snake game to pass waiting time. The player steers with quick swipes on the
// board; each apple makes the snake a cell longer; the edge or the snake's own body ends the game, and a
// signed-in player's length is sent to the game network's leaderboard.
#include <string>

#include "engine/display.h"
#include "engine/json.h"
#include "servers/snake/snake_game.h"

namespace servers::snake {

/// The scene's name in the registry.
inline constexpr const char* kSnakeScene = "killsometime";
/// Side of a cell, in content units.
constexpr float kCellSize = 10;
/// Time between two steps, ms.
constexpr double kTickMs = 100;
/// The leaderboard of the game on platforms other than Android; Android's comes from this setting.
inline constexpr const char* kLeaderboardApple = "leaderboard_pelloway_001";
inline constexpr const char* kLeaderboardSetting = "leaderboardSnake";

/// Cells a side of the board on a screen `width` wide: floor((width - 40) / 10).
int boardCells(float width);
/// Opacity of the i-th cell counted from the tail (1 = the tail) on a board of `cells` a side.
float cellOpacity(int i, int cells);
/// The leaderboard the scores go to on this platform.
std::string leaderboardId();

/// Tests: the random draws of the games that the next visits play (empty: a seeded engine).
void setRandomForTests(Random random);

/// Registers the scene "killsometime".
void registerSnakeScene();
/// Builds the scene's root group for one visit; `params` is not read.
engine::ObjectPtr newSnakeScene(const engine::Json& params);

}  // namespace servers::snake
