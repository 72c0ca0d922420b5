#include "core/transitions.h"

#include <map>
#include <vector>

#include "core/creator/builders/display_basics.h"

namespace transitions {
namespace {

struct State {
  int counter = 0;
  std::map<int, Handle> registry;
  // Keyed by the object's ownership, so an object that died cannot be mistaken for a new one at its address.
  std::map<engine::WeakObject, engine::ObjectPtr, std::owner_less<engine::WeakObject>> blockers;
};

State& state() {
  static State s;
  return s;
}

void dropBlocker(const engine::WeakObject& key) {
  auto& blockers = state().blockers;
  auto it = blockers.find(key);
  if (it == blockers.end()) return;
  engine::ObjectPtr b = std::move(it->second);
  blockers.erase(it);
  engine::remove(b);
}

void raiseBlocker(const engine::ObjectPtr& object) {
  dropBlocker(object);
  state().blockers[object] = creator::makePreventTouch();
}

Handle start(const engine::ObjectPtr& object, engine::TweenParams params, bool blockTouches, bool isFrom,
             const std::string& owner) {
  if (!object) return nullptr;
  State& s = state();
  const int id = ++s.counter;
  if (blockTouches) raiseBlocker(object);

  const engine::WeakObject key = object;
  // Completion: forget the tween, take the blocker down, and only then tell the caller, who may well start
  // the next blocking tween of the same object from its onComplete.
  params.onComplete = [id, key, callerComplete = std::move(params.onComplete)](const engine::ObjectPtr& target) {
    state().registry.erase(id);
    dropBlocker(key);
    if (callerComplete) callerComplete(target);
  };
  // Every other ending (cancelled, or the target removed under the tween) releases the same way. A completed
  // tween was handled above; doing it again here would take down a blocker its onComplete just raised.
  params.onEnd = [id, key, callerEnd = std::move(params.onEnd)](engine::TweenEnd why) {
    if (why != engine::TweenEnd::Completed) {
      state().registry.erase(id);
      dropBlocker(key);
    }
    if (callerEnd) callerEnd(why);
  };

  auto handle = std::make_shared<TransitionHandle>();
  handle->_autoIncrmnt = id;
  handle->_object = object;
  handle->owner = owner;
  s.registry[id] = handle;
  handle->tween =
      isFrom ? engine::transition::from(object, std::move(params)) : engine::transition::to(object, std::move(params));
  return handle;
}

}  // namespace

Handle to(const engine::ObjectPtr& object, engine::TweenParams params, bool blockTouches, const std::string& owner) {
  return start(object, std::move(params), blockTouches, false, owner);
}

Handle from(const engine::ObjectPtr& object, engine::TweenParams params, bool blockTouches, const std::string& owner) {
  return start(object, std::move(params), blockTouches, true, owner);
}

void cancel(const Handle& handle) {
  if (!handle) return;
  // The engine's cancel runs onEnd(Cancelled), which drops the id and the blocker; doing it here as well
  // covers a tween the engine already forgot.
  engine::transition::cancel(handle->tween);
  state().registry.erase(handle->_autoIncrmnt);
  dropBlocker(handle->_object);
}

void cancelOwner(const std::string& owner) {
  if (owner.empty()) return;
  // Collected first: each cancel changes the registry, and an onEnd may start tweens of its own.
  std::vector<Handle> owned;
  for (const auto& [id, handle] : state().registry)
    if (handle->owner == owner) owned.push_back(handle);
  for (const auto& handle : owned) cancel(handle);
}

engine::ObjectPtr blockerOf(const engine::ObjectPtr& object) {
  auto& blockers = state().blockers;
  auto it = blockers.find(object);
  return it == blockers.end() ? nullptr : it->second;
}

std::size_t runningCount() { return state().registry.size(); }

std::size_t blockerCount() { return state().blockers.size(); }

void reset() { state() = State{}; }

}  // namespace transitions
