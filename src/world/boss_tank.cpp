/*
 * Fires one bomb per call: it shows the muzzle effect, starts a projectile with the tank's own z
 * speed, pushes it along the cannon and hands it to BounceBomb for its hits.
 */
#include "world/boss_tank.h"

#include "engine/node.h"
#include "engine/physics/rigid_body.h"
#include "engine/random.h"
#include "framework/sample_sound_2d.h"
#include "progression/game_manager.h"
#include "world/boss_projectiles.h"

namespace halvik {

void BossTank::Shoot() {
  SampleSound2D::PlayEffect("1028");
  engine::Node* muzzle = mLunchNode.get();
  engine::Node* cannon = mCannon.get();
  if (!muzzle || !cannon) return;
  PlayEffectAt("weapon11", muzzle, 1.0f, engine::Vector3::zero);
  engine::Node* bomb = PlayProjectileEffect("grenade");
  if (!bomb) return;
  bomb->SetPosition(muzzle->position());
  if (mFollowNode) GameManager::TranslateEffectSimulationWorldToCustom(*bomb, *mFollowNode);
  auto& body = bomb->Add<engine::RigidBody>();
  // Matching the tank's z speed first makes the impulse below count relative to the moving tank.
  body.SetVelocity({0, 0, velocity().z});
  // Each bomb flies its own distance and drifts a little sideways, so a volley scatters over the road.
  float power = 10 + engine::Random::Range(-5.0f, 10.0f);
  float drift = engine::Random::Range(-2.5f, 2.5f);
  // Power lies between 5 and 20.
  body.AddForce(cannon->forward() * power + engine::Vector3(drift, 0, 0), engine::ForceMode::Impulse);
  body.SetInterpolation(engine::RigidBodyInterpolation::Interpolate);
  auto& shot = bomb->Add<BounceBomb>();
  // Set at once, because a bomb without a boss explodes in its first frame step.
  shot.boss = engine::Ref<Boss>(this);
  shot.ATK = GetATK();
}

}  // namespace halvik
