#pragma once
// The join status window and the "Joined!" alert, both driven by the app event "makeAlert".
//
// At most one window is open: "Joining server... " with a countdown from 60 s and a Cancel button, or
// "Join timed out" with an Ok button. It lies on the stage in front of the scene, tagged "nil" so scene changes
// leave it in place, and closes when the user releases its button or drags the panel away; then its callback
// runs. A later "makeAlert" removes it without the callback unless the payload asks for it.
//
// App events carry only Json, so the payload's functions (`callback`, `onJoined`) travel as handles made by
// callbackRef; the handler takes them out again.
#include <functional>
#include <memory>
#include <string>

#include "engine/display.h"
#include "engine/json.h"

namespace play {

/// Seconds the joining window counts down from (the join time-out, in seconds).
constexpr int kJoinCountdownSeconds = 60;
/// Panel height when the payload gives none.
constexpr float kJoinWindowHeight = 140;

/// Keeps `fn` and returns a handle for a function field of an app event. Null for an empty function.
engine::Json callbackRef(std::function<void()> fn);
/// Takes the function behind a handle out of keeping (empty for null, unknown or already taken handles).
std::function<void()> takeCallbackRef(const engine::Json& ref);

/// The handler of "makeAlert" {type, animation, callback, windowHeight, runPreviousCallback, onJoined}.
void makeAlert(const engine::Json& payload);
/// Adds the "makeAlert" listener to the app event bus.
void registerJoinWindowHandlers();

/// True while a join status window is open (closing by itself included).
bool joinWindowOpen();
/// "joining" or "failedtojoin" for the open window, "" when none is open.
std::string joinWindowType();
/// The open window's group, or null.
engine::GroupPtr joinWindowGroup();
/// The open window's panel (the card that moves), or null.
engine::GroupPtr joinWindowPanel();
/// Seconds still shown by the open joining window's countdown; -1 when none is open.
int joinWindowCountdown();
/// Closes the open window as a release of its button does (animated; the callback runs afterwards).
void closeJoinWindowByItself();

/// Tests: forgets the open window and every kept callback.
void resetJoinWindowsForTests();

}  // namespace play
