#pragma once
// The rating prompt, a popup under the scene's root canvas with a "like" and an "unlike" button. Either
// closes it, answers onChoose (true for like) and reports the press.

#include <functional>

#include "engine/event.h"
#include "framework/custom_button.h"
#include "framework/popup_panel.h"
#include "framework/ui_binding.h"

namespace halvik {

class RateBox : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/RatePanel";

  // Loads the layout; on arrival opens the prompt with `chooseCallback` listening to onChoose.
  static void Create(std::function<void(bool)> chooseCallback);

  engine::Event<bool> onChoose;

  void OnCreate() override;

 private:
  void Choose(bool like);

  HALVIK_VV(like)
  HALVIK_VV_COMPONENT(like, CustomButton)
  HALVIK_VV(unlike)
  HALVIK_VV_COMPONENT(unlike, CustomButton)

  bool answered_ = false;
};

}  // namespace halvik
