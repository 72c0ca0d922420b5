#pragma once
// Interstitial adverts, Android only: a join or a hosting start asks through the app event "showAd"
// {adType, callback} and hands over the step to go on with; one request in `adsShowChance` shows an advert,
// and the step runs once the advert is closed or clicked, or at once when none is drawn.
#include <functional>
#include <string>

namespace play {

/// Failed shows in a row after which the waiting step runs without an advert.
constexpr int kMaxAdFailures = 5;

/// Starts the advertising service with its credentials (settings "adsAppId" and "adsAppSignature", stored
/// scrambled), switches its pre-loading on, listens to "showAd" and puts the advert in front of joins.
void setupAdverts();
/// Asks for an advert of `adType`; `callback` runs after it (or at once when the draw says no advert).
void showAd(const std::string& adType, std::function<void()> callback);

/// The draw: a whole number from 1 to n. Tests replace it to script the outcome.
using AdDraw = std::function<int(int n)>;
AdDraw& adsDraw();

/// True while no advert is in flight.
bool adReady();
/// Shows that failed in a row.
int adFailures();
/// True while a step waits for an advert.
bool adPending();

/// Tests: back to the state at start (ready, no failures, nothing pending, the random draw).
void resetAdvertsForTests();

}  // namespace play
