/*
 * Advances the game frame by frame: the clock first, then posted calls, physics, component steps,
 * drawing and clean-up, with registered systems called between the Lifecycle steps. The systems
 * and the physics time left over from earlier frames live in one shared state. Other threads reach
 * the frame through MainThread's queue, which is emptied before any system runs.
 */
#include "engine/engine.h"

#include <algorithm>

#include "engine/component.h"
#include "engine/guard.h"
#include "engine/lifecycle.h"
#include "engine/reset_registry.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace engine {
namespace {

struct SystemEntry {
  EngineSystem* system;
  int order;
};

struct EngineState {
  std::vector<SystemEntry> systems;
  double physicsAccumulator = 0;
};

// Built on first use, so a system may register from another file's static initialiser whatever the
// initialisation order.
EngineState& S() {
  static EngineState state;
  return state;
}

// The copy holds plain pointers: a system removed during the pass is still called in it, so it
// must outlive the pass, and one added waits for the next pass.
template <class F>
void ForSystems(F&& f) {
  auto systems = S().systems;  // a system may add or remove systems
  for (const auto& entry : systems) f(*entry.system);
}

}  // namespace

void Engine::Tick(float unscaledDelta) {
  EngineState& s = S();
  Time::State& t = Time::state_;
  // A negative delta counts as 0 and a long hitch is cut to kMaximumDelta; sinceStartup below
  // takes the uncut value and so keeps up with real time.
  float real = std::clamp(unscaledDelta, 0.0f, Time::kMaximumDelta);
  t.frame += 1;
  t.unscaledDelta = real;
  t.delta = real * t.scale;
  t.unscaledTime += real;
  t.sinceStartup += unscaledDelta > 0 ? unscaledDelta : 0;
  t.time += t.delta;

  // 1. Posts from other threads, input and UI events.
  MainThread::Drain();
  ForSystems([](EngineSystem& system) { system.FrameBegin(); });

  // 2. Fixed physics steps on scaled time.
  s.physicsAccumulator = std::min<double>(s.physicsAccumulator + t.delta, Time::kMaximumDelta);
  // What is left carries over: from an empty accumulator at scale 1, frames of 1/60 s against
  // steps of 0.02 s run 0, 1, 1, 1, 1, 1 steps. The tolerance lets a sum that rounding left just
  // under a full step still count.
  while (s.physicsAccumulator >= Time::kFixedDelta - 1e-9) {
    s.physicsAccumulator -= Time::kFixedDelta;
    t.fixedTime += Time::kFixedDelta;
    t.inPhysicsStep = true;
    Lifecycle::RunFixedUpdates();
    ForSystems([](EngineSystem& system) { system.PhysicsStep(Time::kFixedDelta); });
    t.inPhysicsStep = false;
    // Resumed once per physics step, not per frame, and after inPhysicsStep is cleared.
    Lifecycle::ResumeRoutines(WaitKind::PhysicsStep);
  }

  // 3. Start steps, then per-frame steps.
  Lifecycle::RunStarts();
  Lifecycle::RunUpdates();

  // 4. Delayed calls and routines.
  Lifecycle::RunDelayedCalls();
  Lifecycle::ResumeRoutines(WaitKind::Frame);

  // 5. Tweens and animators, then after-every-frame steps.
  ForSystems([](EngineSystem& system) { system.Animate(); });
  // Comes after Animate so that late updates see the poses tweens and animators set this frame.
  Lifecycle::RunLateUpdates();

  // 6. Drawing.
  ForSystems([](EngineSystem& system) { system.Render(); });

  // 7. End of frame.
  Lifecycle::ResumeRoutines(WaitKind::EndOfFrame);
  // Runs ahead of the flush so that timed destructions falling due now are completed in this
  // frame.
  Lifecycle::DestroyDueTimed();
  Lifecycle::FlushDestroyed();
  Scenes::ProcessPending();
  // A second flush takes what the scene changes destroyed, before systems see the frame end.
  Lifecycle::FlushDestroyed();
  ForSystems([](EngineSystem& system) { system.FrameEnd(); });
}

void Engine::Run(int frames, float delta) {
  for (int i = 0; i < frames; ++i) Tick(delta);
}

void Engine::Reset() {
  Scenes::UnloadAll();
  // Flushed before Lifecycle::Reset, so pending destructions finish while the lifecycle state
  // still exists.
  Lifecycle::FlushDestroyed();
  Lifecycle::Reset();
  // Systems drop their state but stay registered, so they join the next Tick without being added
  // again.
  ForSystems([](EngineSystem& system) { system.Reset(); });
  Time::state_ = Time::State{};
  S().physicsAccumulator = 0;
  // Waiting posts are run here, not discarded, and they see the time already reset.
  MainThread::Drain();
  // Last, so no destruction or posted call refills a service's statics after its reset.
  RunRegisteredResets();
}

void Engine::AddSystem(EngineSystem* system, int order) {
  auto& systems = S().systems;
  // A second add is ignored and the system keeps its first order, even if the new one differs.
  if (std::any_of(systems.begin(), systems.end(), [&](const auto& e) { return e.system == system; })) return;
  // upper_bound places a system after those of equal order, so ties run in the order they were
  // added.
  auto at = std::upper_bound(systems.begin(), systems.end(), order,
                             [](int o, const SystemEntry& e) { return o < e.order; });
  systems.insert(at, SystemEntry{system, order});
}

void Engine::RemoveSystem(EngineSystem* system) {
  std::erase_if(S().systems, [&](const SystemEntry& e) { return e.system == system; });
}

int Engine::ComponentCount() { return Lifecycle::ComponentCount(); }

void MainThread::Post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(fn));
}

void MainThread::Drain() {
  std::vector<std::function<void()>> batch;
  {
    // The lock covers only the swap. A posted function may therefore call Post itself without
    // deadlock, and its new post waits for the next Drain.
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  for (auto& fn : batch) Guarded("MainThread", "Post", fn);
}

}  // namespace engine
