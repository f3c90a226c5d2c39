// The headless demo's race of the normal mode, whole: from the first touch through every continue to
// the result popup and its claim, with the scripted finger, no rendering.
//
//   BM_AutoplayRaceNormal   counters "sim_per_cpu" (simulated seconds per CPU second of the process;
//                           goal at least 100) and "peak_rss_mb" (peak resident memory of the process;
//                           goal at most 200 MB)
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <ctime>

#include "race_bench_setup.h"
#include "app/demo_race.h"
#include "app/game_scenes.h"
#include "engine/engine.h"
#include "engine/time.h"
#include "race/game_scene.h"

namespace halvik {
namespace {

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_AutoplayRaceNormal(benchmark::State& state) {
  double simulated = 0;
  double cpu = 0;
  int finished = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::PrepareRaceBench();
    GameScene::sceneMode = GameScene::SceneMode::normal;
    if (!BuildGameScene()) {
      state.SkipWithError("the race scene was not built");
      return;
    }
    state.ResumeTiming();
    double time0 = engine::Time::time();
    double cpu0 = ProcessCpuSeconds();
    DemoRaceReport report;
    PlayDemoRace(report);
    cpu += ProcessCpuSeconds() - cpu0;
    simulated += engine::Time::time() - time0;
    finished += report.finished ? 1 : 0;
    state.PauseTiming();
    engine::Engine::Reset();
    state.ResumeTiming();
  }
  state.counters["sim_seconds"] = simulated / static_cast<double>(state.iterations());
  state.counters["sim_per_cpu"] = cpu > 0 ? simulated / cpu : 0;
  state.counters["finished"] = finished;
  state.counters["peak_rss_mb"] = PeakResidentMegabytes();
}
BENCHMARK(BM_AutoplayRaceNormal)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
}  // namespace halvik
