/*
 * Places an animated prop and plays the tween path under its first child, either on Enter or once
 * the camera has passed, as launchMode says. Serialize has to run before Enter, because it picks
 * that child and Launch does nothing without it.
 */
#include "engine/math/mathf.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_animation.h"
#include "world/map_unit_kinds.h"

namespace halvik {

namespace {
constexpr const char* kOffscreenTest = "OffscreenTest";
}

void MapUnitAnimated::Serialize(const LevelJson& json) {
  node().SetLocalPosition(
      {LevelFile::ReadReal(json, "px"), LevelFile::ReadReal(json, "py"), LevelFile::ReadReal(json, "pz")});
  engine::Vector3 angles(static_cast<float>(LevelFile::ReadInt(json, "rx")),
                         static_cast<float>(LevelFile::ReadInt(json, "ry")),
                         static_cast<float>(LevelFile::ReadInt(json, "rz")));
  node().SetLocalEulerAngles(angles);
  rootNode = node().ChildCount() > 0 ? node().Child(0) : nullptr;
  if (engine::Node* root = rootNode.get(); root && root->activeSelf() != initialVisible) root->SetActive(initialVisible);
}

void MapUnitAnimated::Enter() {
  SetRunning(true);
  switch (launchMode) {
    case LaunchMode::immediate:
      Launch();
      break;
    case LaunchMode::offscreen: {
      engine::Camera* camera = engine::Camera::main();
      cameraTrans = camera ? &camera->node() : nullptr;
      // Launched once the prop has gone off screen behind the camera.
      DelayCallRepeating(kOffscreenTest, 1.0f, 1.0f, [this] {
        // The camera is looked up at every tick; while there is none, the test keeps repeating and
        // launches nothing.
        engine::Node* cam = cameraTrans.get();
        // World z decides: for a prop at 50, a camera at 50 still waits and one at 51 launches.
        if (!cam || cam->position().z <= node().position().z) return;
        CancelDelayedCall(kOffscreenTest);
        Launch();
      });
      break;
    }
    case LaunchMode::none:
      break;
  }
}

void MapUnitAnimated::Launch() {
  engine::Node* root = rootNode.get();
  if (!root) return;
  // The child may have been hidden by Serialize through initialVisible.
  if (!root->activeSelf()) root->SetActive(true);
  if (auto* path = root->GetInChildren<engine::TweenPath>(true)) path->Play();
}

LevelJson MapUnitAnimated::ToJson() const {
  LevelJson json = PathAndPositionXYZ();
  engine::Vector3 angles = node().localEulerAngles();
  // Angles are rounded to integers, 44.6 to 45, because Serialize reads them with ReadInt, which
  // refuses reals.
  json["rx"] = engine::Mathf::RoundToInt(angles.x);
  json["ry"] = engine::Mathf::RoundToInt(angles.y);
  json["rz"] = engine::Mathf::RoundToInt(angles.z);
  return json;
}

}  // namespace halvik
