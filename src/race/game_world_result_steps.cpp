/*
 * Carries out the visible steps shared by the result popups, on nodes and state that the caller
 * owns. StepResultBar works per frame and writes back the multiple on show, so the caller can pay
 * what the player sees, while the other functions act once per call.
 */
#include "race/game_world_result_steps.h"

#include "data/config_enums.h"
#include "engine/math/vector.h"
#include "engine/text/format.h"
#include "engine/time.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect.h"
#include "framework/halvik_utils.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"

namespace halvik {

void DropInResultTitle(engine::Node& panel, engine::Node& title) {
  title.SetLocalScale(engine::Vector3::zero);
  if (engine::Node* circle = HalvikUtils::FindNodeByName(&panel, "circle"))
    if (auto* rect = circle->Get<engine::ui::Rect>()) {
      rect->SetAnchoredPosition(engine::Vector2(rect->anchoredPosition().x, 1200));
      // The drop takes 0.3 s and the popup may be destroyed meanwhile, so the callback holds a Ref
      // and tests it instead of keeping the bare reference.
      engine::Ref<engine::Node> titleRef(&title);
      engine::Tween::AnchorPosY(*rect, 560, 0.3f).SetEase(engine::Ease::OutBounce).OnComplete([titleRef] {
        if (titleRef) engine::Tween::Scale(*titleRef, 1.0f, 0.3f).SetEase(engine::Ease::OutBounce);
      });
    }
}

void ShowResultBanner() {
  if (PublishSettingData::NowChannelHasShare())
    SDKControllerBase::HideBannerAd(false);
  else if (PublishSettingData::channelType() != ChannelType::QuarnelWeixinMini)
    SDKControllerBase::ShowBannerAd(false);
}

void StepResultBar(MultipleSliderMotion& motion, const MultipleSliderZones& zones, int base, int& multiple,
                   engine::ui::Slider* bar, engine::ui::Image* arrow, engine::ui::Text* multipleText,
                   engine::ui::Text* payout) {
  if (!bar) return;
  const float value = motion.Step(bar->value(), engine::Time::delta());
  bar->SetValue(value);
  const MultipleSliderZone zone = ZoneOf(zones, value);
  multiple = zone.multiple;
  // Stored after the move, so it speeds up the next frame: entering the centre zone raises travel
  // from 0.65 to 0.75 per second at the default speed.
  motion.sliderSpeedUp = zone.speedUp;
  arrow->SetColor(zone.arrowColor);
  multipleText->SetText(engine::Format("x{0}", multiple));
  payout->SetText(GameManager::KM(base * multiple));
}

void ShowNextLevelAdMarks(bool isOn, float& labelPosX, engine::Node* label, engine::Node* mask, engine::Node* ad,
                          engine::Node* multi) {
  // A layout made this frame places its nodes at the first layout pass; read that placement now.
  if (auto* rect = label->Get<engine::ui::Rect>()) rect->anchoredPosition();
  // Zero means not stored yet. Later calls must not read the position again, since switching the
  // marks off moves the label to x 0.
  if (labelPosX == 0) labelPosX = label->localPosition().x;
  label->SetLocalPosition(engine::Vector3(isOn ? labelPosX : 0, label->localPosition().y, 0));
  mask->SetActive(isOn);
  ad->SetActive(isOn);
  multi->SetActive(isOn);
}

}  // namespace halvik
