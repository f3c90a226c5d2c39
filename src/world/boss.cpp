/*
 * Builds a boss from its table row and runs its race: the chase, the phases, the exchange of
 * damage and the break-up at zero HP. mHP and the row in mAttribute are the shared state: damage
 * and the Boss_HP_Down buff lower mHP, RefreshAttribute picks the row that fits, and movement,
 * pickup spacing and GetATK read that row. Init needs mTemplate, and Play needs the host given by
 * SetTargetHost. Each frame measures the lead over the player, lets the near phase adjust the
 * wanted distance, moves, and then lets the player strike.
 */
#include "world/boss.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/log.h"
#include "engine/math/math.h"
#include "engine/node.h"
#include "engine/physics/rigid_body.h"
#include "engine/random.h"
#include "engine/reset_registry.h"
#include "engine/render/renderer.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "framework/halvik_utils.h"
#include "framework/sample_sound_2d.h"
#include "framework/tips.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "race/game_world_level_info.h"
#include "world/boss_kinds.h"
#include "world/driver.h"
#include "world/motorcycle_host.h"

namespace halvik {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

const ConstantTemplate* Constants() { return GameManager::config ? GameManager::config->constant : nullptr; }

bool ValidType(BossType type) {
  const int value = static_cast<int>(type);
  return value >= static_cast<int>(BossType::beast) && value <= static_cast<int>(BossType::tank);
}

std::vector<engine::Renderer*> Raw(const std::vector<engine::Ref<engine::Renderer>>& list) {
  std::vector<engine::Renderer*> out;
  out.reserve(list.size());
  for (const auto& renderer : list) out.push_back(renderer.get());
  return out;
}

// The loaded boss templates by type, kept for the life of the process (a fresh engine forgets them
// with the assets they came from).
std::map<BossType, std::shared_ptr<const engine::ObjectTemplate>> bossGoDict;
const engine::ResetRegistration kReset("Boss", [] { bossGoDict.clear(); });

}  // namespace

// ---- creation ----


void Boss::Create(const BossTemplate& tmpl, std::function<void(Boss&)> callback) {
  if (!ValidType(tmpl.type)) {
    engine::Log::Error("Boss: row \"" + tmpl.key + "\" has no valid boss type (" +
                       std::to_string(static_cast<int>(tmpl.type)) + ")");
    return;
  }
  // With the template already held, the boss is built and the callback run before Create returns;
  // otherwise both wait for the load.
  if (bossGoDict.count(tmpl.type)) {
    CreateBoss(tmpl, callback);
    return;
  }
  // The row is captured by address and later kept in mTemplate, so it must outlive both the load
  // and the boss.
  const BossTemplate* row = &tmpl;
  HalvikUtils::GetTempHandle(tmpl.prefabPath)
      ->OnCompleted([row, callback = std::move(callback)](engine::AssetLoad<engine::ObjectTemplate>& load) {
        // A failed load is not kept, so a later race tries again.
        if (load.result()) bossGoDict[row->type] = load.result();
        CreateBoss(*row, callback);
      });
}

void Boss::CreateBoss(const BossTemplate& tmpl, const std::function<void(Boss&)>& callback) {
  auto found = bossGoDict.find(tmpl.type);
  if (found == bossGoDict.end() || !found->second) {
    engine::Log::Error("Boss: the boss template \"" + tmpl.prefabPath + "\" could not be loaded");
    return;
  }
  engine::Node& go = engine::Templates::Instantiate(*found->second);
  Boss* boss = AddBossKind(go, tmpl.type);
  if (!boss) {
    engine::Destroy(go);
    return;
  }
  // Set before Init, which reads the row without a null check.
  boss->mTemplate = &tmpl;
  boss->Init();
  if (callback) callback(*boss);
}

void Boss::Init() {
  attackTarget_ = HalvikUtils::FindNodeByName(&node(), "attackTarget");
  flyTextTarget_ = HalvikUtils::FindNodeByName(&node(), "flyTextTarget");
  trail = HalvikUtils::FindNodeByName(&node(), "trail");
  if (!attackTarget_) engine::Log::Error("Boss: the boss template has no child \"attackTarget\"");

  const BossTemplate& row = *mTemplate;
  mHP = row.maxHP;
  if (row.attributeList.empty()) engine::Log::Error("Boss: row \"" + row.key + "\" has no phase rows");
  // Needs mHP and trail set above: at full HP the share lost is 0, so the first phase row is
  // taken, and its effect, if it has one, is hung on trail.
  RefreshAttribute();

  followTargetX = -row.halfRoadWidth;
  keepDistance = mAttribute ? mAttribute->keepDistance : 0.0f;
  node().SetPosition({followTargetX, row.driveHeight, keepDistance});
  nextWeaponGenerateZ = GetGenerateRocketInterval();

  renderers.clear();
  for (engine::Renderer* renderer : node().GetAllInChildren<engine::Renderer>())
    if (renderer->enabled()) renderers.emplace_back(renderer);
  originRendererColors = MaterialTool::GetRenderersColors(Raw(renderers));

  gameSceneLevelInfo = GameWorldLevelInfo::current();
}

void Boss::SetTargetHost(MotorcycleHost& motor) {
  host = &motor;
  target = &motor.node();
  if (Driver* rider = motor.driver()) rider->SetWeaponVisiable(HostCanUseWeapon());
  // The HUD's boss numbers read the player's rider.
  GameWorldLevelInfo* hud = Hud();
  if (hud && !hud->player()) hud->SetPlayer(motor);
}

void Boss::Play() {
  isPlaying = true;
  OnRandomFollow();
  MotorcycleHost* motor = host.get();
  const Driver* rider = motor ? motor->driver() : nullptr;
  const WeaponTemplate* weapon = rider ? rider->weapon() : nullptr;
  // Near phases are run only against a stick, whose strike in HostAttack needs the boss within
  // attackDistance; a gun has no range check there.
  isNeedNearHost = weapon && weapon->type == WeaponType::stick && HostCanUseWeapon();
  isBossFirstNeatHost = !SDKControllerBase::HasKey(kFirstNearHostKey);
}

GameWorldLevelInfo* Boss::Hud() const {
  if (GameWorldLevelInfo* taken = gameSceneLevelInfo.get()) return taken;
  return GameWorldLevelInfo::current();
}

bool Boss::alive() { return !mDead && mHP > 0; }

bool Boss::CanBeAttacked(Motorcycle& /*aggressor*/) { return alive(); }

engine::Vector3 Boss::GetGunAttackPosition() {
  engine::Node* aim = attackTarget_.get();
  return aim ? aim->position() : node().position();
}

engine::Node* Boss::GetIKTarget() { return attackTarget_.get(); }

bool Boss::HostCanUseWeapon() { return true; }

// ---- phases ----

int Boss::PhaseIndex(int hp, int maxHP, int phases) {
  if (phases <= 0 || maxHP <= 0) return 0;
  // With 3 phases and maxHP 1000, 700 HP gives 0.3 x 3 = 0.9 and so phase 0, 600 HP gives 1.2 and
  // phase 1. The clamp matters at 0 HP, where 3 becomes 2, and for HP above maxHP, where a
  // negative result becomes 0.
  const double share = static_cast<double>(maxHP - hp) / static_cast<double>(maxHP);
  const int index = static_cast<int>(share * static_cast<double>(phases));
  return std::clamp(index, 0, phases - 1);
}

void Boss::RefreshAttribute() {
  if (!mTemplate || mTemplate->attributeList.empty()) return;
  const auto& rows = mTemplate->attributeList;
  const BossAttributeTemplate* row = rows[static_cast<std::size_t>(
      PhaseIndex(mHP, mTemplate->maxHP, static_cast<int>(rows.size())))];
  // Rows are compared by address, so OnAttributeChanged runs once per change, and a heavy hit can
  // jump over a phase without its row being applied.
  if (row == mAttribute) return;
  const BossAttributeTemplate* old = mAttribute;
  mAttribute = row;
  OnAttributeChanged(row, old);
}

void Boss::OnAttributeChanged(const BossAttributeTemplate* newAttribute, const BossAttributeTemplate* oldAttribute) {
  if (!newAttribute) return;
  const std::string& effect = newAttribute->triggerEffect;
  // A phase with an effect of its own replaces the live one; a phase without one leaves it burning.
  if (!effect.empty() && (!oldAttribute || oldAttribute->triggerEffect != effect)) {
    if (engine::Node* live = triggerEffect.get()) engine::Destroy(*live);
    triggerEffect = GameManager::PlayITOEffect(effect, trail ? trail.get() : &node(), 0);
  }
  keepDistance = newAttribute->keepDistance;
}

// ---- the per-frame step ----

void Boss::OnUpdate() {
  if (!isPlaying) return;
  const float dt = engine::Time::delta();
  if (engine::Node* chased = target.get()) {
    engine::Node& self = node();
    // The lead: positive while the boss is ahead. NearHostStep comes before the speed choice
    // because it may change isNearHost and keepDistance.
    const float d = self.position().z - chased->position().z;
    NearHostStep(d, dt);

    MotorcycleHost* motor = host.get();
    float cruise = 0;
    if (motor && motor->alive()) {
      engine::RigidBody* body = motor->mainRigidbody();
      hostVelocityZ = body ? body->velocity().z : 0.0f;
      // Slower than the player either way, so the gap shrinks: at a player speed of 50 the boss
      // aims for 5, or for 45 in a near phase once keepDistance, which trails the lead, is below
      // 5.
      cruise = (isNearHost && d > keepDistance && keepDistance < 5) ? 0.9f * hostVelocityZ : 0.1f * hostVelocityZ;
    }
    // Climbs from 0 to 1 in about a second after a lane switch; squared below, it makes the
    // sideways move start softly.
    followLerp = Clamp01(followLerp + dt);
    const float k = Clamp01(dt);
    float v = mVelocity.z;
    // More than 2 behind the player, the boss eases towards twice the player's speed, at least 80:
    // a player at 50 gives 100, at 30 gives 80. With dt 0.02 each frame covers 2% of the
    // difference.
    if (d < -2) {
      v += k * (std::max(2 * hostVelocityZ, 80.0f) - v);
    } else if (d < keepDistance && isNearHost) {
      v = hostVelocityZ;
    } else {
      const float w = d < keepDistance ? 80.0f : cruise;
      v += k * (w - v);
    }
    // Sideways speed scales with forward speed and the distance left: v 60, followLerp 1 and 4
    // units to go give 24. y stays 0, which leaves the height to the kinds' own tweens.
    mVelocity = {v * followLerp * followLerp * (followTargetX - self.position().x) * 0.1f, 0, v};
    self.SetPosition(self.position() + mVelocity * dt);
    HostAttack();
  }
  RocketPickupStep();
  HealPackStep();
}

// nearHostTimer serves both halves of the cycle: the wait since the last near phase, then the time
// spent in one. OnNearHostBegin and OnNearHostOver reset it at each change.
void Boss::NearHostStep(float d, float dt) {
  if (!isNeedNearHost || !mAttribute) return;
  if (!isNearHost) {
    nearHostTimer += dt;
    if (CanBeginNearHost()) OnNearHostBegin();
    return;
  }
  // Starts from the actual lead rather than the old keepDistance: a lead of 20 at dt 0.02 gives 20
  // + 0.02 x (0.5 - 20) = 19.61, so the target stays just inside the lead.
  if (d > nearHostDistance) keepDistance = d + Clamp01(dt) * (nearHostDistance - d);
  nearHostTimer += dt;
  if (nearHostTimer > mAttribute->nearDuration) OnNearHostOver();
  if (d < 5 && isBossFirstNeatHost) {
    isBossFirstNeatHost = false;
    SDKControllerBase::SetInt(kFirstNearHostKey, 0);
    Tips::Show(GameManager::GetText("@30008"), 500, 32, 2);
    const ConstantTemplate* constants = Constants();
    GameManager::SetTimeScale(constants ? constants->BulletTime_timeScale : 1.0f, 0.3f, 0);
    DelayCall("OverFirstNearHost", 0.3f, [this] { OverFirstNearHost(); });
  }
}

void Boss::OverFirstNearHost() { GameManager::SetTimeScale(1, 0.3f, 0); }

bool Boss::CanBeginNearHost() { return mAttribute && nearHostTimer > mAttribute->nearInterval; }

void Boss::OnNearHostBegin() {
  isNearHost = true;
  nearHostTimer = 0;
}

void Boss::OnNearHostOver() {
  isNearHost = false;
  nearHostTimer = 0;
  // Read from the current phase, which may have changed while the boss was near.
  keepDistance = mAttribute ? mAttribute->keepDistance : keepDistance;
}

void Boss::OnRandomFollow() {
  // A switch waits until the boss has come within 0.3 of its lane, so it is not turned round
  // halfway across. Negating the target keeps it on the lanes at plus and minus halfRoadWidth.
  if (std::fabs(node().position().x - followTargetX) < 0.3f && engine::Random::Range(0, 2) == 0) {
    followLerp = 0;
    followTargetX = -followTargetX;
  }
  DelayCall("OnRandomFollow", 1.0f, [this] { OnRandomFollow(); });
}

void Boss::DelayRandomFollow() {
  CancelDelayedCall("OnRandomFollow");
  DelayCall("OnRandomFollow", 2.0f, [this] { OnRandomFollow(); });
}

void Boss::HostAttack() {
  MotorcycleHost* motor = host.get();
  if (!motor || !motor->alive()) return;
  Driver* rider = motor->driver();
  if (!rider || !rider->CanAttack() || !HostCanUseWeapon()) return;
  const WeaponTemplate* weapon = rider->weapon();
  const WeaponAttributeTemplate* level = rider->weaponAttribute();
  if (!weapon || !level) return;
  if (weapon->type == WeaponType::gun) {
    motor->Attack(*this);
  } else if (weapon->type == WeaponType::stick) {
    // Only the distance along the track counts, not the lane. Checked before the sound, so a stick
    // out of reach stays silent.
    if (std::fabs(node().position().z - motor->node().position().z) >= level->attackDistance) return;
    SampleSound2D::PlayEffect("1036");
    motor->Attack(*this);
  }
}

// ---- damage ----

void Boss::BeAttacked(Motorcycle& aggressor, engine::Vector3 hitPoint, int /*combo*/) {
  if (!alive()) return;
  Driver* rider = aggressor.driver();
  const int damage = static_cast<int>((1 + hostATKMul) * static_cast<float>(aggressor.ATK()));
  if (rider && rider->HasFeature(WeaponFeatures::absorbHP)) {
    int value = 0;
    rider->GetAbsorbHP(damage, value);
    aggressor.HP = std::min(aggressor.HP + value, aggressor.initialHP);
    if (GameWorldLevelInfo* hud = Hud()) hud->ShowAbsorbHP(aggressor, value);
  }
  const std::string effectName = aggressor.hitEffect();
  if (engine::Node* effect = effectName.empty() ? nullptr : GameManager::PlayITOEffect(effectName, &node(), 1.0f))
    effect->SetPosition(hitPoint);
  TakeDamage(damage, &aggressor, false);
}

void Boss::BeReboundAttacked(int atk, Motorcycle* aggressor) { TakeDamage(atk, aggressor, false); }

void Boss::TakeDamage(int atk, Motorcycle* aggressor, bool isRocket) {
  // A second hit after the killing one must not run Die again.
  if (mDead) return;
  mHP = std::max(0, mHP - atk);
  if (GameWorldLevelInfo* hud = Hud()) hud->ShowAttackBoss(*this, atk, isRocket);
  if (mHP > 0) {
    RefreshAttribute();
    FlashRed();
    return;
  }
  Die(aggressor);
}

// Eases back to the colours taken in Init, not to the current ones, so a hit during a flash does
// not take red for the original.
void Boss::FlashRed() {
  const std::vector<engine::Renderer*> list = Raw(renderers);
  MaterialTool::ChangeToOneColor(list, engine::Color(1, 0, 0, 1));
  MaterialTool::ChangeColorAsync(*this, list, originRendererColors, 0.3f);
}

void Boss::Die(Motorcycle* aggressor) {
  // Both flags are set before onDeath, so its listeners find alive() false and further damage is
  // ignored.
  mDead = true;
  isPlaying = false;
  // Held as a reference because the listeners may remove the killer before it is credited.
  engine::Ref<Motorcycle> killer(aggressor);
  onDeath.Invoke();

  // A hit flash still easing back would paint over the burnt parts: an empty change replaces it.
  MaterialTool::ChangeColorAsync(*this, {}, {}, 0);
  const float speed = mVelocity.magnitude();
  // Parts keep the boss's direction at a fixed speed of 32: velocity (0, 0, 40) becomes (0, 0,
  // 32). The check avoids dividing by zero at rest.
  const engine::Vector3 flight = speed > 0 ? mVelocity / speed * 32.0f : engine::Vector3::zero;
  std::vector<engine::Ref<engine::MeshRenderer>> parts;
  for (engine::MeshRenderer* mesh : node().GetAllInChildren<engine::MeshRenderer>())
    if (mesh->enabled()) parts.emplace_back(mesh);
  for (const auto& part : parts) {
    engine::MeshRenderer* mesh = part.get();
    if (!mesh) continue;
    engine::Renderer* one[] = {mesh};
    MaterialTool::ChangeToOneColor(one, engine::Color(0.1f, 0.1f, 0.1f, 1));
    engine::Node& piece = mesh->node();
    piece.SetParent(nullptr, true);
    engine::RigidBody* body = piece.Get<engine::RigidBody>();
    if (!body) body = &piece.Add<engine::RigidBody>();
    body->SetInterpolation(engine::RigidBodyInterpolation::Interpolate);
    body->SetMass(16);
    body->SetDrag(0.3f);
    body->SetVelocity(flight);
  }
  if (Motorcycle* credited = killer.get()) credited->KilledAttackTarget();
  engine::Destroy(*this);
}

// ---- values and buffs ----

int Boss::GetATK() const {
  const int atk = mAttribute ? mAttribute->ATK : 0;
  // ATK 21 after two Boss_ATK_Down is 0.4 x 21 = 8.4, so 8; after four the factor is negative and
  // the floor of 1 applies.
  return std::max(static_cast<int>((1 + bossATKMul) * static_cast<float>(atk)), 1);
}

float Boss::GetGenerateRocketInterval() const {
  const float interval = mAttribute ? mAttribute->generateRocketInterval : 0.0f;
  return std::max(interval * generateRocketIntervalMul, kMinRocketInterval);
}

void Boss::AddHostRebirthBuff(ChallengeBoss_HostRebirthBuff buff) {
  switch (buff) {
    case ChallengeBoss_HostRebirthBuff::Host_ATK_Up:
      hostATKMul += rebirthAmount_hostATKUp;
      break;
    case ChallengeBoss_HostRebirthBuff::Host_HP_Up:
      hostHpUpMul += rebirthAmount_hostHpUp;
      break;
    case ChallengeBoss_HostRebirthBuff::Rocket_More:
      generateRocketIntervalMul *= rebirthAmount_rocketMore;
      break;
    case ChallengeBoss_HostRebirthBuff::Boss_ATK_Down:
      bossATKMul -= rebirthAmount_bossAtkDown;
      break;
    case ChallengeBoss_HostRebirthBuff::Boss_HP_Down: {
      if (mDead) break;
      // Half the current HP, truncated, cannot bring it to 0: 101 loses 50, 1 loses 0. That is why
      // this path has no death check.
      const int loss = static_cast<int>(rebirthAmount_bossHPDown * static_cast<float>(mHP));
      if (GameWorldLevelInfo* hud = Hud()) hud->ShowAttackBoss(*this, loss, false);
      mHP -= loss;
      RefreshAttribute();
      FlashRed();
      break;
    }
  }
  MotorcycleHost* motor = host.get();
  const MotorcycleAttributeTemplate* row = motor ? motor->attribute() : nullptr;
  if (!row) return;
  const int bonus = static_cast<int>(hostHpUpMul * static_cast<float>(row->maxHP));
  motor->initialHP += bonus;
  motor->HP += bonus;
}

int Boss::RocketDamage(float percentage, int maxHP) {
  // Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
  return static_cast<int>(std::nearbyint(percentage * static_cast<float>(maxHP)));
}

}  // namespace halvik
