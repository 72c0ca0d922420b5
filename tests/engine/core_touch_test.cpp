/*
 * Sends touches at overlapping objects and checks who hears them, in which order, and how a
 * listener's answer, a clip, focus or movement changes that. Most tests log "id:phase" strings in
 * one list, so a single comparison covers both the listeners and their order. Rects are placed by
 * their centre, which the coordinates rely on. Only the last test goes through inject() and needs
 * a frame; the others deliver directly.
 */
#include <vector>

#include "core_fixture.h"

using namespace engine;

namespace {
// Records which objects heard a touch, in order; `stop` decides the listener's answer.
struct Recorder {
  std::vector<std::string> heard;
  void listen(const ObjectPtr& o, bool stop) {
    // The id is copied here, so it must be set before listen() is called. The listener keeps a
    // plain pointer to this Recorder, which therefore has to outlive every touch sent to the
    // object.
    o->addTouchListener([this, name = o->id, stop](const TouchEvent& e) {
      heard.push_back(name + ":" + e.phase);
      return stop;
    });
  }
};
}  // namespace

using TouchDispatch = EngineTest;

TEST_F(TouchDispatch, OffersTopmostFirstAndStopsAtTrue) {
  Recorder r;
  auto bottom = newRect(50, 50, 100, 100);
  bottom->id = "bottom";
  auto middle = newRect(50, 50, 100, 100);
  middle->id = "middle";
  auto top = newRect(50, 50, 100, 100);
  top->id = "top";
  r.listen(bottom, true);
  r.listen(middle, true);
  r.listen(top, false);  // passes it on
  touch("began", 50, 50);
  // Objects made later lie on top. `top` answers false and `middle` true, so `bottom` hears
  // nothing.
  EXPECT_EQ(r.heard, (std::vector<std::string>{"top:began", "middle:began"}));
}

TEST_F(TouchDispatch, HitRulesForHiddenHitTestableAndListenerlessObjects) {
  struct Case {
    const char* what;
    bool visible;
    float alpha;
    bool hitTestable;
    bool listener;
    bool reachesBelow;  // whether the object underneath hears it
  };
  // Being hidden or having zero alpha sends a touch on to the object beneath, unless isHitTestable
  // is set. Without a listener a visible object lets it through as well.
  const Case cases[] = {
      {"visible with listener", true, 1, false, true, false},
      {"invisible", false, 1, false, true, true},
      {"alpha zero", true, 0, false, true, true},
      {"invisible but hit-testable", false, 1, true, true, false},
      {"alpha zero but hit-testable", true, 0, true, true, false},
      {"no listener is skipped", true, 1, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder r;
    auto under = newRect(100, 100, 50, 50);
    under->id = "under";
    r.listen(under, true);
    auto over = newRect(100, 100, 50, 50);
    over->id = "over";
    over->isVisible = c.visible;
    over->alpha = c.alpha;
    over->isHitTestable = c.hitTestable;
    if (c.listener) r.listen(over, true);
    touch("began", 100, 100);
    // `over` answers true, so when it hears the touch its own entry is the last one and `under`
    // stays silent.
    bool underHeard = !r.heard.empty() && r.heard.back() == "under:began";
    EXPECT_EQ(underHeard, c.reachesBelow);
    // Both must go before the next case: they would lie in the same place, and their listeners
    // point at an `r` that ends with this pass.
    under->removeSelf();
    over->removeSelf();
  }
}

TEST_F(TouchDispatch, ContainerClipStopsHitsOutsideItsBox) {
  Recorder r;
  auto box = newContainer(100, 100);
  box->x = 100;
  box->y = 100;  // covers 50..150
  // Child positions count from the container's centre, so this spans -50..250 on the stage. Of
  // that only 50..150 is inside the clip: 140 hits and 200 does not.
  auto wide = newRect(0, 0, 300, 20, box.get());
  wide->id = "wide";
  r.listen(wide, true);
  touch("began", 140, 100);
  touch("ended", 140, 100);
  touch("began", 200, 100);  // drawn there without the clip, but clipped away
  EXPECT_EQ(r.heard, (std::vector<std::string>{"wide:began", "wide:ended"}));
}

TEST_F(TouchDispatch, GroupListenerHearsTouchesOnItsChildrenAfterThem) {
  Recorder r;
  auto g = newGroup();
  g->id = "group";
  auto child = newRect(20, 20, 10, 10, g.get());
  child->id = "child";
  // The child answers false, which lets the touch go on to the group around it.
  r.listen(child, false);
  r.listen(g, true);
  touch("began", 20, 20);
  touch("began", 200, 200);  // nothing of the group there
  EXPECT_EQ(r.heard, (std::vector<std::string>{"child:began", "group:began"}));
}

TEST_F(TouchDispatch, FocusSendsLaterPhasesToOneObjectAndCanBeHandedOver) {
  Recorder r;
  auto a = newRect(50, 50, 40, 40);
  a->id = "a";
  auto b = newRect(200, 200, 40, 40);
  b->id = "b";
  r.listen(b, true);
  a->addTouchListener([&](const TouchEvent& e) {
    r.heard.push_back("a:" + e.phase);
    // Focus belongs to one touch id. From here on `a` hears that touch wherever it goes, although
    // its box ends at 70.
    if (e.phase == "began") rt().touch().setFocus(a, e.id);
    // The move to 90 stays with `a`. The one to 150 is still heard by `a`, which is the third
    // entry, and `b` takes over from the following phase.
    if (e.phase == "moved" && e.x > 100) rt().touch().setFocus(b, e.id);  // hand over mid-touch
    return true;
  });
  touch("began", 50, 50);
  touch("moved", 90, 50);   // off `a`, but focused
  touch("moved", 150, 50);  // `a` hands over
  touch("moved", 160, 50);  // `b` has it, though the finger is nowhere near it
  touch("ended", 160, 50);
  // The end of the touch dropped the focus, and (160, 50) lies outside both boxes, 30..70 and
  // 180..220.
  touch("began", 160, 50);  // a new touch is hit-tested again: nothing there
  EXPECT_EQ(r.heard, (std::vector<std::string>{"a:began", "a:moved", "a:moved", "b:moved", "b:ended"}));
}

TEST_F(TouchDispatch, TapFollowsAShortTouchOnly) {
  int taps = 0;
  auto r = newRect(100, 100, 80, 80);
  r->addTapListener([&](const TapEvent&) {
    ++taps;
    return true;
  });
  touch("began", 100, 100);
  // Ends 5 units from the start (4 across, 3 down), still near enough for a tap; the 30 units of
  // the second touch are too many.
  touch("ended", 104, 103);
  touch("began", 100, 100);
  touch("moved", 130, 100);
  touch("ended", 100, 100);  // came back, but moved too far in between
  EXPECT_EQ(taps, 1);
}

TEST_F(TouchDispatch, InjectedTouchArrivesNextFrameWithFrameTime) {
  double seen = -1;
  auto r = newRect(10, 10, 20, 20);
  r->addTouchListener([&](const TouchEvent& e) {
    seen = e.time;
    return true;
  });
  frames(3);
  // Queued only: the listener must not run inside this call, so `seen` keeps its -1 until the next
  // step.
  rt().touch().inject({"began", 10, 10, 0});
  EXPECT_EQ(seen, -1);
  frames(1);
  // Three frames had passed and the touch arrives in the fourth, so its time is 4 * 16.67, about
  // 66.7 ms.
  EXPECT_DOUBLE_EQ(seen, 4 * 1000.0 / 60);
}
