/*
 * Builds the profile screen of one player and keeps it up to date while it is on show. newProfile
 * reads the scene properties into a Visit, lays the page out from top to bottom, starts the banner
 * and avatar downloads and sends getProfileInfo; its answer fills in status, counts and friend
 * button and decides whether the artwork is downloaded. Callbacks hold the Visit weakly and
 * compare its session with the global one, so a late answer cannot touch a newer scene. The Visit
 * itself is owned by the clean-up listener, which is why leaving has to go through the
 * "clearLocalTimersAndListeners" event. On the own profile an editor is attached last, once the
 * nickname field and the toolbar exist.
 */
#include "social/profile/profile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/creator/alerts.h"
#include "core/creator/builders/action_sheet.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/builders/tab_bar.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/request.h"
#include "core/creator/scene_stack.h"
#include "core/creator/scramble.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "core/rateapp.h"
#include "core/transitions.h"
#include "engine/easing.h"
#include "engine/paths.h"
#include "engine/runtime.h"
#include "engine/services/http.h"
#include "engine/services/settings.h"
#include "engine/timer.h"
#include "engine/touch.h"
#include "social/common/row_avatar.h"
#include "social/profile/own_profile.h"
#include "ui/menu/menu.h"
#include "ui/menu/side_menus.h"
#include "ui/openGLTextfield.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/button.h"
#include "ui/widgets/scroll_view.h"

namespace profile {

namespace json = engine::json;
using engine::Json;

namespace {

constexpr double kDotsMs = 320;
constexpr double kFadeInMs = 220;
// Travel on either axis beyond which a press counts as a drag and goes to the page: from x 100,
// reaching 102 is still a tap, 103 is not.
constexpr float kHandOverTravel = 2;
// Share of the page's scroll that the banner follows on screen: 50 units of scroll move it up by
// 20.
constexpr float kParallax = 0.4f;
constexpr float kRoundButton = 33;
const engine::Color kRed{1, 0.231f, 0.188f, 1};

// The order must match own::ImageSlot, because the editor's slots are converted by number; the
// same number indexes Visit::slots.
enum class Slot { Banner, Avatar, Artwork };

// One picture's progress. The group is emptied and refilled whenever the picture changes, so
// anything that must outlast a reload has to live outside it.
struct SlotState {
  Json state = "loading";  // "loading", true, false, "disabled"
  std::string suffix;      // the name part tried now: "-upload" first on the own profile
  engine::GroupPtr group;  // where the picture goes
  float width = 0, height = 0;
};

// Everything one visit to the scene shares between its callbacks. Members that only one kind of
// profile uses stay null on the other, so the code tests them before use.
struct Visit {
  int64_t session = 0;
  std::string fetchUdid, fetchNick, prevScene;
  // Stays empty unless fetchUserid is a non-negative whole number; download() then shows the
  // placeholder and sends no request.
  std::optional<std::string> folder;  // fetchUserid, when it may name a folder and a file
  Json fetchUserid;
  bool own = false;
  bool isGoogleResize = true;
  // Holds true, false, "request" or "accept" as the server sent it; after a tap on the friend
  // button it is only true or false.
  Json isFriend;  // null until the profile answer
  bool isUserBlocked = false, isUserBanned = false;
  int friendsCount = 0;
  SlotState slots[3];

  std::weak_ptr<widgets::ScrollView> page;
  engine::GroupPtr bannerGroup;
  transitions::Handle bannerTween;
  float bannerHeight = 0;
  std::shared_ptr<engine::Text> statusText;
  engine::GroupPtr statusGroup;
  // Stopped by the profile answer or by the clean-up listener, whichever comes first.
  engine::TimerPtr dotsTimer;
  std::shared_ptr<engine::Text> friendsNumber, favoritedNumber;
  engine::ObjectPtr friendsSpinner, favoritedSpinner;
  engine::GroupPtr friendPlaceholder;
  std::vector<std::pair<std::string, widgets::ButtonPtr>> friendButtons;
  engine::GroupPtr roundButtons;
  engine::ObjectPtr notificationsButton;
  bool hasMoreButton = false;
  engine::GroupPtr everything;
  openGLTextfield::TextFieldPtr nicknameField;
  std::shared_ptr<engine::Text> labelledLabel;
  own::EditorPtr editor;  // the own profile's editing

  // False as soon as another profile has been built, since newProfile raises the global session.
  // Callbacks that run later test this before they touch the display.
  bool current() const { return core::globals().session == session; }
  SlotState& slot(Slot s) { return slots[static_cast<int>(s)]; }
};
using VisitPtr = std::shared_ptr<Visit>;
using WeakVisit = std::weak_ptr<Visit>;

std::string nowSeconds() { return std::to_string(static_cast<int64_t>(creator::currentTime())); }

std::string site() {
  // Trailing slashes are cut so that appending "/pelloway/" does not give a double slash.
  std::string s = creator::getSite();
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

bool signedIn() { return creator::isGameCenter(false) == Json(true); }

// ---- image slots ----

struct SlotSpec {
  const char* folder;  // under "pelloway/"
  const char* prefix;  // of the cache file
  const char* placeholder;
  // Size asked of the image resizer; it has no effect when the visit loads pictures directly.
  int proxyW, proxyH;
};

SlotSpec specOf(Slot s) {
  const auto& g = core::globals();
  switch (s) {
    // The banner is asked for at twice its size on the page. With _W 400 and scaleFrom320 1.25 the
    // height is floor(106.25) = 106, so the request is for 800 by 212.
    case Slot::Banner:
      return {"profilepictures", "pp", "missingProfilePicture.jpg", static_cast<int>(2 * g._W),
              static_cast<int>(2 * std::floor(85 * g.scaleFrom320))};
    case Slot::Avatar:
      return {"avatars", "av", "missingAvatar.png", 200, 200};
    case Slot::Artwork:
    default:
      return {"artworks", "aw", "missingArtwork.jpg", 750, 372};
  }
}

void removeTemporary(const std::string& file) {
  // Only a bare file name is accepted, so the removal cannot reach outside the temporary folder.
  if (!engine::isPlainFileName(file)) return;
  // The error_code form keeps a file that was never written from raising an exception.
  std::error_code ec;
  std::filesystem::remove(engine::pathFor(file, engine::BaseDir::Temporary), ec);
}

void clearGroup(engine::Group& group) {
  while (group.numChildren() > 0) engine::remove(group.at(group.numChildren() - 1));
}

// The spinner is an ordinary child of the group, so the clearGroup() in showPicture() takes it
// away when the picture arrives.
void addSpinner(engine::Group& group, float x, float y) {
  creator::SpriteOptions so;
  so.img = "activity_black.png";
  so.parent = &group;
  if (auto s = creator::makeSprite(x, y, so)) s->id = "profileSlotSpinner";
}

// Replaces whatever the slot shows, spinner included. Set slot.state before calling: the artwork
// hint below is chosen by it. If the image cannot be created, the group is left empty.
void showPicture(const VisitPtr& v, Slot s, const std::string& file, engine::BaseDir dir, bool fade) {
  SlotState& slot = v->slot(s);
  if (!slot.group) return;
  clearGroup(*slot.group);
  auto image = engine::newImageRect(file, dir, slot.width, slot.height, slot.group.get());
  if (!image) return;
  image->id = s == Slot::Banner ? "profileBanner" : s == Slot::Avatar ? "profileAvatar" : "profileArtwork";
  // The anchors follow each group's origin: the banner's is the middle of its top edge, the
  // avatar's is its centre, and the artwork's is its top left corner.
  if (s == Slot::Banner) {
    image->anchorY = 0;
  } else if (s == Slot::Avatar) {
    image->setMask({"mask-profileAvatar.png", engine::BaseDir::Resource});
    image->maskScaleX = image->maskScaleY = 0.5f;
  } else {
    image->anchorX = image->anchorY = 0;
  }
  // Only an exact false, meaning that no picture was found, brings the invitation. A "disabled"
  // artwork shows its picture without it.
  if (s == Slot::Artwork && v->own && slot.state == Json(false)) {
    const float w = slot.width;
    auto heading = engine::newText("Tap to add new server artwork", w / 2, slot.height - 48,
                                   creator::layout::font("bold"), 13, slot.group.get());
    heading->setFillColor(1, 1, 1);
    engine::TextOptions t;
    t.text = "This artwork will show up next to your server.";
    t.x = w / 2;
    t.y = slot.height - 26;
    t.width = w - 40;
    t.font = creator::layout::font("regular");
    t.fontSize = 13;
    t.align = "center";
    t.parent = slot.group.get();
    engine::newText(t)->setFillColor(1, 1, 1);
  }
  if (fade) {
    // The fade works on the whole group, so the hint texts appear together with the picture.
    slot.group->alpha = 0;
    transitions::to(slot.group, {.time = kFadeInMs, .transition = engine::easing::outQuad, .alpha = 1.f});
  }
}

// Makes one attempt for the slot with its current suffix. The callback calls this again at most
// once per start, because the second attempt needs the "-upload" suffix and clears it.
void download(const WeakVisit& weak, Slot s) {
  auto v = weak.lock();
  if (!v || !v->current()) return;
  SlotSpec spec = specOf(s);
  SlotState& slot = v->slot(s);
  if (!v->folder) {
    // An id that may not become part of a path: the placeholder, and nothing is asked.
    slot.state = false;
    showPicture(v, s, spec.placeholder, engine::BaseDir::Resource, true);
    return;
  }
  // The time goes into both the file name and the query, so a reload after an upload fetches the
  // new picture instead of an older copy. For id 12 at second 1000 the avatar file is
  // "av-profile-12-1000.jpg".
  const std::string now = nowSeconds();
  const std::string& id = *v->folder;
  const std::string file = std::string(spec.prefix) + "-profile-" + id + "-" + now + ".jpg";
  const std::string direct = site() + "/pelloway/" + spec.folder + "/" + creator::percentEncode(id) + "/" +
                             creator::percentEncode(id) + slot.suffix + ".jpg?t=" + now;
  engine::HttpRequest req;
  req.method = "GET";
  // The resizer gets the complete direct address, time query included, so each load is a new
  // address for it as well.
  req.url = v->isGoogleResize ? social::common::resizedImageUrl(direct, spec.proxyW, spec.proxyH) : direct;
  req.downloadTo = engine::FileRef{file, engine::BaseDir::Temporary};
  const int64_t session = v->session;
  // The session is compared before the visit is locked, so an answer for a scene already left does
  // nothing at all.
  req.callback = [weak, s, file, session](const engine::HttpEvent& e) {
    if (core::globals().session != session) return;
    auto v = weak.lock();
    if (!v) return;
    SlotState& slot = v->slot(s);
    if (e.status == 200) {
      slot.state = true;
      showPicture(v, s, file, engine::BaseDir::Temporary, true);
      return;
    }
    // The removal has to come before the retry: within the same second the retry builds the same
    // file name, and a later removal would delete its download.
    removeTemporary(file);
    // A missing "-upload" picture is normal on the own profile, so the plain name is tried before
    // giving up.
    if (slot.suffix == "-upload") {
      slot.suffix.clear();
      download(weak, s);
      return;
    }
    // Set before showPicture(), which reads it to decide on the "Tap to add" hint.
    slot.state = false;
    showPicture(v, s, specOf(s).placeholder, engine::BaseDir::Resource, true);
  };
  engine::http().request(std::move(req));
}

void startSlot(const VisitPtr& v, Slot s) {
  SlotState& slot = v->slot(s);
  // The suffix is set anew on every start because a failed attempt clears it. Other players'
  // profiles try only the plain name.
  slot.suffix = v->own ? "-upload" : "";
  download(v, s);
}

// Reload on the upload screen's event: the spinner again, the suffix rule from its start.
void reloadSlot(const WeakVisit& weak, Slot s) {
  auto v = weak.lock();
  if (!v || !v->current()) return;
  SlotState& slot = v->slot(s);
  if (!slot.group) return;
  clearGroup(*slot.group);
  // As in the first build, the banner has no spinner, only its grey backing. The avatar's spinner
  // sits at 0, 0 because that group is centred on its origin, while the artwork's origin is a
  // corner.
  if (s != Slot::Banner)
    addSpinner(*slot.group, s == Slot::Avatar ? 0 : slot.width / 2, s == Slot::Avatar ? 0 : slot.height / 2);
  startSlot(v, s);
}

// ---- navigation ----

void go(const VisitPtr& v, const Json& keys, const std::string& scene, const std::string& effect) {
  // The event stops the dots timer and removes the scene's listeners, among them the one that owns
  // the Visit. The caller must therefore hold its own VisitPtr until this returns.
  creator::dispatchEvent("clearLocalTimersAndListeners");
  Json pushed = keys;
  // Names the scene now on show, so that the back button of the next one can return here.
  pushed["prevScene"] = sceneward::getCurrScene();
  creator::sceneStack::insert(pushed);
  sceneward::changeScene(scene, effect);
}

void goBack(const VisitPtr& v) {
  creator::dispatchEvent("clearLocalTimersAndListeners");
  // These are the keys this scene was opened with. The scene to return to is read from the visit
  // below, since prevScene is gone from the stack by then.
  creator::sceneStack::remove({"prevScene", "fetchUdid", "fetchUserid", "fetchNick"});
  sceneward::changeScene(v->prevScene, "toRightNew");
}

// A touch area in the page: it acts when the touch ends on it, and hands a drag to the page.
void addPageTouch(engine::DisplayObject& area, const WeakVisit& weak, std::function<void(const VisitPtr&)> act) {
  // Some of these areas are filled with a fully clear colour and still have to receive touches.
  area.isHitTestable = true;
  area.addTouchListener([weak, act = std::move(act)](const engine::TouchEvent& e) {
    auto v = weak.lock();
    // A touch on a scene already left is swallowed without acting.
    if (!v || !v->current()) return true;
    auto& touch = engine::rt().touch();
    if (e.phase == "began") {
      // With the focus set, the later phases keep coming here even if the finger slides off the
      // area.
      touch.setFocus(e.target, e.id);
    } else if (e.phase == "moved") {
      if (std::abs(e.x - e.xStart) > kHandOverTravel || std::abs(e.y - e.yStart) > kHandOverTravel) {
        // The focus is given up before the page takes it; in the opposite order this line would
        // take it away from the page again. The page then gets the end of the touch, so act() does
        // not run after a drag.
        touch.setFocus(nullptr, e.id);
        if (auto page = v->page.lock()) page->takeFocus(e);
      }
    } else if (e.phase == "ended") {
      touch.setFocus(nullptr, e.id);
      // Runs after the focus is released, because the action may leave the scene.
      act(v);
    } else {
      // Phases other than the three above, such as a cancelled touch, release the focus without
      // acting.
      touch.setFocus(nullptr, e.id);
    }
    return true;
  });
}

// Position is by the top left corner, so callers centre a button by subtracting half its width.
// The image name gives both looks: "pmBtn" uses "pmBtn.png" and "pmBtn-over.png".
widgets::ButtonPtr pageButton(engine::Group* parent, const std::string& id, const std::string& image, float left,
                              float top, float w, float h, const WeakVisit& weak,
                              std::function<void(const VisitPtr&)> act) {
  widgets::ButtonOptions o;
  o.parent = parent;
  o.id = id;
  o.width = w;
  o.height = h;
  o.left = left;
  o.top = top;
  o.default_ = image + ".png";
  o.over = image + "-over.png";
  o.onEvent = [weak, act = std::move(act)](const engine::TouchEvent& e) {
    auto v = weak.lock();
    if (!v || !v->current()) return true;
    if (e.phase == "moved") {
      if (std::abs(e.x - e.xStart) > kHandOverTravel || std::abs(e.y - e.yStart) > kHandOverTravel) {
        // The same drag rule as for the touch areas, but the button widget looks after its own
        // focus, so only the handover is done here.
        if (auto page = v->page.lock()) page->takeFocus(e);
      }
    } else if (e.phase == "release") {
      act(v);
    }
    return true;
  };
  auto b = widgets::newButton(o);
  b->id = id;
  return b;
}

// ---- the friend button ----

void showFriendButton(const VisitPtr& v, const std::string& which) {
  // At most one button is left visible. A name that matches none, such as "", hides them all.
  if (v->friendPlaceholder) v->friendPlaceholder->isVisible = false;
  for (auto& [name, button] : v->friendButtons) button->isVisible = name == which;
}

// The opposite of showFriendButton(): the placeholder covers the time a request is under way, and
// with the buttons hidden a second tap cannot send another.
void awaitFriendButton(const VisitPtr& v) {
  for (auto& [name, button] : v->friendButtons) button->isVisible = false;
  if (v->friendPlaceholder) v->friendPlaceholder->isVisible = true;
}

void setFriendsCount(const VisitPtr& v, int count) {
  // The number is kept beside its text so that a friend answer can add or subtract one without
  // asking for the profile again.
  v->friendsCount = count;
  if (v->friendsNumber) v->friendsNumber->setText(std::to_string(count));
}

// The server decides what a tap meant, since all four buttons send the same request. Its answer
// text selects the alert, the next button and the change in the count.
void onFriendAnswer(const WeakVisit& weak, const std::string& answer) {
  auto v = weak.lock();
  if (!v || !v->current()) return;
  if (v->friendPlaceholder) v->friendPlaceholder->isVisible = false;
  const std::string& nick = v->fetchNick;
  if (answer == "Sent request") {
    creator::showAlert("Sent!", "A friend request has been sent!", {"Ok"});
    // A pending request is stored as false: from here on isFriend is only compared with true, to
    // allow private messages, and the button is chosen by name.
    v->isFriend = false;
    showFriendButton(v, "addFriendRequest");
  } else if (answer == "Removed request") {
    creator::showAlert("Request removed", "Your friend request to " + nick + " has been removed.", {"Ok"});
    v->isFriend = false;
    showFriendButton(v, "addFriend");
  } else if (answer == "Accepted") {
    creator::showAlert("Friends!", "You have accepted a friend request from " + nick + ". You are now friends.",
                       {"Ok"});
    v->isFriend = true;
    showFriendButton(v, "addedFriend");
    setFriendsCount(v, v->friendsCount + 1);
    // The friends shown in the menu have changed as well, so it is told to fetch them again. The
    // answers about mere requests do not send this.
    creator::dispatchEvent("fetchMenuFriendsStatus");
  } else if (answer == "Removed friend") {
    creator::showAlert("Removed friend!", "You have removed " + nick + " from your friends.", {"Ok"});
    v->isFriend = false;
    showFriendButton(v, "addFriend");
    // The count on show may already be 0, for example when the profile answer had no usable
    // number, and must not go below it.
    setFriendsCount(v, std::max(0, v->friendsCount - 1));
    creator::dispatchEvent("fetchMenuFriendsStatus");
  } else {
    showFriendButton(v, "");  // an answer we cannot read: no button for the rest of the visit
  }
}

void onFriendTap(const VisitPtr& v) {
  // Anything but a definite true stops the tap here, before the button is hidden.
  if (creator::isGameCenter() != Json(true)) return;
  awaitFriendButton(v);
  const auto& g = core::globals();
  WeakVisit weak = v;
  // The callback holds only the weak visit, so an open request does not keep a scene alive after
  // it was left.
  creator::network_request("addFriend", [weak](const creator::ResponseEvent& e) { onFriendAnswer(weak, e.response); },
                           {{"fetchUdid", v->fetchUdid}, {"nickname", g.nickname}, {"udid", g.udid}});
}

// ---- the More sheet ----

void onSheetAnswer(const WeakVisit& weak, bool block, const std::string& answer) {
  // The block flag tells which request was answered, so "Banned" in reply to a block request
  // changes nothing. An answer that matches no branch leaves the flags as they were and shows no
  // alert.
  auto v = weak.lock();
  if (!v || !v->current()) return;
  if (block && answer == "Blocked") {
    v->isUserBlocked = true;
    creator::showAlert("Success!", "The user has been blocked. Their messages will no longer show in Chat.", {"Ok"});
  } else if (block && answer == "Unblocked") {
    v->isUserBlocked = false;
    creator::showAlert("Success!", "The user has been unblocked.", {"Ok"});
  } else if (!block && answer == "Banned") {
    v->isUserBanned = true;
    creator::showAlert("Banned!", "The user has been banned. They will no longer be able to join your server.", {"Ok"});
  } else if (!block && answer == "Unbanned") {
    v->isUserBanned = false;
    creator::showAlert("Unbanned!", "The user has been unbanned.", {"Ok"});
  }
}

void openMoreSheet(const VisitPtr& v) {
  if (creator::isGameCenter() != Json(true)) return;
  creator::ActionSheetHeader header;
  header.label = v->fetchNick;
  // The wording comes from the flags of the profile answer, later updated by onSheetAnswer(), so
  // reopening the sheet offers the reverse action. Both directions send the same request.
  creator::ActionSheetOption blockOption{"block", v->isUserBlocked ? "Unblock user" : "Block user"};
  blockOption.color = kRed;
  creator::ActionSheetOption banOption{"ban", v->isUserBanned ? "Unban user" : "Ban user"};
  banOption.color = kRed;
  // Cancel has a null id and so matches neither branch of the handler.
  creator::ActionSheetOption cancel{Json(), "Cancel"};
  cancel.font = "bold";
  WeakVisit weak = v;
  creator::showActionSheet(header, {{blockOption, banOption}, {cancel}}, [weak](const Json& e) {
    auto v = weak.lock();
    if (!v || !v->current()) return;
    // A choice made after the sign-in was lost, Cancel included, only prompts.
    if (creator::isGameCenter() != Json(true)) return;
    const std::string id = json::text(e, "id");
    const auto& g = core::globals();
    if (id == "block") {
      creator::network_request("blockUser",
                               [weak](const creator::ResponseEvent& r) { onSheetAnswer(weak, true, r.response); },
                               {{"blocked", v->fetchUdid}, {"blocker", g.udid}});
    } else if (id == "ban") {
      creator::network_request("banUser",
                               [weak](const creator::ResponseEvent& r) { onSheetAnswer(weak, false, r.response); },
                               {{"inGameNameOfUserBanned", ""}, {"banned", v->fetchUdid}, {"banner", g.udid}});
    }
  });
}

void addMoreButton(const VisitPtr& v) {
  // Called either during the build or after a later sign-in; the flag keeps it to one button per
  // visit. roundButtons has to exist by then.
  if (v->hasMoreButton || !v->roundButtons) return;
  v->hasMoreButton = true;
  WeakVisit weak = v;
  // Its left edge is 38: the first round button's width of 33 and a gap of 5.
  pageButton(v->roundButtons.get(), "profileMore", "moreBtn", kRoundButton + 5, 0, kRoundButton, kRoundButton, weak,
             openMoreSheet);
}

// ---- the profile answer ----

void onProfileInfo(const WeakVisit& weak, const creator::ResponseEvent& e) {
  auto v = weak.lock();
  if (!v || !v->current()) return;
  const Json info = creator::decodeAnswer(e);
  if (!info.is_object()) return;  // not the record we asked for: everything keeps waiting, as on a failure
  // The timer is stopped before the status group is emptied, since its text is about to be
  // removed.
  if (v->dotsTimer) engine::timer::cancel(v->dotsTimer);
  v->dotsTimer = nullptr;

  const std::string status = json::text(info, "status");
  const bool online = status == "online";
  if (v->statusGroup) {
    clearGroup(*v->statusGroup);
    auto dot = engine::newImageRect(online ? "profileIndicator-online.png" : "profileIndicator-offline.png",
                                    engine::BaseDir::Resource, 9, 9, v->statusGroup.get());
    // Anything but "online" gets the offline look.
    auto text = engine::newText(online ? "Online" : "Offline", 0, 0, creator::layout::font("regular"), 14,
                                v->statusGroup.get());
    text->id = "profileStatus";
    text->anchorX = 0;
    if (online)
      text->setFillColor(0.176f, 0.835f, 0.145f);
    else
      text->setFillColor(0.745f, 0.216f, 0.216f);
    // Dot, gap and text are centred as one line. With a text 45 wide the line is 60: the dot
    // covers -30 to -21 and the text runs from -15 to 30.
    const float width = 9 + 6 + text->contentWidth();
    if (dot) {
      dot->id = "profileStatusDot";
      dot->x = -width / 2 + 4.5f;
    }
    text->x = -width / 2 + 15;
    v->statusText = text;
  }

  // A number or numeric text; anything else counts as switched off.
  const int64_t artwork = json::integer(info, "artwork", 0, 0, 1);
  // The artwork download starts only here, because the answer says whether the player has artwork
  // switched on.
  if (artwork == 1) {
    startSlot(v, Slot::Artwork);
  } else {
    // Set first, so that showPicture() does not add the "Tap to add" hint and the editor can tell
    // this from a missing picture.
    v->slot(Slot::Artwork).state = "disabled";
    showPicture(v, Slot::Artwork, "disabledArtwork.jpg", engine::BaseDir::Resource, true);
  }

  // A missing or unreadable count becomes 0, and the upper bound keeps the value within an int.
  auto count = [&](const char* key) { return static_cast<int>(json::integer(info, key, 0, 0, 999999999)); };
  if (v->friendsSpinner) engine::remove(v->friendsSpinner);
  if (v->favoritedSpinner) engine::remove(v->favoritedSpinner);
  v->friendsSpinner = v->favoritedSpinner = nullptr;
  setFriendsCount(v, count("friends"));
  if (v->favoritedNumber) v->favoritedNumber->setText(std::to_string(count("favorited")));

  if (!v->own) {
    v->isFriend = json::member(info, "isFriend");
    // A value that friendButtonFor() does not know gives "", which removes the placeholder and
    // shows no button.
    showFriendButton(v, friendButtonFor(v->isFriend));
    v->isUserBlocked = json::boolean(info, "isUserBlocked", false);
    v->isUserBanned = json::boolean(info, "isUserBanned", false);
  } else {
    const int unread = count("notifications");
    if (unread > 0 && v->notificationsButton) {
      auto badge = creator::makeBadge(std::to_string(unread), 12, v->roundButtons.get());
      badge->id = "profileNotificationsBadge";
      badge->xScale = badge->yScale = 0.55f;
      // The badge is centred on the bottom right corner of the notifications button, which starts
      // at 0, 0 in the same group.
      badge->x = kRoundButton;
      badge->y = kRoundButton;
    }
  }
}

// ---- the banner's stretch and parallax ----

void moveBanner(const VisitPtr& v, bool animateBack, bool atBottom) {
  // Places the banner for the page's present position and, when asked, starts its way back to
  // rest. Here p - t is how far the content is pulled below its resting place; it is negative once
  // the page is scrolled up.
  auto page = v->page.lock();
  if (!page || !v->bannerGroup) return;
  const float p = page->getContentPosition().y;
  const float t = page->topPadding;
  const float h = v->bannerHeight;
  auto& b = *v->bannerGroup;
  // Pulling down stretches the banner by exactly the pull: with h 85 and a pull of 17 the scale is
  // 1.2 and the height 102. Scrolling up never makes it smaller than 1.
  const float scale = std::max(1.f, 1 + (p - t) / h);
  b.xScale = b.yScale = scale;
  // The banner scrolls with the content, so y undoes part of that movement. A pull of 17 gives y
  // -17 and keeps the top edge still; 50 scrolled up gives y 30, a net move of 20 up. Beyond its
  // own height it goes back to 0.
  if (p > t)
    b.y = -(p - t);
  else if (-(p - t) > h)
    b.y = 0;
  else
    b.y = -(p - t) * (1 - kParallax);
  if (!animateBack) return;
  float rest = 0;
  // At the bottom limit the content rests scrolled up, so the banner's target uses the same 0.6
  // share, 1 - kParallax. With a mask of 400, content of 700 and padding of -20 the target is 320
  // * 0.6 = 192.
  if (atBottom) rest = -(page->content->maskHeight - page->content->contentHeight() + page->bottomPadding) * 0.6f;
  // Takes the same time as the page's own return, so the two move together. The handle is kept so
  // that a new press can cancel it.
  v->bannerTween = transitions::to(v->bannerGroup, {.time = page->content->moveToBoundsAnimTime,
                                                    .transition = engine::easing::outQuad,
                                                    .y = rest,
                                                    .xScale = 1.f,
                                                    .yScale = 1.f});
}

void onPageScroll(const WeakVisit& weak, const creator::ToolbarPtr& toolbar, const widgets::ScrollEvent& e) {
  auto v = weak.lock();
  if (!v || !v->current()) return;
  // Null until newProfile has built the toolbar, which happens after the page that calls this.
  if (toolbar) {
    creator::AnimateToolbarOptions o;
    o.toolbar = toolbar;
    if (auto page = v->page.lock()) o.list = creator::toolbarList(page);
    creator::animateToolbar(e, o);
  }
  if (e.type == "contentTouch") {
    // A return still running would work against the finger, since both set the banner's y and
    // scale.
    if (e.phase == "press") transitions::cancel(v->bannerTween);
    moveBanner(v, false, false);
  } else if (e.type == "movingToTopLimit" || e.type == "movingToBottomLimit" || e.type == "scrollToY") {
    moveBanner(v, true, e.type == "movingToBottomLimit");
  } else {
    moveBanner(v, false, false);
  }
}

// ---- building ----

engine::GroupPtr countBlock(engine::Group& band, float x, const std::string& label,
                            std::shared_ptr<engine::Text>& number, engine::ObjectPtr& spinner) {
  // Hands back the number text and the spinner through the references, because onProfileInfo()
  // later fills the one and removes the other. Both sit at the same place, and the text is empty
  // until then.
  auto group = engine::newGroup(&band);
  group->x = x;
  auto caption = engine::newText(label, 0, 34, creator::layout::font("light"), 15, group.get());
  caption->setFillColor(core::globals().UIDefaultTextColor);
  number = engine::newText("", 0, 15, creator::layout::font("bold"), 18, group.get());
  number->setFillColor(core::globals().UIDefaultTextColor);
  number->id = "profileCount" + label;
  creator::SpriteOptions so;
  so.img = "activity_black.png";
  so.parent = group.get();
  spinner = creator::makeSprite(0, 15, so);
  if (spinner) spinner->xScale = spinner->yScale = 0.6f;
  // A touch rectangle over the whole block.
  auto area = engine::newRect(0, 25, 110, 50, group.get());
  // This rectangle has to stay the last child of the group: newProfile finds it by numChildren() -
  // 1 to make the block tappable.
  area->setFillColor(0, 0, 0, 0);
  area->id = "profileCountArea" + label;
  return group;
}

}  // namespace

// Only the four known values name a button. Anything else, the initial null included, gives "".
std::string friendButtonFor(const Json& isFriend) {
  if (isFriend == Json(true)) return "addedFriend";
  if (isFriend == Json(false)) return "addFriend";
  if (isFriend == Json("request")) return "addFriendRequest";
  if (isFriend == Json("accept")) return "addFriendAccept";
  return "";
}

// Lives for the whole program while editors come and go, and starts empty, so callers test it
// before calling.
std::function<void()>& changeNicknameSlot() {
  static std::function<void()> slot;
  return slot;
}

// Builds the scene and returns its root group. The order matters in places: the editor needs the
// field and the toolbar, and groups made later are drawn over earlier ones.
engine::ObjectPtr newProfile(const Json&) {
  auto& g = core::globals();
  // Raised before anything else is built, which turns every earlier visit stale at once.
  ++g.session;
  auto visit = std::make_shared<Visit>();
  visit->session = g.session;
  const Json props = creator::getSceneProperties();
  visit->fetchUdid = json::text(props, "fetchUdid");
  visit->fetchNick = json::text(props, "fetchNick");
  visit->fetchUserid = json::member(props, "fetchUserid");
  // The id becomes a folder and a file name, so it must be a whole number without a minus sign: 12
  // gives "12", while -5 leaves the folder unset.
  if (auto id = json::wholeNumberId(visit->fetchUserid); id && !id->empty() && id->front() != '-') visit->folder = id;
  visit->prevScene = json::text(props, "prevScene");
  // Two empty udids would be equal, so an empty one is excluded and does not open the editing
  // controls.
  visit->own = !visit->fetchUdid.empty() && visit->fetchUdid == g.udid;
  visit->isGoogleResize = g.isGoogleResize;
  rateapp::checkHasRated();
  WeakVisit weak = visit;

  auto root = engine::newGroup();
  auto everything = menu::newEverything(root.get());
  visit->everything = everything;

  // The visit lives as long as its clean-up listener: everything else holds it weakly.
  creator::addRuntimeListener("clearLocalTimersAndListeners", [visit](Json& e) {
    if (visit->dotsTimer) engine::timer::cancel(visit->dotsTimer);
    visit->dotsTimer = nullptr;
    for (const char* name :
         {"updateAvatar", "updateArtwork", "checkedNickname", "got_gamecenter_info", "updateProfilePicture"})
      creator::removeRuntimeListener(name);
    // The clean-up removes itself by the id that the event carries, which singles it out among
    // listeners of the same event. With it goes the strong reference that kept the visit alive.
    creator::removeRuntimeListener("clearLocalTimersAndListeners",
                                   static_cast<int>(json::integer(e, "self_listenerid", 0, 0, 1 << 30)));
  });

  const float W = g._W;
  const float top = g.statusBarHeight + g.toolbarHeight;
  // The page's scroll listener is created before the toolbar, so it shares this holder, which is
  // filled once the toolbar is built.
  auto toolbarHolder = std::make_shared<creator::ToolbarPtr>();
  widgets::ScrollViewOptions so;
  so.parent = everything.get();
  so.id = "profilePage";
  so.top = top;
  so.width = W;
  // The page fills exactly the space between the toolbar and the tab bar.
  so.height = g._H - top - g.tabbarHeight;
  so.hideScrollBar = true;
  so.bottomPadding = -20;
  so.bgColor = {1, 1, 1, 1};
  so.listener = [weak, toolbarHolder](const widgets::ScrollEvent& e) { onPageScroll(weak, *toolbarHolder, e); };
  auto page = widgets::newScrollView(so);
  page->content->horizontalScrollDisabled = true;
  visit->page = page;
  auto content = engine::newGroup();
  page->insert(content);

  // Banner.
  const float bh = std::floor(85 * g.scaleFrom320);
  visit->bannerHeight = bh;
  // With the origin at the middle of the top edge, scaling in moveBanner() widens the banner
  // evenly to both sides and lengthens it downwards.
  visit->bannerGroup = engine::newGroup(content.get());
  visit->bannerGroup->x = W / 2;
  // Shows while the picture loads and takes the taps. It lies outside the slot's group, so
  // replacing the picture does not remove it.
  auto bannerBack = engine::newRect(0, bh / 2, W, bh, visit->bannerGroup.get());
  bannerBack->setFillColor(0.85f, 0.87f, 0.89f);
  auto& banner = visit->slot(Slot::Banner);
  banner.group = engine::newGroup(visit->bannerGroup.get());
  banner.width = W;
  banner.height = bh;
  // The editor is read from the visit at the time of the tap, because it is attached only at the
  // end of the build.
  addPageTouch(*bannerBack, weak, [](const VisitPtr& v) { own::openImageSheet(v->editor, own::ImageSlot::Banner); });

  // Avatar with its ring and the two round buttons.
  const float s = std::min(85 * g.scaleFrom320 / 100, 1.f);
  auto avatarGroup = engine::newGroup(content.get());
  avatarGroup->x = W / 2;
  avatarGroup->y = bh - 10;
  avatarGroup->xScale = avatarGroup->yScale = s;
  if (auto ring = engine::newImageRect("profileAvatarBg.png", engine::BaseDir::Resource, 110, 110, avatarGroup.get()))
    addPageTouch(*ring, weak, [](const VisitPtr& v) { own::openImageSheet(v->editor, own::ImageSlot::Avatar); });
  auto& avatar = visit->slot(Slot::Avatar);
  avatar.group = engine::newGroup(avatarGroup.get());
  avatar.width = avatar.height = 100;
  addSpinner(*avatar.group, 0, 0);

  visit->roundButtons = engine::newGroup(content.get());
  visit->roundButtons->x = W / 2 + 42 * s;
  // Lines up the bottom of the buttons with the bottom of the ring: its centre is at bh - 10, its
  // half height is 55 * s and the buttons are kRoundButton * s high.
  visit->roundButtons->y = bh - 10 + 55 * s - kRoundButton * s;
  visit->roundButtons->xScale = visit->roundButtons->yScale = s;
  if (visit->own) {
    visit->notificationsButton = pageButton(visit->roundButtons.get(), "profileNotifications", "notificationsBtn", 0, 0,
                                            kRoundButton, kRoundButton, weak, [](const VisitPtr& v) {
                                              if (creator::isGameCenter() != Json(true)) return;
                                              go(v, {{"section", "notices"}}, "usernotifications", "overFromRightNew");
                                            });
    pageButton(visit->roundButtons.get(), "profileSettings", "settingsBtn", kRoundButton + 5, 0, kRoundButton,
               kRoundButton, weak, [](const VisitPtr& v) {
                 if (creator::isGameCenter() != Json(true)) return;
                 creator::ActionSheetHeader header;
                 header.label = "Account settings";
                 creator::ActionSheetOption cancel{Json(), "Cancel"};
                 cancel.font = "bold";
                 WeakVisit weak = v;
                 creator::showActionSheet(header,
                                          {{creator::ActionSheetOption{"nickname", "Change nickname"},
                                            creator::ActionSheetOption{"settings", "Account settings"}},
                                           {cancel}},
                                          [weak](const Json& e) {
                                            auto v = weak.lock();
                                            if (!v || !v->current()) return;
                                            if (creator::isGameCenter() != Json(true)) return;
                                            const std::string id = json::text(e, "id");
                                            if (id == "settings") {
                                              go(v, Json::object(), "usersettings", "overFromRightNew");
                                            } else if (id == "nickname" && changeNicknameSlot()) {
                                              changeNicknameSlot()();
                                            }
                                          });
               });
  } else {
    pageButton(visit->roundButtons.get(), "profilePM", "pmBtn", 0, 0, kRoundButton, kRoundButton, weak,
               [](const VisitPtr& v) {
                 if (creator::isGameCenter() != Json(true)) return;
                 // Before the profile answer isFriend is null, so private messages are refused
                 // until the friendship is known.
                 if (v->isFriend != Json(true)) {
                   creator::showAlert("", "You can only PM users you are friends with.", {"Ok"});
                   return;
                 }
                 go(v,
                    {{"fetchUdid", v->fetchUdid},
                     {"fetchNick", v->fetchNick},
                     {"fetchUserid", v->fetchUserid},
                     {"section", "pm"}},
                    "chat", "overFromBottom");
               });
    // Without a sign-in the button is left out for now; the "got_gamecenter_info" listener further
    // down adds it later.
    if (signedIn()) addMoreButton(visit);
  }

  // Nickname, with the labelled account's mark beside it.
  float y = bh - 10 + 55 * s + 22;
  float nickWidth = 0;
  if (visit->own) {
    // A field that a tap does not open: the nickname editor opens it itself.
    openGLTextfield::TextFieldOptions fo;
    fo.id = "profileNickname";
    fo.parent = content.get();
    fo.x = 40;
    fo.y = y - 15;
    fo.width = W - 80;
    fo.height = 30;
    fo.font = creator::layout::font("arialRounded");
    fo.size = 18;
    fo.align = "center";
    fo.defaultLabel = visit->fetchNick;
    fo.defaultColor = g.UIDefaultTextColor;
    fo.isTextfieldActivated = false;
    visit->nicknameField = openGLTextfield::newTextField({}, fo);
    // This is the unscaled width and may be wider than the field, which is why the label's
    // position below limits it.
    nickWidth = visit->nicknameField->getFakeLabelTextWidth();
  } else {
    auto nick = engine::newText(visit->fetchNick, W / 2, y, creator::layout::font("arialRounded"), 18, content.get());
    nick->id = "profileNickname";
    nick->setFillColor(g.UIDefaultTextColor);
    creator::scaleToFit(nick, {.width = W - 80, .height = 30});
    nickWidth = nick->contentWidth() * nick->xScale;
  }
  const std::string labelledUdid = engine::settings().getString("labelledAccountUdid");
  // The mark appears only for the one account named in the settings; the empty test keeps a
  // missing setting from matching a missing udid.
  if (!labelledUdid.empty() && labelledUdid == visit->fetchUdid) {
    auto label = engine::newText(engine::settings().getString("labelledAccountLabel"), 0, y,
                                 creator::layout::font("regular"), 12, content.get());
    label->id = "profileLabel";
    label->anchorX = 0;
    // Puts the mark 10 to the right of the centred nickname. With W 320, a nickname 100 wide gives
    // 160 + 50 + 10 = 220, and one 300 wide is counted as 240 and gives 290.
    label->x = W / 2 + std::min(nickWidth, W - 80) / 2 + 10;
    label->setFillColor(0.478f, 0.278f, 0);
    visit->labelledLabel = label;
  }

  // Status line with its cycling dots.
  y += 26;
  visit->statusGroup = engine::newGroup(content.get());
  visit->statusGroup->x = W / 2;
  visit->statusGroup->y = y;
  {
    creator::SpriteOptions sp;
    sp.img = "activity_black.png";
    sp.parent = visit->statusGroup.get();
    auto spinner = creator::makeSprite(0, 0, sp);
    auto text =
        engine::newText("Getting online status", 0, 0, creator::layout::font("light"), 14, visit->statusGroup.get());
    text->id = "profileStatus";
    text->anchorX = 0;
    text->setFillColor(g.UIDefaultTextColor);
    // The spinner is given 20, the gap 5. The line is centred for the text without dots, so it
    // stays in place while they come and go.
    const float width = 20 + 5 + text->contentWidth();
    if (spinner) {
      spinner->xScale = spinner->yScale = 0.8f;
      spinner->x = -width / 2 + 10;
    }
    text->x = -width / 2 + 25;
    visit->statusText = text;
    std::weak_ptr<engine::Text> weakText = text;
    // The final 0 makes the timer repeat until it is cancelled.
    visit->dotsTimer = engine::timer::performWithDelay(
        kDotsMs,
        [weak, weakText] {
          auto v = weak.lock();
          auto t = weakText.lock();
          // The profile answer removes this text from the display, so the object is tested as well
          // as the visit.
          if (!v || !v->current() || !t || t->isRemoved()) return;
          std::string text = t->text();
          // Each tick adds a dot, and after three they are cleared: "status", "status.",
          // "status..", "status...", then "status" again, a round of four ticks or 1280 ms.
          if (text.size() >= 3 && text.compare(text.size() - 3, 3, "...") == 0)
            text.erase(text.size() - 3);
          else
            text += ".";
          t->setText(text);
        },
        0);
  }

  // Counts band.
  y += 24;
  auto band = engine::newGroup(content.get());
  band->y = y;
  auto bandBack = engine::newRect(W / 2, 25, W, 50, band.get());
  bandBack->setFillColor(0.95f, 0.95f, 0.95f);
  auto friendsBlock = countBlock(*band, W / 2 - 70, "Friends", visit->friendsNumber, visit->friendsSpinner);
  auto favoritedBlock = countBlock(*band, W / 2 + 70, "Favorited", visit->favoritedNumber, visit->favoritedSpinner);
  if (auto area = friendsBlock->at(friendsBlock->numChildren() - 1)) {
    addPageTouch(*area, weak, [](const VisitPtr& v) {
      go(v, {{"fetchUdid", v->fetchUdid}, {"fetchNick", v->fetchNick}, {"section", "friends"}, {"searchString", ""}},
         "friendslist", "overFromRightNew");
    });
  }
  // The list of favorited servers opens only from the own profile; elsewhere the number is dimmed
  // and its area gets no listener.
  if (visit->own) {
    if (auto area = favoritedBlock->at(favoritedBlock->numChildren() - 1))
      addPageTouch(*area, weak, [](const VisitPtr& v) {
        go(v, {{"section", "favorited"}}, "personalServersList", "overFromRightNew");
      });
  } else {
    visit->favoritedNumber->alpha = 0.5f;
  }

  // Host button or friend button.
  y += 50 + 12;
  if (visit->own) {
    // When the button is left out its space stays empty, since y moves on by the same amount
    // either way.
    if (!g.voiceFix) {
      pageButton(content.get(), "profileHost", "hostservernow", W / 2 - 100, y, 200, 50, weak, [](const VisitPtr& v) {
        if (creator::isGameCenter() != Json(true)) return;
        go(v, {{"section", "host"}}, "host", "overFromBottom");
      });
    }
  } else {
    // Visible until the profile answer names a button, and again during each friend request.
    visit->friendPlaceholder = engine::newGroup(content.get());
    visit->friendPlaceholder->id = "profileFriendPlaceholder";
    auto empty =
        engine::newImageRect("addfriend-empty.png", engine::BaseDir::Resource, 150, 50, visit->friendPlaceholder.get());
    if (empty) {
      empty->x = W / 2;
      empty->y = y + 25;
    }
    addSpinner(*visit->friendPlaceholder, W / 2, y + 25);
    for (const char* name : {"addFriend", "addFriendRequest", "addedFriend", "addFriendAccept"}) {
      std::string image = name == std::string("addFriend")          ? "addfriend"
                          : name == std::string("addFriendRequest") ? "addfriend-request"
                          : name == std::string("addedFriend")      ? "addedfriend"
                                                                    : "addfriend-accept";
      auto b = pageButton(content.get(), name, image, W / 2 - 75, y, 150, 50, weak, onFriendTap);
      // All four buttons share one place and start hidden; showFriendButton() reveals the right
      // one.
      b->isVisible = false;
      visit->friendButtons.emplace_back(name, b);
    }
  }

  // Server artwork.
  y += 50 + 24;
  auto heading = engine::newText("SERVER ARTWORK", W / 2, y, creator::layout::font("bold"), 13, content.get());
  heading->setFillColor(g.UIDefaultTextColor);
  y += 16;
  auto& artwork = visit->slot(Slot::Artwork);
  // The artwork spans the full width and keeps its proportions: with W 320, an artworkSize of 640
  // by 300 gives a scale of 0.5 and a height of 150.
  const float artScale = W / g.artworkSize.width;
  artwork.width = W;
  artwork.height = g.artworkSize.height * artScale;
  artwork.group = engine::newGroup(content.get());
  artwork.group->y = y;
  auto artworkBack = engine::newRect(W / 2, y + artwork.height / 2, W, artwork.height, content.get());
  artworkBack->setFillColor(0, 0, 0, 0);
  // Moves the touch area to the artwork group's place, so that it lies under the picture. It is
  // not put inside the group, because each picture change empties that.
  content->insert(content->indexOf(artwork.group.get()), artworkBack);
  addPageTouch(*artworkBack, weak, [](const VisitPtr& v) { own::openImageSheet(v->editor, own::ImageSlot::Artwork); });
  addSpinner(*artwork.group, W / 2, artwork.height / 2);

  // Downloads, the listeners of the upload screens, the sign-in that brings the More button.
  startSlot(visit, Slot::Banner);
  // The artwork is not started here: onProfileInfo() does that once it knows whether it is
  // switched on.
  startSlot(visit, Slot::Avatar);
  creator::addRuntimeListener("updateProfilePicture", [weak](Json&) { reloadSlot(weak, Slot::Banner); });
  creator::addRuntimeListener("updateAvatar", [weak](Json&) { reloadSlot(weak, Slot::Avatar); });
  creator::addRuntimeListener("updateArtwork", [weak](Json&) { reloadSlot(weak, Slot::Artwork); });
  if (!visit->own && !signedIn()) {
    creator::addRuntimeListener("got_gamecenter_info", [weak](Json& e) {
      // Acts once: the listener removes itself by its id before it adds the button.
      creator::removeRuntimeListener("got_gamecenter_info",
                                     static_cast<int>(json::integer(e, "self_listenerid", 0, 0, 1 << 30)));
      auto v = weak.lock();
      if (v && v->current()) addMoreButton(v);
    });
  }

  creator::network_request("getProfileInfo", [weak](const creator::ResponseEvent& e) { onProfileInfo(weak, e); },
                           {{"fetchUdid", visit->fetchUdid}, {"udid", g.udid}});

  // Toolbar and tab bar.
  std::string title = visit->fetchNick;
  // Works byte by byte, so letters outside ASCII generally keep their case. The unsigned char
  // matters because toupper() is undefined for negative values.
  std::transform(title.begin(), title.end(), title.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  creator::ToolbarOptions to;
  to.parent = everything.get();
  to.list = creator::toolbarList(page);
  auto toolbar = creator::makeToolbar(title, to);
  *toolbarHolder = toolbar;
  // A profile reached from another scene gets a back button; one opened without a previous scene
  // gets the two menu buttons instead.
  if (!visit->prevScene.empty()) {
    menu::createBackButton(*toolbar->contents, toolbar->yCenter, "profileBack", 10, false,
                           [weak](const engine::TouchEvent&) {
                             if (auto v = weak.lock(); v && v->current()) goBack(v);
                             return true;
                           });
  } else {
    toolbar->contents->insert(menu::createRightMenuButton(everything));
    toolbar->contents->insert(menu::createLeftMenuButton(everything));
  }
  creator::makeTabBar(everything.get());

  if (visit->own && visit->nicknameField) {
    own::Seams seams;
    seams.fetchNick = visit->fetchNick;
    seams.root = root;
    seams.everything = everything;
    seams.nicknameField = visit->nicknameField;
    // Held weakly, so that the editor's callbacks do not keep the toolbar alive after the scene is
    // gone.
    std::weak_ptr<creator::Toolbar> weakToolbar = toolbar;
    seams.setTitle = [weakToolbar](const std::string& text) {
      if (auto t = weakToolbar.lock(); t && t->header) t->header->setLabel(text);
    };
    // A long nickname is drawn smaller on one line (its box widened by as much), centred where it was.
    seams.nicknameResized = [weak, baseX = 0.f, baseY = 0.f, baseW = 0.f, baseH = 0.f]() mutable {
      auto v = weak.lock();
      if (!v || !v->nicknameField || !v->nicknameField->fakeLabel.text) return;
      const float W = core::globals()._W;
      auto& field = *v->nicknameField;
      auto& text = *field.fakeLabel.text;
      // The first call stores the text's unscaled box. Later calls start from it, so repeated
      // resizing does not add up.
      if (baseW == 0) {
        baseX = text.x;
        baseY = text.y;
        baseW = text.width();
        baseH = text.height();
      }
      const float natural = field.getFakeLabelTextWidth();
      // With W 320 and a natural width of 300 the scale is 240 / 300 = 0.8. The box is widened by
      // 1 / 0.8 so its drawn width stays the same, and a height of 30 moves the text down by 3 to
      // keep it centred.
      const float scale = natural > W - 80 ? (W - 80) / natural : 1;
      text.setSize(baseW / scale, baseH);
      text.xScale = text.yScale = scale;
      text.x = baseX;
      text.y = baseY + baseH * (1 - scale) / 2;
      if (v->labelledLabel) v->labelledLabel->x = W / 2 + natural * scale / 2 + 10;
    };
    seams.slotState = [weak](own::ImageSlot s) {
      auto v = weak.lock();
      // A visit that is gone reports "loading", the state in which openImageSheet() opens no
      // sheet.
      return v ? v->slot(static_cast<Slot>(s)).state : Json("loading");
    };
    seams.nicknameChanged = [weak](const std::string& nick) {
      // Later uses, such as the friends list opened from here, then pass on the new nickname.
      if (auto v = weak.lock()) v->fetchNick = nick;
    };
    visit->editor = own::attach(std::move(seams));
  }

  menu::addSideMenus(*root, everything);
  return root;
}

// Registers the builder only; each time the scene is entered newProfile makes a new Visit.
void registerProfileScene() { sceneward::registerScene(kProfileScene, newProfile); }

}  // namespace profile
