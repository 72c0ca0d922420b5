#pragma once
// The headless shell: a Runtime on the virtual clock with a software renderer on an off-screen surface.
// Nothing is drawn while frames run; a screenshot or a capture draws on demand.
#include <memory>
#include <string>

#include "engine/render/renderer.h"
#include "engine/runtime.h"

namespace engine {

class HeadlessShell {
 public:
  /// Makes the Runtime (there must be none yet) and its renderer, which is also provided as a service.
  explicit HeadlessShell(Runtime::Config config);
  ~HeadlessShell();
  HeadlessShell(const HeadlessShell&) = delete;
  HeadlessShell& operator=(const HeadlessShell&) = delete;

  Runtime& runtime() { return *runtime_; }
  Renderer& renderer() { return *renderer_; }

  /// Draws the current screen into a PNG file at device pixels.
  bool screenshot(const std::string& path) { return renderer_->screenshot(path); }

 private:
  std::unique_ptr<Runtime> runtime_;
  std::shared_ptr<Renderer> renderer_;
};

}  // namespace engine
