/*
 * Builds ready-made scenes by creating nodes, attaching components and handing back plain structs
 * of raw pointers to the parts a caller may want to inspect or change. Small helpers make the
 * materials, sprites, cameras and canvases, and the public builders combine them; the race frame
 * starts from the curved road and adds objects, particles and a HUD. The structs own nothing, so a
 * pointer is good only while its node or component exists. The road also sets global sky, fog and
 * curve values, which the lit box and the canvas leave as they find them.
 */
#include "engine/render/demo_scenes.h"

#include <cmath>
#include <string>

#include "engine/fx/particle_system.h"
#include "engine/image/sprite.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"

namespace engine::demo {
namespace {

// Each call makes a new material, so two nodes share a colour only when the caller passes the same
// pointer to both.
std::shared_ptr<Material> Colored(Color color, std::string_view shader = "Standard") {
  auto material = std::make_shared<Material>(shader);
  material->SetColor(color);
  return material;
}

// Returns the renderer so a caller can keep it, as BuildLitBox does. The material goes in as the
// shared one, so a later change to it shows on each node that was given the same pointer.
MeshRenderer& AddMesh(Node& node, PrimitiveType type, std::shared_ptr<Material> material) {
  node.Add<MeshFilter>().SetSharedMesh(Mesh::Primitive(type));
  auto& renderer = node.Add<MeshRenderer>();
  renderer.SetSharedMaterial(std::move(material));
  return renderer;
}

// The solid clear is only a starting point: BuildCurvedRoad takes the returned camera and switches
// it to the skybox.
Camera& AddCamera(Node& node) {
  node.SetTag("MainCamera");
  auto& camera = node.Add<Camera>();
  camera.SetClearFlags(CameraClearFlags::SolidColor);
  camera.SetBackgroundColor({0.1f, 0.12f, 0.16f, 1});
  return camera;
}

// The rect has to exist before it can be sized, so Ensure comes first and both setters work on
// what it returns.
ui::Rect& Place(Node& node, Vector2 position, Vector2 size) {
  ui::Rect& rect = ui::Rect::Ensure(node);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

// A 32 x 32 frame: an 8-pixel white border around a translucent middle.
std::shared_ptr<Sprite> FrameSprite() {
  auto texture = std::make_shared<Texture2D>(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Columns and rows 0 to 7 and 24 to 31 are border, which leaves a 16 x 16 middle. The 8 and
      // the 24 (32 - 8) must agree with the border widths given to Sprite::Create below, or
      // slicing would cut through the wrong pixels.
      bool border = x < 8 || y < 8 || x >= 24 || y >= 24;
      texture->SetPixel(x, y, border ? Color(1, 1, 1, 1) : Color(0.3f, 0.5f, 1, 0.5f));
    }
  texture->Apply();
  return Sprite::Create(texture, Rect(0, 0, 32, 32), {0.5f, 0.5f}, 100.0f, {8, 8, 8, 8});
}

// Plain white, so the colour set on an image becomes the colour seen; one such sprite can serve
// many images of different tints.
std::shared_ptr<Sprite> WhiteSprite() {
  auto texture = std::make_shared<Texture2D>(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, Color::white);
  texture->Apply();
  return Sprite::Create(texture, Rect(0, 0, 4, 4));
}

// The positions and sizes in BuildCanvas and in the HUD of BuildRaceFrame are chosen for this 720
// x 1280 reference, for instance the 640 x 1100 panel. Changing the reference rescales both
// layouts.
ui::Canvas& AddOverlayCanvas(Node& node) {
  auto& canvas = node.Add<ui::Canvas>();
  canvas.SetRenderMode(ui::RenderMode::ScreenSpaceOverlay);
  auto& scaler = node.Add<ui::CanvasScaler>();
  scaler.uiScaleMode = ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {720, 1280};
  scaler.matchWidthOrHeight = 0;
  return canvas;
}

}  // namespace

// The box keeps its default position at the origin, and the camera, ground and light are placed
// around it.
LitBox BuildLitBox() {
  LitBox scene;
  Node& cameraNode = Node::Create("Main Camera");
  cameraNode.SetPosition({0, 0, -4});
  scene.camera = &AddCamera(cameraNode);
  Node& lightNode = Node::Create("Sun");
  lightNode.SetEulerAngles({50, 30, 0});
  scene.light = &lightNode.Add<Light>();
  Node& ground = Node::Create("Ground");
  // Half the height of the 1 m box, so the ground meets its underside.
  ground.SetPosition({0, -0.5f, 0});
  AddMesh(ground, PrimitiveType::Plane, Colored({0.5f, 0.5f, 0.5f, 1}));
  Node& box = Node::Create("Box");
  box.SetEulerAngles({0, 30, 0});
  scene.box = &box;
  scene.boxRenderer = &AddMesh(box, PrimitiveType::Cube, Colored(Color::red));
  return scene;
}

// Sets up the camera, sun and global look first, then lays the road piece by piece under one root
// node. A length that is not a multiple of 10 is rounded up to a whole piece: 605 gives 63 pieces
// and a road that ends at 610.
CurvedRoad BuildCurvedRoad(float length, bool curved) {
  CurvedRoad scene;
  Node& cameraNode = Node::Create("Main Camera");
  cameraNode.SetPosition({0, 5, -8});
  cameraNode.SetEulerAngles({14, 0, 0});
  Camera& camera = AddCamera(cameraNode);
  camera.SetClearFlags(CameraClearFlags::Skybox);
  // Beyond the fog end of 300, so surfaces have faded fully into the fog colour before the far
  // plane cuts them off.
  camera.SetFarClipPlane(400);
  scene.camera = &camera;
  Node& sun = Node::Create("Sun");
  sun.SetEulerAngles({45, -30, 0});
  sun.Add<Light>();

  auto sky = std::make_shared<Material>("Skybox/Gradient");
  sky->SetColor("_TopColor", {0.25f, 0.5f, 0.9f, 1});
  sky->SetColor("_BottomColor", {0.85f, 0.9f, 1.0f, 1});
  sky->SetFloat("_Exponent", 1.5f);
  RenderSettings::SetSkybox(sky);
  RenderSettings::SetFog(true);
  RenderSettings::SetFogMode(FogMode::Linear);
  // The same colour as the sky's _BottomColor, so distant road fades towards the lower sky and not
  // to an unrelated tint.
  RenderSettings::SetFogColor({0.85f, 0.9f, 1.0f, 1});
  RenderSettings::SetFogStartDistance(60);
  RenderSettings::SetFogEndDistance(300);
  // The straight case writes zeros and does not skip the calls, because the values are global and
  // an earlier curved road would otherwise still bend this one.
  Shader::SetGlobalFloat("_Global_WorldCurved_Y", curved ? -14.0f : 0.0f);
  Shader::SetGlobalFloat("_Global_WorldCurved_X", curved ? 0.25f : 0.0f);
  Shader::SetGlobalFloat("_Global_WorldCurved_Z", 0.0f);

  Node& root = Node::Create("Road");
  scene.root = &root;
  // These four materials serve the whole road; recolouring one changes all the pieces that use it.
  auto dark = Colored({0.32f, 0.33f, 0.36f, 1});
  auto light = Colored({0.42f, 0.43f, 0.46f, 1});
  auto grass = Colored({0.3f, 0.55f, 0.25f, 1});
  auto post = Colored({0.95f, 0.95f, 0.95f, 1});
  // From behind the camera to `length`, in 10 m pieces of a finely divided plane, so the bend is smooth.
  int count = static_cast<int>(std::ceil((length + 20.0f) / 10.0f));
  // With length 600 the count is ceil(620 / 10) = 62. The centres run from -15 to 595, and as each
  // piece reaches 5 m either way the road covers -20 to 600.
  for (int i = 0; i < count; ++i) {
    float z = -15.0f + 10.0f * static_cast<float>(i);
    Node& segment = Node::Create("Segment" + std::to_string(i), &root);
    segment.SetLocalPosition({0, 0, z});
    segment.SetLocalScale({1, 1, 1});
    AddMesh(segment, PrimitiveType::Plane, i % 2 ? light : dark);
    for (float side : {-1.0f, 1.0f}) {
      Node& verge = Node::Create("Verge", &segment);
      // The verge is a child of its segment, so its z stays 0. Scaled to 14 m wide and centred at
      // 12, it spans 5 to 19 and starts at the road's edge; the small drop keeps it under the road
      // surface where they meet.
      verge.SetLocalPosition({side * 12.0f, -0.01f, 0});
      verge.SetLocalScale({1.4f, 1, 1});
      AddMesh(verge, PrimitiveType::Plane, grass);
    }
    scene.segments.push_back(&segment);
    // Every second 10 m piece gets a pair of posts. They hang from the root, not the segment, so
    // they take the full z; at 2 m high and centred at y = 1 they stand on the ground.
    if (i % 2 == 0) {
      for (float side : {-1.0f, 1.0f}) {
        Node& p = Node::Create("Post", &root);
        p.SetLocalPosition({side * 5.5f, 1, z});
        p.SetLocalScale({0.3f, 2, 0.3f});
        AddMesh(p, PrimitiveType::Cube, post);
      }
    }
  }
  return scene;
}

// Creates the elements as children of one canvas, apart from the inner image, which is a child of
// the mask so that the mask clips it.
CanvasDemo BuildCanvas() {
  CanvasDemo scene;
  Node& canvasNode = Node::Create("Canvas");
  scene.canvas = &AddOverlayCanvas(canvasNode);
  auto white = WhiteSprite();

  Node& panel = Node::Create("Panel", &canvasNode);
  Place(panel, {0, 0}, {640, 1100});
  auto& panelImage = panel.Add<ui::Image>();
  panelImage.SetSprite(white);
  panelImage.SetColor({0.1f, 0.1f, 0.15f, 0.85f});

  Node& frame = Node::Create("Frame", &canvasNode);
  Place(frame, {0, 380}, {560, 220});
  scene.sliced = &frame.Add<ui::Image>();
  scene.sliced->SetSprite(FrameSprite());
  // Slicing keeps the 8-pixel border at its width while the middle stretches to the 560 x 220
  // rect.
  scene.sliced->SetType(ui::Image::Type::Sliced);

  Node& disc = Node::Create("Fill", &canvasNode);
  Place(disc, {-160, 60}, {240, 240});
  scene.filled = &disc.Add<ui::Image>();
  scene.filled->SetSprite(white);
  scene.filled->SetColor({1.0f, 0.75f, 0.1f, 1});
  scene.filled->SetType(ui::Image::Type::Filled);
  scene.filled->SetFillMethod(ui::Image::FillMethod::Radial360);
  // Seven tenths of the full turn, or 252 degrees.
  scene.filled->SetFillAmount(0.7f);

  Node& textNode = Node::Create("Title", &canvasNode);
  // Centred on the frame and 40 smaller each way, which leaves a margin of 20 between text block
  // and frame edge.
  Place(textNode, {0, 380}, {520, 180});
  scene.text = &textNode.Add<ui::Text>();
  scene.text->SetText("Halvik Moto\nRace 12");
  scene.text->SetFontSize(64);
  scene.text->SetAlignment(TextAnchor::MiddleCenter);
  scene.text->SetColor(Color::white);

  Node& maskNode = Node::Create("Mask", &canvasNode);
  Place(maskNode, {160, 60}, {200, 200});
  maskNode.Add<ui::RectMask2D>();
  scene.mask = &maskNode;
  Node& inner = Node::Create("Inside", &maskNode);
  // Larger than the 200 x 200 mask and off its centre, so the image overhangs and the clipping has
  // something to cut.
  Place(inner, {60, -60}, {400, 400});
  scene.masked = &inner.Add<ui::Image>();
  scene.masked->SetSprite(white);
  scene.masked->SetColor({0.2f, 0.85f, 0.4f, 1});

  Node& caption = Node::Create("Caption", &canvasNode);
  Place(caption, {0, -300}, {600, 300});
  auto& text = caption.Add<ui::Text>();
  text.SetText("Drag to move the marker.");
  text.SetFontSize(40);
  text.SetAlignment(TextAnchor::UpperCenter);
  text.SetColor({0.9f, 0.9f, 1, 1});
  return scene;
}

// Positions, colours and seeds all come from loop indices, so equal arguments give the same layout
// on each call.
RaceFrame BuildRaceFrame(int objects, int particleSystems, int canvasNodes, int texts) {
  RaceFrame scene;
  scene.road = BuildCurvedRoad(600.0f, true);
  const PrimitiveType kinds[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Cylinder,
                                 PrimitiveType::Capsule};
  std::vector<std::shared_ptr<Material>> palette;
  // Eight hues evenly spaced, 0 to 7/8; hue 1 is left out because it is the same red as hue 0.
  for (int i = 0; i < 8; ++i) palette.push_back(Colored(Color::HSVToRGB(static_cast<float>(i) / 8.0f, 0.7f, 0.9f)));
  for (int i = 0; i < objects; ++i) {
    Node& node = Node::Create("Object" + std::to_string(i));
    // Spreads the objects evenly from z = 2 to just short of 600, whatever their number.
    float z = 2.0f + 598.0f * static_cast<float>(i) / static_cast<float>(std::max(1, objects));
    // Odd objects go right and even ones left. Every third stands on the road at 2.5 m, the others
    // on the verge at 8 to 18 m: object 4 lands at -(8 + 4 * 2.5) = -18, object 7 at 8 + 2 * 2.5 =
    // 13.
    float side = (i % 2 ? 1.0f : -1.0f) * (i % 3 == 0 ? 2.5f : 8.0f + static_cast<float>(i % 5) * 2.5f);
    // With the scale of 1.5 below, a height of 0.75 rests a unit cube on the ground.
    node.SetPosition({side, 0.75f, z});
    node.SetEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
    node.SetLocalScale(Vector3::one * 1.5f);
    AddMesh(node, kinds[i % 4], palette[static_cast<std::size_t>(i % 8)]);
    scene.objects.push_back(&node);
  }
  auto spark = std::make_shared<Material>("Particles/Additive");
  spark->SetColor({1, 0.7f, 0.3f, 1});
  for (int i = 0; i < particleSystems; ++i) {
    Node& node = Node::Create("Sparks" + std::to_string(i));
    node.SetPosition({i % 2 ? 3.0f : -3.0f, 0.2f, 4.0f + 12.0f * static_cast<float>(i)});
    node.SetEulerAngles({-90, 0, 0});
    node.Add<ParticleSystemRenderer>().SetSharedMaterial(spark);
    auto& system = node.Add<ParticleSystem>();
    system.main.loop = true;
    system.main.duration = 1.0f;
    system.main.startLifetime = MinMax(0.6f, 1.0f);
    system.main.startSpeed = MinMax(2.0f, 4.0f);
    system.main.startSize = MinMax(0.2f, 0.4f);
    system.main.startColor = {1, 0.8f, 0.4f, 1};
    system.main.gravityModifier = 0.5f;
    // Room to spare: 50 a second living at most 1 s keeps about 50 alive.
    system.main.maxParticles = 60;
    system.emission.rateOverTime = 50;
    // A different seed for each system keeps them from moving in step, and the same seeds return
    // on each build.
    system.SetSeed(static_cast<std::uint32_t>(i + 1));
    system.Play();
    scene.particles.push_back(&system);
  }
  Node& canvasNode = Node::Create("HUD");
  scene.canvas = &AddOverlayCanvas(canvasNode);
  auto white = WhiteSprite();
  // The canvas node itself counts as one, so asking for 300 nodes adds 299 items, and asking for 1
  // or fewer adds none.
  int made = 1;
  int textsLeft = texts;
  // Rows of small panels, each with an icon and sometimes a label.
  for (int i = 0; made < canvasNodes; ++i) {
    Node& node = Node::Create("Item" + std::to_string(i), &canvasNode);
    // Twelve items to a row, 60 apart, with rows 50 apart going down from 600. Item 13 is column 1
    // of row 1, so x = -270 before the shift of 25 and y = 550.
    float x = -330.0f + static_cast<float>(i % 12) * 60.0f, y = 600.0f - static_cast<float>(i / 12) * 50.0f;
    Place(node, {x + 25, y}, {54, 44});
    ++made;
    // Only every third item may be a text, so the default 40 are used up by item 117. A canvas too
    // small to reach them ends up with fewer texts than asked for.
    if (textsLeft > 0 && i % 3 == 0) {
      auto& label = node.Add<ui::Text>();
      label.SetText(std::to_string(1000 + i * 7));
      label.SetFontSize(20);
      label.SetAlignment(TextAnchor::MiddleCenter);
      --textsLeft;
    } else {
      auto& image = node.Add<ui::Image>();
      image.SetSprite(white);
      image.SetColor(Color::HSVToRGB(static_cast<float>(i % 16) / 16.0f, 0.5f, 1.0f) * Color(1, 1, 1, 0.6f));
    }
  }
  scene.canvasNodeCount = made;
  return scene;
}

}  // namespace engine::demo
