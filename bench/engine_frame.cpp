// One engine frame (update + draw) on the headless software renderer, against the floor of one full-screen
// blit of the same size. Each frame benchmark reports `x_floor`: how many full-screen blits a frame costs.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/display.h"
#include "engine/paths.h"
#include "engine/render/renderer.h"
#include "engine/shell/headless_shell.h"
#include "engine/shell/screen.h"
#include "engine/transition.h"

namespace {

// 750 x 1334 pixels: the default simulated device.
engine::Runtime::Config config(const std::string& root) {
  engine::Runtime::Config c;
  c.screen = engine::screenForDevice(engine::Json{{"pixelWidth", 750}, {"pixelHeight", 1334}});
  c.dirs.resource = engine::sourceDir() + "/assets";
  c.dirs.documents = root;
  c.dirs.temporary = root;
  return c;
}

struct Env {
  std::string root;
  std::unique_ptr<engine::HeadlessShell> shell;
  Env() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zondrel-bench-XXXXXX").string();
    root = mkdtemp(pattern.data()) ? pattern : std::filesystem::temp_directory_path().string();
    shell = std::make_unique<engine::HeadlessShell>(config(root));
  }
  ~Env() {
    shell.reset();
    std::error_code ec;
    if (root.find("zondrel-bench-") != std::string::npos) std::filesystem::remove_all(root, ec);
  }
  void frame() {
    shell->runtime().step();
    shell->renderer().drawFrame();
    SDL_RenderFlush(shell->renderer().sdl());
  }
};

double g_floorNs = 0;

template <class F>
double timePerIteration(benchmark::State& state, F&& body) {
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) body();
  auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  return state.iterations() ? ns / static_cast<double>(state.iterations()) : 0;
}

void reportRatio(benchmark::State& state, double ns) {
  if (g_floorNs > 0) state.counters["x_floor"] = ns / g_floorNs;
}

void BM_FullScreenBlit(benchmark::State& state) {
  Env env;
  SDL_Renderer* r = env.shell->renderer().sdl();
  const auto& sc = env.shell->runtime().screen();
  SDL_Texture* tex =
      SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, sc.pixelWidth(), sc.pixelHeight());
  std::vector<Uint32> px(static_cast<size_t>(sc.pixelWidth()) * sc.pixelHeight());
  for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | static_cast<Uint32>(i * 2654435761u >> 8);
  SDL_UpdateTexture(tex, nullptr, px.data(), sc.pixelWidth() * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  g_floorNs = timePerIteration(state, [&] {
    SDL_RenderClear(r);
    SDL_RenderCopy(r, tex, nullptr, nullptr);
    SDL_RenderFlush(r);
  });
  SDL_DestroyTexture(tex);
}

// 1,000 objects in 20 groups: rects, stroked rounded rects, circles, images, sprites and short labels; a fifth
// translucent, a tenth tweening.
void BM_FrameThousandObjects(benchmark::State& state) {
  Env env;
  const auto& sc = env.shell->runtime().screen();
  auto sheet = engine::newImageSheet("spinner.png", engine::BaseDir::Resource, 25, 25, 12);
  int made = 0;
  for (int g = 0; g < 20; ++g) {
    auto group = engine::newGroup();
    for (int i = 0; i < 49; ++i, ++made) {
      float x = static_cast<float>((made * 37) % static_cast<int>(sc.contentWidth));
      float y = static_cast<float>((made * 53) % static_cast<int>(sc.contentHeight));
      engine::ObjectPtr o;
      switch (made % 6) {
        case 0:
          o = engine::newRect(x, y, 40, 20, group.get());
          break;
        case 1: {
          auto r = engine::newRoundedRect(x, y, 50, 30, 8, group.get());
          r->strokeWidth = 1;
          o = r;
          break;
        }
        case 2:
          o = engine::newCircle(x, y, 12, group.get());
          break;
        case 3:
          o = engine::newImageRect("button.png", engine::BaseDir::Resource, 80, 22, group.get());
          break;
        case 4: {
          auto s = engine::newSprite(sheet, {{"loading", 1, 12, 1000, 0}}, group.get());
          s->play();
          o = s;
          break;
        }
        default:
          o = engine::newText("Label " + std::to_string(made % 40), x, y, "", 12, group.get());
          break;
      }
      if (made % 5 == 0) o->alpha = 0.8f;  // most of a screen is opaque
      o->setFillColor(0.2f + (made % 5) * 0.15f, 0.5f, 0.8f);
      if (made % 10 == 0) {
        engine::TweenParams p;
        p.time = 100000;
        p.x = x + 50;
        engine::transition::to(o, p);
      }
    }
  }
  env.frame();  // loads textures and rasterises the labels once
  double ns = timePerIteration(state, [&] { env.frame(); });
  state.counters["objects"] = made + 20;
  reportRatio(state, ns);
}

// A screen of text: 60 wrapped paragraphs of four lines or so, already rasterised.
void BM_FrameTextHeavy(benchmark::State& state) {
  Env env;
  const auto& sc = env.shell->runtime().screen();
  for (int i = 0; i < 60; ++i) {
    engine::TextOptions o;
    o.text = "Paragraph " + std::to_string(i) + ": a few lines of wrapped text, as a chat or a list of servers shows.";
    o.x = sc.contentWidth / 2;
    o.y = 10.0f + static_cast<float>(i) * 11;
    o.width = sc.contentWidth - 20;
    o.fontSize = 11;
    engine::newText(o);
  }
  env.frame();
  double ns = timePerIteration(state, [&] { env.frame(); });
  reportRatio(state, ns);
}

}  // namespace

BENCHMARK(BM_FullScreenBlit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameThousandObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameTextHeavy)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
