/*
 * Opens the pause menu in two loads: the page's own layout, then the settings dashboard that
 * OnCreate requests. The click handlers are added and ready_ is set only in OnDashboardLoaded, so
 * earlier presses do nothing. After that each button tracks its press and either closes the page
 * or hands control to the caller.
 */
#include "features/pause_popup.h"

#include <utility>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/ui/canvas.h"
#include "framework/custom_button.h"
#include "framework/halvik_utils.h"
#include "home/popup_loader.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"

namespace halvik {

HALVIK_COMPONENT(PausePage, engine::fields::None());

void PausePage::Create(engine::Node* parent, std::function<void()> closeCallback,
                       std::function<void()> gobackCallback) {
  LoadPopup<PausePage>(kLayout, parent,
                       [closeCallback = std::move(closeCallback), gobackCallback = std::move(gobackCallback)](
                           PausePage& page, auto) mutable {
                         // The callbacks are moved out of the lambda, so it can serve only one
                         // load.
                         if (closeCallback) page.onClose.Add(std::move(closeCallback));
                         if (gobackCallback) page.onPressMainMenu.Add(std::move(gobackCallback));
                       });
}

void PausePage::OnCreate() {
  PopupPanel::OnCreate();
  GameManager::LocaliseTexts(node());
  engine::Ref<PausePage> self(this);
  auto load = HalvikUtils::GetTempHandle(kDashboardLayout);
  load->OnCompleted([self](engine::AssetLoad<engine::ObjectTemplate>& done) {
    PausePage* page = self.get();
    // The page may be gone before its dashboard arrives. If the load fails, the buttons stay
    // unbound and ready_ stays false.
    if (!page) return;
    if (!done.result()) {
      engine::Log::Error("PausePage: the settings dashboard did not load");
      return;
    }
    page->OnDashboardLoaded(*done.result());
  });
}

void PausePage::OnDashboardLoaded(const engine::ObjectTemplate& dashboard) {
  engine::Node* holder = vvDashboardNode().get();
  // A layout without the holder loses only the dashboard; the buttons are still wired.
  if (holder) {
    // At the dashboard's own position; SettingBoard localises it and wires the switches and slider.
    engine::Node& board = engine::Templates::Instantiate(dashboard, holder);
    board.Add<SettingBoard>();
  }
  if (engine::Node* button = vvcontinueBtn().get())
    if (auto* click = button->Get<CustomButton>()) click->onClick.Add(*this, [this] { OnPressContinue(); });
  if (engine::Node* button = vvmainMenu().get())
    if (auto* click = button->Get<CustomButton>()) click->onClick.Add(*this, [this] { OnPressMainMenu(); });
  ready_ = true;
}

void PausePage::OnPressContinue() {
  SDKControllerBase::Track(TrackData::TrackType::onClickPauseContinue);
  Close();
}

void PausePage::OnPressMainMenu() {
  SDKControllerBase::Track(TrackData::TrackType::onClickPauseToMainMenu);
  // Close is not called here, so this press does not itself raise onClose, which carries the
  // caller's resume.
  onPressMainMenu.Invoke();
  SDKControllerBase::HideBannerAd(false);
  SDKControllerBase::HideAllAds();
}

}  // namespace halvik
