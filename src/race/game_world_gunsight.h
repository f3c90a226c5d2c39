#pragma once
// The aim marker over the treasure box during the bullet time after a jump platform. Lives under the root
// canvas, drawn behind its siblings; the race scene sets `target` before Show.

#include "engine/component.h"
#include "engine/ui/canvas_group.h"
#include "framework/ui_binding.h"

namespace engine {
class Camera;
}

namespace halvik {

class TreasureBox;

class GameWorldGunsight : public engine::Component {
  using CanvasGroup = engine::ui::CanvasGroup;

 public:
  static constexpr const char* kLayout = "UI/Prefabs/GameScene/GameSceneGunsight";
  // World metres the marker sits below the box's gunsight point.
  static constexpr float kDrop = 0.6f;

  // Instantiates the layout under the root canvas and adds the component to its root.
  static GameWorldGunsight& Create();

  // Fades in over 0.3 s (unscaled).
  void Show();
  // Clears `target` and vanishes at once.
  void Hide();

  void OnCreate() override;
  void OnUpdate() override;

  engine::Ref<TreasureBox> target;

  HALVIK_VV_ROOT(GameSceneGunsight)
  HALVIK_VV_COMPONENT(GameSceneGunsight, CanvasGroup)
  HALVIK_VV(gunsight)

 private:
  engine::Ref<engine::Camera> mMainCamera;
  engine::Ref<engine::Camera> mCanvasCamera;
};

}  // namespace halvik
