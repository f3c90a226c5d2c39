#pragma once
// The drone: a flying boss with two cannons strafing two parallel lines across the road just ahead of
// the player, wave after wave, each wave sweeping back over the other. A near phase can cut a volley
// short.

#include <utility>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/object.h"
#include "world/boss_kinds.h"

namespace engine {
class Node;
}

namespace halvik {

class BossDrone : public BossKind {
 public:
  void OnUpdate() override;
  void OnDestroy() override;
  bool HostCanUseWeapon() override { return true; }

  // The two aim points of a shot with `attackTimes` of `maxAttackTimes` shots left in wave `wave`
  // (from 1) of a volley that began with the player on side `initialWave` (1: x >= 0).
  static std::pair<engine::Vector3, engine::Vector3> AimPoints(float shootTargetX, float playerZ, int initialWave,
                                                                 int wave, int attackTimes, int maxAttackTimes);
  // The aim points of the next shot.
  std::pair<engine::Vector3, engine::Vector3> NextAimPoints() const;
  int wave() const { return currentAttackWave; }
  int waves() const { return mAttackWaves; }

 protected:
  void Init() override;
  int BeginVolley() override;
  void Shoot() override;
  bool NextShot() override;
  void EndVolley() override;
  void NearHostBeginMoves() override;
  void NearHostOverMoves() override;
  bool VolleyHoldsNearPhase() const override { return false; }

 private:
  void Strafe(engine::Node* cannon, engine::Node* muzzle, engine::Node* direction, engine::Vector3 aim);

  engine::Ref<engine::Node> mBodyRoot;
  engine::Ref<engine::Node> mCannon1;
  engine::Ref<engine::Node> mCannon2;
  engine::Ref<engine::Node> mLunchNode1;
  engine::Ref<engine::Node> mLunchNode2;
  engine::Ref<engine::Node> hitDirection1;
  engine::Ref<engine::Node> hitDirection2;
  int mMaxAttackTimes = 0;
  int mAttackWaves = 0;
  int currentAttackWave = 1;
  int initialWave = 0;
  float mShootTargetX = 0;
  float mLastHitTime = 0;  // game time
  engine::Quaternion startBodyRotation = engine::Quaternion::identity;
  float nearHeight = 3;
};

}  // namespace halvik
