#pragma once
// The game-network sign-in and the background refresh. At every application start and resume the player is
// signed in with the platform's game network and registered with the backend (addUser); the answer is the
// signed-in account. The first answer starts the background refresh, which sends updateActivity every
// backgroundRefreshTime ms and spreads friends, presence, bans and unread messages over the app event bus.
#include <functional>
#include <string>

#include "engine/json.h"
#include "engine/services/device.h"

namespace play {

/// The period used when the server gave none that is positive, in ms.
constexpr double kFallbackRefreshMs = 30000;
/// Timings of the banner shown when the backend found the user's name in the other app, in ms.
constexpr double kImportBannerInMs = 2000;
constexpr double kImportBannerOutMs = 5000;
constexpr double kImportBannerSlideMs = 400;

/// The game network's provider id: "google" when `os` is "Android", else "gamecenter".
std::string providerId();
/// Its name for people: "Game Services" or "Game Center".
std::string providerName();

/// Listens to the application's life-cycle events (start, resume, close).
void registerSystemEvents();
/// The life-cycle handler: start and resume sign in and clear the badge (a resume also silences the failure
/// alert from then on); close sends "join.close" while joined to an instant server.
void onSystemEvent(const engine::SystemEvent& event);
/// Starts one sign-in with the game network.
void startSignIn();
/// Handles an addUser answer (exposed for tests): stores the account, dispatches "got_gamecenter_info" and
/// "got_gamecenter_info_static", and starts the background refresh the first time.
void onAddUserAnswer(const engine::Json& answer, const std::string& playerId);

/// Starts the background refresh, once per run: the "fetchMenuFriendsStatus" listener, the repeating timer
/// (globals().backgroundRefreshT) and one refresh at once.
void startBackgroundRefresh();
/// Sends one updateActivity; its answer is spread over the bus, then `after` runs (when given).
void runRefresh(std::function<void()> after = nullptr);
/// Stores an updateActivity answer and dispatches "updateUsersList", "updateNewPMs" and "newLoggedInUser".
void onRefreshAnswer(const engine::Json& answer);

/// True when the latest sign-in ended without an account (signed out, a login error, a failed addUser) and no
/// new one has started since.
bool signInFailed();

/// The account's avatar code (also kept in the shared state where it has the field).
const std::string& avatarCode();

/// Tests: forgets the failure-alert flag, the avatar code and that the system listener was added (the runtime
/// that held it is gone).
void resetSignInForTests();

}  // namespace play
