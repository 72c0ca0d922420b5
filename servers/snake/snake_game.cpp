#include "servers/snake/snake_game.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>

namespace servers::snake {

Game::Game(int cells, Random random) : cells_(std::max(cells, 1)), random_(std::move(random)) {
  if (!random_) {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    random_ = [engine](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(*engine); };
  }
}

std::vector<Cell> Game::drawnBody() const {
  std::vector<Cell> drawn = body_;
  if (grown_ && !drawn.empty()) drawn.pop_back();
  return drawn;
}

void Game::begin() {
  body_.clear();
  apple_.reset();
  grown_ = false;
  placeApple();
  over_ = false;
  direction_ = {random_(0, 1) == 0 ? 'x' : 'y', random_(0, 1) == 0 ? 1 : -1};
  lastDirection_ = direction_;
  // A board too small for the margins starts in its middle.
  const int lo = kStartMargin, hi = cells_ - kStartMargin;
  const int x = lo <= hi ? random_(lo, hi) : cells_ / 2;
  const int y = lo <= hi ? random_(lo, hi) : cells_ / 2;
  body_.push_back({x, y});
}

void Game::place(std::vector<Cell> body, Direction heading) {
  body_ = std::move(body);
  direction_ = lastDirection_ = heading;
  grown_ = false;
  over_ = false;
}

bool Game::collides(size_t index) const {
  const Cell& c = body_[index];
  if (!onBoard(c)) return true;
  for (size_t i = 0; i < body_.size(); ++i) {
    if (i != index && body_[i] == c) return true;
  }
  return false;
}

StepResult Game::tick() {
  if (over_ || body_.empty()) return StepResult::Crashed;
  // The head grown at the last apple joins the snake now, and is tested as every new head is: without this it
  // could lie beyond the edge or on the body, and the snake would run on from there.
  if (grown_) {
    grown_ = false;
    if (collides(body_.size() - 1)) {
      body_.pop_back();
      over_ = true;
      return StepResult::Crashed;
    }
  }
  const Cell tail = body_.front();
  const Cell head = direction_.from(body_.back());
  body_.erase(body_.begin());
  body_.push_back(head);
  lastDirection_ = direction_;
  if (collides(body_.size() - 1)) {
    // One step back: the tail returns to the very cell it left, which after a turn need not lie behind it
    // along the head's direction.
    body_.pop_back();
    body_.insert(body_.begin(), tail);
    over_ = true;
    return StepResult::Crashed;
  }
  if (apple_ && *apple_ == head) {
    apple_.reset();
    body_.push_back(direction_.from(head));
    grown_ = true;
    if (!placeApple()) {
      // Every cell is taken. A grown head that would not fit never joins the snake.
      if (collides(body_.size() - 1)) body_.pop_back();
      grown_ = false;
      over_ = true;
      return StepResult::BoardFull;
    }
    return StepResult::Ate;
  }
  return StepResult::Moved;
}

bool Game::placeApple() {
  std::vector<char> taken(static_cast<size_t>(cells_) * cells_, 0);
  for (const Cell& c : body_) {
    if (onBoard(c)) taken[static_cast<size_t>(c.y) * cells_ + c.x] = 1;
  }
  // Every cell is a candidate, as columns each with its rows. The column is drawn first, then a row of it; a
  // taken cell leaves the candidates and the draw is made again, until a free cell turns up or none is left.
  std::map<int, std::vector<int>> candidates;
  for (int x = 0; x < cells_; ++x) {
    auto& rows = candidates[x];
    for (int y = 0; y < cells_; ++y) rows.push_back(y);
  }
  while (!candidates.empty()) {
    auto column = std::next(candidates.begin(), random_(0, static_cast<int>(candidates.size()) - 1));
    auto& rows = column->second;
    auto row = std::next(rows.begin(), random_(0, static_cast<int>(rows.size()) - 1));
    const Cell cell{column->first, *row};
    if (!taken[static_cast<size_t>(cell.y) * cells_ + cell.x]) {
      apple_ = cell;
      return true;
    }
    rows.erase(row);
    if (rows.empty()) candidates.erase(column);
  }
  apple_.reset();
  return false;
}

void Game::swipe(float dx, float dy) {
  const float ax = std::fabs(dx), ay = std::fabs(dy);
  if (ax <= kSwipeThreshold && ay <= kSwipeThreshold) return;
  // Reversing onto the body is refused by the last step taken, not by the last swipe, so two quick swipes within
  // one tick cannot turn the snake back on itself. A snake of one cell has no body to run into.
  const bool mayReverse = body_.size() <= 1;
  auto set = [&](Direction wanted) {
    const Direction opposite{wanted.axis, -wanted.step};
    if (mayReverse || lastDirection_ != opposite) direction_ = wanted;
  };
  if (ax > ay) {
    set({'x', dx > 0 ? 1 : -1});
  } else if (ay > ax) {
    set({'y', dy > 0 ? 1 : -1});
  }
}

}  // namespace servers::snake
