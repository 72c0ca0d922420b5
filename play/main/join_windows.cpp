/*
 * Builds, replaces and closes the join status window from "makeAlert" payloads and shows the
 * "Joined!" alert. makeAlert first clears away an open window, then lets the payload's type decide
 * what is built. window() holds the owning reference, while listeners and the countdown timer hold
 * weak ones, so an event that comes late finds nothing to act on. Functions travel beside the
 * Json: callbackRef stores them under a number and takeCallbackRef hands each out once. Closing by
 * the user goes through the backdrop to closedByItself, and removal by a later payload goes
 * straight to removeWindow.
 */
#include "play/main/join_windows.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <vector>

#include "core/creator/alerts.h"
#include "core/creator/builders/action_sheet.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/event_bus.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/runtime.h"
#include "engine/timer.h"
#include "engine/touch.h"
#include "play/main/join.h"
#include "play/main/session.h"
#include "ui/sceneward.h"

namespace play {
namespace {

constexpr float kButtonHeight = 48;
constexpr double kEntryMs = 320;
constexpr double kBounceMs = 1200;
const engine::Color kSystemBlue{0, 0.478f, 1};

// The card (back layer with the backdrop, front panel) and its timers live in `card`; the backdrop does the
// dragging, the closing and the cancelling of the timers.
struct JoinWindow {
  std::string type;
  creator::ModalCardPtr card;
  creator::BackdropPtr backdrop;
  // Null in the "failedtojoin" window; the countdown timer checks for that.
  std::shared_ptr<engine::Text> countdown;
  // Moved out before it is called, so it runs at most once.
  std::function<void()> callback;
  std::string buttonLabel;
  int remaining = kJoinCountdownSeconds;
};

// Null while no window is open. Clearing this slot is what makes weak references elsewhere expire.
std::shared_ptr<JoinWindow>& window() {
  static std::shared_ptr<JoinWindow> w;
  return w;
}

// Functions waiting to be taken, by handle number. An entry leaves the map when takeCallbackRef
// finds it, so a handle that nobody takes keeps its function, and whatever that captured, alive.
std::map<int64_t, std::function<void()>>& keptCallbacks() {
  static std::map<int64_t, std::function<void()>> m;
  return m;
}
// Numbers only go up, and the test reset does not rewind them, so an old handle cannot match a
// function kept later.
int64_t& nextCallbackId() {
  static int64_t id = 1;
  return id;
}

// Clearing the list makes a second call harmless: makeAlert calls this and then removeWindow does
// so again.
void cancelTimers(JoinWindow& w) {
  for (auto& t : w.card->timers) engine::timer::cancel(t);
  w.card->timers.clear();
}

// Takes the window off the stage at once, without its callback.
void removeWindow() {
  // The local copy keeps the window alive after the slot is cleared, since the timers and
  // transitions are still reached through it.
  auto w = window();
  if (!w) return;
  window().reset();
  cancelTimers(*w);
  transitions::cancel(w->card->backTransition);
  transitions::cancel(w->card->frontTransition);
  engine::remove(w->card);
}

float W() { return core::globals()._W; }
float H() { return core::globals()._H; }

// Runs once the backdrop has taken the card away. A window replaced meanwhile by a later "makeAlert" has
// already been removed without its callback, and must not run it now.
void closedByItself(const std::weak_ptr<JoinWindow>& weak) {
  auto self = weak.lock();
  if (!self || window() != self) return;
  // The callback is moved out and the window removed before the call, so a callback that sends
  // "makeAlert" itself starts with no window open.
  auto callback = std::move(self->callback);
  removeWindow();
  if (callback) callback();
}

// Adds the button to the panel, with `top` as the y of its upper edge in panel coordinates. The
// two slice images lie on each other and the listener swaps their visibility. Pressing, dragging
// and releasing all end in the backdrop's goBackF, so the button has no closing logic of its own.
engine::GroupPtr makeButton(const std::shared_ptr<JoinWindow>& w, float panelWidth, float top) {
  auto button = engine::newGroup(w->card->front.get());
  auto makeSlices = [&](const std::string& file) {
    creator::SliceOptions o;
    o.filename = file;
    o.width = 4;
    o.height = kButtonHeight;
    o.resWidth = panelWidth;
    o.resHeight = kButtonHeight;
    o.slices = 3;
    o.parent = button.get();
    auto g = creator::makeImageFromSlices(o);
    g->x = -panelWidth / 2;
    g->y = top;
    return g;
  };
  auto normal = makeSlices("choosepassword-cancel-slice");
  auto over = makeSlices("choosepassword-cancel-over-slice");
  over->isVisible = false;
  engine::TextOptions t;
  t.parent = button.get();
  t.text = w->buttonLabel;
  t.x = 0;
  t.y = top + kButtonHeight / 2;
  t.font = creator::layout::font("regular");
  t.fontSize = 16;
  t.align = "center";
  auto label = engine::newText(t);
  label->setFillColor(kSystemBlue);
  label->id = "joinWindowButton";

  std::weak_ptr<JoinWindow> weak = w;
  // Shared by every call of the listener: once true, touches on the button go straight to the
  // backdrop as a drag.
  auto handedOver = std::make_shared<bool>(false);
  button->addTouchListener([weak, normal, over, button, handedOver](const engine::TouchEvent& e) {
    auto self = weak.lock();
    if (!self || self->backdrop->isClosing()) return true;
    if (*handedOver) return self->backdrop->goBackF(e);
    if (e.phase == "began") {
      // With the focus set, later phases of this touch reach the button even when the finger has
      // left it.
      engine::rt().touch().setFocus(button, e.id);
      normal->isVisible = false;
      over->isVisible = true;
    } else if (e.phase == "moved") {
      // Up to 2 units on each axis still count as a press: from (100, 200) to (101, 202) the
      // button stays pressed, at (101, 203) the drag begins.
      if (std::abs(e.y - e.yStart) > 2 || std::abs(e.x - e.xStart) > 2) {
        // A finger that moves drags the card instead.
        normal->isVisible = true;
        over->isVisible = false;
        *handedOver = true;
        self->backdrop->goBackF(e);
      }
    } else if (e.phase == "ended" || e.phase == "cancelled") {
      normal->isVisible = true;
      over->isVisible = false;
      engine::rt().touch().setFocus(nullptr, e.id);
      // Must be set before goBackF, as in closeJoinWindowByItself: it marks the card as to be
      // closed. The copied event turns "cancelled" into "ended", so both phases finish the same
      // way.
      self->backdrop->finishedRect = true;
      engine::TouchEvent end = e;
      end.phase = "ended";
      self->backdrop->goBackF(end);
    }
    return true;
  });
  return button;
}

// Builds the window for "joining" or, for any other type, the time-out notice; makeAlert lets only
// those two through. No window may be open at this point, because the slot is overwritten without
// removing an earlier one.
void buildWindow(const std::string& type, const engine::Json& payload) {
  auto w = std::make_shared<JoinWindow>();
  w->type = type;
  w->buttonLabel = type == "joining" ? "Cancel" : "Ok";
  w->callback = takeCallbackRef(engine::json::member(payload, "callback"));
  // From here the slot keeps the window alive after this function returns; everything attached
  // below holds it weakly.
  window() = w;

  w->card = creator::newModalCard();
  w->card->id = "joinStatusWindow";
  sceneward::setScenewardId(*w->card, "nil");
  creator::BackMovementOptions drag;
  drag.callback = [weak = std::weak_ptr<JoinWindow>(w)] { closedByItself(weak); };
  w->backdrop = creator::makeBackMovement(w->card, std::move(drag));
  w->card->back->insert(w->backdrop);
  // A tap outside the panel must not reach the scene beneath.
  w->backdrop->addTapListener([](const engine::TapEvent&) { return true; });
  auto front = w->card->front;

  // The panel's origin is its centre; it rests at the centre of the screen.
  const float height = static_cast<float>(engine::json::number(payload, "windowHeight", kJoinWindowHeight, 0, 10000));
  // Leaves 30 units free on each side. With the default height of 140, top is -70, the line above
  // the button lies at -70 + 140 - 48 = 22, and the text area is centred on (-70 + 22) / 2 = -24.
  float panelWidth = W() - 60;
  float top = -height / 2;
  // The resting point is stored on the card as well as set on the panel, and the slide and scale
  // below start away from it and end there.
  w->card->origX = front->x = W() / 2;
  w->card->origY = front->y = H() / 2;
  front->anchorY = 0.5f;

  creator::SliceOptions bg;
  bg.filename = "choosepassword-bg-slice";
  bg.width = 4;
  bg.height = 4;
  bg.resWidth = panelWidth;
  bg.resHeight = height;
  bg.slices = 9;
  bg.parent = front.get();
  auto panel = creator::makeImageFromSlices(bg);
  panel->x = -panelWidth / 2;
  panel->y = top;

  float lineY = top + height - kButtonHeight;
  auto line = engine::newLine(-panelWidth / 2, lineY, panelWidth / 2, lineY, front.get());
  line->setStrokeColor(0.9f, 0.9f, 0.9f);
  line->strokeWidth = 1;
  float areaMid = (top + lineY) / 2;

  if (type == "joining") {
    creator::SpriteOptions so;
    so.img = "activity_black.png";
    so.parent = front.get();
    auto spinner = creator::makeSprite(0, 0, so);
    // Stands in for the spinner's height when no sprite could be made, so the text keeps its
    // place.
    float spinnerH = 25 * 1.25f;
    if (spinner) {
      spinner->xScale = spinner->yScale = 1.25f;
      spinnerH = spinner->contentHeight();
    }
    auto label = engine::newText("Joining server... ", 0, 0, creator::layout::font("light"), 16, front.get());
    w->countdown =
        engine::newText(std::to_string(w->remaining) + "s", 0, 0, creator::layout::font("light"), 16, front.get());
    w->countdown->id = "joinCountdown";
    label->setFillColor(creator::layout::uiDefaultTextColor());
    w->countdown->setFillColor(creator::layout::uiDefaultTextColor());
    // Spinner, a gap of 4 and the text are centred as one block. With areaMid -24, a spinner of
    // 31.25 and text of 20, the block is 55.25 high and starts at -51.625; the spinner's centre is
    // then -36 and the text's -6.375.
    float textH = label->contentHeight();
    float blockH = spinnerH + 4 + textH;
    float blockTop = areaMid - blockH / 2;
    if (spinner) spinner->y = blockTop + spinnerH / 2;
    float textY = blockTop + spinnerH + 4 + textH / 2;
    // Label and seconds are centred as one line: widths 130 and 30 give a label at -80 + 65 = -15
    // and seconds at -15 + 65 + 15 = 65. This is worked out once, so the label does not shift as
    // the digits change.
    float total = label->contentWidth() + w->countdown->contentWidth();
    label->x = -total / 2 + label->contentWidth() / 2;
    w->countdown->x = label->x + label->contentWidth() / 2 + w->countdown->contentWidth() / 2;
    label->y = w->countdown->y = textY;
    std::weak_ptr<JoinWindow> weak = w;
    // Display only: the join is given up by the separate timer of setTimeoutTimer. The first tick
    // shows 59s and the sixtieth 0s, after which the timer has used up its repeats.
    w->card->timers.push_back(engine::timer::performWithDelay(
        1000,
        [weak]() {
          auto self = weak.lock();
          if (!self || !self->countdown || self->remaining <= 0) return;
          --self->remaining;
          self->countdown->setText(std::to_string(self->remaining) + "s");
        },
        kJoinCountdownSeconds));
  } else {
    auto header = engine::newText("Join timed out", 0, 0, creator::layout::font("bold"), 17, front.get());
    auto sub = engine::newText("Failed to join.", 0, 0, creator::layout::font("light"), 16, front.get());
    header->setFillColor(creator::layout::uiDefaultTextColor());
    sub->setFillColor(creator::layout::uiDefaultTextColor());
    // Same centring for two lines with a gap of 3: heights 20 and 18 around -24 put the header at
    // -34.5 and the second line at -12.5.
    float blockH = header->contentHeight() + 3 + sub->contentHeight();
    header->y = areaMid - blockH / 2 + header->contentHeight() / 2;
    sub->y = header->y + header->contentHeight() / 2 + 3 + sub->contentHeight() / 2;
  }

  makeButton(w, panelWidth, lineY);

  // Entry.
  engine::TweenParams fadeIn;
  // The values set below are starting points; the transitions run from them to the state just laid
  // out. Both handles are kept on the card so that removeWindow can stop an entry still under way.
  fadeIn.time = kEntryMs;
  fadeIn.transition = engine::easing::outQuad;
  fadeIn.alpha = 0;
  w->card->backTransition = transitions::from(w->card->back, fadeIn);
  if (engine::json::string(payload, "animation") == "bounce") {
    engine::TweenParams grow;
    grow.time = kBounceMs;
    grow.transition = engine::easing::outElastic;
    grow.xScale = 1.15f;
    grow.yScale = 1.15f;
    w->card->frontTransition = transitions::from(front, grow, true);
  } else {
    engine::TweenParams slide;
    slide.time = kEntryMs;
    slide.transition = engine::easing::outQuad;
    slide.y = H();
    w->card->frontTransition = transitions::from(front, slide, true);
  }
}

void showJoined(const engine::Json& payload) {
  // Taken before anything else, so the handle is used up even when no alert is shown.
  auto onJoined = takeCallbackRef(engine::json::member(payload, "onJoined"));
  auto& g = core::globals();
  if (!g.voiceFix) {
    bool pocketmine = g.joinedServer.is_string() && g.joinedServer.get<std::string>() == "pocketmine";
    creator::showAlert(
        "Joined!",
        "You are now connected to the server! Switch to Minecraft PE to begin playing!\n\nTap Disconnect to "
        "disconnect.",
        {pocketmine ? "Disconnect" : "Ok"}, [pocketmine](const engine::AlertResult& r) {
          // Only the "pocketmine" alert acts on its button: the plug-in's hosting is restarted and
          // the joined server forgotten.
          if (!pocketmine || r.action != "clicked" || r.index != 1) return;
          activateCommandsOnlyState(true);
          core::globals().joinedServer = nullptr;
        });
  }
  // Runs at once, without waiting for the alert to be answered, and also when voiceFix suppresses
  // the alert.
  if (onJoined) onJoined();
}

}  // namespace

engine::Json callbackRef(std::function<void()> fn) {
  if (!fn) return nullptr;
  int64_t id = nextCallbackId()++;
  keptCallbacks()[id] = std::move(fn);
  return engine::Json{{"callbackRef", id}};
}

std::function<void()> takeCallbackRef(const engine::Json& ref) {
  const engine::Json& key = engine::json::member(ref, "callbackRef");
  // Null, a missing field and a non-integer handle end here with an empty function, which callers
  // test before calling.
  if (!key.is_number_integer()) return {};
  auto it = keptCallbacks().find(engine::json::toInteger(key, 0));
  if (it == keptCallbacks().end()) return {};
  auto fn = std::move(it->second);
  keptCallbacks().erase(it);
  return fn;
}

void makeAlert(const engine::Json& payload) {
  if (!payload.is_object()) return;
  // Runs while the old window is still open. At a join time-out this is how cancelJoin gets
  // called. The window is looked up afresh afterwards, since the callback may have changed it.
  if (engine::json::boolean(payload, "runPreviousCallback", false) && window() && window()->callback) {
    auto callback = std::move(window()->callback);
    callback();
  }
  if (window()) {
    cancelTimers(*window());
    // Replacing a window also disarms the join time-out. A join therefore has to send "joining"
    // first and arm its time-out afterwards; in the other order an open window would take the new
    // time-out away.
    cancelTimeoutTimer();
    removeWindow();
  }
  std::string type = engine::json::string(payload, "type");
  if (type == "joinedsuccessful") {
    showJoined(payload);
  } else if (type == "joining" || type == "failedtojoin") {
    buildWindow(type, payload);
  } else {
    // "cancelAlert" ends here; functions handed with an unknown type are dropped with the payload.
    takeCallbackRef(engine::json::member(payload, "callback"));
    takeCallbackRef(engine::json::member(payload, "onJoined"));
  }
}

void registerJoinWindowHandlers() {
  creator::addRuntimeListener("makeAlert", [](engine::Json& e) { makeAlert(e); });
}

bool joinWindowOpen() { return window() != nullptr; }
std::string joinWindowType() { return window() ? window()->type : ""; }
engine::GroupPtr joinWindowGroup() { return window() ? window()->card : nullptr; }
engine::GroupPtr joinWindowPanel() { return window() ? window()->card->front : nullptr; }
int joinWindowCountdown() { return window() && window()->type == "joining" ? window()->remaining : -1; }

// Imitates a button release with a made-up "ended" event aimed at the backdrop, so the closing
// animation and closedByItself run as they do for a real touch. Does nothing when no window is
// open.
void closeJoinWindowByItself() {
  if (auto w = window()) {
    w->backdrop->finishedRect = true;
    engine::TouchEvent end;
    end.phase = "ended";
    end.target = w->backdrop;
    w->backdrop->goBackF(end);
  }
}

void resetJoinWindowsForTests() {
  removeWindow();
  keptCallbacks().clear();
}

}  // namespace play
