#pragma once
// What the frame benchmarks share: the two floors (one full-screen blit of an opaque picture, and one of a
// translucent picture that has to be blended), a frame timer that keeps update and draw apart, and a reporter
// that prints every frame's cost against the opaque floor from the medians of the repetitions.
//
// Every frame benchmark runs with kRepetitions repetitions; the reporter reads only their "median" rows.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/runtime.h"

namespace bench {

constexpr int kRepetitions = 7;

/// A full-screen picture of the renderer's size with every pixel at `alpha`, blitted once an iteration. The
/// opaque one is copied (no blending), the translucent one blended over what is there.
inline void fullScreenBlit(benchmark::State& state, SDL_Renderer* r, int w, int h, Uint8 alpha) {
  SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  std::vector<Uint32> px(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < px.size(); ++i)
    px[i] = static_cast<Uint32>(alpha) << 24 | (static_cast<Uint32>(i * 2654435761u >> 8) & 0xFFFFFF);
  SDL_UpdateTexture(tex, nullptr, px.data(), w * 4);
  SDL_SetTextureBlendMode(tex, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  for (auto _ : state) {
    SDL_RenderCopy(r, tex, nullptr, nullptr);
    SDL_RenderFlush(r);
  }
  SDL_DestroyTexture(tex);
}

/// Times frames of `rt` drawn by `renderer`: update (one virtual frame: input, timers, tweens, enterFrame) and
/// draw (the whole screen, flushed) are timed apart and reported as the counters "update_ms" and "draw_ms".
/// `beforeFrame` runs untimed ahead of each frame (a finger's move, say).
inline void timeFrames(benchmark::State& state, engine::Runtime& rt, engine::Renderer& renderer,
                       const std::function<void()>& beforeFrame = nullptr) {
  using clock = std::chrono::steady_clock;
  double update = 0, draw = 0;
  for (auto _ : state) {
    if (beforeFrame) beforeFrame();
    auto t0 = clock::now();
    rt.step();
    auto t1 = clock::now();
    renderer.drawFrame();
    SDL_RenderFlush(renderer.sdl());
    auto t2 = clock::now();
    update += std::chrono::duration<double, std::milli>(t1 - t0).count();
    draw += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  const auto& st = renderer.lastFrameStats();
  state.counters["drawn"] = st.drawn;
  state.counters["partly"] = st.partly;
  state.counters["left_out"] = st.hidden;
  state.counters["cleared_px"] = static_cast<double>(st.clearedPixels);
  state.counters["update_ms"] = benchmark::Counter(update, benchmark::Counter::kAvgIterations);
  state.counters["draw_ms"] = benchmark::Counter(draw, benchmark::Counter::kAvgIterations);
}

/// The console report, then a table of the medians: each benchmark's time per iteration, its update and draw
/// apart when it has them, and its ratio to the opaque floor (the benchmark named `floorName`).
class MedianRatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit MedianRatioReporter(std::string floorName) : floor_(std::move(floorName)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
      std::string name = r.run_name.function_name;
      if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
      Row row;
      row.ms = r.GetAdjustedRealTime() * toMs(r.time_unit);
      if (auto it = r.counters.find("update_ms"); it != r.counters.end()) row.update = it->second.value;
      if (auto it = r.counters.find("draw_ms"); it != r.counters.end()) row.draw = it->second.value;
      for (const auto& [k, c] : r.counters)
        if (k != "update_ms" && k != "draw_ms") row.extra[k] = c.value;
      if (!rows_.count(name)) order_.push_back(name);
      rows_[name] = row;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    double floorMs = rows_.count(floor_) ? rows_[floor_].ms : 0;
    std::printf("\nmedians of %d repetitions; x_floor = time / opaque full-screen blit (%.3f ms)\n", kRepetitions,
                floorMs);
    std::printf("%-34s %10s %10s %10s %9s\n", "benchmark", "frame ms", "update ms", "draw ms", "x_floor");
    for (const auto& name : order_) {
      const Row& r = rows_[name];
      auto cell = [](double v) { return v < 0 ? std::string("-") : std::to_string(v).substr(0, 6); };
      std::printf("%-34s %10.3f %10s %10s %9s", name.c_str(), r.ms, cell(r.update).c_str(), cell(r.draw).c_str(),
                  floorMs > 0 ? std::to_string(r.ms / floorMs).substr(0, 5).c_str() : "-");
      for (const auto& [k, v] : r.extra) std::printf("  %s=%g", k.c_str(), v);
      std::printf("\n");
    }
  }

 private:
  struct Row {
    double ms = 0, update = -1, draw = -1;
    std::map<std::string, double> extra;
  };
  static double toMs(benchmark::TimeUnit u) {
    switch (u) {
      case benchmark::kNanosecond:
        return 1e-6;
      case benchmark::kMicrosecond:
        return 1e-3;
      case benchmark::kMillisecond:
        return 1;
      default:
        return 1e3;
    }
  }
  std::string floor_;
  std::map<std::string, Row> rows_;
  std::vector<std::string> order_;
};

/// The benchmark program's main: runs what was asked and prints the median table.
inline int runWithMedians(int argc, char** argv, const std::string& floorName) {
  benchmark::Initialize(&argc, argv);
  MedianRatioReporter reporter(floorName);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
