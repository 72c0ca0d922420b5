#include "play/main/startup.h"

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
#include "play/main/signin.h"
#include "ui/input_field_adapter.h"
#include "ui/sceneward.h"
#include "play/main/session.h"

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
};

StartupState& state() {
  static StartupState s;
  return s;
}

std::vector<std::function<void()>>& sceneInstallers() {
  static std::vector<std::function<void()>> list;
  return list;
}

std::optional<double> numberOf(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) {
    try {
      size_t used = 0;
      const std::string& s = v.get_ref<const std::string&>();
      double d = std::stod(s, &used);
      if (used == s.size()) return d;
    } catch (...) {
    }
  }
  return std::nullopt;
}

Json decodedCustom(const Json& notice) {
  Json custom = notice.is_object() ? notice.value("custom", Json()) : Json();
  if (custom.is_string()) custom = Json::parse(custom.get<std::string>(), nullptr, false);
  return custom.is_object() ? custom : Json();
}

std::string textOf(const Json& record, const char* key) {
  if (!record.is_object()) return "";
  auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : "";
}

void builtInRunNotice(const std::string& kind, const Json& notice) {
  if (sceneward::getCurrScene() == "joinserver") return;
  Json custom = decodedCustom(notice);
  std::string t = textOf(custom, "t");
  if (t == "news") {
    std::string message = notice.contains("alert") ? textOf(notice, "alert") : textOf(notice, "message");
    std::string url = textOf(custom, "url");
    if (!url.empty()) {
      creator::showAlert("News!", message, {"Later", "Check it out!"}, [url](const engine::AlertResult& r) {
        if (r.action == "clicked" && r.index == 2) engine::native().openURL(url);
      });
    } else {
      creator::showAlert("News!", message, {"Got it!"});
    }
    return;
  }
  std::cout << "notice of kind \"" << t << "\" (" << kind << ") is not routed in this build" << std::endl;
}

// Step 3 of loading in the simulator environment: the build's test values for the shared state.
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
    else if (key == "userid" && numberOf(v))
      g.userid = static_cast<int64_t>(*numberOf(v));
    else if (key == "artwork" && numberOf(v))
      g.artwork = static_cast<int>(*numberOf(v));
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
    creator::removeRuntimeListener("got_gamecenter_info_static", e.value("self_listenerid", 0));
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
  std::string t = textOf(decodedCustom(notice), "t");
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

void sendGetAppInfo() {
  const auto& g = core::globals();
  Json params = {{"environment", g.environment},
                 {"appstore", g.appstore},
                 {"os", g.environment == "simulator" ? std::string("Android") : g.os}};
  creator::RequestOptions options;
  // The alert is shown here rather than by the request client, so that its dismissal can ask again.
  options.showErrorMsg = false;
  auto retry = [](const creator::ResponseEvent&) {
    creator::showAlert(creator::kRequestErrorHeader, creator::kRequestErrorMessage, {"Ok"},
                       [](const engine::AlertResult&) { sendGetAppInfo(); });
  };
  creator::network_request("getAppInfo",
                           creator::RequestCallback(
                               [retry](const creator::ResponseEvent& e) {
                                 Json answer = Json::parse(e.response, nullptr, false);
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
  // The periods and the limit keep their values when the answer has no number for them: an undefined period
  // would stop (or spin) the refresh and the polls.
  if (auto n = numberOf(answer.value("backgroundRefreshTime", Json())); n && *n > 0) g.backgroundRefreshTime = *n;
  if (auto n = numberOf(answer.value("imageSizeLimit", Json())); n && *n > 0)
    g.imageSizeLimit = static_cast<int64_t>(*n);
  if (auto n = numberOf(answer.value("pmPollingTime", Json())); n && *n > 0) g.pmPollingTime = *n;

  auto objectOr = [&](const char* key) {
    Json v = answer.value(key, Json());
    return v.is_object() ? v : Json::object();
  };
  auto arrayOr = [&](const char* key) {
    Json v = answer.value(key, Json());
    return v.is_array() ? v : Json::array();
  };
  g.notificationHeaders = objectOr("notificationHeaders");
  g.whatsHotCategories = arrayOr("whatsHotCategories");
  g.isGoogleResize = answer.value("isGoogleResize", Json()) == true;
  g.signInMessages = arrayOr("signInMessages");
  g.promoImages = arrayOr("promoImages");
  if (g.environment != "simulator") g.identifier = textOf(answer, "identifier");
  g.voiceFix = answer.value("voiceFix", Json()) == true;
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
  if (!r) r = builtInRunNotice;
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

void resetStartupForTests() { state() = StartupState{}; }

void addSceneInstaller(std::function<void()> installer) {
  if (installer) sceneInstallers().push_back(std::move(installer));
}

void startMain() {
  // 1. Seed the draws (adverts) with the time.
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  ui::installTextFieldForInputWindows();
  // 2-3. The shared state with its clients; the simulator's test values.
  auto& g = core::loadGlobals();
  if (g.environment == "simulator") applySimulatorValues();
  // 5. Cached images of the previous run.
  purgeTempImages();
  // 6. Adverts, Android only.
  if (g.os == "Android") setupAdverts();
    // 8-10. The session controller: its app-event, signalling and plug-in listeners, and joinServer.
  registerSessionHandlers();
  plantJoinServer();
  // 11. Start, resume and close of the application.
  registerSystemEvents();
  // 12. The splash, above the scene manager's layers.
  for (auto& install : sceneInstallers()) install();
  sceneward::load();
  showSplash();
  // 13-14. The app data and a fresh scene-property stack.
  creator::makeAppData();
  g.appdata = creator::readAppData().value_or(creator::defaultAppData());
  creator::sceneStack::restore();
  // 15-16. The server settings, and the announcement right after (not waiting for the settings).
  sendGetAppInfo();
  alert::checkAlert(g.appdata.value("alerts", Json("")));
}

}  // namespace play
