#pragma once
// The dimming overlay with a drag hint shown while the race waits for the touch that resumes it (after a
// pause or a continue). One overlay at a time, reached through the statics; its layout is loaded once
// per process by address and kept.

#include <memory>

#include "engine/component.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "framework/ui_binding.h"

namespace engine {
class ObjectTemplate;
}

namespace halvik {

class DragToControlPanel : public engine::Component {
  using Image = engine::ui::Image;
  using CanvasGroup = engine::ui::CanvasGroup;

 public:
  static constexpr const char* kLayout = "UI/Prefabs/DragToControlPanel";
  // Seconds of the dim and hide fades (unscaled).
  static constexpr float kFadeTime = 0.3f;
  static constexpr float kDimAlpha = 0.3f;

  // Dims the screen: restarts the live overlay's dim fade (a hide fade in progress is cancelled and the
  // overlay is back at full alpha), or spawns one, loading its layout first when needed.
  static void Show();
  // Fades the live overlay out and destroys it; with none, cancels a spawn whose layout is loading.
  static void Hide();

  static DragToControlPanel* instance();
  // A hide arrived while no overlay existed.
  static bool alreadyHide();

  void OnCreate() override;
  void OnDestroy() override;

  HALVIK_VV_ROOT(DragToControlPanel)
  HALVIK_VV_COMPONENT(DragToControlPanel, Image)
  HALVIK_VV_COMPONENT(DragToControlPanel, CanvasGroup)
  HALVIK_VV(Image)

 private:
  static void Spawn();
  void Dim();
};

}  // namespace halvik
