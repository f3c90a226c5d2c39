/*
 * Opens a dialog from a layout that loads asynchronously and turns its first button press into one
 * callback. Create passes its arguments to a completion handler, which instantiates the layout,
 * adds the component, fills it through Setup and stores the callbacks. The two click handlers
 * share answered_, and each destroys the node once its callback has returned.
 */
#include "framework/message_box.h"

#include <utility>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/ui/canvas.h"
#include "framework/halvik_utils.h"
#include "platform/sdk_controller.h"
#include "progression/game_services.h"

namespace halvik {

void MessageBox::Create(const std::string& description, std::function<void()> onConfirm, std::function<void()> onCancel,
                        bool showCancel) {
  auto load = HalvikUtils::GetTempHandle(kLayout);
  // The handler can outlive this call, so it owns its arguments; mutable lets it move the
  // callbacks on into the box.
  load->OnCompleted([description, onConfirm = std::move(onConfirm), onCancel = std::move(onCancel),
                     showCancel](engine::AssetLoad<engine::ObjectTemplate>& done) mutable {
    // After a failed load neither callback runs, so a caller may never get an answer.
    if (!done.result()) {
      engine::Log::Error("MessageBox: the layout did not load");
      return;
    }
    engine::ui::Canvas* canvas = HalvikUtils::RootCanvas();
    if (!canvas) engine::Log::Warning("MessageBox: no root canvas; the dialog goes to the top of the scene");
    engine::Node& node = engine::Templates::Instantiate(*done.result(), canvas ? &canvas->node() : nullptr);
    MessageBox& box = node.Add<MessageBox>();
    box.Setup(description, showCancel);
    // Can be set after the buttons are connected, because the click handlers read these members
    // only at a press.
    box.onConfirm = std::move(onConfirm);
    box.onCancel = std::move(onCancel);
  });
}

void MessageBox::OnCreate() {
  GameServices::LocaliseTexts(node());
  vvconfirm_CustomButton()->onClick.Add(*this, [this] { OnConfirmClick(); });
  vvcancel_CustomButton()->onClick.Add(*this, [this] { OnCancelClick(); });
}

void MessageBox::Setup(const std::string& description, bool showCancel) {
  vvText_Text()->SetText(description);
  vvcancel()->SetActive(showCancel);
}

void MessageBox::OnConfirmClick() {
  if (answered_) return;
  // Set before the callback runs, so a press arriving during it is ignored.
  answered_ = true;
  SDKControllerBase::Track(TrackData::TrackType::onClickMessageBoxConfirm);
  if (onConfirm) onConfirm();
  engine::Destroy(node());
}

void MessageBox::OnCancelClick() {
  // Later presses return here, before they are tracked.
  if (answered_) return;
  answered_ = true;
  SDKControllerBase::Track(TrackData::TrackType::onClickMessageBoxCancel);
  if (onCancel) onCancel();
  engine::Destroy(node());
}

HALVIK_COMPONENT(MessageBox, engine::fields::None());

}  // namespace halvik
