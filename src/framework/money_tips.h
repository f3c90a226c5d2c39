#pragma once
// The floating "+amount" tip over an object of the 3D world (a defeated rider, a pick-up): it slides out
// beside the object, follows it on the screen and fades after a second. At most one shows at a time;
// requests while one shows are dropped (the balance has changed already, the tip is only a notice).
// Every tween runs on unscaled time.

#include "engine/component.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"
#include "framework/ui_binding.h"

namespace engine {
class Camera;
}

namespace halvik {

class MoneyTips : public engine::Component {
 public:
  using CanvasGroup = engine::ui::CanvasGroup;
  using Image = engine::ui::Image;
  using Text = engine::ui::Text;

  // The tip on screen (empty while none shows).
  static inline engine::Ref<MoneyTips> lastMoneyTips;

  // Shows "+" and the compact count over `target`, with the gem icon when `isGem`.
  static void Show(int count, engine::Node* target, bool isGem);

  // Starts the tip: sound, text, slide and fades; it destroys itself 1.15 s later.
  void Setup(int count, engine::Node* followed, engine::Camera* canvasCam);

  // Keeps the tip over the target on the screen; when the target is gone it stays where it was.
  void OnUpdate() override;
  void OnDestroy() override;

  engine::Ref<engine::Node> target;
  engine::Ref<engine::Camera> mainCamera;
  engine::Ref<engine::Camera> canvasCamera;

  HALVIK_VV_ROOT(MoneyTips)
  HALVIK_VV_COMPONENT(MoneyTips, CanvasGroup)
  HALVIK_VV(root)
  HALVIK_VV_PLACEMENT(root)
  HALVIK_VV(icon)
  HALVIK_VV_COMPONENT(icon, Image)
  HALVIK_VV(count)
  HALVIK_VV_COMPONENT(count, Text)
};

}  // namespace halvik
