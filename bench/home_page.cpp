// A frame of the home page with 1, 10 and 50 rooms listed, against the floors of one full-screen blit. The app
// is started as the executable starts it (startMain, then the application-start event) on the fake services,
// the app's settings are answered so the home scene shows and the splash fades away, and the room list is
// delivered as the signalling link delivers it. The first home page of a run shows the "COMMANDS ACTIVATED!"
// banner over a veil until the first touch; the page is timed with the banner up and after a touch has closed
// it. HOME_SCREENSHOT=<file> keeps a picture of the page.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/creator/event_bus.h"
#include "core/globals.h"
#include "engine/services/device.h"
#include "engine/services/http.h"
#include "frame_bench.h"
#include "play/main/main.h"
#include "servers/home.h"
#include "support/app_fixture.h"
#include "support/harness.h"
#include "ui/sceneward.h"

namespace {

using engine::Json;

Json room(int i) {
  std::string id = std::to_string(i);
  Json pd = {{"serverName", "World " + id},
             {"nickname", "Host" + id},
             {"udid", "G:host" + id},
             {"password", i % 3 == 0 ? "*" : ""}};
  return {{"id", id}, {"hoster", pd["udid"]}, {"players", Json::object()}, {"connected", i % 5}, {"public_data", pd}};
}

// The app on the home page with `rooms` rooms listed; the app state is reset around it.
struct HomeApp {
  test::Harness h;
  HomeApp(int rooms, bool closeBanner) {
    test::resetAppState();
    servers::registerHomeScene();
    play::startMain();
    engine::device().emitSystemEvent("applicationStart");
    h.frames(3);
    // The app's settings arrive: the home scene is shown and the splash fades away.
    auto& http = h.rt().get<engine::FakeHttp>();
    for (const auto* c : http.pending()) {
      if (c->request.method == "POST" && test::decodeRequest(c->request.body).first == "getAppInfo") {
        http.complete(c->id, 200, Json{{"backgroundRefreshTime", "15000"}}.dump());
        break;
      }
    }
    h.advance(4000);
    if (sceneward::getCurrScene() != "home") sceneward::changeScene("home");
    h.frames(30);
    Json list = Json::array();
    for (int i = 1; i <= rooms; ++i) list.push_back(room(i));
    creator::dispatchEvent("updateInstantServers", {{"servers", list}});
    h.frames(30);
    if (closeBanner) {
      // A touch that begins on the veil closes the banner; it is then called off, so nothing is tapped.
      if (auto veil = h.byId("commandsBannerVeil")) {
        engine::Bounds b = test::Harness::bounds(veil);
        float x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
        h.touch("began", x, y);
        h.touch("cancelled", x, y);
      }
      h.advance(1500);
    }
    h.renderer().drawFrame();  // loads the images and rasterises the labels once
    if (const char* shot = std::getenv("HOME_SCREENSHOT")) h.screenshot(shot);
  }
  ~HomeApp() { test::resetAppState(); }
};

void BM_FloorOpaqueBlit(benchmark::State& state) {
  test::Harness h;
  const auto& sc = h.rt().screen();
  bench::fullScreenBlit(state, h.renderer().sdl(), sc.pixelWidth(), sc.pixelHeight(), 255);
}

void BM_FloorBlendedBlit(benchmark::State& state) {
  test::Harness h;
  const auto& sc = h.rt().screen();
  bench::fullScreenBlit(state, h.renderer().sdl(), sc.pixelWidth(), sc.pixelHeight(), 160);
}

void BM_HomePageFrame(benchmark::State& state) {
  HomeApp app(static_cast<int>(state.range(0)), false);
  state.counters["rows"] = static_cast<double>(app.h.allById("serverRowCard").size());
  bench::timeFrames(state, app.h.rt(), app.h.renderer());
}

void BM_HomePageFrameBannerClosed(benchmark::State& state) {
  HomeApp app(static_cast<int>(state.range(0)), true);
  state.counters["rows"] = static_cast<double>(app.h.allById("serverRowCard").size());
  bench::timeFrames(state, app.h.rt(), app.h.renderer());
}

}  // namespace

BENCHMARK(BM_FloorOpaqueBlit)->Unit(benchmark::kMillisecond)->Repetitions(bench::kRepetitions);
BENCHMARK(BM_FloorBlendedBlit)->Unit(benchmark::kMillisecond)->Repetitions(bench::kRepetitions);
BENCHMARK(BM_HomePageFrame)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Repetitions(bench::kRepetitions);
BENCHMARK(BM_HomePageFrameBannerClosed)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::kRepetitions);

int main(int argc, char** argv) { return bench::runWithMedians(argc, argv, "BM_FloorOpaqueBlit"); }
