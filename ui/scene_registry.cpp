/*
 * Keeps scene modules in one map keyed by name, filled by registration and read by lookups.
 */
#include "ui/scene_registry.h"

#include <map>

namespace sceneward {
namespace {

std::map<std::string, SceneModule>& scenes() {
  static std::map<std::string, SceneModule> s;
  return s;
}

}  // namespace

void registerScene(const std::string& name, SceneModule module) { scenes()[name] = std::move(module); }

void registerScene(const std::string& name, SceneNew new_) { registerScene(name, SceneModule{std::move(new_), {}}); }

// The pointer survives later registrations, which overwrite a same-named module in place;
// clearScenes() leaves it dangling.
const SceneModule* findScene(const std::string& name) {
  auto it = scenes().find(name);
  return it == scenes().end() ? nullptr : &it->second;
}

std::vector<std::string> sceneNames() {
  std::vector<std::string> out;
  // The map iterates in key order, so no sort is needed.
  for (auto& [name, m] : scenes()) out.push_back(name);
  return out;
}

void clearScenes() { scenes().clear(); }

}  // namespace sceneward
