/*
 * Takes a gem from placement to pickup: Serialize makes it a trigger, Enter starts an endless spin
 * and bob, and the first touch by the player's vehicle ends both and lifts the gem. The running
 * flag guards the pickup, so a gem cannot be taken before Enter.
 */
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/tween/tween.h"
#include "framework/sample_sound_2d.h"
#include "progression/game_manager.h"
#include "world/game_world_tool.h"
#include "world/map_racer.h"
#include "world/map_unit_kinds.h"

namespace halvik {

void MapUnitGem::Serialize(const LevelJson& json) {
  node().SetLocalPosition(
      {LevelFile::ReadReal(json, "px"), LevelFile::ReadReal(json, "py"), LevelFile::ReadReal(json, "pz")});
  node().SetLayer(GameWorldTool::Layer_Gem);
  if (auto* collider = node().Get<engine::Collider>()) collider->SetIsTrigger(true);
}

void MapUnitGem::Enter() {
  SetRunning(true);
  using engine::Tween;
  Tween::LocalRotate(node(), {0, 360, 0}, 1.0f, engine::RotateMode::FastBeyond360)
      .SetRelative()
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Incremental);
  Tween::LocalMoveY(node(), 0.3f, 0.5f).SetRelative().SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
}

LevelJson MapUnitGem::ToJson() const { return PathAndPositionXYZ(); }

void MapUnitGem::OnTriggerEnter(engine::Collider& other) {
  if (!isRunning()) return;
  // The collider may sit on a child, so the racer is looked up on the node that holds the rigid
  // body.
  engine::RigidBody* body = other.node().GetInParent<engine::RigidBody>();
  if (!body) return;
  MapRacer* racer = body->node().Get<MapRacer>();
  if (!racer || !racer->isHost()) return;
  // Cleared at once, so another collider of the same vehicle cannot collect the gem again.
  SetRunning(false);
  engine::Node& effect = GameManager::PlayEffect("Explode", &node());
  effect.SetParent(node().parent());
  if (hostGetted.HasListeners()) hostGetted.Invoke();
  if (auto* collider = node().Get<engine::Collider>()) collider->SetEnabled(false);
  // The endless bob has to stop first, or it would move local y against the final rise.
  engine::Tween::Kill(node());
  engine::Tween::LocalMoveY(node(), 1.0f, 0.3f).SetRelative().SetEase(engine::Ease::OutBack);
  halvik::SampleSound2D::PlayEffect("1010");
}

}  // namespace halvik
