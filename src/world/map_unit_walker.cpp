/*
 * Runs a pedestrian as a small state machine driven by an animator flag and a forward box probe,
 * then hands the body over to ragdoll physics when it is hit. Enter looks up the parts, registers
 * the states and starts in "idle"; OnUpdate ticks the machine while the walker is running. The
 * code sets no walking velocity: the "walk" state switches on the animation's root motion instead.
 * A hit passes from OnTriggerEnter to Death, which halts the machine, tweens and animator before
 * throwing the bones, and beStriked is raised last.
 */
#include "world/map_unit_walker.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/math/mathf.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/random.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "framework/halvik_utils.h"
#include "framework/resource_collector.h"
#include "world/game_world_tool.h"

namespace halvik {

float MapUnitWalker::refz() const {
  // The pelvis is looked up in Enter; before that, or on a model without such a node, the base
  // value is used.
  if (engine::Node* pelvis = ragdollTrans.get()) return pelvis->position().z;
  return MapUnit::refz();
}

void MapUnitWalker::Serialize(const LevelJson& json) {
  MapUnit::Serialize(json);
  node().SetLocalEulerAngles({0, static_cast<float>(LevelFile::ReadInt(json, "ry")), 0});
  if (!isWarning) return;
  auto sign = halvik::ResourceCollector::GetTemplate(
      halvik::HalvikUtils::GetTemplateAddress("Entities/Information/warning"));
  if (!sign) return;
  engine::Node& warning = engine::Templates::Instantiate(*sign, &node());
  warningTrans = &warning;
  // Bobs half a unit up and back without end, so Death has to kill this tween before it destroys
  // the sign.
  engine::Tween::LocalMoveY(warning, 0.5f, 0.3f).SetRelative().SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
}

LevelJson MapUnitWalker::ToJson() const {
  LevelJson json = MapUnit::ToJson();
  json["ry"] = engine::Mathf::RoundToInt(node().localEulerAngles().y);
  return json;
}

bool MapUnitWalker::isWalking() const {
  engine::Animator* animator = mainAnimator.get();
  return animator && animator->GetBool(animatorWalkingID);
}

void MapUnitWalker::SetIsWalking(bool walking) {
  if (engine::Animator* animator = mainAnimator.get()) animator->SetBool(animatorWalkingID, walking);
}

bool MapUnitWalker::ObstacleInView() const {
  engine::Collider* collider = mainCollider.get();
  // Without a collider the way counts as clear, so such a walker would never turn.
  if (!collider) return false;
  return engine::Physics::BoxCast(collider->bounds().center, boxCastSize, node().forward(), node().rotation(),
                                  BoxCastDistance, engine::Physics::DefaultRaycastLayers);
}

void MapUnitWalker::Enter() {
  SetRunning(true);
  node().SetLayer(GameWorldTool::Layer_Walker);
  selfTrans = &node();
  mainAnimator = node().Get<engine::Animator>();
  mainCollider = node().Get<engine::Collider>();
  // As a trigger the walker does not block what runs into it; the slowdown is worked out in
  // OnTriggerEnter instead.
  if (engine::Collider* collider = mainCollider.get()) collider->SetIsTrigger(true);
  if (engine::Animator* animator = mainAnimator.get()) animator->applyRootMotion = false;
  ragdollTrans = halvik::HalvikUtils::FindNodeInAllChildren(&node(), "Bip001 Pelvis");
  // The probe is padded a little sideways and by a full unit up and down: extents (0.3, 0.9, 0.2)
  // become (0.35, 1.9, 0.25).
  if (engine::Collider* collider = mainCollider.get())
    boxCastSize = collider->bounds().extents + engine::Vector3(0.05f, 1.0f, 0.05f);

  auto rootMotion = [this](bool on) {
    if (engine::Animator* animator = mainAnimator.get()) animator->applyRootMotion = on;
  };
  // A fresh wait of 0.5 to 2.5 is drawn on each entry. The probe is read once the wait is over and
  // picks the next state.
  gameFSM.Add(
      "idle",
      [this](halvik::LiteFSMState&) {
        SetIsWalking(false);
        mNextCheckTickTime = engine::Random::Range(0.5f, 2.5f);
      },
      [this](halvik::LiteFSMState& state) {
        if (state.TickTime > mNextCheckTickTime) gameFSM.SetNextState(ObstacleInView() ? "turn" : "walk");
      },
      nullptr);
  // Root motion lasts exactly as long as this state, since the exit callback switches it off. A
  // blocked walker goes to "idle" first and turns after that wait if the way is still blocked.
  gameFSM.Add(
      "walk",
      [this, rootMotion](halvik::LiteFSMState&) {
        SetIsWalking(true);
        rootMotion(true);
      },
      [this](halvik::LiteFSMState&) {
        if (ObstacleInView()) gameFSM.SetNextState("idle");
      },
      [rootMotion](halvik::LiteFSMState&) { rootMotion(false); });
  // There is no tick callback here, so the end of the quarter-turn tween is what leads on. If the
  // new direction is blocked too, the walker waits in "idle" before it tries another turn.
  gameFSM.Add(
      "turn",
      [this](halvik::LiteFSMState&) {
        SetIsWalking(true);
        engine::Tween::Rotate(node(), {0, -90, 0}, 0.5f, engine::RotateMode::FastBeyond360)
            .SetRelative()
            .SetEase(engine::Ease::InOutSine)
            .OnComplete([this] { gameFSM.SetNextState(ObstacleInView() ? "idle" : "walk"); });
      },
      nullptr, nullptr);
  gameFSM.SetNextState("idle");
  animatorWalkingID = engine::Animator::StringToHash("walking");
}

void MapUnitWalker::OnUpdate() {
  if (!isRunning()) return;
  gameFSM.Update(engine::Time::delta());
}

void MapUnitWalker::OnTriggerEnter(engine::Collider& other) {
  if (!isRunning()) return;
  engine::RigidBody* body = other.node().GetInParent<engine::RigidBody>();
  if (!body) return;
  engine::Vector3 v = body->velocity();
  engine::Vector3 d = (node().position() - body->position()).normalized();
  engine::Vector3 u = v.normalized();
  // Half the cosine between the travel direction and the line to the walker, so 0 to 0.5. Below
  // 0.15, an angle wider than about 72 degrees, nothing happens. Head-on, a body of mass 120 at
  // speed 20 gives f = 0.5: it keeps speed 10 and the throw is 20 * 0.5 * 120 / 60 = 20.
  float f = std::fabs(engine::Vector3::Dot(d, u)) * 0.5f;
  // A glancing touch.
  if (f < 0.15f) return;
  body->SetVelocity(v * (1.0f - f));
  Death(v * f * body->mass() / 60.0f);
  beStriked.Invoke(this, &other);
}

// Clearing the running flag stops the state machine and makes later triggers return early. The
// tween and the animator must stop as well, or they would go on turning the node and posing the
// bones against the physics.
void MapUnitWalker::Death(engine::Vector3 throwVelocity) {
  SetEnabled(false);
  SetRunning(false);
  engine::Tween::Kill(node());
  if (engine::Collider* collider = mainCollider.get()) collider->SetEnabled(false);
  if (engine::Animator* animator = mainAnimator.get()) animator->SetEnabled(false);
  if (engine::Node* warning = warningTrans.get()) {
    engine::Tween::Kill(*warning);
    engine::Destroy(warning);
  }
  engine::Node* ragdoll = halvik::HalvikUtils::FindNodeByName(&node(), "Bip001");
  if (!ragdoll) return;
  // Activated before the bones get their velocities. The factor is half the bone's world height:
  // at y = 2 a bone gets the full throw, at y = 1 half of it.
  ragdoll->SetActive(true);
  // Higher bones fly faster.
  for (engine::RigidBody* bone : ragdoll->GetAllInChildren<engine::RigidBody>(true))
    bone->SetVelocity(throwVelocity * (bone->node().position().y * 0.5f));
}

}  // namespace halvik
