/*
 * Presents a cleared one-life level and moves the run on through one button whose meaning is fixed
 * at opening. OnCreate reads the level index once and binds either OnClickConfirm, after the last
 * level, or OnClickNext. Both set pressed_ before calling Complete, so one popup advances the run
 * once, and they differ only in where they lead and whether an interstitial comes first.
 */
#include "race/game_world_one_life_result_panel.h"

#include "engine/node.h"
#include "engine/scene.h"
#include "engine/template_fields.h"
#include "engine/tween/tween.h"
#include "framework/halvik_utils.h"
#include "home/share_box.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/challenge_manager.h"
#include "progression/game_manager.h"
#include "race/game_scene.h"

namespace halvik {

HALVIK_COMPONENT(GameWorldOneLifeResultPanel, engine::fields::None());

namespace {

// Used as a node name, to find the title below the circle.
constexpr const char* kHeaderTitle = "@26032";
constexpr float kCircleFrom = 1200, kCircleTo = 560, kDropSeconds = 0.3f;

}  // namespace

void GameWorldOneLifeResultPanel::Create(engine::Node& parent) {
  HalvikUtils::Instantiate(kLayout, &parent).Add<GameWorldOneLifeResultPanel>();
}

std::vector<engine::Node*> GameWorldOneLifeResultPanel::popupTransforms() {
  return {vvpart1().get(), vvconfirm().get()};
}

void GameWorldOneLifeResultPanel::OnCreate() {
  PopupPanel::OnCreate();
  GameManager::LocaliseTexts(node());
  // Read before Complete advances the run, so it is still the 0-based index of the level just won.
  // Index 3 gives level 4 in the title and 8 - 3 = 5 levels ahead.
  const int cleared = ChallengeManager::instance().levelIndex();

  // The header drops in on scaled time, then its title pops up.
  engine::ui::Rect& circle = *vvcircle_Rect();
  engine::Node* header = circle.node().Find(kHeaderTitle);
  if (header) header->SetLocalScale(engine::Vector3::zero);
  const engine::Vector2 at = circle.anchoredPosition();
  // Only y moves; x keeps its layout value. The fall from 1200 to 560 takes 0.3 s and the title's
  // pop another 0.3 s, and the title stays at zero scale until the fall completes.
  circle.SetAnchoredPosition({at.x, kCircleFrom});
  engine::Tween::AnchorPosY(circle, kCircleTo, kDropSeconds)
      .SetEase(engine::Ease::OutBounce)
      .SetTarget(circle)
      .OnComplete([headerRef = engine::Ref<engine::Node>(header)] {
        if (headerRef)
          engine::Tween::Scale(*headerRef, 1.0f, kDropSeconds).SetEase(engine::Ease::OutBounce).SetTarget(*headerRef);
      });

  vvtitle_Text()->SetText(GameManager::GetText("@26031", cleared + 1));
  if (cleared == kLastLevelIndex) {
    vvdesc_Text()->SetText(GameManager::GetText("@26035"));
    vvconfirmDesc_Text()->SetText(GameManager::GetText("@26030"));
    vvconfirm_CustomButton()->onClick.Add(this, &GameWorldOneLifeResultPanel::OnClickConfirm);
  } else {
    vvdesc_Text()->SetText(GameManager::GetText("@26026", kLastLevelIndex - cleared));
    vvconfirmDesc_Text()->SetText(GameManager::GetText("@26033"));
    vvconfirm_CustomButton()->onClick.Add(this, &GameWorldOneLifeResultPanel::OnClickNext);
  }

  SDKController::ShowFullPageAd(0.4f);
  // The order matters: a channel with sharing hides the banner and never reaches the channel type
  // test.
  if (PublishSettingData::NowChannelHasShare()) SDKControllerBase::HideBannerAd(false);
  else if (PublishSettingData::channelType() == ChannelType::QuarnelWeixinMini) SDKController::ShowFullPageAd(1.0f);
  else SDKControllerBase::ShowBannerAd(false);

  // The share box is looked up in the whole scene, not under this popup, and is skipped when there
  // is none.
  if (ShareBox* share = engine::Scenes::FindFirst<ShareBox>()) share->Init(true, 200, SharePlace::ChallengePrize, 0);
  SDKControllerBase::Track(TrackData::TrackType::endLevel);
}

void GameWorldOneLifeResultPanel::OnClickConfirm() {
  if (pressed_) return;
  pressed_ = true;
  SDKControllerBase::Track(TrackData::TrackType::onClickOneLifeResultConfirm);
  ChallengeManager::instance().Complete();
  GameScene::Enter(GameScene::SceneMode::normal, false);
}

void GameWorldOneLifeResultPanel::OnClickNext() {
  if (pressed_) return;
  pressed_ = true;
  SDKControllerBase::Track(TrackData::TrackType::onClickOneLifeResultNext);
  // The run advances before the interstitial is requested, so progress does not wait for the ad.
  // The callback captures nothing and therefore does not need the popup.
  ChallengeManager::instance().Complete();
  GameManager::PlayInterstitialAd(GameManager::eAdsTag::inter_challenge_end,
                                  [] { GameScene::Enter(GameScene::SceneMode::challenge, false); });
}

}  // namespace halvik
