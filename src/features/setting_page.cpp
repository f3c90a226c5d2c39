/*
 * Runs the settings popup in two stages: OnCreate requests the dashboard layout, and its arrival
 * in OnDashboardLoaded attaches the board, binds the buttons and does the first RefreshUI.
 * RefreshUI picks the visible rows from the platform channel and the purchase state, and runs
 * again when ads are removed. Presses that close the popup go through CloseOnce, whose flag lets
 * just the first one act. OnDestroy ends what reaches beyond the popup: the event subscription,
 * the banner and the layout handle.
 */
#include "features/setting_page.h"

#include <utility>

#include "engine/log.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/ui/rect.h"
#include "features/redeem_panel.h"
#include "features/setting_board.h"
#include "framework/halvik_utils.h"
#include "framework/message_box.h"
#include "home/popup_loader.h"
#include "platform/ab_test_manager.h"
#include "platform/halvik_application.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "tools/cheating_box.h"

namespace halvik {

namespace {

// Names the delayed call; scheduling and cancelling must use the same key, or a cancel would miss
// the pending call.
constexpr const char* kShowCheatBox = "ShowCheatBox";

HalvikApplication::Channel PlatformChannel() {
  HalvikApplication* app = ProgressionServices::application;
  // Without an application root the fallback is a channel for which MyselfChannel is true and for
  // which RefreshUI hides the remove-ads, restore and support rows.
  return app ? app->channel() : HalvikApplication::Channel::brackfen_h5;
}

// The platform channels that publish under the maker's own agreement texts (the application root's
// myselfChannel, which this layer cannot reach).
bool MyselfChannel() {
  using C = HalvikApplication::Channel;
  switch (PlatformChannel()) {
    case C::brackfen_h5: case C::android_topon: case C::ios_inland:
    case C::android_vivo: case C::android_oppo: case C::android_xiaomi:
      return true;
    default:
      return false;
  }
}

}  // namespace

void SettingPage::Create(engine::Node* parent, std::function<void()> closeCallback) {
  LoadPopup<SettingPage>(kLayout, parent, [closeCallback = std::move(closeCallback)](SettingPage& page, auto handle) {
    if (closeCallback) page.onClose.Add(closeCallback);
    page.handle = std::move(handle);
  });
}

void SettingPage::OnCreate() {
  PopupPanel::OnCreate();
  GameManager::LocaliseTexts(node());
  if (PublishSettingData::channelType() != ChannelType::QuarnelWeixinMini) SDKControllerBase::ShowBannerAd(false);
  engine::Ref<SettingPage> self(this);
  auto load = HalvikUtils::GetTempHandle(SettingBoard::kLayout);
  load->OnCompleted([self](engine::AssetLoad<engine::ObjectTemplate>& done) {
    // The load may complete after the popup is gone, so the callback holds a reference it can test
    // instead of a bare this.
    SettingPage* page = self.get();
    if (!page) return;
    if (!done.result()) {
      engine::Log::Error("SettingPage: the settings dashboard did not load");
      return;
    }
    page->OnDashboardLoaded(*done.result());
  });
}

void SettingPage::OnDestroy() {
  // The event belongs to GameManager and outlives the popup, so the subscription is taken back
  // here. Token 0 means the dashboard never arrived and nothing was subscribed.
  if (adsRemovedToken_) GameManager::onAdsRemoved.Remove(adsRemovedToken_);
  adsRemovedToken_ = 0;
  SDKControllerBase::HideBannerAd(false);
  handle.reset();
}

void SettingPage::Bind(engine::Ref<engine::Node> node, SettingPage* page, void (SettingPage::*handler)()) {
  if (engine::Node* n = node.get())
    if (auto* button = n->Get<CustomButton>()) button->onClick.Add(page, handler);
}

void SettingPage::SetText(engine::Ref<engine::Node> node, const std::string& text) {
  if (engine::Node* n = node.get())
    if (auto* label = n->Get<Text>()) label->SetText(text);
}

void SettingPage::OnDashboardLoaded(const engine::ObjectTemplate& dashboard) {
  if (engine::Node* holder = vvDashboardNode().get()) {
    engine::Node& board = engine::Templates::Instantiate(dashboard, holder);
    if (auto* rect = board.Get<engine::ui::Rect>()) {
      engine::Vector2 at = rect->anchoredPosition();
      rect->SetAnchoredPosition({at.x, at.y + 90});
    }
    // The board is attached only after the layout is instantiated, because its creation step looks
    // up the layout's nodes.
    board.Add<SettingBoard>();
  }
  Bind(vvclose(), this, &SettingPage::PressClose);

  SetText(vvversion(), GameManager::GetText("@3005", ABTestManager::abtValue()));
  if (engine::Node* n = vvversion().get())
    if (auto* button = n->Get<CustomButton>()) {
      // The label's button is disabled first and enabled again only for channel type None, so on
      // other builds it takes no taps.
      button->SetEnabled(false);
      if (PublishSettingData::channelType() == ChannelType::None) {
        button->onClick.Add(this, &SettingPage::PressVersion);
        button->SetEnabled(true);
      }
    }
  SetText(vvuser(), GameManager::GetText("@3020"));
  SetText(vvprivacy(), GameManager::GetText("@3021"));
  Bind(vvrestore(), this, &SettingPage::PressRestore);
  Bind(vvnoads(), this, &SettingPage::PressNoAds);
  Bind(vvprivacy(), this, &SettingPage::PressPrivacy);
  Bind(vvuser(), this, &SettingPage::PressUser);
  Bind(vvredeem(), this, &SettingPage::PressRedeem);
  adsRemovedToken_ = GameManager::onAdsRemoved.Add(*this, [this] { RefreshUI(); });
  RefreshUI();
  // Set last, so ready() turns true only after the buttons are bound and the rows have been
  // refreshed once.
  ready_ = true;
}

void SettingPage::RefreshUI() {
  auto show = [](engine::Ref<engine::Node> node, bool shown) {
    if (engine::Node* n = node.get()) n->SetActive(shown);
  };
  // This row is set both ways; the rows below are only ever hidden, so running the method again
  // never brings one back.
  show(vvredeem(), RedeemPanel::canRedeem());
  using C = HalvikApplication::Channel;
  // With remove-ads owned, ios_appstore hides that row and keeps restore; android_googleplay and
  // android_huawei hide both. Without it, those two still hide restore, and channels in the
  // default branch offer neither.
  switch (PlatformChannel()) {
    case C::ios_appstore:
      if (GameManager::hasRemoveAds()) show(vvnoads(), false);
      break;
    case C::android_googleplay:
    case C::android_huawei:
      if (GameManager::hasRemoveAds()) show(vvnoads(), false);
      show(vvrestore(), false);
      break;
    default:
      show(vvnoads(), false);
      show(vvrestore(), false);
      break;
  }
  show(vvagreement(), false);
  switch (PlatformChannel()) {
    case C::android_kelvox: case C::android_vivo: case C::android_oppo:
    case C::android_csj: case C::android_topon:
      SetText(vvsupport(), GameManager::GetText("@3019"));
      break;
    default:
      show(vvsupport(), false);
      break;
  }
}

bool SettingPage::CloseOnce() {
  if (closed_) return false;
  // The flag is set before Close, so a closing press raised from an onClose callback is already
  // refused.
  closed_ = true;
  // Drops a pending cheat entry, so closing within its delay does not open the cheat panel
  // afterwards.
  CancelDelayedCall(kShowCheatBox);
  Close();
  return true;
}

void SettingPage::PressClose() { CloseOnce(); }

void SettingPage::PressVersion() {
  if (closed_) return;
  // Every tap cancels first and counts afterwards: the fifth schedules the call, the sixth cancels
  // it, and since 6 is not equal to 5 nothing schedules it again.
  CancelDelayedCall(kShowCheatBox);
  ++pressVersionTimes;
  if (pressVersionTimes == kCheatEntryTaps) DelayCall(kShowCheatBox, kCheatEntryDelay, [this] { ShowCheatBox(); });
}

void SettingPage::ShowCheatBox() {
  // Only the call that really closes the popup goes on to open the cheat panel.
  if (!CloseOnce()) return;
  CheatingBox::Create();
}

void SettingPage::PressRestore() { GameManager::Restore(nullptr); }

void SettingPage::PressNoAds() { GameManager::RemoveAds(nullptr); }

void SettingPage::PressUser() {
  MessageBox::Create(GameManager::GetText(MyselfChannel() ? "@3018" : "@3007"), nullptr, nullptr, false);
}

void SettingPage::PressPrivacy() {
  MessageBox::Create(GameManager::GetText(MyselfChannel() ? "@3017" : "@3006"), nullptr, nullptr, false);
}

void SettingPage::PressRedeem() {
  // A press that comes after another closing press opens no redeem popup and is not tracked.
  if (!CloseOnce()) return;
  RedeemPanel::Create();
  GameManager::TrackClickButton(GameManager::eTrackClickButtonType::redeemcode);
}

HALVIK_COMPONENT(SettingPage, engine::fields::None());

}  // namespace halvik
