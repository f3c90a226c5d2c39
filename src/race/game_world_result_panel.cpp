/*
 * Pays out a won race once and then hands over to the end of the race. Create requests the layout;
 * when it arrives, Init fills in the figures and computes coinRewardsCount, the base sum that a
 * payout multiplies. While the popup is open, OnUpdate steps the bar whose multiple OnClickFree
 * pays. The coin buttons all end in GetRewards, which lets one payout through with rewarded_ and
 * schedules OnReplayGame. The gem offer runs beside this with its own flag, gemTaken_.
 */
#include "race/game_world_result_panel.h"

#include <algorithm>
#include <utility>

#include "data/config_enums.h"
#include "data/world_tables.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/text/format.h"
#include "engine/time.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "framework/halvik_utils.h"
#include "home/popup_loader.h"
#include "home/share_box.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/grade_design_data.h"
#include "progression/player_gaming_grade_data.h"
#include "progression/theme_manager.h"
#include "race/game_world_result_steps.h"
#include "world/driver.h"
#include "world/motorcycle_host.h"

namespace halvik {

HALVIK_COMPONENT(GameWorldResultPanel, engine::fields::None());

namespace {

const char* const kReplayCall = "OnReplayGame";

void LocaliseActiveTexts(engine::Node& root) {
  for (engine::ui::Text* text : root.GetAllInChildren<engine::ui::Text>(false))
    if (text->node().name().starts_with('@')) text->SetText(GameManager::GetText(text->node().name()));
}

}  // namespace

void GameWorldResultPanel::Create(engine::Node& parent, float gameTime, int continueTimes, int gemCount, int rank,
                                  int defeatPlayerCount, int defeatVehicleCount, float coinMul, MotorcycleHost& mHost,
                                  std::function<void(GameWorldResultPanel&)> callback) {
  switch (PublishSettingData::channelType()) {
    case ChannelType::QuarnelWeixinMini:
      SDKControllerBase::ShowBannerAd(true);
      SDKControllerBase::ShowNativeAd(2);
      SDKControllerBase::ShowNativeAd(3);
      SDKController::ShowFullPageAd(1.0f);
      break;
    case ChannelType::FacebookMini: break;
    default: SDKController::ShowFullPageAd(0.4f); break;
  }
  SDKControllerBase::Track(TrackData::TrackType::endLevel);
  // The host is held through a Ref because it may be destroyed before the layout arrives; Init
  // then receives null and counts the host's bonuses as absent. onResultCompleted and handle are
  // set after Init, so Init must not use them.
  LoadPopup<GameWorldResultPanel>(
      kLayout, &parent,
      [=, host = engine::Ref<MotorcycleHost>(&mHost), callback = std::move(callback)](GameWorldResultPanel& panel,
                                                                                      auto loaded) {
        panel.Init(gameTime, continueTimes, gemCount, rank, defeatPlayerCount, defeatVehicleCount, coinMul, host.get());
        panel.onResultCompleted = callback;
        panel.handle = std::move(loaded);
      });
}

std::vector<engine::Node*> GameWorldResultPanel::popupTransforms() { return {vvpart1().get(), vvgetfree().get()}; }

void GameWorldResultPanel::OnCreate() {
  PopupPanel::OnCreate();
  LocaliseActiveTexts(node());
  vvnothanks_Text()->SetText(GameManager::GetText("@12005"));
  vvnothanks()->SetLocalScale(engine::Vector3::zero);
  // New players see the way out at once on the first level, later after the usual delay.
  const float delay = std::min(static_cast<float>(ThemeManager::Instance().playTimes()) * 0.5f, GameManager::nothanksDelay());
  // The wait is half a second per level already played, up to nothanksDelay(): 0 levels give no
  // wait, 3 give 1.5 s unless the cap is lower. The zero scale set above keeps the button out of
  // sight until then.
  engine::Tween::Scale(*vvnothanks(), 1.0f, 0.3f).SetEase(engine::Ease::OutBack).SetDelay(delay).SetUpdate(true);
  ShowResultBanner();
}

// Lets go of both loads the panel keeps, the layout's and the grade icon's. The second is empty
// when no grade bonus was shown.
void GameWorldResultPanel::OnDestroy() {
  handle.reset();
  gradeIconLoad_.reset();
}

void GameWorldResultPanel::Init(float time, int continues, int gems, int finishRank, int riders, int vehicles,
                                float coinMul, const MotorcycleHost* mHost) {
  gameTime = time;
  continueTimes = continues;
  gemCount = gems;
  rank = finishRank;
  defeatPlayerCount = riders;
  defeatVehicleCount = vehicles;
  // The total text, the share offer, the bar and the payout all use this sum, so it has to be set
  // before any of them. It does not include the multiple of the pressed button, which GetRewards
  // applies.
  coinRewardsCount = GameManager::GetRewards(riders, vehicles, finishRank, coinMul);

  ThemeManager& themes = ThemeManager::Instance();
  // The level just won: the race advances the level counter after this popup.
  vvtitle_Text()->SetText(GameManager::GetText("@13008", themes.playTimes() + 1));
  DropInResultTitle(node(), *vvtitle());
  SDKControllerBase::TrackLevel(themes.playTimes() + 1, false);

  vvrankInfo_Text()->SetText(GameManager::GetRank(rank));
  vvdefeatCount_Text()->SetText(engine::Format("x {0}", riders));
  vvdefeatVehicleCount_Text()->SetText(engine::Format("x {0}", vehicles));
  vvdefeatReward_Text()->SetText(GameManager::KM(GameManager::GetDefeatPlayerRewards(riders, coinMul)));
  vvdefeatVehicleReward_Text()->SetText(GameManager::KM(GameManager::GetDefeatVehicleRewards(vehicles, coinMul)));
  vvrankReward_Text()->SetText(GameManager::KM(GameManager::GetRankRewards(rank)));
  vvcoinCount_Text()->SetText("+" + GameManager::KM(coinRewardsCount));

  vvgetfree_CustomButton()->onClick.Add(this, &GameWorldResultPanel::OnClickFree);
  vvnothanks_CustomButton()->onClick.Add(this, &GameWorldResultPanel::OnPressNoThanks);
  vvnextLevel_CustomButton()->onClick.Add(this, &GameWorldResultPanel::OnClickNextLevel);
  vvblueBg_CustomButton()->onClick.Add(this, &GameWorldResultPanel::OnClickBlueBg);
  vvgetGem_CustomButton()->onClick.Add(this, &GameWorldResultPanel::OnClickGetGem);

  // An arrow needs both something defeated and a positive coinMul: 3 riders with a coinMul of 0
  // show none.
  vvkillArrow()->SetActive(riders > 0 && coinMul > 0);
  vvvehicleArrow()->SetActive(vehicles > 0 && coinMul > 0);

  // The driver may be missing even when the host exists, so each step is tested on its own.
  const Driver* driver = mHost ? mHost->driver() : nullptr;
  const bool rob = driver && driver->RobCoinMul() > 0;
  const bool luck = mHost && mHost->LuckCoinMul() > 0;
  const std::string bonus = BonusLabel(rob, luck);
  // With a count of zero the label is not written and keeps its layout text.
  if (riders > 0) vvkillText_Text()->SetText(bonus);
  if (vehicles > 0) vvvehicleText_Text()->SetText(bonus);

  const int grade = GradeDesignData::GetGradeIndex(PlayerGamingGradeData::_Ins().GetStarCount());
  const float gradeMul = GradeDesignData::GetGradeCoinMul(grade);
  engine::Node& gradeNode = *vvShowGradePercentage();
  if (gradeMul > 0) {
    gradeNode.SetActive(true);
    if (engine::Node* info = HalvikUtils::FindNodeByName(&gradeNode, "info"))
      if (auto* text = info->Get<engine::ui::Text>()) text->SetText(engine::Format("+{0:P0}", gradeMul));
    // The sprite's address is built from the enum's name, so renaming a grade type also means
    // renaming its asset.
    gradeIconLoad_ = engine::Assets::LoadAsync<engine::Sprite>(
        "T_" + std::string(EnumName(GradeDesignData::GetGradeType(grade))));
    engine::Ref<engine::ui::Image> icon;
    if (engine::Node* iconNode = HalvikUtils::FindNodeByName(&gradeNode, "gradeIcon"))
      icon = engine::Ref<engine::ui::Image>(iconNode->Get<engine::ui::Image>());
    // The icon is held by a Ref because the popup may close during the load. A failed load, or a
    // layout without the icon node, leaves the picture as it was.
    gradeIconLoad_->OnCompleted([icon](engine::AssetLoad<engine::Sprite>& done) {
      if (icon && done.result()) icon->SetSprite(done.result());
    });
  } else {
    gradeNode.SetActive(false);
  }

  // The break ends the loop after the first box found; further ones are not initialised.
  for (ShareBox* box : node().GetAllInChildren<ShareBox>(false)) {
    // The offer is 30 percent of the base sum and the cast drops the fraction: 1005 coins give
    // 301.5, so 301.
    box->Init(true, static_cast<int>(static_cast<float>(coinRewardsCount) * 0.3f), SharePlace::NormalOver,
              coinRewardsCount);
    break;
  }

  engine::ui::Toggle& toggle = *vvcancelAdsToggle_Toggle();
  // The listener is added before SetIsOn, so a change made by that call can reach
  // OnClickCancelAdsToggle and bring cancelAdTogIsOn and the ad marks into line.
  toggle.onValueChanged.Add(this, &GameWorldResultPanel::OnClickCancelAdsToggle);
  toggle.SetIsOn(PublishSettingData::NowChannelNeedAdToggle());

  // The new player's lent items end with the race.
  GameManager::nowTrailWeaponData = nullptr;
  GameManager::nowTrailMotorData = nullptr;

  // Odd playTimes, that is the levels titled 2, 4, 6 and so on, offer gems first. The gem button
  // hides the next-level button until OnClickGetGem swaps them back.
  if (PublishSettingData::channelType() == ChannelType::KuaishouMini && themes.playTimes() % 2 == 1) {
    vvgetGem()->SetActive(true);
    vvnextLevel()->SetActive(false);
  }
}

// Joins the names of the active bonuses in full-width brackets, with a space between them only
// when both apply. With neither, the result is empty, without brackets.
std::string GameWorldResultPanel::BonusLabel(bool rob, bool luck) {
  if (!rob && !luck) return "";
  std::string names = rob ? GameManager::GetText("@1013") : "";
  if (luck) names += (rob ? " " : "") + GameManager::GetText("@1019");
  return "\uFF08" + names + "\uFF09";
}

void GameWorldResultPanel::OnUpdate() {
  // The bar's state lives in the panel, not in the helper, so OnClickFree can halt it through
  // slider and read multiple when the video ends.
  StepResultBar(slider, kCoinSliderZones, coinRewardsCount, multiple, vvMultipleSlider_Slider().get(),
                vvsliderArrow_Image().get(), vvmultipleText_Text().get(), vvgetfreeCount_Text().get());
}

void GameWorldResultPanel::OnClickCancelAdsToggle(bool isOn) {
  // OnClickNextLevel reads this flag: on means a video for three times the coins, off means the
  // plain payout.
  cancelAdTogIsOn = isOn;
  ShowNextLevelAdMarks(isOn, nextLevelTextPosX, vvnextLevelText().get(), vvnextLevelMASK().get(), vvnextLevelAd().get(),
                       vvnextLevelMulti().get());
}

void GameWorldResultPanel::OnClickFree() {
  if (rewarded_) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickNormalGetFreeReward);
  // The bar is stopped before the video starts, so the multiple paid afterwards is the one the
  // player pressed at.
  slider.sliderCantMove = true;
  PlayResultVideo(*this, GameManager::eAdsTag::reward_game_result_getfree, [](GameWorldResultPanel& panel) {
    // Another button may have paid while the video played. GetRewards would refuse a second payout
    // anyway, but this check also keeps the claim from being tracked.
    if (panel.rewarded_) return;
    SDKControllerBase::Track(TrackData::TrackType::doubleRewardClaimTimes);
    panel.GetRewards(panel.multiple, panel.vvgetfree().get());
  });
}

void GameWorldResultPanel::OnPressNoThanks() {
  if (rewarded_) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickNormalNoThanks);
  GetRewards(1, vvcoinIcon().get());
  if (PublishSettingData::channelType() == ChannelType::FacebookMini) SDKController::ShowFullPageAd(0.4f);
}

void GameWorldResultPanel::OnClickNextLevel() {
  if (rewarded_) return;
  // With the toggle off, the press counts as a decline, including its tracking event. With it on,
  // the multiple is a fixed 3, whatever the bar shows.
  if (!cancelAdTogIsOn) {
    OnPressNoThanks();
    return;
  }
  PlayResultVideo(*this, GameManager::eAdsTag::reward_game_result_getfree,
                  [](GameWorldResultPanel& panel) { panel.GetRewards(3, panel.vvnextLevel().get()); });
}

void GameWorldResultPanel::OnClickBlueBg() {
  // The background makes the same triple offer as the next-level button but ignores the toggle,
  // and it does so on this channel only.
  if (rewarded_ || PublishSettingData::channelType() != ChannelType::KuaishouMini) return;
  PlayResultVideo(*this, GameManager::eAdsTag::reward_game_result_getfree,
                  [](GameWorldResultPanel& panel) { panel.GetRewards(3, panel.vvnextLevel().get()); });
}

void GameWorldResultPanel::OnClickGetGem() {
  // Separate from rewarded_: taking gems neither uses up nor blocks the coin reward.
  if (gemTaken_) return;
  engine::Ref<GameWorldResultPanel> self(this);
  GameManager::PlayRewardsVideoAds(GameManager::eAdsTag::reward_gem_getfree, [self](bool watched) {
    GameWorldResultPanel* panel = self.get();
    // gemTaken_ is tested again because it is set only here, so a second press before the first
    // result could have started another video.
    if (!watched || !panel || panel->gemTaken_) return;
    panel->gemTaken_ = true;
    const int gems = engine::Random::Range(50, 100);  // 50..99
    GameManager::FlyGemFrom(*panel->vvgetGem());
    GameManager::AddGem(gems, "ad");
    panel->vvgetGem()->SetActive(false);
    panel->vvnextLevel()->SetActive(true);
  });
}

void GameWorldResultPanel::GetRewards(int rewardMultiple, engine::Node* start) {
  // The coin reward is taken once, whichever path reaches here first.
  if (rewarded_) return;
  rewarded_ = true;
  // The background button is not disabled here; a press on it is stopped by rewarded_ alone.
  vvgetfree_CustomButton()->SetEnabled(false);
  vvnothanks_CustomButton()->SetEnabled(false);
  vvnextLevel_CustomButton()->SetEnabled(false);
  // Without a start node, a plain payout flies from the coin icon and a multiplied one from the
  // free-reward button.
  if (!start) start = rewardMultiple <= 1 ? vvcoinIcon().get() : vvgetfree().get();
  if (start) GameManager::FlyCoinFrom(*start);
  // With no current level the type falls back to normal, so the source tag below can still be
  // built.
  const LevelTemplate* level = ThemeManager::Instance().currentLevel;
  const LevelType type = level ? level->type : LevelType::normal;
  // A base sum of 400 with multiple 3 adds 1200 coins and ends the tag in "_result_ad"; with
  // multiple 1 it adds 400 and the tag ends in "_result".
  GameManager::AddCoin(rewardMultiple * coinRewardsCount,
                       std::string(EnumName(type)) + "_result" + (rewardMultiple > 1 ? "_ad" : ""));
  if (GameManager::hasNationalDayActivity()) {
    if (engine::Node* flag = vvflagIcon().get()) GameManager::FlyFlagFrom(*flag);
    GameManager::AddFlag(1, "complete_level");
  }
  // The one-second wait leaves the coins time to fly before the popup moves on.
  DelayCall(kReplayCall, 1.0f, [this] { OnReplayGame(); });
  // The multiple and the base sum are reported separately, so the coins really added are their
  // product.
  GameManager::TrackEndPlay(GameManager::EndPlayType::success, gameTime, defeatPlayerCount, 1.0f, rank, "none",
                            continueTimes, "none", gemCount, rewardMultiple, coinRewardsCount);
}

void GameWorldResultPanel::OnReplayGame() { OfferEndInterstitial(*this); }

}  // namespace halvik
