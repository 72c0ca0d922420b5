#include "play/main/startup.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <optional>
#include <vector>

#include "core/alert.h"
#include "core/creator/alerts.h"
#include "core/creator/app_data.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/event_bus.h"
#include "core/creator/request.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/runtime.h"
#include "engine/services/files.h"
#include "engine/services/native.h"
#include "engine/services/push.h"
#include "engine/services/settings.h"
#include "engine/timer.h"
#include "play/main/adverts.h"
#include "play/main/main.h"
#include "play/main/session.h"
#include "play/main/signin.h"
#include "play/notifications.h"
#include "ui/input_field_adapter.h"
#include "ui/sceneward.h"

namespace play {
namespace {

using engine::Json;

struct StartupState {
  bool released = false;
  std::weak_ptr<engine::DisplayObject> splash;
  // The launch notice waiting for the sign-in, and the "Logging in" alert shown meanwhile.
  bool waiting = false;
  std::string loggingInAlert;
  NoticeRouter router;
  // Watches an "Oops!" that stands in for the settings' own, so that its end still asks again.
  engine::TimerPtr retryWatch;
};

StartupState& state() {
  static StartupState s;
  return s;
}

std::vector<std::function<void()>>& sceneInstallers() {
  static std::vector<std::function<void()>> list;
  return list;
}

namespace json = engine::json;

// How often a retry of the settings looks whether the "Oops!" alert that stands for it has gone, in ms.
constexpr double kRetryCheckMs = 250;
// The longest period a setting may ask for (a day); more is read as this.
constexpr double kMaxPeriodMs = 24.0 * 60 * 60 * 1000;

// The simulator environment's stand-ins for the account fields, from the build's settings.
void applySimulatorValues() {
  auto* settings = engine::rt().find<engine::Settings>();
  if (!settings) return;
  Json values = settings->get("simulator");
  if (!values.is_object()) return;
  auto& g = core::globals();
  for (auto& [key, v] : values.items()) {
    if (key == "udid" && v.is_string())
      g.udid = v;
    else if (key == "nickname" && v.is_string())
      g.nickname = v;
    else if (key == "appToken" && v.is_string())
      g.appToken = v;
    else if (key == "pushtoken" && v.is_string())
      g.pushtoken = v;
    else if (key == "gamecenter")
      g.gamecenter = v;
    else if (key == "userid" && json::numberOf(v))
      g.userid = json::toInteger(v, g.userid);
    else if (key == "artwork" && json::numberOf(v))
      g.artwork = static_cast<int>(json::toInteger(v, g.artwork, 0, 1));
    else
      std::cout << "simulator value " << key << " is not a known field" << std::endl;
  }
}

void fadeSplash() {
  // Touches wait until the fade has ended, so nothing is tapped through the splash.
  auto blocker = creator::makePreventTouch();
  blocker->id = "splashTouchBlocker";
  sceneward::setScenewardId(*blocker, "nil");
  std::weak_ptr<engine::Rect> weakBlocker = blocker;
  engine::timer::performWithDelay(core::globals().initialSplashAnimDelay, [weakBlocker]() {
    auto s = state().splash.lock();
    if (!s || s->isRemoved()) {
      engine::remove(weakBlocker.lock());
      return;
    }
    engine::TweenParams fade;
    fade.time = kSplashFadeMs;
    fade.transition = engine::easing::outCirc;
    fade.xScale = s->xScale * kSplashFadeScale;
    fade.yScale = s->yScale * kSplashFadeScale;
    fade.alpha = 0;
    fade.onEnd = [weakBlocker, weakSplash = std::weak_ptr<engine::DisplayObject>(s)](engine::TweenEnd) {
      engine::remove(weakSplash.lock());
      engine::remove(weakBlocker.lock());
    };
    transitions::to(s, fade);
  });
}

void waitForSignIn(const Json& notice) {
  auto& s = state();
  s.waiting = true;
  engine::native().setActivityIndicator(true);
  s.loggingInAlert = creator::showAlert("Logging in", "Signing into " + providerName() + ".");
  creator::addRuntimeListener("got_gamecenter_info_static", [notice](Json& e) {
    creator::removeRuntimeListener("got_gamecenter_info_static",
                                   static_cast<int>(json::integer(e, "self_listenerid", 0, 0, INT32_MAX)));
    // A failed sign-in already ended the wait and dropped the notice.
    if (!state().waiting) return;
    stopWaitingForSignIn();
    runNotice("instant", notice);
  });
}

void showFirstScene() {
  sceneward::changeScene("home");
  auto* push = engine::rt().find<engine::Push>();
  if (!push || !push->launchNotification()) return;
  Json notice = *push->launchNotification();
  std::string t = json::string(goToNotif::customOf(notice), "t");
  if ((t == "invite" || t == "pm") && core::globals().gamecenter != true) {
    // A sign-in that has already failed sends nothing more to wait for; the notice's routes need the account.
    if (!signInFailed()) waitForSignIn(notice);
    return;
  }
  runNotice("instant", notice);
}

}  // namespace

void purgeTempImages() {
  const auto& suffixes = core::globals().imgSuffixes;
  for (const auto& name : engine::files::list(engine::BaseDir::Temporary)) {
    bool image = name.find(".png") != std::string::npos || name.find(".jpg") != std::string::npos;
    bool remove = false;
    if (image) {
      remove = suffixes.count(name.substr(0, 1)) > 0 || suffixes.count(name.substr(0, 2)) > 0;
    } else {
      remove = name.rfind("download", 0) == 0;
    }
    if (remove) engine::files::remove(name, engine::BaseDir::Temporary);
  }
}

void showSplash() {
  const auto& g = core::globals();
  engine::ObjectPtr splash =
      engine::newImageRect("Default" + g.imgSuff + ".png", engine::BaseDir::Resource, g._W, g._H);
  if (!splash) {
    // Builds without a launch image still cover the screen while the settings load.
    auto group = engine::newGroup();
    auto back = engine::newRect(0, 0, g._W, g._H, group.get());
    back->setFillColor(g.defaultBgColor);
    auto name = engine::newText(g.appname, 0, 0, creator::layout::font("bold"), 20, group.get());
    name->setFillColor(g.UIDefaultColor);
    splash = group;
  }
  splash->id = "splash";
  splash->x = g._W / 2;
  splash->y = g._H / 2;
  sceneward::setScenewardId(*splash, "nil");
  splash->toFront();
  state().splash = splash;
}

engine::ObjectPtr splash() {
  auto s = state().splash.lock();
  return s && !s->isRemoved() ? s : nullptr;
}

namespace {

void askAgainAfterOops() {
  const std::string base = creator::alertBaseId(creator::kRequestErrorHeader);
  const bool sameOpen = creator::isAlertOpen(base);
  std::string id = creator::showAlert(creator::kRequestErrorHeader, creator::kRequestErrorMessage, {"Ok"},
                                      [](const engine::AlertResult&) { sendGetAppInfo(); });
  if (!sameOpen || id != base) return;
  // An identical "Oops!" was already open (a failed announcement check, say), so the registry kept that one and
  // dropped our listener: ask again once that alert has gone, however it goes.
  auto& s = state();
  if (s.retryWatch && !s.retryWatch->isDone()) return;
  s.retryWatch = engine::timer::performWithDelay(
      kRetryCheckMs,
      [base] {
        if (creator::isAlertOpen(base)) return;
        engine::timer::cancel(state().retryWatch);
        state().retryWatch.reset();
        sendGetAppInfo();
      },
      0);
}

}  // namespace

void sendGetAppInfo() {
  const auto& g = core::globals();
  Json params = {{"environment", g.environment},
                 {"appstore", g.appstore},
                 {"os", g.environment == "simulator" ? std::string("Android") : g.os}};
  creator::RequestOptions options;
  // The alert is shown here rather than by the request client, so that its dismissal can ask again.
  options.showErrorMsg = false;
  auto retry = [](const creator::ResponseEvent&) { askAgainAfterOops(); };
  creator::network_request("getAppInfo",
                           creator::RequestCallback(
                               [retry](const creator::ResponseEvent& e) {
                                 Json answer = creator::decodeAnswer(e);
                                 if (!answer.is_object()) {
                                   // An answer that is no record holds no settings: as good as none.
                                   retry(e);
                                   return;
                                 }
                                 onAppInfo(answer);
                               },
                               retry),
                           params, options);
}

void applyAppInfo(const Json& answer) {
  auto& g = core::globals();
  // The periods and the limit keep their values when the answer has no positive number for them: an undefined
  // period would stop (or spin) the refresh and the polls. A huge value is clamped, never converted blindly.
  if (double n = json::number(answer, "backgroundRefreshTime", 0, 0, kMaxPeriodMs); n > 0) g.backgroundRefreshTime = n;
  if (int64_t n = json::integer(answer, "imageSizeLimit", 0, 0); n > 0) g.imageSizeLimit = n;
  if (double n = json::number(answer, "pmPollingTime", 0, 0, kMaxPeriodMs); n > 0) g.pmPollingTime = n;

  g.notificationHeaders = json::object(answer, "notificationHeaders");
  g.whatsHotCategories = json::array(answer, "whatsHotCategories");
  g.isGoogleResize = json::boolean(answer, "isGoogleResize", false);
  g.signInMessages = json::array(answer, "signInMessages");
  g.promoImages = json::array(answer, "promoImages");
  if (g.environment != "simulator") g.identifier = json::string(answer, "identifier");
  g.voiceFix = json::boolean(answer, "voiceFix", false);
}

void onAppInfo(const Json& answer) {
  auto& g = core::globals();
  bool simulator = g.environment == "simulator";
  applyAppInfo(answer);
  if (simulator) startBackgroundRefresh();
  if (!simulator) startEngine();
  state().released = true;
  creator::dispatchEvent("addUser");
  fadeSplash();
  showFirstScene();
}

bool registrationReleased() { return state().released; }

NoticeRouter& runNoticeHook() {
  auto& r = state().router;
  if (!r) r = goToNotif::runNotice;
  return r;
}

void runNotice(const std::string& kind, const Json& notice) {
  auto router = runNoticeHook();
  router(kind, notice);
}

bool waitingForSignIn() { return state().waiting; }

void stopWaitingForSignIn() {
  auto& s = state();
  if (!s.waiting) return;
  s.waiting = false;
  engine::native().setActivityIndicator(false);
  creator::cancelAlert(s.loggingInAlert);
  s.loggingInAlert.clear();
}

void resetStartupForTests() {
  engine::timer::cancel(state().retryWatch);
  state() = StartupState{};
}

void addSceneInstaller(std::function<void()> installer) {
  if (installer) sceneInstallers().push_back(std::move(installer));
}

void startMain() {
  // The advert draws are seeded with the time.
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  ui::installTextFieldForInputWindows();
  // The shared state with its clients; in the simulator, the stand-in account values.
  auto& g = core::loadGlobals();
  if (g.environment == "simulator") applySimulatorValues();
  // Cached images of the previous run.
  purgeTempImages();
  // Adverts exist on Android only.
  if (g.os == "Android") setupAdverts();
  notifications::init();
  // The session controller: its app-event, signalling and plug-in listeners, and joinServer.
  registerSessionHandlers();
  plantJoinServer();
  // Start, resume and close of the application.
  registerSystemEvents();
  // The scenes, then the splash above the scene manager's layers.
  for (auto& install : sceneInstallers()) install();
  sceneward::load();
  showSplash();
  // The app data and a fresh scene-property stack.
  creator::makeAppData();
  g.appdata = creator::readAppData().value_or(creator::defaultAppData());
  creator::sceneStack::restore();
  // The server settings, and the announcement right after, not waiting for the settings.
  sendGetAppInfo();
  alert::checkAlert(json::has(g.appdata, "alerts") ? json::member(g.appdata, "alerts") : Json(""));
}

}  // namespace play
