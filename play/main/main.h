#pragma once
// The app's entry: one call brings the app up on the runtime that the shell has made and given its services.
#include <functional>

namespace play {

/// Runs the start-up sequence: the shared state, the purge of cached images, adverts (Android), the game
/// network sign-in, push registration, the session controller's listeners, the splash, the app data, the
/// request for the server settings and the announcement check. The first scene follows the settings' answer.
/// The shell delivers the application-start event after this returns.
void startMain();

/// Adds a function that registers scenes in the scene registry; startMain runs every one of them before the
/// first scene change. The executable adds the app's screens this way, since the screen layers sit above this
/// one.
void addSceneInstaller(std::function<void()> installer);

}  // namespace play
