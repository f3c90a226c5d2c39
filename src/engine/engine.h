#pragma once
// The frame loop. Engine::Tick(dt) runs one frame:
//   1. main-thread posts; systems' frame begin (input, pointer and key events);
//   2. physics steps on scaled time (fixed 0.02 s, at most 1/3 s of catch-up): components' physics
//      step, the physics world, contact calls, routines waiting for the physics step;
//   3. start steps of components enabled since the last frame, then every per-frame step;
//   4. delayed calls that are due, routines waiting for a frame, seconds or a condition;
//   5. systems' animate (tweens, animators), then every after-every-frame step;
//   6. render;
//   7. end of frame: routines waiting for it, deferred destructions, scene loads and unloads.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

// A service that joins the frame at fixed points (physics, input, tweens, rendering). Lower order first.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void FrameBegin() {}
  virtual void PhysicsStep(float /*dt*/) {}
  virtual void Animate() {}
  virtual void Render() {}
  virtual void FrameEnd() {}
  // Drops all state (Engine::Reset).
  virtual void Reset() {}
};

class Engine {
 public:
  // One frame with `unscaledDelta` seconds of real time.
  static void Tick(float unscaledDelta);
  // Runs `frames` frames of 1/60 s.
  static void Run(int frames, float delta = 1.0f / 60.0f);
  // Destroys every scene and object and resets time, delayed calls, routines, systems and every
  // registered static state (engine/reset_registry.h); tests start from it.
  static void Reset();

  static void AddSystem(EngineSystem* system, int order = 0);
  static void RemoveSystem(EngineSystem* system);

  // Number of components alive (for tests and the summary line).
  static int ComponentCount();
};

// Posts from any thread; drained on the main thread at the start of the next frame.
class MainThread {
 public:
  static void Post(std::function<void()> fn);
  static void Drain();

 private:
  static inline std::mutex mutex_;
  static inline std::vector<std::function<void()>> queue_;
};

}  // namespace engine
