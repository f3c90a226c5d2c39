#pragma once
// The gun reload tip that follows the player after a burst: a bar and a ring fill while the shot counter
// counts up to the burst size, then the tip fades out. Invisible whenever its target is dead or gone.

#include "engine/component.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/ui_binding.h"

namespace engine {
class Camera;
}

namespace halvik {

class Motorcycle;

class AttackCDTips : public engine::Component {
  using Text = engine::ui::Text;
  using Image = engine::ui::Image;
  using CanvasGroup = engine::ui::CanvasGroup;

 public:
  static constexpr const char* kLayout = "UI/Prefabs/AttackCooldownTips";
  // World metres above the target.
  static constexpr float kRise = 2.3f;
  // The ring's share of its circle when the reload completes.
  static constexpr float kCircleShare = 0.76f;
  static constexpr float kFadeTime = 0.15f;

  // Instantiates the layout under the root canvas, adds the component and puts it first among its
  // siblings.
  static AttackCDTips& Create();

  // A reload of `cd` seconds of a burst of `count` shots, over `target` (game time).
  void Show(float cd, int count, Motorcycle& target);

  void OnCreate() override;
  void OnLateUpdate() override;

  engine::Ref<Motorcycle> target;

  HALVIK_VV_ROOT(AttackCooldownTips)
  HALVIK_VV_COMPONENT(AttackCooldownTips, CanvasGroup)
  HALVIK_VV(value)

 private:
  engine::Ref<engine::Camera> mainCamera;
  engine::Ref<engine::Camera> uiCamera;
  engine::Ref<Image> bulletValue;
  engine::Ref<Image> circleValue;
  engine::Ref<Text> countText;
  engine::Tween valueTween_;
};

}  // namespace halvik
