#include "engine/shell/window_shell.h"

#include <SDL.h>

#include <cmath>
#include <stdexcept>

#include "engine/display.h"
#include "engine/image_loader.h"
#include "engine/touch.h"

namespace engine {

WindowShell::WindowShell(Options options) {
  // The runtime comes first: it knows where a picture's file is for this screen, so the first frame's
  // picture can be decoding while SDL opens the window.
  runtime_ = std::make_unique<Runtime>(options.config);
  const ScreenConfig& sc = options.config.screen;
  std::string firstImage =
      options.firstImage.empty() ? std::string() : scaledImagePath(options.firstImage, options.firstImageDir);
  if (!firstImage.empty()) prefetchImageFile(firstImage, sc.pixelWidth(), sc.pixelHeight());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
  float ws = options.windowScale > 0 ? options.windowScale : 1.0f;
  int w = std::max(1, static_cast<int>(std::lround(sc.pixelWidth() * ws)));
  int h = std::max(1, static_cast<int>(std::lround(sc.pixelHeight() * ws)));
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE);
  if (!window_) {
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("cannot open a window: " + why);
  }
  sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!sdl_) {
    std::string why = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("cannot make a renderer: " + why);
  }
  // The renderer draws in device pixels; SDL scales that to the window and maps the mouse back.
  SDL_RenderSetLogicalSize(sdl_, sc.pixelWidth(), sc.pixelHeight());
  renderer_ = std::make_shared<Renderer>(sdl_);
  runtime_->provide<Renderer>(renderer_);
  // The first picture goes straight into its texture, made now while the worker is decoding it.
  if (!firstImage.empty()) renderer_->prepareImage(firstImage, sc.pixelWidth(), sc.pixelHeight());
  // While the window shows the device's pixels one to one the frame draws into it straight. Once its size
  // differs, frames are drawn at device pixels into a canvas of the device's size, which is then scaled to the
  // window: the frame leaves out covered pixels and skips the clear in device pixels, and a window of another
  // size would write other pixels than those it worked out. Without target textures the frame draws into the
  // window, cleared and drawn whole.
  runtime_->onDraw = [this, dw = sc.pixelWidth(), dh = sc.pixelHeight()] {
    if (!changes_.needsDraw(*runtime_)) return;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    if ((ow != dw || oh != dh) && !canvas_ && !canvasTried_) {
      canvasTried_ = true;
      canvas_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, dw, dh);
      if (canvas_) {
        SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(canvas_, SDL_ScaleModeLinear);
      }
    }
    if ((ow != dw || oh != dh) && canvas_ && SDL_SetRenderTarget(sdl_, canvas_) == 0) {
      renderer_->drawFrame();
      SDL_SetRenderTarget(sdl_, nullptr);
      // The bars beside a picture of another shape than the window's.
      SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
      SDL_RenderClear(sdl_);
      SDL_RenderCopy(sdl_, canvas_, nullptr, nullptr);
    } else {
      renderer_->drawFrame();
    }
    SDL_RenderPresent(sdl_);
    ++presented_;
  };
  SDL_StartTextInput();
  startTicks_ = SDL_GetTicks64();
}

WindowShell::~WindowShell() {
  SDL_StopTextInput();
  renderer_.reset();
  runtime_.reset();  // drops the services, the last holders of the renderer, before the SDL renderer goes
  if (canvas_) SDL_DestroyTexture(canvas_);
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

namespace {
const char* editingKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_BACKSPACE:
      return "backspace";
    case SDLK_DELETE:
      return "delete";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "return";
    case SDLK_TAB:
      return "tab";
    case SDLK_ESCAPE:
      return "escape";
    case SDLK_LEFT:
      return "left";
    case SDLK_RIGHT:
      return "right";
    case SDLK_HOME:
      return "home";
    case SDLK_END:
      return "end";
    default:
      return nullptr;
  }
}
}  // namespace

void WindowShell::handleEvent(const SDL_Event& e) {
  float ps = runtime_->screen().pixelScale;
  auto touch = [&](const char* phase, int px, int py) {
    lastX_ = px / ps;
    lastY_ = py / ps;
    runtime_->touch().inject(RawTouch{phase, lastX_, lastY_, 0});
  };
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
        mouseDown_ = true;
        touch("began", e.button.x, e.button.y);
      }
      break;
    case SDL_MOUSEMOTION:
      if (mouseDown_) touch("moved", e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
        mouseDown_ = false;
        touch("ended", e.button.x, e.button.y);
      }
      break;
    case SDL_TEXTINPUT:
      if (onTextInput) onTextInput(e.text.text);
      break;
    case SDL_KEYDOWN:
      if (const char* k = editingKey(e.key.keysym.sym); k && onKey) onKey(k);
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      changes_.invalidate();
      break;
    case SDL_WINDOWEVENT:
      // The window's picture may be gone or scaled anew: the next frame draws whatever the tree holds.
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
          e.window.event == SDL_WINDOWEVENT_RESIZED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
        changes_.invalidate();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !suspended_) {
        suspended_ = true;
        if (mouseDown_) {  // a finger cannot stay down on a suspended app
          mouseDown_ = false;
          runtime_->touch().inject(RawTouch{"cancelled", lastX_, lastY_, 0});
        }
        if (onSuspend) onSuspend();
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && suspended_) {
        suspended_ = false;
        if (onResume) onResume();
      }
      break;
    default:
      break;
  }
}

bool WindowShell::frame() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e);
  if (quit_) return false;
  runtime_->stepAt(static_cast<double>(SDL_GetTicks64() - startTicks_));
  return !quit_;
}

void WindowShell::run(int maxFrames) {
  double interval = runtime_->frameInterval();
  double due = static_cast<double>(SDL_GetTicks64());
  for (int n = 0; maxFrames <= 0 || n < maxFrames; ++n) {
    if (n > 0) {
      // Sleep until the frame is due; input wakes the loop and is queued for the frame's first phase.
      for (;;) {
        double now = static_cast<double>(SDL_GetTicks64());
        if (now >= due || quit_) break;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(due - now)))) handleEvent(e);
      }
    }
    if (!frame()) break;
    // Frames keep their pace; after a stall (a slow frame, a suspended process) the next one is due at once
    // rather than a burst of catching up.
    double now = static_cast<double>(SDL_GetTicks64());
    due += interval;
    if (due < now) due = now;
  }
}

}  // namespace engine
