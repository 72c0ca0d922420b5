#include "engine/runtime.h"

#include <cstdio>
#include <stdexcept>

#include "engine/display.h"
#include "engine/guard.h"
#include "engine/timer.h"
#include "engine/touch.h"
#include "engine/transition.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;

// The stage and the overlay are roots: plain groups with no parent.
class RootGroup : public Group {};
}  // namespace

Runtime::Runtime(Config config)
    : config_(std::move(config)),
      stage_(std::make_shared<RootGroup>()),
      overlay_(std::make_shared<RootGroup>()),
      timers_(std::make_unique<TimerSystem>()),
      tweens_(std::make_unique<TweenSystem>()),
      touch_(std::make_unique<TouchDispatcher>()),
      sprites_(std::make_unique<SpriteClock>()) {
  if (g_current) throw std::logic_error("only one engine::Runtime may exist at a time");
  g_current = this;
  stage_->id = "stage";
  overlay_->id = "overlay";
}

Runtime::~Runtime() {
  // Callbacks held by timers, tweens and services may refer to display objects: drop them while the
  // runtime is still current, then the trees.
  timers_->clear();
  tweens_->clear();
  frameListeners_.clear();
  pollers_.clear();
  services_.clear();
  stage_->removeSelf();
  overlay_->removeSelf();
  g_current = nullptr;
}

Runtime& Runtime::current() {
  if (!g_current) throw std::logic_error("no engine::Runtime");
  return *g_current;
}

bool Runtime::exists() { return g_current != nullptr; }

void Runtime::missingService(const char* name) {
  throw std::logic_error(std::string("engine service not provided: ") + name);
}

Group& Runtime::stage() { return *stage_; }
GroupPtr Runtime::stagePtr() { return stage_; }
Group& Runtime::overlay() { return *overlay_; }
GroupPtr Runtime::overlayPtr() { return overlay_; }

void Runtime::step() {
  ++virtualSteps_;
  runAt(virtualOrigin_ + static_cast<double>(virtualSteps_) * frameInterval());
}

void Runtime::stepAt(double timeMs) {
  runAt(timeMs);
  virtualOrigin_ = now_;
  virtualSteps_ = 0;
}

void Runtime::runAt(double timeMs) {
  if (timeMs > now_) now_ = timeMs;
  ++frame_;
  runFrame();
}

void Runtime::advance(double ms) {
  double until = now_ + ms - 1e-9;
  while (now_ < until) step();
}

void Runtime::post(std::function<void()> fn) {
  std::lock_guard lock(postMutex_);
  posted_.push_back(std::move(fn));
}

int Runtime::addPoller(std::function<void()> fn) {
  int id = nextId_++;
  pollers_.push_back({id, std::move(fn)});
  return id;
}

void Runtime::removePoller(int id) {
  for (auto& p : pollers_)
    if (p.id == id) p.fn = nullptr;
}

int Runtime::addEnterFrame(std::function<void(const FrameEvent&)> fn) {
  int id = nextId_++;
  frameListeners_.push_back(std::make_shared<FrameListener>(FrameListener{id, std::move(fn)}));
  return id;
}

void Runtime::removeEnterFrame(int id) {
  for (auto& l : frameListeners_)
    if (l->id == id) l->removed = true;
}

void Runtime::runFrame() {
  // 1. I/O, then what arrived, in arrival order.
  for (size_t i = 0; i < pollers_.size(); ++i) {
    auto fn = pollers_[i].fn;  // a poller may add or remove pollers
    if (fn) guarded(fn, [] { return std::string("a poller"); });
  }
  std::erase_if(pollers_, [](const Poller& p) { return !p.fn; });
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(postMutex_);
    batch.swap(posted_);
  }
  // Each arrival is handled on its own: one that throws is reported and the rest of the batch still runs.
  for (auto& fn : batch) guarded(fn, [] { return std::string("handling a queued arrival"); });

  // 2. Timers, 3. sprites and tweens.
  timers_->fire(now_);
  sprites_->tick(now_);
  tweens_->advance(now_);

  // 4. enterFrame, over a snapshot: listeners added now start next frame, removed ones stop at once.
  FrameEvent ev{now_, frame_};
  auto snapshot = frameListeners_;
  for (auto& l : snapshot)
    if (!l->removed && l->fn)
      guarded([&] { l->fn(ev); }, [&] { return "an enterFrame listener (frame " + std::to_string(ev.frame) + ")"; });
  std::erase_if(frameListeners_, [](const auto& l) { return l->removed; });

  // 5. Draw.
  if (onDraw) onDraw();
}

}  // namespace engine
