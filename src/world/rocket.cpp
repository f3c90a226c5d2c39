/*
 * Gives platform mounts their rocket, keeps it turning and bobbing with endless tweens, and later
 * hands it to the rider. AddToPlayer ends those tweens and eases the rocket into the mount.
 * Without a mount it logs a warning and leaves the rocket as it was.
 */
#include "world/rocket.h"

#include "engine/log.h"
#include "engine/node.h"
#include "engine/tween/tween.h"
#include "framework/halvik_utils.h"
#include "progression/game_manager.h"
#include "world/map_unit_kinds.h"
#include "world/pickup_targets.h"

namespace halvik {

namespace {

// Jump platforms give their "weaponRocket" child a rocket once they enter the race.
[[maybe_unused]] const bool kPlatformsCarryRockets = [] {
  // Setting this hook during static initialization lets the platform add a rocket without knowing
  // the Rocket type.
  MapUnitJumpPlatform::addRocket = [](engine::Node& mount) -> engine::Component* { return &mount.Add<Rocket>(); };
  return true;
}();

}  // namespace

void Rocket::OnCreate() {
  lastRayLightEffect = &GameManager::PlayEffect("RayLight", &node());
  using engine::Tween;
  // A full turn ends in the pose it began with, so restarting shows no jump, and linear easing
  // keeps the speed even across the seam.
  Tween::LocalRotate(node(), {0, 360, 0}, 3.0f, engine::RotateMode::FastBeyond360)
      .SetRelative()
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Restart);
  Tween::LocalMoveY(node(), 0.3f, 1.0f).SetRelative().SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
}

engine::Node* Rocket::warHead() const { return HalvikUtils::FindNodeByName(&node(), "warhead"); }

Rocket& Rocket::AddToPlayer(PickupRider& player) {
  engine::Node* mount = player.rockectMountPoint();
  if (!mount) {
    engine::Log::Warning("Rocket: the rider has no rocket mount");
    return *this;
  }
  node().SetParent(mount, true);
  using engine::Tween;
  // The endless tweens must end before the new ones start, or both would drive the same pose.
  // Killing later would also remove the easing.
  Tween::Kill(node());
  Tween::LocalRotate(node(), engine::Quaternion::identity, 0.15f).SetEase(engine::Ease::InSine);
  Tween::LocalMove(node(), engine::Vector3::zero, 0.15f).SetEase(engine::Ease::InSine);
  if (engine::Node* light = lastRayLightEffect.get()) engine::Destroy(*light);
  lastRayLightEffect = nullptr;
  return *this;
}

}  // namespace halvik
