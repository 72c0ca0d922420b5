#pragma once
// Waiting on the in-process development peers from an end-to-end test.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/services/native.h"
#include "support/harness.h"

namespace test::e2e {

/// Runs frames until `done` holds or 10 s of real time have passed. The frames keep virtual time where it is,
/// so waiting for the peers never moves the app towards its own time-outs.
inline bool waitFor(Harness& h, const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    h.rt().stepAt(h.rt().now());
    std::this_thread::yield();
  }
  return true;
}

/// True when an alert titled `title` has been shown.
inline bool alertShown(Harness& h, const std::string& title) {
  for (const auto& a : h.rt().get<engine::FakeNative>().alerts())
    if (a.title == title) return true;
  return false;
}

}  // namespace test::e2e
