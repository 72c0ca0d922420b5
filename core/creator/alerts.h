#pragma once
// Every native alert of the app goes through this registry: an alert is not shown a second time while the same
// one is open, every open alert has an id it can be dismissed by, and new alerts are held back for a moment
// after such a dismissal. On top sits the sign-in guard.
#include <concepts>
#include <functional>
#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/services/native.h"

namespace creator {

/// Told how an alert ended: action "clicked" with the 1-based button `index`, or "cancelled".
using AlertListener = std::function<void(const engine::AlertResult&)>;

/// How long new alerts are held back after a cancelAlert, in ms.
constexpr double kAlertHoldMs = 400;

/// Shows a native alert and returns the id it is registered under. While an alert with the same header (blanks
/// removed, lower case) and the same message is open under that base id, nothing is shown and the base id is
/// returned. During the hold after a cancelAlert the alert is registered at once but shown 400 ms later, behind
/// a touch blocker. The listener runs after the entry is freed.
std::string showAlert(const std::string& header, const std::string& message = "", std::vector<std::string> buttons = {},
                      AlertListener listener = nullptr);

/// Dismisses the alert registered under `id` (its listener is told "cancelled") and starts the 400 ms hold. An
/// alert still held back is not shown at all. An id with nothing registered does nothing.
void cancelAlert(const std::string& id);

/// The id an alert of this header is registered under first: the header without blanks, in lower case.
std::string alertBaseId(const std::string& header);

/// True while an alert is registered under `id` (shown or held back).
bool isAlertOpen(const std::string& id);

/// Tests: forgets every registered alert and the hold (does not touch the native alerts).
void resetAlerts();

namespace detail {
engine::Json isGameCenter(bool prompt, std::function<void()> onDone);
}

/// The sign-in guard. Returns the sign-in state (false, "loading" or true; only true is signed in). When no one
/// is signed in it offers the platform's game network ("Nevermind" / "Log in"); `onDone` runs after either
/// button.
inline engine::Json isGameCenter(std::function<void()> onDone) { return detail::isGameCenter(true, std::move(onDone)); }
/// The same with no follow-up; isGameCenter(false) only tests and shows nothing.
template <class T>
requires std::same_as<T, bool> engine::Json isGameCenter(T prompt) { return detail::isGameCenter(prompt, nullptr); }
/// The same as isGameCenter(true).
inline engine::Json isGameCenter() { return detail::isGameCenter(true, nullptr); }

}  // namespace creator
