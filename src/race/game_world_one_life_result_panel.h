#pragma once
// The result popup of a cleared one-life level: it names the level, says how many are still ahead (or
// that the run is complete after the ninth), offers the share box, and its one button advances the run
// and reloads the scene: into the next challenge level after an interstitial, or home after the last.
// The button works once: a second press, in the same frame or later, advances nothing.

#include <vector>

#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/popup_panel.h"
#include "framework/ui_binding.h"

namespace engine {
class Node;
}

namespace halvik {

class GameWorldOneLifeResultPanel final : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/GameScene/GameSceneChallengeResultPanel";
  // The 0-based index of the run's last level.
  static constexpr int kLastLevelIndex = 8;

  // Instantiates the layout under `parent` at once and attaches the popup; everything else happens in
  // its opening and its button.
  static void Create(engine::Node& parent);

  void OnCreate() override;
  std::vector<engine::Node*> popupTransforms() override;

  void OnClickConfirm();
  void OnClickNext();

  bool pressed() const { return pressed_; }

  using Text = engine::ui::Text;
  HALVIK_VV(part1)
  HALVIK_VV(circle)
  HALVIK_VV_PLACEMENT(circle)
  HALVIK_VV(title)
  HALVIK_VV_COMPONENT(title, Text)
  HALVIK_VV(desc)
  HALVIK_VV_COMPONENT(desc, Text)
  HALVIK_VV(confirm)
  HALVIK_VV_COMPONENT(confirm, CustomButton)
  HALVIK_VV(confirmDesc)
  HALVIK_VV_COMPONENT(confirmDesc, Text)

 private:
  bool pressed_ = false;
};

}  // namespace halvik
