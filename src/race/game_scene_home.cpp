// The home page's entry buttons: each opens its feature's popup (under "PopupLayer" unless the feature
// places itself) and, for the popups that take the screen, switches the bottom UI away until the popup
// closes. The settings button slides in with the home page and out when a popup or the race takes over.

#include <functional>
#include <string>

#include "data/world_tables.h"
#include "engine/assets.h"
#include "engine/node.h"
#include "engine/platform/native_bridge.h"
#include "engine/templates.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "features/daily_gift_panel.h"
#include "features/daily_share_panel.h"
#include "features/daily_signin_page.h"
#include "features/new_gift_panel.h"
#include "features/one_life_panel.h"
#include "features/setting_page.h"
#include "features/side_bar_panel.h"
#include "features/star_war_panel.h"
#include "features/task_box.h"
#include "framework/custom_button.h"
#include "framework/halvik_utils.h"
#include "framework/real_name_box.h"
#include "framework/token_box.h"
#include "framework/tips.h"
#include "home/mystic_shop_panel.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "platform/track_data.h"
#include "progression/game_manager.h"
#include "progression/theme_manager.h"
#include "race/challenge_boss_panel.h"
#include "race/game_scene.h"
#include "race/game_world_level_info.h"

namespace halvik {

namespace {

constexpr const char* kDotHintLayout = "UI/Prefabs/HomeDotHint";
// Given to each created hint; HideDotHint finds the hint by this name, so both sides must use the
// same constant.
constexpr const char* kDotHintName = "HomeDotHint";
// The Android host's entry to its leisure page, called with no arguments; nothing comes back.
constexpr const char* kOppoHostClass = "com.obringame.AppActivity";
constexpr const char* kOppoHostMethod = "JumpLeisureSubject";

using Handler = void (GameScene::*)();

// Accepts null, so callers can pass a looked-up node straight in and test only the final result.
CustomButton* ButtonOf(engine::Node* node) { return node ? node->Get<CustomButton>() : nullptr; }

// Called at the start of several entry handlers; on channels other than Wexley it does nothing.
void FullPageAdOnWexley() {
  if (PublishSettingData::channelType() == ChannelType::Wexley) SDKController::ShowFullPageAd(1);
}

// Open levels are compared with the number of plays, while the text names the level itself, hence
// the plus one: an open level of 4 is shown as 5.
void LockToast(const std::string& key, int openLevel) {
  Tips::Show(GameManager::GetText(key, openLevel + 1), 500, 32, 2);
}

// A locked feature button keeps its click but is drawn grey, its shadow too.
void Grey(engine::Node& button) {
  // One color serves image and shadow; a button lacking either component is tinted as far as it
  // can be.
  const engine::Color grey(0.5f, 0.5f, 0.5f, 1);
  if (auto* image = button.Get<engine::ui::Image>()) image->SetColor(grey);
  if (auto* shadow = button.Get<engine::ui::Shadow>()) shadow->SetEffectColor(grey);
}

// Writes the progress out of a fixed three, such as "(2/3)" for 2; a missing node or text is
// skipped.
void SetCountText(engine::Node* node, int times) {
  if (!node) return;
  if (auto* text = node->Get<engine::ui::Text>()) text->SetText("(" + std::to_string(times) + "/3)");
}

}  // namespace

// The buttons of the home page and their handlers, in the order they are bound.
struct GameScene::HomeButton {
  // A pointer to the getter, not to the node, so the static table holds nothing of a particular
  // scene and the button is looked up on the instance at each use.
  engine::Ref<engine::Node> (GameScene::*node)();
  Handler handler;
};

// Built once and shared by binding and unbinding, so a button added here is covered by both and
// cannot be left bound.
const std::vector<GameScene::HomeButton>& GameScene::HomeButtons() {
  static const std::vector<HomeButton> buttons{
      {&GameScene::vvsigninBtn, &GameScene::OnClickSignin},
      {&GameScene::vvtaskBtn, &GameScene::OnClickTask},
      {&GameScene::vvexchangeBtn, &GameScene::OnClickExchange},
      {&GameScene::vvchallengeBtn, &GameScene::OnClickChallenge},
      {&GameScene::vvstarWarBtn, &GameScene::OnClickStarWar},
      {&GameScene::vvchallengeBossBtn, &GameScene::OnClickChallengeBoss},
      {&GameScene::vvrealNameBtn, &GameScene::OnClickRealNameVerified},
      {&GameScene::vvdailyShareBtn, &GameScene::OnPressDailyShare},
      {&GameScene::vvFriendsBtn, &GameScene::OnPressFriends},
      {&GameScene::vvDesktopBtn, &GameScene::OnPressDesktop},
      {&GameScene::vvsideBarBtn, &GameScene::OnClickSideBar},
      {&GameScene::vvmoreWonderfulBtn, &GameScene::OnClickMoreWonderful},
      {&GameScene::vvdailyGiftBtn, &GameScene::OnClickDailyGift},
      {&GameScene::vvnewGiftBtn, &GameScene::OnClickNewGift},
  };
  return buttons;
}

// Unbinds first, so calling it twice still leaves one handler per button and a click does not open
// two popups. Buttons missing from the layout are skipped.
void GameScene::RegistHomePageButtonEvent() {
  UnregistHomePageButtonEvent();
  for (const HomeButton& entry : HomeButtons())
    if (CustomButton* button = ButtonOf((this->*entry.node)().get())) button->onClick.Add(this, entry.handler);
}

// Removes by the same pair of object and handler that was added; handlers put on these buttons by
// others stay.
void GameScene::UnregistHomePageButtonEvent() {
  for (const HomeButton& entry : HomeButtons())
    if (CustomButton* button = ButtonOf((this->*entry.node)().get())) button->onClick.Remove(this, entry.handler);
}

// The settings button is not in the HomeButtons table because it comes and goes with the bottom
// UI, not with the home page's binding.
void GameScene::ShowSetting() {
  engine::Node* button = vvsetting().get();
  CustomButton* click = ButtonOf(button);
  if (!button || !click) return;
  // ShowSetting can run again without a HideSetting in between; removing first keeps a single
  // handler.
  click->onClick.Remove(this, &GameScene::OnClickSetting);
  click->onClick.Add(this, &GameScene::OnClickSetting);
  ShowButton(*button, true, 0.15f);
}

void GameScene::HideSetting() {
  engine::Node* button = vvsetting().get();
  // The handler goes before the button is hidden, so a click on it no longer opens the settings.
  if (CustomButton* click = ButtonOf(button)) click->onClick.Remove(this, &GameScene::OnClickSetting);
  if (button) ShowButton(*button, false, 0);
}

// Swaps the home page for the hide page and puts the settings button away. The token bar is
// optional: popups opened with false keep it on screen, those opened with true cover it as well.
void GameScene::HideBottomUI(bool hideTokenBox) {
  if (GameWorldLevelInfo* hud = levelInfo.get()) hud->Hide();
  if (hideTokenBox)
    if (TokenBox* bar = TokenBox::instance.get()) bar->Hide();
  if (auto n = vvHomePage()) n->SetActive(false);
  if (auto n = vvHidePage()) n->SetActive(true);
  HideSetting();
}

// Reverses HideBottomUI, but shows the token bar in either case, so it need not know how the UI
// was hidden.
void GameScene::ShowBottomUI() {
  if (GameWorldLevelInfo* hud = levelInfo.get()) hud->Show();
  if (TokenBox* bar = TokenBox::instance.get()) bar->Show();
  if (auto n = vvHomePage()) n->SetActive(true);
  if (auto n = vvHidePage()) n->SetActive(false);
  ShowSetting();
}

// For popups that outlive the click: the scene is looked up when the popup closes, and if it is
// gone nothing happens.
std::function<void()> GameScene::ShowBottomUICallback() {
  engine::Ref<GameScene> self(this);
  return [self] {
    if (GameScene* scene = self.get()) scene->ShowBottomUI();
  };
}

void GameScene::UnlockHomeButtons() {
  // Without the constants table no thresholds are known, so the buttons stay as the layout has
  // them.
  const ConstantTemplate* constant = GameManager::config ? GameManager::config->constant : nullptr;
  if (!constant) return;
  const int a = ThemeManager::Instance().playTimes();
  if (auto n = vvsigninBtn()) n->SetActive(a >= constant->Home_Signin_OpenLevel);
  if (auto n = vvtaskBtn()) n->SetActive(a >= constant->Home_Task_OpenLevel);
  if (auto n = vvexchangeBtn()) n->SetActive(a >= constant->Home_Exchange_OpenLevel);
  // The click handlers read these two flags later to choose between the popup and the lock
  // message.
  activeChallengeBtn = a >= constant->Home_Challenge_OpenLevel;
  activeNewyearBtn = a >= constant->Home_Newyear_OpenLevel;
  if (auto n = vvchallengeBtn()) {
    // Challenge and star war have three states, by number of plays. With an open level of 5:
    // hidden at 0 plays, visible but grey at 3, and in normal color from 5 on.
    n->SetActive(a > 0);
    if (!activeChallengeBtn) Grey(*n);
  }
  if (auto n = vvstarWarBtn()) {
    n->SetActive(a > 0);
    if (!activeNewyearBtn) Grey(*n);
  }
  // Depends on unlocked bosses and not on plays, which is why OnClickChallengeBoss needs no lock
  // test of its own.
  if (auto n = vvchallengeBossBtn()) n->SetActive(ChallengeBossPanel::GetUnlockBossCount() > 0);
  // From the tenth play on, the drag hint is switched off.
  if (a > 9)
    if (auto n = vvdrag2Play()) n->SetActive(false);
}

// Sign-in can change the equipment, so besides the closing callback it gets one that says whether
// a weapon or a motorcycle changed; OnHomeEquipmentChanged then rebuilds the vehicle and refreshes
// the panel.
void GameScene::OnClickSignin() {
  FullPageAdOnWexley();
  GameManager::TrackClickButton(GameManager::eTrackClickButtonType::signin);
  SDKControllerBase::Track(TrackData::TrackType::onClickSignin);
  HideBottomUI(false);
  engine::Ref<GameScene> self(this);
  SigninPage::Create(vvPopupLayer().get(), ShowBottomUICallback(), [self](bool isWeapon) {
    if (GameScene* scene = self.get()) scene->OnHomeEquipmentChanged(isWeapon);
  });
}

void GameScene::OnClickTask() {
  FullPageAdOnWexley();
  GameManager::TrackClickButton(GameManager::eTrackClickButtonType::task);
  SDKControllerBase::Track(TrackData::TrackType::onClickTask);
  // Opening the tasks counts as having seen them, so the button's dot is removed right away,
  // whether or not a reward is taken.
  if (auto n = vvtaskBtn()) HideDotHint(*n);
  HideBottomUI(false);
  // Kept in a local so the closing lambda can hold a copy and add a channel-specific step after
  // the UI is back.
  auto show = ShowBottomUICallback();
  TaskBox::Create(vvPopupLayer().get(), [show] {
    show();
    if (PublishSettingData::channelType() == ChannelType::QuarnelWeixinMini) SDKControllerBase::HideAllAds();
  });
}

void GameScene::OnClickExchange() {
  FullPageAdOnWexley();
  HideBottomUI(false);
  GameManager::TrackClickButton(GameManager::eTrackClickButtonType::ceremony);
  SDKControllerBase::Track(TrackData::TrackType::onClickExchange);
  engine::Ref<GameScene> self(this);
  MysticShopPanel::Create(
      vvPopupLayer().get(), ShowBottomUICallback(),
      [self] {
        // The shop reports weapon and motorcycle through separate callbacks; the flag folds them
        // into the one handler, true for a weapon.
        if (GameScene* scene = self.get()) scene->OnHomeEquipmentChanged(true);
      },
      [self] {
        if (GameScene* scene = self.get()) scene->OnHomeEquipmentChanged(false);
      });
}

// Opens the panel without testing the lock; OnClickChallenge does that first. The finger hint and
// the first-click guide are ended here, so opening the panel by this method settles them too.
void GameScene::ShowChallengePanel() {
  if (engine::Node* finger = challengeFingerHint.get()) engine::Destroy(finger);
  GameManager::SetGuideFirstClickChallenge(false);
  HideBottomUI(false);
  engine::Ref<GameScene> self(this);
  OneLifePanel::Create(vvPopupLayer().get(), ShowBottomUICallback(), [self] {
    if (GameScene* scene = self.get()) scene->OnHomeEquipmentChanged(false);
  });
}

void GameScene::OnClickChallenge() {
  FullPageAdOnWexley();
  SDKControllerBase::Track(TrackData::TrackType::onClickChallenge);
  // A locked button stays clickable so it can tell the player when it opens. The platform event
  // has already been sent by then, while the button-click event is sent only for an unlocked one.
  if (!activeChallengeBtn) {
    if (GameManager::config && GameManager::config->constant)
      LockToast("@18004", GameManager::config->constant->Home_Challenge_OpenLevel);
    return;
  }
  GameManager::TrackClickButton(GameManager::eTrackClickButtonType::challenge);
  ShowChallengePanel();
}

void GameScene::OnClickStarWar() {
  FullPageAdOnWexley();
  SDKControllerBase::Track(TrackData::TrackType::onClickStarWar);
  // The early return also leaves the finger hint and the guide mark alone, so a click while locked
  // does not use up the guide.
  if (!activeNewyearBtn) {
    if (GameManager::config && GameManager::config->constant)
      LockToast("@18005", GameManager::config->constant->Home_Newyear_OpenLevel);
    return;
  }
  if (engine::Node* finger = starWarFingerHint.get()) engine::Destroy(finger);
  GameManager::SetGuideFirstClickNewyearBeast(false);
  GameManager::TrackClickButton(GameManager::eTrackClickButtonType::newyear);
  HideBottomUI(true);
  StarWarPanel::Create(vvPopupLayer().get(), ShowBottomUICallback());
}

void GameScene::OnClickChallengeBoss() {
  FullPageAdOnWexley();
  SDKControllerBase::Track(TrackData::TrackType::onClickChallengeBoss);
  if (engine::Node* finger = challengeBossFingerHint.get()) engine::Destroy(finger);
  // The mark is lowered before the panel opens, so the first-click guide is finished even if the
  // player closes the panel at once.
  GameManager::SetGuideFirstClickChallengeBoss(false);
  GameManager::TrackClickButton(GameManager::eTrackClickButtonType::challenge_boss);
  HideBottomUI(true);
  ChallengeBossPanel::Create(vvPopupLayer().get(), ShowBottomUICallback());
}

void GameScene::OnClickSetting() {
  // Applies on this one channel and only while no level has been played yet.
  if (PublishSettingData::channelType() == ChannelType::QuarnelWeixinMini && ThemeManager::Instance().playTimes() == 0)
    SDKControllerBase::HideAllAds();
  HideBottomUI(true);
  SettingPage::Create(vvPopupLayer().get(), ShowBottomUICallback());
  SDKControllerBase::Track(TrackData::TrackType::onClickSetting);
}

// The bottom UI is left alone, so no callback is needed to bring it back.
void GameScene::OnPressDailyShare() {
  SDKControllerBase::Track(TrackData::TrackType::onClickDailyShare);
  DailySharePanel::Create(vvPopupLayer().get());
}

// Null as the layer: this panel places itself.
void GameScene::OnClickSideBar() { SideBarPanel::Create(nullptr); }

// Goes to the top layer and not to the popup layer, and leaves the bottom UI as it is.
void GameScene::OnClickDailyGift() { DailyGiftPanel::Create(vvTopLayer().get()); }

void GameScene::OnClickNewGift() { NewGiftPanel::Create(vvTopLayer().get()); }

// Handlers are removed before the page is switched off, so the entry buttons stay unbound until
// RegistHomePageButtonEvent runs again.
void GameScene::HideHomePage() {
  UnregistHomePageButtonEvent();
  if (auto n = vvHomePage()) n->SetActive(false);
}

void GameScene::ShowDotHint(engine::Node& parent) {
  // The load can finish after the button is gone, so the callback keeps a reference and checks it,
  // along with the load result, before creating the hint.
  engine::Ref<engine::Node> under(&parent);
  HalvikUtils::GetTempHandle(kDotHintLayout)->OnCompleted([under](engine::AssetLoad<engine::ObjectTemplate>& done) {
    engine::Node* button = under.get();
    if (!button || !done.result()) return;
    engine::Templates::Instantiate(*done.result(), button).SetName(kDotHintName);
  });
}

void GameScene::HideDotHint(engine::Node& parent) {
  for (int i = 0; i < parent.ChildCount(); ++i)
    if (engine::Node* child = parent.Child(i); child && child->name() == kDotHintName) {
      // Returns right after the first match, so the walk does not go on over a child list that is
      // being changed.
      engine::Destroy(child);
      return;
    }
}

void GameScene::GetSideBarRewardEvent() {
  if (auto n = vvsideBarBtn()) n->SetActive(false);
}

// The third reward is the last: at 3 the entry is hidden and the counter reads "(3/3)". The text
// is set in either case.
void GameScene::GetDailyGiftRewardEvent(int times) {
  if (times > 2)
    if (auto n = vvdailyGift()) n->SetActive(false);
  SetCountText(vvdailyAdCount().get(), times);
}

// Same rule as the daily gift, on the new gift's own entry and counter.
void GameScene::GetNewGiftRewardEvent(int times) {
  if (times > 2)
    if (auto n = vvnewGift()) n->SetActive(false);
  SetCountText(vvnewGiftAdCount().get(), times);
}

void GameScene::OnPressFriends() { SDKControllerBase::PlayWithFriend(); }

void GameScene::OnClickMoreWonderful() { SDKControllerBase::ShowNativeAd(1); }

void GameScene::OnClickRealNameVerified() { RealNameBox::Show(); }

void GameScene::OnClickOppoEnter() {
  engine::platform::NativeBridge::Current().CallStatic(kOppoHostClass, kOppoHostMethod, {});
}

}  // namespace halvik
