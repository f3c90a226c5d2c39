/*
 * Keeps an aim marker on the screen position of a treasure box in the world. The component starts
 * transparent; Show fades it in, and OnUpdate moves the marker each frame while `target` has a
 * gunsight point. Hide drops the target, which also stops the tracking.
 */
#include "race/game_world_gunsight.h"

#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas.h"
#include "framework/halvik_utils.h"
#include "world/treasure_box.h"

namespace halvik {
namespace {

constexpr float kShowTime = 0.3f;

}  // namespace

GameWorldGunsight& GameWorldGunsight::Create() {
  engine::ui::Canvas* canvas = HalvikUtils::RootCanvas();
  return HalvikUtils::Instantiate(kLayout, canvas ? &canvas->node() : nullptr).Add<GameWorldGunsight>();
}

void GameWorldGunsight::OnCreate() {
  mMainCamera = engine::Camera::main();
  // Stays empty when the canvas has no camera, and OnUpdate then uses screen pixels directly.
  if (engine::ui::Canvas* canvas = node().GetInParent<engine::ui::Canvas>())
    mCanvasCamera = dynamic_cast<engine::Camera*>(canvas->rootCanvas()->worldCamera().get());
  vvGameSceneGunsight_CanvasGroup()->SetAlpha(0);
  // Behind the other overlays.
  node().SetAsFirstSibling();
}

void GameWorldGunsight::Show() {
  engine::Tween::Fade(*vvGameSceneGunsight_CanvasGroup(), 1, kShowTime).SetUpdate(true);
}

void GameWorldGunsight::Hide() {
  target.reset();
  engine::Ref<CanvasGroup> group = vvGameSceneGunsight_CanvasGroup();
  // A fade from Show may still be running and would raise the alpha again after it is set to 0.
  engine::Tween::Kill(*group);
  group->SetAlpha(0);
}

void GameWorldGunsight::OnUpdate() {
  TreasureBox* box = target.get();
  // Without a target or gunsight point the marker stays where it was last placed.
  if (!box || !box->gunSight()) return;
  // Looked up again if there was no main camera at creation or it has since been destroyed.
  if (!mMainCamera) mMainCamera = engine::Camera::main();
  engine::Camera* eye = mMainCamera.get();
  if (!eye) return;
  engine::Vector3 screen = eye->WorldToScreenPoint(box->gunSight()->position() - engine::Vector3(0, kDrop, 0));
  screen.z = 0;
  // An overlay canvas has no camera: its world units are screen pixels.
  engine::Camera* canvasEye = mCanvasCamera.get();
  vvgunsight()->SetPosition(canvasEye ? canvasEye->ScreenToWorldPoint(screen) : screen);
}

}  // namespace halvik
