#pragma once
// The rival's decisions, apart from its vehicle: the steering controller with its three states
// ("running", "turning", "aligning") reading the radar, and the speed cap that ties the rival's pace to
// the player's. MotorcycleAI owns one controller and is its radar.

#include <string_view>

#include "engine/math/vector.h"
#include "framework/lite_fsm.h"

namespace halvik {

// Free distances the radar reports: ahead along z, to the left and to the right along x; kNoHit when
// nothing is within reach.
class AIRadar {
 public:
  static constexpr float kNoHit = 99999;

  virtual float forwardHitDistance() = 0;
  virtual float leftHitDistance() = 0;
  virtual float rightHitDistance() = 0;

 protected:
  ~AIRadar() = default;
};

class MotorcycleAIController {
 public:
  static constexpr std::string_view kRunning = "running";
  static constexpr std::string_view kTurning = "turning";
  static constexpr std::string_view kAligning = "aligning";

  explicit MotorcycleAIController(AIRadar& radar);
  MotorcycleAIController(const MotorcycleAIController&) = delete;
  MotorcycleAIController& operator=(const MotorcycleAIController&) = delete;

  // Decision periods: with `reduceRefresh` the running state decides every 0.1 to 0.2 s and the other
  // two every 0.5 to 1 s (drawn once, per rival); otherwise every state decides every frame.
  void InitThrottles(bool reduceRefresh);
  // Requests "running", which the next Update enters.
  void Start();
  // One frame of game time with the vehicle at sideways position `x`; `targetX` is the desired line the
  // states move.
  void Update(float deltaTime, float x, float& targetX);

  // How far ahead the radar looks; also the reach of the sideways casts.
  float boxCastDistance = 0;
  bool isTurnLeft = false;
  LiteFSM aiControllerFSM;

  float updateRunningTimer = 0;
  float updateRunningTime = 0;
  float updateTurningTimer = 0;
  float updateTurningTime = 0;
  float updateAligningTimer = 0;
  float updateAligningTime = 0;

 private:
  // Adds the frame to `timer`; true (and the timer back at 0) once it has reached `period`.
  static bool Due(float& timer, float period, float deltaTime);
  void Running(LiteFSMState& state);
  void Turning(LiteFSMState& state);
  void Aligning(LiteFSMState& state);

  AIRadar& radar_;
  // Valid during Update only.
  float x_ = 0;
  float* targetX_ = nullptr;
};

// What the speed cap reads of the rival's row and of the track.
struct AIPursuit {
  float pursuitDistance = 0;
  float pursuitWidth = 0;
  float speedScale = 1;
  float idlingScale = 1;
  float sprintScale = 1;
  // The player's z beyond which pursuit stops.
  float maxPursuitPos = 0;
};

// The rival's rear-wheel rpm cap from the player's level value `hostMaxRpm`: inside the pursuit zone it
// runs at the player's value near the player and tends to the idling factor ahead of it and to the
// sprint factor behind it toward the zone's edge; outside the zone it keeps its own factor.
float AIPursuitMaxRpm(const AIPursuit& pursuit, float hostMaxRpm, engine::Vector3 own, engine::Vector3 host);

}  // namespace halvik
