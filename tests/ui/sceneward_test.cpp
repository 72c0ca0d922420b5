/*
 * Drives the scene manager from outside: each test registers scene factories, asks for changes,
 * lets the harness advance frames or milliseconds, and then checks what is on the stage. Most
 * checks need frames to pass first, because a change returns while its effect is still running and
 * the sceneLoaded signal comes later. The fixture records the factories that ran and the signals
 * received, so a change that was dropped or finished twice shows up in those records. Two
 * parameterized suites repeat one scenario over failing scenes and over effects cancelled midway.
 */
#include "ui/sceneward.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/creator/alerts.h"
#include "core/creator/event_bus.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/services/files.h"
#include "engine/services/native.h"
#include "engine/transition.h"
#include "support/harness.h"
#include "ui/scene_registry.h"

namespace {

class ScenewardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::resetGlobals();
    creator::resetRuntimeListeners();
    transitions::reset();
    sceneward::reset();
    sceneward::clearScenes();
    // The lambda copies only the pointer, which stays valid because it points to a string literal.
    // Each factory run adds its name to built, so a scene that was never constructed is missing
    // from the list.
    for (const char* name : {"home", "profile", "chat"})
      sceneward::registerScene(name, [this, name](const engine::Json&) {
        built.push_back(name);
        auto g = engine::newGroup();
        g->id = std::string(name) + "Root";
        return g;
      });
    // Registered after the listener reset above, which would otherwise remove it.
    creator::addRuntimeListener("sceneLoaded", [this](engine::Json&) { ++loadedSignals; });
  }
  // The factories and the listener capture this, so they are cleared here, before the fixture is
  // destroyed and while the harness member still exists.
  void TearDown() override {
    sceneward::reset();
    sceneward::clearScenes();
    transitions::reset();
    creator::resetRuntimeListeners();
  }

  // True when nothing stops a touch: no manager blocker, no tween blocker, blocker layer hidden.
  bool idleAndTouchable() {
    // The lookup by id comes before view() is dereferenced; with no manager view the chain stops
    // there and gives false.
    return !sceneward::isBusy() && transitions::blockerCount() == 0 && h.byId("scenewardView") != nullptr &&
           std::static_pointer_cast<engine::Group>(sceneward::view())->at(2)->isVisible == false;
  }

  size_t stageChildren() { return h.rt().stage().children().size(); }

  test::Harness h;
  std::vector<std::string> built;
  int loadedSignals = 0;
};

TEST_F(ScenewardTest, OneChangeAtATimeWithSweepAndSignal) {
  auto splash = engine::newRect(10, 10, 5, 5);  // on the stage before the first change
  ASSERT_TRUE(sceneward::changeScene("home"));
  // The first change tags objects already on the stage as "main", and the last checks show that
  // such an object outlives later changes.
  EXPECT_EQ(sceneward::scenewardId(*splash), "main");
  h.frames(2);
  EXPECT_EQ(loadedSignals, 1);
  EXPECT_TRUE(core::globals().sceneLoaded);
  const auto sessionAfterHome = core::globals().session;

  // Loose objects made while "home" shows leave with it, gathered in reverse stacking order.
  auto a = engine::newRect(0, 0, 1, 1);
  auto b = engine::newRect(0, 0, 1, 1);
  auto keep = engine::newRect(0, 0, 1, 1);
  // The "nil" id keeps this object out of the sweep that takes a and b.
  sceneward::setScenewardId(*keep, "nil");
  auto homeGroup = sceneward::currentSceneGroup();

  ASSERT_TRUE(sceneward::changeScene("profile", "overFromRightNew"));
  EXPECT_EQ(sceneward::getCurrScene(), "profile");
  EXPECT_EQ(a->parent(), homeGroup.get());
  // b was made after a and so lies above it; gathering from the top down puts b first in the
  // group.
  EXPECT_LT(homeGroup->indexOf(b.get()), homeGroup->indexOf(a.get()));
  // A second change while this one runs is dropped, but still sets sceneLoaded false.
  EXPECT_TRUE(sceneward::changeScene("chat"));
  EXPECT_FALSE(core::globals().sceneLoaded);
  // At 200 ms the effect still runs and no second signal has come; at 400 ms both are done. "chat"
  // never reaches built, so the dropped request is not queued either.
  h.advance(200);
  EXPECT_TRUE(sceneward::isBusy());
  EXPECT_EQ(loadedSignals, 1);
  h.advance(200);
  EXPECT_EQ(built, (std::vector<std::string>{"home", "profile"}));
  EXPECT_EQ(loadedSignals, 2);
  EXPECT_TRUE(a->isRemoved());
  EXPECT_TRUE(homeGroup->isRemoved());
  EXPECT_FALSE(keep->isRemoved());
  EXPECT_FALSE(splash->isRemoved());
  EXPECT_EQ(core::globals().session, sessionAfterHome + 1);
  EXPECT_TRUE(idleAndTouchable());
  EXPECT_NE(h.byId("profileRoot"), nullptr);
}

TEST_F(ScenewardTest, ShortLivedCachedImagesAreDeletedAtEveryChange) {
  core::globals().imgSuffixes = {{"ti", true}, {"avl", false}};
  // Only two files go: "ti-3.jpg", whose prefix is marked true, and "download123", which has no
  // entry in the map. "avl-1.jpg" is listed but marked false, so it stays.
  for (const char* f : {"ti-3.jpg", "avl-1.jpg", "other-2.png", "download123", "notes.txt"})
    ASSERT_TRUE(engine::files::write(f, engine::BaseDir::Temporary, "x"));
  sceneward::changeScene("home");
  // No frame has run since the call, so the deletion happens inside changeScene itself. The list
  // is sorted because the comparison depends on order.
  auto left = engine::files::list(engine::BaseDir::Temporary);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"avl-1.jpg", "notes.txt", "other-2.png"}));
}

TEST_F(ScenewardTest, EffectTakesItsTimeAndBlocksTouchesMeanwhile) {
  sceneward::changeScene("home");
  h.frames(2);
  ASSERT_TRUE(sceneward::changeScene({{"fxTime", 500}}, "profile", "overFromBottom"));
  // 450 ms is still inside the requested 500 ms; the further 100 ms brings the total to 550, past
  // its end.
  h.advance(450);
  EXPECT_TRUE(sceneward::isBusy());
  EXPECT_GT(transitions::blockerCount(), 0u);
  h.advance(100);
  EXPECT_TRUE(idleAndTouchable());
}

struct FailureCase {
  const char* name;
  // Held as Json rather than a string so that a case can pass a name that is not text, such as 42.
  engine::Json sceneName;
  std::function<void()> setup;
};

class ScenewardFailures : public ScenewardTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ScenewardFailures, FailedChangeLeavesTheCurrentSceneAndReturnsToIdle) {
  sceneward::registerScene("throws", [](const engine::Json&) -> engine::ObjectPtr {
    engine::newRect(0, 0, 10, 10);  // half-built, left on the stage
    throw std::runtime_error("boom");
  });
  sceneward::registerScene("notAGroup",
                           [](const engine::Json&) -> engine::ObjectPtr { return engine::newRect(0, 0, 10, 10); });
  sceneward::changeScene("home");
  h.frames(2);
  // Counted once "home" has settled, so the equal count later proves that the rectangle left by a
  // failing factory was removed.
  const size_t before = stageChildren();
  auto homeGroup = sceneward::currentSceneGroup();

  EXPECT_FALSE(sceneward::changeScene(engine::Json::object(), GetParam().sceneName, "overFromRightNew"));
  h.frames(2);
  EXPECT_EQ(sceneward::getCurrScene(), "home");
  EXPECT_EQ(sceneward::currentSceneGroup(), homeGroup);
  EXPECT_FALSE(homeGroup->isRemoved());
  EXPECT_TRUE(idleAndTouchable());
  // Unlike a change dropped while another runs, a failed one ends with sceneLoaded true again.
  EXPECT_TRUE(core::globals().sceneLoaded);
  EXPECT_EQ(stageChildren(), before);
  auto& native = h.rt().get<engine::NativeControls>();
  // A fatal assertion, because the next lines index the first alert.
  ASSERT_EQ(native.alerts().size(), 1u);
  EXPECT_EQ(native.alerts()[0].title, "Sceneward Class - ERROR");
  // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
  // rest of the message free.
  EXPECT_EQ(native.alerts()[0].message.rfind("Sceneward ERROR: ", 0), 0u);

  // And the next change works.
  EXPECT_TRUE(sceneward::changeScene("profile"));
  h.frames(2);
  EXPECT_EQ(sceneward::getCurrScene(), "profile");
  EXPECT_TRUE(idleAndTouchable());
}

// The first text of each case becomes part of the test's name, where GoogleTest accepts only
// letters, digits and underscores. "promoNamedThis" fails simply because no scene is registered
// under it.
INSTANTIATE_TEST_SUITE_P(Errors, ScenewardFailures,
                         ::testing::Values(FailureCase{"UnknownName", "promoNamedThis"},
                                           FailureCase{"NewThrows", "throws"}, FailureCase{"NotAGroup", "notAGroup"},
                                           FailureCase{"NameNotText", 42}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScenewardTest, MainChangesNothing) {
  sceneward::changeScene("home");
  h.frames(2);
  // "main" is accepted and returns true, yet "home" remains the current scene.
  EXPECT_TRUE(sceneward::changeScene("main"));
  h.frames(1);
  EXPECT_EQ(sceneward::getCurrScene(), "home");
  EXPECT_TRUE(idleAndTouchable());
}

TEST_F(ScenewardTest, ModulesAreDroppedFromTheThirdChangeOn) {
  int loads = 0;
  sceneward::registerScene(
      "chat", sceneward::SceneModule{[](const engine::Json&) { return engine::newGroup(); }, [&] { ++loads; }});
  sceneward::changeScene("chat");
  h.frames(2);
  sceneward::changeScene("home");
  h.frames(2);
  EXPECT_TRUE(sceneward::isModuleLoaded("chat"));
  sceneward::changeScene("chat");  // third change: loaded now, dropped for the next visit
  h.frames(2);
  EXPECT_FALSE(sceneward::isModuleLoaded("chat"));
  // Going from "chat" to "chat" still builds the scene again. The loader ran at the first change,
  // was not needed at the third, and runs again here, giving two loads.
  sceneward::changeScene("chat");
  h.frames(2);
  EXPECT_EQ(loads, 2);
}

struct CancelCase {
  const char* name;
  const char* effect;
  double cancelAfter;  // ms into the change
};

class ScenewardCancelledTween : public ScenewardTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(ScenewardCancelledTween, AChangeWhoseTweenIsCancelledStillFinishes) {
  sceneward::changeScene("home");
  h.frames(2);
  auto homeGroup = sceneward::currentSceneGroup();
  ASSERT_TRUE(sceneward::changeScene("profile", GetParam().effect));
  h.advance(GetParam().cancelAfter);
  // Guards the case table: a cancelAfter beyond the effect's end would leave no tween to cancel
  // and the test would prove nothing.
  ASSERT_TRUE(sceneward::isBusy());
  engine::transition::cancel(std::string());  // every untagged tween, the manager's among them
  h.frames(2);

  EXPECT_TRUE(idleAndTouchable());
  EXPECT_EQ(sceneward::getCurrScene(), "profile");
  EXPECT_TRUE(homeGroup->isRemoved());
  EXPECT_TRUE(h.visible(h.byId("profileRoot")));
  // One signal for "home" and one for "profile": cancelling neither loses the signal nor sends it
  // twice.
  EXPECT_EQ(loadedSignals, 2);
  auto root = sceneward::view();
  EXPECT_EQ(std::static_pointer_cast<engine::Group>(root->at(1))->numChildren(), 0) << "no dimming left behind";
  EXPECT_EQ(std::static_pointer_cast<engine::Group>(root->at(3))->numChildren(), 0) << "no backdrop left behind";

  // A further change with its own effect must run to its end, which shows that the cancelled one
  // left no state behind.
  ASSERT_TRUE(sceneward::changeScene("chat", "overFromBottom"));
  h.advance(400);
  EXPECT_EQ(sceneward::getCurrScene(), "chat");
  EXPECT_TRUE(idleAndTouchable());
}

// The times are chosen to land in different steps of an effect; "fade", for one, is cancelled at
// 100 ms on the way into the backdrop and at 400 ms on the way out.
INSTANTIATE_TEST_SUITE_P(
    Effects, ScenewardCancelledTween,
    ::testing::Values(CancelCase{"Slide", "overFromRightNew", 100},
                      CancelCase{"SlideBackWithDimming", "toRightNew", 100}, CancelCase{"Crossfade", "crossfade", 300},
                      CancelCase{"FlipSecondHalf", "flip", 400}, CancelCase{"DownFlipThirdStep", "downFlip", 700},
                      CancelCase{"FadeIntoBackdrop", "fade", 100}, CancelCase{"FadeOutOfBackdrop", "fade", 400},
                      CancelCase{"ZoomOut", "zoomOut", 100}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
