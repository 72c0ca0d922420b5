#pragma once
// The scene manager: one scene on screen at a time, replaced by another with a named effect.
//
// A change builds the incoming scene from the compiled-in registry (ui/scene_registry.h), gathers loose objects
// on the stage into the scene they belong to, runs the effect, removes the outgoing scene with everything that
// belongs to it, deletes short-lived cached images and dispatches "sceneLoaded". One change runs at a time; a
// call made while one runs is dropped. The manager adds one to `session` for every scene it builds, so scenes
// do not count themselves.
//
// An object's scene tag (`scenewardId`) is its DisplayObject::tag: the name of the scene it belongs to, "main"
// for what was on the stage before the first change, "nil" for objects that outlive scenes (their owner
// removes them). Untagged objects on the stage join the scene being left, or the one being built.
//
// Any error during a change shows the alert "Sceneward Class - ERROR" and returns the manager to idle with its
// touch blockers gone, so a failed change never freezes the app; the current scene stays.
#include <string>

#include "engine/display.h"
#include "engine/json.h"

namespace sceneward {

/// Makes the manager's root group and its layers (at the bottom of the stage) unless they exist. The first
/// change does it too; start-up calls it before it puts the splash image up, so the splash stays above.
void load();

/// Changes to `sceneName` with `effect` ("" or an unknown name: no animation). Returns true when the change
/// started, when it was dropped because one is running, and for "main"; false when the scene cannot be made.
bool changeScene(const std::string& sceneName, const std::string& effect = "");
/// The same with parameters: fxTime, startx, starty, animEndX, sceneLoadedDelay, and for "zoomOut" xScale,
/// yScale, x and y. params also go to the scene's new_. A sceneName that is not a text is an error.
bool changeScene(const engine::Json& params, const engine::Json& sceneName, const std::string& effect);

/// The current scene's name: "main" before the first change; the outgoing scene's while the incoming one is
/// built, the incoming one's from the moment its effect starts.
std::string getCurrScene();

/// The scene whose new_ is running, while it runs; the current scene otherwise. What a scene's own parts (its
/// side menus, say) take as the scene they belong to while they are built.
std::string getBuildingScene();

/// True while a change runs.
bool isBusy();
/// The root group scenewardView (made on first use).
engine::GroupPtr view();
/// The group of the scene on screen, or null before the first change.
engine::GroupPtr currentSceneGroup();
/// True while the module of `sceneName` is in the manager's module cache.
bool isModuleLoaded(const std::string& sceneName);

/// The scene tag of an object ("" when untagged).
const std::string& scenewardId(const engine::DisplayObject& object);
/// Tags an object with a scene name, "main" or "nil".
void setScenewardId(engine::DisplayObject& object, const std::string& id);

/// Deletes the temporary directory's cached images of short-lived kinds (every change does it).
void sweepTempImages();

/// Forgets all state: the next use makes a fresh root group (tests; the runtime is fresh per test).
void reset();

}  // namespace sceneward
