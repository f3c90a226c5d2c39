/*
 * Opens the notice and, on the first press of its button, stores the mark and destroys its own
 * node.
 */
#include "features/trial_gift_panel.h"

#include <utility>

#include "engine/node.h"
#include "engine/template_fields.h"
#include "features/daily_gift_layout.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"

namespace halvik {

void TrailGiftPanel::Create(engine::Node* parent) {
  // The panel keeps the load handle, so the asset load stays referenced while the panel lives.
  LoadPopup<TrailGiftPanel, PopupComponent::kCarried>(
      kLayout, parent, [](TrailGiftPanel& panel, auto handle) { panel.handle = std::move(handle); });
}

void TrailGiftPanel::OnCreate() {
  // This notice localises its inactive texts too.
  GameManager::LocaliseTexts(node());
  if (getBtn) getBtn->onClick.Add(this, &TrailGiftPanel::ClickGet);
}

void TrailGiftPanel::ClickGet() {
  if (closed_) return;
  // Set first, so a further press before the node is gone changes nothing.
  closed_ = true;
  SDKControllerBase::SetInt(kGotKey, 1);
  engine::Destroy(node());
}

const engine::FieldList& TrailGiftPanel::TemplateFields() {
  // Binds the button by name; OnCreate needs it filled in to attach the press.
  static const engine::FieldList list{engine::fields::ComponentRef("getBtn", &TrailGiftPanel::getBtn)};
  return list;
}

HALVIK_COMPONENT(TrailGiftPanel, TrailGiftPanel::TemplateFields());

}  // namespace halvik
