#pragma once
// The compiled-in list of scenes: the only way a scene is made from its name. A name from outside the app (a
// promotion or a push names one) can only pick a scene that is here; any other name is refused.
//
// Scenes are registered from one list: the start-up code calls registerScene for every screen of the app
// before the first change. (Registration from static objects in each scene's file is not used: the screens
// live in static libraries, and the linker drops an object file that nothing else refers to.)
#include <functional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/json.h"

namespace sceneward {

/// A scene's `new_`: builds the scene's root display group afresh for one visit. params are the change's
/// parameters (the app's scenes read the scene-property stack instead).
using SceneNew = std::function<engine::ObjectPtr(const engine::Json& params)>;

/// A scene as the registry holds it.
struct SceneModule {
  /// Builds the scene's root group.
  SceneNew new_;
  /// The module's top-level code: runs when the scene is loaded and again after the scene manager dropped it
  /// from its cache. May be empty.
  std::function<void()> load;
};

/// Adds (or replaces) the scene `name`.
void registerScene(const std::string& name, SceneModule module);
/// Shorthand for a scene that has only `new_`.
void registerScene(const std::string& name, SceneNew new_);
/// The scene `name`, or null when no scene of that name is compiled in.
const SceneModule* findScene(const std::string& name);
/// The registered names, sorted.
std::vector<std::string> sceneNames();
/// Removes every scene (tests).
void clearScenes();

}  // namespace sceneward
