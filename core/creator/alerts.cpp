#include "core/creator/alerts.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

#include "core/creator/builders/display_basics.h"
#include "core/globals.h"
#include "engine/display.h"
#include "engine/runtime.h"
#include "engine/timer.h"

namespace creator {
namespace {

struct Entry {
  std::string header;
  std::string message;
  std::vector<std::string> buttons;
  std::string id;
  int alertid = 0;             // the native handle once shown
  long serial = 0;             // tells a re-used id's new entry from the old one
  engine::TimerPtr showTimer;  // pending show during a hold
  engine::ObjectPtr blocker;   // covers the screen until a held alert shows
  AlertListener listener;
};

struct Registry {
  std::map<std::string, Entry> entries;
  bool hold = false;
  long nextSerial = 1;
  std::vector<engine::TimerPtr> releases;
};

Registry& registry() {
  static Registry r;
  return r;
}

// A transparent full-screen rectangle that takes every touch and tap, so nothing under a held-back alert can be
// pressed before it appears.
engine::ObjectPtr makeBlocker() {
  auto r = makePreventTouch();
  r->id = "alertHoldBlocker";
  return r;
}

void removeBlocker(Entry& e) {
  if (e.blocker && !e.blocker->isRemoved()) e.blocker->removeSelf();
  e.blocker.reset();
}

// The entry is freed before the listener runs, so a listener that shows the same alert again gets it shown.
void complete(const std::string& id, long serial, const engine::AlertResult& result) {
  auto& entries = registry().entries;
  auto it = entries.find(id);
  if (it == entries.end() || it->second.serial != serial) return;
  AlertListener listener = std::move(it->second.listener);
  removeBlocker(it->second);
  entries.erase(it);
  if (listener) listener(result);
}

void showNow(const std::string& id, long serial) {
  auto it = registry().entries.find(id);
  if (it == registry().entries.end() || it->second.serial != serial) return;
  Entry& e = it->second;
  removeBlocker(e);
  e.showTimer.reset();
  e.alertid = engine::native().showAlert(e.header, e.message, e.buttons,
                                         [id, serial](const engine::AlertResult& r) { complete(id, serial, r); });
}

}  // namespace

std::string alertBaseId(const std::string& header) {
  std::string id;
  for (unsigned char c : header) {
    if (c != ' ') id.push_back(static_cast<char>(std::tolower(c)));
  }
  return id;
}

std::string showAlert(const std::string& header, const std::string& message, std::vector<std::string> buttons,
                      AlertListener listener) {
  Registry& reg = registry();
  std::string id = alertBaseId(header);
  // Only the alert under the base id is compared: a copy under a prefixed id does not stop another one.
  if (auto it = reg.entries.find(id); it != reg.entries.end() && it->second.message == message) return id;
  while (reg.entries.count(id)) id = "1" + id;

  long serial = reg.nextSerial++;
  Entry& e = reg.entries[id];
  e.header = header;
  e.message = message;
  e.buttons = std::move(buttons);
  e.id = id;
  e.serial = serial;
  e.listener = std::move(listener);

  if (reg.hold) {
    e.blocker = makeBlocker();
    e.showTimer = engine::timer::performWithDelay(kAlertHoldMs, [id, serial] { showNow(id, serial); });
  } else {
    showNow(id, serial);
  }
  return id;
}

void cancelAlert(const std::string& idIn) {
  const std::string id = idIn;  // the caller's string may live in the entry that goes away below
  Registry& reg = registry();
  auto it = reg.entries.find(id);
  if (it == reg.entries.end()) return;
  Entry& e = it->second;
  if (e.alertid != 0) {
    // The native dismissal completes the alert as "cancelled", which frees the entry and tells the listener.
    long serial = e.serial;
    engine::native().cancelAlert(e.alertid);
    // A native alert that was already gone completes nothing; free the entry so the id does not stay taken.
    complete(id, serial, {"cancelled", 0});
  } else {
    // Still held back: it is never shown, and its caller hears of it as a dismissal.
    engine::timer::cancel(e.showTimer);
    long serial = e.serial;
    complete(id, serial, {"cancelled", 0});
  }
  reg.hold = true;
  // Every cancel schedules its own release; the first to fire ends the hold.
  reg.releases.push_back(engine::timer::performWithDelay(kAlertHoldMs, [] {
    Registry& r = registry();
    r.hold = false;
    std::erase_if(r.releases, [](const engine::TimerPtr& t) { return !t || t->isDone(); });
  }));
}

bool isAlertOpen(const std::string& id) { return registry().entries.count(id) > 0; }

void resetAlerts() {
  Registry& reg = registry();
  for (auto& [id, e] : reg.entries) {
    engine::timer::cancel(e.showTimer);
    removeBlocker(e);
  }
  for (auto& t : reg.releases) engine::timer::cancel(t);
  reg = Registry{};
}

namespace detail {

engine::Json isGameCenter(bool prompt, std::function<void()> onDone) {
  const core::Globals& g = core::globals();
  engine::Json state = g.gamecenter;
  bool signedIn = state == true;
  if (!signedIn && prompt) {
    bool android = g.os == "Android";
    std::string service = android ? "Game Services" : "Game Center";
    std::string address = android ? "gameservices:" : "gamecenter:";
    std::string lower;
    for (unsigned char c : service) lower.push_back(static_cast<char>(std::tolower(c)));
    showAlert(service, "You need to log in to " + lower + " to use this feature.", {"Nevermind", "Log in"},
              [address, onDone = std::move(onDone)](const engine::AlertResult& r) {
                if (r.action != "clicked") return;
                if (r.index == 2) engine::native().openURL(address);
                if (onDone) onDone();
              });
  }
  return state;
}

}  // namespace detail
}  // namespace creator
