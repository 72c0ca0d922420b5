/*
 * Fills the stage from one entry function that reads the content size once and passes it to a
 * helper for each part of the scene. The helpers share no state of their own and keep no handles:
 * what they create must be held by the engine after they return. Later changes come through
 * callbacks: the button's touch listener, the tween's completion and the HTTP reply.
 */
#include "app/demo_scene.h"

#include <string>

#include "engine/display.h"
#include "engine/runtime.h"
#include "engine/touch.h"
#include "engine/transition.h"

#include "engine/services/http.h"
#include "engine/services/settings.h"

namespace app {
namespace {

constexpr float kMargin = 20;
constexpr float kButtonWidth = 160, kButtonHeight = 44;
constexpr double kSlideMs = 1200;

void makeBackground(float w, float h) {
  auto bg = engine::newRect(w / 2, h / 2, w, h);
  bg->setFillGradient({{0.10f, 0.12f, 0.16f, 1}, {0.18f, 0.22f, 0.30f, 1}, "down"});
}

void makeTitle(float w) {
  auto title = engine::newText("Zondrel", w / 2, 40, "HelveticaNeue-Bold", 28);
  title->setFillColor(1, 1, 1);
  engine::TextOptions o;
  o.text = "The engine draws text, shapes, images and sprites, and moves them with tweens.";
  o.x = w / 2;
  o.y = 90;
  // Leaves one margin on each side: a content width of 320 gives a text width of 280.
  o.width = w - 2 * kMargin;
  o.fontSize = 14;
  o.align = "center";
  auto sub = engine::newText(o);
  sub->setFillColor(0.8f, 0.85f, 0.9f);
}

void makeShapes(float w) {
  auto card = engine::newRoundedRect(w / 2, 200, w - 2 * kMargin, 110, 12);
  card->setFillColor(1, 1, 1, 0.08f);
  card->strokeWidth = 1;
  card->setStrokeColor(1, 1, 1, 0.3f);
  auto dot = engine::newCircle(kMargin + 40, 200, 28);
  dot->setFillColor(0.95f, 0.55f, 0.2f);
  dot->strokeWidth = 3;
  dot->setStrokeColor(1, 1, 1);
  auto line = engine::newLine(kMargin + 80, 170, kMargin + 130, 230);
  line->strokeWidth = 2;
  line->setStrokeColor(0.4f, 0.8f, 1);
  // A null result leaves the logo out and the rest of the scene stands.
  if (auto logo = engine::newImageRect("demo_logo.png", engine::BaseDir::Resource, 80, 80))
    logo->x = w - kMargin - 60, logo->y = 200;
}

void makeButton(float w) {
  auto face = engine::newRoundedRect(w / 2, 300, kButtonWidth, kButtonHeight, 10);
  face->setFillColor(0.2f, 0.5f, 0.95f);
  auto label = engine::newText("Press me", w / 2, 300, "HelveticaNeue-Bold", 16);
  label->setFillColor(1, 1, 1);
  // The listener is stored on the face, so it holds the face as a raw pointer; a shared one would
  // make the face own itself. The label is a separate object that may go first, hence the weak
  // pointer.
  std::weak_ptr<engine::Text> weakLabel = label;
  face->addTouchListener([face = face.get(), weakLabel](const engine::TouchEvent& e) {
    auto label = weakLabel.lock();
    if (!label) return false;
    if (e.phase == "began") {
      // Focus is taken under this touch's id and given back under the same id when the touch ends
      // or is cancelled.
      engine::rt().touch().setFocus(e.target, e.id);
      face->setFillColor(0.1f, 0.3f, 0.65f);
      label->setText("Pressed!");
      label->setFillColor(1, 0.9f, 0.4f);
    } else if (e.phase == "ended" || e.phase == "cancelled") {
      engine::rt().touch().setFocus(nullptr, e.id);
      face->setFillColor(0.2f, 0.5f, 0.95f);
      label->setText("Press me");
      label->setFillColor(1, 1, 1);
    }
    return true;
  });
}

void makeSpinner(float w) {
  auto sheet = engine::newImageSheet("spinner.png", engine::BaseDir::Resource, 25, 25, 12);
  if (!sheet) return;
  auto spinner = engine::newSprite(sheet, {{"loading", 1, 12, 1000, 0}});
  spinner->x = w / 2;
  spinner->y = 360;
  spinner->setSequence("loading");
  spinner->play();
}

// Slides `o` to `toX` and back, for ever; it stops by itself when the object is removed.
void slide(const engine::ObjectPtr& o, float fromX, float toX) {
  // The object must already stand at `fromX`, which is used only as the next destination. With a
  // width of 320 the block goes from 35 to 285, then the completion swaps the two and sends it
  // back to 35.
  engine::TweenParams p;
  p.time = kSlideMs;
  p.x = toX;
  p.transition = engine::easing::inOutQuad;
  p.onComplete = [fromX, toX](const engine::ObjectPtr& target) { slide(target, toX, fromX); };
  engine::transition::to(o, p);
}

void makeTween(float w) {
  auto block = engine::newRoundedRect(kMargin + 15, 410, 30, 30, 6);
  block->setFillColor(0.45f, 0.85f, 0.4f);
  // 15 is half the block's width, so its edges stop exactly at the margins.
  slide(block, kMargin + 15, w - kMargin - 15);
}

void makeBackendStatus(float w) {
  auto status = engine::newText("Backend: asking...", w / 2, 460, "", 13);
  status->setFillColor(0.8f, 0.85f, 0.9f);
  engine::HttpRequest req;
  req.method = "GET";
  req.url = "http://127.0.0.1:" + std::to_string(engine::settings().getInt("devBackendPort", 18080)) + "/";
  req.timeoutMs = 5000;
  // A pending request must not keep the text alive, so the callback holds it weakly.
  std::weak_ptr<engine::Text> weak = status;
  req.callback = [weak](const engine::HttpEvent& e) {
    auto s = weak.lock();
    if (!s || s->isRemoved()) return;  // the scene went away while the request ran
    s->setText(e.isError ? "Backend: not reachable" : "Backend: HTTP " + std::to_string(e.status));
  };
  engine::http().request(std::move(req));
}

}  // namespace

void showDemoScene() {
  float w = engine::rt().screen().contentWidth, h = engine::rt().screen().contentHeight;
  // The background comes first so that the later objects are drawn over it.
  makeBackground(w, h);
  makeTitle(w);
  makeShapes(w);
  makeButton(w);
  makeSpinner(w);
  makeTween(w);
  makeBackendStatus(w);
}

}  // namespace app
