/*
 * Isolates app-level tests from each other and lets them play the backend. The app's modules keep
 * their state for the whole process, so it is reset on both sides of each test. Requests are read
 * back from the fake HTTP client's recorded POST bodies, which decodeRequest() splits and decodes;
 * answer() finds a pending call by that decoded name and completes it.
 */
#include "support/app_fixture.h"

#include "core/creator/alerts.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/creator/scramble.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "play/main/adverts.h"
#include "play/main/join_windows.h"
#include "play/main/session.h"
#include "play/main/signin.h"
#include "play/main/startup.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/slideView.h"
#include "ui/widgets/theme.h"

namespace test {

// A module that keeps state between tests needs its reset added here, or one test's leftovers
// reach the next.
void resetAppState() {
  core::resetGlobals();
  creator::resetRuntimeListeners();
  creator::resetAlerts();
  creator::sceneStack::restore();
  transitions::reset();
  sceneward::reset();
  sceneward::clearScenes();
  play::resetSessionForTests();
  play::resetJoinWindowsForTests();
  play::resetStartupForTests();
  play::resetSignInForTests();
  play::resetAdvertsForTests();
  slideView::reset();
  widgets::resetThemes();
}

std::string percentDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Needs two characters after the sign: "%41" becomes "A", while a cut-off "%4" is copied as it
    // is. Two characters that are not hex make stoi throw.
    if (text[i] == '%' && i + 2 < text.size()) {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::pair<std::string, engine::Json> decodeRequest(const std::string& body) {
  auto eq = body.find('=');
  std::string name = body.substr(0, eq);
  std::string text = eq == std::string::npos ? "" : percentDecode(body.substr(eq + 1));
  // Exceptions are off, so text that is not plain JSON comes back discarded and is then tried as
  // scrambled.
  engine::Json plain = engine::Json::parse(text, nullptr, false);
  if (!plain.is_discarded()) return {name, plain};
  return {name, engine::Json::parse(creator::b64unhash(text), nullptr, false)};
}

AppTest::AppTest(Harness::Options options) : h(std::move(options)) { resetAppState(); }

AppTest::~AppTest() { resetAppState(); }

std::vector<std::string> AppTest::requestNames() {
  std::vector<std::string> out;
  for (const auto& c : http().calls())
    if (c.request.method == "POST") out.push_back(decodeRequest(c.request.body).first);
  return out;
}

std::vector<std::pair<int, engine::Json>> AppTest::requests(const std::string& name) {
  std::vector<std::pair<int, engine::Json>> out;
  for (const auto& c : http().calls()) {
    if (c.request.method != "POST") continue;
    auto [n, params] = decodeRequest(c.request.body);
    if (n == name) out.emplace_back(c.id, params);
  }
  return out;
}

int AppTest::pending(const std::string& name) {
  for (const auto* c : http().pending())
    if (c->request.method == "POST" && decodeRequest(c->request.body).first == name) return c->id;
  return 0;
}

void AppTest::answer(const std::string& name, const engine::Json& body, int status) {
  int id = pending(name);
  // Ends this helper but not the calling test, which goes on without an answer.
  ASSERT_NE(id, 0) << "no pending " << name;
  // A string goes out raw: "On" is sent as On, without the quotes that dump() would add.
  http().complete(id, status, body.is_string() ? body.get<std::string>() : body.dump());
  h.frames(1);
}

std::vector<std::string> AppTest::alertTitles() {
  std::vector<std::string> out;
  for (const auto& a : native().alerts()) out.push_back(a.title);
  return out;
}

const engine::OpenAlert* AppTest::alertTitled(const std::string& title) {
  for (const auto& a : native().alerts())
    if (a.title == title) return &a;
  return nullptr;
}

}  // namespace test
