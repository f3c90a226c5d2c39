#pragma once
// The free-gems popup: a rewarded video pays GameManager::getfreeGemRewardCount gems, as often as the
// player watches; only its close button closes it (raising the caller's close callback once).

#include <functional>
#include <memory>

#include "engine/assets.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/popup_panel.h"
#include "framework/ui_binding.h"

namespace engine {
class ObjectTemplate;
}

namespace halvik {

class GemGetBox : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/GemGetPanel";

  // Loads the layout; on arrival opens the popup under `parent` with `closeCallback` on onClose.
  static void Create(engine::Node* parent, std::function<void()> closeCallback);

  void OnCreate() override;
  void OnDestroy() override;
  void OnPressClose();
  void OnPressGet();

  std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>> handle;

 private:
  using Text = engine::ui::Text;
  HALVIK_VV(gemIcon)
  HALVIK_VV(gemCount)
  HALVIK_VV_COMPONENT(gemCount, Text)
  HALVIK_VV(get)
  HALVIK_VV_COMPONENT(get, CustomButton)
  HALVIK_VV(close)
  HALVIK_VV_COMPONENT(close, CustomButton)

  bool closed_ = false;
};

}  // namespace halvik
