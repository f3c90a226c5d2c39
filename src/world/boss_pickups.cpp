// The boss's drops on the road ahead of it: rocket pickups all fight long, heal packs while the player
// is low on hit points. Both are placed halfway out on the side opposite the boss's lane, and each
// placement puts the boss's next lane switch off, so the boss does not swerve onto what it dropped.

#include <memory>

#include "data/world_tables.h"
#include "engine/assets.h"
#include "engine/node.h"
#include "engine/templates.h"
#include "framework/halvik_utils.h"
#include "framework/tips.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "world/boss.h"
#include "world/heal_prop.h"
#include "world/motorcycle_host.h"
#include "world/near_target_call.h"

namespace halvik {

namespace {

// A pickup's time on the road before it goes.
constexpr float kRocketLifetime = 50.0f;
constexpr float kHealPackLifetime = 10.0f;

using TemplateLoad = engine::AssetLoad<engine::ObjectTemplate>;

// Loads `name` and hands the template to `place` if the boss still exists by then.
template <class Place>
void LoadForBoss(Boss& boss, const char* name, Place place) {
  engine::Ref<Boss> self(&boss);
  HalvikUtils::GetTempHandle(name)->OnCompleted([self, place](TemplateLoad& load) {
    Boss* alive = self.get();
    if (!alive || alive->destroyPending() || !load.result()) return;
    place(*alive, *load.result());
  });
}

}  // namespace

void Boss::RocketPickupStep() {
  // Every frame short of the look-ahead starts its own load; each one that completes places a pickup.
  if (nextWeaponGenerateZ >= node().position().z + kPickupLookAhead) return;
  LoadForBoss(*this, kRocketPickup,
              [](Boss& boss, const engine::ObjectTemplate& original) { boss.PlaceRocketPickup(original); });
}

void Boss::PlaceRocketPickup(const engine::ObjectTemplate& original) {
  if (mDead) return;
  engine::Node& pickup = engine::Templates::Instantiate(original);
  GameManager::PlayITOEffect("daoju", &pickup, 0);
  pickup.SetPosition({-0.5f * followTargetX, 0, nextWeaponGenerateZ});
  engine::Destroy(pickup, kRocketLifetime);
  nextWeaponGenerateZ += GetGenerateRocketInterval();
  DelayRandomFollow();

  if (SDKControllerBase::HasKey(kFirstNearRocketKey)) return;
  auto& call = pickup.Add<NearTargetCall>();
  call.Init(target.get(), 40, [] { Tips::Show(GameManager::GetText("@120004"), 500, 32, 4); },
            NearTargetCall::OnInvoked::Disabled);
  SDKControllerBase::SetInt(kFirstNearRocketKey, 1);
}

void Boss::HealPackStep() {
  MotorcycleHost* motor = host.get();
  if (!motor || !mAttribute) return;
  const float r = motor->initialHP > 0 ? static_cast<float>(motor->HP) / static_cast<float>(motor->initialHP) : 0.0f;
  if (isXueBaoGenerating) {
    if (r > mAttribute->generateXueBaoPercentage) isXueBaoGenerating = false;
    if (nextXueBaoGenerateZ < node().position().z + kPickupLookAhead)
      LoadForBoss(*this, kHealPack,
                  [](Boss& boss, const engine::ObjectTemplate& original) { boss.PlaceHealPack(original); });
  } else if (r < mAttribute->generateXueBaoPercentage) {
    isXueBaoGenerating = true;
    nextXueBaoGenerateZ = node().position().z + mAttribute->generateXueBaoInterval;
  }
}

void Boss::PlaceHealPack(const engine::ObjectTemplate& original) {
  if (mDead) return;
  engine::Node& pack = engine::Templates::Instantiate(original);
  auto& heal = pack.Get<HealProp>() ? *pack.Get<HealProp>() : pack.Add<HealProp>();
  heal.healPercentage = mAttribute ? mAttribute->xueBaoHealPercentage : 0.0f;
  GameManager::PlayITOEffect("daoju_xuebao", &pack, 0);
  pack.SetPosition({-0.5f * followTargetX, 0, nextXueBaoGenerateZ});
  engine::Destroy(pack, kHealPackLifetime);
  nextXueBaoGenerateZ += mAttribute ? mAttribute->generateXueBaoInterval : 0.0f;
  DelayRandomFollow();
}

}  // namespace halvik
