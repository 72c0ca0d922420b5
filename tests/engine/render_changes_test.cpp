// Drawing only what changed: the digest of what would be drawn, the window that presents only new pictures,
// and the window's frame that leaves out covered pixels yet shows exactly what the whole tree would.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/render/fingerprint.h"
#include "engine/render/renderer.h"
#include "engine/shell/window_shell.h"
#include "support/harness.h"
#include "support/pixels.h"

namespace {

using test::Harness;

// Checks that leaving out drawing work never changes the picture. First the digest and the change
// tracker are compared with edits that can or cannot be seen, then the window's count of presented
// frames. The remaining tests compare pixels: the frame without its covered parts against a
// screenshot of the whole tree, and a page shown after another against the same page on a fresh
// window. Most of them use this 200 by 150 screen at scale 2, which is 400 by 300 device pixels,
// so quarter units fall between pixels.
Harness::Options smallScreen() {
  Harness::Options o;
  o.screen.contentWidth = 200;
  o.screen.contentHeight = 150;
  o.screen.pixelScale = 2;
  return o;
}

// Covers the stage and the overlay, so an object added to either one counts.
uint64_t digest(Harness& h) { return engine::screenFingerprint(h.rt().screen(), h.rt().stage(), h.rt().overlay()); }

// A still page: a rect under an opaque background (as a side menu lies under the page that slides to uncover
// it), the background, a label, an image, a sprite, a closed menu (a hidden group) with its own label and a
// ticker rect, and a side menu slid off the screen (a group still shown) with a ticker of its own.
struct Page {
  std::shared_ptr<engine::Rect> under, bg;
  std::shared_ptr<engine::Text> label;
  std::shared_ptr<engine::Image> image;
  std::shared_ptr<engine::Sprite> sprite;
  engine::GroupPtr menu, faded, side;
  std::shared_ptr<engine::Rect> ticker, fadedChild, sideTicker, clipped;
  std::shared_ptr<engine::Container> clip;
  Page() {
    // Later objects are drawn over earlier ones, so this rect has to be created before the
    // background that hides it.
    under = engine::newRect(30, 30, 20, 20);
    // Centred at 100, 75 with the full screen size, so it covers every pixel, and its colour is
    // opaque.
    bg = engine::newRect(100, 75, 200, 150);
    bg->setFillColor(0.9f, 0.9f, 0.9f);
    label = engine::newText("Home", 100, 20, "", 14);
    image = engine::newImageRect("button.png", engine::BaseDir::Resource, 80, 22);
    auto sheet = engine::newImageSheet("spinner.png", engine::BaseDir::Resource, 25, 25, 12);
    sprite = engine::newSprite(sheet, {{"loading", 1, 12, 1000, 0}});
    clip = engine::newContainer(50, 50);
    // A child inside the box, so the container has something to draw and a change of its size can
    // be seen.
    engine::newRect(0, 0, 10, 10, clip.get());
    clipped = engine::newRect(60, 0, 10, 10, clip.get());  // outside the container's 50 x 50 box
    menu = engine::newGroup();
    menu->isVisible = false;
    ticker = engine::newRect(10, 10, 20, 20, menu.get());
    engine::newText("News", 10, 40, "", 12, menu.get());
    // Stays visible with alpha 0, a second way to hide a group besides isVisible.
    faded = engine::newGroup();
    faded->alpha = 0;
    fadedChild = engine::newRect(50, 50, 20, 20, faded.get());
    side = engine::newGroup();
    side->x = -120;
    // The right edge is 60 + 50 - 120 = -10. Moving the rect by 11 therefore brings 1 unit into
    // view, and moving the group by 15 brings 5.
    sideTicker = engine::newRect(60, 60, 100, 20, side.get());  // reaches to x = -10
  }
};

TEST(RenderChanges, TheDigestFollowsWhatIsDrawnAndNothingElse) {
  struct Case {
    const char* what;
    std::function<void(Harness&, Page&)> change;
    // Whether the change can be seen, and so whether the digest must differ. Both directions
    // matter: a missed change leaves an old picture on the screen, a needless one costs a draw.
    bool visible;
  } cases[] = {
      {"a move", [](Harness& h, Page& p) { p.label->x += 1; }, true},
      {"a fraction of a unit", [](Harness& h, Page& p) { p.bg->y += 0.25f; }, true},
      {"a colour", [](Harness& h, Page& p) { p.bg->setFillColor(1, 0, 0); }, true},
      {"a gradient",
       [](Harness& h, Page& p) {
         p.bg->setFillGradient({{1, 0, 0, 1}, {0, 0, 1, 1}, "down"});
       },
       true},
      {"a stroke", [](Harness& h, Page& p) { p.bg->strokeWidth = 2; }, true},
      {"a fade", [](Harness& h, Page& p) { p.label->alpha = 0.5f; }, true},
      {"a scale", [](Harness& h, Page& p) { p.image->xScale = 1.5f; }, true},
      {"a size", [](Harness& h, Page& p) { p.image->setSize(60, 22); }, true},
      {"a text", [](Harness& h, Page& p) { p.label->setText("Away"); }, true},
      {"an alignment", [](Harness& h, Page& p) { p.label->align = "right"; }, true},
      {"a sprite frame", [](Harness& h, Page& p) { p.sprite->setFrame(3); }, true},
      {"a container's size", [](Harness& h, Page& p) { p.clip->setSize(20, 20); }, true},
      {"the order", [](Harness& h, Page& p) { p.bg->toFront(); }, true},
      {"a new object", [](Harness& h, Page& p) { engine::newRect(5, 5, 1, 1); }, true},
      {"a removal", [](Harness& h, Page& p) { p.label->removeSelf(); }, true},
      {"a shown menu", [](Harness& h, Page& p) { p.menu->isVisible = true; }, true},
      {"a hidden background", [](Harness& h, Page& p) { p.bg->isVisible = false; }, true},
      {"an overlay object", [](Harness& h, Page& p) { engine::newRect(1, 1, 4, 4, &h.rt().overlay()); }, true},
      {"a mask", [](Harness& h, Page& p) { p.bg->setMask({"avatar_mask.png"}); }, true},
      {"work in the hidden menu", [](Harness& h, Page& p) { p.ticker->x += 5, p.ticker->setFillColor(0, 1, 0); },
       false},
      {"a new object in the hidden menu", [](Harness& h, Page& p) { engine::newRect(1, 1, 2, 2, p.menu.get()); },
       false},
      {"work in a group faded out", [](Harness& h, Page& p) { p.fadedChild->y += 3; }, false},
      {"work under the opaque page", [](Harness& h, Page& p) { p.under->x += 3, p.under->setFillColor(1, 0, 0); },
       false},
      {"the page made see-through", [](Harness& h, Page& p) { p.bg->setFillColor(0.9f, 0.9f, 0.9f, 0.5f); }, true},
      {"work in a menu slid off the screen",
       [](Harness& h, Page& p) { p.sideTicker->x -= 7, p.sideTicker->setFillColor(0, 1, 0); }, false},
      {"a menu that moves while still off the screen", [](Harness& h, Page& p) { p.side->x -= 20; }, false},
      {"work outside a container's clip", [](Harness& h, Page& p) { p.clipped->y += 3; }, false},
      {"a menu sliding into view", [](Harness& h, Page& p) { p.side->x += 15; }, true},
      {"an object just reaching the edge", [](Harness& h, Page& p) { p.sideTicker->x += 11; }, true},
      {"an object moved off the screen", [](Harness& h, Page& p) { p.label->x = -500; }, true},
      {"an id, a tag and fields", [](Harness& h, Page& p) { p.bg->id = "x", p.bg->tag = "y", p.bg->fields["z"] = 1; },
       false},
      {"a listener", [](Harness& h, Page& p) { p.bg->addTapListener([](const engine::TapEvent&) { return true; }); },
       false},
      {"a value set to what it was", [](Harness& h, Page& p) { p.label->x = p.label->x; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own screen and page, so changes do not add up. The page comes second
    // because its objects are created in the harness's runtime, and so it is also destroyed first.
    Harness h(smallScreen());
    Page p;
    // The changes use these pointers without checking them, so a picture that failed to load must
    // stop the test here.
    ASSERT_TRUE(p.image && p.sprite);
    uint64_t before = digest(h);
    c.change(h, p);
    EXPECT_EQ(digest(h) != before, c.visible);
  }
}

TEST(RenderChanges, TheTrackerAsksForADrawOnlyForANewPicture) {
  Harness h(smallScreen());
  Page p;
  engine::ChangeTracker t;
  EXPECT_TRUE(t.needsDraw(h.rt())) << "the first frame";
  // Asking also records the picture as drawn: the same question without a change in between is
  // answered with no.
  EXPECT_FALSE(t.needsDraw(h.rt()));
  // The tracker must ignore this move, yet still notice the next one, which is in plain view.
  p.ticker->x += 1;
  EXPECT_FALSE(t.needsDraw(h.rt())) << "behind the closed menu";
  p.label->x += 1;
  EXPECT_TRUE(t.needsDraw(h.rt()));
  EXPECT_FALSE(t.needsDraw(h.rt()));
  // Forces one draw although nothing in the scene changed; after it the tracker is quiet again.
  t.invalidate();
  EXPECT_TRUE(t.needsDraw(h.rt())) << "the window lost its picture";
  EXPECT_FALSE(t.needsDraw(h.rt()));
}

// Runs under SDL's dummy video driver, which has windows but no screen.
TEST(RenderChanges, TheWindowPresentsOnlyFramesThatShowSomethingNew) {
  engine::WindowShell::Options o;
  o.config.screen.contentWidth = 100;
  o.config.screen.contentHeight = 80;
  o.config.screen.pixelScale = 1;
  std::unique_ptr<engine::WindowShell> shell;
  // The shell's constructor throws where no window can be made. The test is then skipped, not
  // failed.
  try {
    shell = std::make_unique<engine::WindowShell>(std::move(o));
  } catch (const std::exception& e) {
    GTEST_SKIP() << "no window here: " << e.what();
  }
  // There is no harness here, so the shell must be up before objects are created and the runtime
  // is used.
  auto rect = engine::newRect(50, 40, 20, 20);
  auto menu = engine::newGroup();
  menu->isVisible = false;
  auto ticker = engine::newRect(10, 10, 5, 5, menu.get());
  int ticks = 0;
  // Moves the hidden rect on each frame, so the scene does change all the time, only not where it
  // can be seen.
  engine::rt().addEnterFrame([&](const engine::FrameEvent&) { ticker->x = static_cast<float>(++ticks % 50); });

  ASSERT_TRUE(shell->frame());
  EXPECT_EQ(shell->presentedFrames(), 1);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(shell->frame());
  EXPECT_EQ(shell->presentedFrames(), 1) << "a still page with a ticker behind a hidden group";
  // One frame before the loop and five in it: the listeners ran each time, though only the first
  // frame was presented.
  EXPECT_EQ(ticks, 6) << "frames still run";

  rect->x += 2;
  // Two frames after one move add a single presentation, which gives 2.
  ASSERT_TRUE(shell->frame());
  ASSERT_TRUE(shell->frame());
  EXPECT_EQ(shell->presentedFrames(), 2);

  // A made-up event telling the shell that the window was uncovered. The scene is the same, but
  // the window's content can no longer be relied on.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  shell->handleEvent(e);
  ASSERT_TRUE(shell->frame());
  EXPECT_EQ(shell->presentedFrames(), 3) << "an uncovered window draws again";
}

// The window's frame as drawn by drawFrame(), read back from the renderer.
std::vector<Uint32> drawnFrame(Harness& h) {
  h.renderer().drawFrame();
  SDL_Renderer* r = h.renderer().sdl();
  // Makes SDL carry out the commands it has queued before the pixels are read.
  SDL_RenderFlush(r);
  const auto& sc = h.rt().screen();
  std::vector<Uint32> px(static_cast<size_t>(sc.pixelWidth()) * sc.pixelHeight());
  // A null rectangle reads the whole target. The row length is the width times 4, as ARGB8888
  // takes four bytes a pixel.
  SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), sc.pixelWidth() * 4);
  return px;
}

// Counts the pixels whose colour differs between the window's frame and a screenshot of the whole tree.
int differingPixels(Harness& h) {
  auto frame = drawnFrame(h);
  // The screenshot draws the whole tree without leaving anything out, which makes it the
  // reference.
  test::Pixels shot(h.screenshot("whole.png"));
  int bad = 0;
  for (int y = 0; y < shot.h; ++y) {
    for (int x = 0; x < shot.w; ++x) {
      // Indexed with the screenshot's width, so both pictures must have the same size in device
      // pixels.
      Uint32 p = frame[static_cast<size_t>(y) * shot.w + x];
      test::Rgba want = shot.at(x, y);
      // In ARGB8888 red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. Alpha is not
      // compared.
      if (int(p >> 16 & 255) != want.r || int(p >> 8 & 255) != want.g || int(p & 255) != want.b) ++bad;
    }
  }
  return bad;
}

std::shared_ptr<engine::Rect> box(float x, float y, float w, float h, engine::Color c,
                                  engine::Group* parent = nullptr) {
  auto r = engine::newRect(x, y, w, h, parent);
  // Anchors of 0 make x and y the top left corner, where the default is the centre. The edges in
  // the scenes below can then be read straight from the numbers.
  r->anchorX = r->anchorY = 0;
  r->setFillColor(c);
  return r;
}

TEST(RenderChanges, CoveredPixelsLeftOutChangeNothingOnScreen) {
  struct Case {
    const char* what;
    std::function<void()> build;
    // These two flags are checked against the renderer's own counts. Without them the test would
    // also pass if the renderer simply drew everything.
    bool cleared;    // some of the clear shows
    bool leavesOut;  // some object is left out or drawn in part
  } cases[] = {
      {"a scene under an opaque full-screen background",
       [] {
         engine::newText("Under", 100, 75, "", 20);
         engine::newCircle(50, 50, 30)->setFillColor(0, 0, 1);
         // Covers the whole screen, so the text and the circle before it need no drawing and
         // neither does the clear.
         box(0, 0, 200, 150, {0.2f, 0.6f, 0.3f, 1});
         engine::newText("Over", 100, 20, "", 14);
       },
       false, true},
      {"rows over a list's backing, with gaps and a translucent row",
       [] {
         box(0, 0, 200, 150, {1, 1, 1, 1});
         auto list = engine::newContainer(180, 120);
         list->x = 100, list->y = 80;
         box(-90, -60, 180, 120, {0.9f, 0.9f, 0.95f, 1}, list.get());
         for (int i = 0; i < 8; ++i) {
           // Rows are 16 high and 17.3 apart, so 1.3 units of backing show between them. They
           // stick out by half a unit on both sides and are cut by the container. The last one
           // starts at -60.25 + 7 * 17.3 = 60.85, already below the container's bottom edge at 60.
           auto row = box(-90.5f, -60.25f + i * 17.3f, 181, 16, {1, 1, i % 3 == 0 ? 0.5f : 1.0f, 1}, list.get());
           row->strokeWidth = 1;
           row->setStrokeColor(0.8f, 0.8f, 0.8f);
           // What lies under a translucent row still shows through, so it may not be left out
           // there.
           if (i == 4) row->alpha = 0.6f;
           engine::newText("Row " + std::to_string(i), 0, -52 + i * 17.3f, "", 10, list.get());
         }
       },
       false, true},
      {"a gradient bar and half-pixel edges",
       [] {
         // Does not reach the screen's edges, so some of the clear stays visible in this scene.
         box(3.3f, 7.7f, 150.2f, 90.1f, {0.4f, 0.1f, 0.1f, 1});
         // The edges at 0.25 and 30.75 units fall on 0.5 and 61.5 device pixels. A pixel that is
         // only half covered must not count as hidden.
         auto bar = box(0.25f, 0, 199.5f, 30.75f, {1, 1, 1, 1});
         bar->setFillGradient({{1, 0, 0, 1}, {0, 0, 1, 1}, "down"});
         // At half alpha this box hides nothing, although its fill is opaque.
         box(10, 20, 40, 40, {0, 1, 0, 1})->alpha = 0.5f;
         engine::newRoundedRect(100, 100, 80, 40, 8)->setFillColor(0.5f, 0.2f, 0.9f);
       },
       true, true},
      {"an opaque picture over shapes, and a container cutting a background",
       [] {
         box(0, 0, 200, 150, {0.1f, 0.1f, 0.1f, 1});
         engine::newCircle(60, 60, 20)->setFillColor(1, 1, 0);
         // Spans x from 0 to 120 and y from 15 to 105, so the circle lies wholly behind it. If the
         // picture cannot be loaded, the scene goes on without it.
         if (auto im = engine::newImageRect("Default-667h.png", engine::BaseDir::Resource, 120, 90))
           im->x = 60, im->y = 60;
         auto c = engine::newContainer(60, 40);
         c->x = 150, c->y = 110;
         // Larger than the screen, but the container cuts it to 60 by 40 units. Only that part may
         // count as covering what is behind.
         box(-100, -100, 300, 300, {0, 0.5f, 1, 1}, c.get());
         engine::newLine(0, 0, 200, 150)->strokeWidth = 3;
       },
       false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h(smallScreen());
    c.build();
    EXPECT_EQ(differingPixels(h), 0);
    // Belongs to the frame drawn while the pixels were compared, so it has to be read after that
    // call.
    const auto& st = h.renderer().lastFrameStats();
    EXPECT_EQ(st.clearedPixels > 0, c.cleared);
    EXPECT_EQ(st.hidden + st.partly > 0, c.leavesOut) << st.hidden << " hidden, " << st.partly << " in part";
  }
}

// Two pages as a scene change shows them: a busy page, then a page whose background and tab bar meet on an odd
// device pixel and whose bar is not whole pixels high.
void busyPage(engine::Group* g) {
  box(0, 0, 200, 150, {1, 1, 1, 1}, g);
  for (int i = 0; i < 6; ++i) {
    box(8, 4 + i * 24.5f, 184, 20, {i % 2 ? 0.9f : 0.2f, 0.3f, 0.8f, 1}, g);
    engine::newText("Card " + std::to_string(i), 60, 14 + i * 24.5f, "", 12, g);
  }
}
void barPage(engine::Group* g) {
  // Ends at 140.5 units, which is device pixel 281. In a window of half the size that edge falls
  // in the middle of a pixel, where the background and the bar each cover only half.
  box(0, 0, 200, 140.5f, {0.95f, 0.95f, 0.95f, 1}, g);
  box(0.25f, 20.25f, 120.5f, 60.25f, {0.2f, 0.2f, 0.25f, 1}, g);
  // Starts exactly where the background ends and reaches 150, the bottom of the screen, so
  // together they leave no gap.
  box(0, 140.5f, 200, 9.5f, {0.15f, 0.2f, 0.25f, 1}, g);
  engine::newText("Home", 40, 145, "", 8, g);
}

struct SceneChange {
  const char* what;
  // Each one fills the group it is given, so a whole page can be removed by removing that group.
  std::function<void(engine::Group*)> first, second;
};
const SceneChange kSceneChanges[] = {
    {"a busy page, then a background meeting a tab bar on an odd pixel", busyPage, barPage},
    {"a bar page, then a busy page", barPage, busyPage},
    {"a busy page, then a side menu of stacked panels over it", busyPage,
     [](engine::Group* g) {
       busyPage(g);
       // The three panels meet at 62.25 and 62.75 and end at 150. The strip between them is half a
       // unit high, one device pixel, and its edges at 124.5 and 125.5 lie between pixels.
       box(0, 0, 146.5f, 62.25f, {0.2f, 0.22f, 0.25f, 1}, g);
       box(0, 62.25f, 146.5f, 0.5f, {1, 1, 1, 1}, g);
       box(0, 62.75f, 146.5f, 87.25f, {0.25f, 0.27f, 0.3f, 1}, g);
     }},
};

// Draws `first`, then swaps it for `second` and draws again, the window's way.
void changeScene(const SceneChange& c, const std::function<void()>& draw) {
  // The caller decides what drawing means, so the same change runs through a plain renderer, a
  // scaled surface and a whole window.
  auto a = engine::newGroup();
  c.first(a.get());
  draw();
  // The first page goes before the second is built, so the second frame has no object of it left;
  // what still shows could only be old pixels.
  a->removeSelf();
  // This group stays on the stage after the function returns, so the callers can draw the second
  // page again for comparison.
  auto b = engine::newGroup();
  c.second(b.get());
  draw();
}

TEST(RenderChanges, ASceneChangeLeavesNothingOfTheLastPage) {
  for (const auto& c : kSceneChanges) {
    SCOPED_TRACE(c.what);
    Harness h(smallScreen());
    // Nothing is wiped between the two draws, so any spot the second frame leaves out wrongly
    // keeps the first page's colour.
    changeScene(c, [&] { h.renderer().drawFrame(); });
    EXPECT_EQ(differingPixels(h), 0);
  }
}

// A window shows the device's pixels scaled to its own size (here half of them), so the pixels drawn are not
// the device pixels the frame was worked out in.
struct ScaledWindow {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<engine::Renderer> renderer;
  // The fill colour stands for pixels never drawn to. It is put on the surface before the renderer
  // exists.
  explicit ScaledWindow(const engine::ScreenConfig& sc, Uint32 fill) {
    surface =
        SDL_CreateRGBSurfaceWithFormat(0, sc.pixelWidth() / 2, sc.pixelHeight() / 2, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr, fill);
    sdl = SDL_CreateSoftwareRenderer(surface);
    // Lets the renderer go on working in device pixels while SDL scales the output: 400 by 300 is
    // drawn into 200 by 150.
    SDL_RenderSetLogicalSize(sdl, sc.pixelWidth(), sc.pixelHeight());
    renderer = std::make_unique<engine::Renderer>(sdl);
  }
  ~ScaledWindow() {
    // Taken down in the reverse order of creation: the engine's renderer uses the SDL one, and
    // that one draws into the surface.
    renderer.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  std::vector<Uint32> draw() {
    renderer->drawFrame();
    SDL_RenderFlush(sdl);
    std::vector<Uint32> px;
    // Copied row by row, because a surface's rows may be longer in memory than its width times 4;
    // the pitch gives the real distance.
    for (int y = 0; y < surface->h; ++y) {
      const auto* row =
          reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
      px.insert(px.end(), row, row + surface->w);
    }
    return px;
  }
};

TEST(RenderChanges, AScaledWindowShowsTheNewPageWhole) {
  // An opaque magenta that none of the pages use, so a pixel still in this colour was not drawn.
  constexpr Uint32 kUnwritten = 0xFFFF00FF;
  for (const auto& c : kSceneChanges) {
    SCOPED_TRACE(c.what);
    Harness h(smallScreen());
    ScaledWindow window(h.rt().screen(), kUnwritten);
    std::vector<Uint32> shown;
    // Overwritten by each draw, so what remains is the window after the second page.
    changeScene(c, [&] { shown = window.draw(); });
    // The same page drawn once on a window that never showed anything.
    ScaledWindow fresh(h.rt().screen(), kUnwritten);
    std::vector<Uint32> want = fresh.draw();
    // Shows that the reference itself is complete; otherwise both windows could miss the same
    // pixel and still agree.
    EXPECT_EQ(std::count(want.begin(), want.end(), kUnwritten), 0) << "every pixel is drawn";
    int bad = 0;
    // The mask drops alpha and compares red, green and blue only.
    for (size_t i = 0; i < want.size(); ++i) bad += (shown[i] & 0xFFFFFF) != (want[i] & 0xFFFFFF);
    EXPECT_EQ(bad, 0);
  }
}

// What a window shows, read back from its renderer.
std::vector<Uint32> windowPixels(engine::WindowShell& shell) {
  SDL_Renderer* r = shell.renderer().sdl();
  int w = 0, h = 0;
  // The size in real output pixels, which differs from the device pixels the shell draws in.
  SDL_GetRendererOutputSize(r, &w, &h);
  std::vector<Uint32> px(static_cast<size_t>(w) * h);
  SDL_Rect all{0, 0, w, h};
  // Read in window pixels, past the device-sized view the shell sets.
  SDL_RenderSetLogicalSize(r, 0, 0);
  // Leaves the renderer's view changed, so the pixels are read as the last step with a shell.
  SDL_RenderSetScale(r, 1, 1);
  SDL_RenderReadPixels(r, &all, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4);
  return px;
}

// The screen keeps its 400 by 300 device pixels while the window shows them at half that size, as
// in the scaled surface above.
std::unique_ptr<engine::WindowShell> halfSizeWindow() {
  engine::WindowShell::Options o;
  o.config.screen = smallScreen().screen;
  o.windowScale = 0.5f;
  return std::make_unique<engine::WindowShell>(std::move(o));
}

// Runs under SDL's dummy video driver, which has windows but no screen.
TEST(RenderChanges, AHalfSizeWindowStillLeavesOutCoveredPixelsAndShowsTheNewPageWhole) {
  for (const auto& c : kSceneChanges) {
    SCOPED_TRACE(c.what);
    std::vector<Uint32> shown, want;
    {
      // Lives only in this block, so the first window is gone before the reference window is
      // created.
      std::unique_ptr<engine::WindowShell> shell;
      try {
        shell = halfSizeWindow();
      } catch (const std::exception& e) {
        GTEST_SKIP() << "no window here: " << e.what();
      }
      // The assertion sits in a lambda, so a failure leaves only the lambda: the test is marked as
      // failed but runs on.
      changeScene(c, [&] { ASSERT_TRUE(shell->frame()); });
      // One presentation for each page, so the change of scene was noticed.
      EXPECT_EQ(shell->presentedFrames(), 2);
      // The page covers the whole screen: the clear is still left out.
      EXPECT_EQ(shell->renderer().lastFrameStats().clearedPixels, 0);
      shown = windowPixels(*shell);
    }
    {
      // Not guarded like the first shell, since a window could already be made in this round.
      auto shell = halfSizeWindow();
      auto g = engine::newGroup();
      // Only the second page, in a window that never showed the first.
      c.second(g.get());
      ASSERT_TRUE(shell->frame());
      want = windowPixels(*shell);
    }
    // Must hold before the loop, which indexes both pictures by the same position.
    ASSERT_EQ(shown.size(), want.size());
    int bad = 0;
    for (size_t i = 0; i < want.size(); ++i) bad += (shown[i] & 0xFFFFFF) != (want[i] & 0xFFFFFF);
    EXPECT_EQ(bad, 0);
  }
}

}  // namespace
