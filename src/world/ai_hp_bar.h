#pragma once
// The small floating HP bar of a rival, on the race scene's world-space canvas: a canvas group whose
// first child is a filled image. After every frame it sits at its follow point while that exists (and
// stays where it was once the rival is gone). Each hit by the player fades it in, drops the fill with a
// bounce and fades it out 2 s later; the hit that empties it makes it blink out instead.

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Node;
namespace ui {
class CanvasGroup;
class Image;
}  // namespace ui
}  // namespace engine

namespace halvik {

class AIHPBar final : public engine::Component {
 public:
  // Takes the bar's canvas group and its first child's image.
  void OnCreate() override;
  void OnLateUpdate() override;

  // Hidden, filled to `initPercentage` (0 to 1), following `follow`.
  void Init(engine::Node& follow, float initPercentage);
  // Shows one hit: the fill drops from `rawPercentage` to `newPercentage`. Failures are logged.
  void Show(float rawPercentage, float newPercentage);

  engine::Ref<engine::ui::Image> hpImage;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<engine::Node> followPoint;
};

}  // namespace halvik
