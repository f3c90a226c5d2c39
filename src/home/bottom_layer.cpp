/*
 * Drives the bar of buttons that leads to the garage, weapon, grade and home scenes. OnCreate
 * wires the clicks and notes which scene the bar belongs to; OnStart then locks or opens buttons
 * and adds hints from the player's progress and the shop. A click on the button of the current
 * scene does nothing; otherwise it handles ads and tracking before changing scene. The enabled
 * flag of a button doubles as the record of whether it is open.
 */
#include "home/bottom_layer.h"

#include <utility>

#include "data/world_tables.h"
#include "engine/scene.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/ui/effects.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"
#include "framework/halvik_utils.h"
#include "framework/loading_scene.h"
#include "home/motorcycle_scene.h"
#include "home/weapon_scene.h"
#include "platform/event_controller.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "platform/track_data.h"
#include "progression/game_manager.h"
#include "progression/player_gaming_grade_data.h"
#include "progression/shop_manager.h"
#include "progression/theme_manager.h"
#include "race/game_scene.h"

namespace halvik {

void BottomLayer::OnCreate() {
  vvmotorBtn_CustomButton()->onClick.Add(this, &BottomLayer::OnClickMotor);
  vvweaponBtn_CustomButton()->onClick.Add(this, &BottomLayer::OnClickWeapon);
  vvgradeBtn_CustomButton()->onClick.Add(this, &BottomLayer::OnClickGrade);
  vvhomeBtn_CustomButton()->onClick.Add(this, &BottomLayer::OnClickHome);
  // The scene the bar was built into: during a load that is the arriving scene, not the leaving one.
  if (engine::Scene* scene = node().scene()) currentScene = scene->name();
  engine::Vector3 position = node().localPosition();
  // Lifts the bar by the height of the safe area, relative to where the layout put it.
  position.y += SDKControllerBase::GetWindowSafeAreaHeight();
  node().SetLocalPosition(position);
  EventController::getGradeRewardEvent.Add(this, &BottomLayer::OnGetGradeReward);
}

void BottomLayer::OnDestroy() {
  // The component may already be gone during teardown, so each one is tested before its handler is
  // removed.
  if (auto button = vvmotorBtn_CustomButton()) button->onClick.Remove(this, &BottomLayer::OnClickMotor);
  if (auto button = vvweaponBtn_CustomButton()) button->onClick.Remove(this, &BottomLayer::OnClickWeapon);
  if (auto button = vvgradeBtn_CustomButton()) button->onClick.Remove(this, &BottomLayer::OnClickGrade);
  if (auto button = vvhomeBtn_CustomButton()) button->onClick.Remove(this, &BottomLayer::OnClickHome);
  // This event is static and outlives the bar; a handler left on it would be called on a destroyed
  // object.
  EventController::getGradeRewardEvent.Remove(this, &BottomLayer::OnGetGradeReward);
}

void BottomLayer::SetOpen(engine::Node& button, bool open, engine::Color lockedColour, engine::Color openColour) {
  // IsOpen reads this flag back, so OnStart must call SetOpen before it asks whether a button is
  // open.
  if (auto* custom = button.Get<CustomButton>()) custom->SetEnabled(open);
  if (auto* shadow = button.Get<engine::ui::Shadow>()) shadow->SetEnabled(open);
  if (auto* image = button.Get<engine::ui::Image>()) image->SetColor(open ? openColour : lockedColour);
}

bool BottomLayer::IsOpen(engine::Node& button) {
  auto* custom = button.Get<CustomButton>();
  return custom && custom->enabled();
}

void BottomLayer::ShowDiscount(engine::Node& badge) {
  // The badge appears even when it has no label to fill.
  badge.SetActive(true);
  if (badge.ChildCount() == 0) return;
  engine::Node& label = *badge.Child(0);
  auto* text = label.Get<engine::ui::Text>();
  if (!text) return;
  // The text has to be set before the width is measured: a label 60 wide gives a badge 80 wide,
  // with its height unchanged.
  text->SetText(GameManager::GetText("@2024"));
  if (auto* rect = badge.Get<engine::ui::Rect>())
    rect->SetSizeDelta({text->preferredWidth() + 20, rect->sizeDelta().y});
}

void BottomLayer::OnStart() {
  // The looks come from the player's state; before the game data is up (a layout on its own) the bar
  // keeps the layout's.
  if (!GameManager::config) return;
  const ConstantTemplate* constant = GameManager::config->constant;
  // Without the constants the threshold is 0, which opens both garages from the start.
  const int openLevel = constant ? constant->Home_Motor_OpenLevel : 0;
  // The threshold itself is enough: with an open level of 3, playTimes of 2 keeps the garages
  // locked and 3 opens them.
  const bool garagesOpen = ThemeManager::Instance().playTimes() >= openLevel;
  engine::Node& motor = *vvmotorBtn();
  engine::Node& weapon = *vvweaponBtn();
  SetOpen(motor, garagesOpen, kMotorLocked, kMotorOpen);
  SetOpen(weapon, garagesOpen, kWeaponLocked, kWeaponOpen);

  PlayerGamingGradeData& grades = PlayerGamingGradeData::Ins();
  engine::Node& grade = *vvgradeBtn();
  // The grade button opens once this reward exists. Its finger hint waits until the four other
  // guides tested below are no longer pending, so it does not compete with them, and its node is
  // kept for OnClickGrade to remove.
  if (grades.HasThisGradeReward(GradeType::青铜, 2)) {
    SetOpen(grade, true, kGradeLocked, kGradeOpen);
    if (!GameManager::guideFirstClickChallenge() && !GameManager::guideFirstUpgrade() &&
        !GameManager::guideFirstClickNewyearBeast() && !GameManager::guideFirstClickChallengeBoss() &&
        GameManager::guideFirstClickGrade())
      mGradeFingerHint = engine::Ref<engine::Node>(&GameManager::ShowFingerHint(grade));
    if (grades.HasNoGetReward())
      if (auto image = vvgradeImage()) ShowDotHint(*image, false, true);
  } else {
    SetOpen(grade, false, kGradeLocked, kGradeOpen);
  }

  ShopManager& shop = ShopManager::Instance();
  // Dots and discount badges go only on open buttons, so a locked garage never advertises an item.
  if (shop.purchasableMotorcycle() && IsOpen(motor)) ShowDotHint(motor, false, false);
  if (shop.purchasableWeapon() && IsOpen(weapon)) ShowDotHint(weapon, true, false);
  if (shop.discountMotorcycle() && IsOpen(motor))
    if (auto badge = vvmotorDiscount()) ShowDiscount(*badge);
  if (shop.discountWeapon() && IsOpen(weapon))
    if (auto badge = vvweaponDiscount()) ShowDiscount(*badge);
}

void BottomLayer::ShowDotHint(engine::Node& parent, bool left, bool isGrade) {
  auto load = HalvikUtils::GetTempHandle(kDotHintLayout);
  // The layout arrives later, so the parent is held by a handle and tested again before the dot is
  // attached.
  load->OnCompleted([target = engine::Ref<engine::Node>(&parent), left,
                     isGrade](engine::AssetLoad<engine::ObjectTemplate>& done) {
    if (!done.result() || !target) return;
    engine::Node& dot = engine::Templates::Instantiate(*done.result(), target.get());
    // OnGetGradeReward finds the dot by this name.
    dot.SetName(kDotHintName);
    auto* rect = dot.Get<engine::ui::Rect>();
    if (!rect) return;
    if (left) {
      // Moves the anchor to the top left corner and mirrors the offset, so an x of -12 becomes 12
      // and the dot stays as far from that edge as before.
      rect->SetAnchors({0, 1}, {0, 1});
      engine::Vector2 position = rect->anchoredPosition();
      rect->SetAnchoredPosition({-position.x, position.y});
    }
    // Added to the offset already there, so it works for a dot on either side.
    if (isGrade) rect->SetAnchoredPosition(rect->anchoredPosition() + engine::Vector2(10, 10));
  });
}

void BottomLayer::HideAds() {
  if (PublishSettingData::channelType() == ChannelType::QuarnelWeixinMini) SDKControllerBase::HideAllAds();
}

void BottomLayer::FullPageAdOnWexley() {
  if (PublishSettingData::channelType() == ChannelType::Wexley) SDKController::ShowFullPageAd(1);
}

void BottomLayer::OnClickMotor() {
  // Tested before anything else, so a click that goes nowhere shows no ad and is not tracked.
  if (currentScene == "MotorcycleScene") return;
  FullPageAdOnWexley();
  HideAds();
  SDKControllerBase::Track(TrackData::TrackType::onClickMotor);
  GameManager::TrackClickButton(GameManager::eTrackClickButtonType::motor);
  ShopManager& shop = ShopManager::Instance();
  // The sale item is offered first only on the day's first visit; the garage stamps the day at creation.
  if (MotorcycleScene::lastEnterDays() != GameManager::nowDay()) MotorcycleScene::selected = shop.discountMotorcycle();
  // Fills in only when nothing is selected: a choice from an earlier visit the same day is kept,
  // and with no sale item the purchasable one is used.
  if (!MotorcycleScene::selected) MotorcycleScene::selected = shop.purchasableMotorcycle();
  LoadingScene::GotoScene("MotorcycleScene", "LoadingScene");
}

void BottomLayer::OnClickWeapon() {
  if (currentScene == "WeaponScene") return;
  FullPageAdOnWexley();
  HideAds();
  SDKControllerBase::Track(TrackData::TrackType::onClickWeapon);
  GameManager::TrackClickButton(GameManager::eTrackClickButtonType::weapon);
  ShopManager& shop = ShopManager::Instance();
  // Follows the same rule as OnClickMotor, with the weapon scene keeping its own day and
  // selection.
  if (WeaponScene::lastEnterDays() != GameManager::nowDay()) WeaponScene::selected = shop.discountWeapon();
  if (!WeaponScene::selected) WeaponScene::selected = shop.purchasableWeapon();
  LoadingScene::GotoScene("WeaponScene", "LoadingScene");
}

void BottomLayer::OnClickGrade() {
  if (currentScene == "GradeRewardScene") return;
  FullPageAdOnWexley();
  SDKControllerBase::Track(TrackData::TrackType::onClickGrade);
  if (mGradeFingerHint) engine::Destroy(mGradeFingerHint.get());
  HideAds();
  // Turns the guide off for good once used, so OnStart does not show the finger again.
  GameManager::SetGuideFirstClickGrade(false);
  LoadingScene::GotoScene("GradeRewardScene", "LoadingScene");
}

void BottomLayer::OnClickHome() {
  if (currentScene == "GameScene") return;
  FullPageAdOnWexley();
  HideAds();
  SDKControllerBase::Track(TrackData::TrackType::onClickHome);
  GameScene::Enter(GameScene::SceneMode::normal, false);
}

void BottomLayer::OnGetGradeReward(int) {
  // The dot stays while at least one reward is still waiting to be collected.
  if (PlayerGamingGradeData::Ins().HasNoGetReward()) return;
  // The dot is hidden rather than destroyed, and is absent if its layout has not arrived or no
  // reward was waiting at the start.
  if (auto image = vvgradeImage())
    if (engine::Node* dot = image->Find(kDotHintName)) dot->SetActive(false);
}

HALVIK_COMPONENT(BottomLayer, engine::fields::None());

}  // namespace halvik
