/*
 * Builds the left menu of a scene: a list with a ticker row, the player's own block and the
 * section rows, with sign-in banners and a first-open hint laid over it. createLeftMenu makes one
 * shared LeftMenu per call; row, touch, download and bus callbacks hold it weakly and lock it on
 * entry, while the clean-up listener holds it strongly. Answers are written into the own row's
 * data and the list is asked to draw that row again, so the data, not the display objects, carries
 * the state. Taps that change scene close the menu first, and network answers are dropped once the
 * session has moved on.
 */
#include "ui/menu/left_menu.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/creator/alerts.h"
#include "core/creator/app_data.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/event_bus.h"
#include "core/creator/request.h"
#include "core/creator/scene_stack.h"
#include "core/creator/scramble.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/easing.h"
#include "engine/runtime.h"
#include "engine/services/files.h"
#include "engine/services/http.h"
#include "engine/services/native.h"
#include "engine/services/settings.h"
#include "engine/timer.h"
#include "engine/touch.h"
#include "ui/menu/ticker.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"

namespace menu {
namespace {

using engine::Json;
namespace js = engine::json;

// The own block is 148 * s + 74 high: the first part shrinks on a narrow menu, the second does
// not. At s = 1 that gives 222, at s = 0.9 it gives 207.2.
constexpr float kOwnBlockBase = 148, kOwnBlockExtra = 74;
constexpr float kSpacingRowHeight = 6, kFeedbackSpacingHeight = 26, kSectionRowHeight = 46;
constexpr float kAvatarBgSize = 98, kAvatarSize = 96, kAvatarTop = 30;
// The band is measured up from the bottom of the own block, and the touch areas over it have the
// same height, so a change here moves both together.
constexpr float kCounterBandHeight = 54;
constexpr double kAvatarFadeMs = 220;
constexpr double kTintClearMs = 100;
constexpr double kBannerSlideMs = 320;
constexpr double kHintFadeMs = 320;
// Travel on either axis above which a touch on an area counts as a scroll and is handed to the
// list. A touch that goes from x 100 to 101 stays with the area; one that reaches 101.5 does not.
constexpr float kHandOverTravel = 1;
// Turns the length of the list's spring-back into a number of timer runs.
constexpr double kFrameMs = 16.6;
// Both are twice the size at which the picture is drawn: 96 for the own avatar, 50 for the one in
// a banner.
constexpr int kOwnAvatarPixels = 192, kBannerAvatarPixels = 100;
const engine::Color kGreen{0, 1, 0.5f, 1};
const engine::Color kClear{0, 0, 0, 0};
// Serves both as the lasting highlight of the current section and as the tint of a row under the
// finger.
const engine::Color kTint{1, 1, 1, 0.1f};

const char* const kHintText =
    "For the full scope of what commands are and how to use them, please tap the \"Information\"-section below.\n\n"
    "To contact us for suggestions, questions, tips or feedback please tap on the \"Feedback\"-option below.\n\n\n"
    "Tap anywhere to dismiss.";

// The id does several jobs at once: it picks the icon file, is passed on as the "section" value,
// and names the target scene unless openSection maps it to another. Renaming one therefore needs a
// matching icon and a look at openSection and renderSection.
struct Section {
  const char* id;
  const char* label;
};

// One visit's menu. Bus listeners and display callbacks share it; it lives until the scene's clean-up.
struct LeftMenu {
  // Copy of the global session at build time; current() compares the two to tell whether an answer
  // still belongs to this menu.
  int64_t session = 0;
  // The scene's properties as they stood when the menu was built. Section highlights and the tests
  // for a screen that is already shown read this copy, not the live stack.
  Json props;
  std::string scene;
  // Scale of the avatar part, at most 1; a menu 240 wide or wider gets 1.
  float s = 1;
  std::weak_ptr<Everything> everything;
  std::weak_ptr<MenuGroup> group;
  std::weak_ptr<widgets::TableView> list;
  TickerPtr ticker;
  // Its data holds the avatar flags and the counter values; renderOwnBlock draws purely from those
  // and the globals, so change the data first and then ask for a redraw.
  widgets::RowPtr ownRow;
  // Name of the file the running or finished download belongs to. A differing name is how an
  // outdated answer is recognised.
  std::string avatarFile;
  // Together with firstImageShown this decides on the fade: a picture that was on disk from the
  // start appears at once, and later redraws do not fade again.
  bool avatarExistedAtBuild = false;
  bool firstImageShown = false;
  std::shared_ptr<engine::Rect> headerBackdrop;
  struct Banner {
    std::weak_ptr<engine::Group> view;
    Json user;
  };
  // Oldest first: new banners go to the back, and clearing up takes them from the front.
  std::vector<Banner> banners;
  // Runs only while the list springs back; it is cancelled on a new press, on a new spring-back
  // and at clean-up.
  engine::TimerPtr bounceTimer;

  // False once the global session differs from the one at build, which makes late answers and
  // timers do nothing.
  bool current() const { return core::globals().session == session; }
  std::string section() const { return js::text(props, "section"); }
};
using LeftMenuPtr = std::shared_ptr<LeftMenu>;

float ownBlockHeight(float s) { return kOwnBlockBase * s + kOwnBlockExtra; }

std::string nowText() { return std::to_string(static_cast<long long>(std::time(nullptr))); }

// An image download either straight from `address` or, with the resizing proxy on, through it at `pixels`.
std::string imageAddress(const std::string& address, int pixels) {
  if (!core::globals().isGoogleResize) return address;
  std::string proxy = engine::settings().getString("imageResizeProxy");
  std::string px = std::to_string(pixels);
  // The inner address has its own query, such as "?t=...". Percent-encoding keeps that query
  // inside the url parameter instead of letting it mix with the proxy's own parameters.
  return proxy + "?url=" + creator::percentEncode(address) + "&container=focus&resize_w=" + px + "&resize_h=" + px +
         "&refresh=10";
}

// Downloads the first address that answers 200 into `file`; every failed try deletes what it wrote.
void downloadFirst(std::vector<std::string> addresses, const std::string& file, std::function<void(bool)> done) {
  // End of the recursion: each failed try calls again with one address fewer, so an empty list
  // means that none answered 200, or that none was given.
  if (addresses.empty()) {
    done(false);
    return;
  }
  engine::HttpRequest req;
  req.method = "GET";
  req.url = addresses.front();
  req.downloadTo = engine::FileRef{file, engine::BaseDir::Temporary};
  addresses.erase(addresses.begin());
  req.callback = [addresses = std::move(addresses), file, done = std::move(done)](const engine::HttpEvent& e) {
    if (e.status == 200) {
      done(true);
      return;
    }
    // Removal comes before the next try. createLeftMenu judges a cached avatar by the file's
    // existence alone, so a stored error answer would otherwise pass for a picture on a later
    // build.
    engine::files::remove(file, engine::BaseDir::Temporary);
    downloadFirst(addresses, file, done);
  };
  engine::http().request(std::move(req));
}

std::string avatarsFolder() { return creator::getSite() + "pelloway/avatars/"; }

// Lowers each colour channel by the same amount and stops at 0, so 0.03 less 0.05 gives 0 rather
// than a negative value. Alpha stays as it was.
engine::Color darker(engine::Color c, float by) {
  c.r = std::max(0.f, c.r - by);
  c.g = std::max(0.f, c.g - by);
  c.b = std::max(0.f, c.b - by);
  return c;
}

std::shared_ptr<engine::Text> label(const std::string& text, float x, float y, const std::string& role, float size,
                                    engine::Group* parent) {
  auto t = engine::newText(text, x, y, creator::layout::font(role), size, parent);
  t->setFillColor(1, 1, 1);
  return t;
}

void fitWidth(const engine::ObjectPtr& object, float width) {
  creator::ScaleToFitOptions o;
  o.width = width;
  creator::scaleToFit(object, o);
}

// Closes the menu, then clears the scene's listeners, resets the stack with `values` and changes scene.
void goTo(const LeftMenuPtr& menu, const std::string& scene, const Json& values) {
  closeMenuThen(menu->everything.lock(), "left", [scene, values] {
    // A scene this build does not hold is refused by the scene manager with its alert; the screen shown keeps
    // its listeners and its stack, so it stays usable.
    if (!sceneward::findScene(scene)) {
      sceneward::changeScene(scene);
      return;
    }
    // The listeners go before the stack is reset and the scene changes; this event is also what
    // makes the menu run its own clean-up.
    creator::dispatchEvent("clearLocalTimersAndListeners");
    creator::sceneStack::restore();
    creator::sceneStack::update(values);
    sceneward::changeScene(scene);
  });
}

// ---- own block ----

void showAvatar(const LeftMenuPtr& menu, const engine::GroupPtr& avatarGroup) {
  const Json& data = menu->ownRow->data;
  // Child 0 is the round background, or the plain rectangle that replaces it, and must stay.
  // Counting down keeps the remaining indices valid while children are removed.
  for (int i = avatarGroup->numChildren() - 1; i >= 1; --i) engine::remove(avatarGroup->at(i));
  const bool cached = js::boolean(data, "hasAvatar", false);
  std::shared_ptr<engine::Image> img;
  if (cached) {
    img =
        engine::newImageRect(menu->avatarFile, engine::BaseDir::Temporary, kAvatarSize, kAvatarSize, avatarGroup.get());
  }
  // Reached without a cached avatar, and also when the cached file gave no image, so a broken file
  // still ends in the placeholder.
  if (!img) {
    img = engine::newImageRect("missingAvatar.png", engine::BaseDir::Resource, kAvatarSize, kAvatarSize,
                               avatarGroup.get());
  }
  if (!img) return;
  img->id = img->dir == engine::BaseDir::Temporary ? "leftMenuAvatar" : "leftMenuAvatarPlaceholder";
  img->setMask({"mask-leftMenuAvatar.png", engine::BaseDir::Resource});
  img->maskScaleX = img->maskScaleY = 0.5f;
  // Fades in just the first picture this menu shows, and only if no file was there at build;
  // otherwise the avatar would blink at each redraw, for instance when the counters arrive.
  if (!menu->avatarExistedAtBuild && !menu->firstImageShown) {
    img->alpha = 0;
    engine::TweenParams fade;
    fade.alpha = 1;
    fade.time = kAvatarFadeMs;
    transitions::to(img, fade);
  }
  menu->firstImageShown = true;
}

// Fetches the avatar into the temporary folder and reports back through the row's data: hasAvatar
// tells whether a picture came, hasDownloaded that the try is over. The row is then drawn again
// and renderOwnBlock picks the picture or the placeholder.
void downloadOwnAvatar(const LeftMenuPtr& menu) {
  const auto& g = core::globals();
  auto& data = menu->ownRow->data;
  // Set before the request goes out, because the row may be drawn again while it runs and
  // renderOwnBlock would then start a second download.
  data["isDownloading"] = true;
  const std::string id = std::to_string(g.userid);
  const std::string base = avatarsFolder() + id + "/" + id;
  // The time makes the address differ from earlier ones, so a cache keyed by address does not hand
  // back an old picture.
  const std::string t = "?t=" + nowText();
  // The "-upload" picture is preferred; the plain one is asked for only if the first does not
  // answer 200.
  std::vector<std::string> addresses{imageAddress(base + "-upload.jpg" + t, kOwnAvatarPixels),
                                     imageAddress(base + ".jpg" + t, kOwnAvatarPixels)};
  std::weak_ptr<LeftMenu> weak = menu;
  const std::string file = menu->avatarFile;
  downloadFirst(std::move(addresses), file, [weak, file](bool ok) {
    auto m = weak.lock();
    // An answer for a menu that has gone, or for an avatar name replaced since, changes nothing.
    if (!m || !m->current() || m->avatarFile != file) return;
    auto& d = m->ownRow->data;
    d["hasAvatar"] = ok;
    // Set on failure as well. Without it the redraw below would find neither an avatar nor a
    // finished try and would start downloading again, over and over.
    d["hasDownloaded"] = true;
    d["isDownloading"] = false;
    // With no row view there is nothing to redraw; the flags stay in the data and are used the
    // next time the row is drawn.
    if (auto list = m->list.lock(); list && m->ownRow->view) {
      m->ownRow->reRender = true;
      list->reRender();
    }
  });
}

// Declared ahead because the release callback made in counterArea calls it, while its definition
// comes later.
void openCounter(const LeftMenuPtr& menu, const std::string& section);

// The area holds the menu weakly: the menu owns the row that draws the area.
// A touch area of the menu: it keeps its touch, hands a touch that moves to the menu's list, and acts on release.
void addHandOverTouch(engine::DisplayObject& area, const LeftMenuPtr& menu,
                      std::function<void(const LeftMenuPtr&)> onRelease) {
  std::weak_ptr<LeftMenu> weak = menu;
  area.addTouchListener([weak, onRelease = std::move(onRelease)](const engine::TouchEvent& e) {
    auto m = weak.lock();
    if (!m) return true;
    auto& touch = engine::rt().touch();
    if (e.phase == "began") {
      // The menu lies under the page while it is closed: a touch that the page above lets through (a bar
      // with only a tap listener, say) is not the menu's.
      auto page = m->everything.lock();
      if (!page || page->x <= 0) return false;
      // From here on, moves and the release reach this area even if the finger leaves it, until
      // the focus is given up or the list takes it.
      touch.setFocus(e.target, e.id);
    } else if (e.phase == "moved") {
      if (std::abs(e.x - e.xStart) > kHandOverTravel || std::abs(e.y - e.yStart) > kHandOverTravel) {
        if (auto list = m->list.lock()) list->takeFocus(e);
      }
    } else if (e.phase == "ended" || e.phase == "cancelled") {
      // Focus is released before the action runs, since the action may close the menu and change
      // the scene.
      touch.setFocus(nullptr, e.id);
      onRelease(m);
    }
    return true;
  });
}

// Makes one invisible touch area, a third of the menu wide and as high as the counter band. It is
// anchored at its top left corner, so x and y are that corner.
std::shared_ptr<engine::Rect> counterArea(const LeftMenuPtr& menu, float x, float y, const std::string& id,
                                          const std::string& section, engine::Group* parent) {
  auto area = engine::newRect(x, y, menuWidth() / 3, kCounterBandHeight, parent);
  area->anchorX = 0;
  area->anchorY = 0;
  area->setFillColor(kClear);
  // The fill is fully transparent, so hit testing is asked for explicitly to let the area take
  // touches.
  area->isHitTestable = true;
  area->id = id;
  addHandOverTouch(*area, menu, [section](const LeftMenuPtr& m) { openCounter(m, section); });
  return area;
}

// Opens the screen behind a counter, or just closes the menu if that screen is already shown. Any
// section other than "friends" or "notices" leads to the invites.
void openCounter(const LeftMenuPtr& menu, const std::string& section) {
  const auto& g = core::globals();
  std::string target;
  Json values;
  if (section == "friends") {
    target = "friendslist";
    values = {{"fetchUdid", g.udid},
              {"fetchNick", g.nickname},
              {"section", "friends"},
              {"searchString", ""},
              {"isSearchActive", false}};
  } else if (section == "notices") {
    target = "usernotifications";
    values = {{"section", "notices"}};
  } else {
    target = "invites";
    values = {{"searchString", ""}, {"isSearchActive", false}, {"section", "invites"}};
  }
  bool shown = menu->scene == target && menu->section() == section;
  // A friends list can be someone else's, with the same scene and section. Only a matching udid
  // makes it the player's own; otherwise the tap must still lead there.
  if (section == "friends") shown = shown && js::text(menu->props, "fetchUdid") == g.udid;
  if (shown) {
    closeMenuThen(menu->everything.lock(), "left", nullptr);
    return;
  }
  goTo(menu, target, values);
}

// Draws one title with its value beneath, centred on x. The value is the string "loading", which
// shows a spinner, a number, or "-" where there is nothing to count; a value that cannot be turned
// into text also shows as "-".
void renderCounter(const std::string& title, const Json& value, const Json& online, float x, float top,
                   engine::Group* parent) {
  auto name = label(title, x, top, "light", 12, parent);
  name->anchorY = 0;
  const float below = top + name->contentHeight();
  if (value == "loading") {
    auto spin = creator::makeSprite(x, below + 10 + 6, {.parent = parent});
    if (spin) spin->xScale = spin->yScale = 0.5f;
    return;
  }
  const std::string text = js::toText(value, "-");
  const double number = js::toNumber(value, 0);
  auto row = engine::newGroup(parent);
  if (title == "FRIENDS") {
    auto v = label(text, 0, 0, "regular", 14, row.get());
    v->anchorX = 0;
    v->anchorY = 0;
    v->id = "leftMenuCounterFRIENDS";
    // A dash means that no online figure applies, so the bracket is left out. With 12 friends and
    // 3 online the line reads "12 (3)", the bracket bold and green; with 0 online it stays white.
    if (online != "-") {
      const bool some = js::toNumber(online, 0) > 0;
      auto o = label(" (" + js::toText(online, "0") + ")", v->contentWidth(), some ? -1 : 0, some ? "bold" : "regular",
                     14, row.get());
      o->anchorX = 0;
      o->anchorY = 0;
      o->id = "leftMenuFriendsOnline";
      if (some) o->setFillColor(kGreen);
    }
    // The two texts are laid out from the left and then centred as a pair. The group is now placed
    // by its middle, which is why half its height is added to y.
    row->anchorChildren = true;
    row->x = x;
    row->y = below + 2 + row->contentHeight() / 2;
  } else {
    // Bold and green call for a real number above 0; a dash or 0 keeps the plain look.
    const bool some = value.is_number() && number > 0;
    auto v = label(text, 0, 0, some ? "bold" : "regular", 14, row.get());
    v->id = "leftMenuCounter" + title;
    if (some) v->setFillColor(kGreen);
    v->anchorY = 0;
    row->x = x;
    row->y = below + (some ? 1 : 2);
  }
  // A long value may be at most 10 wider than its title, which keeps neighbouring counters apart.
  fitWidth(row, name->contentWidth() + 10);
}

// Draws the whole block anew from the row's data, and starts the avatar download when there is
// neither a picture nor a finished try. Its content sits in a group named "rowContent", the id by
// which followScroll finds it.
void renderOwnBlock(const LeftMenuPtr& menu, const widgets::RowEvent& e) {
  // insertRow draws the row before it returns the record.
  if (!menu->ownRow) menu->ownRow = e.row;
  const auto& g = core::globals();
  auto content = engine::newGroup(e.view.get());
  content->id = "rowContent";
  const Json& data = menu->ownRow->data;
  // True only for an explicit false. While the sign-in state is neither true nor false, the
  // nickname is shown but the counters get no touch areas.
  const bool signedOut = g.gamecenter == false;
  const float centre = menuWidth() / 2;

  auto avatarGroup = engine::newGroup(content.get());
  avatarGroup->id = "leftMenuAvatarGroup";
  auto bg = engine::newImageRect("leftMenuAvatarBg.png", engine::BaseDir::Resource, kAvatarBgSize, kAvatarBgSize,
                                 avatarGroup.get());
  if (bg) {
    bg->setFillColor(g.defaultBgColor);
  } else {
    auto plain = engine::newRect(0, 0, kAvatarBgSize, kAvatarBgSize, avatarGroup.get());
    plain->setFillColor(g.defaultBgColor);
  }
  avatarGroup->x = centre;
  // The group is placed by its centre: the fixed top margin plus half the scaled background. At s
  // = 1 that is 30 + 49 = 79.
  avatarGroup->y = kAvatarTop + kAvatarBgSize / 2 * std::min(1.f, menu->s);
  if (menu->s < 1) avatarGroup->xScale = avatarGroup->yScale = menu->s;

  // A picture or placeholder is drawn when signed out, when a file is there, or when the try is
  // over. In the remaining case a spinner stands in until the download's answer draws the row
  // again.
  if (signedOut || js::boolean(data, "hasAvatar", false) || js::boolean(data, "hasDownloaded", false)) {
    showAvatar(menu, avatarGroup);
  } else {
    auto spin = creator::makeSprite(0, 0, {.img = "activity_black.png", .parent = avatarGroup.get()});
    if (spin) {
      spin->alpha = 0.75f;
      spin->id = "leftMenuAvatarSpinner";
    }
    if (!js::boolean(data, "isDownloading", false)) downloadOwnAvatar(menu);
  }

  // At s = 1 the avatar ends at 128, the name starts at 136 and the band at 222 - 54 = 168. At s =
  // 0.9 these become 118.2, 126.2 and 153.2, so the name keeps its room.
  const float avatarBottom = kAvatarTop + kAvatarBgSize * std::min(1.f, menu->s);
  auto name = label(signedOut ? "Log in" : g.nickname, centre, avatarBottom + 8, "regular", 18, content.get());
  name->anchorY = 0;
  name->id = "leftMenuName";
  fitWidth(name, menuWidth() - 80);

  const float rowH = ownBlockHeight(menu->s);
  const float bandTop = rowH - kCounterBandHeight;
  auto band = engine::newRect(0, bandTop, g._W, kCounterBandHeight, content.get());
  band->anchorX = 0;
  band->anchorY = 0;
  band->setFillColor(1, 1, 1, 0.05f);

  auto counters = engine::newGroup(content.get());
  const float step = 0.3f * menuWidth();
  renderCounter("FRIENDS", js::member(data, "friends"), js::member(data, "friendsOnline"), 0, 0, counters.get());
  renderCounter("NOTICES", js::member(data, "notices"), Json(), step, 0, counters.get());
  renderCounter("INVITES", js::member(data, "invites"), Json(), 2 * step, 0, counters.get());
  // The labels stand at 0, 0.3 and 0.6 of the menu's width; the group is centred as a whole.
  const float spread = 2 * step;
  // For a menu 240 wide the step is 72 and the group starts at 120 - 72 = 48, which puts the
  // titles at 48, 120 and 192, each inside its own 80-wide touch area.
  counters->x = centre - spread / 2;
  counters->y = bandTop + 8;

  // Added last so that the areas lie over the titles and values.
  if (g.gamecenter == true) {
    const float w = menuWidth() / 3;
    counterArea(menu, 0, bandTop, "leftMenuFriendsArea", "friends", content.get());
    counterArea(menu, w, bandTop, "leftMenuNoticesArea", "notices", content.get());
    counterArea(menu, 2 * w, bandTop, "leftMenuInvitesArea", "invites", content.get());
  }
}

void onOwnBlockTouch(const LeftMenuPtr& menu, const widgets::RowEvent& e) {
  if (e.phase != "release" && e.phase != "tap") return;
  if (creator::isGameCenter() != true) return;
  const auto& g = core::globals();
  // The profile scene also shows other players, so the scene name alone does not prove that the
  // own profile is open.
  if (menu->scene == "profile" && js::text(menu->props, "fetchUdid") == g.udid) {
    closeMenuThen(menu->everything.lock(), "left", nullptr);
    return;
  }
  goTo(menu, "profile",
       {{"section", "profile"}, {"fetchUdid", g.udid}, {"fetchNick", g.nickname}, {"fetchUserid", g.userid}});
}

void rerenderRow(const LeftMenuPtr& menu, const widgets::RowPtr& row) {
  auto list = menu->list.lock();
  if (!list || !row) return;
  row->reRender = true;
  list->reRender();
}

// Asks the server for the counters and the ticker's figures. The answer is ignored if the menu has
// gone, the session has changed, or the text does not parse to an object; the counters then keep
// what they showed.
void askLeftMenuInfo(const LeftMenuPtr& menu) {
  std::weak_ptr<LeftMenu> weak = menu;
  creator::network_request("getLeftMenuInfo",
                           [weak](const creator::ResponseEvent& e) {
                             auto m = weak.lock();
                             if (!m || !m->current()) return;
                             Json answer = engine::parseJson(e.response);
                             if (!answer.is_object()) return;
                             // The ticker gets its figures whatever the sign-in state; the
                             // counters below depend on it.
                             if (m->ticker) m->ticker->setFigures(answer);
                             // Read when the answer arrives, not when the question was sent, as
                             // signing in may finish in between. If the state is neither true nor
                             // false the counters are left alone and keep showing "loading" or
                             // their last values.
                             const Json state = core::globals().gamecenter;
                             auto& d = m->ownRow->data;
                             if (state == false) {
                               d["friends"] = d["friendsOnline"] = d["notices"] = d["invites"] = "-";
                             } else if (state == true) {
                               for (const char* key : {"friends", "friendsOnline", "notices", "invites"}) {
                                 d[key] = js::integer(answer, key, 0, 0);
                               }
                             }
                             rerenderRow(m, m->ownRow);
                           },
                           {{"udid", core::globals().udid}});
}

// ---- section rows ----

void renderSection(const widgets::RowEvent& e) {
  const std::string id = js::text(e.data, "id");
  auto icon = engine::newImageRect(js::text(e.data, "icon"), engine::BaseDir::Resource, 25, 25, e.view.get());
  if (icon) {
    icon->anchorX = 0;
    icon->x = 18;
    icon->y = e.row->height / 2;
  }
  auto text = label(js::text(e.data, "label"), 52, e.row->height / 2, "thin", 21, e.view.get());
  text->anchorX = 0;
  text->id = "leftMenuSection:" + id;
  // The label starts at 52, right of the icon, and keeps 20 free at the far edge: a menu 240 wide
  // leaves it 168.
  fitWidth(text, menuWidth() - 52 - 20);
}

// Turns a section id into a scene and opens it, or closes the menu if that scene is already shown.
// "contactus" is no scene: it opens the mail composer and leaves the menu open.
void openSection(const LeftMenuPtr& menu, const std::string& id) {
  if (id == "contactus") {
    engine::MailOptions mail;
    mail.to = {engine::settings().getString("supportEmail")};
    mail.subject = "Contact";
    mail.body = "";
    mail.isBodyHtml = true;
    engine::native().showMailComposer(std::move(mail), nullptr);
    return;
  }
  // Both lists need a signed-in player; without one the tap ends here.
  if ((id == "recentlyPlayed" || id == "favorited") && creator::isGameCenter() != true) return;
  std::string target = id;
  // Two sections share this scene, so the section has to be compared as well. With "favorited"
  // open, a tap on "recentlyPlayed" must still change the screen although the target scene is the
  // same.
  if (id == "recentlyPlayed" || id == "favorited") target = "personalServersList";
  if (id == "information") target = "info";
  bool shown = menu->scene == target;
  if (target == "personalServersList") shown = shown && menu->section() == id;
  if (shown) {
    closeMenuThen(menu->everything.lock(), "left", nullptr);
    return;
  }
  // Home gets no section value; the other ids are passed on, and the menu built for the next scene
  // highlights its row by that value.
  goTo(menu, target, id == "home" ? Json::object() : Json{{"section", id}});
}

void onSectionTouch(const LeftMenuPtr& menu, const widgets::RowEvent& e) {
  const std::string id = js::text(e.data, "id");
  const bool highlighted = id != "home" && id == menu->section();
  // Runs for every phase, ahead of the release test, so the row is tinted as soon as it is
  // pressed. The highlighted row already has this colour.
  if ((!highlighted || id == "home") && e.background) e.background->setFillColor(kTint);
  if (e.phase != "release" && e.phase != "tap") return;
  if (id == "home") {
    // The home row is never built with a highlight, so its tint has to be taken off again. The
    // background is held weakly because the row may be gone when the timer fires.
    std::weak_ptr<LeftMenu> weak = menu;
    std::weak_ptr<engine::Rect> bg = e.background;
    engine::timer::performWithDelay(kTintClearMs, [weak, bg] {
      auto m = weak.lock();
      auto b = bg.lock();
      if (!m || !m->current() || !b || m->section() != "home") return;
      b->setFillColor(kClear);
    });
  }
  openSection(menu, id);
}

// ---- sign-in banners ----

void placeBannerAvatar(const std::weak_ptr<engine::Group>& weakBar, const std::string& file, bool ok) {
  auto bar = weakBar.lock();
  // The bar may have been replaced or removed while the picture was loading.
  if (!bar || bar->isRemoved()) return;
  // The spinner goes first, so it disappears whether a picture, the placeholder or nothing
  // follows.
  if (auto spin = engine::findFirst([](const engine::DisplayObject& o) { return o.id == "bannerSpinner"; }, bar)) {
    engine::remove(spin);
  }
  std::shared_ptr<engine::Image> img;
  if (ok) img = engine::newImageRect(file, engine::BaseDir::Temporary, 50, 50, bar.get());
  // Also used when the download succeeded but its file gave no image.
  if (!img) img = engine::newImageRect("missingAvatar-small.png", engine::BaseDir::Resource, 50, 50, bar.get());
  if (!img) return;
  img->anchorX = 0;
  img->x = 0;
  img->y = core::globals().tabbarHeight / 2;
  img->id = ok ? "bannerAvatar" : "bannerAvatarPlaceholder";
}

// Slides a banner for the first user in the event up from the bottom edge and loads that user's
// avatar into it. An event without a user object is ignored.
void showBanner(const LeftMenuPtr& menu, const Json& event) {
  const Json users = js::array(event, "userLoggedIn");
  if (users.empty() || !users[0].is_object()) return;
  const Json user = users[0];
  const std::string udid = js::text(user, "udid");
  while (!menu->banners.empty() && !menu->banners.front().view.lock()) menu->banners.erase(menu->banners.begin());
  if (!menu->banners.empty() && js::text(menu->banners.front().user, "udid") == udid) return;
  auto group = menu->group.lock();
  if (!group) return;
  const auto& g = core::globals();

  auto bar = engine::newGroup(group.get());
  bar->id = "signInBanner";
  auto back = engine::newRect(0, 0, g._W, g.tabbarHeight, bar.get());
  back->anchorX = 0;
  back->anchorY = 0;
  back->setFillColor(g.UIDefaultColor);
  auto spin = creator::makeSprite(25, g.tabbarHeight / 2, {.parent = bar.get()});
  if (spin) {
    spin->xScale = spin->yScale = 0.75f;
    spin->alpha = 0.75f;
    spin->id = "bannerSpinner";
  }
  engine::TextOptions to;
  to.parent = bar.get();
  to.text = signInBannerText(user);
  to.width = menuWidth() - 50 - 16;
  to.font = creator::layout::font("light");
  to.fontSize = 16;
  auto text = engine::newText(to);
  text->anchorX = 0;
  text->x = 58;
  text->y = g.tabbarHeight / 2;
  text->setFillColor(1, 1, 1);
  text->id = "bannerText";

  // The bar starts just below the screen and comes to rest on its bottom edge: with a height of
  // 480 and a bar of 50 it moves from 480 to 430.
  const float rest = g._H - g.tabbarHeight;
  bar->y = g._H;
  menu->banners.push_back({bar, user});

  std::weak_ptr<LeftMenu> weak = menu;
  std::weak_ptr<engine::Group> weakBar = bar;
  back->isHitTestable = true;
  addHandOverTouch(*back, menu, [user](const LeftMenuPtr& m) {
    // Values are inserted into the stack, where goTo resets it, and the current scene is recorded
    // as prevScene. It is read on release, so it names the scene shown at the tap.
    Json values = {{"prevScene", sceneward::getCurrScene()},
                   {"fetchUdid", js::text(user, "udid")},
                   {"fetchNick", js::text(user, "nickname")},
                   {"fetchUserid", js::member(user, "userid")}};
    closeMenuThen(m->everything.lock(), "left", [values] {
      creator::dispatchEvent("clearLocalTimersAndListeners");
      creator::sceneStack::insert(values);
      sceneward::changeScene("profile");
    });
  });

  engine::TweenParams slide;
  slide.y = rest;
  slide.time = kBannerSlideMs;
  slide.transition = engine::easing::inOutQuad;
  slide.onComplete = [weak](const engine::ObjectPtr&) {
    auto m = weak.lock();
    if (!m) return;
    // One banner stays: the newest, now at rest over the ones before it.
    while (m->banners.size() > 1) {
      engine::remove(m->banners.front().view.lock());
      m->banners.erase(m->banners.begin());
    }
  };
  transitions::to(bar, slide);

  // The id becomes part of a file name and an address only when it is a plain whole number.
  auto id = engine::json::wholeNumberId(js::member(user, "userid"));
  if (!id) {
    // Without a usable id there is nothing to download; the placeholder replaces the spinner at
    // once.
    placeBannerAvatar(weakBar, "", false);
    return;
  }
  const std::string t = nowText();
  const std::string file = "av-login-" + *id + "-" + t + ".jpg";
  const std::string address = imageAddress(avatarsFolder() + *id + "/" + *id + ".jpg?t=" + t, kBannerAvatarPixels);
  downloadFirst({address}, file, [weak, weakBar, file, udid](bool ok) {
    auto m = weak.lock();
    // The picture is placed only while its banner is still the newest one; a banner covered by
    // another person's no longer needs it.
    if (!m || !m->current() || m->banners.empty() || js::text(m->banners.back().user, "udid") != udid) return;
    placeBannerAvatar(weakBar, file, ok);
  });
}

// ---- first-open hint ----

void addHint(const MenuGroupPtr& group) {
  const auto& g = core::globals();
  auto layer = engine::newGroup(group.get());
  layer->id = "leftMenuHint";
  auto shade = engine::newRect(g._W / 2, g._H / 2, g._W, g._H, layer.get());
  shade->setFillColor(0, 0, 0, 200 / 255.f);
  engine::TextOptions to;
  to.parent = layer.get();
  to.text = kHintText;
  to.width = menuWidth() - 80;
  to.font = creator::layout::font("bold");
  to.fontSize = 13;
  to.align = "center";
  to.x = menuWidth() / 2;
  to.y = g._H / 2;
  auto text = engine::newText(to);
  text->setFillColor(1, 1, 1);
  layer->alpha = 0;
  engine::TweenParams in;
  in.alpha = 1;
  in.time = kHintFadeMs;
  transitions::to(layer, in, true);

  std::weak_ptr<engine::Group> weak = layer;
  shade->addTouchListener([weak](const engine::TouchEvent& e) {
    auto& touch = engine::rt().touch();
    // The shade takes the focus and answers true throughout, so touches do not reach the menu
    // beneath the hint.
    touch.setFocus(e.target, e.id);
    if (e.phase != "ended" && e.phase != "cancelled") return true;
    touch.setFocus(nullptr, e.id);
    auto l = weak.lock();
    // The layer stays touchable during the fade-out. The flag keeps a second tap from saving the
    // data and starting the fade again.
    if (!l || l->fields.value("dismissed", false)) return true;
    l->fields["dismissed"] = true;
    Json& data = creator::appData();
    // Both checks make sure there are objects to index into before the flag is written, even if
    // the stored data is empty or has another shape.
    if (!data.is_object()) data = creator::defaultAppData();
    if (!data["tutorials"].is_object()) data["tutorials"] = Json::object();
    // showFirstOpenHintIfDue reads this same flag, so the two places must agree on its name.
    data["tutorials"]["infoBtn"] = true;
    creator::updateAppData(data);
    engine::TweenParams out;
    out.alpha = 0;
    out.time = kHintFadeMs;
    out.transition = engine::easing::inOutQuad;
    out.onComplete = [](const engine::ObjectPtr& o) { engine::remove(o); };
    transitions::to(l, out, true);
    return true;
  });
}

// Pulled down past the top, the ticker and the own block keep their place; scrolled up, the header backdrop
// goes up with them.
void followScroll(const LeftMenuPtr& menu) {
  auto list = menu->list.lock();
  if (!list) return;
  // Positive when the content is pulled down past its resting place, negative when it is scrolled
  // up.
  const float over = list->getContentPosition() - list->topPadding;
  for (const auto& row : {menu->ticker ? menu->ticker->row : nullptr, menu->ownRow}) {
    if (!row || !row->view) continue;
    for (const auto& child : row->view->children()) {
      // Pulled down by 30, the row moves down 30 and its content up 30, so it appears to stand
      // still. Only a child with this id is moved, so the ticker's row has to name its content the
      // same way.
      if (child->id == "rowContent") child->y = over > 0 ? -over : 0;
    }
  }
  // Scrolled up by 40, the backdrop goes to y = -40; pulled down, it stays at 0 behind the content
  // that is held in place.
  if (menu->headerBackdrop) menu->headerBackdrop->y = over < 0 ? over : 0;
}

// Replaces the server's online figure with a count taken from the friends list that just arrived.
// Lists of other user types, and events whose users are not an array, leave the figure untouched.
void countFriendsOnline(const LeftMenuPtr& menu, const Json& event) {
  if (js::text(event, "usersType") != "friends") return;
  const Json& users = js::member(event, "users");
  if (!users.is_array()) return;
  Json value = "-";
  // An empty list counts as 0 for a signed-in player; in any other state a dash is stored, which
  // makes renderCounter leave out the bracket.
  if (core::globals().gamecenter == true) {
    int online = 0;
    for (const Json& u : users) {
      if (js::text(u, "status") == "online") ++online;
    }
    value = online;
  }
  menu->ownRow->data["friendsOnline"] = value;
  rerenderRow(menu, menu->ownRow);
}

// Stops the ticker and the spring-back timer and takes listeners off the bus by name. The clean-up
// listener itself is left to its own callback, which knows its listener id.
void cleanUp(const LeftMenuPtr& menu) {
  if (menu->ticker) menu->ticker->cancel();
  engine::timer::cancel(menu->bounceTimer);
  for (const char* name :
       {"newLoggedInUser", "updateMenuAvatar", "updateLeftMenuInfo", "got_gamecenter_info", "updateInstantServers"}) {
    creator::removeRuntimeListener(name);
  }
}

}  // namespace

// The version is part of the name, so raising it makes the old file stop counting as the current
// avatar. Going from 3 to 4 turns "avl-leftmenu-3.jpg" into "avl-leftmenu-4.jpg".
std::string leftMenuAvatarFile() {
  return "avl-leftmenu-" + std::to_string(core::globals().menuAvatarVersion) + ".jpg";
}

// Joins the nickname and the phrase the user chose. With two phrases, number 2 takes the entry at
// index 1, while 0 and 3 give the nickname alone, as does an entry that is empty or not a string.
std::string signInBannerText(const engine::Json& user) {
  const std::string nickname = js::text(user, "nickname");
  const Json& messages = core::globals().signInMessages;
  const int64_t n = js::integer(user, "signInMessage", 0);
  // Phrases are numbered from 1; 0 (no message chosen) and numbers without a phrase leave the nickname alone.
  if (n >= 1 && messages.is_array() && n <= static_cast<int64_t>(messages.size())) {
    const Json& phrase = messages[static_cast<size_t>(n - 1)];
    if (phrase.is_string() && !phrase.get<std::string>().empty()) {
      return nickname + " " + phrase.get<std::string>();
    }
  }
  return nickname;
}

// Builds the menu into the given page and returns its group. The skeleton comes first, then the
// header backdrop and the list, then the rows in the order they appear; listeners are added once
// the objects they touch exist.
MenuGroupPtr createLeftMenu(const EverythingPtr& everything, const LeftMenuOptions& options) {
  auto& g = core::globals();
  auto menu = std::make_shared<LeftMenu>();
  menu->session = g.session;
  menu->props = creator::getSceneProperties();
  menu->scene = sceneward::getBuildingScene();
  // A menu 216 wide gets 0.9; wider than 240 stays at 1, so the avatar part is never enlarged.
  menu->s = std::min(1.f, menuWidth() / 240);
  menu->everything = everything;

  SkeletonOptions skeleton;
  skeleton.backdropColor = darker(g.UIDefaultColor, 0.05f);
  skeleton.bgImage = "leftMenuBg.png";
  skeleton.lineHeight = options.lineHeight;
  auto group = makeMenuSkeleton(everything, "left", skeleton);
  menu->group = group;
  const float headerHeight = g.statusBarHeight + g.toolbarHeight + ownBlockHeight(menu->s);
  menu->headerBackdrop = engine::newRect(0, 0, group->backdrop->width(), headerHeight);
  group->back->insert(1, menu->headerBackdrop);
  menu->headerBackdrop->anchorX = 0.5f;
  menu->headerBackdrop->anchorY = 0;
  menu->headerBackdrop->x = g._W / 2;
  menu->headerBackdrop->setFillColor(g.UIDefaultColor);
  menu->headerBackdrop->id = "leftMenuHeaderBackdrop";

  widgets::TableViewOptions lo;
  lo.id = "leftMenuList";
  lo.top = g.statusBarHeight;
  lo.width = g._W;
  lo.height = g._H - g.statusBarHeight;
  lo.bgColor = kClear;
  lo.isCropped = true;
  lo.hideScrollBar = true;
  lo.bottomPadding = g.tabbarHeight;
  lo.noLines = true;
  // The list and its rows keep these callbacks for as long as they live; a strong pointer in them
  // would keep the menu alive as well.
  std::weak_ptr<LeftMenu> weak = menu;
  lo.listener = [weak](const widgets::ScrollEvent& e) {
    auto m = weak.lock();
    auto list = m ? m->list.lock() : nullptr;
    // menu->list is filled after the list has been made, so events sent during its construction
    // end here.
    if (!list || !m->current()) return;
    followScroll(m);
    // A finger on the list ends the following; the scroll events of the new drag call followScroll
    // themselves.
    if (e.type == "contentTouch" && e.phase == "press") engine::timer::cancel(m->bounceTimer);
    const bool bound = e.type == "movingToTopLimit" || e.type == "movingToBottomLimit" ||
                       (e.type == "scrollToY" && list->getContentPosition() != list->topPadding);
    if (!bound) return;
    // The spring-back moves the content without telling us, so follow it frame by frame for as long as it runs.
    engine::timer::cancel(m->bounceTimer);
    // A spring-back of 400 ms gives 400 / 16.6 = 24.1, rounded up to 25 runs. The lower limit of 1
    // below still gives one run when the time is 0.
    const int steps = static_cast<int>(std::ceil(list->content->moveToBoundsAnimTime / kFrameMs));
    m->bounceTimer = engine::timer::performWithDelay(
        1,
        [weak] {
          if (auto mm = weak.lock(); mm && mm->current()) followScroll(mm);
        },
        std::max(1, steps));
  };
  auto list = widgets::newTableView(lo);
  group->back->insert(list);
  group->list = list;
  menu->list = list;

  menu->ticker = insertTicker(list, everything);

  menu->avatarFile = leftMenuAvatarFile();
  // Must be read before the own row is inserted, since that draws the row at once and decides
  // between cached picture and download.
  menu->avatarExistedAtBuild = engine::files::exists(menu->avatarFile, engine::BaseDir::Temporary);
  widgets::RowOptions own;
  own.id = "profileRow";
  own.height = ownBlockHeight(menu->s);
  own.rowColor = kClear;
  own.lineColor = kClear;
  // The counters start as "loading" and show spinners until askLeftMenuInfo gets its answer.
  own.data = {{"hasAvatar", menu->avatarExistedAtBuild},
              {"isDownloading", false},
              {"hasDownloaded", false},
              {"friends", "loading"},
              {"friendsOnline", 0},
              {"notices", "loading"},
              {"invites", "loading"}};
  own.onRender = [weak](const widgets::RowEvent& e) {
    if (auto m = weak.lock()) renderOwnBlock(m, e);
  };
  own.onEvent = [weak](const widgets::RowEvent& e) {
    if (auto m = weak.lock()) onOwnBlockTouch(m, e);
  };
  menu->ownRow = list->insertRow(own);

  creator::addRuntimeListener("updateMenuAvatar", [weak](Json&) {
    auto m = weak.lock();
    if (!m) return;
    // The new name is set before the flags are cleared and the row is drawn. That redraw starts a
    // download under the new name, and an answer still under way for the old name is dropped by
    // the name comparison.
    m->avatarFile = leftMenuAvatarFile();
    auto& d = m->ownRow->data;
    d["hasAvatar"] = d["isDownloading"] = d["hasDownloaded"] = false;
    rerenderRow(m, m->ownRow);
  });
  creator::addRuntimeListener("updateLeftMenuInfo", [weak](Json&) {
    if (auto m = weak.lock()) askLeftMenuInfo(m);
  });
  askLeftMenuInfo(menu);
  // Signed out at build, the counters end up as dashes. This listener waits for the sign-in news,
  // removes itself by its id and asks again, so real numbers can replace them.
  if (g.gamecenter == false) {
    creator::addRuntimeListener("got_gamecenter_info", [weak](Json& e) {
      creator::removeRuntimeListener("got_gamecenter_info",
                                     static_cast<int>(js::integer(e, "self_listenerid", 0, 0, 1 << 30)));
      if (auto m = weak.lock()) askLeftMenuInfo(m);
    });
  }
  menu->ticker->countHostedServers();
  creator::addRuntimeListener("updateInstantServers", [weak](Json&) {
    if (auto m = weak.lock(); m && m->ticker) m->ticker->countHostedServers();
  });
  creator::addRuntimeListener("updateUsersList", [weak](Json& e) {
    if (auto m = weak.lock()) countFriendsOnline(m, e);
  });

  auto spacing = [&](float height) {
    widgets::RowOptions r;
    r.id = "spacingRow";
    r.height = height;
    r.rowColor = kClear;
    r.lineColor = kClear;
    list->insertRow(r);
  };
  spacing(kSpacingRowHeight);
  std::vector<Section> sections{{"home", "Home"}, {"recentlyPlayed", "Recently played"}, {"favorited", "Favorited"}};
  // With voiceFix on there is no Information row, and showFirstOpenHintIfDue holds back the hint
  // that points to it.
  if (!g.voiceFix) sections.push_back({"information", "Information"});
  sections.push_back({"killsometime", "Kill some time"});
  auto sectionRow = [&](const Section& s) {
    widgets::RowOptions r;
    r.id = "sectionRow";
    r.height = kSectionRowHeight;
    r.data = {{"id", s.id}, {"label", s.label}, {"icon", std::string("leftMenuIcons-") + s.id + ".png"}};
    // Compared with the section at build time. Home is left out, so it never carries a lasting
    // highlight.
    const bool highlighted = std::string(s.id) != "home" && s.id == menu->section();
    r.rowColor = highlighted ? kTint : kClear;
    r.lineColor = kClear;
    r.onRender = renderSection;
    r.onEvent = [weak](const widgets::RowEvent& e) {
      if (auto m = weak.lock()) onSectionTouch(m, e);
    };
    list->insertRow(r);
  };
  for (const auto& s : sections) sectionRow(s);
  spacing(kFeedbackSpacingHeight);
  sectionRow({"contactus", "Feedback? Let us know!"});

  creator::addRuntimeListener("newLoggedInUser", [weak](Json& e) {
    if (auto m = weak.lock(); m && m->current()) showBanner(m, e);
  });
  makeEdgeStrip(everything, "left");
  // This strong capture keeps the menu alive after the function returns. The clean-up runs before
  // the listener is removed, because removing it gives up that hold.
  creator::addRuntimeListener("clearLocalTimersAndListeners", [menu](Json& e) {
    cleanUp(menu);
    creator::removeRuntimeListener("clearLocalTimersAndListeners",
                                   static_cast<int>(js::integer(e, "self_listenerid", 0, 0, 1 << 30)));
  });
  return group;
}

// Shows the hint until it has been dismissed once. A missing group, a removed one or voiceFix
// means no hint.
void showFirstOpenHintIfDue(const MenuGroupPtr& leftMenu) {
  if (!leftMenu || leftMenu->isRemoved() || core::globals().voiceFix) return;
  const Json& data = creator::appData();
  if (js::boolean(js::member(data, "tutorials"), "infoBtn", false)) return;
  // The dismissed flag is stored only on the tap, so opening the menu again before that would
  // otherwise lay a second hint over the first.
  for (const auto& child : leftMenu->children()) {
    if (child->id == "leftMenuHint") return;
  }
  addHint(leftMenu);
}

}  // namespace menu
