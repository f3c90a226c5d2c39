/*
 * Runs the overlay from load to removal. Show either fades an existing overlay in or starts a
 * load, whose callback attaches this component to the arrived node. OnCreate then registers the
 * instance and starts the fade in. Hide fades to zero, and OnUpdate destroys the node when that
 * fade ends. Static flags carry a Hide made during the load over to the arrival.
 */
#include "platform/waitting_dialog.h"

#include <algorithm>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/reset_registry.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/ui/canvas_group.h"
#include "framework/halvik_utils.h"

namespace halvik {

namespace {

class TemplateLayout : public WaittingDialog::Layout {
 public:
  void Load(std::function<void(engine::Node*)> arrived) override {
    auto load = halvik::HalvikUtils::GetTempHandle("Prefabs/WaittingDialog");
    load->OnCompleted([arrived = std::move(arrived)](engine::AssetLoad<engine::ObjectTemplate>& done) {
      arrived(done.result() ? &engine::Templates::Instantiate(*done.result(), nullptr) : nullptr);
    });
  }
  void SetAlpha(engine::Node& overlay, float alpha) override {
    // A layout without a canvas group is left as it is; the fade still runs its time, so hiding
    // still ends in removal.
    if (auto* group = overlay.Get<engine::ui::CanvasGroup>()) group->SetAlpha(alpha);
  }
};

// Never returns null: after UseLayout(nullptr) the next call creates the default again.
std::shared_ptr<WaittingDialog::Layout>& CurrentLayout() {
  static std::shared_ptr<WaittingDialog::Layout> layout;
  if (!layout) layout = std::make_shared<TemplateLayout>();
  return layout;
}

// The default layout, and no load under way.
const engine::ResetRegistration kReset("WaittingDialog", [] { WaittingDialog::UseLayout(nullptr); });

}  // namespace

void WaittingDialog::UseLayout(std::shared_ptr<Layout> layout) {
  CurrentLayout() = std::move(layout);
  // A load of the previous layout no longer counts.
  loading_ = false;
  hideOnArrival_ = false;
}

void WaittingDialog::Show() {
  if (WaittingDialog* overlay = instance_.get()) {
    overlay->Fade(1);
    return;
  }
  // Must precede the loading test: a Show that follows a Hide during the same load cancels that
  // pending hide.
  hideOnArrival_ = false;
  if (loading_) return;  // the overlay is on its way
  // Set before Load, because a layout may call back at once; set afterwards, the flag would stay
  // true and block later loads.
  loading_ = true;
  auto layout = CurrentLayout();
  layout->Load([](engine::Node* node) {
    loading_ = false;
    if (!node) {
      engine::Log::Error("WaittingDialog: the layout did not load");
      return;
    }
    if (hideOnArrival_) {
      hideOnArrival_ = false;
      engine::Destroy(node);
      return;
    }
    node->Add<WaittingDialog>();
  });
}

void WaittingDialog::Hide() {
  if (WaittingDialog* overlay = instance_.get()) {
    overlay->Fade(0);
    return;
  }
  if (loading_) hideOnArrival_ = true;
}

void WaittingDialog::OnCreate() {
  instance_ = this;
  engine::Scenes::KeepAcrossLoads(node());
  alpha_ = 0;
  // Applied before the fade starts, so the overlay does not appear at the template's own alpha
  // first.
  CurrentLayout()->SetAlpha(node(), alpha_);
  Fade(1);
}

// A Hide at alpha 0.5 goes from 0.5 to 0 and still takes the full kFadeSeconds.
void WaittingDialog::Fade(float target) {
  // A new fade replaces the running one and starts from the alpha it reached.
  from_ = alpha_;
  target_ = target;
  elapsed_ = 0;
  fading_ = true;
}

void WaittingDialog::OnUpdate() {
  if (!fading_) return;
  elapsed_ += engine::Time::unscaledDelta();
  // After 0.15 s t is 0.5; the cap keeps a long frame from overshooting the target.
  float t = std::min(elapsed_ / kFadeSeconds, 1.0f);
  alpha_ = from_ + (target_ - from_) * t;
  CurrentLayout()->SetAlpha(node(), alpha_);
  if (t < 1) return;
  fading_ = false;
  if (target_ == 0) {
    // Cleared before the node is destroyed, so a Show made right afterwards loads a new overlay
    // instead of fading the one that is going.
    if (instance_ == this) instance_.reset();
    engine::Destroy(node());
  }
}

// Covers a node destroyed by other code; the comparison leaves a different registered overlay in
// place.
void WaittingDialog::OnDestroy() {
  if (instance_ == this) instance_.reset();
}

}  // namespace halvik
