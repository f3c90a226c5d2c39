#pragma once
// The press button of every screen. Pressed, it fades to 0.3 alpha and gives a light haptic pulse; slid
// off it fades back and slid on again fades out again; released while pressed and under the finger it
// raises onClick, then onClickWithSender, plays the click sound "1012" (unless NeedClickUpSound is off)
// and gives a medium pulse. A disabled button (node or component) shows 0.6 alpha. An advertising
// button (adTrack not 0) reports one impression 0.6 s of unscaled time after each enabling. Fades run
// on unscaled time.

#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_data.h"
#include "progression/ad_types.h"

namespace halvik {

class CustomButton : public engine::Component,
                     public engine::ui::IPointerDownHandler,
                     public engine::ui::IPointerUpHandler,
                     public engine::ui::IBeginDragHandler,
                     public engine::ui::IDragHandler,
                     public engine::ui::IEndDragHandler {
 public:
  static constexpr float kImpressionDelay = 0.6f;
  static constexpr const char* kClickSound = "1012";

  // The advertising placement the button offers; none for ordinary buttons.
  eAdsTag adTrack = eAdsTag::none;
  engine::Event<> onClick;
  engine::Event<CustomButton&> onClickWithSender;
  bool NeedClickUpSound = true;

  // Where impressions go; GameManager::TrackAd unless a test listens instead.
  static std::function<void(eTrackAdBehavior, eAdsTag, const std::string&)> trackAd;

  void SetAdsTag(eAdsTag tag);
  // Whether the node under the pointer is the pressed node or lies below it.
  bool IsInButton(const engine::ui::PointerEventData& eventData) const;
  bool touched() const { return touched_; }
  engine::ui::CanvasGroup* canvasGroup() const { return canvasGroup_.get(); }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void OnPointerDown(engine::ui::PointerEventData& eventData) override;
  void OnPointerUp(engine::ui::PointerEventData& eventData) override;
  void OnBeginDrag(engine::ui::PointerEventData& eventData) override;
  void OnDrag(engine::ui::PointerEventData& eventData) override;
  void OnEndDrag(engine::ui::PointerEventData& eventData) override;

 private:
  void Touch();
  void Untouch();

  float impressionDelay_ = kImpressionDelay;
  bool impressionDone_ = false;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup_;
  bool touched_ = false;
};

}  // namespace halvik
