/*
 * Forwards pointer events to the enclosing scroll view and then to its own listeners, while
 * touched_ tracks whether the press can still become a click. A press sets the flag, a drag clears
 * it, and a release clicks only if it is still set.
 */
#include "framework/scroll_rect_drag.h"

#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/tween/tween.h"
#include "framework/sample_sound_2d.h"

namespace halvik {

void ScrollRectDrag::OnStart() {
  // The drag and press handlers use this reference without a check, so the node needs a scroll
  // view among its parents.
  scrollView_ = engine::Ref<engine::ui::ScrollView>(node().GetInParent<engine::ui::ScrollView>());
}

void ScrollRectDrag::Touch() {
  if (touched_) return;
  if (canvasGroup) {
    // Stops a fade still running, so that two tweens do not drive the same group.
    engine::Tween::Kill(*canvasGroup);
    engine::Tween::Fade(*canvasGroup, 0.3f, 0.1f).SetEase(engine::Ease::Linear).SetUpdate(true);
  }
  touched_ = true;
}

void ScrollRectDrag::Untouch() {
  if (!touched_) return;
  if (canvasGroup) {
    engine::Tween::Kill(*canvasGroup);
    engine::Tween::Fade(*canvasGroup, 1, 0.1f).SetEase(engine::Ease::Linear).SetUpdate(true);
  }
  touched_ = false;
}

void ScrollRectDrag::OnPointerDown(Data& eventData) {
  scrollView_->OnInitializePotentialDrag(eventData);
  onPointerDown.Invoke(eventData);
  Touch();
}

void ScrollRectDrag::OnBeginDrag(Data& eventData) {
  // Clearing the flag here makes the later OnPointerUp return early, which is how a scroll avoids
  // clicking.
  Untouch();
  scrollView_->OnBeginDrag(eventData);
  onBeginDrag.Invoke(eventData);
}

void ScrollRectDrag::OnDrag(Data& eventData) {
  scrollView_->OnDrag(eventData);
  onDrag.Invoke(eventData);
}

void ScrollRectDrag::OnEndDrag(Data& eventData) {
  scrollView_->OnEndDrag(eventData);
  onEndDrag.Invoke(eventData);
}

void ScrollRectDrag::OnPointerUp(Data&) {
  if (!touched_) return;
  onClick.Invoke();
  if (!SoundKey.empty()) SampleSound2D::PlayEffect(SoundKey);
  // Runs last, as it clears the flag tested above and fades the group back to 1.
  Untouch();
}

namespace {

const engine::FieldList& ScrollRectDragFields() {
  static const engine::FieldList list{
      engine::fields::ReadOnly("SoundKey", &ScrollRectDrag::SoundKey),
      engine::fields::ComponentRef("canvasGroup", &ScrollRectDrag::canvasGroup),
  };
  return list;
}

}  // namespace

HALVIK_COMPONENT(ScrollRectDrag, ScrollRectDragFields());

}  // namespace halvik
