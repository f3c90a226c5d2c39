/*
 * Pays out the gems of a won race and then hands control back to the race. Create loads the
 * layout, and its callback passes the race's figures to Init and stores the completion callback
 * and the load handle. While the popup is open, OnUpdate steps the multiple bar. Every button
 * leads to GetRewards, directly or after a video, and rewarded_ lets only the first arrival pay. A
 * delayed call to ResultCompleted then ends the sequence.
 */
#include "race/game_world_gem_result_panel.h"

#include <algorithm>
#include <utility>

#include "data/config_enums.h"
#include "data/world_tables.h"
#include "engine/node.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/text/format.h"
#include "engine/time.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "framework/halvik_utils.h"
#include "home/popup_loader.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "race/game_scene.h"
#include "race/game_world_result_steps.h"

namespace halvik {

HALVIK_COMPONENT(GameWorldGemResultPanel, engine::fields::None());

namespace {

const char* const kCompletedCall = "ResultCompleted";

}  // namespace

void GameWorldGemResultPanel::Create(engine::Node& parent, const LevelTemplate& level, int continueTimes,
                                     float gameTime, int gemCount,
                                     std::function<void(GameWorldGemResultPanel&)> callback) {
  // The level is captured by address while the other figures are copied, so the level row must
  // stay alive until the load arrives.
  LoadPopup<GameWorldGemResultPanel>(kLayout, &parent,
                                     [=, level = &level, callback = std::move(callback)](GameWorldGemResultPanel& panel,
                                                                                          auto loaded) {
                                       panel.Init(*level, continueTimes, gameTime, gemCount);
                                       panel.onResultCompleted = callback;
                                       // The popup keeps the load handle for its lifetime and lets
                                       // go of it in OnDestroy.
                                       panel.handle = std::move(loaded);
                                     });
  if (PublishSettingData::channelType() == ChannelType::QuarnelWeixinMini) {
    // Hiding comes first; after the show calls it would take the banner and the native ads away
    // again.
    SDKControllerBase::HideAllAds();
    SDKControllerBase::ShowBannerAd(true);
    SDKControllerBase::ShowNativeAd(2);
    SDKControllerBase::ShowNativeAd(3);
    SDKController::ShowFullPageAd(1.0f);
  }
}

// With 10 gems counted and 4 already paid, multiple 1 pays 6 and multiple 3 pays 26. If more was
// paid than is due, say 8 against 5, the result is 0 and not -3.
int GameWorldGemResultPanel::GemsToPay(int multiple, int gemCount, int alreadyPaid) {
  return std::max(0, multiple * gemCount - alreadyPaid);
}

std::vector<engine::Node*> GameWorldGemResultPanel::popupTransforms() { return {vvpart1().get(), vvgetfree().get()}; }

void GameWorldGemResultPanel::OnCreate() {
  PopupPanel::OnCreate();
  GameManager::LocaliseTexts(node());
  DropInResultTitle(node(), *vvtitle());
  vvnothanks_Text()->SetText(GameManager::GetText("@12005"));
  vvnothanks()->SetLocalScale(engine::Vector3::zero);
  // The decline button starts at scale zero and grows in after nothanksDelay. The tween uses
  // unscaled time, so it also appears while game time stands still.
  engine::Tween::Scale(*vvnothanks(), 1.0f, 0.3f)
      .SetEase(engine::Ease::OutBack)
      .SetDelay(GameManager::nothanksDelay())
      .SetUpdate(true);
}

void GameWorldGemResultPanel::OnDestroy() { handle.reset(); }

void GameWorldGemResultPanel::Init(const LevelTemplate& wonLevel, int continues, float time, int gems) {
  level = &wonLevel;
  continueTimes = continues;
  gameTime = time;
  gemCount = gems;
  GameScene* scene = GameScene::current();
  // Copied now so that the later payment does not need the race scene. Without a scene nothing is
  // deducted.
  treasureGemsPaid = scene ? scene->treasureGemsPaid : 0;
  vvgemCount_Text()->SetText("+" + GameManager::KM(gemCount));

  vvgetfree_CustomButton()->onClick.Add(this, &GameWorldGemResultPanel::OnClickFree);
  vvnothanks_CustomButton()->onClick.Add(this, &GameWorldGemResultPanel::OnClickNoThanks);
  vvnextLevel_CustomButton()->onClick.Add(this, &GameWorldGemResultPanel::OnClickNextLevel);
  vvblueBg_CustomButton()->onClick.Add(this, &GameWorldGemResultPanel::OnClickBlueBg);

  vvtitle_Text()->SetText(GameManager::GetText(wonLevel.type == LevelType::bonus ? "@19002" : "@20003"));

  ShowResultBanner();

  engine::ui::Toggle& toggle = *vvcancelAdsToggle_Toggle();
  // The listener has to be in place before SetIsOn: cancelAdTogIsOn starts as true and changes
  // only in OnClickCancelAdsToggle, so a toggle that starts off would otherwise go unnoticed.
  toggle.onValueChanged.Add(this, &GameWorldGemResultPanel::OnClickCancelAdsToggle);
  toggle.SetIsOn(PublishSettingData::NowChannelNeedAdToggle());
}

// Hands the bar's state and `multiple` to the shared bar step each frame; `multiple` is what
// OnClickFree pays.
void GameWorldGemResultPanel::OnUpdate() {
  StepResultBar(slider, kGemSliderZones, gemCount, multiple, vvMultipleSlider_Slider().get(),
                vvsliderArrow_Image().get(), vvmultipleText_Text().get(), vvgetfreeCount_Text().get());
}

void GameWorldGemResultPanel::OnClickCancelAdsToggle(bool isOn) {
  cancelAdTogIsOn = isOn;
  ShowNextLevelAdMarks(isOn, nextLevelTextPosX, vvnextLevelText().get(), vvnextLevelMASK().get(), vvnextLevelAd().get(),
                       vvnextLevelMulti().get());
}

void GameWorldGemResultPanel::OnClickFree() {
  if (rewarded_) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickGemGetFreeReward);
  // The bar is told to stop before the video starts, because panel.multiple is read when the
  // payment callback runs and not at the click.
  slider.sliderCantMove = true;
  PlayResultVideo(*this, GameManager::eAdsTag::reward_game_bonus_result_getfree,
                  [](GameWorldGemResultPanel& panel) { panel.GetRewards(panel.multiple, panel.vvgetfree().get()); });
}

void GameWorldGemResultPanel::OnClickNoThanks() {
  if (rewarded_) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickGemNoThanks);
  GetRewards(1, vvgemIcon().get());
}

void GameWorldGemResultPanel::OnClickNextLevel() {
  if (rewarded_) return;
  // With the toggle off this button is a plain decline and is tracked as one. With it on, the
  // video pays a fixed 3 and ignores the bar.
  if (!cancelAdTogIsOn) {
    OnClickNoThanks();
    return;
  }
  PlayResultVideo(*this, GameManager::eAdsTag::reward_game_result_getfree,
                  [](GameWorldGemResultPanel& panel) { panel.GetRewards(3, panel.vvnextLevel().get()); });
}

// A tap on the background counts on one channel only, where it starts the same x3 video as the
// next-level button, whatever the toggle says.
void GameWorldGemResultPanel::OnClickBlueBg() {
  if (rewarded_ || PublishSettingData::channelType() != ChannelType::KuaishouMini) return;
  PlayResultVideo(*this, GameManager::eAdsTag::reward_game_result_getfree,
                  [](GameWorldGemResultPanel& panel) { panel.GetRewards(3, panel.vvnextLevel().get()); });
}

void GameWorldGemResultPanel::GetRewards(int rewardMultiple, engine::Node* start) {
  // The gem reward is taken once, whichever path reaches here first.
  if (rewarded_) return;
  rewarded_ = true;
  // The background button is not disabled here; its handler turns back on rewarded_ instead.
  vvnextLevel_CustomButton()->SetEnabled(false);
  vvgetfree_CustomButton()->SetEnabled(false);
  vvnothanks_CustomButton()->SetEnabled(false);
  // Without a given start node, the gems fly from the gem icon for a plain claim and from the
  // video button for a multiplied one.
  if (!start) start = rewardMultiple <= 1 ? vvgemIcon().get() : vvgetfree().get();
  if (start) GameManager::FlyGemFrom(*start);
  // The level type only names the payment reason here; without a level it counts as bonus.
  const LevelType type = level ? level->type : LevelType::bonus;
  // Adds the amount left after the treasure gems, whereas the tracking call below reports the
  // race's full gemCount together with the multiple.
  GameManager::AddGem(GemsToPay(rewardMultiple, gemCount, treasureGemsPaid),
                      std::string(EnumName(type)) + "_result" + (rewardMultiple > 1 ? "_ad" : ""));
  DelayCall(kCompletedCall, 1.0f, [this] { ResultCompleted(); });
  GameManager::TrackEndPlay(GameManager::EndPlayType::success, gameTime, 0, 1.0f, 1, "none", continueTimes, "none",
                            gemCount, rewardMultiple, 0);
}

void GameWorldGemResultPanel::ResultCompleted() { OfferEndInterstitial(*this); }

}  // namespace halvik
