/*
 * Builds a rival racer on top of the shared vehicle and ties its pace to the player's. Creation
 * runs the base setup and Init first and InitAI second, so the AI row is not yet at hand inside
 * Init. Each frame the base vehicle steps, the controller then rewrites `targetX` from box casts
 * made here, and throttle and rpm cap follow the distance to `host`. Hits count toward the right
 * to strike back, while badge, emoji, revenge mark and HP bar only display state.
 */
#include "world/motorcycle_ai.h"

#include <string>

#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "framework/halvik_utils.h"
#include "framework/resource_collector.h"
#include "platform/publish_setting.h"
#include "progression/game_manager.h"
#include "world/ai_hp_bar.h"
#include "world/driver.h"
#include "world/game_world_map.h"
#include "world/motorcycle_host.h"

namespace halvik {

namespace {

constexpr std::string_view kHPBarLayout = "UI/Prefabs/GameScene/HPBar";
constexpr std::string_view kSceneCanvas = "GameScene/SceneCanvas";
constexpr std::string_view kEmoji = "Entities/Information/emoji";
constexpr std::string_view kRevenged = "Entities/Information/revenged";
// The string table names the rank badge's template.
constexpr std::string_view kBadgeTextKey = "@23005";
const engine::Color kRevengeTint(0.63f, 0.5f, 0, 0.85f);
const engine::Color kNoTint(1, 1, 0, 0);

// The track spawns rivals through this hook.
[[maybe_unused]] const bool kTrackSpawnsRivals = [] {
  // Assigned during static initialisation, so the track can spawn rivals through the hook without
  // naming this class.
  GameWorldMap::createAI = [](GameWorldMap& map, const AITemplate& ai) -> MapRacer* {
    return MotorcycleAI::Create(map, ai);
  };
  return true;
}();

// Gives null for an empty list, which callers must check. The index stays valid because the
// integer Range leaves out its upper bound: three rows draw 0, 1 or 2.
template <class T>
const T* PickOne(const std::vector<const T*>& rows) {
  if (rows.empty()) return nullptr;
  return rows[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(rows.size())))];
}

std::shared_ptr<engine::ObjectTemplate> Preloaded(std::string_view name) {
  return ResourceCollector::GetTemplate(HalvikUtils::GetTemplateAddress(name));
}

}  // namespace

// An empty vehicle list is caught before anything is instantiated, so a null result leaves no node
// behind.
MotorcycleAI* MotorcycleAI::Create(GameWorldMap& gameWorldMap, const AITemplate& aiTemplate) {
  const MotorcycleTemplate* vehicle = PickOne(aiTemplate.motorList);
  if (!vehicle) {
    engine::Log::Warning("MotorcycleAI: the AI row '" + aiTemplate.key + "' lists no vehicle");
    return nullptr;
  }
  MotorcycleAI* racer = Motorcycle::Create<MotorcycleAI>(*vehicle, aiTemplate.motorLevel, gameWorldMap);
  racer->InitAI(aiTemplate);
  return racer;
}

void MotorcycleAI::InitAI(const AITemplate& ai) {
  mAiTemplate = &ai;
  boxCastDistance = ai.radarCastDistance;
  // The controller reads a forward distance below this value as a blocked road, so it must equal
  // the length the radar casts here.
  mController.boxCastDistance = boxCastDistance;
  pursuitDistance = ai.pursuitDistance;
  pursuitWidth = ai.pursuitWidth;
  speedScale = ai.speedScale;
  idlingScale = ai.idlingScale;
  sprintScale = ai.sprintScale;
  boxCastSize = {0.5f, 10, 0.8f};
  Driver* rider = driver();
  if (const WeaponTemplate* weapon = PickOne(ai.weaponList); weapon && rider) rider->SetWeapon(*weapon, ai.weaponLevel);
  if (motorTemplate() && motorTemplate()->needHat)
    if (const HatTemplate* hat = PickOne(ai.hatList); hat && rider) rider->SetHat(hat);
  // A rival that cannot beat back never attacks; one that can attacks from the start only without a
  // hit count to wait for.
  int draw = engine::Random::Range(0, 100);
  // The draw runs from 0 to 99, so an `attackPossibility` of 30 lets 30 draws in 100 strike back,
  // 0 none and 100 all of them.
  mCanBeatback = draw < ai.attackPossibility;
  // With `hurtToBeatBack` at 3 this stays false until BeAttacked has counted the third hit.
  canAttack = mCanBeatback && ai.hurtToBeatBack <= 0;
  // The skin the rider rides with, one of the AI skins, is the one the revenge mark tints.
  engine::Node* skin = rider ? rider->skinMesh() : nullptr;
  // The colour is remembered before any tint is applied, because SetBodyTint blends from it and
  // restores it.
  mBodyMeshRenderer = skin ? skin->GetInChildren<engine::Renderer>(true) : nullptr;
  if (engine::Renderer* body = mBodyMeshRenderer.get())
    if (auto material = body->sharedMaterial()) mBodyColor = material->color();
}

// Called from within Motorcycle::Create, before InitAI: `mAiTemplate` is still null and the radar
// distance still 0, so nothing here may depend on the AI row.
void MotorcycleAI::Init(GameWorldMap& map) {
  Motorcycle::Init(map);
  mController.InitThrottles(PublishSettingData::reduceAIRefresh());
  // All rivals share this group, apart from the default 0, which keeps them from hitting one
  // another.
  groupID = 1;
  boxCastForwardLayerMask = HalvikUtils::NameToLayer({"Motor", "Vehicle", "Walker", "Obstacle"});
  // Sideways the road boundary and acceleration ribbons count and the Obstacle layer does not,
  // whereas the forward mask has Obstacle instead of those two.
  boxCastHorizontalLayerMask = HalvikUtils::NameToLayer({"Motor", "Vehicle", "Walker", "Boundary", "AccelerationRibbon"});
  // Starting on its own x leaves the rival nothing to steer toward before the controller first
  // decides.
  targetX = node().position().x;

  if (auto badge = Preloaded(GameManager::GetText(std::string(kBadgeTextKey)))) {
    engine::Node& badgeNode = engine::Templates::Instantiate(*badge, &node());
    mRankMeshRender = badgeNode.GetInChildren<engine::MeshRenderer>(true);
    if (engine::MeshRenderer* renderer = mRankMeshRender.get()) mRankMaterial = renderer->material();
  }

  const ConstantTemplate* constant = GameManager::config ? GameManager::config->constant : nullptr;
  // A track 1000 long with a Pursuit_Range of 0.8 gives 800. Without constants it is 0, so a
  // player at z 0 or beyond is never in the pursuit zone.
  maxPursuitPos = map.length * (constant ? constant->Pursuit_Range : 0);

  engine::Node& bar = HalvikUtils::Instantiate(kHPBarLayout, engine::Scenes::FindPath(kSceneCanvas));
  mHpBar = bar.Get<AIHPBar>();
  engine::Vector3 badgePosition = mRankMeshRender ? mRankMeshRender->node().position() : node().position();
  // A child of the vehicle, so the bar's anchor travels with it, 0.3 above the badge or, without a
  // badge, above the vehicle's own position.
  engine::Node& followPoint = HalvikUtils::CreateNode("InfoBoxFollowPoint", &node());
  followPoint.SetPosition(badgePosition + engine::Vector3(0, 0.3f, 0));
  const MotorcycleAttributeTemplate* row = attribute();
  // Falls back to 1 so that a missing row or a zero maxHP cannot cause a division by zero.
  float full = row && row->maxHP > 0 ? static_cast<float>(row->maxHP) : 1.0f;
  if (AIHPBar* hpBar = mHpBar.get()) hpBar->Init(followPoint, static_cast<float>(HP) / full);
}

// A null target or a racer of another class leaves `host` null; OnLateUpdate then touches neither
// throttle nor rpm cap.
void MotorcycleAI::SetHost(MapRacer* target) { host = dynamic_cast<MotorcycleHost*>(target); }

// The base step comes first, so the line the controller picks here is steered toward from the next
// frame on.
void MotorcycleAI::OnLateUpdate() {
  Motorcycle::OnLateUpdate();
  engine::Vector3 own = node().position();
  mController.Update(engine::Time::delta(), own.x, targetX);
  MotorcycleHost* player = host.get();
  if (!player) return;
  engine::Vector3 hostPosition = player->node().position();
  // The rival waits (front brake, motor off) while it leads by more than its waiting distance.
  if (own.z - hostPosition.z > waitingDistance) {
    isDrive = false;
    return;
  }
  isDrive = true;
  // The player's level value, not its current cap.
  const MotorcycleAttributeTemplate* hostRow = player->attribute();
  if (!hostRow) return;
  AIPursuit pursuit{pursuitDistance, pursuitWidth, speedScale, idlingScale, sprintScale, maxPursuitPos};
  // Overwrites the rival's own level value each frame, so its top speed derives from the player's
  // row and not from its own vehicle.
  mcf_max_rpm = AIPursuitMaxRpm(pursuit, hostRow->mcf_max_rpm, own, hostPosition);
}

void MotorcycleAI::Play() {
  Motorcycle::Play();
  mController.Start();
  float lead = 0;
  if (MotorcycleHost* player = host.get()) lead = node().position().z - player->node().position().z;
  // The starting gap is added so that a rival placed in front does not brake at once: a row value
  // of 20 and a start 15 ahead make it wait only beyond 35. A start behind the player lowers the
  // limit in the same way.
  waitingDistance = (mAiTemplate ? mAiTemplate->waitingDistance : 0) + lead;
  // The finish is known once the track's terminal has loaded, which is after the rivals were created.
  if (GameWorldMap* map = gameWorldMap()) {
    const ConstantTemplate* constant = GameManager::config ? GameManager::config->constant : nullptr;
    maxPursuitPos = map->length * (constant ? constant->Pursuit_Range : 0);
  }
}

void MotorcycleAI::Stop() {
  Motorcycle::Stop();
  HideBadge();
  MotorcycleHost* player = host.get();
  // More than 5 behind the player the node goes without delay; closer, ahead, or with no player
  // known, it stays for 5 seconds.
  bool leftBehind = player && player->node().position().z - node().position().z > 5;
  engine::Destroy(node(), leftBehind ? 0.0f : 5.0f);
}

void MotorcycleAI::BeAttacked(Motorcycle& aggressor, engine::Vector3 hitPoint, int combo) {
  Motorcycle::BeAttacked(aggressor, hitPoint, combo);
  // Every weapon hit counts, also one dodged or taken by fever or a shield.
  if (mCanBeatback) {
    mBeAttackTimes += 1;
    if (mAiTemplate && mBeAttackTimes >= mAiTemplate->hurtToBeatBack) canAttack = true;
  }
  // Tested after the base call so that it sees the HP this hit left.
  if (HP <= 0) {
    HideBadge();
    engine::Destroy(node(), 8.0f);
  }
}

// Rank 0 shows no badge. Otherwise the remainder picks the column and the integer quotient the
// row: rank 5 gives an offset of (0.36, -0.25).
void MotorcycleAI::RankChanged() {
  engine::MeshRenderer* badge = mRankMeshRender.get();
  if (!badge) return;
  if (rank == 0) {
    badge->SetEnabled(false);
    return;
  }
  badge->SetEnabled(true);
  // Two cells a row on the badge sheet.
  if (mRankMaterial)
    mRankMaterial->SetMainTextureOffset({static_cast<float>(rank % 2) * 0.36f, static_cast<float>(rank / 2) * -0.125f});
}

void MotorcycleAI::ShowEmoji(bool happy) {
  // The revenge mark takes precedence: while it exists no emoji pops.
  if (mRevengeObject) return;
  // Built on the first call at zero scale, then kept and reused, so later calls only restart the
  // tweens and pick another face.
  if (!mEmojiTransform) {
    auto original = Preloaded(kEmoji);
    if (!original) return;
    engine::Node& emoji = engine::Templates::Instantiate(*original, &node());
    emoji.SetLocalScale(engine::Vector3::zero);
    mEmojiTransform = &emoji;
    if (auto* renderer = emoji.GetInChildren<engine::MeshRenderer>(true)) mEmojiMaterial = renderer->material();
  }
  engine::Node& emoji = *mEmojiTransform;
  using engine::Tween;
  // Without this, the delayed shrink of an earlier pop would still run and close the new one too
  // soon.
  Tween::Kill(emoji);
  // Unscaled: the pop shows through the slow motion of a kill.
  Tween::Scale(emoji, 1, 0.3f).SetEase(engine::Ease::OutBack).SetUpdate(true);
  Tween::Scale(emoji, 0, 0.1f).SetDelay(1).SetEase(engine::Ease::Linear).SetUpdate(true);
  // A cell of the 4 x 4 sheet; the happy faces are half the sheet further down.
  float x = static_cast<float>(engine::Random::Range(0, 4)) * 0.25f;
  // A happy face with row draw 1 gives -0.25 - 0.5 = -0.75; an unhappy one with the same draw
  // gives -0.25.
  float y = -static_cast<float>(engine::Random::Range(0, 2)) * 0.25f - (happy ? 0.5f : 0.0f);
  if (mEmojiMaterial) mEmojiMaterial->SetMainTextureOffset({x, y});
}

void MotorcycleAI::MarkRevenged() {
  // A second call changes nothing, so marks never stack and UnmarkRevenged has just one to remove.
  if (mRevengeObject) return;
  auto original = Preloaded(kRevenged);
  if (!original) return;
  engine::Node& mark = engine::Templates::Instantiate(*original, &node());
  mark.SetLocalScale(engine::Vector3::zero);
  mRevengeObject = &mark;
  engine::Tween::Scale(mark, 1, 0.3f).SetEase(engine::Ease::OutBack);
  SetBodyTint(kRevengeTint);
}

void MotorcycleAI::UnmarkRevenged() {
  engine::Node* mark = mRevengeObject.get();
  if (!mark) return;
  engine::Destroy(*mark);
  // Cleared at once so that emojis and a new mark are possible again without waiting on the node's
  // destruction.
  mRevengeObject = nullptr;
  SetBodyTint(kNoTint);
}

void MotorcycleAI::ShowHpBar(float rawPercentage, float newPercentage) {
  if (AIHPBar* bar = mHpBar.get()) bar->Show(rawPercentage, newPercentage);
}

bool MotorcycleAI::BoxCast(engine::Vector3 direction, int mask) {
  // Unrotated and at a fixed height above the world origin, whatever the vehicle's pose.
  engine::Vector3 own = node().position();
  // With a half height of 10 the centre lies at 10.25, so the box reaches from 0.25 to 20.25 and
  // its underside stays clear of a road at height 0.
  mBoxCenter = {own.x, boxCastSize.y + 0.25f, own.z};
  return engine::Physics::BoxCast(mBoxCenter, boxCastSize, direction, mRadarHit, engine::Quaternion::identity,
                                  boxCastDistance, mask);
}

// Measured from the vehicle's position and not from the box's front face, which lies 0.8 further
// on. A hit near the end of the sweep can therefore read more than `boxCastDistance`, which the
// controller takes as a free road.
float MotorcycleAI::forwardHitDistance() {
  if (!BoxCast(engine::Vector3::forward, boxCastForwardLayerMask)) return kNoHit;
  return mRadarHit.point.z - node().position().z;
}

float MotorcycleAI::leftHitDistance() {
  // The operands are swapped against the right side so that a hit at lower x still gives a
  // positive distance.
  if (!BoxCast(engine::Vector3::left, boxCastHorizontalLayerMask)) return kNoHit;
  return node().position().x - mRadarHit.point.x;
}

float MotorcycleAI::rightHitDistance() {
  if (!BoxCast(engine::Vector3::right, boxCastHorizontalLayerMask)) return kNoHit;
  return mRadarHit.point.x - node().position().x;
}

void MotorcycleAI::HideBadge() {
  if (engine::MeshRenderer* badge = mRankMeshRender.get()) badge->SetEnabled(false);
}

// Blends from the remembered colour and not the current one, so repeated tints do not add up. A
// red of 1 under the revenge tint becomes 1 + (0.63 - 1) x 0.85 = 0.6855; the skin's own alpha is
// kept.
void MotorcycleAI::SetBodyTint(engine::Color tint) {
  engine::Renderer* body = mBodyMeshRenderer.get();
  if (!body) return;
  auto material = body->material();
  if (!material) return;
  float strength = engine::Mathf::Clamp01(tint.a);
  material->SetColor(engine::Color(mBodyColor.r + (tint.r - mBodyColor.r) * strength,
                                   mBodyColor.g + (tint.g - mBodyColor.g) * strength,
                                   mBodyColor.b + (tint.b - mBodyColor.b) * strength, mBodyColor.a));
}

}  // namespace halvik
