// The race scene's time scale and presentation around it: camera poses and shake, the vignetting post
// effect, the bullet time of a rocket jump (treasure box, gunsight, the shot) and the speed-up button.
// Every time-scale tween goes through GameManager::SetTimeScale, which runs on unscaled time and
// replaces the tween before it.
#include <string>

#include "data/world_tables.h"
#include "engine/anim/animator.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/render/vignetting.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/money_tips.h"
#include "framework/panex_event.h"
#include "framework/tips.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/task_manager.h"
#include "race/game_scene.h"
#include "race/game_world_gunsight.h"
#include "race/game_world_hp_bar.h"
#include "race/game_world_level_info.h"
#include "world/driver.h"
#include "world/map_unit_kinds.h"
#include "world/motorcycle_host.h"
#include "world/rocket.h"
#include "world/treasure_box.h"

namespace halvik {

namespace {

using Taptic = HalvikApplication::TapticImpactType;

constexpr float kAccButtonDelay = 10.0f;
// Names the delayed call, so that HideAccBtn can cancel what ShowAccBtn scheduled.
constexpr const char* kAccButtonCall = "ShowAccBtnLater";
constexpr const char* kFirstTreasureTip = "first_create_treasure_tips";

// Null without a configuration; callers then fall back to normal speed and a reward of zero gems.
const ConstantTemplate* Constants() { return GameManager::config ? GameManager::config->constant : nullptr; }

void SetText(engine::Node* node, const std::string& text) {
  if (!node) return;
  if (auto* label = node->Get<engine::ui::Text>()) label->SetText(text);
}

}  // namespace

// Camera.

void GameScene::MoveCamera(engine::Vector3 position, engine::Vector3 euler, float duration, bool unscaled) {
  // The shared path of the camera poses. Killing by node ends both the move and the rotation of
  // the previous pose, so the new one starts from wherever the camera is. Positions and angles are
  // local to the camera's parent.
  engine::Node* camera = vvMainCamera().get();
  if (!camera) return;
  engine::Tween::Kill(*camera);
  engine::Tween::LocalMove(*camera, position, duration).SetEase(engine::Ease::InOutSine).SetUpdate(unscaled);
  engine::Tween::LocalRotate(*camera, euler, duration).SetEase(engine::Ease::InOutSine).SetUpdate(unscaled);
}

void GameScene::SetCameraFarView() {
  MoveCamera(engine::Vector3(0, 0, 0), engine::Vector3(IsBossLevel ? -12.0f : 0.0f, 0, 0), 1.0f, false);
}

void GameScene::SetCameraNearView() { MoveCamera(initCameraLocalPosition, initCameraLocalRotation, 0.6f, false); }

// Unscaled, unlike the near and far views: the pose changes around slow motion and must still take
// 0.6 real seconds.
void GameScene::SetCameraBulletTime(bool enabled) {
  MoveCamera(engine::Vector3(0, 0, 0), engine::Vector3(enabled ? -8.0f : 0.0f, 0, 0), 0.6f, true);
}

void GameScene::ShakeCamera(HalvikApplication::TapticImpactType tapticImpactType) {
  // The tap comes first and needs no camera, so it is felt even where the shake is skipped.
  if (HalvikApplication* app = ProgressionServices::application) app->TapticImpact(tapticImpactType);
  if (tapticImpactType == Taptic::Light) return;
  engine::Node* shake = vvShakeCamera().get();
  if (!shake) return;
  // A running shake ends where it would have ended before the next one starts.
  engine::Tween::Complete(*shake);
  // Ending the old shake at its finish returns the node to its resting place. Dropping it midway
  // would make the new shake start from a displaced point, and the offsets would add up over many
  // hits.
  engine::Tween::Kill(*shake);
  // One value serves as both length and strength: a heavy shake is twice as long and twice as
  // strong as a medium one.
  float d = tapticImpactType == Taptic::Heavy ? 0.6f : 0.3f;
  engine::Tween::ShakePosition(*shake, d, d, 32, 90, true).SetEase(engine::Ease::OutElastic);
}

void GameScene::SetVignettingActive(bool enabled, float duration) {
  engine::Node* camera = vvMainCamera().get();
  engine::Vignetting* effect = camera ? camera->Get<engine::Vignetting>() : nullptr;
  if (!effect) return;
  // Also needed when fading out, since the effect must be drawn until its values reach zero; the
  // last tween then switches it off.
  effect->SetEnabled(true);
  // All three tweens name the effect as their target, so this one call ends them. It also drops a
  // fade-out in progress, whose completion would disable an effect that is being shown again.
  engine::Tween::Kill(*effect);
  engine::Ref<engine::Vignetting> ref(effect);
  // Builds one tween from a getter and setter pair. The tweens outlive this call, so their
  // functions hold the reference and the member pointers by value and check that the effect still
  // exists.
  auto tween = [&](float (engine::Vignetting::*get)() const, void (engine::Vignetting::*set)(float), float to) {
    return engine::Tween::To([ref, get] { return ref ? (ref.get()->*get)() : 0.0f; },
                             [ref, set](float v) {
                               if (engine::Vignetting* e = ref.get()) (e->*set)(v);
                             },
                             to, duration)
        .SetTarget(*effect)
        .SetEase(engine::Ease::Linear)
        .SetUpdate(true);
  };
  if (enabled) {
    // Fading in always starts from nothing, even if a fade-out was cut short; fading out starts
    // from the current values.
    effect->SetIntensity(0);
    effect->SetBlur(0.5f);
    effect->SetBlurSpread(0);
    effect->SetChromaticAberration(0);
    tween(&engine::Vignetting::intensity, &engine::Vignetting::SetIntensity, 4);
    tween(&engine::Vignetting::blurSpread, &engine::Vignetting::SetBlurSpread, 3);
    tween(&engine::Vignetting::chromaticAberration, &engine::Vignetting::SetChromaticAberration, 8);
    return;
  }
  tween(&engine::Vignetting::intensity, &engine::Vignetting::SetIntensity, 0);
  tween(&engine::Vignetting::blurSpread, &engine::Vignetting::SetBlurSpread, 0);
  // The three tweens share duration and curve, so the end of the last one stands for all.
  tween(&engine::Vignetting::chromaticAberration, &engine::Vignetting::SetChromaticAberration, 0).OnComplete([ref] {
    if (engine::Vignetting* e = ref.get()) e->SetEnabled(false);
  });
}

// Bullet time: off → entering (box on its way) → on (slowed, the shot armed) → off, by the shot or by
// the end of the hang time, whichever comes first.

void GameScene::OnHangTimeEnter(MapUnitJumpPlatform* jumpingPlatform) {
  // Without a rider, or a platform that carries a Rocket, no bullet time begins: the flag stays
  // false and the HUD stays visible.
  MotorcycleHost* v = host.get();
  Driver* rider = v ? v->driver() : nullptr;
  Rocket* rocket = jumpingPlatform ? dynamic_cast<Rocket*>(jumpingPlatform->rocket.get()) : nullptr;
  if (!rider || !rocket) return;
  HidePause();
  if (GameWorldLevelInfo* hud = levelInfo.get()) hud->Hide();
  if (GameWorldHPBar* bar = hpbar.get()) bar->Hide();
  // Must be true before the box is created, because the arrival callback checks it.
  isBulletTiming = true;
  SetCameraBulletTime(true);
  if (engine::Animator* animator = rider->mainAnimator()) animator->CrossFadeInFixedTime("rocket_attack_start", 0.3f);
  rider->SetWeaponVisiable(false);
  // Keeps the rocket returned by AddToPlayer, the one whose warhead is fired and which
  // OnHangTimeExit destroys.
  lastRocket = &rocket->AddToPlayer(*rider);
  lastTreasure = TreasureBox::Create(*rider);
  if (TreasureBox* box = lastTreasure.get()) {
    // The callback is stored in the box itself, so it holds references rather than raw pointers.
    // Comparing the box with lastTreasure makes it ignore one left over from an earlier jump.
    engine::Ref<GameScene> self(this);
    engine::Ref<TreasureBox> boxRef(box);
    box->onEnterCompleted = [self, boxRef] {
      GameScene* scene = self.get();
      // The hang time may have ended (or the player died) before the box arrived.
      if (scene && scene->isBulletTiming && boxRef && scene->lastTreasure.get() == boxRef.get())
        scene->OnTreasureArrived();
    };
  }
  // Saved at once after being shown, so the tip does not depend on a later save to be remembered.
  if (!SDKControllerBase::HasKey(kFirstTreasureTip)) {
    Tips::Show(GameManager::GetText("@120006"), 500, 32, 4);
    SDKControllerBase::SetInt(kFirstTreasureTip, 1);
    engine::Prefs::Save();
  }
  Tell("bullet time");
}

// Turns the waiting phase into the armed one: sight, vignetting and slow motion start together,
// and touches begin to count. A touch made while the box was still on its way fires nothing.
void GameScene::OnTreasureArrived() {
  TreasureBox* box = lastTreasure.get();
  if (!box) return;
  // Created at the first arrival and reused for later jumps, each time with the new box as its
  // target.
  if (!gunsight) gunsight = &GameWorldGunsight::Create();
  gunsight->target = box;
  gunsight->Show();
  SetVignettingActive(true, 0.3f);
  const ConstantTemplate* constants = Constants();
  GameManager::SetTimeScale(constants ? constants->BulletTime_timeScale : 1.0f, 0.3f, 0);
  if (PanexEvent* touch = vvFullScreenEvent_PanexEvent())
    touch->onPointerDown.Add(this, &GameScene::OnBulletTimeShot, true);
  if (MotorcycleHost* v = host.get())
    if (Driver* rider = v->driver()) rider->ikTarget = box->gunSight();
}

// One touch makes the shot and ends bullet time, whether or not the box is hit. Without a box or a
// warhead there is no shot, but the slow motion still ends.
void GameScene::OnBulletTimeShot(engine::ui::PointerEventData&) {
  MotorcycleHost* v = host.get();
  Driver* rider = v ? v->driver() : nullptr;
  TreasureBox* box = lastTreasure.get();
  Rocket* rocket = lastRocket.get();
  engine::Node* warhead = rocket ? rocket->warHead() : nullptr;
  if (v && rider && v->alive())
    if (engine::Animator* animator = rider->mainAnimator()) animator->Play("rocket_attack", -1, 0);
  if (box && warhead) {
    engine::Ref<GameScene> self(this);
    // The result comes through a callback that may find the scene gone. It reads the host anew and
    // doesn't need bullet time to be still running.
    box->BeAttacked(*warhead, [self](bool hit) {
      GameScene* scene = self.get();
      if (!scene) return;
      if (hit) {
        const ConstantTemplate* constants = Constants();
        int gems = constants ? constants->BulletTime_GemReward : 0;
        // Both counters rise by the same amount, so their difference is what the race still owes:
        // 3 gems picked up and a reward of 10 give 13 counted, 10 paid and 3 left.
        scene->gemRewardCount += gems;
        // Paid now; the gem result pays only what the race counted beyond these.
        scene->treasureGemsPaid += gems;
        GameManager::AddGem(gems, "treasure");
        MotorcycleHost* h = scene->host.get();
        Driver* r = h ? h->driver() : nullptr;
        MoneyTips::Show(gems, r ? r->torsoBone() : nullptr, true);
        TaskManager::Instance().HitTreasure();
        scene->ExcuteUrgentTask(UrgentTaskType::treasure);
        scene->Tell("the treasure box is hit");
      }
      // Outside the hit test, so a miss shakes the camera too.
      scene->ShakeCamera(Taptic::Heavy);
    });
  }
  // Clears isBulletTiming, by which OnHangTimeExit later knows that the shot was made and the box
  // needs no farewell.
  ExitBulletTime();
  if (GameWorldGunsight* sight = gunsight.get()) sight->Hide();
}

// Runs in two parts: the rocket, weapon and pose are put back after every hang time, while the
// sight, box and slow motion are handled here only if no shot has ended them already.
void GameScene::OnHangTimeExit() {
  MotorcycleHost* v = host.get();
  Driver* rider = v ? v->driver() : nullptr;
  if (rider) rider->SetWeaponVisiable(true);
  if (Rocket* rocket = lastRocket.get()) engine::Destroy(rocket->node());
  // Cleared even without a rider, so nothing later can reach the destroyed rocket.
  lastRocket.reset();
  if (rider)
    if (engine::Animator* animator = rider->mainAnimator()) animator->CrossFadeInFixedTime("drive", 0.3f);
  if (!isBulletTiming) return;
  // No shot was made: the sight (when the box had arrived) goes, and the box leaves.
  if (GameWorldGunsight* sight = gunsight.get()) sight->Hide();
  if (TreasureBox* box = lastTreasure.get()) box->Leave();
  ExitBulletTime();
}

// The common way out for a shot and for a hang time that ran out. It undoes what the entry and the
// arrival set up, and works just as well when the box never arrived.
void GameScene::ExitBulletTime() {
  isBulletTiming = false;
  SetCameraBulletTime(false);
  GameManager::SetTimeScale(1, 0.3f, 0);
  SetVignettingActive(false, 0.3f);
  // Disarms the shot, so further touches during the same hang time do nothing.
  if (PanexEvent* touch = vvFullScreenEvent_PanexEvent()) touch->onPointerDown.Remove(this, &GameScene::OnBulletTimeShot);
  if (MotorcycleHost* v = host.get())
    if (Driver* rider = v->driver()) rider->ikTarget.reset();
  ShowPause();
  if (GameWorldLevelInfo* hud = levelInfo.get()) hud->Show();
  if (GameWorldHPBar* bar = hpbar.get()) bar->Show();
}

// The speed-up button.

void GameScene::ShowAccBtn() {
  CustomButton* button = vvacc_CustomButton();
  if (!button) return;
  // This method runs again after each countdown in some modes. Removing the handler first keeps a
  // single one registered, so one click asks for one ad.
  button->onClick.Remove(this, &GameScene::OnClickAccBtn);
  button->onClick.Add(this, &GameScene::OnClickAccBtn);
  // In normal mode the first offer is immediate but left to chance, about seven times in ten.
  // Other modes, and a race where the speed-up was already used, get the button for certain after
  // ten seconds.
  if (sceneMode != SceneMode::normal || accTimes > 0) {
    int seconds = sceneMode == SceneMode::newyear || sceneMode == SceneMode::challenge_boss ? 25 : 15;
    DelayCall(kAccButtonCall, kAccButtonDelay, [this, seconds] {
      if (auto n = vvaccBtn()) n->SetActive(true);
      SetText(vvacc().get(), GameManager::GetText("@130007", seconds));
    });
    return;
  }
  if (engine::Random::Range(0, 100) < 70) {
    if (auto n = vvaccBtn()) n->SetActive(true);
    SetText(vvacc().get(), GameManager::GetText("@130005"));
  }
}

void GameScene::OnClickAccBtn() {
  // The ad's result may arrive when the scene no longer exists; the reference then turns it into
  // nothing.
  engine::Ref<GameScene> self(this);
  GameManager::PlayRewardsVideoAds(GameManager::eAdsTag::reward_level_accelerate, [self](bool success) {
    if (GameScene* scene = self.get()) scene->OnAccResult(success);
  });
}

// An ad that fails leaves the button and the counters as they were, so the player can try again.
void GameScene::OnAccResult(bool success) {
  if (!success) return;
  MotorcycleHost* v = host.get();
  switch (sceneMode) {
    case SceneMode::normal:
      if (v) {
        // In practice this lasts for the rest of the race: normal mode has no countdown or slider
        // to end it.
        v->StartFrenzy(999999);
        v->StartRush(999999, true);
      }
      break;
    case SceneMode::challenge:
      // The remaining time is counted down, while the total stays fixed for the slider to divide
      // by.
      countDownTime = 15;
      countDownTotalTime = 15;
      if (v) {
        v->StartFrenzy(15);
        v->StartRush(15, true);
      }
      ShowAccSlider();
      break;
    case SceneMode::newyear:
    case SceneMode::challenge_boss: {
      // The count is raised after the switch, so the first use gives 25 seconds, the second 26 and
      // the third 27.
      int d = 25 + accTimes;
      countDownTime = static_cast<float>(d);
      countDownTotalTime = d;
      if (v) {
        v->StartFrenzy(static_cast<float>(d));
        v->StartRush(static_cast<float>(d), true);
      }
      SetText(vvacc().get(), GameManager::GetText("@130007", accTimes + 35));
      ShowAccSlider();
      break;
    }
  }
  HideAccBtn();
  GameManager::isAccMode = true;
  ++accTimes;
  Tell("the speed-up is used");
}

// Must be called regularly with the frame's time. Normal mode has no countdown, and a pause
// freezes it.
void GameScene::CalculateAccSliderTimer() {
  if (sceneMode == SceneMode::normal || gamePause) return;
  countDownTime -= engine::Time::delta();
  if (countDownTime <= 0) {
    GameManager::isAccMode = false;
    HideAccSlider();
    // In these two modes the offer returns, by way of the ten-second delay; plain challenge mode
    // gets no new offer from here.
    if (sceneMode == SceneMode::newyear || sceneMode == SceneMode::challenge_boss) ShowAccBtn();
  }
  // Shows the share still left: 5 of 15 seconds puts the slider at a third. The check on the total
  // avoids dividing by zero before a countdown was ever set.
  if (auto n = vvaccSliderNode())
    if (auto* slider = n->Get<engine::ui::Slider>())
      slider->SetValue(countDownTotalTime > 0 ? countDownTime / static_cast<float>(countDownTotalTime) : 0.0f);
}

void GameScene::ShowAccSlider() {
  if (auto n = vvaccSliderNode()) n->SetActive(true);
}

void GameScene::HideAccSlider() {
  if (auto n = vvaccSliderNode()) n->SetActive(false);
}

void GameScene::HideAccBtn() {
  // A show that is still waiting has to be cancelled as well, or the button would come back after
  // being hidden.
  CancelDelayedCall(kAccButtonCall);
  if (auto n = vvaccBtn()) n->SetActive(false);
}

}  // namespace halvik
