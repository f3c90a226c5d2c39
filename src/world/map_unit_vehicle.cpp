/*
 * Moves road traffic by easing one velocity towards full speed or towards zero, depending on a box
 * probe cast forward each frame, and takes the vehicle apart when it dies. OnCreate records
 * renderers and colours before any tint is applied. Enter then measures the probe box and sets the
 * running flag that OnUpdate, OnFixedUpdate and the hit tests check. A ram and a final weapon hit
 * both end in BreakApart, which has to run before the node is destroyed because it moves the loose
 * pieces out from under it.
 */
#include "world/map_unit_vehicle.h"

#include <algorithm>

#include "engine/math/mathf.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderer.h"
#include "engine/time.h"
#include "framework/halvik_utils.h"
#include "framework/material_tool.h"
#include "progression/game_manager.h"
#include "world/game_world_tool.h"
#include "world/motorcycle.h"

namespace halvik {

// The mask starts with all bits set, so the exclusive-or clears the boundary bit. Running it a
// second time would set the bit again.
void MapUnitVehicle::OnCreate() {
  HPMax = HP;
  for (engine::Renderer* renderer : node().GetAllInChildren<engine::Renderer>(true)) renderers.emplace_back(renderer);
  originRendererColors = halvik::MaterialTool::GetRenderersColors(LiveRenderers());
  // Road edges do not stop traffic.
  mask ^= 1 << GameWorldTool::Layer_Boundary;
  rb = node().Get<engine::RigidBody>();
  if (engine::RigidBody* body = rb.get()) body->SetInterpolation(engine::RigidBodyInterpolation::Interpolate);
}

void MapUnitVehicle::Serialize(const LevelJson& json) {
  MapUnit::Serialize(json);
  // The heading is kept in a field as well, because OnFixedUpdate reapplies it for as long as the
  // vehicle runs.
  initEulerAngles = {0, static_cast<float>(LevelFile::ReadInt(json, "ry")), 0};
  node().SetLocalEulerAngles(initEulerAngles);
}

LevelJson MapUnitVehicle::ToJson() const {
  LevelJson json = MapUnit::ToJson();
  // Serialize reads "ry" as a whole number of degrees, so the angle is rounded here: 89.6 is
  // written as 90.
  json["ry"] = engine::Mathf::RoundToInt(node().localEulerAngles().y);
  return json;
}

void MapUnitVehicle::Enter() {
  SetRunning(true);
  selfTrans = &node();
  if (engine::RigidBody* body = rb.get()) {
    body->SetCenterOfMass(engine::Vector3::zero);
    body->SetFreezeRotation(true);
    body->SetIsKinematic(false);
  }
  // The body parts keep their colliders off until they break loose.
  for (engine::MeshRenderer* part : node().GetAllInChildren<engine::MeshRenderer>(true))
    for (engine::Collider* collider : part->node().GetAll<engine::Collider>()) collider->SetEnabled(false);
  // The centre is stored in local space so that it follows the vehicle, while the extents keep
  // their size from entry. The box is slightly wider and taller than the body but shorter: half
  // extents (1, 0.8, 2.5) become (1.05, 0.85, 2.45).
  if (auto* main = node().Get<engine::Collider>()) {
    engine::Bounds bounds = main->bounds();
    boxCastCenterPos = node().InverseTransformPoint(bounds.center);
    engine::Vector3 half = bounds.extents;
    boxCastSize = {half.x + 0.05f, half.y + 0.05f, half.z - 0.05f};
  }
}

void MapUnitVehicle::OnUpdate() {
  if (!isRunning()) return;
  engine::RigidBody* body = rb.get();
  float dt = engine::Time::delta();
  engine::Vector3 forward = node().forward();
  bool blocked = engine::Physics::BoxCast(GetGunAttackPosition(), boxCastSize, forward, engine::Quaternion::identity,
                                          cBoxCastDistance, mask);
  engine::Vector3 target = blocked ? engine::Vector3::zero : forward * MaxVelocity;
  // Braking closes the gap twice as fast as accelerating. With dt 0.02 and MaxVelocity 2, a
  // standing vehicle gains 0.04 in its first frame, and a blocked one loses 4% of its speed per
  // frame. The clamp keeps a very long frame from overshooting the target.
  float factor = std::clamp(blocked ? dt * 2.0f : dt, 0.0f, 1.0f);
  currentVelocity = engine::Vector3::Lerp(currentVelocity, target, factor);
  // The whole velocity is replaced, vertical part included, so changes made by physics since the
  // last frame are not carried over.
  if (body) body->SetVelocity(currentVelocity);
}

void MapUnitVehicle::OnFixedUpdate() {
  if (!isRunning()) return;
  node().SetRotation(engine::Quaternion::Euler(initEulerAngles));
}

void MapUnitVehicle::OnCollisionEnter(const engine::Collision& collision) {
  if (!isRunning() || !alive()) return;
  engine::Node* other = collision.node.get();
  if (!other || other->layer() != GameWorldTool::Layer_Motor) return;
  // Zeroed first, so that alive() is already false for the event's listeners and for a further
  // contact. The event comes before Destroy, so that listeners get the vehicle while its node is
  // still in place.
  HP = 0;
  BreakApart();
  obeStriked.Invoke(this, collision);
  engine::Destroy(node());
}

bool MapUnitVehicle::CanBeAttacked(Motorcycle&) { return alive() && isRunning(); }

engine::Vector3 MapUnitVehicle::GetGunAttackPosition() { return node().TransformPoint(boxCastCenterPos); }

void MapUnitVehicle::BeAttacked(Motorcycle& aggressor, engine::Vector3 hitPoint, int combo) {
  if (!alive()) return;
  if (engine::Node* effect = GameManager::PlayITOEffect(aggressor.hitEffect(), &node(), 1.0f))
    effect->SetPosition(hitPoint);
  // Never drops below zero: 30 points against an attack of 50 leave 0. Listeners of beAttacked run
  // after this but before the break-up, so on a killing hit they see a dead vehicle that is still
  // in one piece.
  HP = std::max(0, HP - aggressor.ATK());
  beAttacked.Invoke(this, &aggressor, combo);
  if (HP > 0) {
    std::vector<engine::Renderer*> live = LiveRenderers();
    halvik::MaterialTool::ChangeToOneColor(live, engine::Color(1, 0, 0, 1));
    halvik::MaterialTool::ChangeColorAsync(*this, live, originRendererColors, 0.3f);
    return;
  }
  BreakApart();
  aggressor.KilledAttackTarget();
  engine::Destroy(node());
}

void MapUnitVehicle::BreakApart() {
  if (engine::Node* lights = halvik::HalvikUtils::FindNodeInAllChildren(&node(), "frontlights"))
    lights->SetActive(false);
  // The list is taken before the loop, since reparenting changes the very hierarchy it was
  // gathered from.
  std::vector<engine::MeshRenderer*> parts = node().GetAllInChildren<engine::MeshRenderer>(true);
  std::vector<engine::Renderer*> tinted(parts.begin(), parts.end());
  halvik::MaterialTool::ChangeToOneColor(tinted, engine::Color(0.2f, 0.1f, 0.1f, 1));
  engine::Node* parent = node().parent();
  for (engine::MeshRenderer* part : parts) {
    engine::Node& piece = part->node();
    auto* collider = piece.Get<engine::Collider>();
    // Parts without a collider, and the root itself, stay behind and go when the node is
    // destroyed.
    if (!collider || &piece == &node()) continue;
    piece.SetParent(parent);
    collider->SetEnabled(true);
    auto& body = piece.Add<engine::RigidBody>();
    body.SetInterpolation(engine::RigidBodyInterpolation::Interpolate);
    body.SetMass(16);
    body.SetDrag(0.3f);
  }
  // Started at the vehicle, then moved to the parent so that it outlives the node.
  if (engine::Node* effect = GameManager::PlayITOEffect("baozha", &node(), 3.0f)) effect->SetParent(parent);
}

std::vector<engine::Renderer*> MapUnitVehicle::LiveRenderers() const {
  std::vector<engine::Renderer*> live;
  for (const auto& renderer : renderers)
    if (engine::Renderer* r = renderer.get()) live.push_back(r);
  return live;
}

}  // namespace halvik
