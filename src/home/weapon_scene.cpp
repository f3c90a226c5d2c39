/*
 * Runs the weapon garage, where one index into the shop's weapon list decides what is on show and
 * ResetPreview rebuilds the model, arrows, tag, name and lock from it. Arrow clicks reach it
 * through SetSelectIndex and swipes set the index directly. Buying, trying and upgrading happen in
 * the property page, whose events come back here to lift the lock or refresh the name. Browsing
 * alone changes no selection: the weapon on show is stored as the selected one when play is
 * pressed.
 */
#include "home/weapon_scene.h"

#include <cmath>
#include <memory>

#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/screen.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_data.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/halvik_utils.h"
#include "framework/loading_scene.h"
#include "framework/panex_event.h"
#include "framework/resource_collector.h"
#include "framework/sample_sound_2d.h"
#include "framework/token_box.h"
#include "home/equipment_features.h"
#include "home/gem_get_box.h"
#include "home/shop_tag.h"
#include "home/shop_weapon_item_property_page.h"
#include "home/tip_features_panel.h"
#include "platform/halvik_application.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/shop_data.h"
#include "progression/shop_manager.h"

namespace halvik {

using TrackType = TrackData::TrackType;

// Gives 0 while no visit has been stored.
int WeaponScene::lastEnterDays() { return SDKControllerBase::GetInt(kLastEnterDaysKey, 0); }

void WeaponScene::SetLastEnterDays(int day) {
  SDKControllerBase::SetInt(kLastEnterDaysKey, day);
  engine::Prefs::Save();
}

void WeaponScene::OnCreate() {
  SceneBase::OnCreate();
  GameManager::LocaliseTexts(node());

  // ResetPreview uses both this tag box and the property page without a null check, so both must
  // exist before the first selection below.
  mShopTagBox = engine::Ref<ShopTag>(&ShopTag::Create(vvtagBox().get()));
  vvleftArrow_CustomButton()->onClick.Add(this, &WeaponScene::OnClickLeft);
  vvrightArrow_CustomButton()->onClick.Add(this, &WeaponScene::OnClickRight);
  engine::Tween::AnchorPosX(*vvgoback_Rect(), 0, 0.6f).SetEase(engine::Ease::OutBounce);
  vvgoback_CustomButton()->onClick.Add(this, &WeaponScene::OnClickGoback);

  ShopWeaponItemPropertyPage& panel = ShopWeaponItemPropertyPage::Create(vvBottomPage().get());
  mShopWeaponItemAttributePanel = engine::Ref<ShopWeaponItemPropertyPage>(&panel);
  panel.onClickPlay.Add(*this, [this] { OnClickPlay(); });
  panel.onGemBuyFailed.Add(*this, [this] { OnGemBuyFailed(); });
  panel.onGemBuyOK.Add(*this, [this] { OnGemBuySuccess(); });
  panel.onAdsBuyOK.Add(*this, [this] { OnAdsBuySuccess(); });
  panel.onUpgraded.Add(*this, [this](ShopData* item) { OnUpgraded(item); });
  panel.onWeaponTrail.Add(*this, [this] { OnWeaponTrail(); });

  ShopManager& shop = ShopManager::Instance();
  mCount = static_cast<int>(shop.weapons.size());
  // A weapon requested through the static field wins over the one already selected in the shop.
  ShopDataWeapon* first = selected ? selected : shop.selectedWeapon();
  // With no weapon, or with an index outside the list, mSelectIndex stays 0 and no preview is
  // built here.
  if (first && first->index >= 0 && first->index < mCount) {
    mSelectIndex = first->index;
    ResetPreview();
  }
  // The field is static and would outlive this scene, so a request left in place would decide the
  // first weapon of the next visit too.
  selected = nullptr;

  TokenBox::Create(*vvCanvas());
  // The stands bob, not the models, so a model placed on one later moves with it. Each tween rises
  // 0.15 in 3 seconds and then plays backwards, which makes a full cycle of 6 seconds.
  for (engine::Node* stand : {vvWeaponRoot().get(), vvGunRoot().get()})
    engine::Tween::LocalMoveY(*stand, 0.15f, 3)
        .SetRelative()
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
  // Only the press is bound here; it adds the drag handler for each touch.
  vvFullScreenEvent_PanexEvent()->onPointerDown.Add(this, &WeaponScene::OnTouchScreenBegin);
  SetLastEnterDays(GameManager::nowDay());

  if (PublishSettingData::channelType() != ChannelType::QuarnelWeixinMini) {
    SDKControllerBase::ShowNativeAd(0);
  } else {
    SDKControllerBase::ShowNativeAd(2);
    SDKControllerBase::ShowNativeAd(3);
    SDKController::ShowFullPageAd(1);
  }
}

void WeaponScene::OnUpdate() {
  // The back key is ignored while a scene is loading, so it cannot ask for a second change of
  // scene on top of the first.
  if (!LoadingScene::Loading && engine::Input::GetKeyUp(engine::kBackKey)) Back();
}

void WeaponScene::SetSelectIndex(int value) {
  // A step past either end is dropped: at index 0 the left arrow asks for -1, and the preview
  // stays as it is.
  if (value < 0 || value >= mCount) return;
  mSelectIndex = value;
  ResetPreview();
}

// Checks the index against the live list rather than mCount, and gives null when it falls outside.
ShopDataWeapon* WeaponScene::shown() const {
  const auto& list = ShopManager::Instance().weapons;
  return mSelectIndex >= 0 && mSelectIndex < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(mSelectIndex)]
                                                                           : nullptr;
}

void WeaponScene::ResetPreview() {
  // The record of the locked look belongs to the model going away.
  darkening.Forget();
  // The old model goes at once, before the new one is made, so the two never stand there together.
  if (mLastWeaponObject) engine::DestroyImmediate(mLastWeaponObject.get());
  // Cleared so that, if no new model can be made, the lock step below finds an empty reference.
  mLastWeaponObject = {};
  ShopDataWeapon* weapon = shown();
  if (!weapon) return;
  const WeaponTemplate& row = *weapon->template_;
  const bool stick = row.type == WeaponType::stick;
  engine::Node& stand = stick ? *vvWeaponRoot() : *vvGunRoot();
  if (row.sound) SampleSound2D::PlayEffect(row.sound->key);

  const std::string path = row.prefabPath.empty() ? std::string(kFallbackModel) : row.prefabPath;
  // A model that was not preloaded is logged and left out, but the panel, arrows, name and lock
  // are still updated for the weapon.
  if (std::shared_ptr<engine::ObjectTemplate> original = ResourceCollector::GetWeapon(path)) {
    engine::Node& model = HalvikUtils::Instantiate(*original, &stand, engine::Vector3::zero,
                                                   engine::Quaternion::identity, engine::Vector3::one);
    mLastWeaponObject = engine::Ref<engine::Node>(&model);
    if (stick) {
      // Starts from nothing so that the OutBack ease can grow the model slightly past full size
      // and settle at 1.
      model.SetLocalScale(engine::Vector3::zero);
      engine::Tween::Scale(model, 1, 0.3f).SetEase(engine::Ease::OutBack);
      // FastBeyond360 makes the tween travel the full 360 degrees, where a shortest-way rotation
      // would not move at all. Linear easing keeps the speed even where one 3-second turn joins
      // the next.
      engine::Tween::LocalRotate(model, {0, 0, 360}, 3, engine::RotateMode::FastBeyond360)
          .SetEase(engine::Ease::Linear)
          .SetLoops(-1);
    } else {
      GameManager::PlayFlash(model);
    }
  } else {
    engine::Log::Error("WeaponScene: the model '" + path + "' was not preloaded");
  }

  mShopWeaponItemAttributePanel->SetShopData(weapon);
  // With 5 weapons, index 0 hides the left arrow and index 4 hides the right one.
  vvleftArrow()->SetActive(mSelectIndex > 0);
  vvrightArrow()->SetActive(mSelectIndex < mCount - 1);
  mShopTagBox->SetShopData(weapon);
  vvname()->Get<engine::ui::Text>()->SetText(weapon->name());
  SampleSound2D::PlayEffect("1012");
  // An index of -1 marks a weapon without an in-app purchase, which shows the normal room instead.
  const bool iap = weapon->getIAPIndex != -1;
  vvNormalRoom()->SetActive(!iap);
  vvIapRoom()->SetActive(iap);

  // The weapon on trial counts as unlocked although it is not owned.
  const bool locked = !weapon->getted && weapon != GameManager::nowTrailWeaponData;
  // Darkening works on the new model, so it has to come after the instantiation; the lock itself
  // shows even without a model.
  if (locked && mLastWeaponObject) darkening.Darken(*mLastWeaponObject, true);
  vvLock()->SetActive(locked);
}

// Lifts the locked look from the model in place. Calling ResetPreview instead would recreate the
// model and replay its sounds and entry animation.
void WeaponScene::ShowUnlock() {
  darkening.Reveal();
  vvLock()->SetActive(false);
}

void WeaponScene::OnClickLeft() {
  SDKControllerBase::Track(TrackType::onClickWeaponLeft);
  SetSelectIndex(mSelectIndex - 1);
}

void WeaponScene::OnClickRight() {
  SDKControllerBase::Track(TrackType::onClickWeaponRight);
  SetSelectIndex(mSelectIndex + 1);
}

void WeaponScene::OnClickPlay() {
  SDKControllerBase::Track(TrackType::onClickWeaponPlay);
  // Stored before the load is requested, so that the next scene can find the choice.
  if (ShopDataWeapon* weapon = shown()) ShopManager::Instance().SetSelectedWeapon(weapon);
  LoadingScene::GotoScene("GameScene", "LoadingScene");
}

void WeaponScene::OnClickGoback() { Back(); }

void WeaponScene::Back() {
  SDKControllerBase::Track(TrackType::onClickWeaponGoBack);
  LoadingScene::GotoScene("GameScene", "LoadingScene");
}

void WeaponScene::OnGemBuyFailed() {
  SDKControllerBase::Track(TrackType::onClickWeaponBuy);
  // The page is hidden by alpha, which leaves its node active, and the popup's callback brings it
  // back. The callback holds a checked reference because the scene may be gone by the time it
  // runs.
  vvBottomPage()->Get<engine::ui::CanvasGroup>()->SetAlpha(0);
  GemGetBox::Create(vvLayerPopup().get(), [self = engine::Ref<WeaponScene>(this)] {
    if (self) self->vvBottomPage()->Get<engine::ui::CanvasGroup>()->SetAlpha(1);
  });
}

void WeaponScene::OnGemBuySuccess() {
  SDKControllerBase::Track(TrackType::onClickWeaponBuy);
  ShowUnlock();
}

void WeaponScene::OnAdsBuySuccess() {
  SDKControllerBase::Track(TrackType::onClickWeaponBuy);
  ShowUnlock();
}

void WeaponScene::OnWeaponTrail() { ShowUnlock(); }

void WeaponScene::OnUpgraded(ShopData* item) {
  SDKControllerBase::Track(TrackType::onClickWeaponUpgrade);
  vvname()->Get<engine::ui::Text>()->SetText(item->name());
  GameManager::PlayITOEffect("levelup", vvupgradeEffectRoot().get(), 2);
  SampleSound2D::PlayEffect("1013");
  // Equality, not "at least", makes the tip appear on the upgrade that reaches the unlock level
  // and not on those after it.
  if (item->level == GameManager::config->constant->Equipment_unLock_FeaturesLevel && HasFeature(*item))
    TipFeaturesPanel::Show(vvLayerPopup().get(), *item);
}

void WeaponScene::OnTouchScreenBegin(engine::ui::PointerEventData& data) {
  mLastTouchScreenPosX = data.position.x;
  PanexEvent* surface = vvFullScreenEvent_PanexEvent();
  // A press that ended without a full swipe leaves the handler attached. Removing it first keeps
  // one handler, so a drag is not handled twice.
  surface->onDrag.Remove(this, &WeaponScene::OnDragScreen);
  surface->onDrag.Add(this, &WeaponScene::OnDragScreen);
}

void WeaponScene::OnDragScreen(engine::ui::PointerEventData& data) {
  // Converts pixels to canvas units so the swipe distance does not depend on screen resolution. On
  // a canvas 1080 wide shown on 540 pixels the factor is 2: a drag of 64 pixels gives 128 and is
  // still ignored, while 65 gives 130 and counts.
  const float canvasPerPixel = vvCanvas_Rect()->rect().width / static_cast<float>(engine::Screen::width());
  const float dx = (data.position.x - mLastTouchScreenPosX) * canvasPerPixel;
  if (std::fabs(dx) <= 128) return;
  // Dragging to the right brings the previous weapon, dragging to the left the next.
  const int to = mSelectIndex + (dx > 0 ? -1 : 1);
  if (to >= 0 && to < mCount) {
    mSelectIndex = to;
    ResetPreview();
  }
  // Detaching here limits a touch to one switch, however far the finger goes on; the next press
  // attaches the handler again. This and the haptic tap also happen at the ends of the list, where
  // the weapon stays the same.
  vvFullScreenEvent_PanexEvent()->onDrag.Remove(this, &WeaponScene::OnDragScreen);
  if (HalvikApplication* app = ProgressionServices::application)
    app->TapticImpact(HalvikApplication::TapticImpactType::Medium);
}

PanexEvent* WeaponScene::vvFullScreenEvent_PanexEvent() { return vvFullScreenEvent()->Get<PanexEvent>(); }
CustomButton* WeaponScene::vvleftArrow_CustomButton() { return vvleftArrow()->Get<CustomButton>(); }
CustomButton* WeaponScene::vvrightArrow_CustomButton() { return vvrightArrow()->Get<CustomButton>(); }
CustomButton* WeaponScene::vvgoback_CustomButton() { return vvgoback()->Get<CustomButton>(); }

HALVIK_COMPONENT(WeaponScene, engine::fields::None());

}  // namespace halvik
