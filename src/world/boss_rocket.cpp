// A rocket the player fired at the boss: the boss takes over its warhead and flies it into its own aim
// point, corkscrewing about the flight line. The flight is measured in the boss's frame (both the flight
// root and the aim point are children of the boss), so it keeps pace with the boss however fast it goes.

#include "data/world_tables.h"
#include "engine/math/quaternion.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "framework/halvik_utils.h"
#include "framework/sample_sound_2d.h"
#include "platform/halvik_application.h"
#include "progression/game_manager.h"
#include "world/boss.h"
#include "world/motorcycle.h"

namespace halvik {

namespace {

// Flight speed, units per second in the boss's frame.
constexpr float kWarheadSpeed = 20.0f;

// The warhead's first child (its smoke) is left to fade for 2 s, then the warhead goes.
void BlowUp(engine::Node& warhead, engine::Node* effectParent) {
  SampleSound2D::PlayEffect("1003");
  if (engine::Node* blast = GameManager::PlayITOEffect("baozha", effectParent, 5.0f))
    blast->SetPosition(warhead.position());
  if (engine::Node* smoke = warhead.Child(0)) {
    smoke->SetParent(nullptr, true);
    engine::Destroy(*smoke, 2.0f);
  }
  engine::Destroy(warhead);
}

}  // namespace

void Boss::BeRocketAttacked(engine::Node& warhead, Motorcycle& aggressor) {
  if (mDead) return;
  StartRoutine(RocketFlight(engine::Ref<engine::Node>(&warhead), engine::Ref<Motorcycle>(&aggressor)));
}

engine::Routine Boss::RocketFlight(engine::Ref<engine::Node> warhead, engine::Ref<Motorcycle> aggressor) {
  engine::Node& root = HalvikUtils::CreateNode("warheadRoot", &node(), engine::Vector3::zero,
                                               engine::Quaternion::identity, engine::Vector3::one);
  engine::Node& rotate = HalvikUtils::CreateNode("warheadRotateNode", &root, engine::Vector3::zero,
                                                 engine::Quaternion::identity, engine::Vector3::one);
  engine::Ref<engine::Node> rootRef(&root);
  engine::Ref<engine::Node> rotateRef(&rotate);
  root.SetPositionAndRotation(warhead->position(), warhead->rotation());
  warhead->SetParent(&rotate, true);

  rotate.SetLocalEulerAngles({0, 0, static_cast<float>(engine::Random::Range(0, 360))});
  engine::Tween::LocalAxisRotate(rotate, {0, 0, 1}, 360, 0.5f)
      .SetEase(engine::Ease::Linear)
      .SetLoops(5, engine::LoopType::Restart);
  engine::Tween::LocalMoveX(*warhead, 2, 0.85f + engine::Random::Range(0.0f, 0.15f))
      .SetEase(engine::Ease::OutSine)
      .SetLoops(2, engine::LoopType::Yoyo);

  GameManager::PlayITOEffect("trail", warhead.get(), 0);
  SampleSound2D::PlayEffect("1001");
  if (auto* platform = engine::Scenes::FindFirst<HalvikApplication>())
    platform->TapticImpact(HalvikApplication::TapticImpactType::Medium);

  while (engine::Node* head = warhead.get()) {
    if (head->destroyPending()) break;
    engine::Node* flightRoot = rootRef.get();
    if (!flightRoot) break;
    if (!aggressor || aggressor->destroyPending()) {
      BlowUp(*head, nullptr);
      break;
    }
    engine::Node* aim = attackTarget_.get();
    const engine::Vector3 aimLocal = aim ? aim->localPosition() : engine::Vector3::zero;
    flightRoot->LookAt(aim ? aim->position() : node().position());
    const float step = kWarheadSpeed * engine::Time::delta();
    if (engine::Vector3::Distance(flightRoot->localPosition(), aimLocal) > step) {
      const engine::Vector3 facing = flightRoot->localRotation() * engine::Vector3::forward;
      flightRoot->SetLocalPosition(flightRoot->localPosition() + facing * step);
      co_await engine::WaitFrame();
      continue;
    }
    BlowUp(*head, aim);
    TakeDamage(RocketDamage(mTemplate ? mTemplate->rocketDamagePercentage : 0.0f, mTemplate ? mTemplate->maxHP : 0),
               nullptr, true);
    break;
  }
  if (engine::Node* spent = rootRef.get()) engine::Destroy(*spent);
}

}  // namespace halvik
