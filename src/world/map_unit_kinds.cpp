/*
 * Holds what particular kinds of map unit add to the base: extra element values, collider and body
 * set-up, and reactions to triggers and collisions. The Serialize overrides here call the base
 * first, so the position is set before their own part; the Enter overrides set the running flag
 * themselves.
 */
#include "world/map_unit_kinds.h"

#include "engine/assets.h"
#include "engine/image/texture2d.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "framework/halvik_utils.h"
#include "platform/event_controller.h"
#include "progression/game_manager.h"
#include "world/game_world_tool.h"
#include "world/map_racer.h"

namespace halvik {

void MapUnitJumpPlatform::Enter() {
  SetRunning(true);
  engine::Node* mount = halvik::HalvikUtils::FindNodeByName(&node(), "weaponRocket");
  // Without the mount node or the addRocket callback the platform simply has no rocket.
  rocket = (mount && addRocket) ? addRocket(*mount) : nullptr;
}

void MapUnitTerminal::Serialize(const LevelJson& json) {
  MapUnit::Serialize(json);
  if (!needLocalize) return;
  std::string name = GameManager::GetText("@110001");
  auto load = engine::Assets::LoadAsync<engine::Texture2D>(halvik::HalvikUtils::GetTextureAddress(name));
  // The load may finish after the terminal is gone, so the callback holds a Ref and tests it
  // instead of capturing this.
  engine::Ref<MapUnitTerminal> self(this);
  load->OnCompleted([self](engine::AssetLoad<engine::Texture2D>& done) {
    MapUnitTerminal* terminal = self.get();
    if (!terminal || !done.succeeded()) return;
    auto* renderer = terminal->node().Get<engine::Renderer>();
    if (!renderer) return;
    if (auto material = renderer->material()) material->SetTexture("_MainTex", done.result());
  });
}

void MapUnitAirBlock::Serialize(const LevelJson& json) {
  MapUnit::Serialize(json);
  // All three scales are required, and a missing or integer one throws.
  node().SetLocalScale(
      {LevelFile::ReadReal(json, "sx"), LevelFile::ReadReal(json, "sy"), LevelFile::ReadReal(json, "sz")});
  node().SetLayer(GameWorldTool::Layer_Obstacle);
  if (auto* collider = node().Get<engine::Collider>()) collider->SetIsTrigger(true);
}

LevelJson MapUnitAirBlock::ToJson() const {
  LevelJson json = MapUnit::ToJson();
  engine::Vector3 s = node().localScale();
  json["sx"] = LevelFile::Real(s.x);
  json["sy"] = LevelFile::Real(s.y);
  json["sz"] = LevelFile::Real(s.z);
  return json;
}

void MapUnitObstacle::OnCreate() {
  for (engine::RigidBody* body : node().GetAllInChildren<engine::RigidBody>(true))
    body->SetInterpolation(engine::RigidBodyInterpolation::Interpolate);
}

void MapUnitObstacle::Serialize(const LevelJson& json) {
  MapUnit::Serialize(json);
  // Read after the base has set the position: an obstacle at 200 stores 350. The stored value does
  // not follow the obstacle when physics moves it later.
  mRefz = node().localPosition().z + 150.0f;
}

void MapUnitObstacle::Enter() {
  SetRunning(true);
  // From here physics moves the bodies, and the colliders become solid instead of triggers.
  for (engine::RigidBody* body : node().GetAllInChildren<engine::RigidBody>(true)) body->SetIsKinematic(false);
  for (engine::Collider* collider : node().GetAllInChildren<engine::Collider>(true)) collider->SetIsTrigger(false);
}

void MapUnitCliff::OnTriggerEnter(engine::Collider& other) {
  // A racer's colliders sit two levels below its root.
  engine::Node* parent = other.node().parent();
  engine::Node* racerNode = parent ? parent->parent() : nullptr;
  if (!racerNode) return;
  MapRacer* racer = racerNode->Get<MapRacer>();
  if (!racer) return;
  engine::Node* road = engine::Scenes::FindNode("road");
  engine::Collider* roadCollider = road ? road->Get<engine::Collider>() : nullptr;
  if (!roadCollider) return;
  // With road contacts ignored the racer can drop through the road. The pairs stay ignored after
  // this method returns.
  for (engine::Collider* collider : racerNode->GetAllInChildren<engine::Collider>(true))
    engine::Physics::IgnoreCollision(*roadCollider, *collider);
  // Rivals fall too, but only the player's fall affects the camera.
  if (racer->isHost()) EventController::stopFollowCameraEvent.Invoke(true);
}

void MapUnitDeathZone::OnCollisionEnter(const engine::Collision& collision) {
  if (!isRunning()) return;
  if (beStriked.HasListeners()) beStriked.Invoke(this, collision);
}

void MapUnitAccelerator_TexAnim::OnCreate() {
  render = node().Get<engine::Renderer>();
  if (!render) engine::Log::Error(node().name() + "身上没有Renderer");
  if (textures.size() < 2) engine::Log::Error(node().name() + "textures有问题");
  // OnUpdate relies on this flag, also for its modulo, which must not divide by an empty list's
  // size.
  isInit = render && textures.size() >= 2;
}

void MapUnitAccelerator_TexAnim::OnUpdate() {
  if (!isInit) return;
  changeTimer += engine::Time::delta();
  if (changeTimer < changeTime) return;
  // The timer restarts from 0, so time beyond changeTime is dropped and an update changes the
  // texture at most once.
  changeTimer = 0;
  std::shared_ptr<engine::Material> material = render ? render->material() : nullptr;
  if (!material || !material->HasProperty("_MainTex"))
    engine::Log::Error(node().name() + "身上的Mat没有_MainTex属性");
  else
    material->SetTexture("_MainTex", textures[static_cast<std::size_t>(index)]);
  // Wraps around, 0, 1, 2, 0 for three textures, and advances even when the material could not
  // take the texture.
  index = (index + 1) % static_cast<int>(textures.size());
}

}  // namespace halvik
