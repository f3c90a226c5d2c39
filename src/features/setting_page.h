#pragma once
// The settings popup ("UI/Prefabs/SettingPanel"), opened over the home page. It embeds the settings
// dashboard (SettingBoard) under "DashboardNode", 90 units above the dashboard's own position, and around
// it offers remove-ads and restore where the platform channel sells them, the redeem-code popup while the
// remote switch "redeem" is on, the user-agreement and privacy texts, the support line and the version
// label. On builds whose channel type is None the version label is the hidden way into the developer
// cheat panel: stopping at exactly kCheatEntryTaps taps and waiting 2 s opens it; one tap more within the
// 2 s cancels it for the life of this popup. No button is bound before the dashboard has arrived.
//
// A press that closes the popup (close, redeem, the cheat entry) is taken once; after it the popup's
// other closing presses do nothing.

#include <functional>
#include <memory>

#include "engine/assets.h"
#include "engine/event.h"
#include "engine/node.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/popup_panel.h"
#include "framework/ui_binding.h"

namespace engine {
class ObjectTemplate;
}

namespace halvik {

class SettingPage : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/SettingPanel";
  // Taps on the version label that open the cheat panel: a setting of the build.
  static constexpr int kCheatEntryTaps = 5;
  static constexpr float kCheatEntryDelay = 2;

  // Loads the layout; on arrival opens the popup under `parent` (the root canvas when null) with
  // `closeCallback` on onClose.
  static void Create(engine::Node* parent, std::function<void()> closeCallback);

  int pressVersionTimes = 0;
  std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>> handle;

  void OnCreate() override;
  void OnDestroy() override;
  void PressVersion();
  void ShowCheatBox();
  void PressRestore();
  void PressNoAds();
  void PressUser();
  void PressPrivacy();
  void PressRedeem();
  void RefreshUI();
  void PressClose();
  // The dashboard has arrived and the buttons are bound.
  bool ready() const { return ready_; }

  using Text = engine::ui::Text;
  HALVIK_VV(DashboardNode)
  HALVIK_VV(noads)
  HALVIK_VV(restore)
  HALVIK_VV(redeem)
  HALVIK_VV(agreement)
  HALVIK_VV(user)
  HALVIK_VV(privacy)
  HALVIK_VV(support)
  HALVIK_VV(version)
  HALVIK_VV(close)

 private:
  void OnDashboardLoaded(const engine::ObjectTemplate& dashboard);
  // Closes the popup unless a closing press was already taken; true when this call closed it.
  bool CloseOnce();
  static void Bind(engine::Ref<engine::Node> node, SettingPage* page, void (SettingPage::*handler)());
  static void SetText(engine::Ref<engine::Node> node, const std::string& text);

  bool ready_ = false;
  bool closed_ = false;
  engine::Event<>::Token adsRemovedToken_ = 0;
};

}  // namespace halvik
