#pragma once
// The copter: a flying boss whose cannon strafes the road in runs that walk from 20 ahead of the player
// to about 3 behind, each shot a hit test on the road with a tracer and a ground mark. It drops lower
// during a near phase.

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/object.h"
#include "world/boss_kinds.h"

namespace engine {
class Node;
}

namespace halvik {

class BossCopter : public BossKind {
 public:
  void OnUpdate() override;
  void OnDestroy() override;
  // The aim point of a run's shot with `attackTimes` of `maxAttackTimes` shots left.
  static engine::Vector3 AimPoint(float shootTargetX, float playerZ, int attackTimes, int maxAttackTimes);
  // The aim point of the next shot.
  engine::Vector3 NextAimPoint() const;
  float shootTargetX() const { return mShootTargetX; }

 protected:
  void Init() override;
  int BeginVolley() override;
  void Shoot() override;
  void EndVolley() override;
  void NearHostBeginMoves() override;
  void NearHostOverMoves() override;

 private:
  engine::Ref<engine::Node> mBodyRoot;
  engine::Ref<engine::Node> mCannon;
  engine::Ref<engine::Node> mLunchNode;
  int mMaxAttackTimes = 0;
  float mShootTargetX = 0;
  float mLastHitTime = 0;  // game time
  engine::Quaternion startBodyRotation = engine::Quaternion::identity;
  float nearHeight = 3;
};

}  // namespace halvik
