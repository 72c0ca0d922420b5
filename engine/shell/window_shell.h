#pragma once
// The window shell: an SDL window on the real clock. The mouse is the finger, keys and typed text go to the
// hooks below, focus changes become suspend/resume. A frame is drawn and presented only when what it would show
// differs from what the window shows; between frames the loop sleeps until input arrives or the next frame is
// due.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/fingerprint.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"

struct SDL_Window;
struct SDL_Texture;
union SDL_Event;

namespace engine {

class WindowShell {
 public:
  struct Options {
    Runtime::Config config;
    /// Window size as a fraction of the device's pixel size (the picture is scaled to fit).
    float windowScale = 1;
    std::string title = "Zondrel";
    /// A picture that the first frame draws over the whole screen (the launch picture): decoded and brought
    /// to the screen's size on a worker thread while the window opens and the app starts. Empty for none.
    std::string firstImage;
    BaseDir firstImageDir = BaseDir::Resource;
  };

  /// Opens the window and makes the Runtime (there must be none yet). Throws std::runtime_error on failure.
  explicit WindowShell(Options options);
  ~WindowShell();
  WindowShell(const WindowShell&) = delete;
  WindowShell& operator=(const WindowShell&) = delete;

  Runtime& runtime() { return *runtime_; }
  Renderer& renderer() { return *renderer_; }

  /// Handles pending window events, then runs and presents one frame at the real clock's time. False once the
  /// window was closed or quit() was called.
  bool frame();
  /// Runs frames at the configured rate until the window closes; maxFrames > 0 stops after that many.
  void run(int maxFrames = 0);
  /// Makes frame() return false from now on.
  void quit() { quit_ = true; }

  /// Typed text (UTF-8), for the focused text field.
  std::function<void(const std::string& text)> onTextInput;
  /// Editing keys: "backspace", "delete", "return", "tab", "escape", "left", "right", "home", "end".
  std::function<void(const std::string& key)> onKey;
  /// The window lost / regained input focus (the app is suspended / resumed).
  std::function<void()> onSuspend;
  std::function<void()> onResume;

  /// Handles one SDL event as the shell would in frame(); public so input mapping can be driven directly.
  void handleEvent(const SDL_Event& e);

  /// How many frames were drawn and presented so far (a frame that would show nothing new is not).
  int64_t presentedFrames() const { return presented_; }
  /// The next frame draws and presents even if nothing changed.
  void invalidate() { changes_.invalidate(); }

 private:
  std::unique_ptr<Runtime> runtime_;
  std::shared_ptr<Renderer> renderer_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  SDL_Texture* canvas_ = nullptr;  ///< the frame at device pixels, scaled to the window when presented
  bool canvasTried_ = false;       ///< made on the first frame the window is not at the device's size
  unsigned long long startTicks_ = 0;
  bool mouseDown_ = false;
  float lastX_ = 0, lastY_ = 0;
  bool quit_ = false;
  bool suspended_ = false;
  ChangeTracker changes_;
  int64_t presented_ = 0;
};

}  // namespace engine
