#include "play/main/signin.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>

#include "core/creator/alerts.h"
#include "core/creator/event_bus.h"
#include "core/creator/request.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "core/signal.h"
#include "core/transitions.h"
#include "engine/display.h"
#include "engine/runtime.h"
#include "engine/services/gamenet.h"
#include "engine/services/native.h"
#include "engine/services/push.h"
#include "engine/timer.h"
#include "play/main/join_windows.h"
#include "play/main/startup.h"
#include "ui/sceneward.h"

namespace play {
namespace {

using engine::Json;

struct SignInState {
  bool failureAlert = true;  // on at launch, off from the first resume on
  int systemListenerId = 0;
  bool lastAttemptFailed = false;  // the latest sign-in ended without an account
};

SignInState& state() {
  static SignInState s;
  return s;
}

void storeAvatarCode(core::Globals& g, const std::string& code) { g.avatar_code = code; }

namespace json = engine::json;

// A numeric account field: kept when the answer lacks it or has no number there, clamped to the field's range.
template <class T>
void storeNumber(const Json& answer, const char* key, T& field) {
  if (!json::has(answer, key)) return;
  field =
      static_cast<T>(json::integer(answer, key, field, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Another player took the device's account while a later scene shows: start again from the home page.
void identityReset() {
  engine::native().setActivityIndicator(false);
  engine::native().setKeyboardFocus(nullptr);
  creator::sceneStack::restore();
  creator::dispatchEvent("clearLocalTimersAndListeners");
  sceneward::changeScene("home");
}

void signInEndedWithoutAccount() {
  state().lastAttemptFailed = true;
  stopWaitingForSignIn();
}

void onSignedOut() {
  auto& g = core::globals();
  std::string old = g.udid;
  g.gamecenter = false;
  g.udid = "";
  g.nickname = "";
  storeAvatarCode(g, "");
  if (!old.empty() && g.session > 1) identityReset();
  if (state().failureAlert) {
    std::string name = providerName();
    creator::showAlert(name, "In order to use some of the features of the app, please log in to " + lower(name) + ".",
                       {"Ok"});
  }
  signInEndedWithoutAccount();
}

void sendAddUser(const std::string& playerId, const std::string& alias) {
  const auto& g = core::globals();
  Json params = {{"type", "gamecenter"},
                 {"udid", playerId},
                 {"appstore", g.appstore},
                 {"nickname", alias},
                 {"pushtoken", g.pushtoken}};
  creator::RequestOptions options;
  options.dontCheckSession = true;
  creator::network_request(
      "addUser",
      creator::RequestCallback(
          [playerId](const creator::ResponseEvent& e) {
            Json answer = creator::decodeAnswer(e);
            if (!answer.is_object()) {
              std::cout << "addUser: the answer is not a record" << std::endl;
              signInEndedWithoutAccount();
              return;
            }
            onAddUserAnswer(answer, playerId);
          },
          // gamecenter stays "loading" until the next resume; a launch notice must not wait for it meanwhile.
          [](const creator::ResponseEvent&) { signInEndedWithoutAccount(); }),
      params, options);
}

void registerPlayer(const std::string& playerId, const std::string& alias) {
  core::globals().gamecenter = "loading";
  if (registrationReleased()) {
    sendAddUser(playerId, alias);
    return;
  }
  // Held until the server settings are in; every held registration is sent at the release.
  creator::addRuntimeListener("addUser", [playerId, alias](Json& e) {
    creator::removeRuntimeListener("addUser", static_cast<int>(json::integer(e, "self_listenerid", 0, 0, INT32_MAX)));
    sendAddUser(playerId, alias);
  });
}

void askForLocalPlayer() {
  engine::gameNetwork().requestLocalPlayer([](const engine::GameNetEvent& e) {
    if (e.isError || e.playerID.empty()) {
      onSignedOut();
      return;
    }
    registerPlayer(e.playerID, e.alias);
  });
}

void showImportBanner() {
  const auto& g = core::globals();
  float w = 312, h = 48 * g.scaleFrom320;
  auto banner = engine::newImageRect("importedUsername.png", engine::BaseDir::Resource, w, h);
  if (!banner) {
    std::cout << "sign-in: no importedUsername.png to show" << std::endl;
    return;
  }
  banner->id = "importedUsernameBanner";
  sceneward::setScenewardId(*banner, "nil");
  float scale = std::min(1.f, (g._W - 20) / w);
  banner->xScale = banner->yScale = scale;
  banner->anchorX = 1;
  banner->anchorY = 0;
  float rest = g._W, away = g._W + w * scale;
  banner->x = away;
  banner->y = 100;
  engine::WeakObject weak = banner;
  engine::timer::performWithDelay(kImportBannerInMs, [weak, rest]() {
    auto b = weak.lock();
    if (!b || b->isRemoved()) return;
    engine::TweenParams in;
    in.time = kImportBannerSlideMs;
    in.transition = engine::easing::outCubic;
    in.x = rest;
    transitions::to(b, in);
  });
  engine::timer::performWithDelay(kImportBannerOutMs, [weak, away]() {
    auto b = weak.lock();
    if (!b || b->isRemoved()) return;
    engine::TweenParams out;
    out.time = kImportBannerSlideMs;
    out.transition = engine::easing::outCubic;
    out.x = away;
    out.onComplete = [](const engine::ObjectPtr& o) { engine::remove(o); };
    transitions::to(b, out);
  });
}

}  // namespace

std::string providerId() { return core::globals().os == "Android" ? "google" : "gamecenter"; }
std::string providerName() { return core::globals().os == "Android" ? "Game Services" : "Game Center"; }

void registerSystemEvents() {
  auto& s = state();
  if (s.systemListenerId) return;
  s.systemListenerId = engine::device().addSystemListener(onSystemEvent);
}

void onSystemEvent(const engine::SystemEvent& event) {
  auto clearBadge = [] {
    if (auto* push = engine::rt().find<engine::Push>()) push->setBadge(0);
  };
  if (event.type == "applicationStart") {
    startSignIn();
    clearBadge();
  } else if (event.type == "applicationResume") {
    state().failureAlert = false;
    clearBadge();
    startSignIn();
  } else if (event.type == "applicationExit") {
    auto& g = core::globals();
    if (g.joinedServer == "instant" && g.signal) g.signal->sendMessage("join.close", {{"gcid", g.udid}});
  }
}

void startSignIn() {
  state().lastAttemptFailed = false;
  engine::gameNetwork().init(providerId(), [](const engine::GameNetEvent& e) {
    if (e.type != "init") return;
    if (e.isError || !e.data) {
      onSignedOut();
      return;
    }
    if (core::globals().os == "Android") {
      engine::gameNetwork().login([](const engine::GameNetEvent& login) {
        // A login that ends in an error leaves the user signed out, without an alert.
        if (login.isError) {
          signInEndedWithoutAccount();
          return;
        }
        askForLocalPlayer();
      });
    } else {
      askForLocalPlayer();
    }
  });
}

void onAddUserAnswer(const Json& answer, const std::string& playerId) {
  auto& g = core::globals();
  storeNumber(answer, "userSignInMessage", g.userSignInMessage);
  storeNumber(answer, "onlineIndicator", g.onlineIndicator);
  storeNumber(answer, "artwork", g.artwork);
  storeNumber(answer, "userid", g.userid);
  // The maps are read as maps whatever the answer holds, so their readers need no checks of their own.
  g.favInstantServers = json::object(answer, "favInstantServers");
  g.serversBanned = json::object(answer, "serversBanned");
  g.userFriends = json::object(answer, "userFriends");
  g.nickname = json::string(answer, "nickname", g.nickname);
  storeAvatarCode(g, json::string(answer, "avatar"));
  g.gamecenter = true;
  state().lastAttemptFailed = false;

  if (json::boolean(answer, "brindlewickUsernameFound", false)) showImportBanner();

  std::string old = g.udid;
  g.udid = playerId;
  if (!old.empty() && old != playerId && g.session > 1) identityReset();

  creator::dispatchEvent("got_gamecenter_info");
  creator::dispatchEvent("got_gamecenter_info_static");
  if (g.onlineFriends == "loading") {
    creator::dispatchEvent("updateUsersList", {{"users", "loading"}, {"usersType", "friends"}});
  }
  if (!g.backgroundRefreshT) startBackgroundRefresh();
}

void startBackgroundRefresh() {
  auto& g = core::globals();
  if (g.backgroundRefreshT) return;
  creator::addRuntimeListener("fetchMenuFriendsStatus",
                              [](Json& e) { runRefresh(takeCallbackRef(json::member(e, "callback"))); });
  // A period the server left out or gave as no positive number would spin the refresh every frame.
  double period = g.backgroundRefreshTime > 0 ? g.backgroundRefreshTime : kFallbackRefreshMs;
  g.backgroundRefreshT = engine::timer::performWithDelay(
      period, [] { runRefresh(); }, 0);
  runRefresh();
}

void runRefresh(std::function<void()> after) {
  creator::RequestOptions options;
  options.showErrorMsg = false;
  options.dontCheckSession = true;
  creator::network_request(
      "updateActivity",
      [after](const creator::ResponseEvent& e) {
        onRefreshAnswer(creator::decodeAnswer(e));
        if (after) after();
      },
      {{"udid", core::globals().udid}}, options);
}

void onRefreshAnswer(const Json& answer) {
  // An answer that is no record changes nothing, as a failed refresh does; the next period tries again.
  if (!answer.is_object()) return;
  auto& g = core::globals();
  // Lists and maps of another kind are read as empty ones, so no listener meets a surprise.
  Json friends = json::array(answer, "friends");
  Json pms = json::array(answer, "pms");
  if (json::has(answer, "serversBanned")) g.serversBanned = json::object(answer, "serversBanned");
  if (json::has(answer, "friends")) g.onlineFriends = friends;
  if (json::has(answer, "userFriends")) g.userFriends = json::object(answer, "userFriends");
  if (json::has(answer, "pms")) g.newPMs = pms;
  creator::dispatchEvent("updateUsersList", {{"users", friends}, {"usersType", "friends"}});
  creator::dispatchEvent("updateNewPMs", {{"pms", pms}});
  creator::dispatchEvent("newLoggedInUser", {{"userLoggedIn", json::array(answer, "userLoggedIn")}});
}

const std::string& avatarCode() { return core::globals().avatar_code; }

bool signInFailed() { return state().lastAttemptFailed; }

void resetSignInForTests() { state() = SignInState{}; }

}  // namespace play
