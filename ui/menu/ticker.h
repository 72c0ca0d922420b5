#pragma once
// The left menu's first row: a line of live figures (players online by platform, instant servers hosted by
// platform, invitations sent today, "Check who is online") that runs endlessly from right to left and can be
// scrubbed with a finger. The players part and the link open the list of users online, the servers part the
// instant-server list.
//
// The row's data is the statistics record: `stats` (false until the first figures), `players`, `playersiOS`,
// `playersAndroid`, `invitesSent`, `serversHosted`, `serversHostedAndroid`, `serversHostediOS`, and
// `labelPosX`, the left end of the text, which outlives re-renders so the text resumes where it was.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/json.h"
#include "engine/timer.h"
#include "ui/menu/menu.h"
#include "ui/widgets/table_view.h"

namespace menu {

/// The ticker of one left menu.
class Ticker : public std::enable_shared_from_this<Ticker> {
 public:
  /// The list row it draws into ("broadCastRow").
  widgets::RowPtr row;
  /// The repeating 1 ms timer that moves the text.
  engine::TimerPtr timer;

  /// Takes the public figures of a getLeftMenuInfo answer, sets `stats` and draws the row again.
  void setFigures(const engine::Json& answer);
  /// Counts the rooms of `serversCurrentlyHosted` by platform and draws the row again.
  void countHostedServers();
  /// Moves the text `d` units to the left (negative: to the right) by the wrap-around rule.
  void move(float d);
  /// Stops the timer (the menu's clean-up).
  void cancel();

 private:
  friend std::shared_ptr<Ticker> insertTicker(const widgets::TableViewPtr& list, const EverythingPtr& everything);
  void render(const widgets::RowEvent& e);
  void tick();
  void startScrub(float x);
  bool onPadTouch(const engine::TouchEvent& e);
  bool onAreaTouch(const engine::TouchEvent& e, bool servers);
  std::weak_ptr<widgets::TableView> list_;
  std::weak_ptr<Everything> everything_;
  std::weak_ptr<engine::Group> text_;
  float clipLeft_ = 0;
  float copyWidth_ = 0;
  int64_t session_ = 0;
  bool scrubbing_ = false;
  float scrubX_ = 0;
};
using TickerPtr = std::shared_ptr<Ticker>;

/// Inserts the ticker as the next row of `list` and starts its timer.
TickerPtr insertTicker(const widgets::TableViewPtr& list, const EverythingPtr& everything);

/// A count as the ticker writes it: whole, with a blank between groups of three digits ("1 234 567").
std::string tickerCount(const engine::Json& value);

}  // namespace menu
