/*
 * Runs the garage screen by rebuilding one preview whenever the chosen position changes. The
 * arrows go through the bounds check in SetSelectIndex, a swipe checks its own bounds, and both
 * end in RefreshPreview, which brings the model, name, tag, item panel, arrows and lock into line
 * with mSelectIndex. Purchases and trials come back as events from the item panel and lift the
 * lock from the model already standing there. OnCreate has to build the panel and the tag before
 * the first RefreshPreview, because that method uses both.
 */
#include "home/motorcycle_scene.h"

#include <cmath>

#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/input/input.h"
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
#include "framework/loading_scene.h"
#include "framework/panex_event.h"
#include "framework/sample_sound_2d.h"
#include "framework/token_box.h"
#include "home/equipment_features.h"
#include "home/gem_get_box.h"
#include "home/preview_motorcycle.h"
#include "home/shop_motor_item_property_page.h"
#include "home/shop_tag.h"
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

// With no stored visit this gives 0.
int MotorcycleScene::lastEnterDays() { return SDKControllerBase::GetInt(kLastEnterDaysKey, 0); }

void MotorcycleScene::SetLastEnterDays(int day) {
  SDKControllerBase::SetInt(kLastEnterDaysKey, day);
  engine::Prefs::Save();
}

void MotorcycleScene::OnCreate() {
  SceneBase::OnCreate();
  GameManager::LocaliseTexts(node());

  shopTag = engine::Ref<ShopTag>(&ShopTag::Create(vvtagBox().get()));
  ShopMotorItemPropertyPage& panel = ShopMotorItemPropertyPage::Create(vvBottomPage().get());
  shopMotorItemAttributePanel = engine::Ref<ShopMotorItemPropertyPage>(&panel);
  panel.onClickPlay.Add(*this, [this] { OnPressPlay(); });
  panel.onGemBuyFailed.Add(*this, [this] { OnGemBuyFailed(); });
  panel.onGemBuyOK.Add(*this, [this] { OnGemBuySuccess(); });
  panel.onAdsBuyOK.Add(*this, [this] { OnAdsBuySuccess(); });
  panel.onUpgraded.Add(*this, [this](ShopData* item) { OnUpgraded(item); });
  panel.onMotorTrail.Add(*this, [this] { OnMotorTrail(); });

  vvleftArrow_CustomButton()->onClick.Add(this, &MotorcycleScene::OnPressLeft);
  vvrightArrow_CustomButton()->onClick.Add(this, &MotorcycleScene::OnPressRight);
  engine::Tween::AnchorPosX(*vvgoback_Rect(), 0, 0.6f).SetEase(engine::Ease::OutBounce);
  vvgoback_CustomButton()->onClick.Add(this, &MotorcycleScene::OnPressGoback);

  // mCount must be set before the first preview, since the range check and the right arrow depend
  // on it. With 5 motorcycles, positions 0 to 4 pass; any other index leaves the stage without a
  // model.
  ShopManager& shop = ShopManager::Instance();
  mCount = static_cast<int>(shop.motorcycles.size());
  ShopDataMotorcycle* first = selected ? selected : shop.selectedMotorcycle();
  if (first && first->index >= 0 && first->index < mCount) {
    mSelectIndex = first->index;
    RefreshPreview();
  }
  // Being static it outlives the scene; if kept, it would override the motorcycle in use at the
  // next visit.
  selected = nullptr;

  TokenBox::Create(*vvCanvas());
  vvFullScreenEvent_PanexEvent()->onPointerDown.Add(this, &MotorcycleScene::OnTouchScreenDown);
  SetLastEnterDays(GameManager::nowDay());

  if (PublishSettingData::channelType() != ChannelType::QuarnelWeixinMini) {
    SDKControllerBase::ShowNativeAd(0);
  } else {
    SDKControllerBase::ShowNativeAd(2);
    SDKControllerBase::ShowNativeAd(3);
    SDKController::ShowFullPageAd(1);
  }
}

void MotorcycleScene::OnUpdate() {
  // Ignored while a scene is loading, so that the key cannot request a second load.
  if (!LoadingScene::Loading && engine::Input::GetKeyUp(engine::kBackKey)) Back();
}

void MotorcycleScene::SetSelectIndex(int value) {
  if (value < 0 || value >= mCount) return;
  mSelectIndex = value;
  RefreshPreview();
}

ShopDataMotorcycle* MotorcycleScene::shown() const {
  const auto& list = ShopManager::Instance().motorcycles;
  return mSelectIndex >= 0 && mSelectIndex < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(mSelectIndex)]
                                                                           : nullptr;
}

// The old model goes first, so a position that holds no motorcycle leaves an empty stage, while
// name, tag and arrows keep their former state.
void MotorcycleScene::RefreshPreview() {
  // The record of the locked look belongs to the model going away.
  darkening.Forget();
  if (lastPrevMotor) engine::DestroyImmediate(&lastPrevMotor->node());
  lastPrevMotor = {};
  ShopDataMotorcycle* motor = shown();
  if (!motor) return;
  shopMotorItemAttributePanel->SetShopData(motor);

  engine::Node& stage = *vvMotorRoot();
  // The drop moves the model within the stage, whereas a drag moves the stage itself, so the two
  // motions do not fight over one position.
  if (PreviewMotorcycle* model = PreviewMotorcycle::Create(*motor->template_, &stage)) {
    lastPrevMotor = engine::Ref<PreviewMotorcycle>(model);
    model->node().SetLocalPosition({0, 0.6f, 0});
    engine::Tween::LocalMove(model->node(), {0, 0, 0}, 0.6f).SetEase(engine::Ease::OutBounce);
  }
  // A spring-back from an earlier release may still be running and would go on moving the stage
  // after the reset.
  engine::Tween::Kill(stage);
  stage.SetLocalPosition({0, 0, 0});

  vvleftArrow()->SetActive(mSelectIndex > 0);
  vvrightArrow()->SetActive(mSelectIndex < mCount - 1);
  vvname()->Get<engine::ui::Text>()->SetText(motor->name());
  SampleSound2D::PlayEffect("1012");
  shopTag->SetShopData(motor);

  const bool iap = motor->getIAPIndex != -1;
  vvNormalRoom()->SetActive(!iap);
  vvIapRoom()->SetActive(iap);

  // A trial unlocks just the one motorcycle held in nowTrailMotorData. The lock mark appears even
  // if no model could be created.
  const bool locked = !motor->getted && motor != GameManager::nowTrailMotorData;
  if (locked && lastPrevMotor) darkening.Darken(lastPrevMotor->node(), false);
  vvLock()->SetActive(locked);
}

// Unlocks in place instead of calling RefreshPreview, so the model does not drop in again and the
// entry sound is not repeated.
void MotorcycleScene::ShowUnlock() {
  darkening.Reveal();
  vvLock()->SetActive(false);
}

void MotorcycleScene::OnPressLeft() {
  SDKControllerBase::Track(TrackType::onClickMotorcycleLeft);
  SetSelectIndex(mSelectIndex - 1);
}

void MotorcycleScene::OnPressRight() {
  SDKControllerBase::Track(TrackType::onClickMotorcycleRight);
  SetSelectIndex(mSelectIndex + 1);
}

void MotorcycleScene::OnPressPlay() {
  SDKControllerBase::Track(TrackType::onClickMotorcyclePlay);
  // Play makes the shown motorcycle the selected one before the load; Back leaves the selection as
  // it was.
  if (ShopDataMotorcycle* motor = shown()) ShopManager::Instance().SetSelectedMotorcycle(motor);
  LoadingScene::GotoScene("GameScene", "LoadingScene");
}

void MotorcycleScene::OnPressGoback() { Back(); }

void MotorcycleScene::Back() {
  SDKControllerBase::Track(TrackType::onClickMotorcycleGoBack);
  LoadingScene::GotoScene("GameScene", "LoadingScene");
}

void MotorcycleScene::OnGemBuyFailed() {
  SDKControllerBase::Track(TrackType::onClickMotorcycleBuy);
  vvBottomPage()->Get<engine::ui::CanvasGroup>()->SetAlpha(0);
  // The popup may outlive the scene, so the callback holds a Ref and restores the panel only if
  // the scene still exists.
  GemGetBox::Create(vvPopupLayer().get(), [self = engine::Ref<MotorcycleScene>(this)] {
    if (self) self->vvBottomPage()->Get<engine::ui::CanvasGroup>()->SetAlpha(1);
  });
}

void MotorcycleScene::OnGemBuySuccess() {
  SDKControllerBase::Track(TrackType::onClickMotorcycleBuy);
  ShowUnlock();
}

void MotorcycleScene::OnAdsBuySuccess() {
  SDKControllerBase::Track(TrackType::onClickMotorcycleBuy);
  ShowUnlock();
}

void MotorcycleScene::OnMotorTrail() { ShowUnlock(); }

void MotorcycleScene::OnUpgraded(ShopData* item) {
  SDKControllerBase::Track(TrackType::onClickMotorcycleUpgrade);
  vvname()->Get<engine::ui::Text>()->SetText(item->name());
  GameManager::PlayITOEffect("levelup", nullptr, 2);
  SampleSound2D::PlayEffect("1013");
  // Compared for equality so that the tip appears on the upgrade that reaches this level and not
  // on later ones.
  if (item->level == GameManager::config->constant->Equipment_unLock_FeaturesLevel && HasFeature(*item))
    TipFeaturesPanel::Show(vvPopupLayer().get(), *item);
}

// Drag and release are removed before they are added, because a new press can arrive while they
// are still registered: a release leaves them in place, and a second registration would run them
// twice.
void MotorcycleScene::OnTouchScreenDown(engine::ui::PointerEventData& data) {
  lastTouchScreenPosX = data.position.x;
  PanexEvent* surface = vvFullScreenEvent_PanexEvent();
  surface->onDrag.Remove(this, &MotorcycleScene::OnDragScreen);
  surface->onPointerUp.Remove(this, &MotorcycleScene::OnTouchScreenUp);
  surface->onDrag.Add(this, &MotorcycleScene::OnDragScreen);
  surface->onPointerUp.Add(this, &MotorcycleScene::OnTouchScreenUp);
}

// Both branches give 0.15 at the join (0.3 - 0.15 / 1), so the stage does not jump there. A raw
// value of 0.65 gives 0.3 - 0.15 / 1.5 = 0.2, the switching point in OnDragScreen. The sign is put
// back last, so both directions behave alike.
float MotorcycleScene::OffsetCurve(float raw) {
  const float a = std::fabs(raw);
  const float offset = a <= 0.15f ? a : 0.3f - 0.15f / (a + 1 - 0.15f);
  return raw < 0 ? -offset : offset;
}

// Works in canvas units, not pixels. On a canvas 1000 wide and a screen of 2000 pixels, a move of
// 400 pixels is 200 units, or 0.6 raw, which the curve turns into about 0.197, just short of a
// switch.
float MotorcycleScene::GetOffset(float pointerX) {
  const float canvasPerPixel = vvCanvas_Rect()->rect().width / static_cast<float>(engine::Screen::width());
  return OffsetCurve((pointerX - lastTouchScreenPosX) * canvasPerPixel * 0.003f);
}

void MotorcycleScene::OnDragScreen(engine::ui::PointerEventData& data) {
  const float x = GetOffset(data.position.x);
  engine::Node& stage = *vvMotorRoot();
  engine::Tween::Kill(stage);
  stage.SetLocalPosition({0, 0, x});
  if (std::fabs(x) <= 0.2f) return;
  const bool previous = x > 0 && mSelectIndex > 0;
  const bool next = x < 0 && mSelectIndex < mCount - 1;
  // At either end of the list the stage still follows the finger, but nothing switches and the
  // release springs it back.
  if (!previous && !next) return;
  // One press switches at most once: with the handlers gone, further movement does nothing until
  // the next pointer down. RefreshPreview then centres the stage, as the release handler no longer
  // will.
  StopSwipe();
  if (HalvikApplication* app = ProgressionServices::application)
    app->TapticImpact(HalvikApplication::TapticImpactType::Medium);
  mSelectIndex += previous ? -1 : 1;
  RefreshPreview();
}

void MotorcycleScene::OnTouchScreenUp(engine::ui::PointerEventData&) {
  engine::Node& stage = *vvMotorRoot();
  engine::Tween::Kill(stage);
  engine::Tween::LocalMove(stage, {0, 0, 0}, 0.3f).SetEase(engine::Ease::OutBounce);
}

// Leaves the pointer-down handler registered, since that is what arms the next swipe.
void MotorcycleScene::StopSwipe() {
  PanexEvent* surface = vvFullScreenEvent_PanexEvent();
  surface->onDrag.Remove(this, &MotorcycleScene::OnDragScreen);
  surface->onPointerUp.Remove(this, &MotorcycleScene::OnTouchScreenUp);
}

PanexEvent* MotorcycleScene::vvFullScreenEvent_PanexEvent() { return vvFullScreenEvent()->Get<PanexEvent>(); }
CustomButton* MotorcycleScene::vvleftArrow_CustomButton() { return vvleftArrow()->Get<CustomButton>(); }
CustomButton* MotorcycleScene::vvrightArrow_CustomButton() { return vvrightArrow()->Get<CustomButton>(); }
CustomButton* MotorcycleScene::vvgoback_CustomButton() { return vvgoback()->Get<CustomButton>(); }

HALVIK_COMPONENT(MotorcycleScene, engine::fields::None());

}  // namespace halvik
