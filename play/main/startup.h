#pragma once
// Start-up: what runs between the launch and the first scene. The server settings arrive with the answer to
// getAppInfo; until then the splash stays, the plug-in's engine is not started and the sign-in's backend
// registration is held. The answer fills the settings, starts the engine, releases the registration, fades
// the splash and shows "home", then routes the notice the app was launched from, if any.
#include <functional>
#include <string>

#include "engine/display.h"
#include "engine/json.h"

namespace play {

/// How long the splash fade takes, in ms (it starts `initialSplashAnimDelay` after the settings arrived).
constexpr double kSplashFadeMs = 700;
/// How much the splash grows while it fades.
constexpr float kSplashFadeScale = 1.2f;

/// Deletes the cached images of the previous run from the temporary directory: a ".png" or ".jpg" file whose
/// first one or two characters are a cache prefix of `imgSuffixes`, and any file whose name begins with
/// "download". Everything else stays.
void purgeTempImages();

/// Puts the splash image up, in front of everything on the stage.
void showSplash();
/// The splash while it is up, else null.
engine::ObjectPtr splash();

/// Sends getAppInfo {environment, appstore, os}. A failure (or an answer that is no record) shows "Oops!"; when
/// the user dismisses it the settings are asked for again, so the app never stays on the splash. When an
/// identical "Oops!" is already open (another request failed first), the dismissal of that one asks again.
void sendGetAppInfo();
/// Stores the server settings of an answer in the shared state. A key missing from the answer clears its
/// field, except the periods and the limit (`backgroundRefreshTime`, `pmPollingTime`, `imageSizeLimit`), which
/// keep their values rather than go undefined; `identifier` is not stored in the simulator environment.
void applyAppInfo(const engine::Json& answer);
/// Everything the settings' answer does: applyAppInfo, the engine start, the release of the held registration,
/// the splash fade and the first scene.
void onAppInfo(const engine::Json& answer);

/// True once the settings have been applied: from then on the sign-in sends its registration at once.
bool registrationReleased();

/// Routes a notice ("instant" for the notice the app was launched from). Start-up calls it through this hook;
/// the notification router plants itself here. The built-in handler shows the "News!" alert of a news notice
/// and logs every other kind.
using NoticeRouter = std::function<void(const std::string& kind, const engine::Json& notice)>;
NoticeRouter& runNoticeHook();
/// Calls the hook.
void runNotice(const std::string& kind, const engine::Json& notice);

/// True while a launch notice waits for the sign-in (the activity indicator and "Logging in" are up).
bool waitingForSignIn();
/// Ends the wait for the sign-in: the indicator and "Logging in" go. Called by the sign-in when it ends without
/// an account, so the notice that waited is dropped (its routes need the account).
void stopWaitingForSignIn();

/// Tests: forgets the release flag, the splash, a pending wait and the notice hook.
void resetStartupForTests();

}  // namespace play
