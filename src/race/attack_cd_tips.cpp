/*
 * Plays a reload countdown over a vehicle. Create places one hidden instance under the root
 * canvas, Show binds it to a target and starts a tween from 0 to 1 that drives bar, ring and
 * counter together, and OnLateUpdate carries the tip along with the target. Alpha has two writers:
 * the fades in Show, and OnLateUpdate, which forces it to 0 while there is no living target. The
 * bar, ring and counter are looked up once in OnCreate and may be absent, so their uses are
 * guarded.
 */
#include "race/attack_cd_tips.h"

#include <cmath>
#include <string>

#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas.h"
#include "framework/halvik_utils.h"
#include "world/motorcycle.h"

namespace halvik {
namespace {

constexpr float kCanvasDepth = 5.0f;

}  // namespace

AttackCDTips& AttackCDTips::Create() {
  engine::ui::Canvas* canvas = HalvikUtils::RootCanvas();
  AttackCDTips& tips = HalvikUtils::Instantiate(kLayout, canvas ? &canvas->node() : nullptr).Add<AttackCDTips>();
  tips.node().SetAsFirstSibling();
  return tips;
}

void AttackCDTips::OnCreate() {
  vvAttackCooldownTips_CanvasGroup()->SetAlpha(0);
  mainCamera = engine::Camera::main();
  // uiCamera stays empty when no canvas is found above or its root has no world camera;
  // OnLateUpdate then places the tip in pixels.
  if (engine::ui::Canvas* canvas = node().GetInParent<engine::ui::Canvas>())
    uiCamera = dynamic_cast<engine::Camera*>(canvas->rootCanvas()->worldCamera().get());
  auto child = [this](const char* name) -> engine::Node* { return node().Find(name); };
  if (engine::Node* bar = child("bulletValue")) bulletValue = bar->Get<Image>();
  if (engine::Node* ring = child("circleValue")) circleValue = ring->Get<Image>();
  if (engine::Node* count = child("count")) countText = count->Get<Text>();
}

void AttackCDTips::Show(float cd, int count, Motorcycle& tipTarget) {
  target = &tipTarget;
  engine::Ref<CanvasGroup> group = vvAttackCooldownTips_CanvasGroup();
  // An earlier tip may still be fading out; left running, that fade would pull the new tip back to
  // alpha 0.
  engine::Tween::Kill(*group);
  group->SetAlpha(0);
  engine::Tween::Fade(*group, 1, kFadeTime).SetEase(engine::Ease::Linear);
  if (bulletValue) bulletValue->SetFillAmount(0);
  if (circleValue) circleValue->SetFillAmount(0);
  if (countText) countText->SetText("0");

  // A reload that starts over the last one replaces it, so the last one's end cannot hide this one.
  valueTween_.Kill();
  engine::Ref<AttackCDTips> self(this);
  float value = 0;
  valueTween_ = engine::Tween::To(
                    [value] { return value; },
                    [self, count](float v) {
                      if (!self) return;
                      if (self->bulletValue) self->bulletValue->SetFillAmount(v);
                      if (self->circleValue) self->circleValue->SetFillAmount(kCircleShare * v);
                      if (Text* counter = self->countText.get()) {
                        // Rounding down means a shot counts only once it is fully reloaded: with
                        // count 5 and v 0.5 the text reads 2, while the ring stands at 0.76 * 0.5
                        // = 0.38.
                        counter->SetText(std::to_string(static_cast<int>(std::floor(static_cast<float>(count) * v))));
                        engine::Color ring = self->circleValue ? self->circleValue->color() : engine::Color(1, 1, 1, 1);
                        counter->SetColor(engine::Color::Lerp(engine::Color(1, 1, 1, 1), ring, v));
                      }
                    },
                    1.0f, cd)
                    .SetTarget(node())
                    .OnComplete([self, count] {
                      if (!self) return;
                      // Writes the exact count, so float rounding on the last step cannot leave
                      // the text one short.
                      if (self->countText) self->countText->SetText(std::to_string(count));
                      engine::Tween::Fade(*self->vvAttackCooldownTips_CanvasGroup(), 0, kFadeTime)
                          .SetEase(engine::Ease::Linear);
                    });
}

void AttackCDTips::OnLateUpdate() {
  Motorcycle* motor = target.get();
  if (!motor || motor->HP <= 0) {
    vvAttackCooldownTips_CanvasGroup()->SetAlpha(0);
    return;
  }
  if (!mainCamera) mainCamera = engine::Camera::main();
  engine::Camera* eye = mainCamera.get();
  if (!eye) return;
  engine::Vector3 screen = eye->WorldToScreenPoint(motor->node().position() + engine::Vector3(0, kRise, 0));
  // Replaces the depth measured from the race camera, so the tip keeps one distance from the
  // canvas camera however far away the vehicle is.
  screen.z = kCanvasDepth;
  // An overlay canvas has no camera: its world units are screen pixels.
  engine::Camera* canvasEye = uiCamera.get();
  node().SetPosition(canvasEye ? canvasEye->ScreenToWorldPoint(screen) : engine::Vector3(screen.x, screen.y, 0));
}

}  // namespace halvik
