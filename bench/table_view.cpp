// What one frame of a flung table view costs as the list grows, and what its rows weigh in memory.
//
// The frame cost should follow the rows near the window, not the length of the list: a list of 10,000 or
// 100,000 rows should cost at most 1.1 times a list of 100. The rows are made as the screens make theirs: each
// carries a data record, and the list's shared onRender draws a label and a value into every view it builds.
// Every timed frame is a frame of a real fling (the content coasting, paced render passes building and dropping
// views); when a fling has run out the next one is thrown, outside the timing, from a place far from the last
// one (steps of the golden ratio over the list's length), so that even a short run flings all over the list
// rather than over its first screens. Every fling starts far enough from the end to run its full length, so
// the short list is flung at the same speeds as the long ones instead of resting against its end.
//
// Ratios are taken from the medians of the repetitions. Update (the engine's step: touch, frame callbacks, the
// render passes) and draw (the software renderer) are reported apart as well as together.
#include "ui/widgets/table_view.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

constexpr float kWidth = 375, kHeight = 600;
constexpr double kGolden = 0.6180339887498949;
constexpr float kFlingReach = 2800;  // px a fling at the top speed travels before it comes to rest

// The heap in use, including the blocks that malloc maps on their own.
size_t heapInUse() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

void drawRow(const widgets::RowEvent& e) {
  if (e.row->isCategory) {
    engine::newText(engine::json::text(e.data, "name"), 16, e.row->height / 2, "", 13, e.view.get())->anchorX = 0;
    return;
  }
  auto name = engine::newText(engine::json::text(e.data, "name"), 16, e.row->height / 2, "", 15, e.view.get());
  name->anchorX = 0;
  name->setFillColor(0.1f, 0.1f, 0.1f);
  auto players = engine::newText(std::to_string(engine::json::integer(e.data, "players", 0)) + "/4", kWidth - 16,
                                 e.row->height / 2, "", 13, e.view.get());
  players->anchorX = 1;
}

// Rows as a server list makes them: a category row every 50 rows, each row with its record.
widgets::TableViewPtr makeList(int rows, bool withData) {
  widgets::TableViewOptions o;
  o.width = kWidth;
  o.height = kHeight;
  o.onRowRender = drawRow;
  o.onRowEvent = [](const widgets::RowEvent&) {};
  auto list = widgets::newTableView(o);
  for (int i = 1; i <= rows; ++i) {
    widgets::RowOptions r;
    r.id = i;
    r.isCategory = i % 50 == 1;
    if (r.isCategory) r.height = 30;
    // The names repeat every 100 rows: every size then rasterises the same labels (the text cache holds them
    // all), so the ratios show what the number of rows costs rather than how many labels were new.
    if (withData) r.data = {{"name", "Server number " + std::to_string((i - 1) % 100 + 1)}, {"players", i % 5}};
    r.skipRender = true;
    list->insertRow(r);
  }
  list->renderPass();
  return list;
}

// Throws the list upwards at full speed from `y` (the content's position), with touches that each run a frame.
void fling(test::Harness& h, widgets::TableView& list, float y) {
  list.scrollToY(y);
  h.touch("began", 180, 520);
  h.touch("moved", 180, 510);
  h.touch("moved", 180, 330);
  h.touch("moved", 180, 120);
  h.touch("ended", 180, 120);
}

bool coasting(const widgets::TableView& list) { return list.content->velocity != 0 || list.content->tween; }

std::map<int64_t, double> medianFrameNs, medianUpdateUs;  // rows -> medians of the repetitions, for the ratios

void BM_FlingFrame(benchmark::State& state) {
  test::Harness h;
  auto list = makeList(static_cast<int>(state.range(0)), true);
  const float span = std::max(0.f, *list->virtualContentHeight - kFlingReach - kHeight);
  double spot = 0;  // where the next fling starts, as a share of the list's length
  double updateNs = 0, drawNs = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    if (!coasting(*list)) {
      state.PauseTiming();
      fling(h, *list, -span * static_cast<float>(spot));
      spot += kGolden;
      if (spot >= 1) spot -= 1;
      state.ResumeTiming();
    }
    auto t0 = std::chrono::steady_clock::now();
    h.frames(1);
    auto t1 = std::chrono::steady_clock::now();
    h.renderer().drawFrame();
    auto t2 = std::chrono::steady_clock::now();
    updateNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    drawNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    ++frames;
  }
  state.counters["update_us"] = frames ? updateNs / frames / 1000 : 0;
  state.counters["draw_us"] = frames ? drawNs / frames / 1000 : 0;
  state.counters["views"] = list->virtual_->numChildren();
  state.SetItemsProcessed(state.iterations());
}

// The memory that rows add to a list: the heap in use before and after inserting them (views exist only for
// the rows near the window). Argument 1 gives every row the data record of the frame benchmark as well.
void BM_RowMemory(benchmark::State& state) {
  test::Harness h;
  const int rows = static_cast<int>(state.range(0));
  // What a process pays once (the font the labels use, the engine's caches) is not the rows' cost.
  makeList(100, true)->removeSelf();
  h.frames(2);
  for (auto _ : state) {
    size_t before = heapInUse();
    auto list = makeList(rows, state.range(1) != 0);
    size_t after = heapInUse();
    state.counters["bytes_added"] = static_cast<double>(after - before);
    state.counters["bytes_per_row"] = static_cast<double>(after - before) / rows;
    state.PauseTiming();
    list->removeSelf();
    list.reset();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_FlingFrame)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(500)  // about five whole flings a repetition, so each one weighs the same mix of speeds
    ->Repetitions(5)
    ->ReportAggregatesOnly(false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowMemory)->Args({10000, 0})->Args({10000, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

// Prints each size's frame cost against the 100-row case, from the medians of the repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (auto& r : runs) {
      if (r.run_name.function_name != "BM_FlingFrame" || r.run_type != Run::RT_Aggregate ||
          r.aggregate_name != "median")
        continue;
      medianFrameNs[std::stoll(r.run_name.args)] = r.GetAdjustedRealTime();
      auto update = r.counters.find("update_us");
      if (update != r.counters.end()) medianUpdateUs[std::stoll(r.run_name.args)] = update->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (!medianFrameNs.count(100)) return;
    for (auto& [rows, t] : medianFrameNs) {
      std::printf("fling frame at %lld rows: %.3f of the 100-row case (medians; target at most 1.1)",
                  static_cast<long long>(rows), t / medianFrameNs[100]);
      if (medianUpdateUs.count(rows) && medianUpdateUs[100] > 0)
        std::printf("; update alone %.3f", medianUpdateUs[rows] / medianUpdateUs[100]);
      std::printf("\n");
    }
  }
};

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
