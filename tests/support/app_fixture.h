#pragma once
// The set-up that app-level tests share: a harness with the fake platform services, the app's module state
// cleared before and after each test, and read-back of the backend requests and native alerts.
//
//   class MyTest : public test::AppTest {};
//   TEST_F(MyTest, AsksTheBackend) {
//     ...;
//     answer("getX", {{"ok", true}});
//     EXPECT_EQ(requests("getX").size(), 1u);
//   }
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/json.h"
#include "engine/services/http.h"
#include "engine/services/native.h"
#include "support/harness.h"

namespace test {

/// Clears what the app's modules keep between tests: globals, app event listeners, alerts, tweens, the scene
/// manager and its registered scenes, and the session, join, start-up, sign-in and advert state.
void resetAppState();

/// Undoes the percent-encoding of a request body.
std::string percentDecode(const std::string& text);

/// A backend request body "name=<percent-encoded JSON>" as its name and parameters; the JSON may be plain or
/// scrambled. The parameters are a discarded Json when the body holds neither.
std::pair<std::string, engine::Json> decodeRequest(const std::string& body);

/// A test with its own harness (fake services) and the app state reset around it.
class AppTest : public ::testing::Test {
 protected:
  /// Builds the harness with `options`, then resets the app state.
  explicit AppTest(Harness::Options options = {});
  /// Resets the app state before the harness goes.
  ~AppTest() override;

  /// The fake HTTP client.
  engine::FakeHttp& http() { return h.rt().get<engine::FakeHttp>(); }
  /// The fake native alerts.
  engine::FakeNative& native() { return h.rt().get<engine::FakeNative>(); }

  /// Every backend request (POST) made, as names, oldest first.
  std::vector<std::string> requestNames();
  /// The backend requests of one name, oldest first, as (call id, parameters).
  std::vector<std::pair<int, engine::Json>> requests(const std::string& name);
  /// The call id of the oldest pending request of `name`, or 0.
  int pending(const std::string& name);
  /// Answers the oldest pending request of `name` with `body` (a string as it is, else its JSON) and runs a frame.
  void answer(const std::string& name, const engine::Json& body, int status = 200);

  /// Titles of the native alerts on screen, oldest first.
  std::vector<std::string> alertTitles();
  /// The open native alert with this title, or null.
  const engine::OpenAlert* alertTitled(const std::string& title);

  /// The harness.
  Harness h;
};

}  // namespace test
