/*
 * Loads the tip layout asynchronously, puts a copy under the root canvas and lets the component on
 * it run its own short life. Show passes the amount and target through the load callback to Setup,
 * which claims the shared lastMoneyTips slot and starts the tweens; OnUpdate then re-projects the
 * target through two cameras. The last fade releases the slot and destroys the node.
 */
#include "framework/money_tips.h"

#include <string>

#include "engine/assets.h"
#include "engine/render/camera.h"
#include "engine/templates.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas.h"
#include "framework/halvik_utils.h"
#include "framework/panex_atlas.h"
#include "framework/sample_sound_2d.h"
#include "progression/game_services.h"

namespace halvik {
namespace {

constexpr const char* kLayout = "UI/Prefabs/CurrencyTips";
// How far in front of the canvas camera the tip is placed.
constexpr float kCanvasDepth = 5.0f;

}  // namespace

void MoneyTips::Show(int count, engine::Node* target, bool isGem) {
  if (lastMoneyTips) return;
  // The load may finish after the target is gone, so the callback carries a Ref and asks it for
  // the pointer only when Setup runs.
  engine::Ref<engine::Node> followed(target);
  auto load = HalvikUtils::GetTempHandle(kLayout);
  load->OnCompleted([count, followed, isGem](engine::AssetLoad<engine::ObjectTemplate>& done) {
    if (!done.result()) return;
    engine::ui::Canvas* canvas = HalvikUtils::RootCanvas();
    engine::Node& node = engine::Templates::Instantiate(*done.result(), canvas ? &canvas->node() : nullptr);
    MoneyTips& tips = node.Add<MoneyTips>();
    engine::Camera* canvasCam = canvas ? dynamic_cast<engine::Camera*>(canvas->worldCamera().get()) : nullptr;
    tips.Setup(count, followed.get(), canvasCam);
    if (isGem) {
      if (auto sprite = PanexAtlas::GetSprite("game_diamond")) tips.vvicon_Image()->SetSprite(sprite);
    }
  });
}

void MoneyTips::Setup(int count, engine::Node* followed, engine::Camera* canvasCam) {
  SampleSound2D::PlayEffect("1009");
  lastMoneyTips = this;
  canvasCamera = canvasCam;
  mainCamera = engine::Camera::main();
  target = followed;
  vvcount_Text()->SetText("+" + GameServices::KM(count));
  CanvasGroup& group = *vvMoneyTips_CanvasGroup();
  group.SetAlpha(0);
  node().SetAsFirstSibling();
  engine::Tween::AnchorPosX(*vvroot_Rect(), 180, 0.3f).SetEase(engine::Ease::OutBack).SetUpdate(true);
  engine::Tween::Fade(group, 1, 0.15f).SetEase(engine::Ease::Linear).SetUpdate(true);
  engine::Ref<MoneyTips> self(this);
  // Starts 1 s in, long after the fade-in has ended at 0.15 s, so the two never drive the alpha
  // together. The callback holds a Ref because the node may be destroyed before the fade ends.
  engine::Tween::Fade(group, 0, 0.15f).SetEase(engine::Ease::Linear).SetDelay(1).SetUpdate(true).OnComplete([self] {
    if (!self) return;
    if (lastMoneyTips == self) lastMoneyTips.reset();
    engine::Destroy(self->node());
  });
}

void MoneyTips::OnUpdate() {
  engine::Node* followed = target.get();
  engine::Camera* camera = mainCamera.get();
  if (!followed || !camera) return;
  engine::Vector3 screen = camera->WorldToScreenPoint(followed->position());
  // ScreenToWorldPoint takes z as the distance from the camera, so the depth measured by the main
  // camera is replaced by one for the canvas camera.
  screen.z = kCanvasDepth;
  // An overlay canvas has no camera: its world units are screen pixels.
  engine::Vector3 world = canvasCamera ? canvasCamera->ScreenToWorldPoint(screen) : engine::Vector3(screen.x, screen.y, 0);
  node().SetPosition(world);
}

void MoneyTips::OnDestroy() {
  if (lastMoneyTips.get() == this || !lastMoneyTips) lastMoneyTips.reset();
}

}  // namespace halvik
