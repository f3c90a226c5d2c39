#pragma once
// The application's modal message: a text, a confirm button and an optional cancel button, each with its
// own callback (either may be empty). It opens under the scene's root canvas once its layout has loaded
// and dies with a button press or with its scene. Every press is reported to analytics.

#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/ui_binding.h"

namespace halvik {

class MessageBox : public engine::Component {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/MessageBox";

  // Loads the layout; on arrival shows `description`, with the cancel button only when `showCancel`.
  static void Create(const std::string& description, std::function<void()> onConfirm, std::function<void()> onCancel,
                     bool showCancel);

  std::function<void()> onConfirm;
  std::function<void()> onCancel;

  void Setup(const std::string& description, bool showCancel);
  void OnCreate() override;

 private:
  using Text = engine::ui::Text;

  void OnConfirmClick();
  void OnCancelClick();

  HALVIK_VV(Text)
  HALVIK_VV_COMPONENT(Text, Text)
  HALVIK_VV(confirm)
  HALVIK_VV_COMPONENT(confirm, CustomButton)
  HALVIK_VV(cancel)
  HALVIK_VV_COMPONENT(cancel, CustomButton)

  bool answered_ = false;  // one answer per dialog, even if both buttons fire in one frame
};

}  // namespace halvik
