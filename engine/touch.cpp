/*
 * Turns raw touches into listener calls on display objects. inject() posts a touch to the runtime,
 * and deliver() later updates its record in active_, then offers it to the object holding focus,
 * or else to what hitTest() finds under the point, until one takes it. The records, kept by touch
 * id, hold the start, the farthest distance and the focus. An ended or cancelled phase removes the
 * record, and an ended touch that stayed close to its start is then offered again as a tap.
 */
#include "engine/touch.h"

#include <cmath>

#include "engine/guard.h"
#include "engine/runtime.h"

namespace engine {
namespace {

bool listens(const DisplayObject& o, bool forTap) { return forTap ? o.hasTapListeners() : o.hasTouchListeners(); }

Bounds intersect(const Bounds& a, const Bounds& b) {
  return {std::max(a.xMin, b.xMin), std::max(a.yMin, b.yMin), std::min(a.xMax, b.xMax), std::min(a.yMax, b.yMax)};
}

// Front to back: a group's children, topmost first, then the group itself, so a listener on a group hears
// touches on any of its children after the children's own listeners. Returns whether anything in the subtree
// was under the point.
bool collect(const ObjectPtr& o, float x, float y, const Bounds* clip, bool forTap, std::vector<ObjectPtr>& out) {
  bool shown = o->isVisible && o->alpha > 0;
  // Returning here skips a hidden group's children as well; isHitTestable keeps an unseen object
  // in the search.
  if (!shown && !o->isHitTestable) return false;
  if (auto* g = dynamic_cast<Group*>(o.get())) {
    Bounds inner;
    const Bounds* childClip = clip;
    bool isContainer = o->kind() == Kind::Container;
    if (isContainer) {
      inner =
          clip ? intersect(*clip, static_cast<Container*>(g)->clipBounds()) : static_cast<Container*>(g)->clipBounds();
      // Nested containers clip cumulatively, so a point outside the shared box rules out the whole
      // subtree, the container's own listeners included.
      if (!inner.contains(x, y)) return false;
      childClip = &inner;
    }
    bool any = false;
    auto children = g->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (collect(*it, x, y, childClip, forTap, out)) any = true;
    if (isContainer) any = true;  // its whole box is under the point
    // A plain group has no area of its own: it is offered the touch only when something in it was
    // hit, even a child without listeners.
    if (any && listens(*o, forTap)) out.push_back(o);
    return any;
  }
  if (clip && !clip->contains(x, y)) return false;
  if (!o->contentBounds().contains(x, y)) return false;
  if (listens(*o, forTap)) out.push_back(o);
  return true;
}

std::string describeTouch(const TouchEvent& e) {
  std::string id = e.target ? e.target->id : std::string();
  return "a touch listener on \"" + id + "\" (phase " + e.phase + " at " + std::to_string(e.x) + "," +
         std::to_string(e.y) + ")";
}

}  // namespace

std::vector<ObjectPtr> TouchDispatcher::hitTest(float x, float y, bool forTap) const {
  std::vector<ObjectPtr> out;
  collect(rt().overlayPtr(), x, y, nullptr, forTap, out);
  collect(rt().stagePtr(), x, y, nullptr, forTap, out);
  return out;
}

void TouchDispatcher::inject(const RawTouch& t) {
  rt().post([t] { rt().touch().deliver(t); });
}

void TouchDispatcher::setFocus(const ObjectPtr& object, int touchId) {
  // Null releases the focus of every active touch, whatever touchId is; the records stay, so start
  // and distance still count.
  if (!object) {
    for (auto& [id, a] : active_) {
      a.focus.reset();
      a.focused = false;
    }
    return;
  }
  Active& a = active_[touchId];
  a.focus = object;
  a.focused = true;
}

ObjectPtr TouchDispatcher::focus(int touchId) const {
  auto it = active_.find(touchId);
  if (it == active_.end() || !it->second.focused) return nullptr;
  return it->second.focus.lock();
}

double TouchDispatcher::startTime(int touchId, double fallback) const {
  auto it = active_.find(touchId);
  return it == active_.end() ? fallback : it->second.timeStart;
}

void TouchDispatcher::deliver(const RawTouch& t) {
  if (t.phase == "began") active_[t.id] = Active{t.x, t.y, 0, rt().now()};
  auto found = active_.find(t.id);
  // A touch first seen in a later phase gets its record here, measured from this point.
  if (found == active_.end()) found = active_.emplace(t.id, Active{t.x, t.y, 0, rt().now()}).first;
  {
    Active& a = found->second;
    // Keeping the maximum means a finger that goes 30 units out and comes back is no tap with the
    // default slop of 10.
    a.maxDistance = std::max(a.maxDistance, std::hypot(t.x - a.xStart, t.y - a.yStart));
  }

  TouchEvent e;
  e.phase = t.phase;
  e.x = t.x;
  e.y = t.y;
  e.xStart = found->second.xStart;
  e.yStart = found->second.yStart;
  e.id = t.id;
  e.time = rt().now();

  ObjectPtr owner = focus(t.id);
  if (owner && owner->isRemoved()) {
    // The focused object went away: its touch returns to hit-testing.
    found->second.focus.reset();
    found->second.focused = false;
    owner = nullptr;
  }
  if (owner) {
    e.target = owner;
    guarded([&] { owner->dispatchTouch(e); }, [&] { return describeTouch(e); });
  } else {
    for (auto& candidate : hitTest(t.x, t.y)) {
      // The list was built before the listeners ran, and an earlier one may have removed this
      // object.
      if (candidate->isRemoved()) continue;
      e.target = candidate;
      // A listener that throws counts as having taken the touch, so nothing beneath acts on it as well.
      bool taken = true;
      guarded([&] { taken = candidate->dispatchTouch(e); }, [&] { return describeTouch(e); });
      if (taken) break;
    }
  }

  if (t.phase == "ended" || t.phase == "cancelled") {
    // Looked up afresh because a listener can call deliver() itself and erase the record, which
    // would leave the earlier iterator dangling.
    auto it = active_.find(t.id);
    bool tap = t.phase == "ended" && it != active_.end() && it->second.maxDistance <= tapSlop;
    // Erased before the tap round, so tap listeners find the touch already up: focus() gives null
    // and startTime() its fallback.
    if (it != active_.end()) active_.erase(it);
    if (tap) {
      TapEvent te;
      te.x = t.x;
      te.y = t.y;
      for (auto& candidate : hitTest(t.x, t.y, true)) {
        if (candidate->isRemoved()) continue;
        te.target = candidate;
        bool taken = true;
        guarded([&] { taken = candidate->dispatchTap(te); },
                [&] {
                  return "a tap listener on \"" + candidate->id + "\" at " + std::to_string(te.x) + "," +
                         std::to_string(te.y);
                });
        if (taken) break;
      }
    }
  }
}

}  // namespace engine
