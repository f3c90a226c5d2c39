#pragma once
// The dragon: a wheeled boss spitting fireballs, in volleys that alternate between fireballs rolling
// back at the player along the player's line (mode 0) and fireballs crossing the road (mode 1). Its
// animator holds "Attack" while a volley goes on and gets "Die" in the frame of its death.

#include "engine/object.h"
#include "world/boss_kinds.h"

namespace engine {
class Animator;
class Node;
}  // namespace engine

namespace halvik {

class BossDragon : public BossKind {
 public:
  void OnCreate() override;
  void OnUpdate() override;
  int mode() const { return attackMode; }

 protected:
  void Init() override;
  int BeginVolley() override;
  void Shoot() override;
  void ContinueVolley() override;
  void EndVolley() override;
  bool VolleyHoldsNearPhase() const override { return false; }

 private:
  engine::Ref<engine::Node> mBodyRoot;
  engine::Ref<engine::Node> mWheelRoot;
  engine::Ref<engine::Node> mCannon;
  engine::Ref<engine::Node> mFollowNode;
  engine::Ref<engine::Node> mLunchNode;
  int attackMode = 0;
  bool isAttacking = false;
  engine::Ref<engine::Animator> mAnimator;
};

}  // namespace halvik
