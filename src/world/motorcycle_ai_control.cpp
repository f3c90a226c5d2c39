/*
 * Decides a rival's desired line with three states that read the radar and write the caller's
 * `targetX`, and computes its rpm cap from the gap to the player. Running watches the road and
 * hands over to turning when something is ahead, or to aligning when the rival is far out; both
 * return to running. Each state acts only when its own timer is due, and `isTurnLeft` carries the
 * chosen side from running into the other two.
 */
#include "world/motorcycle_ai_control.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/random.h"

namespace halvik {

namespace {

// Nothing ahead and farther than this from the road's centre: the rival heads back toward it.
constexpr float kEdgeX = 3.5f;
// The line the aligning state eases to, on either side.
constexpr float kAlignX = 3.0f;

}  // namespace

// The callbacks capture `this`, so the controller must stay at one address while the state machine
// lives.
MotorcycleAIController::MotorcycleAIController(AIRadar& radar) : radar_(radar) {
  aiControllerFSM.Add(kRunning, nullptr, [this](LiteFSMState& s) { Running(s); }, nullptr);
  aiControllerFSM.Add(kTurning, nullptr, [this](LiteFSMState& s) { Turning(s); }, nullptr);
  aiControllerFSM.Add(kAligning, nullptr, [this](LiteFSMState& s) { Aligning(s); }, nullptr);
}

void MotorcycleAIController::InitThrottles(bool reduceRefresh) {
  if (reduceRefresh) {
    // Random periods spread the rivals' box casts over different frames; a period of 0 lets a
    // state act on every update.
    updateRunningTime = engine::Random::Range(0.1f, 0.2f);
    updateTurningTime = engine::Random::Range(0.5f, 1.0f);
    updateAligningTime = engine::Random::Range(0.5f, 1.0f);
  } else {
    updateRunningTime = 0;
    updateTurningTime = 0;
    updateAligningTime = 0;
  }
}

void MotorcycleAIController::Start() { aiControllerFSM.SetNextState(kRunning); }

void MotorcycleAIController::Update(float deltaTime, float x, float& targetX) {
  x_ = x;
  // Valid only during this call; the states dereference it, so they must be run through Update
  // alone.
  targetX_ = &targetX;
  aiControllerFSM.Update(deltaTime);
  targetX_ = nullptr;
}

bool MotorcycleAIController::Due(float& timer, float period, float deltaTime) {
  timer += deltaTime;
  if (timer < period) return false;
  // The excess is dropped, not carried over: with a period of 0.15 and frames of 0.06, every third
  // call is due.
  timer = 0;
  return true;
}

void MotorcycleAIController::Running(LiteFSMState& state) {
  if (!Due(updateRunningTimer, updateRunningTime, state.DeltaTime)) return;
  float& targetX = *targetX_;
  // The desired line relaxes to the current one.
  targetX += (x_ - targetX) * engine::Mathf::Clamp01(state.TickTime);
  // A clear road near the centre costs one cast; the side casts run only when a decision needs
  // them.
  float forward = radar_.forwardHitDistance();
  if (forward < boxCastDistance) {
    float left = radar_.leftHitDistance();
    float right = radar_.rightHitDistance();
    // With both sides at 1 or less the rival keeps its line.
    if (left > 1 || right > 1) {
      // Left 4 and right 2 turn left; a tie turns right.
      isTurnLeft = left > right;
      aiControllerFSM.SetNextState(kTurning);
    }
  } else if (std::abs(x_) > kEdgeX) {
    isTurnLeft = x_ > 0;
    float free = isTurnLeft ? radar_.leftHitDistance() : radar_.rightHitDistance();
    // Asks for more room than the 1 at which aligning gives up, so the state is not left again
    // right after entry.
    if (free > 1.5f) aiControllerFSM.SetNextState(kAligning);
  }
}

void MotorcycleAIController::Turning(LiteFSMState& state) {
  if (!Due(updateTurningTimer, updateTurningTime, state.DeltaTime)) return;
  float forward = radar_.forwardHitDistance();
  if (forward >= boxCastDistance) {
    aiControllerFSM.SetNextState(kRunning);
    return;
  }
  // Closer obstacles and a longer turn swing the line further.
  float swing = std::max(boxCastDistance - forward, 0.3f) * engine::Mathf::Clamp01(state.TickTime * 2) / boxCastDistance;
  if (isTurnLeft) {
    if (radar_.leftHitDistance() < 1)
      aiControllerFSM.SetNextState(kRunning);
    else
      swing *= -5;
  } else {
    if (radar_.rightHitDistance() < 1)
      aiControllerFSM.SetNextState(kRunning);
    else
      swing *= 5;
  }
  *targetX_ = x_ + swing;
}

void MotorcycleAIController::Aligning(LiteFSMState& state) {
  if (!Due(updateAligningTimer, updateAligningTime, state.DeltaTime)) return;
  float forward = radar_.forwardHitDistance();
  if (std::abs(x_) > kAlignX && forward > boxCastDistance) {
    float& targetX = *targetX_;
    // Running chose left because x was positive, so a left turn eases to +3, the near side of the
    // road, without crossing the centre.
    float line = isTurnLeft ? kAlignX : -kAlignX;
    targetX += (line - targetX) * engine::Mathf::Clamp01(state.TickTime);
    float free = isTurnLeft ? radar_.leftHitDistance() : radar_.rightHitDistance();
    // The only way to stay in this state; reaching the line, meeting something ahead or a tight
    // side leads back to running.
    if (free >= 1) return;
  }
  aiControllerFSM.SetNextState(kRunning);
}

float AIPursuitMaxRpm(const AIPursuit& pursuit, float hostMaxRpm, engine::Vector3 own, engine::Vector3 host) {
  float ahead = own.z - host.z;
  bool inZone = host.z < pursuit.maxPursuitPos && std::abs(ahead) < pursuit.pursuitDistance &&
                std::abs(own.x - host.x) < pursuit.pursuitWidth;
  if (!inZone) return hostMaxRpm * pursuit.speedScale;
  // Inside the zone pursuitDistance is above |ahead| >= 0, so the division is safe.
  float t = engine::Mathf::Clamp01(std::abs(ahead) / pursuit.pursuitDistance);
  // The scale grows with the gap. For a host cap of 500 and a pursuit distance of 50, leading by
  // 25 with an idlingScale of 0.6 gives 500 x (1 - 0.2) = 400, and trailing by 25 with a
  // sprintScale of 1.4 gives 600. Level with the player it is 500.
  float k = ahead > 0 ? pursuit.idlingScale : pursuit.sprintScale;
  return hostMaxRpm * (1 + t * (k - 1));
}

}  // namespace halvik
