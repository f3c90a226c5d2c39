/*
 * Opens the rating popup once its layout has loaded and turns the first button press into a single
 * answer. The caller's callback travels with the load and becomes a listener of the new box, while
 * both buttons lead to Choose with a different flag. If the layout fails to load, the callback is
 * not called.
 */
#include "framework/rate_box.h"

#include <string>
#include <utility>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "framework/halvik_utils.h"
#include "progression/game_services.h"

namespace halvik {

void RateBox::Create(std::function<void(bool)> chooseCallback) {
  auto load = HalvikUtils::GetTempHandle(kLayout);
  // The lambda is mutable so that the captured callback can be moved, not copied, into the event
  // below.
  load->OnCompleted([chooseCallback = std::move(chooseCallback)](engine::AssetLoad<engine::ObjectTemplate>& done) mutable {
    if (!done.result()) {
      engine::Log::Error("RateBox: the layout did not load");
      return;
    }
    // Looked up on arrival, not at the request, so the popup joins the canvas present at that
    // moment.
    engine::ui::Canvas* canvas = HalvikUtils::RootCanvas();
    if (!canvas) engine::Log::Warning("RateBox: no root canvas; the prompt goes to the top of the scene");
    engine::Node& node = engine::Templates::Instantiate(*done.result(), canvas ? &canvas->node() : nullptr);
    RateBox& box = node.Add<RateBox>();
    if (chooseCallback) box.onChoose.Add(std::move(chooseCallback));
  });
}

void RateBox::OnCreate() {
  PopupPanel::OnCreate();
  GameServices::LocaliseTexts(node());
  vvlike_CustomButton()->onClick.Add(*this, [this] { Choose(true); });
  vvunlike_CustomButton()->onClick.Add(*this, [this] { Choose(false); });
}

void RateBox::Choose(bool like) {
  // Both buttons share this flag, so pressing one and then the other still gives one answer and
  // one report.
  if (answered_) return;
  answered_ = true;
  Close();
  onChoose.Invoke(like);
  GameServices::TrackRateClick(like);
}

HALVIK_COMPONENT(RateBox, engine::fields::None());

}  // namespace halvik
