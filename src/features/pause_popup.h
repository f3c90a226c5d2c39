#pragma once
// The in-race pause menu ("UI/Prefabs/PausePanel"): the settings dashboard and two buttons. "continue"
// closes the popup, whose onClose carries the caller's resume; "mainMenu" raises onPressMainMenu, the
// caller's way out of the race, and leaves the popup to die with the scene that the caller replaces.
// The race has set the time scale to 0 before it opens: the opening and the dashboard run on unscaled
// time. The buttons react once the dashboard has arrived.

#include <functional>

#include "engine/event.h"
#include "engine/node.h"
#include "features/setting_board.h"
#include "framework/popup_panel.h"
#include "framework/ui_binding.h"

namespace halvik {

class PausePage final : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/PausePanel";
  static constexpr const char* kDashboardLayout = SettingBoard::kLayout;

  // Loads the layout and instantiates it under `parent` (the root canvas when null); the callbacks join
  // onClose and onPressMainMenu. A null callback joins nothing.
  static void Create(engine::Node* parent, std::function<void()> closeCallback, std::function<void()> gobackCallback);

  engine::Event<> onPressMainMenu;

  void OnCreate() override;
  void OnPressContinue();
  void OnPressMainMenu();
  // The dashboard has arrived and the buttons are bound.
  bool ready() const { return ready_; }

  HALVIK_VV(DashboardNode)
  HALVIK_VV(mainMenu)
  HALVIK_VV_NAMED(continueBtn, "continue")

 private:
  void OnDashboardLoaded(const engine::ObjectTemplate& dashboard);
  bool ready_ = false;
};

}  // namespace halvik
