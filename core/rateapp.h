#pragma once
// The rate-the-app prompt: every scene visit counts one, and at set counts the user is asked to rate the app
// in the store, until the user agrees.
#include <cstdint>

namespace rateapp {

/// The message of the prompt.
inline constexpr const char* kRateMessage =
    "If you find this app helpful, please help us out by rating it on the store. It would help us a lot!";

/// The counter stops here (a count that is never due); a stored count beyond it is read as this.
inline constexpr int64_t kMaxChecks = 999'999'999;

/// True when the visit with this count shows the prompt: 10, 30, 70 and every multiple of 100.
bool isPromptDue(int64_t checks);

/// Counts one visit (in the app data's `rateApp2`) and shows the prompt when it is due. Does nothing once the
/// user has chosen to rate.
void checkHasRated();

}  // namespace rateapp
