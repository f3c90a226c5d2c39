/*
 * Gives the player a last choice after dying in a boss race: revive with a buff or accept the
 * loss. OnCreate finds the buttons by their place in the layout, hides two buffs at random and
 * starts the tween that drives the visible digits. A buff press pauses the tween and waits for the
 * video, whose result either restarts it or destroys the popup and calls the race back. Declining
 * and running out of time both end in OnCountDownOver. waiting_ holds off further buff presses
 * during a video, while settled_ lets a single outcome through.
 */
#include "race/game_world_challenge_boss_dead_panel.h"

#include <array>
#include <utility>
#include <vector>

#include "engine/random.h"
#include "engine/scene.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "framework/halvik_utils.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "race/challenge_boss_panel.h"
#include "race/game_scene.h"

namespace halvik {

HALVIK_COMPONENT(GameWorldChallengeBossDeadPanel, engine::fields::None());

namespace {

using TrackType = TrackData::TrackType;
constexpr int kBuffCount = 5;
// The child of "continues" that holds the second decline button.
constexpr int kDeclineChild = 5;

TrackType BuffTrack(ChallengeBoss_HostRebirthBuff buff) {
  switch (buff) {
    case ChallengeBoss_HostRebirthBuff::Host_ATK_Up: return TrackType::onClickBossRebirthBuff_hostAtkUp;
    case ChallengeBoss_HostRebirthBuff::Host_HP_Up: return TrackType::onClickBossRebirthBuff_hostHpUp;
    case ChallengeBoss_HostRebirthBuff::Rocket_More: return TrackType::onClickBossRebirthBuff_rocketMore;
    case ChallengeBoss_HostRebirthBuff::Boss_ATK_Down: return TrackType::onClickBossRebirthBuff_bossAtkDown;
    case ChallengeBoss_HostRebirthBuff::Boss_HP_Down: return TrackType::onClickBossRebirthBuff_bossHpDown;
  }
  // Reached just for a value outside the five enumerators, which is then counted as the first
  // buff.
  return TrackType::onClickBossRebirthBuff_hostAtkUp;
}

// The button sits one level below its holder. The result is null when the holder is missing or
// empty, or when its first child has no button.
CustomButton* FirstChildButton(engine::Node* holder) {
  if (!holder || holder->ChildCount() == 0) return nullptr;
  return holder->Child(0)->Get<CustomButton>();
}

}  // namespace

GameWorldChallengeBossDeadPanel& GameWorldChallengeBossDeadPanel::Create(
    engine::Node& parent, std::function<void()> continueCallback, std::function<void(const std::string&)> trackCallback) {
  auto& panel = HalvikUtils::Instantiate(kLayout, &parent).Add<GameWorldChallengeBossDeadPanel>();
  // OnCreate has already run at this point, so it must not use either callback.
  panel.onContinue = std::move(continueCallback);
  panel.onTrack = std::move(trackCallback);
  return panel;
}

void GameWorldChallengeBossDeadPanel::OnCreate() {
  PopupPanel::OnCreate();
  boss = engine::Ref<Boss>(engine::Scenes::FindFirst<Boss>());
  GameManager::LocaliseTexts(node());

  countDown = engine::Ref<engine::Node>(HalvikUtils::FindNodeInAllChildren(&node(), "countDown"));
  counter = kCountDown;
  // The value runs linearly from 10 to 0 in ten seconds, so it equals the seconds left.
  // SetUpdate(true) keeps it moving when the time scale is 0.
  countDownTweener = engine::Tween::To([] { return static_cast<float>(kCountDown); },
                                       [this](float value) { OnCountDownStep(value); }, 0.0f,
                                       static_cast<float>(kCountDown))
                         .SetEase(engine::Ease::Linear)
                         .SetUpdate(true)
                         .SetTarget(*this)
                         .OnComplete([this] { OnCountDownOver(); });

  buttons = engine::Ref<engine::Node>(HalvikUtils::FindNodeInAllChildren(&node(), "buttons"));
  engine::Node* decline = buttons ? HalvikUtils::FindNodeInAllChildren(buttons.get(), "@12005") : nullptr;
  if (decline)
    if (auto* button = decline->Get<CustomButton>()) button->onClick.Add(this, &GameWorldChallengeBossDeadPanel::OnClickNoThanks);

  continues = engine::Ref<engine::Node>(buttons ? HalvikUtils::FindNodeInAllChildren(buttons.get(), "continues") : nullptr);
  // The index ties three things together: child i of "continues", slot i here and the buff whose
  // enum value is i. Reordering one of them alone would make a button grant the wrong buff.
  std::array<engine::Ref<CustomButton>*, kBuffCount> slots{&atkUp, &hpUp, &rocketMore, &bossAtkDown, &bossHpDown};
  if (continues) {
    for (int i = 0; i < kBuffCount && i < continues->ChildCount(); ++i) {
      CustomButton* button = FirstChildButton(continues->Child(i));
      *slots[static_cast<std::size_t>(i)] = engine::Ref<CustomButton>(button);
      const auto buff = static_cast<ChallengeBoss_HostRebirthBuff>(i);
      if (button) button->onClick.Add(*this, [this, buff] { OnClickContinue(buff); });
    }
    if (continues->ChildCount() > kDeclineChild) {
      nothanksBtn = engine::Ref<CustomButton>(FirstChildButton(continues->Child(kDeclineChild)));
      if (nothanksBtn) nothanksBtn->onClick.Add(this, &GameWorldChallengeBossDeadPanel::OnClickNoThanks);
    }

    // Two different buffs are withdrawn, so three are offered.
    std::vector<int> choice{0, 1, 2, 3, 4};
    // Each drawn entry is erased, so the second draw cannot repeat the first. Drawing place 1
    // twice removes buff 1, then buff 2 from {0, 2, 3, 4}, and leaves 0, 3 and 4 on offer.
    for (int drawn = 0; drawn < 2; ++drawn) {
      const int at = engine::Random::Range(0, static_cast<int>(choice.size()));
      const int index = choice[static_cast<std::size_t>(at)];
      choice.erase(choice.begin() + at);
      if (index < continues->ChildCount()) continues->Child(index)->SetActive(false);
    }
  }

  // This channel uses the decline button inside "continues" in place of the one under "buttons".
  // Child 5 is outside the draw above, which covers 0 to 4.
  if (PublishSettingData::channelType() == ChannelType::Weixin) {
    if (continues && continues->ChildCount() > kDeclineChild) continues->Child(kDeclineChild)->SetActive(true);
    if (decline) decline->SetActive(false);
  }
}

// The tween's callbacks hold a plain this, so it must not outlive the panel.
void GameWorldChallengeBossDeadPanel::OnDestroy() { countDownTweener.Kill(); }

void GameWorldChallengeBossDeadPanel::OnCountDownStep(float value) {
  // A digit changes once the value drops below it: with counter 10, a value of 9.98 hides child
  // 10, shows child 9 and leaves counter at 9. Each call moves one digit at most.
  if (!countDown || counter <= 0 || value >= static_cast<float>(counter)) return;
  if (engine::Node* shown = counter < countDown->ChildCount() ? countDown->Child(counter) : nullptr) shown->SetActive(false);
  if (engine::Node* next = counter - 1 < countDown->ChildCount() ? countDown->Child(counter - 1) : nullptr)
    next->SetActive(true);
  --counter;
}

void GameWorldChallengeBossDeadPanel::OnClickContinue(ChallengeBoss_HostRebirthBuff buff) {
  // One video at a time, and nothing once the popup has revived or given up.
  if (busy()) return;
  // Set before the video is requested, so that a second press is already refused. Resume clears it
  // again.
  waiting_ = true;
  SDKControllerBase::Track(BuffTrack(buff));
  countDownTweener.Pause();
  engine::Ref<GameWorldChallengeBossDeadPanel> self(this);
  GameManager::PlayRewardsVideoAds(
      eAdsTag::reward_challenge_continue,
      [self, buff](bool watched) {
        GameWorldChallengeBossDeadPanel* panel = self.get();
        // Declining stays possible while the video is pending, so its result can arrive after the
        // popup is gone or settled, and is then dropped.
        if (!panel || panel->settled_) return;
        if (!watched) {
          panel->Resume();
          return;
        }
        panel->settled_ = true;
        panel->countDownTweener.Kill();
        engine::Destroy(panel->node());
        // The callbacks and the boss outlive the popup's destruction, which ends with the frame.
        std::function<void()> revive = panel->onContinue;
        std::function<void(const std::string&)> track = panel->onTrack;
        engine::Ref<Boss> fight = panel->boss;
        // The player is revived first, and the boss gets the buff after both callbacks have run.
        if (revive) revive();
        if (track) track("ads");
        if (fight) fight->AddHostRebirthBuff(buff);
      },
      [self] {
        // The close handler may also fire after a watched video; the settled_ check keeps it from
        // restarting a finished countdown.
        if (GameWorldChallengeBossDeadPanel* panel = self.get(); panel && !panel->settled_) panel->Resume();
      });
}

void GameWorldChallengeBossDeadPanel::Resume() {
  waiting_ = false;
  countDownTweener.Play();
}

void GameWorldChallengeBossDeadPanel::OnClickNoThanks() {
  // Tests settled_ and not busy(), so the player can give up even while a video is pending.
  if (settled_) return;
  SDKControllerBase::Track(TrackType::onClickBossDeadNoThanks);
  OnCountDownOver();
}

void GameWorldChallengeBossDeadPanel::OnCountDownOver() {
  if (settled_) return;
  settled_ = true;
  countDownTweener.Kill();
  // The loss is recorded before the scene change.
  ChallengeBossPanel::CompleteGame(false);
  GameScene::Enter(GameScene::SceneMode::normal, true);
}

}  // namespace halvik
