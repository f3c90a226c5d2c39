/*
 * Creates the scene's root and lets the component on it fill in the rest: Build stores the view
 * flag and adds the component, and the creation step makes the canvas and, with a view, the road
 * and the marker. From then on each update moves the camera along the road and puts the marker
 * where the pointer's ray meets the ground. Without a view the update does nothing.
 */
#include "app/placeholder_game_scene.h"

#include <string>

#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/demo_scenes.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "framework/token_box.h"

namespace halvik {

namespace {

// The title and the caption of the demo canvas, without its other test pieces.
engine::Node& BuildRootCanvas(const std::string& caption) {
  auto canvas = engine::demo::BuildCanvas();
  // The unwanted pieces are switched off, not removed, and a name the canvas lacks is skipped.
  for (const char* name : {"Panel", "Fill", "Mask"})
    if (engine::Node* node = canvas.canvas->node().Find(name)) node->SetActive(false);
  if (canvas.text) {
    canvas.text->SetText(caption);
    canvas.text->SetFontSize(44);
  }
  return canvas.canvas->node();
}

}  // namespace

void PlaceholderGameScene::Build(bool withView) {
  engine::Node& root = engine::Node::Create("GameScene");
  // The world-space canvas that racers' HP bars go under.
  engine::Node::Create("SceneCanvas", &root);
  // Has to be set before Add. The flag is static and OnUpdate reads it too, so a later Build
  // changes it for every instance.
  withView_ = withView;
  root.Add<PlaceholderGameScene>();
}

void PlaceholderGameScene::OnCreate() {
  SceneBase::OnCreate();
  if (withView_) {
    engine::demo::BuildCurvedRoad();
    engine::Node& marker = engine::Node::Create("PointerMarker");
    marker.SetLocalScale(engine::Vector3::one * 1.2f);
    marker.Add<engine::MeshFilter>().SetSharedMesh(engine::Mesh::Primitive(engine::PrimitiveType::Sphere));
    marker.Add<engine::MeshRenderer>().SetSharedMaterial(std::make_shared<engine::Material>("Standard"));
    marker_ = &marker;
  }
  engine::Node& canvas = BuildRootCanvas("GameScene");
  halvik::TokenBox::Create(canvas);
  engine::Log::Info("Scene 'GameScene' shown (placeholder)");
}

void PlaceholderGameScene::OnUpdate() {
  if (!withView_) return;
  engine::Camera* camera = engine::Camera::main();
  engine::Node* marker = marker_.get();
  if (!camera || !marker) return;
  // The camera rides along the road, so the world's curve shows.
  engine::Node& rig = camera->node();
  engine::Vector3 p = rig.position();
  // Eight units a second, whatever the frame rate. Past 400 the camera jumps back to -8, so a full
  // lap of 408 units takes about 51 seconds.
  p.z += 8.0f * engine::Time::delta();
  if (p.z > 400) p.z = -8;
  rig.SetPosition(p);
  engine::Vector2 pointer = engine::Input::mousePosition();
  engine::Ray ray = camera->ScreenPointToRay({pointer.x, pointer.y, 0});
  // Only a ray that points clearly downwards meets the ground at y = 0. A level one would divide
  // by nearly zero and an upward one would give a point behind the camera, so the marker then
  // stays where it was. From a height of 5 with direction y -0.5, t is 10; the marker sits 0.5
  // above that point.
  if (ray.direction.y < -1e-3f) {
    float t = -ray.origin.y / ray.direction.y;
    marker->SetPosition(ray.GetPoint(t) + engine::Vector3(0, 0.5f, 0));
  }
  bool pressed = engine::Input::GetMouseButton(0);
  if (auto* renderer = marker->Get<engine::MeshRenderer>())
    renderer->material()->SetColor(pressed ? engine::Color(1, 0.3f, 0.1f, 1) : engine::Color(1, 0.85f, 0.1f, 1));
}

}  // namespace halvik
