// Frame cost of the motion layer: 1,000 running tweens, and 20 particle systems of 100 particles each.
// Each iteration is one engine frame; the empty frame shows what the loop itself costs.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/tween/tween.h"

namespace halvik {

namespace {

using namespace engine;

// Times Engine::Tick at a fixed 1/60 s step over scenes filled beforehand. The two loaded
// benchmarks call Fresh() at both ends, so that no tween or particle carries over into the next
// one. Their load must not shrink while it is measured, hence the endless loops and long
// lifetimes, and a wrong count is reported as an error.
void Fresh() {
  Engine::Reset();
  Scenes::CreateEmpty("Bench");
}

void BM_EmptyFrame(benchmark::State& state) {
  Fresh();
  for (auto _ : state) Engine::Tick(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyFrame);

// A mix of what the game runs: node moves, scales and rotations, and value tweens.
void BM_Tweens1000(benchmark::State& state) {
  Fresh();
  // Sized once and never resized, because the value tweens keep raw pointers to its elements. The
  // closing Fresh() resets the engine while the vector still exists.
  std::vector<float> values(250, 0.0f);
  for (int i = 0; i < 250; ++i) {
    Node& node = Node::Create("n");
    Tween::LocalMoveY(node, 0.3f, 1.0f).SetRelative().SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    Tween::Scale(node, 1.2f, 0.5f).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo).SetUpdate(true);
    Tween::LocalRotate(node, {0, 360, 0}, 2.0f, RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
    float* value = &values[static_cast<std::size_t>(i)];
    Tween::To([value] { return *value; }, [value](float v) { *value = v; }, 1.0f, 0.6f)
        .SetEase(Ease::OutBounce)
        .SetLoops(-1, LoopType::Restart);
  }
  Engine::Tick(1.0f / 60.0f);
  // 250 nodes with four tweens each. A tween that ended would lower the load: without loops, the
  // 0.5 s scale would be over after 30 frames.
  if (Tween::ActiveCount() != 1000) state.SkipWithError("expected 1000 tweens");
  for (auto _ : state) Engine::Tick(1.0f / 60.0f);
  Fresh();
}
BENCHMARK(BM_Tweens1000);

void BM_Particles20x100(benchmark::State& state) {
  Fresh();
  std::vector<ParticleSystem*> systems;
  for (int i = 0; i < 20; ++i) {
    Node& node = Node::Create("fx");
    node.SetPosition({static_cast<float>(i), 0, 0});
    auto& ps = node.Add<ParticleSystem>();
    ps.main.maxParticles = 100;
    // At 60 frames per second the first particle expires only after 60,000 frames.
    ps.main.startLifetime = 1000.0f;
    ps.main.gravityModifier = 0.5f;
    ps.emission.rateOverTime = 50.0f;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color.keys = {{0.0f, Color::white}, {1.0f, Color(1, 1, 1, 0)}};
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size.keys = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    ps.SetSimulationSpace(i % 2 ? SimulationSpace::World : SimulationSpace::Local);
    // Fills each system to its maximum at once; the emission rate alone would need 100 / 50 = 2
    // seconds.
    ps.Emit(100);
    systems.push_back(&ps);
  }
  for (auto _ : state) Engine::Tick(1.0f / 60.0f);
  for (ParticleSystem* ps : systems)
    if (ps->particleCount() != 100) state.SkipWithError("expected 100 particles per system");
  Fresh();
}
BENCHMARK(BM_Particles20x100);

}  // namespace

}  // namespace halvik
