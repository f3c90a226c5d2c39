/*
 * Builds the player's vehicle on top of the shared motorcycle and turns its contacts into game
 * events. Both Create overloads let the base class build the vehicle and then pass it to Setup,
 * which derives the ground effect switches from the template row. Play and Stop extend the base
 * versions, and the collision and trigger handlers change velocities directly and tell listeners
 * through onHitObstacle, onHitAI and onGetRocket.
 */
#include "world/motorcycle_host.h"

#include <algorithm>

#include "data/equipment_tables.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "progression/game_manager.h"
#include "progression/grade_design_data.h"
#include "progression/player_gaming_grade_data.h"
#include "world/game_world_tool.h"
#include "world/heal_prop.h"

namespace halvik {

MotorcycleHost* MotorcycleHost::Create(const MotorcycleTemplate& motorTemplate, int motorLevel,
                                       GameWorldMap& gameWorldMap, std::string defaultTireEffectName, bool enableStamp) {
  return Setup(*Motorcycle::Create<MotorcycleHost>(motorTemplate, motorLevel, gameWorldMap),
               std::move(defaultTireEffectName), enableStamp);
}

MotorcycleHost* MotorcycleHost::Create(engine::Node& vehicle, const MotorcycleTemplate& motorTemplate, int motorLevel,
                                       GameWorldMap& gameWorldMap, std::string defaultTireEffectName, bool enableStamp) {
  return Setup(*Motorcycle::Create<MotorcycleHost>(vehicle, motorTemplate, motorLevel, gameWorldMap),
               std::move(defaultTireEffectName), enableStamp);
}

MotorcycleHost* MotorcycleHost::Setup(MotorcycleHost& host, std::string defaultTireEffectName, bool enableStamp) {
  const MotorcycleTemplate& row = *host.motorTemplate();
  const bool horse = row.type == VehicleType::horse;
  host.defaultTireEffectName = std::move(defaultTireEffectName);
  // A motorcycle with a tyre trace gets both switches when stamps are off and only the effect zone
  // when they are on. A horse gets the zone even without a trace, but never the trace itself.
  host.isEnableEffectZone = !row.tireTrace.empty() || horse;
  host.isEnableTireTrace = host.isEnableEffectZone && !enableStamp && !horse;
  return &host;
}

std::string MotorcycleHost::SkinName() const { return "SkinMesh"; }

void MotorcycleHost::Play() {
  Motorcycle::Play();
  // Sensitivity is read at each Play, so a changed setting takes effect the next time the vehicle
  // is started.
  mcf_horizontal_sensitivity = GameManager::sensitivityValue();
  if (engine::RigidBody* body = mainRigidbody())
    body->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousDynamic);
}

void MotorcycleHost::Stop() {
  Motorcycle::Stop();
  isDrive = false;
}

void MotorcycleHost::OnCollisionEnter(const engine::Collision& collision) {
  engine::Collider* collider = collision.collider.get();
  engine::Node* other = collision.node.get();
  // An obstacle only raises its event; the ramming rules below are for other motorcycles.
  if (collider && collider->node().layer() == GameWorldTool::Layer_Obstacle) {
    onHitObstacle.Invoke();
    return;
  }
  Motorcycle* rival = other ? other->Get<Motorcycle>() : nullptr;
  // Squares are compared to avoid a root: the squared relative speed must be above 16, so a touch
  // at exactly 4 is ignored.
  if (!rival || rival->isHost() || collision.relativeVelocity.sqrMagnitude() <= cRamSpeed * cRamSpeed) return;

  if (collision.contactCount() > 0) {
    const engine::ContactPoint& contact = collision.GetContact(0);
    if (engine::Node* effect = GameManager::PlayITOEffect("pengzhuang01", other, 2.0f)) {
      effect->SetPosition(contact.point);
      effect->SetRotation(engine::Quaternion::LookRotation(-contact.normal));
    }
  }
  rival->mainFSM().SetNextState("outControl");
  const engine::Vector3 relative = collision.relativeVelocity;
  // Half the relative velocity is passed on, with only the sideways part limited: a relative x of
  // 30 gives 15, cut to 12.
  const engine::Vector3 shove(std::clamp(relative.x * 0.5f, -cMaxShove, cMaxShove), relative.y * 0.5f,
                              relative.z * 0.5f);
  if (engine::RigidBody* body = rival->mainRigidbody()) body->SetVelocity(body->velocity() - shove);
  // The player takes only the lengthwise share of the shove. The sideways answer goes through
  // targetX below, limited to 1.5: a shove of 4 moves it by 1.2, while one of 12 would give 3.6
  // and is cut.
  if (engine::RigidBody* body = mainRigidbody()) body->SetVelocity(body->velocity() + engine::Vector3(0, 0, shove.z));
  targetX += std::clamp(shove.x * 0.3f, -cMaxSwerve, cMaxSwerve);
  onHitAI.Invoke(shove.sqrMagnitude());
}

void MotorcycleHost::OnTriggerEnter(engine::Collider& other) {
  engine::Node& touched = other.node();
  if (touched.layer() == GameWorldTool::Layer_Rocket) {
    // The collider is switched off before listeners run, so the same pickup cannot trigger again.
    // The heal pack below follows the same order.
    other.SetEnabled(false);
    onGetRocket.Invoke(other);
  }
  if (HealProp* pack = touched.Get<HealProp>()) {
    other.SetEnabled(false);
    pack->OnPickup(*this);
    engine::Destroy(GameManager::PlayEffect("Explode", &node()), 2.0f);
  }
}

float MotorcycleHost::GradeCoinMul() const {
  return GradeDesignData::GetGradeCoinMul(GradeDesignData::GetGradeIndex(PlayerGamingGradeData::Ins().GetStarCount()));
}

}  // namespace halvik
