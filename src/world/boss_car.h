#pragma once
// The car: a wheeled boss whose turret lobs grenades back at the player. During a near phase the turret
// turns back to its start rotation.

#include "engine/math/quaternion.h"
#include "engine/object.h"
#include "world/boss_kinds.h"

namespace engine {
class Node;
}

namespace halvik {

class BossCar : public BossKind {
 public:
  void OnUpdate() override;

 protected:
  void Init() override;
  int BeginVolley() override;
  void Shoot() override;
  void NearHostBeginMoves() override;

  engine::Ref<engine::Node> mBodyRoot;
  engine::Ref<engine::Node> mWheelRoot;
  engine::Ref<engine::Node> mCannon;
  engine::Ref<engine::Node> mFollowNode;
  engine::Ref<engine::Node> mLunchNode;
  // Facing back down the road, at the player.
  engine::Quaternion startCannonRotation = engine::Quaternion::Euler(0, 180, 0);
};

}  // namespace halvik
