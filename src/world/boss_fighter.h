#pragma once
// The fighter: a flying boss firing plasma bullets that fly on down the road; some are red ones that
// stop and fly back at the player, ever faster.

#include "engine/math/quaternion.h"
#include "engine/object.h"
#include "world/boss_kinds.h"

namespace engine {
class Node;
}

namespace halvik {

class BossFighter : public BossKind {
 public:
  void OnUpdate() override;
  void OnDestroy() override;
  static constexpr const char* kRedBullet = "HuanPi/bulletBlue/PlasmaRed_Big_Projectile";
  static constexpr const char* kBlueBullet = "HuanPi/bulletBlue/PlasmaOceanBlue_Big_Projectile";

 protected:
  void Init() override;
  int BeginVolley() override;
  void Shoot() override;
  void EndVolley() override;
  void NearHostBeginMoves() override;

 private:
  engine::Ref<engine::Node> mBodyRoot;
  engine::Ref<engine::Node> firepoint1;
  engine::Ref<engine::Node> firepoint2;
  engine::Ref<engine::Node> firepoint3;
  engine::Ref<engine::Node> firepoint4;
  engine::Ref<engine::Node> mLunchNode;
  int accelerateProbability = 0;  // percent
  engine::Quaternion startBodyRotation = engine::Quaternion::identity;
};

}  // namespace halvik
