/*
 * Turns pointer events into a press state with fades, haptic pulses and click events, and counts
 * down to one advertising report. Pointer-down and drag events go through Touch and Untouch, which
 * act only when touched_ changes, so a stream of drag events starts no repeated fade or pulse.
 * OnPointerUp raises the click only while touched_ is set. OnCreate has to fill canvasGroup_
 * before OnEnable or a press dereferences it.
 */
#include "framework/custom_button.h"

#include "engine/reset_registry.h"
#include "engine/scene.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "framework/sample_sound_2d.h"
#include "platform/halvik_application.h"
#include "progression/game_services.h"

namespace halvik {

namespace {

void Haptic(HalvikApplication::TapticImpactType type) {
  if (auto* platform = engine::Scenes::FindFirst<HalvikApplication>()) platform->TapticImpact(type);
}

// Killing the running fade first keeps two tweens from driving the same alpha, as when a press is
// released before its 0.1 s fade ends.
void FadeTo(engine::ui::CanvasGroup& group, float alpha) {
  engine::Tween::Kill(group);
  engine::Tween::Fade(group, alpha, 0.1f).SetEase(engine::Ease::Linear).SetUpdate(true);
}

}  // namespace

void CustomButton::OnCreate() {
  auto* group = node().Get<engine::ui::CanvasGroup>();
  canvasGroup_ = engine::Ref<engine::ui::CanvasGroup>(group ? group : &node().Add<engine::ui::CanvasGroup>());
}

void CustomButton::OnEnable() {
  engine::Tween::Kill(*canvasGroup_);
  canvasGroup_->SetAlpha(1);
  touched_ = false;
  impressionDelay_ = kImpressionDelay;
  impressionDone_ = false;
}

void CustomButton::OnDisable() {
  if (!canvasGroup_) return;
  engine::Tween::Kill(*canvasGroup_);
  canvasGroup_->SetAlpha(0.6f);
  // With touched_ cleared, a release that arrives after disabling raises no click.
  touched_ = false;
}

std::function<void(eTrackAdBehavior, eAdsTag, const std::string&)> CustomButton::trackAd = &GameServices::TrackAd;

namespace {
const engine::ResetRegistration kReset("CustomButton", [] { CustomButton::trackAd = &GameServices::TrackAd; });
}  // namespace

void CustomButton::SetAdsTag(eAdsTag tag) {
  adTrack = tag;
  impressionDelay_ = kImpressionDelay;
  impressionDone_ = false;
}

void CustomButton::OnUpdate() {
  if (impressionDone_) return;
  // With frames of 0.25 s the delay runs 0.35, 0.10, -0.15, so the report goes out in the third
  // frame.
  impressionDelay_ -= engine::Time::unscaledDelta();
  if (impressionDelay_ >= 0) return;
  // Set even without a tag, so assigning adTrack directly after this point reports nothing until
  // SetAdsTag or OnEnable restarts the countdown.
  impressionDone_ = true;
  if (adTrack != eAdsTag::none && trackAd) trackAd(eTrackAdBehavior::gt_ad_button_show, adTrack, "");
}

bool CustomButton::IsInButton(const engine::ui::PointerEventData& eventData) const {
  const engine::Node* pressed = eventData.pressNode.get();
  if (!pressed) return false;
  for (const engine::Node* at = eventData.hitNode.get(); at; at = at->parent())
    if (at == pressed) return true;
  return false;
}

void CustomButton::Touch() {
  if (touched_) return;
  FadeTo(*canvasGroup_, 0.3f);
  Haptic(HalvikApplication::TapticImpactType::Light);
  touched_ = true;
}

void CustomButton::Untouch() {
  if (!touched_) return;
  FadeTo(*canvasGroup_, 1);
  touched_ = false;
}

void CustomButton::OnPointerDown(engine::ui::PointerEventData&) { Touch(); }

void CustomButton::OnPointerUp(engine::ui::PointerEventData&) {
  if (touched_) {
    onClick.Invoke();
    onClickWithSender.Invoke(*this);
    if (NeedClickUpSound) SampleSound2D::PlayEffect(kClickSound);
    Haptic(HalvikApplication::TapticImpactType::Medium);
  }
  // If a click handler disabled the button and OnDisable has already run, touched_ is false here
  // and the 0.6 alpha stays.
  Untouch();
}

void CustomButton::OnBeginDrag(engine::ui::PointerEventData&) {}

void CustomButton::OnDrag(engine::ui::PointerEventData& eventData) {
  if (IsInButton(eventData)) {
    Touch();
  } else {
    Untouch();
  }
}

void CustomButton::OnEndDrag(engine::ui::PointerEventData&) {}

namespace {

const engine::FieldList& CustomButtonFields() {
  static const engine::FieldList list{
      engine::fields::ReadOnly("adTrack", &CustomButton::adTrack),
      engine::fields::ReadOnly("NeedClickUpSound", &CustomButton::NeedClickUpSound),
  };
  return list;
}

}  // namespace

HALVIK_COMPONENT(CustomButton, CustomButtonFields());

}  // namespace halvik
