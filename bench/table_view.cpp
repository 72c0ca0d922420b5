// What one frame of a scrolling table view costs as the list grows, and what its rows weigh in memory.
// The cost should follow the rows near the window, not the length of the list: at most 1.1 times the
// 100-row case.
#include "ui/widgets/table_view.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

std::map<int64_t, double> perFrameNs;  // rows -> ns per frame, for the ratio counter

widgets::TableViewPtr makeList(int rows) {
  widgets::TableViewOptions o;
  o.width = 375;
  o.height = 600;
  auto list = widgets::newTableView(o);
  for (int i = 1; i <= rows; ++i) {
    widgets::RowOptions r;
    r.id = i;
    r.isCategory = i % 50 == 1;
    r.skipRender = true;
    list->insertRow(r);
  }
  list->renderPass();
  return list;
}

// One frame of a list being dragged: a move of the finger, then the frame with its render pass. Drawing is
// included: every frame the software renderer draws the stage.
void BM_ScrollFrame(benchmark::State& state) {
  test::Harness h;
  auto list = makeList(static_cast<int>(state.range(0)));
  h.touch("began", 180, 500);
  float y = 500;
  int dir = -1;
  for (auto _ : state) {
    y += dir * 4;
    if (y < 100 || y > 500) dir = -dir;
    h.touch("moved", 180, y);
    h.renderer().drawFrame();
  }
  h.touch("ended", 180, y);
  state.SetItemsProcessed(state.iterations());
}

// The memory that rows add: the heap in use before and after inserting them (views exist only near the window).
void BM_RowMemory(benchmark::State& state) {
  test::Harness h;
  for (auto _ : state) {
    state.PauseTiming();
    size_t before = mallinfo2().uordblks;
    state.ResumeTiming();
    auto list = makeList(static_cast<int>(state.range(0)));
    state.PauseTiming();
    size_t after = mallinfo2().uordblks;
    state.counters["bytes_added"] = static_cast<double>(after - before);
    state.counters["bytes_per_row"] = static_cast<double>(after - before) / state.range(0);
    list->removeSelf();
    list.reset();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_ScrollFrame)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowMemory)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Prints each size's frame cost against the 100-row case after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (auto& r : runs) {
      if (r.run_name.function_name != "BM_ScrollFrame" || r.run_type != Run::RT_Iteration) continue;
      perFrameNs[std::stoll(r.run_name.args)] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (!perFrameNs.count(100)) return;
    for (auto& [rows, t] : perFrameNs)
      std::printf("frame cost at %lld rows: %.3f of the 100-row case\n", static_cast<long long>(rows),
                  t / perFrameNs[100]);
  }
};

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
