// The race scene's reactions to the world's events: hits, kills and their coins, the combo banner,
// revenge, crashes into road vehicles and walkers, death zones, gems, rushes, the first attack, the gun's
// reload tip and the boss rocket. Deaths go on to TriggerFailed (game_scene_flow.cpp).
#include <algorithm>
#include <string>

#include "data/config_enums.h"
#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/anim/animator.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/routine.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect.h"
#include "framework/halvik_utils.h"
#include "framework/money_tips.h"
#include "framework/panex_atlas.h"
#include "framework/sample_sound_2d.h"
#include "framework/tips.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/task_manager.h"
#include "progression/theme_manager.h"
#include "race/attack_cd_tips.h"
#include "race/game_scene.h"
#include "race/game_world_level_info.h"
#include "race/revenge_banner.h"
#include "race/urgent_task_panel.h"
#include "world/boss.h"
#include "world/driver.h"
#include "world/map_unit_kinds.h"
#include "world/map_unit_vehicle.h"
#include "world/map_unit_walker.h"
#include "world/motorcycle.h"
#include "world/motorcycle_ai.h"
#include "world/motorcycle_host.h"

namespace halvik {

namespace {

using Taptic = HalvikApplication::TapticImpactType;

// Searches from the hit node up through its parents, so a collider deep inside a vehicle still
// leads to its racer. A null node, or one outside a racer, gives null, and the crash handlers then
// leave.
Motorcycle* RacerOf(engine::Node* node) { return node ? node->GetInParent<Motorcycle>() : nullptr; }

// Heavy for a plain hit, Medium for a hit within a combo.
Taptic ComboShake(int combo) { return combo <= 0 ? Taptic::Heavy : Taptic::Medium; }

// The revenge banner's resource in the folder of the 2D animations.
constexpr const char* kRevengeResource = "Spine/revenge";
constexpr float kRevengeLife = 5.0f;
// Canvas depth of the flying coins' start, in front of the canvas camera.
constexpr float kCoinDepth = 5.0f;

}  // namespace

// Does nothing while no listener is set, so the reactions can report without checking first.
void GameScene::Tell(const std::string& text) const {
  if (onRaceEvent) onRaceEvent(text);
}

void GameScene::OnRealNameStateChanged() {
  if (auto n = vvrealNameBtn()) n->SetActive(GameManager::sNeedRealNameVerified);
}

void GameScene::ExcuteUrgentTask(UrgentTaskType type) {
  if (UrgentTaskPanel* panel = urgentTaskPanel.get()) panel->Excute(type);
}

void GameScene::TakeUrgentTaskRewards() {
  if (UrgentTaskPanel* panel = urgentTaskPanel.get()) panel->TakeRewards();
}

// Answers true the first time this pair meets and records it, then false for as long as both
// objects live. The pair is the key: two racers meeting one walker both get true, while one racer
// touching it with three colliders gets true, false, false. Asking is what records the meeting, so
// call it once per report.
bool GameScene::FirstStrike(const engine::Object& unit, Motorcycle& racer) {
  // Pairs whose unit or racer is gone can't match again; dropping them here keeps the list from
  // growing through the race.
  std::erase_if(struck_, [](const auto& entry) { return !entry.first || !entry.second; });
  for (const auto& [u, r] : struck_)
    if (u.get() == &unit && r.get() == &racer) return false;
  struck_.emplace_back(engine::Ref<const engine::Object>(&unit), engine::Ref<Motorcycle>(&racer));
  return true;
}

// The player's vehicle.

void GameScene::OnHostBeAttacked(Motorcycle* victim, Motorcycle* aggressor, int) {
  // Reads the outcome from HP, so the damage must already be taken off when this runs. A victim at
  // 0 or below fails the race, with the attacker's kind as the reason; on a boss level there is
  // neither a revenge mark nor an emoji.
  if (!victim) return;
  if (!IsBossLevel) {
    if (victim->HP <= 0) {
      if (sceneMode == SceneMode::normal) {
        GameManager::SetNeedRevenge(true);
        // One rival at most carries the revenge mark: the previous holder loses it before the new
        // one gets it. If the same rival kills again the mark stays as it is, and with no
        // aggressor the earlier holder keeps it.
        if (aggressor && aggressor != lastRevengedMotorcycle.get()) {
          if (Motorcycle* previous = lastRevengedMotorcycle.get()) previous->UnmarkRevenged();
          aggressor->MarkRevenged();
          lastRevengedMotorcycle = aggressor;
        }
      }
      TriggerFailed("AI");
    } else if (aggressor) {
      aggressor->ShowEmoji(true);
    }
  } else if (victim->HP <= 0) {
    TriggerFailed("BOSS");
  }
  ShakeCamera(Taptic::Heavy);
}

// Strength 100 still counts as light, which gives the tap but leaves the camera still; anything
// above it also shakes the camera.
void GameScene::OnHostHitAI(float strength) {
  ShakeCamera(strength > 100 ? Taptic::Medium : Taptic::Light);
  SampleSound2D::PlayEffect("1004");
}

void GameScene::OnHostHitObstacle() {
  ShakeCamera(Taptic::Light);
  ExcuteUrgentTask(UrgentTaskType::hitObstacle);
}

void GameScene::OnHostStartJump() { ExcuteUrgentTask(UrgentTaskType::jump); }

// The stop call ends the particles and the sound and leaves before any task is counted, so one
// speed-up counts once, at its start.
void GameScene::OnHostAccelerate(bool start) {
  if (!start) {
    if (engine::ParticleSystem* effect = accEffect.get()) effect->Stop();
    SampleSound2D::StopEffect("1027");
    return;
  }
  if (HalvikApplication* app = ProgressionServices::application) app->TapticImpact(Taptic::Medium);
  // The effect is created under the camera at the first start and kept for replay. If the camera,
  // the effect or its particle system is missing, accEffect stays empty and the next start tries
  // again.
  if (!accEffect)
    if (engine::Node* camera = vvMainCamera().get())
      if (engine::Node* effect = GameManager::PlayITOEffect("suduxian", camera, 0))
        accEffect = effect->GetInChildren<engine::ParticleSystem>(true);
  if (engine::ParticleSystem* effect = accEffect.get()) effect->Play();
  TaskManager::Instance().Accelerate();
  ExcuteUrgentTask(UrgentTaskType::accelerate);
  MotorcycleHost* v = host.get();
  // Only a vehicle known to be a horse is silent; a missing host or template still gets the sound.
  if (!v || !v->motorTemplate() || v->motorTemplate()->type != VehicleType::horse) SampleSound2D::PlayEffect("1027");
}

void GameScene::OnHostTriggerAttack(MotorcycleHost& vehicle) {
  // Only the vehicle's first attack: the reaction leaves the event.
  vehicle.onTriggerAttack.Remove(triggerAttackToken_);
  if (engine::Node* tip = vvgameTipsNode().get())
    if (auto* group = tip->Get<engine::ui::CanvasGroup>()) {
      // Ends a fade already running on the group, which would otherwise compete with this one over
      // the same alpha.
      engine::Tween::Kill(*group);
      engine::Tween::Fade(*group, 0, 0.15f).SetEase(engine::Ease::Linear);
    }
  // With a play count of zero, the first attack also slows the game: the scale drops to 0.15 at
  // once, and the SetTimeScale call brings it back to 1.
  if (ThemeManager::Instance().playTimes() == 0) {
    GameManager::SetTimeScale(1, 0.3f, 2);
    engine::Time::SetScale(0.15f);
  }
}

// The first shot loads the cooldown tips and shows them when the load completes; later shots reuse
// the instance kept in attackCooldownTips. The values of the shot travel in the callback because
// the load may finish after this method has returned.
void GameScene::OnGunAttackOver(float cd, int attackTimes) {
  MotorcycleHost* v = host.get();
  if (!v) return;
  if (AttackCDTips* tips = attackCooldownTips.get()) {
    tips->Show(cd, attackTimes, *v);
    return;
  }
  engine::Ref<GameScene> self(this);
  auto load = HalvikUtils::GetTempHandle<engine::ObjectTemplate>(AttackCDTips::kLayout);
  // By now the scene may be gone, the load may have failed, or another shot's load may have
  // created the tips already. The last check keeps two quick shots from leaving two copies on the
  // canvas.
  load->OnCompleted([self, cd, attackTimes](engine::AssetLoad<engine::ObjectTemplate>& done) {
    GameScene* scene = self.get();
    if (!scene || !done.result() || scene->attackCooldownTips) return;
    engine::ui::Canvas* canvas = HalvikUtils::RootCanvas();
    engine::Node& node = engine::Templates::Instantiate(*done.result(), canvas ? &canvas->node() : nullptr);
    node.SetAsFirstSibling();
    AttackCDTips& tips = node.Add<AttackCDTips>();
    scene->attackCooldownTips = &tips;
    if (MotorcycleHost* vehicle = scene->host.get()) tips.Show(cd, attackTimes, *vehicle);
  });
}

// Kills and hits of the player.

void GameScene::PayKillCoins(int count, engine::Vector3 from) {
  MotorcycleHost* v = host.get();
  Driver* rider = v ? v->driver() : nullptr;
  // Shown before the cameras are looked up, so a missing camera costs the flight of the coins but
  // not the number over the rider.
  MoneyTips::Show(count, rider ? rider->torsoBone() : nullptr, false);
  engine::Camera* mainCamera = nullptr;
  if (engine::Node* n = vvMainCamera().get()) mainCamera = n->Get<engine::Camera>();
  engine::Camera* canvasCamera = vvCanvasCamera();
  if (!mainCamera || !canvasCamera) return;
  // The two cameras share the screen, not a world: the kill's point goes to screen position
  // through the main camera, then to the canvas camera's world. Its z still reflects the distance
  // in the race, hence the fixed depth set next.
  engine::Vector3 onCanvas = canvasCamera->ScreenToWorldPoint(mainCamera->WorldToScreenPoint(from));
  onCanvas.z = kCoinDepth;
  GameManager::FlyCoinFrom(onCanvas);
}

// HP must already hold the result of the hit. A kill is counted, rewarded and followed by slow
// motion; a surviving rival shows an emoji. Both paths end at the HUD.
void GameScene::OnAIBeAttacked(Motorcycle* victim, Motorcycle*, int combo) {
  if (!victim) return;
  // Rivals can only be hit by the player, so every hit reported here is the player's.
  if (victim->HP <= 0) {
    // Raised before the banner, which expects a count starting at 1.
    ++killPlayerCount;
    ShowCombKill(killPlayerCount);
    TaskManager::Instance().BeatPlayer();
    ExcuteUrgentTask(UrgentTaskType::beat);
    MotorcycleHost* v = host.get();
    Driver* rider = v ? v->driver() : nullptr;
    int coins = GameManager::GetDefeatPlayerRewards(1, rider ? rider->RobCoinMul() : 0);
    Driver* victimRider = victim->driver();
    engine::Node* bone = victimRider ? victimRider->torsoBone() : nullptr;
    // The coins start at the victim's torso, or at the vehicle's own position when it has no
    // driver or bone.
    PayKillCoins(coins, bone ? bone->position() : victim->node().position());
    // The key is written after the tip is shown, so the explanation appears for the first kill and
    // is skipped while the key exists.
    if (!SDKControllerBase::HasKey("KillAIGetCoinTips")) {
      Tips::Show(GameManager::GetText("@120003"), 500, 32, 4);
      SDKControllerBase::SetInt("KillAIGetCoinTips", 1);
    }
    GameManager::SetTimeScale(1, 1, 0);
    // Sets the slow motion directly, while the SetTimeScale call above provides the way back to 1.
    // Without that call the game would stay at 0.15.
    engine::Time::SetScale(0.15f);
    // Killing the marked rival settles the revenge: the reference and the flag are cleared
    // together, so the next rival to kill the player can be marked afresh. Among kills, this is
    // the one that shakes the camera.
    if (victim == lastRevengedMotorcycle.get()) {
      lastRevengedMotorcycle.reset();
      GameManager::SetNeedRevenge(false);
      ShowRevenge();
      GameManager::Track("gt_revenge");
      ShakeCamera(ComboShake(combo));
    }
    Tell("a rival is killed by the player");
  } else {
    victim->ShowEmoji(false);
    ShakeCamera(ComboShake(combo));
  }
  // The HUD call takes a MotorcycleAI, so a victim of another kind is left out of it.
  if (auto* rival = dynamic_cast<MotorcycleAI*>(victim))
    if (GameWorldLevelInfo* hud = levelInfo.get()) hud->ShowAttackAI(*rival);
}

void GameScene::ShowRevenge() {
  engine::ui::Canvas* canvas = HalvikUtils::RootCanvas();
  engine::Node& banner = HalvikUtils::Instantiate(kRevengeResource, canvas ? &canvas->node() : nullptr);
  RevengeBanner* animation = banner.Get<RevengeBanner>();
  if (!animation) animation = &banner.Add<RevengeBanner>();
  // The skin's name comes from the text table, so the banner's look follows whatever that entry
  // returns.
  animation->SetSkin(GameManager::GetText("@25001"));
  engine::Destroy(banner, kRevengeLife);
}

void GameScene::OnVehicleBeAttacked(MapUnitVehicle* vehicle, Motorcycle* aggressor, int combo) {
  // Hits by rivals end here: they earn no coins, count for no combo and leave the camera still.
  if (!vehicle || !aggressor || aggressor != host.get()) return;
  // Asked after the damage, so a vehicle no longer alive was destroyed by this hit. Its counter is
  // separate: after two riders, a first destroyed vehicle shows banner 1, not 3.
  if (!vehicle->alive()) {
    ++killVehicleCount;
    ShowCombKill(killVehicleCount);
    Driver* rider = aggressor->driver();
    PayKillCoins(GameManager::GetDefeatVehicleRewards(1, rider ? rider->RobCoinMul() : 0), vehicle->node().position());
    Tell("a road vehicle is destroyed by the player");
  }
  ShakeCamera(ComboShake(combo));
  if (GameWorldLevelInfo* hud = levelInfo.get()) hud->ShowAttackVehicle(*vehicle);
}

// Crashes, death zones and gems.

void GameScene::OnVehicleCrash(MapUnitVehicle*, const engine::Collision& collision) {
  // A collision without a rigid body, or with one that belongs to no racer, is ignored.
  engine::RigidBody* body = collision.rigidBody.get();
  if (!body) return;
  Motorcycle* racer = RacerOf(&body->node());
  // In fever a racer drives through unharmed: no shield is spent and the player gets no shake or
  // sound.
  if (!racer || racer->isFever()) return;
  // The shield is tried first and takes the whole crash, so Death is not reached while one is
  // held.
  if (racer->hasShield()) {
    racer->ExpendShield();
  } else if (racer->alive()) {
    racer->Death(0);
  }
  // Rivals lose their shield or die by the same rules; failure, shake and sound belong to the
  // player alone.
  if (racer != host.get()) return;
  if (racer->HP <= 0) TriggerFailed("car");
  ShakeCamera(Taptic::Heavy);
  SampleSound2D::PlayEffect("1005");
}

// The meeting is recorded before fever is checked, so a walker passed in fever can't hurt that
// racer once the fever ends.
void GameScene::OnWalkerCrash(MapUnitWalker* walker, engine::Collider* collider) {
  if (!walker || !collider) return;
  Motorcycle* racer = RacerOf(&collider->node());
  // A walker is met once by each racer: the other colliders of the same vehicle report it again.
  if (!racer || !FirstStrike(*walker, *racer) || racer->isFever()) return;
  // Relies on the single report per pair: otherwise one collider would spend the shield and the
  // next would kill the racer in the same crash.
  if (racer->hasShield()) {
    racer->ExpendShield();
  } else if (racer->alive()) {
    racer->Death(0);
  }
  if (racer != host.get()) return;
  if (racer->HP <= 0) TriggerFailed("walker");
  ShakeCamera(Taptic::Heavy);
  SampleSound2D::PlayEffect("1007");
}

// Neither shield nor fever is asked about here: a living racer dies on its first contact with the
// zone.
void GameScene::OnDeathZone(MapUnitDeathZone* zone, const engine::Collision& collision) {
  if (!zone) return;
  Motorcycle* racer = RacerOf(collision.node.get());
  if (!racer || !FirstStrike(*zone, *racer)) return;
  if (racer->alive()) racer->Death(0);
  if (racer != host.get()) return;
  if (racer->HP <= 0) {
    // Set before TriggerFailed so that the flag already holds while the failure is handled.
    isStrikedDeathZone = true;
    TriggerFailed("deathZone");
  }
  ShakeCamera(Taptic::Heavy);
  SampleSound2D::PlayEffect("1007");
}

// Just counts the gem, without paying it; gems from the treasure box go into the same counter but
// are paid at once.
void GameScene::OnGemGetted() {
  ++gemRewardCount;
  ExcuteUrgentTask(UrgentTaskType::gem);
}

// The boss rocket: mounted, aimed for a second, fired, then put away.

void GameScene::OnHostGetRocket(engine::Collider& collider) {
  // One rocket at a time: pickups touched between mounting and firing are left where they are.
  if (!IsBossLevel || hasRocket) return;
  MotorcycleHost* v = host.get();
  Driver* rider = v ? v->driver() : nullptr;
  if (!v || !rider) return;
  engine::Node* pickup = &collider.node();
  engine::Node* rocket = HalvikUtils::FindNodeInAllChildren(engine::Ref<engine::Node>(pickup), "weaponRocket");
  if (!rocket) {
    engine::Log::Warning("GameScene: the rocket pickup has no 'weaponRocket'");
    return;
  }
  // Set after the last check that can leave, so a pickup without a rocket doesn't block the next
  // one.
  hasRocket = true;
  SampleSound2D::PlayEffect("1032");
  // A tween still running on the rocket would go on moving it after it is mounted.
  engine::Tween::Kill(*rocket);
  // The rocket is a child of the pickup, so it must move to the rider before the pickup is
  // destroyed, or it would go with it.
  HalvikUtils::AddChild(*rocket, rider->rockectMountPoint());
  engine::Destroy(*pickup);
  engine::Node& explode = GameManager::PlayEffect("Explode", nullptr);
  // Read after the move, so the burst appears where the rocket now hangs on the rider.
  explode.SetPosition(rocket->position());
  engine::Destroy(explode, 2.0f);
  if (engine::Animator* animator = rider->mainAnimator()) animator->CrossFadeInFixedTime("rocket_attack_start", 0.3f);
  rider->SetWeaponVisiable(false);
  if (Boss* b = boss.get()) rider->ikTarget = b->attackTarget();

  // The lambda captures nothing and receives its values as parameters: these are copied into the
  // routine's frame, whereas captures would live in a lambda object that may be gone by the first
  // resume. The references let it notice objects destroyed during the waits.
  StartRoutine([](GameScene* self, engine::Ref<MotorcycleHost> vehicle, engine::Ref<Driver> driver,
                  engine::Ref<engine::Node> mounted) -> engine::Routine {
    co_await engine::WaitSeconds(1.0);
    // Evaluated anew at each call, because the rider may die or vanish during either wait.
    auto usable = [&] { return vehicle && driver && vehicle->alive(); };
    Boss* b = self->boss.get();
    if (!usable() || !b || !b->alive() || !mounted) {
      self->hasRocket = false;
      co_return;
    }
    self->ShakeCamera(Taptic::Heavy);
    if (engine::Node* warhead = HalvikUtils::FindNodeInAllChildren(mounted, "warhead"))
      b->BeRocketAttacked(*warhead, *vehicle);
    if (engine::Animator* animator = driver->mainAnimator()) animator->CrossFadeInFixedTime("rocket_attack", 0.3f);
    // Released before the second wait, so a new pickup can be taken while the fired rocket is
    // still on the rider, 0.6 seconds before it is removed.
    self->hasRocket = false;
    co_await engine::WaitSeconds(0.6);
    if (mounted) engine::Destroy(*mounted);
    // If a new rocket was mounted meanwhile, the pose, the aim and the hidden weapon belong to it
    // and must stay.
    if (usable() && !self->hasRocket) {
      if (engine::Animator* animator = driver->mainAnimator()) animator->CrossFadeInFixedTime("drive", 1.0f);
      driver->ikTarget.reset();
      driver->SetWeaponVisiable(true);
    }
  }(this, engine::Ref<MotorcycleHost>(v), engine::Ref<Driver>(rider), engine::Ref<engine::Node>(rocket)));
}

// The combo banner: riders and road vehicles are counted apart and share it.

void GameScene::ShowCombKill(int comb) {
  // An empty table leaves here, since the clamp below would otherwise get an upper bound of -1,
  // under its lower one.
  auto rows = CombKillTemplate::Lis();
  if (rows.empty()) return;
  // Kill 1 takes row 0, and counts past the table keep the last row: with five rows, kill 8 gives
  // index 7, clamped to 4.
  int index = std::clamp(comb - 1, 0, static_cast<int>(rows.size()) - 1);
  const CombKillTemplate& row = *rows[static_cast<std::size_t>(index)];
  SampleSound2D::PlayEffect(row.soundKey);
  engine::Node* number = vvcombKillCount().get();
  engine::Node* label = vvcombKill().get();
  if (!number || !label) return;
  auto* numberImage = number->Get<engine::ui::Image>();
  auto* numberRect = number->Get<engine::ui::Rect>();
  auto* labelImage = label->Get<engine::ui::Image>();
  auto* labelRect = label->Get<engine::ui::Rect>();
  if (!numberImage || !numberRect || !labelImage || !labelRect) return;
  number->SetActive(true);
  label->SetActive(true);

  // The previous banner may have faded this image to zero alpha, so it is made opaque again.
  numberImage->SetColor(engine::Color(1, 1, 1, 1));
  numberImage->SetSprite(PanexAtlas::GetSprite(row.numbericon));
  numberImage->SetNativeSize();
  engine::Tween::Kill(*number);
  // Starts three times as wide and with no height, then bounces to an even 0.9.
  number->SetLocalScale(engine::Vector3(3, 0, 1));
  // Runs on unscaled time because a rival's kill drops the scale to 0.15, where these 0.6 seconds
  // would last 4.
  engine::Tween::Scale(*number, 0.9f, 0.6f).SetEase(engine::Ease::OutBounce).SetUpdate(true);

  labelImage->SetColor(engine::Color(1, 1, 1, 1));
  labelImage->SetSprite(PanexAtlas::GetSprite(row.icon));
  labelImage->SetNativeSize();
  engine::Tween::Kill(*labelRect);
  labelRect->SetAnchoredPosition(engine::Vector2(100, labelRect->anchoredPosition().y));
  // Uses the number's width, so its sprite and native size must be set first. The factor matches
  // the number's final scale: a width of 200 sends the label to -180.
  engine::Tween::AnchorPosX(*labelRect, -0.9f * numberRect->sizeDelta().x, 0.6f)
      .SetEase(engine::Ease::OutBounce)
      .SetUpdate(true);

  for (engine::ui::Image* image : {numberImage, labelImage}) {
    // Without this, the delayed fade of an earlier kill would hide the new banner before its three
    // seconds are over.
    engine::Tween::Kill(*image);
    engine::Tween::Fade(*image, 0, 0.15f).SetEase(engine::Ease::Linear).SetDelay(3).SetUpdate(true);
  }
}

}  // namespace halvik
