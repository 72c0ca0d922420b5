#include "engine/shell/headless_shell.h"

#include <stdexcept>

namespace engine {

HeadlessShell::HeadlessShell(Runtime::Config config) : runtime_(std::make_unique<Runtime>(std::move(config))) {
  renderer_ = std::shared_ptr<Renderer>(Renderer::createHeadless());
  if (!renderer_) throw std::runtime_error("cannot make the off-screen renderer");
  runtime_->provide<Renderer>(renderer_);
}

HeadlessShell::~HeadlessShell() {
  // The runtime's services may hold the renderer; it goes with them, before the runtime is gone.
  renderer_.reset();
  runtime_.reset();
}

}  // namespace engine
