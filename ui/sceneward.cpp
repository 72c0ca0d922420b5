#include "ui/sceneward.h"

#include <iostream>
#include <optional>
#include <set>
#include <vector>

#include "core/creator/builders/display_basics.h"
#include "core/creator/event_bus.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/runtime.h"
#include "engine/services/files.h"
#include "engine/services/native.h"
#include "engine/timer.h"
#include "ui/scene_registry.h"

namespace sceneward {
namespace {

constexpr double kDefaultFxTime = 320;
constexpr double kSafeDelay = 0;
constexpr double kZoomOutTime = 450;
constexpr double kGarbageCollectDelay = 320;
constexpr double kLongestTime = 60000;  // ms; a longer effect or signal delay is taken as this
constexpr float kBlockerAlpha = 0.01f;
constexpr float kDimAlpha = 0.25f;
constexpr float kNewEffectOffset = 60;
constexpr float kFlipThin = 0.001f;
constexpr float kDownFlipScale = 0.7f;
constexpr float kDownFlipInset = 0.15f;
const char* const kErrorTitle = "Sceneward Class - ERROR";
const char* const kDashes = "-----------------------";

// Raised out of a change step with the text of the alert and the detail for the console.
struct ChangeError {
  std::string message;
  std::string detail;
};

struct State {
  engine::GroupPtr root, current, incoming, blocker, overlay;
  std::string currName = "main";
  std::string buildingName;  ///< the scene whose new_ runs, empty otherwise
  std::string prevName = "main";
  engine::GroupPtr currGroup, incGroup;
  bool busy = false;
  std::vector<engine::ObjectPtr> blockers;
  std::set<std::string> loadedModules;
  int generation = 0;  // a finish that belongs to an abandoned change is ignored
  // The running change's parameters.
  engine::Json params;
  double fxTime = kDefaultFxTime;
  float startx = 0, starty = 0, animEndX = 0;
};

State& st() {
  static State s;
  return s;
}

float W() { return core::globals()._W; }
float H() { return core::globals()._H; }

void topLeft(const engine::ObjectPtr& o, float x = 0, float y = 0) {
  o->anchorX = 0;
  o->anchorY = 0;
  o->x = x;
  o->y = y;
}

// Bottom to top: current, incoming, blocker, overlay. Restored whenever a layer is replaced; it also undoes a
// raise made by an effect.
void restack() {
  State& s = st();
  for (auto& layer : {s.current, s.incoming, s.blocker, s.overlay}) s.root->insert(layer);
}

engine::GroupPtr freshLayer() {
  auto g = engine::newGroup(st().root.get());
  topLeft(g);
  return g;
}

// A number of the change's parameters (a default when missing or not a number), clamped to [lo, hi].
double param(const char* key, double fallback, double lo = -1e6, double hi = 1e6) {
  return engine::json::number(st().params, key, fallback, lo, hi);
}

// Tags untagged stage children with `name` and, unless it is "main", moves those of that scene into its group.
// Visited from the topmost down, each going on top of the group: the moved objects end up in the reverse of
// their stacking order.
void sweepStage(const std::string& name, const engine::GroupPtr& into) {
  auto children = engine::rt().stage().children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto& child = *it;
    if (child->tag.empty()) child->tag = name;
    if (name != "main" && child->tag == name && into) into->insert(child);
  }
}

void removeBlockers() {
  State& s = st();
  auto list = std::move(s.blockers);
  s.blockers.clear();
  for (auto it = list.rbegin(); it != list.rend(); ++it) engine::remove(*it);
}

void signalLoaded() {
  core::globals().sceneLoaded = true;
  creator::dispatchEvent("sceneLoaded");
}

void report(const ChangeError& e) {
  auto print = [e] {
    std::cout << "\n" << kDashes << "\n" << e.message << "\n" << kDashes << "\n";
    if (!e.detail.empty()) std::cout << e.detail << "\n";
    std::cout << kDashes << std::endl;
  };
  if (auto* native = engine::rt().find<engine::NativeControls>()) {
    native->showAlert(kErrorTitle, "Sceneward ERROR: " + e.message, {"OK"},
                      [print](const engine::AlertResult&) { print(); });
  } else {
    print();
  }
}

void finishChange(int generation);

// Back to idle after an error before the effect began: the current scene stays, whatever the failed scene
// left behind goes, and nothing blocks touches any more.
void recoverToIdle() {
  State& s = st();
  ++s.generation;
  removeBlockers();
  // Objects still untagged on the stage were made by the failed scene (the first sweep tagged all others).
  auto children = engine::rt().stage().children();
  for (auto& child : children)
    if (child->tag.empty()) engine::remove(child);
  s.incGroup = nullptr;
  if (s.root) {
    engine::remove(s.incoming);
    s.incoming = freshLayer();
    s.incoming->x = W();
    topLeft(s.current);
    s.current->xScale = s.current->yScale = s.current->alpha = 1;
    restack();
    s.blocker->isVisible = false;
  }
  s.busy = false;
  core::globals().sceneLoaded = true;
}

bool fail(const ChangeError& e) {
  recoverToIdle();
  report(e);
  return false;
}

void loadIncoming(const std::string& name) {
  State& s = st();
  const SceneModule* module = findScene(name);
  if (!module) {
    std::cout << "sceneward: refused the scene \"" << name << "\": no scene of that name is compiled in" << std::endl;
    throw ChangeError{"Failed to load module '" + name + "' - Please check if the file exists and it is correct.",
                      "no scene named '" + name + "' is registered"};
  }
  if (!s.loadedModules.count(name)) {
    if (module->load) {
      try {
        module->load();
      } catch (const std::exception& ex) {
        throw ChangeError{"Failed to load module '" + name + "' - Please check if the file exists and it is correct.",
                          ex.what()};
      }
    }
    s.loadedModules.insert(name);
  }
  if (!module->new_) throw ChangeError{"Module '" + name + "' must have a new() function.", ""};
  SceneNew build = module->new_;

  engine::remove(s.incoming);
  s.incoming = freshLayer();
  restack();

  // From the third change of a run on, the module is dropped from the cache so that its next visit runs its
  // top-level code again. There is no collector to start here; the delay is kept so the order of events holds.
  if (s.prevName != "main" && s.currName != "main") {
    s.loadedModules.erase(name);
    engine::timer::performWithDelay(kGarbageCollectDelay, [] {});
  }

  core::globals().session += 1;
  engine::ObjectPtr built;
  struct Building {
    State& s;
    Building(State& st, const std::string& n) : s(st) { s.buildingName = n; }
    ~Building() { s.buildingName.clear(); }
  } building{s, name};
  try {
    built = build(s.params);
  } catch (const std::exception& ex) {
    throw ChangeError{"Failed to execute new( params ) function on '" + name + "'.", ex.what()};
  } catch (...) {
    throw ChangeError{"Failed to execute new( params ) function on '" + name + "'.", "unknown error"};
  }
  auto group = std::dynamic_pointer_cast<engine::Group>(built);
  if (!group || group->isRemoved())
    throw ChangeError{"Module '" + name + "' must return a display group from new( params ).", ""};
  s.incoming->insert(group);
  s.incoming->x = W();
  s.incoming->y = 0;
  s.incGroup = group;
}

// ---- effects ----

engine::TweenParams tween(double time, engine::Easing easing) {
  engine::TweenParams p;
  p.time = time;
  p.transition = std::move(easing);
  return p;
}

std::shared_ptr<engine::Rect> dim(const engine::GroupPtr& layer, float alpha) {
  auto r = engine::newRect(0, 0, W(), H(), layer.get());
  topLeft(r);
  r->setFillColor(0, 0, 0);
  r->alpha = alpha;
  return r;
}

void runEffect(const std::string& effect, int gen) {
  State& s = st();
  const double T = s.fxTime;
  const float sx = s.startx, sy = s.starty, ex = s.animEndX;
  const auto inc = s.incoming, cur = s.current;
  const auto outCubic = engine::easing::outCubic;
  const auto linear = engine::easing::linear;
  auto done = [gen](const engine::ObjectPtr&) { finishChange(gen); };
  // The tween that ends the change, and each tween of a chain that leads to it, finishes the change however it
  // ends: completed, cancelled by someone else (a cancel of every untagged tween, say) or stopped because its
  // layer went. A change left running would keep the manager busy and its blockers up for good.
  auto endsChange = [gen](engine::TweenParams& p, std::function<void()> alsoOnStop = nullptr) {
    p.onEnd = [gen, alsoOnStop](engine::TweenEnd why) {
      if (why == engine::TweenEnd::Completed) return;
      if (alsoOnStop) alsoOnStop();
      finishChange(gen);
    };
  };
  auto at = [&](float x, float y) {
    inc->x = x;
    inc->y = y;
  };
  // Moves a layer along one axis; the tween that ends the change carries `done` and blocks touches.
  auto slide = [&](const engine::GroupPtr& layer, std::optional<float> x, std::optional<float> y, bool finishes) {
    auto p = tween(T, outCubic);
    p.x = x;
    p.y = y;
    if (finishes) {
      p.onComplete = done;
      endsChange(p);
    }
    transitions::to(layer, p, finishes);
  };
  auto fadeDim = [&](const engine::GroupPtr& layer, float from, float to, bool removeAfter) {
    auto r = dim(layer, from);
    auto p = tween(T, outCubic);
    p.alpha = to;
    // However the fade ends; a dimming left in the incoming layer would darken the scene it brings in next.
    if (removeAfter) p.onEnd = [weak = engine::WeakObject(r)](engine::TweenEnd) { engine::remove(weak.lock()); };
    transitions::to(r, p);
  };
  auto fade = [&](const engine::GroupPtr& layer, float to, bool finishes) {
    auto p = tween(2 * T, linear);
    p.alpha = to;
    if (finishes) {
      p.onComplete = done;
      endsChange(p);
    }
    transitions::to(layer, p, finishes);
  };

  if (effect == "moveFromRight") {
    at(W() + sx, sy);
    slide(cur, -W() + ex, {}, false);
    slide(inc, 0.f, {}, true);
  } else if (effect == "overFromRight") {
    at(W() + sx, sy);
    slide(inc, 0.f, {}, true);
  } else if (effect == "overFromRightNew") {
    at(W() + sx, sy);
    slide(cur, -kNewEffectOffset, {}, false);
    fadeDim(cur, 0, kDimAlpha, false);
    slide(inc, 0.f, {}, true);
  } else if (effect == "toRight") {
    at(sx, sy);
    cur->toFront();
    slide(cur, W(), {}, true);
  } else if (effect == "toRightNew") {
    at(-kNewEffectOffset + sx, sy);
    cur->toFront();
    fadeDim(inc, kDimAlpha, 0, true);
    slide(cur, W(), {}, false);
    slide(inc, 0.f, {}, true);
  } else if (effect == "moveFromLeft") {
    at(-W() + sx, sy);
    slide(cur, W() + ex, {}, false);
    slide(inc, 0.f, {}, true);
  } else if (effect == "overFromLeft") {
    at(-W() + sx, sy);
    slide(inc, 0.f, {}, true);
  } else if (effect == "overFromLeftNew") {
    at(-W() + sx, sy);
    slide(cur, kNewEffectOffset, {}, false);
    fadeDim(cur, 0, kDimAlpha, false);
    slide(inc, 0.f, {}, true);
  } else if (effect == "toLeft") {
    at(sx, sy);
    cur->toFront();
    slide(cur, -W(), {}, true);
  } else if (effect == "toLeftNew") {
    at(kNewEffectOffset + sx, sy);
    cur->toFront();
    fadeDim(inc, kDimAlpha, 0, true);
    slide(cur, -W(), {}, false);
    slide(inc, 0.f, {}, true);
  } else if (effect == "moveFromTop") {
    at(sx, -H() + sy);
    slide(cur, {}, H(), false);
    slide(inc, {}, 0.f, true);
  } else if (effect == "overFromTop") {
    at(sx, -H() + sy);
    slide(inc, {}, 0.f, true);
  } else if (effect == "toTop") {
    at(sx, sy);  // the incoming layer already lies above the outgoing one
    slide(cur, {}, -H(), true);
  } else if (effect == "moveFromBottom") {
    at(sx, H() + sy);
    slide(cur, {}, -H(), false);
    slide(inc, {}, 0.f, true);
  } else if (effect == "overFromBottom") {
    at(sx, H() + sy);
    slide(inc, {}, 0.f, true);
  } else if (effect == "toBottom") {
    at(sx, sy);
    cur->toFront();
    slide(cur, {}, H(), true);
  } else if (effect == "crossfade") {
    at(sx, sy);
    inc->alpha = 0;
    fade(cur, 0, false);
    fade(inc, 1, true);
  } else if (effect == "fadein") {
    at(sx, sy);
    inc->alpha = 0;
    inc->toFront();
    fade(inc, 1, true);
  } else if (effect == "fadeout") {
    at(sx, sy);
    cur->toFront();
    fade(cur, 0, true);
  } else if (effect == "flip") {
    at(W() / 2 + sx, 0);
    inc->xScale = kFlipThin;
    auto fold = tween(T, linear);
    fold.xScale = kFlipThin;
    fold.x = W() / 2;
    transitions::to(cur, fold);
    auto unfold = tween(T, linear);
    unfold.delay = T;
    unfold.xScale = 1;
    unfold.x = 0;
    unfold.onComplete = done;
    endsChange(unfold);
    transitions::to(inc, unfold, true);
  } else if (effect == "downFlip") {
    at(W() / 2 + sx, kDownFlipInset * H() + sy);
    inc->xScale = kFlipThin;
    inc->yScale = kDownFlipScale;
    // Four steps of T, one after another, each blocking touches.
    auto step4 = [inc, T, done, endsChange](const engine::ObjectPtr&) {
      auto p = tween(T, engine::easing::linear);
      p.x = 0;
      p.y = 0;
      p.xScale = 1;
      p.yScale = 1;
      p.onComplete = done;
      endsChange(p);
      transitions::to(inc, p, true);
    };
    auto step3 = [inc, T, step4, endsChange](const engine::ObjectPtr&) {
      auto p = tween(T, engine::easing::linear);
      p.x = kDownFlipInset * W();
      p.xScale = kDownFlipScale;
      p.onComplete = step4;
      endsChange(p);
      transitions::to(inc, p, true);
    };
    auto step2 = [cur, T, step3, endsChange](const engine::ObjectPtr&) {
      auto p = tween(T, engine::easing::linear);
      p.xScale = kFlipThin;
      p.x = W() / 2;
      p.onComplete = step3;
      endsChange(p);
      transitions::to(cur, p, true);
    };
    auto p = tween(T, linear);
    p.xScale = kDownFlipScale;
    p.yScale = kDownFlipScale;
    p.x = kDownFlipInset * W();
    p.y = kDownFlipInset * H();
    p.onComplete = step2;
    endsChange(p);
    transitions::to(cur, p, true);
  } else if (effect == "zoomOut") {
    at(sx, sy);
    cur->toFront();
    auto p = tween(kZoomOutTime, outCubic);
    // Without one of the four parameters the layer keeps that value of its own.
    for (const char* key : {"xScale", "yScale", "x", "y"})
      if (!engine::json::numberOf(engine::json::member(s.params, key)))
        std::cout << "SCENEWARD ZOOMOUT EFFECT: Must include " << key << " param" << std::endl;
    p.x = static_cast<float>(param("x", cur->x));
    p.y = static_cast<float>(param("y", cur->y));
    p.xScale = static_cast<float>(param("xScale", W()) / W());
    p.yScale = static_cast<float>(param("yScale", H()) / H());
    p.onComplete = done;
    endsChange(p);
    transitions::to(cur, p, true);
  } else if (effect == "fade") {
    at(W() + sx, sy);
    auto backdrop = engine::newGroup(s.overlay.get());
    topLeft(backdrop);
    auto picture = engine::newRect(0, 0, W(), H(), backdrop.get());
    topLeft(picture);
    picture->setFillColor(0, 0, 0);
    backdrop->alpha = 0;
    auto in = tween(T, linear);
    in.alpha = 1;
    auto dropBackdrop = [weak = engine::WeakObject(backdrop)] { engine::remove(weak.lock()); };
    in.onComplete = [gen, cur, inc, T, done, endsChange, dropBackdrop](const engine::ObjectPtr& b) {
      if (gen != st().generation) return;
      cur->x = W();
      inc->x = 0;
      auto out = tween(T, engine::easing::linear);
      out.alpha = 0;
      out.onComplete = [done](const engine::ObjectPtr& o) {
        engine::remove(o);
        done(o);
      };
      endsChange(out, dropBackdrop);
      transitions::to(b, out, true);
    };
    endsChange(in, dropBackdrop);
    transitions::to(backdrop, in, true);
  } else {
    engine::timer::performWithDelay(kSafeDelay, [gen] { finishChange(gen); });
  }
}

void finishChange(int generation) {
  State& s = st();
  if (generation != s.generation || !s.busy) return;
  try {
    topLeft(s.current);
    s.current->xScale = s.current->yScale = 1;
    removeBlockers();
    // Removing the layer removes the outgoing scene, what the sweeps moved into it and an effect's dimming,
    // each control inside through its own clean-up.
    engine::remove(s.current);
    s.current = freshLayer();
    restack();
    if (s.incGroup) s.current->insert(s.incGroup);
    s.currGroup = s.incGroup;
    s.incGroup = nullptr;
    topLeft(s.incoming, W(), 0);
    s.incoming->xScale = s.incoming->yScale = s.incoming->alpha = 1;
    s.busy = false;
    s.blocker->isVisible = false;
  } catch (const std::exception& ex) {
    fail({"Failed to finish the change to '" + s.currName + "'.", ex.what()});
    return;
  }
  if (engine::json::has(s.params, "sceneLoadedDelay")) {
    const double delay = param("sceneLoadedDelay", 0, 0, kLongestTime);
    engine::timer::performWithDelay(delay, [] {
      if (!st().busy) signalLoaded();  // a change started meanwhile owns the flag now
    });
  } else {
    signalLoaded();
  }
}

}  // namespace

void load() {
  // The core builders (the tab bar) change scenes through these slots; planted on every call, since a fresh
  // shared-state record starts without them.
  auto& g = core::globals();
  g.changeScene = [](const std::string& name, const std::string& effect) { return changeScene(name, effect); };
  g.getCurrScene = [] { return getCurrScene(); };
  g.hasScene = [](const std::string& name) { return findScene(name) != nullptr; };
  State& s = st();
  if (s.root && !s.root->isRemoved()) return;
  s.root = engine::newGroup();
  s.root->id = "scenewardView";
  topLeft(s.root);
  engine::rt().stage().insert(0, s.root);  // below everything the app floats over its scenes
  s.current = freshLayer();
  s.incoming = freshLayer();
  s.incoming->x = W();
  s.blocker = freshLayer();
  auto wall = engine::newRect(0, 0, 3 * W(), 3 * H(), s.blocker.get());
  topLeft(wall, -W(), -H());
  wall->alpha = kBlockerAlpha;
  wall->addTouchListener([](const engine::TouchEvent&) { return true; });
  wall->addTapListener([](const engine::TapEvent&) { return true; });
  s.blocker->isVisible = false;
  s.overlay = freshLayer();
  restack();
}

bool changeScene(const std::string& sceneName, const std::string& effect) {
  return changeScene(engine::Json(), engine::Json(sceneName), effect);
}

bool changeScene(const engine::Json& params, const engine::Json& sceneName, const std::string& effect) {
  State& s = st();
  auto& g = core::globals();
  for (const auto& name : std::vector<std::string>(g.listenersToRemove)) creator::removeRuntimeListener(name);
  sweepTempImages();
  s.blockers.push_back(creator::makePreventTouch());
  g.sceneLoaded = false;
  if (s.busy) return true;  // dropped; the running change's finish takes the blocker down
  s.busy = true;

  s.params = params.is_object() ? params : engine::Json::object();
  s.fxTime = param("fxTime", kDefaultFxTime, 0, kLongestTime);
  s.startx = static_cast<float>(param("startx", 0));
  s.starty = static_cast<float>(param("starty", 0));
  s.animEndX = static_cast<float>(param("animEndX", 0));

  bool effectStarted = false;
  try {
    if (!sceneName.is_string()) throw ChangeError{"The scene name must be a string. scene = " + sceneName.dump(), ""};
    const std::string name = sceneName.get<std::string>();
    load();
    sweepStage(s.currName, s.currGroup);
    if (name == "main") {
      recoverToIdle();  // nothing to change; the call's blocker goes at once
      return true;
    }
    s.blocker->isVisible = true;
    loadIncoming(name);
    sweepStage(name, s.incGroup);
    s.prevName = s.currName;
    s.currName = name;
    effectStarted = true;
    runEffect(effect, s.generation);
    return true;
  } catch (const ChangeError& e) {
    return fail(e);
  } catch (const std::exception& ex) {
    if (!effectStarted) return fail({"The change of scene failed.", ex.what()});
    // The new scene is built; finish without the animation rather than leave two scenes half-way.
    finishChange(s.generation);
    report({"The effect of the change to '" + s.currName + "' failed.", ex.what()});
    return true;
  }
}

std::string getCurrScene() { return st().currName; }

std::string getBuildingScene() { return st().buildingName.empty() ? st().currName : st().buildingName; }

bool isBusy() { return st().busy; }

engine::GroupPtr view() {
  load();
  return st().root;
}

engine::GroupPtr currentSceneGroup() { return st().currGroup; }

bool isModuleLoaded(const std::string& sceneName) { return st().loadedModules.count(sceneName) > 0; }

const std::string& scenewardId(const engine::DisplayObject& object) { return object.tag; }

void setScenewardId(engine::DisplayObject& object, const std::string& id) { object.tag = id; }

void sweepTempImages() {
  const auto& suffixes = core::globals().imgSuffixes;
  for (const auto& file : engine::files::list(engine::BaseDir::Temporary)) {
    bool remove = false;
    if (file.find(".png") != std::string::npos || file.find(".jpg") != std::string::npos) {
      auto dash = file.find('-');
      if (dash != std::string::npos) {
        auto it = suffixes.find(file.substr(0, dash));
        remove = it != suffixes.end() && it->second;
      }
    } else if (file.rfind("download", 0) == 0) {
      remove = true;
    }
    if (remove) engine::files::remove(file, engine::BaseDir::Temporary);
  }
}

void reset() { st() = State{}; }

}  // namespace sceneward
