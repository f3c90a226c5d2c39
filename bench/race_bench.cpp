// Whole races through the headless race harness, on a shipped level with 8 rivals:
//
//   BM_Race60s         one race from the start until the player finishes, dies or 60 s of game time
//                      pass (the track already built); counters: "realtime" = game seconds per CPU
//                      second, "physics" = the physics world's share of that CPU time, "game_s" = game
//                      seconds raced
//   BM_RaceLogicFrame  one frame of race logic: every racer's physics-step and after-every-frame code,
//                      called directly 5 s into a race, without the physics world, the track or
//                      rendering
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

#include "race_bench_setup.h"
#include "data/world_tables.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "framework/resource_collector.h"
#include "progression/game_manager.h"
#include "progression/theme_manager.h"
#include "race/race_harness.h"
#include "world/motorcycle.h"

namespace halvik {
namespace {

constexpr int kRivals = 8;
constexpr const char* kLevel = "100102";

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Two systems around the physics world (order -100): the first starts the clock, the second stops it.
class PhysicsClock {
 public:
  PhysicsClock() {
    engine::Engine::AddSystem(&start_, -101);
    engine::Engine::AddSystem(&stop_, -99);
  }
  ~PhysicsClock() {
    engine::Engine::RemoveSystem(&start_);
    engine::Engine::RemoveSystem(&stop_);
  }
  double seconds() const { return seconds_; }

 private:
  struct Start final : engine::EngineSystem {
    PhysicsClock* clock;
    explicit Start(PhysicsClock* c) : clock(c) {}
    void PhysicsStep(float) override { clock->began_ = CpuSeconds(); }
  };
  struct Stop final : engine::EngineSystem {
    PhysicsClock* clock;
    explicit Stop(PhysicsClock* c) : clock(c) {}
    void PhysicsStep(float) override { clock->seconds_ += CpuSeconds() - clock->began_; }
  };
  Start start_{this};
  Stop stop_{this};
  double began_ = 0;
  double seconds_ = 0;
};

// A fresh engine and scene with the start-up's preloads done (the engine's reset drops them) and the
// race built, waiting for the first touch.
std::unique_ptr<RaceHarness> NewRace(benchmark::State& state) {
  bench::PrepareRaceBench();
  RaceHarnessOptions options;
  options.level = kLevel;
  options.rivals = kRivals;
  options.timeLimit = 60;
  auto race = std::make_unique<RaceHarness>(options);
  if (!race->Setup()) {
    state.SkipWithError(race->error().c_str());
    return nullptr;
  }
  return race;
}

void BM_Race60s(benchmark::State& state) {
  double gameSeconds = 0, cpuSeconds = 0, physicsSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto race = NewRace(state);
    if (!race) break;
    PhysicsClock physics;
    state.ResumeTiming();
    double began = CpuSeconds();
    race->Start();
    while (race->Step()) {
    }
    cpuSeconds += CpuSeconds() - began;
    physicsSeconds += physics.seconds();
    gameSeconds += race->result().time;
    state.PauseTiming();
    race.reset();
    state.ResumeTiming();
  }
  if (cpuSeconds > 0) {
    state.counters["realtime"] = gameSeconds / cpuSeconds;
    state.counters["physics"] = physicsSeconds / cpuSeconds;
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
  }
}
BENCHMARK(BM_Race60s)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RaceLogicFrame(benchmark::State& state) {
  auto race = NewRace(state);
  if (!race) return;
  race->Start();
  for (int i = 0; i < 300 && race->Step(); ++i) {
  }
  std::vector<Motorcycle*> racers = race->racers();
  state.counters["racers"] = static_cast<double>(racers.size());
  for (auto _ : state) {
    for (Motorcycle* racer : racers) {
      racer->OnFixedUpdate();
      racer->OnLateUpdate();
    }
  }
}
BENCHMARK(BM_RaceLogicFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace halvik
