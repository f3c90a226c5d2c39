#pragma once
// Frame time. Scaled time stops at scale 0; unscaled and real time keep moving. Inside a physics step,
// delta() is the fixed step, as game code written for either step expects.

#include <cstdint>

namespace engine {

namespace detail {
struct TimeState {
  float delta = 0, unscaledDelta = 0, scale = 1;
  double time = 0, unscaledTime = 0, sinceStartup = 0, fixedTime = 0;
  std::int64_t frame = 0;
  bool inPhysicsStep = false;
};
}  // namespace detail

class Time {
 public:
  static float delta();          // scaled seconds of this frame (the fixed step inside a physics step)
  static float unscaledDelta();  // real seconds of this frame, capped at maximumDelta
  static double time();          // scaled seconds since start
  static double unscaledTime();
  static double sinceStartup();  // real seconds since start
  static double fixedTime();     // scaled time of the current or last physics step
  static float fixedDelta() { return kFixedDelta; }
  static float scale();
  static void SetScale(float scale);
  static std::int64_t frame();
  static bool inPhysicsStep();

  static constexpr float kFixedDelta = 0.02f;
  static constexpr float kMaximumDelta = 1.0f / 3.0f;

 private:
  friend class Engine;
  using State = detail::TimeState;
  static inline State state_;
};

inline float Time::delta() { return state_.inPhysicsStep ? kFixedDelta : state_.delta; }
inline float Time::unscaledDelta() { return state_.unscaledDelta; }
inline double Time::time() { return state_.time; }
inline double Time::unscaledTime() { return state_.unscaledTime; }
inline double Time::sinceStartup() { return state_.sinceStartup; }
inline double Time::fixedTime() { return state_.fixedTime; }
inline float Time::scale() { return state_.scale; }
inline void Time::SetScale(float scale) { state_.scale = scale < 0 ? 0 : scale; }
inline std::int64_t Time::frame() { return state_.frame; }
inline bool Time::inPhysicsStep() { return state_.inPhysicsStep; }

}  // namespace engine
