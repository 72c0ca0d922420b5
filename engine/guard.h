#pragma once
// The loop's safety net: a module's callback that throws is reported on the console with what was being
// handled, and the loop goes on with the next callback instead of ending the app.
#include <exception>
#include <string>

namespace engine {

/// Writes "engine: <what> failed: <why>" to the console (standard error).
void reportCallbackFault(const std::string& what, const char* why) noexcept;

/// Runs `body`; an exception that leaves it is reported with `describe()` (only called then) and swallowed.
/// True when the body ran to its end.
template <class Body, class Describe>
bool guarded(Body&& body, Describe&& describe) noexcept {
  try {
    body();
    return true;
  } catch (const std::exception& e) {
    reportCallbackFault(describe(), e.what());
  } catch (...) {
    reportCallbackFault(describe(), "an exception of unknown type");
  }
  return false;
}

}  // namespace engine
