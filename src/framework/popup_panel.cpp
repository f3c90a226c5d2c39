/*
 * Sets each animated node to its starting state and launches the tweens that bring it to rest,
 * then handles closing. The tweens run independently of each other, and creation does not wait for
 * them.
 */
#include "framework/popup_panel.h"

#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect.h"
#include "framework/halvik_utils.h"

namespace halvik {

void PopupPanel::OnCreate() {
  using engine::Tween;
  if (auto* bg = HalvikUtils::FindComponent<engine::ui::Image>(&node(), "bg")) {
    // The dimmer starts at alpha 0.3, and the tween takes it to 0.7 in half a second.
    bg->SetColor(engine::Color(0.04f, 0.04f, 0.08f, 0.3f));
    Tween::Fade(*bg, 0.7f, 0.5f).SetEase(engine::Ease::Linear).SetUpdate(true);
  }
  if (engine::Node* frame = HalvikUtils::FindNodeByName(&node(), "frame")) {
    // A layout just made places its nodes at their first layout pass; taking that placement now keeps
    // the drop-in offset below from being overwritten by it.
    if (auto* rect = frame->Get<engine::ui::Rect>()) rect->anchoredPosition();
    // The frame starts 150 units up and tilted; both tweens below bring it to zero, so its resting
    // local height is 0.
    frame->SetLocalPosition(engine::Vector3(0, 150, 0));
    frame->SetLocalEulerAngles(engine::Vector3(30, 30, 0));
    Tween::LocalRotate(*frame, engine::Vector3(0, 0, 0), 0.5f).SetEase(engine::Ease::OutBounce).SetUpdate(true);
    Tween::LocalMoveY(*frame, 0, 0.5f).SetEase(engine::Ease::OutBounce).SetUpdate(true);
  }
  std::vector<engine::Node*> placements = popupTransforms();
  for (std::size_t i = 0; i < placements.size(); ++i) {
    // A null entry is skipped but keeps its time slot: index 2 still starts at 0.6 s and finishes
    // at 0.9 s.
    if (!placements[i]) continue;
    // Scaled to zero at once, so that a placement stays invisible while it waits for its delay.
    placements[i]->SetLocalScale(engine::Vector3::zero);
    Tween::Scale(*placements[i], 1.0f, 0.3f)
        .SetEase(engine::Ease::OutBack)
        .SetDelay(static_cast<float>(i) * 0.3f)
        .SetUpdate(true);
  }
  hidePage_ = engine::Ref<engine::Node>(HalvikUtils::FindNodeByName(&node(), "HidePage"));
  if (hidePage_) hidePage_->SetActive(true);
}

void PopupPanel::Close() {
  if (hidePage_) hidePage_->SetActive(false);
  engine::Destroy(node());
  // Listeners are notified after destruction was requested, so this relies on the component
  // outliving the Destroy call.
  if (onClose.HasListeners()) onClose.Invoke();
}

HALVIK_COMPONENT(PopupPanel, engine::fields::None());

}  // namespace halvik
