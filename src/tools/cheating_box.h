#pragma once
// The developer cheat panel ("UI/Prefabs/CheatingBox"): adds coins, gems and flags and moves the
// player's level counter one level back or forward. It is a plain component under the root canvas (no
// popup opening, no onClose); its only entry is the settings popup's hidden developer entry on builds
// whose channel type is None. After a level move, closing reloads the game scene so the home page shows
// the new level; otherwise closing removes the panel. The close press is taken once, and after it no
// other button of the panel acts.

#include <memory>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/ui_binding.h"

namespace engine {
class ObjectTemplate;
}

namespace halvik {

class CheatingBox : public engine::Component {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/CheatingBox";
  static constexpr const char* kReason = "cheating";

  // Loads the layout and opens the panel under the root canvas.
  static void Create();

  bool needReloadScene = false;
  std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>> handle;

  void OnCreate() override;
  void OnDestroy() override { handle.reset(); }
  void RefreshLevel();
  void OnClickClose();
  void OnClickAddCoin100();
  void OnClickAddCoin1000();
  void OnClickAddCoin10000();
  void OnClickAddGem100();
  void OnClickAddGem1000();
  void OnClickAddGem10000();
  void OnClickAddFlag100();
  void OnClickPreLevel();
  void OnClickNextLevel();

  using Text = engine::ui::Text;
  HALVIK_VV(close)
  HALVIK_VV_COMPONENT(close, CustomButton)
  HALVIK_VV(grid)
  HALVIK_VV(level)
  HALVIK_VV_COMPONENT(level, Text)

 private:
  bool closed_ = false;
};

}  // namespace halvik
