// The user rows of the right menu: avatar, nickname and status dot, the swipe that opens a private
// conversation, and the tap that opens the profile.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/creator/alerts.h"
#include "core/creator/app_data.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/request.h"
#include "core/creator/scramble.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/paths.h"
#include "engine/runtime.h"
#include "engine/services/http.h"
#include "engine/services/settings.h"
#include "engine/touch.h"
#include "ui/menu/right_menu_internal.h"

namespace menu::right {
namespace {

using engine::Json;
namespace json = engine::json;
using widgets::RowEvent;
using widgets::RowPtr;

constexpr float kRingSize = 40, kAvatarSize = 38;
// Both insets count from the menu's left edge: the ring covers 15 to 55 and the nickname starts at
// 65, which leaves 10 units between them.
constexpr float kRingInset = 15, kNicknameInset = 65;
constexpr float kDotSize = 11, kDotInset = 16;
// Shared by the PM strip and the touch strip. Centred in a row 60 high, it leaves 9 units at the
// top and 9 at the bottom that neither strip covers.
constexpr float kStripHeight = 42;
constexpr float kArrowWidth = 17, kArrowHeight = 29, kPmImageSize = 42, kArrowGap = 10;
// The PM image's right edge stands this far inside the row's right edge.
constexpr float kPmImageInset = 8;
constexpr double kFirstFadeIn = 120;
constexpr double kSwipeSlideTime = 200;
constexpr double kTintClearDelay = 100;
constexpr float kHintDistance = 20;
constexpr double kHintOutTime = 110, kHintBackTime = 80;
constexpr int kAvatarPixels = 84;

const char* const kOnlyFriendsText = "You can only PM users you are friends with.";

// Searches direct children only and returns null when none has the id, so callers test the result
// before using it.
engine::ObjectPtr childById(engine::Group& group, const std::string& id) {
  for (auto& c : group.children())
    if (c->id == id) return c;
  return nullptr;
}

int randomBetween(MenuState& state, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(state.random); }

// Compares the record's identity, not its user: a record that has left the list no longer counts,
// even if a new row for the same user took its place.
bool rowStillListed(const StatePtr& state, const RowPtr& row) {
  auto list = state->liveList();
  return list && std::find(list->rows.begin(), list->rows.end(), row) != list->rows.end();
}

// ---- avatar ----

void placeAvatar(engine::Group& contents, const Json& data) {
  // The spinner and any earlier picture go first, so a second call on the same contents still
  // leaves one picture.
  if (auto spinner = childById(contents, "rightMenuAvatarSpinner")) engine::remove(spinner);
  if (auto old = childById(contents, "rightMenuAvatar")) engine::remove(old);
  std::shared_ptr<engine::Image> image;
  const std::string path = json::string(data, "avatarPath");
  // hasAvatar becomes true only after a download with status 200. If the flag is false, the name
  // is not a plain file name or no image comes back, the bundled placeholder is drawn instead.
  if (json::boolean(data, "hasAvatar", false) && engine::isPlainFileName(path))
    image = engine::newImageRect(path, engine::BaseDir::Temporary, kAvatarSize, kAvatarSize, &contents);
  if (!image)
    image =
        engine::newImageRect("missingAvatar-small.png", engine::BaseDir::Resource, kAvatarSize, kAvatarSize, &contents);
  if (!image) return;
  image->id = "rightMenuAvatar";
  // 15 + 40 / 2 puts the centre 35 units from the menu's left edge, on the ring's own centre, so
  // the 38-unit picture leaves 1 unit of ring on each side.
  image->x = menuLeft() + kRingInset + kRingSize / 2;
  image->y = kUserRowHeight / 2;
  image->setMask({"mask-rightMenuAvatar.png", engine::BaseDir::Resource});
  image->maskScaleX = image->maskScaleY = 0.5f;
}

// The request can finish after the menu or the row has gone. The row is therefore looked up again
// by id, and the result lands in the record the list holds now.
void onAvatarDownloaded(const std::weak_ptr<MenuState>& weak, const std::string& id, const engine::HttpEvent& e) {
  auto state = weak.lock();
  if (!state || !state->current()) return;
  auto list = state->liveList();
  auto row = list ? findUserRow(*list, id) : nullptr;
  const bool ok = e.status == 200;
  // After any other status the saved file is not a usable avatar, so it is deleted. The error_code
  // overload reports a failed removal, such as one in a locked folder, without throwing.
  if (!ok) {
    std::error_code ec;
    if (engine::isPlainFileName(e.response))
      std::filesystem::remove(engine::pathFor(e.response, engine::BaseDir::Temporary), ec);
  }
  if (!row) return;
  // The flags are set even when the row has no view; the next render reads them. After a failure
  // hasAvatar stays false while hasDownloaded is true, which means placeholder and no second
  // request.
  if (ok) row->data["hasAvatar"] = true;
  row->data["isDownloading"] = false;
  row->data["hasDownloaded"] = true;
  if (row->view)
    if (auto contents = std::dynamic_pointer_cast<engine::Group>(childById(*row->view, "rightMenuRowContents")))
      placeAvatar(*contents, row->data);
}

void downloadAvatar(const StatePtr& state, const RowPtr& row) {
  const std::string url = avatarUrl(json::member(row->data, "id"));
  const std::string file = json::string(row->data, "avatarPath");
  if (url.empty() || !engine::isPlainFileName(file)) {
    // An id that may not become part of a path gets the placeholder at once.
    row->data["hasDownloaded"] = true;
    // No callback will follow, so renderUserRow tests hasDownloaded again right after this call
    // and replaces the spinner itself.
    return;
  }
  // Set before the request starts, so a redraw while it is running does not send another one.
  row->data["isDownloading"] = true;
  engine::HttpRequest req;
  req.method = "GET";
  req.url = url;
  req.downloadTo = engine::FileRef{file, engine::BaseDir::Temporary};
  std::weak_ptr<MenuState> weak = state;
  const std::string id = json::text(row->data, "id");
  req.callback = [weak, id](const engine::HttpEvent& e) { onAvatarDownloaded(weak, id, e); };
  engine::http().request(std::move(req));
}

// ---- status dot pulse ----

void pulse(const std::weak_ptr<MenuState>& weak, const std::weak_ptr<engine::DisplayObject>& weakDot, double time,
           double returnTime, double delay, bool down) {
  // Each half of the pulse starts the other when it ends: down to alpha 0.5 in `time`, back up to
  // 1 in `returnTime`. This test runs before each half, so the chain stops once the scene has
  // changed or the dot has been removed.
  auto state = weak.lock();
  auto dot = weakDot.lock();
  if (!state || !state->current() || !dot || dot->isRemoved()) return;
  engine::TweenParams p;
  p.time = down ? time : returnTime;
  p.delay = delay;
  p.alpha = down ? 0.5f : 1.f;
  // The next half gets a delay of 0, so only the very first one waits. The weak pointers keep the
  // running tween from holding the menu state.
  p.onComplete = [weak, weakDot, time, returnTime, down](const engine::ObjectPtr&) {
    pulse(weak, weakDot, time, returnTime, 0, !down);
  };
  transitions::to(dot, std::move(p));
}

// ---- moving the row's contents ----

struct RowParts {
  engine::ObjectPtr contents, strip, inner;
};

// A null view gives three empty parts, which moveContents and slideContents both accept.
RowParts partsOf(const widgets::RowViewPtr& view) {
  RowParts parts;
  if (!view) return parts;
  parts.contents = childById(*view, "rightMenuRowContents");
  parts.strip = childById(*view, "rightMenuPMStrip");
  if (auto strip = std::dynamic_pointer_cast<engine::Group>(parts.strip)) parts.inner = childById(*strip, "inner");
  return parts;
}

// The strip's window follows the contents while its inner group moves back by as much, so the arrow and the PM
// image keep their place on the screen and the swipe uncovers them.
void moveContents(const RowParts& parts, float x) {
  if (!parts.contents) return;
  // The x of the strip and of its inner group keep adding up to 0: at rest they are width and
  // -width, and with the contents at -30 they are width - 30 and 30 - width.
  const float d = x - parts.contents->x;
  parts.contents->x = x;
  if (parts.strip) parts.strip->x += d;
  if (parts.inner) parts.inner->x -= d;
}

// The animated counterpart of moveContents, with the same opposite shifts. When there are no
// contents to move, `done` runs at once, so a scene change waiting on the slide still happens.
void slideContents(const RowParts& parts, float x, double time, std::function<void()> done) {
  if (!parts.contents) {
    if (done) done();
    return;
  }
  const float d = x - parts.contents->x;
  auto tween = [&](const engine::ObjectPtr& o, float to, std::function<void()> then) {
    if (!o) return;
    engine::TweenParams p;
    p.time = time;
    p.x = to;
    p.transition = engine::easing::outQuad;
    if (then) p.onComplete = [then](const engine::ObjectPtr&) { then(); };
    transitions::to(o, std::move(p), true);
  };
  // Only this tween carries `done`, so it runs once per slide. The other two share its time and
  // easing, which keeps the arrow and the PM image still along the way.
  tween(parts.contents, x, std::move(done));
  if (parts.strip) tween(parts.strip, parts.strip->x + d, nullptr);
  if (parts.inner) tween(parts.inner, parts.inner->x - d, nullptr);
}

void openConversation(const Json& user) {
  goToScene({{"fetchUdid", json::text(user, "udid")},
             {"fetchNick", json::text(user, "nickname")},
             {"fetchUserid", json::member(user, "id")},
             {"section", "pm"}},
            "chat", "overFromBottom");
}

void openProfile(const StatePtr& state, const Json& user) {
  // The user record is captured by value because the callback runs after the menu has closed, when
  // the row may no longer exist.
  closeMenuThen(state, [user] {
    goToScene({{"fetchUdid", json::text(user, "udid")},
               {"fetchNick", json::text(user, "nickname")},
               {"fetchUserid", json::member(user, "id")}},
              "profile", "");
  });
}

void playSwipeHint(const RowPtr& row) {
  RowParts parts = partsOf(row->view);
  if (!parts.contents) return;
  const float rest = parts.contents->x;
  // Shifts the contents 20 units left in 110 ms and back in 80 ms. The parts are looked up again
  // for the way back, since the row may have been redrawn in between.
  slideContents(parts, rest - kHintDistance, kHintOutTime, [row, rest] {
    RowParts now = partsOf(row->view);
    slideContents(now, rest, kHintBackTime, nullptr);
  });
}

// Chooses between tap, conversation and sliding back from the remembered distance, so the caller
// must not reset swipeDx before this returns.
void onStripRelease(const StatePtr& state, const RowPtr& row) {
  const float dx = state->swipeDx;
  if (!rowStillListed(state, row)) return;
  // The touch strip takes the touches of the area it covers, so a tap is rebuilt here as a row
  // event and handed to onUserRowEvent. A press without movement arrives with a distance of 0.
  if (dx > -2) {
    RowEvent tap;
    tap.name = "tableView_rowTouch";
    tap.type = "touch";
    tap.phase = "tap";
    tap.row = row;
    tap.id = row->id;
    tap.data = row->data;
    tap.index = row->index;
    tap.view = row->view;
    if (row->view) tap.background = row->view->background;
    onUserRowEvent(state, tap);
    return;
  }
  if (!row->view) return;
  RowParts parts = partsOf(row->view);
  const float limit = menuWidth() - 10;
  const Json isFriend = json::member(row->data, "isFriend");
  const Json user = row->data;
  // isFriend may hold a boolean or a string, and only the boolean true opens the conversation. A
  // friend's row released at -68 opens it; at -67 it slides back.
  if (dx <= -kOpenConversationDistance && isFriend == true) {
    // onStripTouch clamps a drag to exactly -limit, so the equality holds for contents pulled all
    // the way, and there is nothing left to animate. Otherwise they slide out first and the scene
    // changes at the end.
    if (parts.contents && parts.contents->x == -limit) {
      openConversation(user);
    } else {
      slideContents(parts, -row->width, kSwipeSlideTime, [user] { openConversation(user); });
    }
    return;
  }
  // "request" and "accept" slide back without a message; any other value that gets here explains
  // why the swipe did nothing.
  if (dx <= -kOpenConversationDistance && isFriend != "request" && isFriend != "accept")
    creator::showAlert("", kOnlyFriendsText, {"Ok"});
  slideContents(parts, 0, kSwipeSlideTime, nullptr);
}

bool onStripTouch(const std::weak_ptr<MenuState>& weak, const std::weak_ptr<widgets::RowView>& weakView,
                  const std::weak_ptr<engine::DisplayObject>& weakStrip, const engine::TouchEvent& e) {
  auto state = weak.lock();
  auto strip = weakStrip.lock();
  if (!state || !strip) return true;
  auto& touch = engine::rt().touch();
  // Focus is taken on each event, so the moves keep arriving when the finger leaves the strip.
  touch.setFocus(strip, e.id);
  // The row is found through its view, so the strip's listener holds nothing that keeps the row alive.
  auto view = weakView.lock();
  auto list = state->liveList();
  RowPtr row = view && list ? list->rowAt(view->index) : RowPtr();
  if (e.phase == "moved") {
    const float dx = e.x - e.xStart, dy = e.y - e.yStart;
    // Until a swipe has begun, more than 2 units of vertical travel hands the touch to the list
    // for scrolling. This is tested before the horizontal distance, so a first move of dx = -5, dy
    // = 3 scrolls. Once swiping is set, vertical travel is ignored.
    if (std::abs(dy) > 2 && !state->swiping) {
      touch.setFocus(nullptr, e.id);
      state->swipeDx = 0;
      state->swiping = false;
      if (auto list = state->liveList()) list->takeFocus(e);
      return true;
    }
    state->swipeDx = dx;
    // The flag holds for the rest of the touch, so contents still follow a finger that comes back
    // to within 2 units of its start.
    if (std::abs(dx) > 2 || state->swiping) {
      state->swiping = true;
      const float limit = menuWidth() - 10;
      // Keeps the contents between -limit and 0. With a menu 260 wide the limit is 250: dx = -300
      // gives -250, and dx = 40 gives 0, so they never move right of their resting place.
      if (row && dx != 0) moveContents(partsOf(row->view), dx < -limit ? -limit : std::min(dx, 0.f));
    }
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    touch.setFocus(nullptr, e.id);
    // The release reads swipeDx, so the reset has to follow it. The reset also happens without a
    // row, so the next touch starts from 0.
    if (row) onStripRelease(state, row);
    state->swipeDx = 0;
    state->swiping = false;
  }
  return true;
}

// The PM strip: a clipping window as wide as the row whose left edge starts at the row's right edge, so it
// shows nothing at rest. Its inner group sits so that the arrow and the PM image stand at the right end of the
// row on the screen, in the part that a swipe uncovers and that the open menu leaves in view.
void makePmStrip(engine::Group& view, float width) {
  auto strip = engine::newContainer(width, kStripHeight, &view);
  strip->id = "rightMenuPMStrip";
  strip->anchorX = 0;
  strip->anchorY = 0.5f;
  strip->x = width;
  strip->y = kUserRowHeight / 2;
  auto inner = engine::newGroup(strip.get());
  inner->id = "inner";
  // Cancels the strip's own x of `width`, so the children below can be placed in row coordinates.
  inner->x = -width;
  const float imageRight = width - kPmImageInset;
  if (auto pm = engine::newImageRect("rightMenu-pm.png", engine::BaseDir::Resource, kPmImageSize, kPmImageSize,
                                     inner.get())) {
    pm->id = "rightMenuPMImage";
    pm->anchorX = 1;
    pm->x = imageRight;
    pm->y = 0;
  }
  if (auto arrow = engine::newImageRect("rightMenuPMArrow.png", engine::BaseDir::Resource, kArrowWidth, kArrowHeight,
                                        inner.get())) {
    arrow->id = "rightMenuPMArrow";
    arrow->anchorX = 1;
    // The right edge lies at width - 8 - 42 - 10 = width - 60 and the left edge at width - 77, so
    // the arrow is fully uncovered after a swipe of 77 units.
    arrow->x = imageRight - kPmImageSize - kArrowGap;
    arrow->y = 0;
  }
}

}  // namespace

std::string avatarUrl(const Json& idValue) {
  // Only an id that reads as a whole number without a minus sign goes into the path. For anything
  // else the empty result makes downloadAvatar settle for the placeholder.
  auto id = json::wholeNumberId(idValue);
  if (!id || id->front() == '-') return "";
  const std::string seconds = std::to_string(static_cast<int64_t>(creator::currentTime()));
  // The site setting may end in "/"; the folder is joined with exactly one.
  std::string site = creator::getSite();
  while (!site.empty() && site.back() == '/') site.pop_back();
  // The time in seconds makes the address change from one second to the next, so a copy cached
  // under an earlier address is not reused.
  const std::string direct = site + "/pelloway/avatars/" + *id + "/" + *id + ".jpg?t=" + seconds;
  if (!core::globals().isGoogleResize) return direct;
  // The direct address has its own "?" and "=", so it is percent-encoded to stay one single
  // parameter of the proxy's address.
  return engine::settings().getString("imageResizeProxy") + "?url=" + creator::percentEncode(direct) +
         "&container=focus&resize_w=" + std::to_string(kAvatarPixels) + "&resize_h=" + std::to_string(kAvatarPixels) +
         "&refresh=10";
}

Json withMenuFields(const StatePtr& state, Json user) {
  const std::string udid = json::text(user, "udid");
  bool newPM = false;
  // An empty udid matches nothing, so a user without one is not marked as having a new message.
  for (const Json& u : core::globals().newPMs)
    if (json::toText(u) == udid && !udid.empty()) newPM = true;
  user["newPM"] = newPM;
  user["hasAvatar"] = false;
  user["avatarDir"] = "temporary";
  auto id = json::wholeNumberId(json::member(user, "id"));
  // The time is fixed when the record is made, so later redraws use the same file. Id 17 gives
  // "av-menu-17-", then the seconds, then ".jpg"; an id that is refused gives "", which
  // downloadAvatar turns into the placeholder.
  user["avatarPath"] =
      id && id->front() != '-'
          ? "av-menu-" + *id + "-" + std::to_string(static_cast<int64_t>(creator::currentTime())) + ".jpg"
          : "";
  user["hasDownloaded"] = false;
  user["isDownloading"] = false;
  // The delay is 50 to 600 ms in steps of 50, with 2000 to 2500 ms down and 2500 to 3000 ms back.
  // Drawing them per user keeps the dots from pulsing in step.
  user["rowAnimTime"] = {{"delay", 50 * randomBetween(*state, 1, 12)},
                         {"time", randomBetween(*state, 2000, 2500)},
                         {"returnTime", randomBetween(*state, 2500, 3000)}};
  user["hasAnimatedRow"] = false;
  return user;
}

// Runs again whenever the row gets a new view, so whatever must outlast a view is kept in
// row->data: the avatar flags, the pulse timings and hasAnimatedRow.
void renderUserRow(const StatePtr& state, const RowEvent& e) {
  const auto& g = core::globals();
  const RowPtr& row = e.row;
  const float width = row->width;
  const float middle = kUserRowHeight / 2;
  auto contents = engine::newGroup(e.view.get());
  contents->id = "rightMenuRowContents";

  const float ringLeft = menuLeft() + kRingInset;
  if (auto ring = engine::newImageRect("rightMenuAvatarBorder.png", engine::BaseDir::Resource, kRingSize, kRingSize,
                                       contents.get())) {
    ring->anchorX = 0;
    ring->x = ringLeft;
    ring->y = middle;
    ring->setFillColor(0, 0, 0, 0.5f);
  }
  // The spinner is shown only while the outcome is open; a finished download, good or failed, goes
  // straight to placeAvatar.
  if (!json::boolean(row->data, "hasAvatar", false) && !json::boolean(row->data, "hasDownloaded", false)) {
    creator::SpriteOptions o;
    o.parent = contents.get();
    if (auto spinner = creator::makeSprite(ringLeft + kRingSize / 2, middle, o)) {
      spinner->id = "rightMenuAvatarSpinner";
      spinner->xScale = spinner->yScale = 0.75f;
    }
    if (!json::boolean(row->data, "isDownloading", false)) downloadAvatar(state, row);
    // True here only when downloadAvatar refused the id or file name and set the flag itself.
    if (json::boolean(row->data, "hasDownloaded", false)) placeAvatar(*contents, row->data);
  } else {
    placeAvatar(*contents, row->data);
  }

  const bool newPM = json::boolean(row->data, "newPM", false);
  auto nick = engine::newText(json::text(row->data, "nickname"), menuLeft() + kNicknameInset, middle,
                              creator::layout::font(newPM ? "regular" : "thin"), 16, contents.get());
  nick->anchorX = 0;
  nick->id = "rightMenuNickname";
  nick->setFillColor(1, 1, 1);
  // Keeps 40 units free at the right end. The dot takes 16 + 11 = 27 of them when the row ends at
  // the screen edge, leaving a gap of 13.
  creator::scaleToFit(nick, {.width = width - nick->x - 40});

  const bool online = json::text(row->data, "status") == "online";
  auto dot = engine::newImageRect(online ? "rightMenuOnlineIndicator.png" : "rightMenuOfflineIndicator.png",
                                  engine::BaseDir::Resource, kDotSize, kDotSize, contents.get());
  if (dot) {
    dot->id = "rightMenuStatusDot";
    dot->anchorX = 1;
    dot->x = g._W - kDotInset;
    dot->y = middle;
  }

  makePmStrip(*e.view, width);

  // Inserted last, so it lies above the contents and the PM strip, and outside both, so it stays
  // in place while they move.
  auto strip = engine::newRect(width / 2, middle, width, kStripHeight, e.view.get());
  strip->id = "rightMenuTouchStrip";
  strip->setFillColor(0, 0, 0, 0);
  // A fully transparent object gets no touches unless it is made hit-testable.
  strip->isHitTestable = true;
  std::weak_ptr<MenuState> weak = state;
  // The listener belongs to the strip, so strong pointers to the strip or its view would form a
  // cycle that is never released.
  std::weak_ptr<widgets::RowView> weakView = e.view;
  std::weak_ptr<engine::DisplayObject> weakStrip = strip;
  strip->addTouchListener([weak, weakView, weakStrip](const engine::TouchEvent& te) {
    return onStripTouch(weak, weakView, weakStrip, te);
  });

  // Read before the flag is set further down. A later view of the same row starts its pulse
  // without the delay and skips the fade-in.
  const bool firstView = !json::boolean(row->data, "hasAnimatedRow", false);
  if (dot && online) {
    const Json& anim = json::member(row->data, "rowAnimTime");
    pulse(weak, dot, json::number(anim, "time", 2000, 0, 60000), json::number(anim, "returnTime", 2500, 0, 60000),
          firstView ? json::number(anim, "delay", 0, 0, 60000) : 0, true);
  }
  if (firstView) {
    row->data["hasAnimatedRow"] = true;
    e.view->alpha = 0;
    engine::TweenParams p;
    p.time = kFirstFadeIn;
    p.alpha = 1;
    transitions::to(e.view, std::move(p));
  }
}

void onUserRowEvent(const StatePtr& state, const RowEvent& e) {
  auto background = e.background ? e.background : (e.view ? e.view->background : nullptr);
  // Each row event darkens the background, but only a tap or release goes on to schedule the
  // clearing.
  if (background) background->setFillColor(0, 0, 0, 0.3f);
  if (e.phase != "tap" && e.phase != "release") return;
  std::weak_ptr<MenuState> weak = state;
  std::weak_ptr<engine::Rect> weakBackground = background;
  engine::timer::performWithDelay(kTintClearDelay, [weak, weakBackground] {
    auto s = weak.lock();
    auto bg = weakBackground.lock();
    if (s && s->current() && bg && !bg->isRemoved()) bg->setFillColor(0, 0, 0, 0);
  });
  RowPtr row = e.row;
  if (!row) return;
  Json& data = creator::appData();
  if (!data.is_object()) data = creator::defaultAppData();
  const Json tutorials = json::object(data, "tutorials");
  // Until the hint has been shown, a tap plays it in place of opening the profile and stores the
  // flag; the next tap opens the profile.
  if (!json::boolean(tutorials, "hasHintedAboutSwipeRightMenu", false)) {
    if (!rowStillListed(state, row)) return;
    // updateAppData is given a full copy with one flag changed, so the other settings and tutorial
    // flags stay in the record.
    Json record = data;
    record["tutorials"] = tutorials;
    record["tutorials"]["hasHintedAboutSwipeRightMenu"] = true;
    creator::updateAppData(record);
    if (row->view) playSwipeHint(row);
    return;
  }
  openProfile(state, row->data);
}

}  // namespace menu::right
