// The backend's answers at start-up: the first byte picks the request (getAppInfo, checkAlert, addUser,
// updateActivity), the rest is the body the fake HTTP client completes it with. The requests before it get
// ordinary answers, so each one is reached as in a real start.
#include <cstdint>
#include <string>

#include "core/globals.h"
#include "engine/services/device.h"
#include "engine/services/http.h"
#include "play/main/main.h"
#include "servers/home.h"
#include "support/app_fixture.h"
#include "support/harness.h"

namespace {

// The oldest pending backend request of this name, or 0.
int pendingRequest(engine::FakeHttp& http, const std::string& name) {
  for (const auto* c : http.pending())
    if (c->request.method == "POST" && test::decodeRequest(c->request.body).first == name) return c->id;
  return 0;
}

// Answers `name` when it is pending and lets the app run a little.
bool answer(test::Harness& h, const std::string& name, const std::string& body) {
  auto& http = h.rt().get<engine::FakeHttp>();
  int id = pendingRequest(http, name);
  if (!id) return false;
  http.complete(id, 200, body);
  h.frames(5);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* kNames[] = {"getAppInfo", "checkAlert", "addUser", "updateActivity"};
  const int which = data[0] % 4;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);

  test::Harness h;
  test::resetAppState();
  servers::registerHomeScene();
  play::startMain();
  h.rt().get<engine::Device>().emitSystemEvent("applicationStart");
  h.frames(3);
  if (which >= 2) answer(h, "getAppInfo", "{}");
  if (which == 3) {
    answer(h, "addUser", R"({"userid":1001,"nickname":"DevPlayer"})");
    h.frames(30);
  }
  answer(h, kNames[which], body);
  h.frames(30);
  test::resetAppState();
  return 0;
}
