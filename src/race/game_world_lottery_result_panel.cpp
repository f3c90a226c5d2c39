/*
 * Runs a pick-a-cell prize draw after a race and then offers the ways onward. OnCreate fills in
 * the prize and buttons and enters the lottery state; pressing a cell reveals it, draws with
 * IsBigPrize, pays out and moves to a state that offers another pick or another race. SetState
 * alone decides which buttons show. The draw count lives in GameManager and outlasts the popup: a
 * small prize raises it and with it the odds, the big prize sets it to 0. leaving_ blocks further
 * presses once an exit has begun.
 */
#include "race/game_world_lottery_result_panel.h"

#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/config_tables.h"
#include "data/feature_tables.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/template_fields.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "framework/halvik_utils.h"
#include "framework/panex_atlas.h"
#include "framework/sample_sound_2d.h"
#include "framework/tips.h"
#include "home/popup_loader.h"
#include "home/share_box.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/shop_data.h"
#include "progression/shop_manager.h"
#include "race/game_scene.h"

namespace halvik {

HALVIK_COMPONENT(GameWorldLotteryResultPanel, engine::fields::None());

namespace {

constexpr const char* kOpenEffect = "Effect/Explode/ExplodeUI";
// Degrees per second of scaled time.
constexpr float kLightTurnSpeed = 60.0f;

// Needs the configuration to be loaded with its lottery row; there is no fallback.
const NewyearLotteryTemplate& Lottery() { return *GameManager::config->newyearLottery; }

// This popup shows the string table's own text on its "@" nodes, without the shaping GetText adds.
void LocaliseActiveRaw(engine::Node& node) {
  // Stops at an inactive node and so skips everything below it. A key without a table row keeps
  // the layout's text.
  if (!node.activeInHierarchy()) return;
  if (!node.name().empty() && node.name()[0] == '@')
    if (auto* text = node.Get<engine::ui::Text>())
      if (const StringTemplate* row = StringTemplate::Tem(node.name())) text->SetText(row->text);
  for (int i = 0; i < node.ChildCount(); ++i) LocaliseActiveRaw(*node.Child(i));
}

// Takes a null node without complaint, so SetState can list nodes that a layout lacks.
void SetShown(engine::Ref<engine::Node> node, bool shown) {
  if (node) node->SetActive(shown);
}

ShareBox* FirstShareBox() { return engine::Scenes::FindFirst<ShareBox>(true); }

// An amount of 25 becomes "+25".
std::string PlusCount(int count) {
  std::string text = std::to_string(count);
  text.insert(text.begin(), '+');
  return text;
}

}  // namespace

void GameWorldLotteryResultPanel::Create(engine::Node& parent) {
  LoadPopup<GameWorldLotteryResultPanel>(kLayout, &parent, [](GameWorldLotteryResultPanel& panel, auto load) {
    // The panel holds on to the load handle for as long as it lives, and OnDestroy drops it.
    panel.handle = std::move(load);
  });
}

// The chance is ((n mod cycle + 1) / cycle) to the tenth power, compared with a roll r from 0 to
// 999999. For a cycle of 10, n = 0 wins only on r = 0, n = 4 gives 0.5^10, about 977 in a million,
// and n = 9 gives 1, a certain win. A cycle below 1 counts as 1, so each draw wins.
bool GameWorldLotteryResultPanel::IsBigPrize(int n, int lotteryTimes, int r) {
  const int cycle = lotteryTimes < 1 ? 1 : lotteryTimes;
  const float chance = static_cast<float>(n % cycle + 1) / static_cast<float>(cycle);
  const float p = std::pow(chance, 10.0f);
  return p * 1000000.0f > static_cast<float>(r);
}

void GameWorldLotteryResultPanel::OnCreate() {
  PopupPanel::OnCreate();
  LocaliseActiveRaw(node());
  const NewyearLotteryTemplate& lottery = Lottery();
  // Noted before any draw, because OnPressItem changes the stored count and still reports this
  // value in its event.
  starWarLevelIndex = GameManager::newyearLotteryTimes();
  auto& motors = ShopManager::Instance().motorcycleDic;
  // motorData ends up null when the lottery names no vehicle or the shop does not know it; the big
  // prize is then gems.
  auto found = lottery.motor ? motors.find(lottery.motor->key) : motors.end();
  motorData = found != motors.end() ? found->second : nullptr;

  // Same test as at payout in OnPressItem, so the picture promises what the draw gives. Change
  // both together.
  if (!motorData || motorData->getted) {
    vvrewardIcon_Image()->SetSprite(PanexAtlas::GetSprite("game_diamond5"));
    vvrewardIcon_Rect()->SetSizeDelta({270, 204});
  } else {
    vvrewardIcon_Image()->SetSprite(PanexAtlas::GetSprite(motorData->templateRow().icon));
    vvrewardIcon_Image()->SetNativeSize();
  }
  vvlotteryTips_Text()->SetText(GameManager::GetText("@29011"));
  vvnothanks_Text()->SetText(GameManager::GetText("@29013"));

  vvnothanks_CustomButton()->onClick.Add(this, &GameWorldLotteryResultPanel::OnPressNothanks);
  vvchallenge_CustomButton()->onClick.Add(this, &GameWorldLotteryResultPanel::OnPressPlayAgain);
  vvgetfreeTryAgain_CustomButton()->onClick.Add(this, &GameWorldLotteryResultPanel::OnPressGetfreeAgain);
  vvgetfreeLottery_CustomButton()->onClick.Add(this, &GameWorldLotteryResultPanel::OnPressLotteryAgain);
  vvgetfreeTryAgainText_Text()->SetText(GameManager::GetText("@29007", lottery.maxChallengeTimes));

  engine::Node& grids = *vvgrids();
  for (int i = 0; i < grids.ChildCount(); ++i) {
    engine::Node& cell = *grids.Child(i);
    CustomButton* button = cell.Get<CustomButton>();
    // Cells need no button in the layout; one is added where it is missing.
    if (!button) button = &cell.Add<CustomButton>();
    button->onClickWithSender.Add(*this, [this, cellRef = engine::Ref<engine::Node>(&cell)](CustomButton&) {
      if (cellRef) OnPressItem(*cellRef);
    });
  }

  RefreshProbabilityTips();
  SetState(State::lottery);

  // The first match wins: a channel with sharing hides the banner, even if it would also match the
  // full-page case below.
  if (PublishSettingData::NowChannelHasShare()) SDKControllerBase::HideBannerAd(false);
  else if (PublishSettingData::channelType() == ChannelType::QuarnelWeixinMini) SDKController::ShowFullPageAd(1.0f);
  else SDKControllerBase::ShowBannerAd(false);
}

void GameWorldLotteryResultPanel::OnUpdate() {
  if (engine::Ref<engine::Node> light = vvlight())
    light->Rotate(engine::Vector3(0, 0, kLightTurnSpeed * engine::Time::delta()));
}

void GameWorldLotteryResultPanel::OnDestroy() { handle.reset(); }

void GameWorldLotteryResultPanel::RefreshProbabilityTips() {
  // Same cycle rule as IsBigPrize, so the shown progress matches the odds. After 13 draws with a
  // cycle of 10 it shows 3 of 10.
  const int cycle = Lottery().lotteryTimes < 1 ? 1 : Lottery().lotteryTimes;
  vvprobabilityTips_Text()->SetText(GameManager::GetText("@29015", GameManager::newyearLotteryTimes() % cycle, cycle));
}

// Hides every choice first and then shows the few that belong to the state, so nothing from the
// previous state is left over.
void GameWorldLotteryResultPanel::SetState(State value) {
  state_ = value;
  for (engine::Ref<engine::Node> n : {vvnothanks(), vvgetfreeLottery(), vvgetfreeTryAgain(), vvchallenge(),
                                      vvlotteryTips(), vvnothanksBtn()})
    SetShown(n, false);
  switch (value) {
    case State::lottery:
      SetShown(vvlotteryTips(), true);
      // Returns early, since the channel's own exit button below belongs only to the states
      // reached after a pick.
      return;
    case State::tryLotteryAgain:
      SetShown(vvnothanks(), true);
      SetShown(vvgetfreeLottery(), true);
      break;
    case State::tryPlayAgain: {
      SetShown(vvnothanks(), true);
      const std::int64_t charges = GameManager::newyearRemainChallengeTimes();
      // With no charges left the player is offered the rewarded video; otherwise the button starts
      // a race and shows the charges left.
      if (charges <= 0) {
        SetShown(vvgetfreeTryAgain(), true);
      } else {
        SetShown(vvchallenge(), true);
        vvchallengeText_Text()->SetText(GameManager::GetText("@29014", charges, Lottery().maxChallengeTimes));
      }
      break;
    }
  }
  // On this channel a separate exit button replaces the text one, and the button row moves to x =
  // -120. The position is absolute, so repeating it on a later state change does no harm.
  if (PublishSettingData::channelType() == ChannelType::Weixin) {
    SetShown(vvnothanks(), false);
    SetShown(vvnothanksBtn(), true);
    engine::Node& buttons = *vvbuttons();
    engine::Vector3 at = buttons.localPosition();
    buttons.SetLocalPosition({-120, at.y, at.z});
    // SetState can pass here more than once in a popup's life; binding each time would handle one
    // press several times.
    if (!nothanksBtnBound_) {
      nothanksBtnBound_ = true;
      vvnothanksBtn_CustomButton()->onClick.Add(this, &GameWorldLotteryResultPanel::OnPressNothanks);
    }
  }
}

void GameWorldLotteryResultPanel::OnPressItem(engine::Node& cell) {
  if (leaving_) return;
  engine::Node* closed = cell.Child(0);
  engine::Node* open = cell.Child(1);
  // Outside the lottery state a press only shows a tip and shakes the cover. The running shake is
  // completed first, so the cover is back at rest before the next one starts from its position.
  if (state_ != State::lottery) {
    Tips::Show(GameManager::GetText("@29016"), 500, 32, 2);
    if (closed) {
      engine::Tween::Complete(*closed);
      engine::Tween::PunchPosition(*closed, {16, 0, 0}, 1, 10, 1).SetTarget(*closed);
    }
    return;
  }
  if (closed) closed->SetActive(false);
  if (!open) return;
  open->SetActive(true);
  SampleSound2D::PlayEffect("1013");
  HalvikUtils::Instantiate(kOpenEffect, open).SetLocalScale({100, 100, 100});
  std::vector<std::pair<std::string, GameManager::TrackValue>> parameters{{"newyear_lev", starWarLevelIndex}};

  const NewyearLotteryTemplate& lottery = Lottery();
  engine::Node& icon = *HalvikUtils::FindNodeInAllChildren(open, "icon");
  auto* iconImage = icon.Get<engine::ui::Image>();
  auto* count = HalvikUtils::FindComponent<engine::ui::Text>(open, "count");
  const int r = engine::Random::Range(0, 1000000);
  // Uses the count from before this draw; it is updated only after the outcome is known.
  if (IsBigPrize(GameManager::newyearLotteryTimes(), lottery.lotteryTimes, r)) {
    if (auto* place = icon.Get<engine::ui::Rect>()) place->SetAnchoredPosition({0, 0});
    // Gems stand in when the vehicle is unavailable or already owned. Otherwise the vehicle is
    // granted first and then made the selected one.
    if (!motorData || motorData->getted) {
      iconImage->SetSprite(PanexAtlas::GetSprite("boxdiamond"));
      GameManager::FlyGemFrom(icon);
      GameManager::AddGem(lottery.gemReward, "lottery");
      if (count) count->SetText(PlusCount(lottery.gemReward));
    } else {
      iconImage->SetSprite(PanexAtlas::GetSprite(motorData->templateRow().icon));
      if (auto* place = icon.Get<engine::ui::Rect>()) place->SetSizeDelta({250, 250});
      if (count) count->node().SetActive(false);
      motorData->Get("lottery");
      ShopManager::Instance().SetSelectedMotorcycle(motorData);
    }
    SetState(State::tryPlayAgain);
    // Starts the odds over from their lowest point.
    GameManager::SetNewyearLotteryTimes(0);
    vvprobabilityTips_Text()->SetText(GameManager::GetText("@29017"));
    parameters.emplace_back("newyear_rewardType", "bigreward");
    parameters.emplace_back("newyear_rewardid", "none");
    if (ShareBox* share = FirstShareBox()) share->Init(false, 1000, SharePlace::StarWarBigPrize, 0);
  } else {
    const auto& prizes = lottery.smallRewardsList;
    // An empty prize list gives no row: the amount is then 0, shown with the coin picture, and the
    // draw still counts.
    const NewyearLotteryRewardTemplate* prize =
        prizes.empty() ? nullptr : prizes[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(prizes.size())))];
    const bool gem = prize && prize->type == NewyearRewardType::gem;
    const int amount = prize ? prize->count : 0;
    if (count) count->SetText(PlusCount(amount));
    iconImage->SetSprite(PanexAtlas::GetSprite(gem ? "boxdiamond" : "boxcoin"));
    if (gem) {
      GameManager::FlyGemFrom(icon);
      GameManager::AddGem(amount, "lottery");
    } else {
      GameManager::FlyCoinFrom(icon);
      GameManager::AddCoin(amount, "lottery");
    }
    // The share offer is 30 percent of the prize, rounded down: 55 gives 16. Without a share box
    // the step is skipped.
    if (ShareBox* share = FirstShareBox())
      share->Init(!gem, static_cast<int>(amount * 0.3), SharePlace::StarWarPrize, 0);
    // The first small prize offers one more pick for a video. Once that pick has been granted
    // lotteryAddTimes is 1, so the next small prize leads on to the race choice.
    SetState(lotteryAddTimes > 0 ? State::tryPlayAgain : State::tryLotteryAgain);
    GameManager::SetNewyearLotteryTimes(GameManager::newyearLotteryTimes() + 1);
    // Comes after the count is raised, so the text includes this draw.
    RefreshProbabilityTips();
    parameters.emplace_back("newyear_rewardType", "smallreward");
    // The row's key lives with the table; the event keeps a view of it.
    parameters.emplace_back("newyear_rewardid", prize ? std::string_view(prize->key) : std::string_view());
  }
  GameManager::Track("gt_newyear_reward", parameters);
  SDKController::ShowFullPageAd(0.75f);
  SDKControllerBase::Track(TrackData::TrackType::endLevel);
}

void GameWorldLotteryResultPanel::OnPressNothanks() {
  if (leaving_) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickLotteryNoThanks);
  // Set before the ad starts, so presses made while it plays do nothing. The callback captures
  // nothing from the popup and works even if the popup is gone by then.
  leaving_ = true;
  GameManager::PlayInterstitialAd(GameManager::eAdsTag::inter_newyear_end,
                                  [] { GameScene::Enter(GameScene::SceneMode::normal, false); });
}

void GameWorldLotteryResultPanel::OnPressPlayAgain() {
  if (leaving_) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickLotteryPlayAgain);
  Leave(true);
}

void GameWorldLotteryResultPanel::OnPressGetfreeAgain() {
  if (leaving_) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickLotteryGetFreeAgain);
  GameManager::PlayRewardsVideoAds(GameManager::eAdsTag::reward_game_result_lottery_playagain,
                                   [self = engine::Ref<GameWorldLotteryResultPanel>(this)](bool watched) {
                                     // leaving_ is not set while the video plays, so another
                                     // button may have started an exit meanwhile; it is therefore
                                     // tested again here, along with the popup still existing.
                                     if (!watched || !self || self->leaving_) return;
                                     GameManager::ClearChallengeTime();
                                     self->Leave(true);
                                   });
}

void GameWorldLotteryResultPanel::OnPressLotteryAgain() {
  if (leaving_) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickLotteryAgain);
  GameManager::PlayRewardsVideoAds(GameManager::eAdsTag::reward_game_result_lottery_addtimes,
                                   [self = engine::Ref<GameWorldLotteryResultPanel>(this)](bool watched) {
                                     // One extra pick per popup: a second video finished for the same
                                     // offer finds the pick already open and adds nothing.
                                     if (!watched || !self || self->leaving_) return;
                                     if (self->state_ != State::tryLotteryAgain) return;
                                     // Reopens the cells for one pick; leaving the tryLotteryAgain
                                     // state is also what makes the test above reject a repeated
                                     // callback.
                                     self->SetState(State::lottery);
                                     self->lotteryAddTimes += 1;
                                   });
}

// Sets leaving_ first, so no other button can act during the scene change. For another race the
// charge is used before the scene is entered.
void GameWorldLotteryResultPanel::Leave(bool anotherRace) {
  leaving_ = true;
  if (anotherRace) {
    GameManager::UseChallenge();
    GameScene::Enter(GameScene::SceneMode::newyear, false);
  } else {
    GameScene::Enter(GameScene::SceneMode::normal, false);
  }
}

}  // namespace halvik
