#pragma once
// Pedestrians: from entry a state machine strolls ("walk"), pauses ("idle") and turns away from whatever
// is in front ("turn"); a rigid body striking one squarely flings its ragdoll.

#include <memory>

#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/object.h"
#include "framework/lite_fsm.h"
#include "world/map_unit.h"

namespace engine {
class Animator;
class Collider;
}  // namespace engine

namespace halvik {

class MapUnitWalker final : public MapUnit {
 public:
  static constexpr float BoxCastDistance = 1.0f;

  MapUnitType type() const override { return MapUnitType::Walker; }
  std::string resPathPrefix() const override { return "Entities/MapElement/Walker/"; }
  // The ragdoll's pelvis, once there is one: a flung walker is removed by where its body landed.
  float refz() const override;
  void Serialize(const LevelJson& json) override;
  LevelJson ToJson() const override;
  void Enter() override;

  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  bool isWalking() const;
  void SetIsWalking(bool walking);
  // Whether the box probe one unit ahead meets anything.
  bool ObstacleInView() const;

  halvik::LiteFSM gameFSM;
  engine::Ref<engine::Collider> mainCollider;
  engine::Ref<engine::Animator> mainAnimator;
  engine::Ref<engine::Node> selfTrans;
  engine::Ref<engine::Node> ragdollTrans;
  engine::Ref<engine::Node> warningTrans;
  engine::Vector3 boxCastSize;
  int animatorWalkingID = 0;
  bool isWarning = true;
  float mNextCheckTickTime = 0;

  // The walker and the collider that struck it.
  static inline engine::Event<MapUnitWalker*, engine::Collider*> beStriked;

 private:
  void Death(engine::Vector3 throwVelocity);
};

}  // namespace halvik
