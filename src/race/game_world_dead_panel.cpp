/*
 * Offers a way to carry on after a normal death: the first time for free, later for a rewarded
 * video, with a countdown pressing for an answer. Creation runs in two steps: OnCreate sets the
 * look from the stored first-continue flag, then Init takes the callbacks, wires the buttons and
 * starts the tween. All endings pass through FinishWithContinue or GiveUp, and finished_ lets the
 * first one win. Continuing destroys the popup and returns control to the race, while giving up
 * plays an interstitial and enters the scene again in normal mode.
 */
#include "race/game_world_dead_panel.h"

#include <utility>

#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/tween/ease.h"
#include "framework/halvik_utils.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "race/game_scene.h"

namespace halvik {

HALVIK_COMPONENT(GameWorldDeadPanel, engine::fields::None());
HALVIK_COMPONENT(GameWorldStarWarDeadPanel, engine::fields::None());

// Lets both Create functions share one layout and differ just in the component they add.
template <class Panel>
Panel& GameWorldDeadPanel::Instantiate(engine::Node& parent) {
  engine::Node& node = HalvikUtils::Instantiate(kLayout, &parent);
  return node.Add<Panel>();
}

GameWorldDeadPanel& GameWorldDeadPanel::Create(engine::Node& parent, int coinRewardCount, bool beSlain,
                                               std::function<void(const std::string&)> continueCallback,
                                               std::function<void(const std::string&)> trackCallback) {
  GameWorldDeadPanel& panel = Instantiate<GameWorldDeadPanel>(parent);
  panel.Init(coinRewardCount, beSlain, std::move(continueCallback), std::move(trackCallback));
  return panel;
}

void GameWorldStarWarDeadPanel::Create(engine::Node& parent, std::function<void(const std::string&)> continueCallback,
                                       std::function<void(const std::string&)> trackCallback) {
  GameWorldStarWarDeadPanel& panel = Instantiate<GameWorldStarWarDeadPanel>(parent);
  // Zero coins hides the coin display, and false for beSlain selects the "@12004" label.
  panel.Init(0, false, std::move(continueCallback), std::move(trackCallback));
}

// The default of 1 makes the continue free for a player with no stored value.
bool GameWorldDeadPanel::firstContinue() { return SDKControllerBase::GetInt(kFirstContinueKey, 1) == 1; }

void GameWorldDeadPanel::SetFirstContinue(bool value) {
  SDKControllerBase::SetInt(kFirstContinueKey, value ? 1 : 0);
  // Saved at once, so quitting the game right after the free continue does not bring it back.
  engine::Prefs::Save();
}

void GameWorldDeadPanel::OnCreate() {
  PopupPanel::OnCreate();
  // Such a node's name doubles as its text key.
  for (engine::ui::Text* text : node().GetAllInChildren<engine::ui::Text>(false))
    if (text->node().name().starts_with('@')) text->SetText(GameManager::GetText(text->node().name()));
  vvnothanks_Text()->SetText(GameManager::GetText("@12005"));
  // Starts invisible at scale zero. On the free continue the early return below skips the tween
  // that would bring it in.
  vvnothanks()->SetLocalScale(engine::Vector3::zero);
  if (firstContinue()) {
    // The free continue: no video mark, the label centred, and no give-up button for this popup.
    vvadsIcon()->SetActive(false);
    vvcontinueText_Rect()->SetAnchoredPosition(engine::Vector2(0, 0));
    return;
  }
  vvcontinueBtn_CustomButton()->SetAdsTag(continueAdTag());
  // Grows the button from 0 to 1 in 0.3 seconds once the delay is over. SetUpdate(true) is needed
  // because the frozen race would stop a scaled tween.
  engine::Tween::Scale(*vvnothanks(), 1.0f, 0.3f)
      .SetEase(engine::Ease::OutBack)
      .SetDelay(GameManager::nothanksDelay())
      .SetUpdate(true);
}

// The tween's callbacks use this panel's fields, so it has to stop with the panel.
void GameWorldDeadPanel::OnDestroy() { countDownTweener.Kill(); }

void GameWorldDeadPanel::Init(int coinRewardCount, bool beSlain,
                              std::function<void(const std::string&)> continueCallback,
                              std::function<void(const std::string&)> trackCallback) {
  onContinue = std::move(continueCallback);
  onTrack = std::move(trackCallback);
  // A count of zero or less hides the whole coin group instead of showing "+0".
  if (coinRewardCount >= 1)
    vvcoinCount_Text()->SetText("+" + GameManager::KM(coinRewardCount));
  else
    vvcoinCollect()->SetActive(false);

  vvcontinueBtn_CustomButton()->onClick.Add(this, &GameWorldDeadPanel::OnClickPlay);
  vvnothanks_CustomButton()->onClick.Add(this, &GameWorldDeadPanel::OnClickOver);
  vvback_CustomButton()->onClick.Add(this, &GameWorldDeadPanel::OnClickOver);
  vvblueBg_CustomButton()->onClick.Add(this, &GameWorldDeadPanel::OnClickBlueBg);

  // Real seconds: the race freezes to time scale 0 while the popup is open.
  countDownValue_ = kCountDownSeconds;
  // The whole second now on display; it names the visible child of vvcountDown and lags behind
  // countDownValue_ until OnCountDownUpdate steps it.
  countDownIndex_ = static_cast<int>(kCountDownSeconds);
  // The setter stores the value first, and OnUpdate then compares it with the digit shown.
  countDownTweener = engine::Tween::To([this] { return countDownValue_; },
                                       [this](float value) { countDownValue_ = value; }, 0.0f, kCountDownSeconds)
                         .SetEase(engine::Ease::Linear)
                         .SetUpdate(true)
                         .SetTarget(*this)
                         .OnUpdate([this] { OnCountDownUpdate(); })
                         .OnComplete([this] { OnCountDownOver(); });

  vvcontinueText_Text()->SetText(GameManager::GetText(beSlain ? "@25004" : "@12004"));
  vvback()->SetActive(false);

  engine::ui::Toggle& toggle = *vvcancelAdsToggle_Toggle();
  toggle.onValueChanged.Add(*this, [this](bool isOn) {
    if (engine::Node* back = vvback().get()) back->SetActive(!isOn);
  });
  // Set after the handler is attached, so that a change reported here also reaches vvback, which
  // is visible while the toggle is off.
  toggle.SetIsOn(PublishSettingData::NowChannelNeedAdToggle());

  if (PublishSettingData::channelType() == ChannelType::QuarnelWeixinMini) {
    engine::Node& group = *vvcontinueTrans();
    if (auto* rect = group.Get<engine::ui::Rect>()) rect->anchoredPosition();  // the layout's placement first
    // Shifts the group sideways only: an x of -80 becomes 80, with y and z kept.
    engine::Vector3 at = group.localPosition();
    group.SetLocalPosition(engine::Vector3(at.x + 160, at.y, at.z));
    // The second button runs the same OnClickPlay as the main one, so both follow the same free or
    // video path.
    vvreliveTrans()->SetActive(true);
    vvrelive_CustomButton()->onClick.Add(this, &GameWorldDeadPanel::OnClickPlay);
    vvcancelAdsToggle()->SetActive(false);
  }
}

void GameWorldDeadPanel::OnCountDownUpdate() {
  // With index 5, nothing happens until the value falls below 5; at 4.98 child 5 is hidden, child
  // 4 shown and the index becomes 4. At index 0 the digits stay as they are.
  if (countDownIndex_ < 1 || countDownValue_ >= static_cast<float>(countDownIndex_)) return;
  engine::Node& digits = *vvcountDown();
  if (countDownIndex_ < digits.ChildCount()) digits.Child(countDownIndex_)->SetActive(false);
  if (countDownIndex_ - 1 < digits.ChildCount()) digits.Child(countDownIndex_ - 1)->SetActive(true);
  --countDownIndex_;
}

void GameWorldDeadPanel::OnClickBlueBg() {
  // On this one channel a press on the background counts as pressing continue; elsewhere it does
  // nothing.
  if (PublishSettingData::channelType() == ChannelType::KuaishouMini) OnClickPlay();
}

void GameWorldDeadPanel::OnClickPlay() {
  if (finished_) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickNormalDeadPlay);
  countDownTweener.Pause();
  if (firstContinue()) {
    // The flag is used up before the race goes on, so the next death takes the video path.
    SetFirstContinue(false);
    FinishWithContinue("noads");
    return;
  }
  engine::Ref<GameWorldDeadPanel> self(this);
  GameManager::PlayRewardsVideoAds(
      continueAdTag(),
      [self](bool watched) {
        GameWorldDeadPanel* panel = self.get();
        // The popup may have been destroyed while the video played, in which case the result is
        // ignored.
        if (!panel) return;
        if (!watched) {
          panel->ResumeCountDown();
          return;
        }
        SDKControllerBase::Track(TrackData::TrackType::gameRevivalTimes);
        panel->FinishWithContinue("ads");
      },
      [self] {
        if (GameWorldDeadPanel* panel = self.get()) panel->ResumeCountDown();
      });
}

void GameWorldDeadPanel::ResumeCountDown() {
  // A close event can follow a finished popup, whose tween has been killed and must not be played
  // again.
  if (finished_) return;
  countDownTweener.Play();
}

void GameWorldDeadPanel::OnClickOver() {
  if (finished_) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickNormalDeadEnd);
  GiveUp("nothanks");
}

// Unlike OnClickOver, this sends no click event; the behavior string tells a timeout from a press.
void GameWorldDeadPanel::OnCountDownOver() { GiveUp("autoskip"); }

void GameWorldDeadPanel::FinishWithContinue(const std::string& behavior) {
  if (finished_) return;
  // Set before any callback runs, so one that leads back into this panel finds it finished.
  finished_ = true;
  countDownTweener.Kill();
  // Tracking comes first, then the popup is removed, and the race resumes last.
  if (onTrack) onTrack(behavior);
  engine::Destroy(node());
  if (onContinue) onContinue(behavior);
}

void GameWorldDeadPanel::GiveUp(const std::string& behavior) {
  if (finished_) return;
  finished_ = true;
  countDownTweener.Kill();
  // Reported before the ad starts, so the choice is recorded whatever happens during the ad.
  if (onTrack) onTrack(behavior);
  // The popup stays until the scene reloads.
  GameManager::PlayInterstitialAd(interAdTag(), [] { GameScene::Enter(GameScene::SceneMode::normal, true); });
}

}  // namespace halvik
