// How a race of the race scene ends: the player's death (slow motion, the camera on the flying rider,
// the continue popup of the mode), continuing on a new vehicle, giving up, and the completion with the
// result step of the mode and level type. The popups pay and leave the scene; this side hands them the
// race's numbers and does what their callbacks ask.
//
// A death is handled once (from its report until the continue or the give-up the race is "dying"), a
// completion once, and never while dying; a continued race can still be completed.
#include <limits>
#include <string>

#include "data/world_tables.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas_group.h"
#include "features/task_box.h"
#include "framework/halvik_utils.h"
#include "framework/loading_scene.h"
#include "framework/sample_sound_2d.h"
#include "framework/token_box.h"
#include "home/motorcycle_scene.h"
#include "home/trial_panel.h"
#include "home/weapon_scene.h"
#include "platform/event_controller.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/challenge_manager.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/shop_data.h"
#include "progression/task_manager.h"
#include "progression/theme_manager.h"
#include "race/drag_to_control_panel.h"
#include "race/game_scene.h"
#include "race/game_world_challenge_boss_dead_panel.h"
#include "race/game_world_dead_panel.h"
#include "race/game_world_defeat_boss_panel.h"
#include "race/game_world_gem_result_panel.h"
#include "race/game_world_gunsight.h"
#include "race/game_world_hp_bar.h"
#include "race/game_world_level_info.h"
#include "race/game_world_lottery_result_panel.h"
#include "race/game_world_one_life_dead_panel.h"
#include "race/game_world_one_life_result_panel.h"
#include "race/game_world_result_panel.h"
#include "world/boss.h"
#include "world/driver.h"
#include "world/follow_camera.h"
#include "world/game_world_map.h"
#include "world/map_unit_kinds.h"
#include "world/motorcycle_host.h"
#include "world/rocket.h"
#include "world/treasure_box.h"

namespace halvik {

namespace {

// Delay handed to DelayCall between the end of a race, by death or by completion, and the first
// popup step of that mode.
constexpr float kStepDelay = 1.0f;
// The new vehicle after a death zone comes down this far before the nearest jump platform.
constexpr float kBeforeJumpPlatform = 35.0f;

// Loads GameScene again by way of the loading scene, so the next race starts from a newly loaded
// scene and not from one reset by hand.
void ReloadGameScene() { LoadingScene::GotoScene("GameScene", "LoadingScene"); }

}  // namespace

// Elapsed time is the engine clock minus the mark in playTimeRecord, so the result means something
// only once that mark has been set for the current race.
float GameScene::RaceDuration() const { return static_cast<float>(engine::Time::time()) - playTimeRecord; }

// Share of the boss's health that is left, for the newyear end-of-race reports. Without a boss, or
// with a maxHP of zero or less, it is 0, which also keeps the division away from zero.
float GameScene::BossHPShare() const {
  const Boss* b = boss.get();
  if (!b) return 0;
  int maxHP = b->template_().maxHP;
  // Both operands are cast because an integer division would drop the fraction: 30 of 120 HP has
  // to give 0.25, not 0.
  return maxHP > 0 ? static_cast<float>(b->HP()) / static_cast<float>(maxHP) : 0.0f;
}

// Runs from TriggerFailed, at the death itself and not at the give-up, so a race that is continued
// and then won has still added a failure, and a second death after a continue adds another.
void GameScene::CountFailure() {
  switch (sceneMode) {
    case SceneMode::normal: {
      ThemeManager& themes = ThemeManager::Instance();
      themes.SetCurrentLevelfailedTimes(themes.currentLevelfailedTimes() + 1);
      break;
    }
    case SceneMode::challenge: {
      ChallengeManager& challenge = ChallengeManager::instance();
      challenge.SetCurrentLevelfailedTimes(challenge.currentLevelfailedTimes() + 1);
      break;
    }
    // The newyear and challenge_boss modes share one failure counter, so a death in either raises
    // the number seen by both.
    case SceneMode::newyear:
    case SceneMode::challenge_boss:
      GameManager::SetNewyearBeastCurrentLevelfailedTimes(GameManager::newyearBeastCurrentLevelfailedTimes() + 1);
      break;
  }
}

// Adds up the rider's and the vehicle's coin bonuses; a missing rider or vehicle contributes 0.
// The grade bonus is optional: the death path leaves it out, the completion path includes it. With
// 0.2 from the rider, 0.1 from luck and 0.3 from the grade, a death gets 0.3 and a completion 0.6.
float GameScene::CoinMul(bool withGrade) const {
  MotorcycleHost* v = host.get();
  Driver* rider = v ? v->driver() : nullptr;
  float mul = (rider ? rider->RobCoinMul() : 0.0f) + (v ? v->LuckCoinMul() : 0.0f);
  if (withGrade && v) mul += v->GradeCoinMul();
  return mul;
}

// Death.

void GameScene::TriggerFailed(const std::string& type) {
  MotorcycleHost* v = host.get();
  Driver* rider = v ? v->driver() : nullptr;
  // A report without a rider, during a death already being handled, or after the finish is dropped
  // here, before any counter or popup is touched.
  if (!rider || dying_ || completed_) return;
  dying_ = true;
  // Taken now, while rider and vehicle are known to exist; the continue popup that needs the
  // figure opens later, when the host may be gone.
  deathCoinMul_ = CoinMul(false);
  // A death in the middle of bullet time has to undo it first: the sight, the treasure box and the
  // rocket belong to that moment and would otherwise stay on through the death scene.
  if (isBulletTiming) {
    if (GameWorldGunsight* sight = gunsight.get()) sight->Hide();
    if (TreasureBox* box = lastTreasure.get()) box->Leave();
    if (Rocket* rocket = lastRocket.get()) engine::Destroy(rocket->node());
    lastRocket.reset();
    ExitBulletTime();
  }
  CountFailure();
  OnHostAccelerate(false);
  if (GameWorldHPBar* bar = hpbar.get()) bar->Hide();
  UnregistScreenEvent();
  // The clock drops to a quarter at once, and the call after it asks GameManager to bring the
  // scale back to 1. In the reverse order the sudden drop would come on top of the recovery.
  engine::Time::SetScale(0.25f);
  GameManager::SetTimeScale(1, 0.3f, 0.5f);
  // Type and rank are stored because they are needed after the vehicle is gone: the normal popup
  // reads the type, and OnGiveUp reports both.
  deathType = type;
  deathRank = v->rank;
  // The camera is moved from the vehicle to a bone of the rider, so it follows the body once
  // thrown off. If the rig, its FollowCamera or the bone is not found, the target stays as it was.
  if (auto rig = vvFollowCamera())
    if (auto* follow = rig->Get<FollowCamera>())
      if (engine::Node* pelvis = HalvikUtils::FindNodeInAllChildren(engine::Ref<engine::Node>(&rider->node()), "Bip001 Pelvis"))
        follow->Target = pelvis;
  // The node is kept by reference and its position by value: OnContinue uses the live node if it
  // still exists and falls back on the stored position if it does not.
  deadHost = &v->node();
  deadHostPosition_ = v->node().position();
  HidePause();
  DelayCall("OnShowTaskPanelBeforeContinue", kStepDelay, [this] { OnShowTaskPanelBeforeContinue(); });
  Tell("the player dies (" + type + ")");
}

// Second step of a death, reached through the delay set in TriggerFailed. In normal mode the task
// box comes first and its callback opens the continue popup; the other modes open that popup
// directly.
void GameScene::OnShowTaskPanelBeforeContinue() {
  GameManager::SetTimeScale(0, 0.3f, 2);
  engine::Node* layer = vvPopupLayer().get();
  if (!layer) return;
  // The wreck can have moved since the death was reported, so the stored position is brought up to
  // date before the distance is computed from it.
  if (engine::Node* dead = deadHost.get()) deadHostPosition_ = dead->position();
  if (sceneMode == SceneMode::normal) {
    // Distance is measured along z from the start and cut to whole meters: a start at 10 and a
    // wreck at 257.9 count as 247.
    TaskManager::Instance().DriveMeters(static_cast<int>(deadHostPosition_.z - hostStartPosZ));
    engine::Ref<GameScene> self(this);
    TaskBox::CreateWhenHasCompletedTask(layer, [self] {
      if (GameScene* scene = self.get()) scene->OpenContinuePopup();
    });
    if (TokenBox* bar = TokenBox::instance.get()) bar->Show();
    return;
  }
  if (sceneMode == SceneMode::challenge)
    if (GameWorldLevelInfo* hud = levelInfo.get()) hud->Hide();
  OpenContinuePopup();
}

void GameScene::OpenContinuePopup() {
  engine::Node* layer = vvPopupLayer().get();
  if (!layer) return;
  // The callbacks hold a reference that is looked up when they run, so a popup answering after the
  // scene is gone does nothing.
  engine::Ref<GameScene> self(this);
  auto onContinue = [self](const std::string& behavior) {
    if (GameScene* scene = self.get()) scene->OnContinue(behavior);
  };
  auto onGiveUp = [self](const std::string& behavior) {
    if (GameScene* scene = self.get()) scene->OnGiveUp(behavior);
  };
  switch (sceneMode) {
    case SceneMode::normal:
      // The reward uses the multiplier stored at the death, not a fresh CoinMul, and the flag
      // tells the panel whether the death type was "AI".
      GameWorldDeadPanel::Create(*layer, GameManager::GetDefeatPlayerRewards(killPlayerCount, deathCoinMul_),
                                 deathType == "AI", onContinue, onGiveUp);
      break;
    case SceneMode::challenge:
      // This panel's continue callback takes no argument, so a small wrapper supplies one.
      // OnContinue reads the behavior only when it reports a normal race, so nothing is lost here.
      GameWorldOneLifeDeadPanel::Create(*layer, [onContinue] { onContinue(""); }, onGiveUp);
      break;
    case SceneMode::newyear: GameWorldStarWarDeadPanel::Create(*layer, onContinue, onGiveUp); break;
    case SceneMode::challenge_boss:
      GameWorldChallengeBossDeadPanel::Create(*layer, [onContinue] { onContinue(""); }, onGiveUp);
      break;
  }
  Tell("the continue popup opens");
}

void GameScene::OnContinue(const std::string& behavior) {
  // Only the first answer of a death counts: dying_ is cleared further down, so a repeated call
  // creates no second vehicle.
  if (!dying_) return;
  engine::Vector3 at = deadHostPosition_;
  // The position has to be read before the wreck is destroyed, since the new vehicle is created at
  // that spot.
  if (engine::Node* dead = deadHost.get()) {
    at = dead->position();
    engine::Destroy(*dead);
  }
  deadHost.reset();
  host = CreateMotorHost(at);
  MotorcycleHost* v = host.get();
  if (!v) return;
  if (sceneMode == SceneMode::normal) {
    if (isStrikedDeathZone) {
      // Back before the jump that led into the zone; without a platform the vehicle stays where it fell.
      const MapUnitJumpPlatform* nearest = nullptr;
      // Starting from the largest float lets the first platform found become the candidate; later
      // ones replace it only when strictly closer.
      float best = std::numeric_limits<float>::max();
      for (const MapUnitJumpPlatform* platform : node().GetAllInChildren<MapUnitJumpPlatform>()) {
        float d = engine::Vector3::Distance(platform->node().position(), v->node().position());
        if (d < best) {
          best = d;
          nearest = platform;
        }
      }
      // Only z comes from the platform: x is kept from the wreck and the height is set to 0. A
      // platform at z 400 puts the vehicle at z 365.
      if (nearest) v->node().SetPosition(engine::Vector3(at.x, 0, nearest->node().position().z - kBeforeJumpPlatform));
      // Cleared once used; otherwise the continue after a later, ordinary death would also move
      // the vehicle back to a platform.
      isStrikedDeathZone = false;
    }
    EventController::stopFollowCameraEvent.Invoke(false);
  }
  v->Play();
  v->StartFrenzy(99999);
  SetCameraFarView();
  DragToControlPanel::Show();
  // The token bar was brought up for the task step before the normal popup. The level info of
  // challenge mode was already hidden in OnShowTaskPanelBeforeContinue.
  if (sceneMode == SceneMode::normal || sceneMode == SceneMode::newyear) {
    if (GameWorldLevelInfo* hud = levelInfo.get()) hud->Hide();
    if (TokenBox* bar = TokenBox::instance.get()) bar->Hide();
  }
  // Counterpart of the UnregistScreenEvent call in TriggerFailed; without it the continued race
  // would not get screen input.
  RegistScreenEvent();
  gamePause = true;
  isContinue = true;
  ++continueTimes;
  // Cleared after the new vehicle is in place, so deaths or a finish reported during the rebuild
  // are still ignored.
  dying_ = false;
  switch (sceneMode) {
    case SceneMode::normal: {
      std::string playType(EnumName(currentLevel ? currentLevel->type : LevelType::normal));
      GameManager::Track("gt_revive", {{"play_type", playType}, {"method", behavior}});
      break;
    }
    case SceneMode::challenge: {
      ChallengeManager& challenge = ChallengeManager::instance();
      // The level index counts from zero and the report from one: index 0 is sent as level 1.
      GameManager::Track("gt_challenge_revive", {{"challenge_lev", challenge.levelIndex() + 1},
                                                 {"remainTimes", challenge.remainingTimes()}});
      break;
    }
    case SceneMode::newyear:
      GameManager::Track("gt_newyear_revive", "newyear_lev", GameManager::newyearLotteryTimes());
      break;
    case SceneMode::challenge_boss: break;
  }
  Tell("the player continues");
}

// Only reports the lost race, in the format of its mode. dying_ is left set, so a late finish
// cannot turn an abandoned race into a completed one. Without a map the progress is sent as 0.
void GameScene::OnGiveUp(const std::string& behavior) {
  GameWorldMap* map = vvMapRoot_GameWorldMap();
  float progress = map ? map->gameProgress : 0;
  switch (sceneMode) {
    case SceneMode::normal:
    case SceneMode::challenge_boss:
      GameManager::TrackEndPlay(GameManager::EndPlayType::fail, RaceDuration(), killPlayerCount, progress, deathRank,
                                deathType, continueTimes, behavior, 0, 0, 0);
      break;
    case SceneMode::challenge:
      GameManager::TrackChallengeEndPlay(false, RaceDuration(), killPlayerCount, progress, deathRank, deathType,
                                         continueTimes, behavior);
      break;
    case SceneMode::newyear:
      GameManager::TrackNewyearEndPlay(false, RaceDuration(), BossHPShare(), continueTimes, behavior);
      break;
  }
  Tell("the player gives up");
}

// Completion.

void GameScene::OnGameCompleted() {
  // The finish and the death shut each other out: once either has started, the other is refused,
  // except that a continue clears dying_ and allows the finish again.
  if (completed_ || dying_) return;
  completed_ = true;
  SampleSound2D::PlayEffect("1031");
  victoryEffect_ = GameManager::PlayITOEffect("victory", vvMainCamera().get(), 0);
  if (engine::Node* tip = vvgameTipsNode().get())
    if (auto* group = tip->Get<engine::ui::CanvasGroup>()) {
      // A tween still running on the group is stopped first; two of them would write the same
      // alpha against each other.
      engine::Tween::Kill(*group);
      engine::Tween::Fade(*group, 0, 0.15f).SetEase(engine::Ease::Linear);
    }
  UnregistScreenEvent();
  SetCameraNearView();
  if (GameWorldMap* map = vvMapRoot_GameWorldMap()) map->Stop();
  if (GameWorldHPBar* bar = hpbar.get()) bar->Hide();
  if (GameWorldLevelInfo* hud = levelInfo.get()) hud->Hide();
  HidePause();
  HideAccSlider();
  // A static of GameManager outlives this scene, so it has to be reset by hand or the next race
  // would begin with it set.
  GameManager::isAccMode = false;
  if (auto button = vvaccBtn())
    if (engine::Node* parent = button->parent()) parent->SetActive(false);
  if (auto n = vvimitateText()) n->SetActive(false);
  if (MotorcycleHost* v = host.get()) v->StartFrenzy(5);
  // Each mode goes on with its own result step after the same delay. Normal mode has the longest
  // chain: rating, then tasks, then the task box, then the result popup.
  switch (sceneMode) {
    case SceneMode::normal: DelayCall("OnShowRateInGame", kStepDelay, [this] { OnShowRateInGame(); }); break;
    case SceneMode::challenge: DelayCall("OnShowChallengeResult", kStepDelay, [this] { OnShowChallengeResult(); }); break;
    case SceneMode::newyear:
      DelayCall("OnShowNewyearLotteryResult", kStepDelay, [this] { OnShowNewyearLotteryResult(); });
      break;
    case SceneMode::challenge_boss:
      DelayCall("OnShowChallengeBossResult", kStepDelay, [this] { OnShowChallengeBossResult(); });
      break;
  }
  Tell("the player finishes");
}

void GameScene::OnShowRateInGame() {
  engine::Ref<GameScene> self(this);
  GameManager::RateInGame([self] {
    if (GameScene* scene = self.get()) scene->OnNormalTaskStep();
  });
}

// Reports the race to the task manager before the task box is created, so that tasks completed by
// this very race can show up in it. The result popup waits in the box's callback.
void GameScene::OnNormalTaskStep() {
  TakeUrgentTaskRewards();
  if (TokenBox* bar = TokenBox::instance.get()) bar->Show();
  TaskManager& tasks = TaskManager::Instance();
  tasks.Pass();
  MotorcycleHost* v = host.get();
  int rank = v ? v->rank : 0;
  if (v && v->HPProgress() >= 1) tasks.PassWithFullBlood();
  // Ranks count from zero, so 0 is first place.
  if (rank == 0) tasks.Win();
  // The same reward formula as the result panel's inputs, grade bonus included, so the coin task
  // and the popup work from the same numbers.
  tasks.GetCoin(GameManager::GetRewards(killPlayerCount, killVehicleCount, rank, CoinMul(true)));
  if (v) tasks.DriveMeters(static_cast<int>(v->node().position().z - hostStartPosZ));
  engine::Node* layer = vvPopupLayer().get();
  if (!layer) return;
  engine::Ref<GameScene> self(this);
  TaskBox::CreateWhenHasCompletedTask(layer, [self] {
    if (GameScene* scene = self.get()) scene->OnShowNormalResult();
  });
}

void GameScene::OnShowNormalResult() {
  engine::Node* layer = vvPopupLayer().get();
  MotorcycleHost* v = host.get();
  // Without a popup layer or a current level there is nothing to describe, and no result opens.
  if (!layer || !currentLevel) return;
  // Bonus and boss levels get the gem panel, which needs no vehicle; other levels get the ranked
  // result, which reads the vehicle's rank and therefore needs one.
  if (currentLevel->type == LevelType::bonus || currentLevel->type == LevelType::boss) {
    GameWorldGemResultPanel::Create(*layer, *currentLevel, continueTimes, RaceDuration(), gemRewardCount,
                                    [](GameWorldGemResultPanel&) {
                                      // Completion is recorded before the reload starts, so the
                                      // scene that loads next finds it done. The callback touches
                                      // no member of this scene and needs no reference to it.
                                      ThemeManager::Instance().CompleteGame();
                                      ReloadGameScene();
                                    });
  } else if (v) {
    engine::Ref<GameScene> self(this);
    GameWorldResultPanel::Create(*layer, RaceDuration(), continueTimes, gemRewardCount, v->rank, killPlayerCount,
                                 killVehicleCount, CoinMul(true), *v, [self](GameWorldResultPanel& panel) {
                                   if (GameScene* scene = self.get()) scene->OnLevelResultClosed(panel);
                                 });
  }
  if (PublishSettingData::channelType() == ChannelType::QuarnelWeixinMini) SDKControllerBase::HideAllAds();
  Tell("the result popup opens");
}

// Closing the ranked result records the completion, uses up one level of each running trial, and
// then either reloads or makes one trial offer.
void GameScene::OnLevelResultClosed(GameWorldResultPanel& panel) {
  ThemeManager::Instance().CompleteGame();
  // A limit of 0 means no trial is running. With a limit of 2, the first race raises the count to
  // 1 and keeps the weapon; the second reaches 2 and ends the trial.
  if (GameManager::canTrialWeaponLevels > 0) {
    ++GameManager::weaponTrialUsedLevels;
    if (GameManager::weaponTrialUsedLevels >= GameManager::canTrialWeaponLevels) GameManager::ClearTrialData(false, true);
  }
  if (GameManager::canTrialMotorLevels > 0) {
    // The motorcycle trial is counted apart from the weapon's; in ClearTrialData the first flag
    // stands for the motorcycle and the second for the weapon.
    ++GameManager::motorTrialUsedLevels;
    if (GameManager::motorTrialUsedLevels >= GameManager::canTrialMotorLevels) GameManager::ClearTrialData(true, false);
  }
  // Copied to a local because the member is cleared at the end, while the callback below still
  // needs the item.
  ShopData* item = lastTrialShopData;
  engine::Node* layer = vvPopupLayer().get();
  if (!item || !layer) {
    ReloadGameScene();
    return;
  }
  panel.Close();
  bool isWeapon = item->type() == ShopData::ItemType::weapon;
  // The two Create calls return different panel types; the casts to the common base give the
  // conditional a single type.
  TrialPanel& offer = isWeapon ? static_cast<TrialPanel&>(WeaponTrialPanel::Create(*layer))
                               : static_cast<TrialPanel&>(MotorTrialPanel::Create(*layer));
  offer.SetState(TrialPanel::State::get);
  offer.SetShopData(item);
  offer.onCallback.Add([item, isWeapon](bool isClose) {
    if (isClose) {
      ReloadGameScene();
    } else if (isWeapon) {
      // The selection is a static set before the scene change, which is how the item reaches the
      // scene being loaded.
      WeaponScene::selected = dynamic_cast<ShopDataWeapon*>(item);
      LoadingScene::GotoScene("WeaponScene", "LoadingScene");
    } else {
      MotorcycleScene::selected = dynamic_cast<ShopDataMotorcycle*>(item);
      LoadingScene::GotoScene("MotorcycleScene", "LoadingScene");
    }
  });
  // Cleared so that the same item is not offered again.
  lastTrialShopData = nullptr;
}

// The end of a won challenge is reported here with progress 1 and "none" as death type; a lost one
// is reported by OnGiveUp.
void GameScene::OnShowChallengeResult() {
  if (engine::Node* layer = vvPopupLayer().get()) GameWorldOneLifeResultPanel::Create(*layer);
  MotorcycleHost* v = host.get();
  GameManager::TrackChallengeEndPlay(true, RaceDuration(), killPlayerCount, 1, v ? v->rank : 0, "none", continueTimes,
                                     "none");
  Tell("the result popup opens");
}

void GameScene::OnShowNewyearLotteryResult() {
  if (engine::Node* layer = vvPopupLayer().get()) GameWorldLotteryResultPanel::Create(*layer);
  // The remaining boss share is sent for a win as well, in the same field OnGiveUp fills for a
  // loss.
  GameManager::TrackNewyearEndPlay(true, RaceDuration(), BossHPShare(), continueTimes, "result");
  Tell("the result popup opens");
}

void GameScene::OnShowChallengeBossResult() {
  if (engine::Node* layer = vvPopupLayer().get()) GameWorldDefeatBossPanel::Create(*layer);
  Tell("the result popup opens");
}

}  // namespace halvik
