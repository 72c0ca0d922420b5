/*
 * Draws a list row with a strip of player and server figures that scrolls without end and can be
 * dragged or tapped. insertTicker adds the row in a waiting state and starts the timer; setFigures
 * stores the numbers and has the row drawn again with the text. The figures and the scroll
 * position live in the row's data, so they outlast a redraw. Timer ticks and drags both go through
 * move, and the timer is paused during a drag so that they do not add up.
 */
#include "ui/menu/ticker.h"

#include <cmath>
#include <utility>

#include "core/creator/builders/display_basics.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "engine/runtime.h"
#include "engine/touch.h"
#include "ui/sceneward.h"

namespace menu {
namespace {

using engine::Json;
namespace js = engine::json;

constexpr double kTickMs = 1;
// A fixed distance per timer call, so the speed follows how often the timer fires and not the time
// that has passed.
constexpr float kStep = 0.2f;
constexpr float kTextSize = 14, kMarkTextSize = 16;
constexpr float kSeparatorStretch = 1.75f, kSeparatorRaise = 2;
constexpr float kHandOverTravel = 1;
const engine::Color kGreen{0, 1, 120 / 255.f, 1};
const engine::Color kBlue{0, 186 / 255.f, 1, 1};
const engine::Color kWhite{1, 1, 1, 1};
const char* const kSeparator = "    |    ";
const char* const kDot = "  \xE2\x80\xA2  ";

// Only a count of exactly 1 keeps the singular: 0 gives "players", 1 gives "player".
std::string plural(const std::string& word, const Json& count) {
  return js::toInteger(count, 0) == 1 ? word : word + "s";
}

// Lays the pieces of one copy of the text left to right; returns where each area of interest starts and ends.
class CopyBuilder {
 public:
  CopyBuilder(engine::Group* into, float centreY) : into_(into), y_(centreY) {}

  float x() const { return x_; }

  void text(const std::string& t, const engine::Color& colour = kWhite, float size = kTextSize) {
    auto piece = engine::newText(t, x_, y_, creator::layout::font("bold"), size, into_);
    piece->anchorX = 0;
    piece->setFillColor(colour);
    // The cursor advances by the measured width, so each piece starts where the one before it
    // ends, whatever its font size.
    x_ += piece->contentWidth();
  }

  void separator() {
    auto piece = engine::newText(kSeparator, x_, y_ - kSeparatorRaise, creator::layout::font("bold"), kTextSize, into_);
    piece->anchorX = 0;
    // Only the height is stretched, so the width added to the cursor is not affected.
    piece->yScale = kSeparatorStretch;
    piece->setFillColor(kWhite);
    x_ += piece->contentWidth();
  }

  void mark(const std::string& image, float w, float h, const std::string& fallback) {
    // The letters replace the icon when voiceFix is set or the image cannot be made. text() then
    // advances the cursor by their own width, so the pieces and touch areas after them still line
    // up.
    if (core::globals().voiceFix) {
      text(fallback, kWhite, kMarkTextSize);
      return;
    }
    auto piece = engine::newImageRect(image, engine::BaseDir::Resource, w, h, into_);
    if (!piece) {
      text(fallback, kWhite, kMarkTextSize);
      return;
    }
    piece->anchorX = 0;
    piece->x = x_;
    piece->y = y_;
    x_ += w;
  }

 private:
  engine::Group* into_;
  float y_;
  float x_ = 0;
};

void openFromTicker(const std::weak_ptr<Everything>& everything, bool servers) {
  // The work waits until the left menu has closed. The properties are restored first, the section
  // is written next and the scene changes last, so the new scene finds its section in place.
  closeMenuThen(everything.lock(), "left", [servers] {
    creator::dispatchEvent("clearLocalTimersAndListeners");
    creator::sceneStack::restore();
    if (servers) {
      creator::sceneStack::update({{"section", "instantservers"}});
      creator::sceneStack::insert({{"sortOptions", {{"platform", "all"}, {"password", "all"}, {"players", "all"}}},
                                   {"additionalSectionData", "all"}});
      sceneward::changeScene("instantservers");
    } else {
      creator::sceneStack::update({{"section", "whoisonline"}, {"searchString", ""}});
      sceneward::changeScene("friendslist");
    }
  });
}

}  // namespace

std::string tickerCount(const Json& value) { return creator::indentString(Json(js::toInteger(value, 0, 0)), " ", 3); }

void Ticker::setFigures(const Json& answer) {
  auto& d = row->data;
  for (const char* key : {"players", "playersiOS", "playersAndroid", "invitesSent"}) {
    d[key] = js::integer(answer, key, 0, 0);
  }
  // This flag switches render from the waiting line to the text and lets tick move it.
  d["stats"] = true;
  if (auto list = list_.lock()) {
    row->reRender = true;
    list->reRender();
  }
}

// Leaves `stats` alone, so a count that arrives before setFigures is stored while the row goes on
// showing the waiting line.
void Ticker::countHostedServers() {
  const Json& rooms = core::globals().serversCurrentlyHosted;
  int total = 0, android = 0, ios = 0;
  if (rooms.is_array()) {
    for (const Json& room : rooms) {
      // Counts rooms of any platform, so the total can exceed the two parts: one "google", one
      // "apple" and one other room give 3, 1 and 1. A value that is not an array gives zeros.
      ++total;
      const std::string platform = js::text(js::member(room, "public_data"), "platform");
      if (platform == "google") ++android;
      if (platform == "apple") ++ios;
    }
  }
  auto& d = row->data;
  d["serversHosted"] = total;
  d["serversHostedAndroid"] = android;
  d["serversHostediOS"] = ios;
  if (auto list = list_.lock()) {
    row->reRender = true;
    list->reRender();
  }
}

// A positive d moves the text left, a negative one right.
void Ticker::move(float d) {
  const float L = clipLeft_;
  const float C = copyWidth_;
  float pos = static_cast<float>(js::number(row->data, "labelPosX", L)) - d;
  // The text holds two equal copies, so a shift of one copy width looks the same. With L = 0 and C
  // = 900, a step from -899.9 reaches -900.1 and continues at -0.2; a drag from -1 to 2 continues
  // at -900.
  if (pos < L - C) {
    pos = L - kStep;
  } else if (pos > L) {
    pos = L - C;
  }
  row->data["labelPosX"] = pos;
  if (auto text = text_.lock()) text->x = pos;
}

void Ticker::cancel() { engine::timer::cancel(timer); }

void Ticker::tick() {
  // Nothing moves before the figures arrive, while the row has no view, or after the session
  // counter has changed.
  if (!js::boolean(row->data, "stats", false) || !row->view || core::globals().session != session_) return;
  if (text_.expired()) return;
  move(kStep);
}

void Ticker::render(const widgets::RowEvent& e) {
  // insertRow draws the row before it returns the record.
  if (!row) row = e.row;
  const auto& g = core::globals();
  const float h = e.row->height;
  auto content = engine::newGroup(e.view.get());
  content->id = "rowContent";
  // The waiting line below draws no scrolling text, so the pointer to the old one must not
  // survive.
  text_.reset();

  if (!js::boolean(row->data, "stats", false)) {
    auto wait = engine::newText("Fetching recent stats", g._W / 2 + 12, h / 2, creator::layout::font("bold"), kTextSize,
                                content.get());
    wait->setFillColor(kWhite);
    wait->id = "tickerWaiting";
    // The text's left edge is at half the screen + 12 - half its width, which puts the spinner's
    // centre 16 units to the left of it.
    auto spin = creator::makeSprite(g._W / 2 - wait->contentWidth() / 2 - 4, h / 2, {.parent = content.get()});
    if (spin) spin->xScale = spin->yScale = 0.75f;
    return;
  }

  auto box = engine::newContainer(menuWidth(), h, content.get());
  box->anchorX = 0;
  box->anchorY = 0;
  box->x = (g._W - menuWidth()) / 2;
  box->y = 0;
  box->id = "tickerBox";
  clipLeft_ = 0;

  std::weak_ptr<Ticker> weak = weak_from_this();
  // Inserted before the text, so it lies beneath it and catches the touches that miss the tap
  // areas.
  auto pad = engine::newRect(0, 0, menuWidth(), h, box.get());
  pad->anchorX = 0;
  pad->anchorY = 0;
  pad->setFillColor(0, 0, 0, 0);
  pad->isHitTestable = true;
  pad->id = "tickerPad";
  pad->addTouchListener([weak](const engine::TouchEvent& ev) {
    auto t = weak.lock();
    return t ? t->onPadTouch(ev) : true;
  });

  auto text = engine::newGroup(box.get());
  text->id = "tickerText";
  const Json& d = row->data;
  // The second copy fills the window while the first leaves it on the left; at a shift of one copy
  // width it stands exactly where the first one began.
  for (int copy = 0; copy < 2; ++copy) {
    auto one = engine::newGroup(text.get());
    one->id = "tickerCopy";
    CopyBuilder b(one.get(), h / 2);
    const Json players = js::member(d, "players");
    b.text(tickerCount(players) + " " + plural("player", players) + " ");
    b.text("online ", kGreen);
    b.text("right now");
    b.text(kDot);
    b.mark("leftMenuStatsIcon-android.png", 21, 24, "A");
    b.text("  " + tickerCount(js::member(d, "playersAndroid")) + " ");
    b.text(kDot);
    b.mark("leftMenuStatsIcon-iOS.png", 19, 22, "iOS");
    b.text("  " + tickerCount(js::member(d, "playersiOS")) + " ");
    const float playersEnd = b.x();
    b.separator();
    const float serversStart = b.x();
    const Json hosted = js::member(d, "serversHosted");
    b.text(tickerCount(hosted) + " " + plural("server", hosted) + " ");
    b.text("hosted", js::toInteger(hosted, 0) > 0 ? kGreen : kWhite);
    b.text(kDot);
    b.mark("leftMenuStatsIcon-android.png", 21, 24, "A");
    b.text("  " + tickerCount(js::member(d, "serversHostedAndroid")) + " ");
    b.text(kDot);
    b.mark("leftMenuStatsIcon-iOS.png", 19, 22, "iOS");
    b.text("  " + tickerCount(js::member(d, "serversHostediOS")) + " ");
    const float serversEnd = b.x();
    b.separator();
    const Json invites = js::member(d, "invitesSent");
    b.text(tickerCount(invites) + " ");
    b.text(plural("invite", invites) + " ", js::toInteger(invites, 0) > 0 ? kGreen : kWhite);
    b.text("sent today ");
    b.separator();
    const float linkStart = b.x();
    b.text("Check who is online", kBlue);
    const float linkEnd = b.x();
    b.separator();

    auto area = [&](float from, float to, bool servers, const std::string& id) {
      // The area belongs to the copy, so it scrolls along with the words it covers; both copies
      // get their own set.
      auto r = engine::newRect(from, 0, to - from, h, one.get());
      r->anchorX = 0;
      r->anchorY = 0;
      r->setFillColor(0, 0, 0, 0);
      r->isHitTestable = true;
      r->id = id;
      r->addTouchListener([weak, servers](const engine::TouchEvent& ev) {
        auto t = weak.lock();
        return t ? t->onAreaTouch(ev, servers) : true;
      });
    };
    area(0, playersEnd, false, "tickerPlayers");
    area(serversStart, serversEnd, true, "tickerServers");
    area(linkStart, linkEnd, false, "tickerWhoIsOnline");
    copyWidth_ = b.x();
    one->x = copy * copyWidth_;
  }
  // Takes up the stored position, so a redraw with new figures does not send the text back to its
  // start.
  text->x = static_cast<float>(js::number(d, "labelPosX", clipLeft_));
  text_ = text;
}

void Ticker::startScrub(float x) {
  scrubbing_ = true;
  scrubX_ = x;
  engine::timer::pause(timer);
}

bool Ticker::onPadTouch(const engine::TouchEvent& e) {
  auto& touch = engine::rt().touch();
  if (e.phase == "began") {
    touch.setFocus(e.target, e.id);
    scrubX_ = e.x;
    return true;
  }
  if (e.phase == "moved") {
    const float dx = std::abs(e.x - e.xStart), dy = std::abs(e.y - e.yStart);
    // The larger distance decides: sideways starts a scrub, up or down hands the touch to the
    // list, and equal distances wait for the next move. Once scrubbing, the direction no longer
    // matters.
    if (dx > dy || scrubbing_) {
      if (!scrubbing_) startScrub(scrubX_);
      // Only the travel since the last event is applied: a finger going from 100 to 90 gives 10
      // and moves the text 10 units left.
      move(scrubX_ - e.x);
      scrubX_ = e.x;
    } else if (dy > dx) {
      touch.setFocus(nullptr, e.id);
      if (auto list = list_.lock()) list->takeFocus(e);
    }
    return true;
  }
  if (e.phase == "ended" || e.phase == "cancelled") {
    // The timer was paused only if a scrub had started, so it is resumed only then.
    if (scrubbing_) engine::timer::resume(timer);
    scrubbing_ = false;
    touch.setFocus(nullptr, e.id);
  }
  return true;
}

bool Ticker::onAreaTouch(const engine::TouchEvent& e, bool servers) {
  auto& touch = engine::rt().touch();
  touch.setFocus(e.target, e.id);
  if (e.phase == "moved") {
    if (std::abs(e.x - e.xStart) > kHandOverTravel) {
      // The touch becomes a scrub, as if it had begun on the strip behind the text.
      auto pad = engine::findFirst([](const engine::DisplayObject& o) { return o.id == "tickerPad"; }, row->view);
      touch.setFocus(pad, e.id);
      // Starts from the present x, not from where the touch began, so the text does not jump at
      // the handover.
      startScrub(e.x);
    } else if (std::abs(e.y - e.yStart) > kHandOverTravel) {
      touch.setFocus(nullptr, e.id);
      if (auto list = list_.lock()) list->takeFocus(e);
    }
    return true;
  }
  if (e.phase == "ended" || e.phase == "cancelled") {
    touch.setFocus(nullptr, e.id);
    openFromTicker(everything_, servers);
  }
  return true;
}

TickerPtr insertTicker(const widgets::TableViewPtr& list, const EverythingPtr& everything) {
  auto ticker = std::make_shared<Ticker>();
  const auto& g = core::globals();
  ticker->list_ = list;
  ticker->everything_ = everything;
  ticker->session_ = g.session;
  // Made before insertRow, which already calls onRender. The callbacks hold the ticker weakly, so
  // the caller has to keep the returned pointer for the strip to go on working.
  std::weak_ptr<Ticker> weak = ticker;
  widgets::RowOptions r;
  r.id = "broadCastRow";
  r.height = g.toolbarHeight;
  r.rowColor = engine::Color{0, 0, 0, 0};
  r.lineColor = engine::Color{0, 0, 0, 0};
  r.data = {{"stats", false},   {"players", 0},       {"playersiOS", 0},           {"playersAndroid", 0},
            {"invitesSent", 0}, {"serversHosted", 0}, {"serversHostedAndroid", 0}, {"serversHostediOS", 0},
            {"labelPosX", 0}};
  r.onRender = [weak](const widgets::RowEvent& e) {
    if (auto t = weak.lock()) t->render(e);
  };
  ticker->row = list->insertRow(r);
  // Started after the row is assigned, because tick reads row without testing it.
  ticker->timer = engine::timer::performWithDelay(
      kTickMs,
      [weak] {
        if (auto t = weak.lock()) t->tick();
      },
      0);
  return ticker;
}

}  // namespace menu
