// One engine frame (update and draw, timed apart) on the headless software renderer, against the floors of one
// full-screen blit of the same size, opaque and blended. The table after the run gives each frame's median
// against the opaque floor.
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
#include "frame_bench.h"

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
  void time(benchmark::State& state) { bench::timeFrames(state, shell->runtime(), shell->renderer()); }
};

void BM_FloorOpaqueBlit(benchmark::State& state) {
  Env env;
  const auto& sc = env.shell->runtime().screen();
  bench::fullScreenBlit(state, env.shell->renderer().sdl(), sc.pixelWidth(), sc.pixelHeight(), 255);
}

void BM_FloorBlendedBlit(benchmark::State& state) {
  Env env;
  const auto& sc = env.shell->runtime().screen();
  bench::fullScreenBlit(state, env.shell->renderer().sdl(), sc.pixelWidth(), sc.pixelHeight(), 160);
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
  env.time(state);
  state.counters["objects"] = made + 20;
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
  env.time(state);
}

}  // namespace

BENCHMARK(BM_FloorOpaqueBlit)->Unit(benchmark::kMillisecond)->Repetitions(bench::kRepetitions);
BENCHMARK(BM_FloorBlendedBlit)->Unit(benchmark::kMillisecond)->Repetitions(bench::kRepetitions);
BENCHMARK(BM_FrameThousandObjects)->Unit(benchmark::kMillisecond)->Repetitions(bench::kRepetitions);
BENCHMARK(BM_FrameTextHeavy)->Unit(benchmark::kMillisecond)->Repetitions(bench::kRepetitions);

int main(int argc, char** argv) { return bench::runWithMedians(argc, argv, "BM_FloorOpaqueBlit"); }
