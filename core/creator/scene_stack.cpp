#include "core/creator/scene_stack.h"

#include <array>
#include <iostream>
#include <optional>

namespace creator {
namespace {

using engine::Json;

struct KeySpec {
  const char* name;
  std::optional<Json> (*start)();     // the stack's only element after restore, if any
  std::optional<Json> (*fallback)();  // what an emptied stack takes again, if anything
};

std::optional<Json> none() { return std::nullopt; }
std::optional<Json> falseValue() { return Json(false); }
std::optional<Json> emptyText() { return Json(""); }
std::optional<Json> emptyRecord() { return Json::object(); }
std::optional<Json> home() { return Json("home"); }
std::optional<Json> homeLabel() { return Json("HOME"); }
std::optional<Json> zero() { return Json(0); }
std::optional<Json> all() { return Json("all"); }
std::optional<Json> thirty() { return Json(30); }

constexpr std::array<KeySpec, 14> kKeys{{
    {"additionalSectionData", none, none},
    {"isSearchActive", falseValue, falseValue},
    {"searchString", emptyText, emptyText},
    {"fetchUserid", none, none},
    {"sortOptions", emptyRecord, emptyRecord},
    {"prevScene", none, none},
    // The PocketMine page's title starts absent but comes back as "HOME" once popped empty.
    {"pageLabel", none, homeLabel},
    {"fetchUdid", none, none},
    {"fetchNick", none, none},
    {"section", home, home},
    {"server", none, none},
    {"start", zero, zero},
    {"sort", all, all},
    {"pop", thirty, thirty},
}};

using Stacks = std::array<std::vector<Json>, kKeys.size()>;

Stacks makeRestored() {
  Stacks s;
  for (size_t i = 0; i < kKeys.size(); ++i) {
    if (auto v = kKeys[i].start()) s[i].push_back(std::move(*v));
  }
  return s;
}

Stacks& stacks() {
  static Stacks s = makeRestored();
  return s;
}

int indexOf(const std::string& key) {
  for (size_t i = 0; i < kKeys.size(); ++i) {
    if (key == kKeys[i].name) return static_cast<int>(i);
  }
  return -1;
}

// Unknown keys are a bug in the calling screen; say so and carry on rather than take the app down.
int checkedIndex(const std::string& key, const char* op) {
  int i = indexOf(key);
  if (i < 0) std::cout << "sceneStack." << op << ": unknown key \"" << key << "\" ignored" << std::endl;
  return i;
}

bool isRecord(const Json& values, const char* op) {
  if (values.is_object()) return true;
  if (!values.is_null()) std::cout << "sceneStack." << op << ": expected a record of keys, ignored" << std::endl;
  return false;
}

}  // namespace

namespace sceneStack {

void restore() { stacks() = makeRestored(); }

void insert(const Json& values) {
  if (!isRecord(values, "insert")) return;
  for (const auto& [key, value] : values.items()) {
    int i = checkedIndex(key, "insert");
    if (i < 0 || value.is_null()) continue;
    stacks()[i].push_back(value);
  }
}

void update(const Json& values) {
  if (!isRecord(values, "update")) return;
  for (const auto& [key, value] : values.items()) {
    int i = checkedIndex(key, "update");
    if (i < 0 || value.is_null()) continue;
    auto& stack = stacks()[i];
    if (stack.empty()) {
      stack.push_back(value);
    } else {
      stack.back() = value;
    }
  }
}

void remove(const std::vector<std::string>& keys) {
  for (const auto& key : keys) {
    int i = checkedIndex(key, "remove");
    if (i < 0) continue;
    auto& stack = stacks()[i];
    if (!stack.empty()) stack.pop_back();
    if (stack.empty()) {
      if (auto v = kKeys[i].fallback()) stack.push_back(std::move(*v));
    }
  }
}

std::vector<Json> stackOf(const std::string& key) {
  int i = indexOf(key);
  return i < 0 ? std::vector<Json>{} : stacks()[i];
}

}  // namespace sceneStack

Json getSceneProperties() {
  Json props = Json::object();
  for (size_t i = 0; i < kKeys.size(); ++i) {
    const auto& stack = stacks()[i];
    if (!stack.empty()) props[kKeys[i].name] = stack.back();
  }
  return props;
}

}  // namespace creator
