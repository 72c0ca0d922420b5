/*
 * Puts an advert in front of some actions and runs the caller's continuation afterwards. A join
 * request travels through the hook set in setupAdverts as a "showAd" event to showAd, which draws
 * whether to show an advert. The advert's events then come back to onAdEvent, which retries a
 * failure or releases the stored continuation. One shared AdState links these steps and holds a
 * single continuation.
 */
#include "play/main/adverts.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "core/creator/event_bus.h"
#include "core/creator/scramble.h"
#include "core/globals.h"
#include "engine/runtime.h"
#include "engine/services/ads.h"
#include "engine/services/settings.h"
#include "play/main/join.h"
#include "play/main/join_windows.h"

namespace play {
namespace {

struct AdState {
  bool ready = true;
  int failures = 0;
  std::function<void()> pending;
  bool listening = false;
};

AdState& state() {
  static AdState s;
  return s;
}

// For n = 4, rand() % 4 gives 0 to 3, so the draw is 1 to 4.
int randomDraw(int n) { return n <= 1 ? 1 : std::rand() % n + 1; }

void runPending() {
  // Emptied before the call, so a "closed" after "clicked" runs nothing twice and the continuation
  // may itself request an advert.
  auto fn = std::move(state().pending);
  state().pending = nullptr;
  if (fn) fn();
}

void onAdEvent(const engine::AdEvent& e) {
  auto& s = state();
  if (e.phase == "failed") {
    ++s.failures;
    if (s.failures < kMaxAdFailures) {
      engine::ads().show(e.type.empty() ? "interstitial" : e.type);
      return;
    }
    // Out of retries: the continuation still runs, so failed adverts don't block the player.
    s.ready = true;
    s.failures = 0;
    runPending();
  } else if (e.phase == "displayed") {
    s.ready = true;
    s.failures = 0;
  } else if (e.phase == "closed" || e.phase == "clicked") {
    runPending();
  }
}

}  // namespace

void setupAdverts() {
  auto* ads = engine::rt().find<engine::Ads>();
  if (!ads) {
    std::cout << "adverts: no advertising service" << std::endl;
    return;
  }
  auto* settings = engine::rt().find<engine::Settings>();
  std::string appId = settings ? creator::b64unhash(settings->getString("adsAppId")) : "";
  std::string signature = settings ? creator::b64unhash(settings->getString("adsAppSignature")) : "";
  ads->init(appId, signature, onAdEvent);
  ads->setCacheOn(true);
  // Repeated setup must not add a second listener, which would handle each event twice.
  if (!state().listening) {
    state().listening = true;
    creator::addRuntimeListener("showAd", [](engine::Json& e) {
      showAd(engine::json::string(e, "adType", "interstitial"), takeCallbackRef(engine::json::member(e, "callback")));
    });
  }
  showAdBeforeJoin() = [](std::function<void()> continuation) {
    creator::dispatchEvent("showAd", {{"adType", "interstitial"}, {"callback", callbackRef(std::move(continuation))}});
  };
}

void showAd(const std::string& adType, std::function<void()> callback) {
  auto& s = state();
  // A chance of 4 shows on one draw in four; zero or less counts as 1.
  int n = std::max(1, core::globals().adsShowChance);
  if (adsDraw()(n) != 1) {
    if (callback) callback();
    return;
  }
  // An advert still in flight for an earlier request: this request is dropped, as a second tap on Join is.
  if (!s.ready) return;
  s.ready = false;
  // Stored before show(), so an event raised during that call finds it.
  s.pending = std::move(callback);
  engine::ads().show(adType);
}

AdDraw& adsDraw() {
  static AdDraw draw = randomDraw;
  return draw;
}

bool adReady() { return state().ready; }
int adFailures() { return state().failures; }
bool adPending() { return static_cast<bool>(state().pending); }

void resetAdvertsForTests() {
  state() = AdState{};
  adsDraw() = randomDraw;
}

}  // namespace play
