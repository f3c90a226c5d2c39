/*
 * Opens the challenge popup, draws it for the run's state and turns presses into races or payouts.
 * OnCreate looks up the challenge row and prize motorcycle once, wires the buttons and calls
 * Refresh, which is also the redraw after a collect. Two flags guard the presses: leaving_ once a
 * race is being entered, collecting_ from a collect until its redraw. A collect ends in one of two
 * delayed calls: a redraw after one second, or, when the motorcycle was just granted, closing
 * after two.
 */
#include "features/one_life_panel.h"

#include <algorithm>
#include <utility>

#include "data/config_tables.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/template_fields.h"
#include "engine/tween/tween.h"
#include "framework/panex_atlas.h"
#include "framework/tips.h"
#include "home/popup_loader.h"
#include "home/share_box.h"
#include "home/shop_tag.h"
#include "platform/halvik_application.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/shop_data.h"
#include "progression/shop_manager.h"
#include "race/game_scene.h"

namespace halvik {

HALVIK_COMPONENT(OneLifePanel, engine::fields::None());

namespace {

// Delayed calls are known by name, which lets Collect cancel the redraw that OnPressGetRewards has
// scheduled.
constexpr const char* kRedrawCall = "RefreshAfterGetRewards";
constexpr const char* kCloseCall = "Close";
constexpr float kRedrawDelay = 1, kCloseDelay = 2;
const engine::Color kAllClearedColor{1, 0.9f, 0, 1};

void SetShown(engine::Ref<engine::Node> node, bool shown) {
  if (node) node->SetActive(shown);
}

void SetButtonEnabled(engine::Ref<CustomButton> button, bool enabled) {
  if (button) button->SetEnabled(enabled);
}

}  // namespace

void OneLifePanel::Create(engine::Node* parent, std::function<void()> closeCallback, std::function<void()> motorChanged) {
  LoadPopup<OneLifePanel>(kLayout, parent,
                          [closeCallback = std::move(closeCallback), motorChanged = std::move(motorChanged)](
                              OneLifePanel& panel, auto load) {
                            // The panel keeps the load until OnDestroy resets it.
                            panel.handle = std::move(load);
                            if (closeCallback) panel.onClose.Add(closeCallback);
                            if (motorChanged) panel.onMotorChanged.Add(motorChanged);
                          });
  // These calls sit outside the load callback, so they do not depend on the layout having arrived.
  if (PublishSettingData::channelType() == ChannelType::QuarnelWeixinMini) {
    SDKControllerBase::ShowBannerAd(false);
    SDKControllerBase::ShowNativeAd(5);
    SDKControllerBase::ShowNativeAd(6);
  }
}

void OneLifePanel::OnCreate() {
  PopupPanel::OnCreate();
  GameManager::LocaliseTexts(node());
  vvclose_CustomButton()->onClick.Add(*this, [this] { Close(); });

  ChallengeManager& challenge = ChallengeManager::instance();
  mActivityChallenge = challenge.currentChallengeTemplate();
  // mSDMotor stays null when the row, its ninth reward, the motorcycle or the shop item is
  // missing. Refresh and Collect treat null like an owned motorcycle and use the ninth step's gems
  // instead.
  if (mActivityChallenge && static_cast<int>(mActivityChallenge->rewardsList.size()) > kLastStep)
    if (const MotorcycleTemplate* motor = mActivityChallenge->rewardsList[kLastStep]->motor) {
      auto& motors = ShopManager::Instance().motorcycleDic;
      auto found = motors.find(motor->key);
      if (found != motors.end()) mSDMotor = found->second;
    }

  vvchallengeFlagCount_Text()->SetText("×" + GameManager::KM(challenge.cost()));
  vvtimelimit_Text()->SetText(GameManager::GetTimeLimitDescription());

  vvcontinueBtn_CustomButton()->onClick.Add(this, &OneLifePanel::OnPressContinue);
  vvgetRewards_CustomButton()->onClick.Add(this, &OneLifePanel::OnPressGetRewards);
  vvchallenge_CustomButton()->onClick.Add(this, &OneLifePanel::OnPressChallenge);
  vvadsChallenge_CustomButton()->onClick.Add(this, &OneLifePanel::OnPressAdsChallenge);
  vvadsChallenge_CustomButton()->SetAdsTag(eAdsTag::reward_challenge_play);

  ShopTag& tag = ShopTag::Create(vvShopTagNode().get());
  // The tag is created even without a motorcycle; Refresh then hides it.
  mShopTag = engine::Ref<ShopTag>(&tag);
  if (mSDMotor) tag.SetShopDataUnlock(*mSDMotor, true);
  if (auto* place = tag.node().Get<engine::ui::Rect>()) {
    // Anchors and pivot share the middle of the left edge, so position zero puts the tag flush
    // with the left side of its holder.
    place->SetAnchors({0, 0.5f}, {0, 0.5f});
    place->SetPivot({0, 0.5f});
    place->SetAnchoredPosition({0, 0});
  }

  // The prize display stays invisible until Collect fades it in.
  vvrewardShow_CanvasGroup()->SetAlpha(0);
  Refresh(challenge.state());
  SDKControllerBase::ShowBannerAd(false);
}

void OneLifePanel::OnDestroy() {
  SDKControllerBase::HideBannerAd(false);
  handle.reset();
}

// Can be run again at any time: texts, marks, buttons and frame are set from the given state and
// the manager's present level index, not from what was shown before.
void OneLifePanel::Refresh(ChallengeManager::State state) {
  ChallengeManager& challenge = ChallengeManager::instance();
  const int levelIndex = challenge.levelIndex();
  const bool underWay = state == ChallengeManager::State::challenging || state == ChallengeManager::State::rewards;
  engine::Node& grids = *vvgrids();
  for (int i = 0; i < kLastStep && i < grids.ChildCount(); ++i) {
    engine::Node& cell = *grids.Child(i);
    if (mActivityChallenge && i < static_cast<int>(mActivityChallenge->rewardsList.size()))
      if (auto* rewards = HalvikUtils::FindComponent<engine::ui::Text>(&cell, "rewards"))
        rewards->SetText(GameManager::KM(mActivityChallenge->rewardsList[static_cast<std::size_t>(i)]->gemReward));
    // With a run under way at level index 3, cells 0 to 2 show the mark and 3 to 7 do not. While
    // waiting for a challenge no cell shows it, whatever the index.
    if (engine::Node* getted = cell.Find("getted")) getted->SetActive(underWay && i < levelIndex);
  }

  engine::ui::Image& bigIcon = *vvbigIcon_Image();
  if (!mSDMotor || mSDMotor->getted) {
    if (mShopTag) mShopTag->node().SetActive(false);
    bigIcon.SetSprite(PanexAtlas::GetSprite("game_diamond5"));
    bigIcon.node().SetLocalScale({1.66f, 1.66f, 1.66f});
    const int gems = mActivityChallenge && static_cast<int>(mActivityChallenge->rewardsList.size()) > kLastStep
                         ? mActivityChallenge->rewardsList[kLastStep]->gemReward
                         : 0;
    vvbigRewards_Text()->SetText(GameManager::KM(gems));
  } else {
    if (mShopTag) mShopTag->node().SetActive(true);
    bigIcon.SetSprite(PanexAtlas::GetSprite(mSDMotor->templateRow().icon));
    vvbigRewards_Text()->SetText("");
  }
  // The native size comes from the sprite, so this has to follow both branches above.
  bigIcon.SetNativeSize();

  // Collect sets the completed count to 0, so the redraw after a payout does not come through here
  // and the share box is set up only while the full claim is open.
  if (state == ChallengeManager::State::rewards && challenge.completedLevelCount() == kAllCleared) {
    vvbigItem_Image()->SetColor(kAllClearedColor);
    if (ShareBox* share = engine::Scenes::FindFirst<ShareBox>(true))
      share->Init(false, 1000, SharePlace::ChallengeAllClearPrize, 0);
  }

  // All four are hidden first, so the switch only has to show the one that fits the state.
  for (engine::Ref<engine::Node> n : {vvchallenge(), vvadsChallenge(), vvcontinueBtn(), vvgetRewards()}) SetShown(n, false);
  switch (state) {
    case ChallengeManager::State::waitChallenge:
      // Flags equal to the cost are enough: at a cost of 10, 10 flags show the paid button and 9
      // show the video one.
      SetShown(GameManager::flag() >= challenge.cost() ? vvchallenge() : vvadsChallenge(), true);
      break;
    case ChallengeManager::State::challenging: SetShown(vvcontinueBtn(), true); break;
    case ChallengeManager::State::rewards: SetShown(vvgetRewards(), true); break;
  }

  engine::Ref<engine::Node> selected = vvselected();
  if (!selected) return;
  // A finished run has no current step to frame.
  if (state == ChallengeManager::State::rewards) {
    selected->SetActive(false);
    return;
  }
  selected->SetActive(true);
  engine::Node* holder = nullptr;
  if (state == ChallengeManager::State::waitChallenge) holder = grids.Child(0);
  else holder = levelIndex < kLastStep ? grids.Child(levelIndex) : vvbigItem().get();
  if (!holder) return;
  selected->SetParent(holder, false);
  if (engine::ui::Rect* place = vvselected_Rect().get()) {
    // Stretched over its new holder, the frame reaches 4 units past it on each side. The placement
    // is set again after each move because it is relative to the parent.
    place->SetAnchors({0, 0}, {1, 1});
    place->SetOffsetMin({-4, -4});
    place->SetOffsetMax({4, 4});
  }
}

engine::Ref<engine::ui::Image> OneLifePanel::vvrewardIcon_Image() {
  return engine::Ref<engine::ui::Image>(HalvikUtils::FindComponent<engine::ui::Image>(vvrewardShow(), "rewardIcon"));
}

// Checks the flags again at the press, since the button was chosen at the last Refresh. leaving_
// is set only after that check, so a refusal leaves the buttons working.
void OneLifePanel::OnPressChallenge() {
  if (leaving_) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickOneLifePanelPlay);
  GameManager::TrackClickButton(GameManager::eTrackClickButtonType::challengenow);
  ChallengeManager& challenge = ChallengeManager::instance();
  if (GameManager::flag() < challenge.cost()) {
    Tips::Show(GameManager::GetText("@26034"), 500, 32, 2);
    return;
  }
  leaving_ = true;
  challenge.Start();
  GameManager::ReduceFlag(challenge.cost(), "challenge");
  GameScene::Enter(GameScene::SceneMode::challenge, false);
}

// This way in costs no flags. leaving_ is not set while the video runs, so an unfinished video
// leaves the popup usable.
void OneLifePanel::OnPressAdsChallenge() {
  if (leaving_) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickOneLifePanelAdPlay);
  GameManager::TrackClickButton(GameManager::eTrackClickButtonType::challengenow_ads);
  GameManager::PlayRewardsVideoAds(eAdsTag::reward_challenge_play, [self = engine::Ref<OneLifePanel>(this)](bool watched) {
    // By the time the video reports back the panel may be gone, or another button may already have
    // started a race; either way no second start may follow.
    if (!watched || !self || self->leaving_) return;
    self->leaving_ = true;
    ChallengeManager::instance().Start();
    GameScene::Enter(GameScene::SceneMode::challenge, false);
  });
}

// Enters the race without calling Start, because the run is already under way.
void OneLifePanel::OnPressContinue() {
  if (leaving_) return;
  leaving_ = true;
  SDKControllerBase::Track(TrackData::TrackType::onClickOneLifePanelContinuePlay);
  GameScene::Enter(GameScene::SceneMode::challenge, false);
}

void OneLifePanel::OnPressGetRewards() {
  if (collecting_ || leaving_) return;
  collecting_ = true;
  SDKControllerBase::Track(TrackData::TrackType::onClickOneLifePanelGetRewards);
  if (HalvikApplication* app = ProgressionServices::application)
    app->TapticImpact(HalvikApplication::TapticImpactType::Heavy);
  // Scheduled before Collect runs, because Collect cancels it when it grants the motorcycle.
  // Scheduled afterwards, the redraw would survive and enable the buttons again a second before
  // the popup closes.
  DelayCall(kRedrawCall, kRedrawDelay, [this] { RefreshAfterGetRewards(); });
  // RefreshAfterGetRewards enables both again. After a motorcycle grant that redraw is cancelled,
  // so they stay disabled until the popup closes.
  SetButtonEnabled(vvgetRewards_CustomButton(), false);
  SetButtonEnabled(vvclose_CustomButton(), false);
  Collect();
}

void OneLifePanel::Collect() {
  ChallengeManager& challenge = ChallengeManager::instance();
  // Read before the claim is cleared below, which would leave nothing to count.
  const int cleared = challenge.completedLevelCount();
  // The claim is gone before anything is paid: each grant below saves the store, so a kill at any point
  // leaves the claim cleared with at most this one payment, never the claim still open for a second.
  challenge.SetCompletedLevelCount(0);

  // Without a challenge row the list is empty and no step pays gems.
  const auto& rows = mActivityChallenge ? mActivityChallenge->rewardsList
                                        : std::vector<const ActivityChallengeRewardTemplate*>{};
  engine::Node& grids = *vvgrids();
  int sum = 0;
  // Three cleared levels pay cells 0 to 2. Nine are capped at 8 here, cells 0 to 7, and the ninth
  // step is settled separately below.
  for (int i = 0; i < std::min(cleared, kLastStep) && i < static_cast<int>(rows.size()); ++i) {
    if (engine::Node* cell = grids.Child(i)) GameManager::FlyGemFrom(*cell);
    sum += rows[static_cast<std::size_t>(i)]->gemReward;
  }
  if (cleared >= kAllCleared) {
    // With the motorcycle owned or unknown, the ninth step pays its gems on top of the other
    // eight.
    if (!mSDMotor || mSDMotor->getted) {
      GameManager::FlyGemFrom(*vvbigIcon());
      if (static_cast<int>(rows.size()) > kLastStep) sum += rows[kLastStep]->gemReward;
    } else {
      mSDMotor->Get("challenge");
      ShopManager::Instance().SetSelectedMotorcycle(mSDMotor);
      // Raised after the grant and the selection, so listeners run with both already made.
      onMotorChanged.Invoke();
      engine::ui::Image& icon = *vvrewardIcon_Image();
      icon.SetSprite(PanexAtlas::GetSprite(mSDMotor->templateRow().icon));
      icon.SetNativeSize();
      engine::Node& show = *vvrewardShow();
      // Starts small and grows past full size before settling, while the fade finishes in half
      // that time.
      show.SetLocalScale({0.3f, 0.3f, 0.3f});
      engine::Tween::Scale(show, 1.0f, 0.3f).SetEase(engine::Ease::OutBack).SetTarget(show);
      engine::Tween::Fade(*vvrewardShow_CanvasGroup(), 1, 0.15f).SetTarget(show);
      vvframe()->SetActive(false);
      // The redraw gives way to closing. collecting_ therefore stays true, and further collect
      // presses are ignored until the popup is gone.
      CancelDelayedCall(kRedrawCall);
      DelayCall(kCloseCall, kCloseDelay, [this] { Close(); });
    }
  }
  // The steps are added up first and credited in a single call, also when the motorcycle was
  // granted, since the first eight steps still pay.
  GameManager::AddGem(sum, "challenge");
  // The index counts from zero, so index 3 is reported as level 4.
  GameManager::Track("gt_challenge_reward", "challenge_lev", challenge.levelIndex() + 1);
}

// Asks the manager for its state again now that the claim is cleared, and lets go of collecting_
// only after the redraw.
void OneLifePanel::RefreshAfterGetRewards() {
  ChallengeManager& challenge = ChallengeManager::instance();
  challenge.SetCompletedLevelCount(0);
  Refresh(challenge.state());
  SetButtonEnabled(vvgetRewards_CustomButton(), true);
  SetButtonEnabled(vvclose_CustomButton(), true);
  collecting_ = false;
}

}  // namespace halvik
