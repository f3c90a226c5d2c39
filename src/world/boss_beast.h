#pragma once
// The beast: a walking creature whose head ("LookAt") spits grenades. Its volley starts with a wind-up
// animation, it rises during a near phase, and at its death it turns round, lunges on and plays "dead".

#include "engine/object.h"
#include "world/boss_kinds.h"

namespace engine {
class Animator;
class Node;
}  // namespace engine

namespace halvik {

class BossBeast : public BossKind {
 public:
  void OnUpdate() override;
  void OnLateUpdate() override;

 protected:
  void Init() override;
  int BeginVolley() override;
  float FirstShotDelay() const override { return 0.75f; }
  void Shoot() override;
  void EndVolley() override;
  void NearHostBeginMoves() override;
  void NearHostOverMoves() override;

 private:
  void OnBeastDeath();

  engine::Ref<engine::Node> mBodyRoot;
  engine::Ref<engine::Node> mFollowNode;
  engine::Ref<engine::Node> mLookAtNode;
  engine::Ref<engine::Animator> mAnimator;
};

}  // namespace halvik
