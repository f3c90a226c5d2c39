// The race track on the longest shipped level (volcano_06, 1480 m, 37 segments, 146 elements):
//
//   BM_BuildLongestLevel        Serialize and every frame until the last element is placed, templates
//                               cached (as on a second race of the level)
//   BM_BuildLongestLevel_Cold   the same with the asset cache emptied first, so every template is read
//   BM_StreamingFrame           one run of the map's after-every-frame step (removal, entry, rank sort of
//                               10 racers, progress, recycling) with the player 0.5 m further on
//   BM_RaycastAfterRecycle/0|1  one ray cast down onto the road right after a recycle moved a segment's
//                               static colliders, before (0) and after (1) the next physics step
//   BM_RaycastSteady            the same ray with nothing moved
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene.h"
#include "framework/resource_collector.h"
#include "world/game_world_map.h"
#include "world/map_racer.h"

namespace halvik {

namespace {

const std::string kLevel = "Levels/volcano_06";

class BenchRacer final : public MapRacer {
 public:
  bool host = false;
  bool isHost() const override { return host; }
  void Play() override {}
  void Stop() override {}
};

BenchRacer& MakeRacer(GameWorldMap& map, bool host, float x, float z) {
  engine::Node& node = engine::Node::Create(host ? "Host" : "AI", &map.node());
  node.SetLocalPosition({x, 0.6f, z});
  auto& racer = node.Add<BenchRacer>();
  racer.host = host;
  map.AddPlayer(racer);
  return racer;
}

void Preload() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Log::SetPrintEnabled(false);
  engine::Engine::Reset();
  engine::Scenes::CreateEmpty("Preload");
  halvik::ResourceCollector::CollectOnSplash();
  for (int i = 0; i < 30 && !halvik::ResourceCollector::IsLoadAllComplete(); ++i) engine::Engine::Run(1);
}

GameWorldMap& BuildLevel() {
  engine::Engine::Reset();
  engine::Scenes::CreateEmpty("Bench");
  auto& map = engine::Node::Create("GameWorldMap").Add<GameWorldMap>();
  map.Serialize(kLevel, true);
  for (int i = 0; i < 20 && !map.elementsLoaded(); ++i) engine::Engine::Run(1);
  return map;
}

void BM_BuildLongestLevel(benchmark::State& state) {
  Preload();
  BuildLevel();
  for (auto _ : state) {
    GameWorldMap& map = BuildLevel();
    if (!map.elementsLoaded()) state.SkipWithError("the level did not build");
  }
}
BENCHMARK(BM_BuildLongestLevel)->Unit(benchmark::kMillisecond);

void BM_BuildLongestLevel_Cold(benchmark::State& state) {
  Preload();
  for (auto _ : state) {
    state.PauseTiming();
    engine::Assets::Clear();
    state.ResumeTiming();
    GameWorldMap& map = BuildLevel();
    if (!map.elementsLoaded()) state.SkipWithError("the level did not build");
  }
}
BENCHMARK(BM_BuildLongestLevel_Cold)->Unit(benchmark::kMillisecond);

void BM_StreamingFrame(benchmark::State& state) {
  Preload();
  GameWorldMap* map = nullptr;
  BenchRacer* host = nullptr;
  auto restart = [&] {
    map = &BuildLevel();
    for (int i = 0; i < 9; ++i) MakeRacer(*map, false, -3.5f + 0.8f * static_cast<float>(i), 4.0f + 4.0f * static_cast<float>(i));
    host = &MakeRacer(*map, true, 0, 0);
    map->Play();
  };
  restart();
  int steps = 0;
  for (auto _ : state) {
    engine::Vector3 p = host->node().localPosition();
    host->node().SetLocalPosition({p.x, p.y, p.z + 0.5f});
    map->OnLateUpdate();
    if (++steps % 64 == 0) {
      state.PauseTiming();
      // The frame's end destroys what the step removed.
      engine::Engine::Run(1);
      if (host->node().localPosition().z > map->length) restart();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_StreamingFrame)->Unit(benchmark::kMicrosecond);

// Arg 0: the ray right after the recycle, onto road that lay there before it too (queries see moved
// static colliders from the next physics step on). Arg 1: after that step, onto the moved segment.
void BM_RaycastAfterRecycle(benchmark::State& state) {
  Preload();
  const bool afterStep = state.range(0) == 1;
  GameWorldMap& map = BuildLevel();
  BenchRacer& host = MakeRacer(map, true, 0, 0);
  engine::Engine::Run(2, 0.02f);
  float z = 0;
  int hits = 0;
  for (auto _ : state) {
    // Far enough on that one segment moves to the end of the laid track, in the frame's last step.
    z += 40.0f;
    host.node().SetLocalPosition({0, 0.6f, z});
    engine::Engine::Run(1, 0.02f);
    if (afterStep) engine::Engine::Run(1, 0.02f);
    float probeZ = afterStep ? z + map.cycleMapViewDistance - 20.0f : z + 20.0f;
    // Only the ray is timed (manual time: a paused region would add about a microsecond).
    auto start = std::chrono::steady_clock::now();
    hits += engine::Physics::Raycast({0, 5, probeZ}, {0, -1, 0}, 10.0f, 1 << engine::Layers::Road) ? 1 : 0;
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["hit_ratio"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RaycastAfterRecycle)->Unit(benchmark::kMicrosecond)->Iterations(2000)->Arg(0)->Arg(1)->UseManualTime();

// The same ray with nothing moved in between, and an empty timed region, for the share of the pause.
void BM_RaycastSteady(benchmark::State& state) {
  Preload();
  GameWorldMap& map = BuildLevel();
  MakeRacer(map, true, 0, 0);
  engine::Engine::Run(2, 0.02f);
  int hits = 0;
  for (auto _ : state)
    hits += engine::Physics::Raycast({0, 5, 60}, {0, -1, 0}, 10.0f, 1 << engine::Layers::Road) ? 1 : 0;
  state.counters["hit_ratio"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RaycastSteady)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace halvik
