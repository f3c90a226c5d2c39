/*
 * Shows the sign-in rows one window of slots at a time and pays the row that is open, either
 * directly or after a rewarded video. GameManager::sSigninTimes is both the number of rows claimed
 * and the index of the next one, and the whole page is drawn from it. The buttons lead to
 * GetReward, straight or through PlayVideoFor; it raises the count, pays and calls Refresh.
 * Refresh then shows the claim buttons, the countdown to the next sign-in or the completed text.
 */
#include "features/daily_signin_page.h"

#include <string>
#include <utility>

#include "data/equipment_tables.h"
#include "data/feature_tables.h"
#include "engine/log.h"
#include "engine/math/color.h"
#include "engine/scene.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/text/format.h"
#include "framework/panex_atlas.h"
#include "home/game_property_panel.h"
#include "home/popup_loader.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/shop_data.h"
#include "progression/shop_manager.h"

namespace halvik {

namespace {

constexpr engine::Color32 kCountColor{67, 77, 118, 255};
constexpr engine::Color32 kSlotColor{234, 234, 242, 255};
constexpr engine::Color32 kNextSlotColor{120, 233, 101, 255};

enum class RowKind { coin, gem, weapon, motor };

// The first match wins: coins, then gems, then a weapon. A row with none of these counts as motor
// even if its motorReward is empty, so GetReward tests that pointer before using it.
RowKind KindOf(const SigninTemplate& row) {
  if (row.coinRewardCount >= 1) return RowKind::coin;
  if (row.gemRewardCount >= 1) return RowKind::gem;
  return row.weaponReward ? RowKind::weapon : RowKind::motor;
}

void SetShown(const engine::Ref<engine::Node>& node, bool shown) {
  if (node) node->SetActive(shown);
}

template <class T>
T* Find(engine::Node& under, std::string_view name) {
  return HalvikUtils::FindComponent<T>(&under, name);
}

}  // namespace

void SigninPage::Create(engine::Node* parent, std::function<void()> closeCallback, std::function<void(bool)> changed) {
  LoadPopup<SigninPage>(kLayout, parent,
                        [closeCallback = std::move(closeCallback), changed = std::move(changed)](SigninPage& page,
                                                                                                 auto handle) {
                          if (closeCallback) page.onClose.Add(closeCallback);
                          if (changed) page.onChanged.Add(changed);
                          page.handle = std::move(handle);
                        });
  // On this channel the ads are requested as soon as Create is called; on the others OnCreate asks
  // for the banner.
  if (PublishSettingData::channelType() == ChannelType::QuarnelWeixinMini) {
    SDKControllerBase::ShowBannerAd(true);
    SDKControllerBase::ShowNativeAd(5);
    SDKControllerBase::ShowNativeAd(6);
  }
}

void SigninPage::OnCreate() {
  PopupPanel::OnCreate();
  GameManager::LocaliseTexts(node());
  vvclose_CustomButton()->onClick.Add(this, &SigninPage::OnPressClose);
  vvgetfree_CustomButton()->onClick.Add(this, &SigninPage::OnPressGetFree);
  vvgetLevelAll_CustomButton()->onClick.Add(this, &SigninPage::OnPressGetLevelAll);
  vvget_CustomButton()->onClick.Add(this, &SigninPage::OnPressGetReward);
  vvgetReward_CustomButton()->onClick.Add(this, &SigninPage::OnPressGetReward);
  vvmultiple_Text()->SetText("x" + std::to_string(GameManager::signinGetfreeMultiple()));
  vvcompleted_Text()->SetText(GameManager::GetText("@5005"));
  items.clear();
  // The slots are found by name, "item01", "item02" and so on. A name that is not found leaves a
  // null entry, which keeps the later indexes in place and is skipped by RefreshItems.
  for (int i = 1; i <= kSlots; ++i)
    items.push_back(HalvikUtils::FindNodeInAllChildren(&node(), engine::Format("item{0:00}", i)));
  signinTems = SigninTemplate::Lis();
  Refresh();
  if (PublishSettingData::channelType() != ChannelType::QuarnelWeixinMini) SDKControllerBase::ShowBannerAd(false);
  // Setting the toggle to the value it holds changes nothing; a change applies the channel's default.
  vvcancelAdsToggle_Toggle()->onValueChanged.Add(this, &SigninPage::OnToggleChanged);
  vvcancelAdsToggle_Toggle()->SetIsOn(PublishSettingData::NowChannelNeedAdToggle());
}

void SigninPage::OnDestroy() {
  SDKControllerBase::HideBannerAd(false);
  handle.reset();
}

// Index of the row that can be claimed now, or -1 when the count is negative, the table is used up
// or canSignin is false. With 10 rows, a count of 9 offers row 9 and a count of 10 offers nothing.
int SigninPage::OfferedRow() const {
  const int s = GameManager::sSigninTimes;
  if (s < 0 || s >= static_cast<int>(signinTems.size()) || !GameManager::canSignin()) return -1;
  return s;
}

void SigninPage::Refresh() {
  // Refresh runs again after each claim and when the countdown ends, so the old repeating call is
  // dropped first; the waiting branch below starts a new one if it is needed.
  CancelDelayedCall(kCountdownCall);
  RefreshItems();
  const int s = GameManager::sSigninTimes;
  const int count = static_cast<int>(signinTems.size());
  // Hides the group around the plain get button, unless its parent is the page's own node, since
  // that would hide the whole page.
  if (engine::Ref<engine::Node> get = vvget())
    if (engine::Node* group = get->parent(); group && group != &node()) group->SetActive(false);
  SetShown(vvgetfree(), false);
  SetShown(vvcancelAdsToggle(), false);
  SetShown(vvgetLevelAll(), false);
  SetShown(vvgetReward(), false);
  engine::Node* countdownGroup = vvremainingTime() ? vvremainingTime()->parent() : nullptr;
  if (countdownGroup) countdownGroup->SetActive(false);
  SetShown(vvcompleted(), false);
  if (s >= count) SetShown(vvcompleted(), true);
  if (s < count) {
    if (GameManager::canSignin()) {
      const SigninTemplate& row = *signinTems[static_cast<std::size_t>(s)];
      const RowKind kind = KindOf(row);
      SetShown(vvcancelAdsToggle(), true);
      if (kind == RowKind::coin || kind == RowKind::gem) {
        SetShown(vvgetfree(), true);
        // The sum stands for the row's single amount, as the other count is expected to be 0: with
        // a multiple of 3, a row of 200 gems gives 3 * (0 + 200) = 600.
        vvgetfreeCount_Text()->SetText(
            GameManager::KM(GameManager::signinGetfreeMultiple() * (row.coinRewardCount + row.gemRewardCount)));
        vvgetfreeCoin_Image()->SetSprite(PanexAtlas::GetSprite(kind == RowKind::coin ? "game_coin" : "game_diamond"));
        vvcancelAdsText_Text()->SetText(GameManager::GetText("@130003"));
        // Remembered for OnToggleChanged, which must know which of the two video buttons belongs
        // to the offered row.
        canGetCoinAndGem = true;
      } else {
        SetShown(vvgetLevelAll(), true);
        vvcancelAdsText_Text()->SetText(GameManager::GetText("@130006"));
        canGetCoinAndGem = false;
      }
    } else {
      if (countdownGroup) countdownGroup->SetActive(true);
      // Called directly as well, so that the label does not show an old time for the first second.
      Countdown();
      DelayCallRepeating(kCountdownCall, 1.0f, 1.0f, [this] { Countdown(); });
    }
  }
  SetShown(vvcompleted(), s == count);
}

void SigninPage::RefreshItems() {
  const int s = GameManager::sSigninTimes;
  const int count = static_cast<int>(signinTems.size());
  // Integer division finds the start of the window: with five slots, a count of 7 gives first = 5
  // and next = 2, the third slot. With 10 rows all claimed, first would be 10, past the table, so
  // the window steps back to 5 and next = -1 marks no slot.
  int first = s / kSlots * kSlots;
  int next = s - first;
  if (first >= count) {
    first = s - kSlots;
    next = -1;
  }
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    engine::Node* slot = items[static_cast<std::size_t>(i)];
    if (!slot) continue;
    const int r = first + i;
    // A table whose length is not a multiple of five leaves the last window's slots past its end empty.
    const bool hasRow = r >= 0 && r < count && signinTems[static_cast<std::size_t>(r)];
    slot->SetActive(hasRow);
    if (!hasRow) continue;
    const SigninTemplate& row = *signinTems[static_cast<std::size_t>(r)];
    auto* countText = Find<Text>(*slot, "count");
    auto* bg = Find<Image>(*slot, "bg");
    engine::Node* getted = HalvikUtils::FindNodeByName(slot, "getted");
    // Slots are reused from one window to the next, so text and colours go back to their defaults
    // first. Weapon and motor rows rely on this, because the switch below sets no text for them.
    countText->SetText("");
    countText->SetColor(kCountColor);
    bg->SetColor(kSlotColor);
    // The next row is highlighted even while canSignin is false, so the player sees what comes
    // after the countdown.
    if (i == next) {
      countText->SetColor(engine::Color::white);
      bg->SetColor(kNextSlotColor);
      if (getted) getted->SetActive(false);
    } else if (getted) {
      // Rows below the count are claimed: with a count of 7, rows 5 and 6 carry the mark and rows
      // 8 and 9 do not.
      getted->SetActive(r < s);
    }
    auto* title = Find<Text>(*slot, "title");
    // Follows the count text, so it must come after the highlight has been chosen.
    title->SetColor(countText->color());
    title->SetText(GameManager::GetText("@5002", r + 1));
    auto* icon = Find<Image>(*slot, "icon");
    icon->SetSprite(PanexAtlas::GetSprite(row.icon));
    switch (KindOf(row)) {
      case RowKind::coin: countText->SetText("x " + GameManager::KM(row.coinRewardCount)); break;
      case RowKind::gem: countText->SetText("x " + GameManager::KM(row.gemRewardCount)); break;
      default: break;
    }
    // The icon's lower edge is raised by 40 to make room for a count, and goes back to 0 when the
    // text is empty. This must follow the switch, which decides whether there is a text.
    if (auto* rect = icon->node().Get<engine::ui::Rect>()) {
      engine::Vector2 offset = rect->offsetMin();
      offset.y = countText->text().empty() ? 0.0f : 40.0f;
      rect->SetOffsetMin(offset);
    }
  }
}

// Minutes are the total minutes less those in full hours: 3725 seconds give 1 hour, 62 - 60 = 2
// minutes and 5 seconds, "01:02:05". At 0 Refresh cancels this repeating call and draws the page
// from the current sign-in state.
void SigninPage::Countdown() {
  const std::int64_t t = GameManager::signinRemainingTimes();
  const std::int64_t hours = t / 3600;
  const std::int64_t minutes = t / 60 - hours * 60;
  vvremainingTimeCount_Text()->SetText(engine::Format("{0:00}:{1:00}:{2:00}", hours, minutes, t % 60));
  if (t == 0) Refresh();
}

// Claims the offered row, and does nothing when the page is closed or no row is open. `multiple`
// scales coins and gems only; `getFullLevel` matters only for a weapon or motor.
void SigninPage::GetReward(int multiple, bool getFullLevel) {
  const int s = OfferedRow();
  if (closed_ || s < 0) return;
  const SigninTemplate& row = *signinTems[static_cast<std::size_t>(s)];
  const std::string reason = multiple > 1 ? "signin_ad" : "signin";
  // The claim is counted (and saved) before the payment, so that no stop in between can pay a row twice.
  GameManager::SetSigninTimes(s + 1);
  std::string rewardName;
  int rewardNum = 1;
  switch (KindOf(row)) {
    case RowKind::coin:
      GameManager::FlyCoinFrom(node());
      GameManager::AddCoin(multiple * row.coinRewardCount, reason);
      rewardName = "coin";
      // The tracked number is the row's own amount; the multiple is sent beside it. A row of 500
      // coins at a multiple of 3 adds 1500 but is tracked as 500 with "3".
      rewardNum = row.coinRewardCount;
      break;
    case RowKind::gem:
      GameManager::FlyGemFrom(node());
      GameManager::AddGem(multiple * row.gemRewardCount, reason);
      rewardName = "diamond";
      rewardNum = row.gemRewardCount;
      break;
    case RowKind::weapon:
    case RowKind::motor: {
      const bool weapon = KindOf(row) == RowKind::weapon;
      ShopManager& shop = ShopManager::Instance();
      ShopData* item = nullptr;
      if (weapon) {
        auto found = shop.weaponDic.find(row.weaponReward->key);
        if (found != shop.weaponDic.end()) item = found->second;
      } else if (row.motorReward) {
        auto found = shop.motorcycleDic.find(row.motorReward->key);
        if (found != shop.motorcycleDic.end()) item = found->second;
      }
      rewardName = weapon ? "weapon" : "motor";
      // The break leaves only the switch, so the claim is still tracked and the page refreshed,
      // and the row stays counted.
      if (!item) {
        engine::Log::Error("SigninPage: the reward of sign-in row \"" + row.key + "\" is not in the shop");
        break;
      }
      item->Get("signin");
      // The casts hold because `item` came from the shop dictionary of the same kind.
      if (weapon)
        shop.SetSelectedWeapon(static_cast<ShopDataWeapon*>(item));
      else
        shop.SetSelectedMotorcycle(static_cast<ShopDataMotorcycle*>(item));
      onChanged.Invoke(weapon);
      // Listeners of onChanged have already been called with the new item at this point. The
      // property panel, if one is found, gets its data only after the last upgrade, so it shows
      // the full level.
      if (getFullLevel) {
        while (!item->isMaxLevel()) item->Upgrade("signin");
        if (auto* panel = engine::Scenes::FindFirst<GamePropertyPanel>(true)) {
          if (weapon)
            panel->SetDataWeapon(static_cast<ShopDataWeapon*>(item));
          else
            panel->SetDataMotor(static_cast<ShopDataMotorcycle*>(item));
        }
      }
      break;
    }
  }
  GameManager::TrackActivity(GameManager::eTrackActivityType::signin, rewardName, rewardNum, std::to_string(multiple));
  Refresh();
}

// Remembers the offered row before the video starts. If row 3 is claimed from elsewhere while it
// plays, OfferedRow gives 4 or -1 afterwards, neither equals 3, and the video pays nothing.
// GetReward checks closed_ again for a page closed in the meantime.
void SigninPage::PlayVideoFor(int multiple, bool getFullLevel) {
  const int s = OfferedRow();
  if (closed_ || s < 0) return;
  engine::Ref<SigninPage> self(this);
  GameManager::PlayRewardsVideoAds(GameManager::eAdsTag::reward_signin_getfree,
                                   [self, s, multiple, getFullLevel](bool watched) {
                                     // The video pays the row it was watched for, if nothing claimed it meanwhile.
                                     if (!watched || !self || self->OfferedRow() != s) return;
                                     self->GetReward(multiple, getFullLevel);
                                   });
}

void SigninPage::OnPressGetFree() { PlayVideoFor(GameManager::signinGetfreeMultiple(), false); }

// A multiple of 1, since a weapon or motor is given once; the video earns the upgrade to full
// level instead.
void SigninPage::OnPressGetLevelAll() { PlayVideoFor(1, true); }

void SigninPage::OnPressGetReward() { GetReward(1, false); }

void SigninPage::OnPressClose() {
  if (closed_) return;
  // Blocks a second close and also a payment from a video that ends after this press.
  closed_ = true;
  CancelDelayedCall(kCountdownCall);
  Close();
}

// On offers the video claim, off the plain one. The video button depends on canGetCoinAndGem: the
// multiplied claim for coins and gems, the full-level claim for a weapon or motor.
void SigninPage::OnToggleChanged(bool isOn) {
  if (isOn) {
    SetShown(vvgetfree(), canGetCoinAndGem);
    SetShown(vvgetLevelAll(), !canGetCoinAndGem);
    SetShown(vvgetReward(), false);
  } else {
    SetShown(vvgetfree(), false);
    SetShown(vvgetLevelAll(), false);
    SetShown(vvgetReward(), true);
  }
}

HALVIK_COMPONENT(SigninPage, engine::fields::None());

}  // namespace halvik
