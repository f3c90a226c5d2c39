/*
 * Shows the reward for a beaten boss, pays it once and leads back to the home page. OnCreate takes
 * the boss row from ChallengeBossPanel's current level, looks up the layout's nodes and stores
 * what is to be paid in the three counters and mShopDataWeapon. The buttons only choose a
 * multiple: declining pays at once, while the free offer pays after a watched video. Both routes
 * meet in GetRewards, which closes the claim through rewarded_ and schedules Replay. Replay
 * records the win before it changes the scene.
 */
#include "race/game_world_defeat_boss_panel.h"

#include <string>

#include "data/config_enums.h"
#include "data/enum_names.h"
#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/scene.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"
#include "framework/halvik_utils.h"
#include "framework/panex_atlas.h"
#include "home/share_box.h"
#include "home/shop_tag.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/shop_data.h"
#include "progression/shop_manager.h"
#include "race/challenge_boss_panel.h"
#include "race/game_scene.h"

namespace halvik {

HALVIK_COMPONENT(GameWorldDefeatBossPanel, engine::fields::None());

namespace {

using TrackType = TrackData::TrackType;
// The share reward is this part of the boss reward, truncated.
constexpr float kShareRewardPart = 0.3f;
// Used for both the figure on the video button and the payment, so the two agree: a reward of 50
// shows 150 and pays 150.
constexpr int kGetfreeMultiple = 3;

// Gives null when the parent, the node at the path or the component on it is absent. The Ref built
// from it is then empty, which is why each button is tested before use.
template <class T>
T* Under(engine::Node* parent, std::string_view path) {
  engine::Node* found = parent ? parent->Find(path) : nullptr;
  return found ? found->Get<T>() : nullptr;
}

// Does nothing for a null node or one without a Text, so callers can pass lookup results straight
// in.
void SetText(engine::Node* node, const std::string& text) {
  if (auto* label = node ? node->Get<engine::ui::Text>() : nullptr) label->SetText(text);
}

// The share box of this popup, else any in the scene.
ShareBox* FindShareBox(engine::Node& popup) {
  if (auto* own = popup.GetInChildren<ShareBox>(true)) return own;
  return engine::Scenes::FindFirst<ShareBox>();
}

}  // namespace

// OnCreate runs inside Add and reads ChallengeBossPanel::CurLevelTemplate, so the boss level has
// to be chosen before this call.
GameWorldDefeatBossPanel& GameWorldDefeatBossPanel::Create(engine::Node& parent) {
  return HalvikUtils::Instantiate(kLayout, &parent).Add<GameWorldDefeatBossPanel>();
}

void GameWorldDefeatBossPanel::OnCreate() {
  PopupPanel::OnCreate();
  const LevelTemplate* level = ChallengeBossPanel::CurLevelTemplate;
  // Without a level or boss the popup still works as a way home: the reward row is hidden, the
  // counters stay 0 and GetRewards pays nothing but still schedules Replay.
  boss = level ? level->boss : nullptr;
  GameManager::LocaliseTexts(node());

  reward = engine::Ref<engine::Node>(HalvikUtils::FindNodeInAllChildren(&node(), "reward"));
  // The layout's child order matters here: child 0 of the reward row carries the amount text and
  // child 1 the icon, hence the test for at least two children.
  if (reward && reward->ChildCount() > 1) rewardIcon = engine::Ref<engine::ui::Image>(reward->Child(1)->Get<engine::ui::Image>());
  bigReward = engine::Ref<engine::ui::Image>(HalvikUtils::FindComponent<engine::ui::Image>(&node(), "bigReward"));
  buttonsTrans = engine::Ref<engine::Node>(node().Find("buttons"));
  engine::Node* buttons = buttonsTrans.get();
  getfree = engine::Ref<CustomButton>(Under<CustomButton>(buttons, "Image/getfree"));
  nothanks = engine::Ref<CustomButton>(Under<CustomButton>(&node(), "@12005"));
  nothanksBtn = engine::Ref<CustomButton>(Under<CustomButton>(buttons, "nothanksBtn"));
  nextLevelBtn = engine::Ref<CustomButton>(Under<CustomButton>(buttons, "Image/nextLevel"));
  cancelAdsToggle = engine::Ref<engine::ui::Toggle>(HalvikUtils::FindComponent<engine::ui::Toggle>(&node(), "cancelAdsToggle"));

  if (getfree) getfree->onClick.Add(this, &GameWorldDefeatBossPanel::OnClickGetfree);
  // The three decline buttons sit in different places of the layout but share one handler, and
  // each may be absent.
  for (const auto& decline : {nothanks, nothanksBtn, nextLevelBtn})
    if (decline) decline->onClick.Add(this, &GameWorldDefeatBossPanel::OnClickNoThanks);
  if (cancelAdsToggle) {
    cancelAdsToggle->onValueChanged.Add(this, &GameWorldDefeatBossPanel::OnClickCancelAdsToggle);
    // The listener is added before the starting value is set, so a change raised by SetIsOn
    // already reaches OnClickCancelAdsToggle and swaps the buttons.
    cancelAdsToggle->SetIsOn(PublishSettingData::NowChannelNeedAdToggle());
  }

  if (engine::Node* circle = HalvikUtils::FindNodeInAllChildren(&node(), "circle")) {
    engine::Node* title = circle->Find("title");
    if (title) {
      if (title->ChildCount() > 0) SetText(title->Child(0), GameManager::GetText("@20007"));
      // The shown level is CurBossLevel plus one with a literal 0 behind it: 0 reads "Lv.10" and 2
      // reads "Lv.30".
      if (title->ChildCount() > 1 && boss)
        SetText(title->Child(1), "[" + GameManager::GetText(boss->bossNameId) + "-Lv." +
                                     std::to_string(ChallengeBossPanel::CurBossLevel + 1) + "0]");
      // Hidden by scale until the circle has dropped into place; the completion step of that drop
      // scales the title up to 1.
      title->SetLocalScale(engine::Vector3::zero);
    }
    if (auto* rect = circle->Get<engine::ui::Rect>()) {
      const engine::Vector2 at = rect->anchoredPosition();
      rect->SetAnchoredPosition({at.x, 1200});
      // The completion step holds a Ref and tests it, because the title may be destroyed during
      // the 0.3 seconds of the drop.
      engine::Ref<engine::Node> titleRef(title);
      engine::Tween::AnchorPosY(*rect, 560, 0.3f).SetEase(engine::Ease::OutBounce).OnComplete([titleRef] {
        if (titleRef) engine::Tween::Scale(*titleRef, 1.0f, 0.3f).SetEase(engine::Ease::OutBounce);
      });
    }
  }

  // A count below 1 means no currency reward: the counters stay 0 and the reward row is hidden.
  // The weapon further down does not depend on this test.
  if (boss && boss->bossRewardCount >= 1) {
    const int count = boss->bossRewardCount;
    std::string icon;
    // Each handled type fills just one of the three counters, and GetRewards later pays whichever
    // is above zero.
    switch (boss->bossRewardType) {
      case GameRewardType::钻石:
        icon = "game_diamond";
        gemCount = count;
        if (bigReward) {
          bigReward->SetSprite(PanexAtlas::GetSprite("game_diamond10"));
          bigReward->SetNativeSize();
        }
        // The conversion to int cuts the fraction off: 25 gems offer 7 for sharing (7.5 cut), and
        // 3 gems offer 0. The first argument is false for gems and true for coins.
        if (ShareBox* share = FindShareBox(node()))
          share->Init(false, static_cast<int>(static_cast<float>(gemCount) * kShareRewardPart), SharePlace::DefeatBoss, 0);
        break;
      case GameRewardType::金币:
        icon = "game_coin";
        coinCount = count;
        if (bigReward) {
          bigReward->SetSprite(PanexAtlas::GetSprite("game_coin5"));
          bigReward->SetNativeSize();
          bigReward->node().SetLocalScale(engine::Vector3(1.3f, 1.3f, 1.3f));
        }
        if (ShareBox* share = FindShareBox(node()))
          share->Init(true, static_cast<int>(static_cast<float>(coinCount) * kShareRewardPart), SharePlace::DefeatBoss, 0);
        break;
      case GameRewardType::奖券:
        icon = "home_flag";
        flagCount = count;
        if (bigReward) bigReward->SetSprite(PanexAtlas::GetSprite("home_flag2"));
        break;
      default:
        break;
    }
    if (rewardIcon && !icon.empty())
      if (auto sprite = PanexAtlas::GetSprite(icon)) rewardIcon->SetSprite(sprite);
    if (reward && reward->ChildCount() > 0) SetText(reward->Child(0), "+" + std::to_string(count));
    if (getfree) {
      SetText(HalvikUtils::FindNodeInAllChildren(&getfree->node(), "getfreeCount"), std::to_string(count * kGetfreeMultiple));
      // Copies the sprite from rewardIcon, so this has to come after rewardIcon received its
      // currency icon above.
      if (auto* image = HalvikUtils::FindComponent<engine::ui::Image>(&getfree->node(), "reward"))
        if (rewardIcon) image->SetSprite(rewardIcon->sprite());
    }
  } else if (reward) {
    reward->SetActive(false);
  }

  if (boss && !boss->WeaponRewardId.empty()) {
    if (const WeaponTemplate* weapon = WeaponTemplate::Tem(boss->WeaponRewardId)) {
      // Runs after the currency switch on purpose of order: the weapon's icon replaces the
      // currency picture in bigReward, and the scale returns to one because the coin case may have
      // left it at 1.3.
      if (bigReward) {
        if (auto sprite = PanexAtlas::GetSprite(weapon->icon)) bigReward->SetSprite(sprite);
        bigReward->SetNativeSize();
        bigReward->node().SetLocalScale(engine::Vector3::one);
      }
      auto& weapons = ShopManager::Instance().weaponDic;
      auto found = weapons.find(weapon->key);
      // Null when the shop has no entry for this weapon; then neither tag nor name is filled in,
      // and GetRewards has no weapon to hand over.
      mShopDataWeapon = found == weapons.end() ? nullptr : found->second;
      if (mShopDataWeapon) {
        if (engine::Node* tag = HalvikUtils::FindNodeInAllChildren(&node(), "tag"))
          ShopTag::Create(tag).SetShopDataUnlock(*mShopDataWeapon, false);
        SetText(HalvikUtils::FindNodeInAllChildren(&node(), "weaponName"),
                GameManager::GetText(mShopDataWeapon->templateRow().name));
      }
    }
  }

  // On FacebookMini the full-page ad is held back until the player declines, see OnClickNoThanks;
  // on other channels it is requested as the popup opens.
  if (PublishSettingData::channelType() != ChannelType::FacebookMini) SDKController::ShowFullPageAd(0.5f);
  SDKControllerBase::ShowBannerAd(false);
  SDKControllerBase::Track(TrackType::endLevel);
}

// Swaps the video button and the next-level button, so one of them is active at a time. The two
// other decline buttons are not touched by the toggle.
void GameWorldDefeatBossPanel::OnClickCancelAdsToggle(bool isOn) {
  if (getfree) getfree->node().SetActive(isOn);
  if (nextLevelBtn) nextLevelBtn->node().SetActive(!isOn);
}

void GameWorldDefeatBossPanel::OnClickGetfree() {
  if (rewarded_) return;
  SDKControllerBase::Track(TrackType::onClickDefeatBossGetFreeReward);
  // The popup may be gone, or the reward already claimed by a decline, when the video reports
  // back. The callback therefore holds a Ref and tests rewarded_ again before tracking, so that no
  // claim is counted without a payment. An unwatched video changes nothing, and the player can
  // still choose either way.
  GameManager::PlayRewardsVideoAds(eAdsTag::reward_game_result_getfree,
                                   [self = engine::Ref<GameWorldDefeatBossPanel>(this)](bool watched) {
                                     GameWorldDefeatBossPanel* panel = self.get();
                                     if (!watched || !panel || panel->rewarded_) return;
                                     SDKControllerBase::Track(TrackType::doubleRewardClaimTimes);
                                     panel->GetRewards(kGetfreeMultiple);
                                   });
}

void GameWorldDefeatBossPanel::OnClickNoThanks() {
  if (rewarded_) return;
  SDKControllerBase::Track(TrackType::onClickDefeatBossNoThanks);
  // Pays the plain reward before the FacebookMini ad is requested, so the payment does not wait
  // for the ad.
  GetRewards(1);
  if (PublishSettingData::channelType() == ChannelType::FacebookMini) SDKController::ShowFullPageAd(0.5f);
}

void GameWorldDefeatBossPanel::GetRewards(int multiple) {
  // The reward is paid once, whichever button or video comes first.
  if (rewarded_) return;
  // Set before anything is paid, so a second call arriving during the payment turns back at the
  // test above.
  rewarded_ = true;
  for (const auto& button : {getfree, nothanks, nothanksBtn, nextLevelBtn})
    if (button) button->SetEnabled(false);

  // The payment reason ends in "_result" for the plain reward and in "_result_ad" for a multiplied
  // one.
  const std::string reason = std::string(EnumName(LevelType::boss)) + "_result" + (multiple < 2 ? "" : "_ad");
  // The flying icons start from the reward icon for a plain claim and from the video button for a
  // multiplied one. A missing start node drops only the animation; the amount is still added.
  engine::Node* source = multiple < 2 ? (rewardIcon ? &rewardIcon->node() : nullptr) : (getfree ? &getfree->node() : nullptr);
  if (coinCount > 0) {
    if (source) GameManager::FlyCoinFrom(*source);
    GameManager::AddCoin(multiple * coinCount, reason);
  }
  if (flagCount > 0) {
    if (source) GameManager::FlyFlagFrom(*source);
    GameManager::AddFlag(multiple * flagCount, reason);
  }
  if (gemCount > 0) {
    if (source) GameManager::FlyGemFrom(*source);
    GameManager::AddGem(multiple * gemCount, reason);
  }
  // The weapon is handed over once whatever the multiple, and one that is already owned is skipped
  // with nothing paid in its place.
  if (mShopDataWeapon && !mShopDataWeapon->getted) mShopDataWeapon->Get("challenge_boss");
  InvokeReplayDelay();
}

void GameWorldDefeatBossPanel::InvokeReplayDelay() { DelayCall("Replay", kReplayDelay, [this] { Replay(); }); }

// Has its own guard because it is public and can be called apart from the delayed call; a second
// run would record the win again.
void GameWorldDefeatBossPanel::Replay() {
  if (replayed_) return;
  replayed_ = true;
  ChallengeBossPanel::CompleteGame(true);
  GameScene::Enter(GameScene::SceneMode::normal, false);
}

}  // namespace halvik
