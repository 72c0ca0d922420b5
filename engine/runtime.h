#pragma once
// The engine's one loop: a frame clock (real or virtual), the arrival queue, pollers, enterFrame listeners,
// and the registry of platform services. Everything a module sees runs on the thread that calls step().
//
// Frame order, each frame:
//   1. pollers run (I/O libraries are driven here), then everything posted since the last frame is
//      delivered in arrival order (input, HTTP completions, WebSocket frames, plug-in events);
//   2. due timers fire, each at most once per frame;
//   3. sprites and tweens advance, due tweens complete;
//   4. enterFrame listeners run in the order they were added;
//   5. the frame is drawn when a shell asks for it (headless: only for captures and screenshots).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Group;
class TimerSystem;
class TweenSystem;
class TouchDispatcher;
class SpriteClock;

/// What a frame listener is told.
struct FrameEvent {
  double time = 0;    ///< ms since the runtime started, the same clock as touch and timer times
  int64_t frame = 0;  ///< frame number, from 1
};

/// How content units map to the screen; the shells and the renderer read it.
struct ScreenConfig {
  float contentWidth = 320;   ///< content units across
  float contentHeight = 480;  ///< content units down
  float pixelScale = 2;       ///< device pixels per content unit
  int fps = 60;
  int pixelWidth() const { return static_cast<int>(contentWidth * pixelScale + 0.5f); }
  int pixelHeight() const { return static_cast<int>(contentHeight * pixelScale + 0.5f); }
};

/// Where the three base directories live on this machine.
struct DirConfig {
  std::string resource;   ///< the app's bundled assets (read-only)
  std::string documents;  ///< kept across runs
  std::string temporary;  ///< caches; may be purged
};

class Runtime {
 public:
  struct Config {
    ScreenConfig screen;
    DirConfig dirs;
  };

  explicit Runtime(Config config);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  /// The runtime the app runs in; there is exactly one at a time.
  static Runtime& current();
  static bool exists();

  const ScreenConfig& screen() const { return config_.screen; }
  const DirConfig& dirs() const { return config_.dirs; }
  void setScreen(const ScreenConfig& s) { config_.screen = s; }

  /// The root group; objects made without a parent go on top of it.
  Group& stage();
  std::shared_ptr<Group> stagePtr();
  /// Drawn above the stage and hit-tested before it: native controls live here.
  Group& overlay();
  std::shared_ptr<Group> overlayPtr();

  /// Frame time in ms since start (the time of the frame being run, or of the last one).
  double now() const { return now_; }
  int64_t frameCount() const { return frame_; }
  double frameInterval() const { return 1000.0 / config_.screen.fps; }

  /// Runs one frame at the given time (real clock; a time before the last frame's keeps the last one) ...
  void stepAt(double timeMs);
  /// ... or one frame interval after the last one (virtual clock), carrying on from wherever the clock is.
  void step();
  /// Steps virtual frames until `ms` have passed.
  void advance(double ms);

  /// Queues work for phase 1 of the next frame. Safe from any thread.
  void post(std::function<void()> fn);
  /// A function called at the start of phase 1 of every frame (curl multi, Asio poll).
  int addPoller(std::function<void()> fn);
  void removePoller(int id);

  /// enterFrame listeners; adding or removing one inside a callback is safe.
  int addEnterFrame(std::function<void(const FrameEvent&)> fn);
  void removeEnterFrame(int id);

  TimerSystem& timers() { return *timers_; }
  TweenSystem& tweens() { return *tweens_; }
  TouchDispatcher& touch() { return *touch_; }
  SpriteClock& sprites() { return *sprites_; }

  /// Platform services by interface type: shells and tests provide them, modules get them.
  template <class T>
  void provide(std::shared_ptr<T> service) {
    services_[std::type_index(typeid(T))] = std::static_pointer_cast<void>(std::move(service));
  }
  template <class T>
  T* find() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  T& get() const {
    T* t = find<T>();
    if (!t) missingService(typeid(T).name());
    return *t;
  }

  /// Called by step() after phase 4 when a frame should be drawn; shells set it.
  std::function<void()> onDraw;

 private:
  [[noreturn]] static void missingService(const char* name);
  void runFrame();
  void runAt(double timeMs);

  Config config_;
  double now_ = 0;
  int64_t frame_ = 0;
  // Virtual frames are counted from the last real-clock frame, so their times stay exact multiples of the
  // interval instead of gathering rounding errors from repeated addition.
  double virtualOrigin_ = 0;
  int64_t virtualSteps_ = 0;
  std::shared_ptr<Group> stage_;
  std::shared_ptr<Group> overlay_;
  std::unique_ptr<TimerSystem> timers_;
  std::unique_ptr<TweenSystem> tweens_;
  std::unique_ptr<TouchDispatcher> touch_;
  std::unique_ptr<SpriteClock> sprites_;

  std::mutex postMutex_;
  std::vector<std::function<void()>> posted_;

  struct Poller {
    int id;
    std::function<void()> fn;
  };
  std::vector<Poller> pollers_;
  struct FrameListener {
    int id;
    std::function<void(const FrameEvent&)> fn;
    bool removed = false;
  };
  std::vector<std::shared_ptr<FrameListener>> frameListeners_;
  int nextId_ = 1;

  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
};

/// Shorthand for Runtime::current().
inline Runtime& rt() { return Runtime::current(); }

}  // namespace engine
