/*
 * Turns platform push events and tapped notices into alerts, banners and scene changes. The push
 * listener stores a token or hands a notice to the router as "alert"; the router then shows a
 * banner and keeps the action in its tap callback, while other kinds act at once. The action
 * decodes the `custom` record and picks a route by its `t`. The friend and message routes ask the
 * backend first and go on in the response callback, so they finish after the router has returned.
 * Scene changes go through one helper, where the kind decides between a top-level screen and one
 * stacked on the current.
 */
#include "play/notifications.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>

#include "core/creator/alerts.h"
#include "core/creator/builders/input_windows.h"
#include "core/creator/event_bus.h"
#include "core/creator/request.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "engine/runtime.h"
#include "engine/services/native.h"
#include "engine/services/push.h"
#include "play/notifications_banner.h"
#include "ui/sceneward.h"

namespace play {
namespace goToNotif {
namespace {

using engine::Json;
namespace json = engine::json;

void alertOk(const std::string& header, const std::string& message) { creator::showAlert(header, message, {"Ok"}); }

// Before leaving for a notice's screen: the keyboard goes, and the current screen drops its timers and listeners.
void leaveCurrentScreen() {
  engine::native().setKeyboardFocus(nullptr);
  creator::dispatchEvent("clearLocalTimersAndListeners");
}

// Opens `scene` with `props`: from the launch notice as a top-level screen, otherwise on top of the current one.
void openScene(const std::string& kind, const std::string& scene, Json props, const std::string& effect) {
  // `effect` is not used on this path: the scene change gets no effect argument. The properties go
  // onto the scene stack before the change in both branches.
  if (kind == "instant") {
    creator::sceneStack::restore();
    creator::sceneStack::update(props);
    sceneward::changeScene(scene);
    return;
  }
  // Read before the change of scene, while the current scene is still the one the notice is opened
  // over.
  props["prevScene"] = sceneward::getCurrScene();
  creator::sceneStack::insert(props);
  sceneward::changeScene(scene, effect);
}

// Clears only timers and listeners, since the join step has already dropped the keyboard focus.
void openServerPage(const std::string& kind, const Json& room) {
  creator::dispatchEvent("clearLocalTimersAndListeners");
  openScene(kind, "joinserver", {{"server", room}}, "overFromRightNew");
}

// Whether the notice asks for a room password: any non-empty text, true or a non-zero number.
bool needsPassword(const Json& custom) {
  const Json& p = json::member(custom, "p");
  // Text is tested only for being empty, so "0" asks for a password while the number 0 does not.
  if (p.is_string()) return !p.get<std::string>().empty();
  if (p.is_boolean()) return p.get<bool>();
  return json::toNumber(p, 0) != 0;
}

void news(const Json& notice, const Json& custom) {
  // `alert` wins when both fields are present; `message` is read only when there is no `alert`.
  std::string message = json::has(notice, "alert") ? json::text(notice, "alert") : json::text(notice, "message");
  std::string url = json::string(custom, "url");
  // Only a web page is opened from a notice; any other address (a file, an app's own scheme) is not offered.
  if (!isWebAddress(url)) {
    creator::showAlert("News!", message, {"Got it!"});
    return;
  }
  creator::showAlert("News!", message, {"Later", "Check it out!"}, [url](const engine::AlertResult& r) {
    // Button numbers count from 1 in the order of the labels, so 2 is "Check it out!". "Later", or
    // an end without a click, does nothing. The address is captured by value because the answer
    // comes after this function has returned.
    if (r.action == "clicked" && r.index == 2) engine::native().openURL(url);
  });
}

void invite(const std::string& kind, const Json& custom) {
  auto& g = core::globals();
  if (creator::isGameCenter() != true) return;
  std::string host = json::text(custom, "u");
  Json room = json::member(custom, "r");
  // The test for an empty host keeps a notice without `u` from matching a udid that is empty too;
  // a match would skip the join request and the hosting check.
  bool ownRoom = !host.empty() && host == g.udid;
  if (!g.hostedServer.is_null() && !ownRoom) {
    alertOk("Could not join",
            "You can not join servers while hosting. Please disconnect your server first before joining another.");
    return;
  }
  // Captures by value and fetches the globals anew, because it may run from the password window
  // long after the notice was handled. No value means that no password is sent at all, which
  // differs from typed empty text, sent as "".
  auto join = [kind, custom, host, room, ownRoom](std::optional<std::string> password) {
    auto& g = core::globals();
    if (json::has(custom, "a")) {
      // A notice without `a` skips the version check, but an `a` that is present and yields no
      // number counts as a mismatch.
      auto version = json::numberOf(json::member(custom, "a"));
      if (!version || *version != g.appServersVersionCode) {
        alertOk("Version mismatch",
                "This server is using a different version of the app. Try another server.\n\nIf this error is "
                "persistent make sure that you are using the latest version of the app by double checking the "
                "App Store.");
        return;
      }
    }
    engine::native().setKeyboardFocus(nullptr);
    auto onJoined = [kind, room] { openServerPage(kind, room); };
    // In the simulator, and for the user's own room, the page opens without a join request.
    // Otherwise it opens only when the join hook calls `onJoined`.
    if (g.environment == "simulator" || ownRoom) {
      onJoined();
      return;
    }
    Json options = {{"room_id", room}, {"serverID", host}};
    if (password) options["password"] = *password;
    if (g.joinServer) g.joinServer("instant", options, onJoined);
  };
  if (!needsPassword(custom)) {
    join(std::nullopt);
    return;
  }
  creator::makeInputServerPasswordWindow(nullptr, [join](const std::string& typed) { join(typed); });
}

// The request callback of the friend and message routes: a failure takes the indicator down (the request
// client shows its own alert).
creator::RequestCallback withIndicator(std::function<void(const Json& answer)> onAnswer, bool keepIndicator = false) {
  // On success the indicator goes before `onAnswer` runs. With `keepIndicator` it stays up, and
  // `onAnswer` must then take it down or start a request that does. A failure takes it down in
  // both cases.
  return creator::RequestCallback(
      [onAnswer, keepIndicator](const creator::ResponseEvent& e) {
        if (!keepIndicator) engine::native().setActivityIndicator(false);
        onAnswer(engine::parseJson(e.response));
      },
      [](const creator::ResponseEvent&) { engine::native().setActivityIndicator(false); });
}

// Looks the sender up and opens `scene` for them; `extra` adds to the scene properties.
void openUser(const std::string& kind, const std::string& udid, const std::string& scene, const Json& extra,
              const std::string& effect) {
  engine::native().setActivityIndicator(true);
  creator::network_request("getUserInfoByUdid", withIndicator([kind, scene, extra, effect](const Json& answer) {
                             // An answer that is no record, or names no one, finds no one.
                             std::string found = json::text(answer, "udid");
                             // `foundMatch` counts as true when absent, so an answer with just a
                             // udid is accepted, while an explicit false is refused even with a
                             // udid.
                             if (!json::boolean(answer, "foundMatch", true) || found.empty()) {
                               alertOk("User not found", "Could not find user.");
                               return;
                             }
                             // Runs only once the user has been found: after a failed lookup the
                             // current screen stays, and so must its timers and listeners.
                             leaveCurrentScreen();
                             Json props = extra;
                             // The udid stored here, with the "pm" section passed in `extra`, is
                             // what inConversationWith later compares to recognise the open chat.
                             props["fetchUdid"] = found;
                             props["fetchNick"] = json::text(answer, "nickname");
                             props["fetchUserid"] = json::member(answer, "userid");
                             openScene(kind, scene, props, effect);
                           }),
                           {{"userUdid", udid}});
}

// Chains two requests: the friendship check, then the lookup in openUser. The indicator stays up
// between them, so the branch for a sender who is no friend has to take it down itself. An answer
// without `isFriend` counts as no friend.
void privateMessage(const std::string& kind, const Json& custom) {
  if (creator::isGameCenter() != true) return;
  std::string sender = json::text(custom, "u");
  engine::native().setActivityIndicator(true);
  creator::network_request("checkIfFriends",
                           withIndicator(
                               [kind, sender](const Json& answer) {
                                 if (json::boolean(answer, "isFriend", false)) {
                                   openUser(kind, sender, "chat", {{"section", "pm"}}, "overFromBottom");
                                   return;
                                 }
                                 engine::native().setActivityIndicator(false);
                                 alertOk("Could not get PM session",
                                         "You are no longer friends with this user and can not send private messages.");
                               },
                               true),
                           {{"user1", core::globals().udid}, {"user2", sender}});
}

// Acts on a notice by its kind: at once for "instant" and "notificationsList", on a tap for "alert".
void act(const std::string& kind, const Json& notice) {
  // runNotice makes the same test, but a banner outlives scene changes: it may be tapped after the
  // server page has opened, and the tap comes straight here.
  if (sceneward::getCurrScene() == "joinserver") return;
  Json custom = customOf(notice);
  // Kinds are compared exactly; a missing or unknown `t` matches no branch and the notice is
  // ignored.
  std::string t = json::string(custom, "t");
  if (t == "news") {
    news(notice, custom);
  } else if (t == "invite") {
    invite(kind, custom);
  } else if (t == "friendRequest") {
    openUser(kind, json::text(custom, "u"), "profile", Json::object(), "overFromRightNew");
  } else if (t == "pm") {
    privateMessage(kind, custom);
  }
}

// A message from the sender whose conversation is open is already on screen.
bool inConversationWith(const std::string& sender) {
  if (sceneward::getCurrScene() != "chat") return false;
  Json props = creator::getSceneProperties();
  return json::string(props, "section") == "pm" && json::text(props, "fetchUdid") == sender;
}

}  // namespace

// The result is a record or null, nothing else. The text {"t":"pm"} becomes a record with `t`
// "pm", while an array such as [1] becomes null.
Json customOf(const Json& notice) {
  Json custom = json::member(notice, "custom");
  if (custom.is_string()) custom = engine::parseJson(custom.get<std::string>());
  return custom.is_object() ? custom : Json();
}

bool isWebAddress(const std::string& url) {
  std::string head = url.substr(0, 8);
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  if (head.rfind("http://", 0) == 0) return url.size() > 7;
  if (head.rfind("https://", 0) == 0) return url.size() > 8;
  return false;
}

void runNotice(const std::string& kind, const Json& notice) {
  if (sceneward::getCurrScene() == "joinserver") return;
  if (kind != "alert") {
    act(kind, notice);
    return;
  }
  Json custom = customOf(notice);
  if (json::string(custom, "t") == "pm") {
    std::string sender = json::text(custom, "u");
    // Returns before the sender is recorded, so a message in the open conversation gives neither a
    // banner nor an entry in `newPMs`.
    if (inConversationWith(sender)) return;
    auto& g = core::globals();
    // Makes `newPMs` an array before the append, whatever it held. Senders are not merged: two
    // messages from one sender leave two entries.
    if (!g.newPMs.is_array()) g.newPMs = Json::array();
    g.newPMs.push_back(sender);
    creator::dispatchEvent("updateNewPMs", {{"pms", g.newPMs}});
  }
  // The callback owns a copy of the notice, as the tap may come at any later time; `act` then
  // decodes `custom` again.
  showNoticeBanner(notice, custom, [notice] { act("alert", notice); });
}

}  // namespace goToNotif

namespace notifications {
namespace {

// Takes the token from the globals, so the caller must store it there first. No response callback
// is given.
void sendPushToken() {
  const auto& g = core::globals();
  creator::network_request("addUser", nullptr,
                           {{"type", "push"},
                            {"pushtoken", g.pushtoken},
                            {"nickname", g.nickname},
                            {"appstore", g.appstore},
                            {"udid", g.udid}});
}

void onPushEvent(const engine::PushEvent& e) {
  if (auto* push = engine::rt().find<engine::Push>()) push->setBadge(0);
  if (e.type == "remoteRegistration") {
    core::globals().pushtoken = e.token;
    sendPushToken();
  } else if (e.type == "remote") {
    goToNotif::runNotice("alert", {{"alert", e.alert}, {"custom", e.custom}});
  }
}

}  // namespace

// Without a push service nothing is registered. The listener is set before the registration is
// asked for, so that a token reported at once still finds it.
void init() {
  auto* push = engine::rt().find<engine::Push>();
  if (!push) return;
  push->setListener(onPushEvent);
  push->registerForPush();
}

}  // namespace notifications
}  // namespace play
