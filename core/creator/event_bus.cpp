#include "core/creator/event_bus.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <map>
#include <vector>

namespace creator {
namespace {

// Each registration carries an id that never changes, so a dispatch can follow its listeners while positions
// shift under it: the walk is over the ids present when it began, each looked up afresh before its call.
struct Entry {
  uint64_t id;
  RuntimeListener fn;
};

struct Store {
  std::map<std::string, std::vector<Entry>> runtimeListeners;
  uint64_t nextId = 1;
};

Store& store() {
  static Store s;
  return s;
}

}  // namespace

int addRuntimeListener(const std::string& name, RuntimeListener listener) {
  auto& s = store();
  auto& list = s.runtimeListeners[name];
  list.push_back({s.nextId++, std::move(listener)});
  return static_cast<int>(list.size());
}

void removeRuntimeListener(const std::string& name, std::optional<int> position) {
  auto& listeners = store().runtimeListeners;
  auto it = listeners.find(name);
  if (it == listeners.end()) return;
  if (!position) {
    listeners.erase(it);
    return;
  }
  auto& list = it->second;
  if (*position < 1 || *position > static_cast<int>(list.size())) return;
  list.erase(list.begin() + (*position - 1));
}

engine::Json dispatchEvent(const std::string& name, engine::Json event) {
  if (event.is_null()) event = engine::Json::object();
  if (!event.is_object()) {
    std::cout << "dispatchEvent(" << name << "): the event is not a record; dispatching an empty one" << std::endl;
    event = engine::Json::object();
  }
  if (!event.contains("name")) event["name"] = name;

  auto& listeners = store().runtimeListeners;
  auto it = listeners.find(name);
  if (it == listeners.end() || it->second.empty()) return event;

  std::vector<uint64_t> ids;
  ids.reserve(it->second.size());
  for (const auto& e : it->second) ids.push_back(e.id);

  for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
    // The list may have been dropped or changed by the previous listener: look everything up again.
    auto cur = listeners.find(name);
    if (cur == listeners.end()) break;
    auto& list = cur->second;
    auto pos = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.id == *id; });
    if (pos == list.end()) continue;
    event["self_listenerid"] = static_cast<int>(pos - list.begin()) + 1;
    // A copy, so that a listener removing itself does not destroy the function it is running in.
    RuntimeListener fn = pos->fn;
    if (fn) fn(event);
  }
  return event;
}

std::size_t runtimeListenerCount(const std::string& name) {
  auto& listeners = store().runtimeListeners;
  auto it = listeners.find(name);
  return it == listeners.end() ? 0 : it->second.size();
}

void resetRuntimeListeners() { store().runtimeListeners.clear(); }

}  // namespace creator
