// Offscreen drawing: pixels of what the renderer draws.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/fx/particle_system.h"
#include "engine/image/sprite.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/demo_scenes.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/vignetting.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"
#include "render_fixture.h"

namespace {

using namespace engine;
using render_test::OffscreenTest;

// Compares red with the other channels instead of asking for a fixed value, so a shaded red such
// as (0.4, 0.1, 0.1) passes while white, grey and black fail.
bool Reddish(Color c) { return c.r > 0.35f && c.r > c.g * 2.5f && c.r > c.b * 2.5f; }

// A camera at the origin looking along +z, clearing to black.
Camera& PlainCamera() {
  Node& node = Node::Create("Camera");
  // The tag makes this the camera that Camera::main() returns, which the tinting test uses to find
  // its pixels.
  node.SetTag("MainCamera");
  auto& camera = node.Add<Camera>();
  camera.SetClearFlags(CameraClearFlags::SolidColor);
  camera.SetBackgroundColor(Color::black);
  // The tests place boxes up to 200 units away, and the far plane must lie beyond them.
  camera.SetFarClipPlane(500);
  return camera;
}

// Each box gets a new material, so recolouring one leaves the others alone, while the cube mesh is
// shared. Every node is called "Box", so finding one by name is clear only in a scene with a
// single box.
MeshRenderer& Box(Vector3 position, Color color, std::string_view shader = "Unlit/Color", Vector3 scale = Vector3::one) {
  Node& node = Node::Create("Box");
  node.SetPosition(position);
  node.SetLocalScale(scale);
  node.Add<MeshFilter>().SetSharedMesh(Mesh::Primitive(PrimitiveType::Cube));
  auto& renderer = node.Add<MeshRenderer>();
  auto material = std::make_shared<Material>(shader);
  material->SetColor(color);
  renderer.SetSharedMaterial(material);
  return renderer;
}

ui::Canvas& OverlayCanvas() {
  Node& node = Node::Create("Canvas");
  auto& canvas = node.Add<ui::Canvas>();
  canvas.SetRenderMode(ui::RenderMode::ScreenSpaceOverlay);
  return canvas;
}

// White texels leave the image's own colour unchanged when the two are multiplied, so tests can
// compare pixels with the colour they set.
std::shared_ptr<Sprite> SolidSprite() {
  auto texture = std::make_shared<Texture2D>(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) texture->SetPixel(x, y, Color::white);
  texture->Apply();
  return Sprite::Create(texture, Rect(0, 0, 2, 2));
}

// Canvas units are screen pixels here (scale factor 1), with the origin at the screen's centre.
ui::Image& CanvasImage(Node& parent, Vector2 centre, Vector2 size, Color color, std::string_view name = "Image") {
  Node& node = Node::Create(name, &parent);
  auto& image = node.Add<ui::Image>();
  image.SetSprite(SolidSprite());
  image.SetColor(color);
  // Ensure returns the node's rect, which carries the size and position set below.
  ui::Rect& rect = ui::Rect::Ensure(node);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(centre);
  return image;
}

TEST_F(OffscreenTest, ARedBoxInFrontOfTheCameraCoversTheCentrePixel) {
  auto scene = demo::BuildLitBox();
  auto image = Frame();
  EXPECT_TRUE(Reddish(Centre(*image))) << Centre(*image);
  // Lit from one side: the box is neither black nor brighter than its colour.
  EXPECT_GT(Centre(*image).r, 0.3f);
  // The corner shows the background or the ground, not the box.
  EXPECT_FALSE(Reddish(Pixel(*image, 2, image->height() - 3)));

  // Draws the same scene without the box, which shows that the red came from the box and not from
  // the ground or background.
  scene.boxRenderer->SetEnabled(false);
  image = Frame();
  EXPECT_FALSE(Reddish(Centre(*image))) << Centre(*image);
}

TEST_F(OffscreenTest, BackFacesAreCulledAndTheBoxIsNotInsideOut) {
  // Seen from inside, a box shows nothing; seen from outside, it shows its near face.
  PlainCamera();
  // The box is 4 units wide and centred on the camera, so its walls surround the viewpoint and
  // only their back faces point at it.
  Box({0, 0, 0}, Color::red, "Unlit/Color", Vector3::one * 4);
  EXPECT_FALSE(Reddish(Centre(*Frame())));
  Scenes::FindNode("Box")->SetPosition({0, 0, 10});
  EXPECT_TRUE(Reddish(Centre(*Frame())));
}

TEST_F(OffscreenTest, TheCullingMaskHidesLayersTheCameraDoesNotDraw) {
  Camera& camera = PlainCamera();
  auto& box = Box({0, 0, 5}, Color::red);
  box.node().SetLayer(8);
  // Clears bit 8 alone, so the camera draws each layer but the box's. The mask -1 used later has
  // all bits set.
  camera.SetCullingMask(~(1 << 8));
  EXPECT_FALSE(Reddish(Centre(*Frame())));
  // The box is in front of the camera throughout, so visibility has to take the culling mask into
  // account as well as the view.
  EXPECT_FALSE(box.isVisible());
  camera.SetCullingMask(-1);
  EXPECT_TRUE(Reddish(Centre(*Frame())));
  EXPECT_TRUE(box.isVisible());
}

TEST_F(OffscreenTest, FogDarkensAFarObjectTowardTheFogColour) {
  PlainCamera();
  // The box is 30 deep and centred at 80, so its near face lies at 80 - 15 = 65, the distance used
  // for the expected fog.
  Box({0, 0, 80}, Color::white, "Unlit/Color", Vector3::one * 30);
  RenderSettings::SetFogColor({0, 0, 1, 1});
  RenderSettings::SetFogStartDistance(10);
  RenderSettings::SetFogEndDistance(100);
  struct Case {
    FogMode mode;
    float density;
  };
  const Case cases[] = {{FogMode::Linear, 0}, {FogMode::Exponential, 0.02f}, {FogMode::ExponentialSquared, 0.02f}};
  RenderSettings::SetFog(false);
  // A baseline without fog: the box must be white first, so that any loss of red below comes from
  // the fog.
  Color clear = Centre(*Frame());
  EXPECT_GT(clear.r, 0.95f);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    RenderSettings::SetFog(true);
    RenderSettings::SetFogMode(c.mode);
    RenderSettings::SetFogDensity(c.density);
    Color fogged = Centre(*Frame());
    // Red and green fade, blue (the fog) stays: by the visibility the settings give at 65 m.
    float expected = RenderSettings::FogVisibility(65.0f);
    // White fading into pure blue leaves red equal to the visibility. At 65 that is 35 / 90, about
    // 0.39, for linear fog, exp(-1.3), about 0.27, for exponential, and exp(-1.69), about 0.18,
    // for squared. The shader must match the CPU formula within 0.03.
    EXPECT_NEAR(fogged.r, expected, 0.03f);
    EXPECT_GT(fogged.b, 0.95f);
    EXPECT_LT(fogged.r, 0.9f);
  }
}

TEST_F(OffscreenTest, TheCurveGlobalsMoveAFarVertexDown) {
  Camera& camera = PlainCamera();
  // Camera and box share the height 2, so without bending the box sits at the middle of the
  // screen.
  camera.node().SetPosition({0, 2, 0});
  Box({0, 2, 100}, Color::red, "Unlit/Color", Vector3::one * 4);
  Shader::SetGlobalFloat("_Global_WorldCurved_Y", 0);
  auto straight = FindPixels(*Frame(), Reddish);
  ASSERT_GT(straight.count, 0);
  // The drop grows with the square of the distance: 14 * 100² * 0.00004 = 5.6, and the same factor
  // gives the 64 for a value of 40 at 200 in the next test.
  Shader::SetGlobalFloat("_Global_WorldCurved_Y", -14.0f);  // 5.6 m down at 100 m
  auto bent = FindPixels(*Frame(), Reddish);
  ASSERT_GT(bent.count, 0);
  // Image rows count upwards, so lower on the screen means a smaller y. With a 60 degree view 5.6
  // units at 100 are about 15 pixels, well over the 3 asked for.
  EXPECT_LT(bent.meanY, straight.meanY - 3) << "the far box should sit lower on the screen";
  // The X global bends sideways.
  Shader::SetGlobalFloat("_Global_WorldCurved_Y", 0);
  Shader::SetGlobalFloat("_Global_WorldCurved_X", 0.25f);  // 5 m sideways at 100 m
  auto sideways = FindPixels(*Frame(), Reddish);
  ASSERT_GT(sideways.count, 0);
  EXPECT_GT(sideways.minX, straight.minX + 3);
}

TEST_F(OffscreenTest, AnObjectBentIntoViewIsNotCulled) {
  Camera& camera = PlainCamera();
  camera.node().SetPosition({0, 0, 0});
  // Straight, the box sits above the view (115 m is the top at 200 m); the curve brings it down into it.
  Box({0, 150, 200}, Color::red, "Unlit/Color", Vector3::one * 10);
  EXPECT_EQ(FindPixels(*Frame(), Reddish).count, 0);
  // The centre moves from 150 to 86, below the view's top edge at 115. Culling by the unbent
  // bounds would still drop the box, so the bounds test has to allow for the curve.
  Shader::SetGlobalFloat("_Global_WorldCurved_Y", -40.0f);  // 64 m down at 200 m
  EXPECT_GT(FindPixels(*Frame(), Reddish).count, 0);
}

TEST_F(OffscreenTest, TintingOneRendererTintsNoOther) {
  PlainCamera();
  auto shared = std::make_shared<Material>("Unlit/Color");
  shared->SetColor(Color::red);
  auto& left = Box({-1.2f, 0, 6}, Color::red);
  auto& right = Box({1.2f, 0, 6}, Color::red);
  // Replaces the materials Box made, so both renderers start from the same one and a leaking tint
  // would show.
  left.SetSharedMaterial(shared);
  right.SetSharedMaterial(shared);
  // material() gives the left box its own clone before the colour is written. Writing through
  // sharedMaterial() here would turn both boxes green.
  left.material()->SetColor(Color::green);
  auto image = Frame();
  // Screen points and image pixels both count y upwards, so the projected position indexes the
  // image without a flip.
  Vector3 l = Camera::main()->WorldToScreenPoint(left.node().position());
  Vector3 r = Camera::main()->WorldToScreenPoint(right.node().position());
  Color lc = Pixel(*image, static_cast<int>(l.x), static_cast<int>(l.y));
  Color rc = Pixel(*image, static_cast<int>(r.x), static_cast<int>(r.y));
  EXPECT_GT(lc.g, 0.9f);
  EXPECT_LT(lc.r, 0.1f);
  EXPECT_TRUE(Reddish(rc)) << rc;
  EXPECT_EQ(shared->color(), Color::red);
}

TEST_F(OffscreenTest, TexturesDrawWithOffsetAndScale) {
  PlainCamera();
  auto& box = Box({0, 0, 3}, Color::white, "Unlit/Texture", {4, 4, 0.1f});
  auto texture = std::make_shared<Texture2D>(2, 1);
  texture->SetPixel(0, 0, Color::red);
  texture->SetPixel(1, 0, Color::blue);
  // Point filtering keeps the two texels apart. Blending would mix red and blue near their border
  // and blur the colour checks.
  texture->SetFilterMode(FilterMode::Point);
  texture->Apply();
  // Box made this material for this one renderer, so the changes below reach it without a new
  // assignment.
  auto material = box.sharedMaterial();
  material->SetMainTexture(texture);
  // The face's u runs 0..1 across it; a scale of 0.5 shows only the texture's left half.
  material->SetMainTextureScale({0.5f, 1});
  auto image = Frame();
  EXPECT_TRUE(Reddish(Centre(*image))) << Centre(*image);
  // At the centre u is 0.5, so the texture is sampled at 0.5 * 0.5 = 0.25, the red half. The
  // offset moves that to 0.75, the blue half.
  material->SetMainTextureOffset({0.5f, 0});
  image = Frame();
  EXPECT_GT(Centre(*image).b, 0.9f);
  EXPECT_LT(Centre(*image).r, 0.1f);
}

TEST_F(OffscreenTest, TheSkyGradientRunsFromBottomToTop) {
  Camera& camera = PlainCamera();
  camera.SetClearFlags(CameraClearFlags::Skybox);
  auto sky = std::make_shared<Material>("Skybox/Gradient");
  sky->SetColor("_TopColor", Color::blue);
  sky->SetColor("_BottomColor", Color::red);
  // An exponent of 1 leaves the blend between the two colours unshaped, so each end of the screen
  // leans clearly to its own colour.
  sky->SetFloat("_Exponent", 1);
  RenderSettings::SetSkybox(sky);
  auto image = Frame();
  Color top = Pixel(*image, image->width() / 2, image->height() - 2);
  Color bottom = Pixel(*image, image->width() / 2, 1);
  EXPECT_GT(top.b, top.r);
  EXPECT_GT(bottom.r, bottom.b);
  // With no sky material the camera still asks for a skybox, and the clear falls back to its
  // background colour.
  RenderSettings::SetSkybox(nullptr);
  EXPECT_LT(Centre(*Frame()).b, 0.05f);  // the background colour, black
}

TEST_F(OffscreenTest, ACameraRendersIntoARenderTextureReadBackOnTheCpu) {
  // The level editor's shadow-map camera: orthographic, looking down, into a texture.
  Node& node = Node::Create("ShadowMapCamera");
  node.SetPosition({0, 10, 0});
  node.SetEulerAngles({90, 0, 0});
  auto& camera = node.Add<Camera>();
  camera.SetOrthographic(true);
  // The orthographic size is half the view's height, so 4 shows 8 units. On a 64 pixel square
  // target that is 8 pixels per unit.
  camera.SetOrthographicSize(4);
  camera.SetClearFlags(CameraClearFlags::SolidColor);
  camera.SetBackgroundColor(Color::white);
  auto target = RenderTexture::GetTemporary(64, 64, 24);
  camera.SetTargetTexture(target);
  Box({0, 0, 0}, Color::black, "Unlit/Color", {2, 1, 2});
  Frame();
  EXPECT_LT(target->GetPixel(32, 32).r, 0.05f);  // the box, seen from above
  EXPECT_GT(target->GetPixel(2, 2).r, 0.95f);    // the background
  // The box spans 2 of the 8 m the view covers: 16 of 64 pixels, centred.
  auto found = FindPixels(*target, [](Color c) { return c.r < 0.5f; });
  // One pixel of slack allows for how the edges fall on the pixel grid.
  EXPECT_NEAR(found.maxX - found.minX + 1, 16, 1);
  EXPECT_NEAR(found.maxY - found.minY + 1, 16, 1);
  // The screen shows no camera: black.
  camera.SetEnabled(false);
  // The version tells whether anything was drawn into the texture. It must stand still while the
  // camera is disabled.
  std::uint64_t version = target->version();
  Frame();
  EXPECT_EQ(target->version(), version);
  {
    // Frame() holds this guard itself, but Render() is called directly here, so the drawing needs
    // its own.
    render_test::DrawingAllocations drawing;
    // An explicit call draws even though the camera is disabled, since disabling only takes it out
    // of the automatic frames.
    camera.Render();
  }
  EXPECT_GT(target->version(), version);
  RenderTexture::ReleaseTemporary(target);
}

TEST_F(OffscreenTest, VignettingDarkensTheCornersAndLeavesTheCentre) {
  Camera& camera = PlainCamera();
  // The scene is empty and the background white, so any dark pixel comes from the effect alone.
  camera.SetBackgroundColor(Color::white);
  auto before = Frame();
  auto& effect = camera.node().Add<Vignetting>();
  effect.SetIntensity(4);
  effect.SetBlur(0.5f);
  effect.SetBlurSpread(3);
  effect.SetChromaticAberration(8);
  auto after = Frame();
  EXPECT_GT(Pixel(*before, 1, 1).r, 0.95f);
  EXPECT_LT(Pixel(*after, 1, 1).r, 0.1f);
  EXPECT_GT(Centre(*after).r, 0.95f);
  // Disabling the component must bring the plain picture back, which shows that the effect leaves
  // nothing behind in the camera.
  effect.SetEnabled(false);
  EXPECT_GT(Pixel(*Frame(), 1, 1).r, 0.95f);
}

TEST_F(OffscreenTest, ParticlesDrawAsCameraFacingQuads) {
  PlainCamera();
  Node& node = Node::Create("Sparks");
  node.SetPosition({0, 0, 6});
  auto material = std::make_shared<Material>("Particles/Alpha Blended");
  material->SetColor(Color::green);
  node.Add<ParticleSystemRenderer>().SetSharedMaterial(material);
  auto& system = node.Add<ParticleSystem>();
  system.main.startSpeed = MinMax(0.0f);
  system.main.startSize = MinMax(1.5f);
  system.main.startLifetime = MinMax(10.0f);
  // With no emission shape and no start speed, the particle stays at the node's position, on the
  // view axis.
  system.shape.enabled = false;
  // Stops the steady emission, so the one particle from Emit is all there is. Its 10 s lifetime
  // far outlasts the single frame.
  system.emission.rateOverTime = 0;
  system.Emit(1);
  auto image = Frame();
  EXPECT_GT(Centre(*image).g, 0.9f) << Centre(*image);
  EXPECT_LT(Pixel(*image, 2, 2).g, 0.1f);
}

TEST_F(OffscreenTest, ATextsPixelsFallInsideItsRectangle) {
  // There is no camera in this scene: an overlay canvas draws without one.
  ui::Canvas& canvas = OverlayCanvas();
  Node& node = Node::Create("Label", &canvas.node());
  auto& text = node.Add<ui::Text>();
  text.SetText("Moto 88");
  text.SetFontSize(28);
  text.SetColor(Color::white);
  text.SetAlignment(TextAnchor::MiddleCenter);
  ui::Rect& rect = ui::Rect::Ensure(node);
  rect.SetSizeDelta({150, 40});
  rect.SetAnchoredPosition({0, 50});
  auto image = Frame();
  // The low threshold also counts the faint smoothed edges of the glyphs, so that spill at the
  // rectangle's border is noticed.
  auto found = FindPixels(*image, [](Color c) { return c.r > 0.2f; });
  ASSERT_GT(found.count, 40);
  // The rect in screen pixels: centred, 50 above the middle.
  float cx = kWidth / 2.0f, cy = kHeight / 2.0f + 50;
  // The screen is 180 by 320, so the rect spans x from 15 to 165 and y from 190 to 230. Each side
  // allows one more pixel for smoothing.
  EXPECT_GE(found.minX, static_cast<int>(cx - 75) - 1);
  EXPECT_LE(found.maxX, static_cast<int>(cx + 75) + 1);
  EXPECT_GE(found.minY, static_cast<int>(cy - 20) - 1);
  EXPECT_LE(found.maxY, static_cast<int>(cy + 20) + 1);
  // Several separate glyphs, not one filled block.
  EXPECT_LT(found.count, 150 * 40 / 2);
}

TEST_F(OffscreenTest, AMaskedImageDoesNotDrawOutsideItsMask) {
  ui::Canvas& canvas = OverlayCanvas();
  Node& maskNode = Node::Create("Mask", &canvas.node());
  maskNode.Add<ui::RectMask2D>();
  ui::Rect& maskRect = ui::Rect::Ensure(maskNode);
  maskRect.SetSizeDelta({60, 60});
  maskRect.SetAnchoredPosition({0, 0});
  // The image reaches from -40 to 80 on both axes and so covers the whole mask, which runs from
  // -30 to 30. The mask alone decides what remains.
  CanvasImage(maskNode, {20, 20}, {120, 120}, Color::green);
  auto found = FindPixels(*Frame(), [](Color c) { return c.g > 0.5f; });
  ASSERT_GT(found.count, 0);
  float cx = kWidth / 2.0f, cy = kHeight / 2.0f;
  // The mask's pixels run from 60 to 119 across and from 130 to 189 up. The last pixel is one less
  // than the edge, because the edge itself is exclusive.
  EXPECT_EQ(found.minX, static_cast<int>(cx - 30));
  EXPECT_EQ(found.maxX, static_cast<int>(cx + 30) - 1);
  EXPECT_EQ(found.minY, static_cast<int>(cy - 30));
  EXPECT_EQ(found.maxY, static_cast<int>(cy + 30) - 1);
  // The box matches and the count equals its area, so the masked square has no holes.
  EXPECT_EQ(found.count, 60 * 60);
}

TEST_F(OffscreenTest, TheUiDrawsOverTheWorld) {
  demo::BuildLitBox();
  ui::Canvas& canvas = OverlayCanvas();
  CanvasImage(canvas.node(), {0, 0}, {20, 20}, Color::green);
  auto image = Frame();
  EXPECT_GT(Centre(*image).g, 0.9f) << Centre(*image);
  // 15 pixels right of the centre is outside the image, which reaches only 10, but still on the
  // box.
  EXPECT_TRUE(Reddish(Pixel(*image, kWidth / 2 + 15, kHeight / 2))) << "the box around the image";
}

TEST_F(OffscreenTest, CanvasGroupAlphaFadesWhatIsBelowIt) {
  PlainCamera();
  ui::Canvas& canvas = OverlayCanvas();
  auto& group = canvas.node().Add<ui::CanvasGroup>();
  group.SetAlpha(0.5f);
  CanvasImage(canvas.node(), {0, 0}, {40, 40}, Color::white);
  // White at half opacity over black gives 0.5. The group sits on the canvas node, so its alpha
  // has to carry down to the child image.
  EXPECT_NEAR(Centre(*Frame()).r, 0.5f, 0.02f);
}

TEST_F(OffscreenTest, CanvasesDrawInSortingOrder) {
  PlainCamera();
  // Created first on purpose: by creation order alone the red canvas would cover it, so blue on
  // top proves that the sorting order decides.
  ui::Canvas& top = OverlayCanvas();
  top.SetSortingOrder(5);
  CanvasImage(top.node(), {0, 0}, {40, 40}, Color::blue);
  ui::Canvas& below = OverlayCanvas();
  CanvasImage(below.node(), {0, 0}, {40, 40}, Color::red);
  EXPECT_GT(Centre(*Frame()).b, 0.9f);
  // The other canvas keeps its default order, which lies between -1 and 5, so this one change
  // swaps the two.
  top.SetSortingOrder(-1);
  EXPECT_GT(Centre(*Frame()).r, 0.9f);
}

TEST_F(OffscreenTest, ACameraSpaceCanvasDrawsWithItsCamera) {
  Camera& world = PlainCamera();
  Box({0, 0, 5}, Color::red);
  Node& uiCameraNode = Node::Create("CanvasCamera");
  auto& uiCamera = uiCameraNode.Add<Camera>();
  uiCamera.SetOrthographic(true);
  // Clears depth only, so the world camera's picture stays under the canvas and the canvas is not
  // hidden by the world's depth values.
  uiCamera.SetClearFlags(CameraClearFlags::Depth);
  // The higher depth makes this camera draw after the world camera. The other way round, the
  // world's clear would wipe the canvas.
  uiCamera.SetDepth(world.depth() + 1);
  // Only layer 5, the canvas's layer, so this camera does not draw the red box a second time in
  // its own projection.
  uiCamera.SetCullingMask(1 << 5);
  Node& canvasNode = Node::Create("Canvas");
  canvasNode.SetLayer(5);
  auto& canvas = canvasNode.Add<ui::Canvas>();
  canvas.SetRenderMode(ui::RenderMode::ScreenSpaceCamera);
  canvas.SetWorldCamera(Ref<Component>(&uiCamera));
  canvas.SetPlaneDistance(5);
  CanvasImage(canvasNode, {0, 0}, {20, 20}, Color::green);
  auto image = Frame();
  EXPECT_GT(Centre(*image).g, 0.9f) << Centre(*image);
  EXPECT_TRUE(Reddish(Pixel(*image, kWidth / 2 + 15, kHeight / 2)));
  // Without its camera it falls back to an overlay.
  uiCamera.SetEnabled(false);
  EXPECT_GT(Centre(*Frame()).g, 0.9f);
}

TEST_F(OffscreenTest, SkinnedVerticesFollowTheirBones) {
  PlainCamera();
  Node& rig = Node::Create("Rig");
  Node& bone = Node::Create("Bone", &rig);
  // A separate mesh, because the bone data written below would otherwise end up in the cube shared
  // by other renderers.
  auto mesh = Mesh::CreatePrimitive(PrimitiveType::Cube);
  // One bone index per vertex, all naming bone 0, so the whole cube moves rigidly with that bone.
  mesh->SetBoneIndices(std::vector<int>(static_cast<std::size_t>(mesh->vertexCount()), 0));
  // An identity bind pose means that mesh space and bone space coincide, so the cube appears
  // exactly where the bone is.
  mesh->SetBindposes({Matrix4x4::identity});
  auto& skinned = rig.Add<SkinnedMeshRenderer>();
  skinned.SetSharedMesh(mesh);
  skinned.SetBones({Ref<Node>(&bone)});
  auto material = std::make_shared<Material>("Unlit/Color");
  material->SetColor(Color::red);
  skinned.SetSharedMaterial(material);
  // Only the bone moves and the rig stays at the origin, so the picture can change only if the
  // vertices follow the bone. At x = 3 the cube is clear of the centre pixel.
  bone.SetPosition({3, 0, 6});
  EXPECT_FALSE(Reddish(Centre(*Frame())));
  bone.SetPosition({0, 0, 6});
  EXPECT_TRUE(Reddish(Centre(*Frame())));
  EXPECT_EQ(skinned.FindBone("Bone"), &bone);
}

TEST_F(OffscreenTest, NoCameraShowsBlack) {
  // Without a camera nothing clears the screen on a camera's behalf, so the frame itself must
  // start from black and not from an earlier test's pixels.
  auto image = Frame();
  EXPECT_LT(Centre(*image).r + Centre(*image).g + Centre(*image).b, 0.01f);
}

}  // namespace
