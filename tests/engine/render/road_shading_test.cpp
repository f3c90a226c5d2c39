// Surfaces on the road layer are darkened by the stamp map's marks and by the track's shadow map, each
// placed on the road by its globals; other surfaces are not.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/node.h"
#include "engine/physics/layers.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "render_fixture.h"

namespace {

using namespace engine;
using render_test::OffscreenTest;

class RoadShading : public OffscreenTest {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Looking straight down on the road: 9 m across the picture, +x to the right.
    Node& eye = Node::Create("Camera");
    eye.SetPosition({0, 20, 0});
    eye.SetEulerAngles({90, 0, 0});
    auto& camera = eye.Add<Camera>();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(8);
    camera.SetClearFlags(CameraClearFlags::SolidColor);
    camera.SetBackgroundColor(Color::black);
    Node& sun = Node::Create("Sun");
    sun.SetEulerAngles({90, 0, 0});
    sun.Add<Light>();
  }

  static Node& Road(int layer) {
    Node& node = Node::Create("road");
    node.SetLayer(layer);
    node.SetLocalScale({10, 0.5f, 40});
    node.Add<MeshFilter>().SetSharedMesh(Mesh::Primitive(PrimitiveType::Cube));
    auto material = std::make_shared<Material>("Standard");
    material->SetColor({0.4f, 0.35f, 0.3f, 1});
    node.Add<MeshRenderer>().SetSharedMaterial(material);
    return node;
  }

  // A 4 x 4 stamp map over the road 15 wide and 120 long from z = -60, marked fully on its left half.
  static void MarkLeftHalf() {
    auto map = std::make_shared<RenderTexture>(4, 4, 0, RenderTextureFormat::R8);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) map->SetPixel(x, y, Color32(x < 2 ? 255 : 0, 0, 0, 255));
    Shader::SetGlobalTexture("_Global_Stamp_Texture", map);
    Shader::SetGlobalFloat("_Global_Stamp_OffsetZ", -60);
    Shader::SetGlobalVector("_Global_Stamp_TexelSize", {1.0f / 15, 1.0f / 120, 1.0f / 4, 1.0f / 4});
  }

  // A shadow map over the road 15 wide from z = -60 for 120, lit on its left half, dark on its right.
  static void ShadeRightHalf() {
    auto shadow = std::make_shared<Texture2D>(2, 1);
    shadow->SetFilterMode(FilterMode::Point);
    shadow->SetWrapMode(TextureWrapMode::Clamp);
    shadow->SetPixels32(std::vector<Color32>{{255, 255, 255, 255}, {40, 40, 40, 255}});
    Shader::SetGlobalTexture("_Global_ShadowMap", shadow);
    Shader::SetGlobalFloat("_Global_ShadowMap_Width", 15);
    Shader::SetGlobalFloat("_Global_ShadowMap_Height", 120);
    Shader::SetGlobalFloat("_Global_ShadowMap_Offset", -60);
  }

  // The road's brightness 3 m left and right of its middle.
  std::pair<float, float> LeftAndRight() {
    auto image = Frame();
    const int y = image->height() / 2, third = image->width() / 3;
    return {Pixel(*image, image->width() / 2 - third, y).r, Pixel(*image, image->width() / 2 + third, y).r};
  }
};

TEST_F(RoadShading, MarksAndShadowsDarkenOnlyTheRoad) {
  struct Case {
    const char* what;
    int layer;
    bool marks, shadow;
    float leftShare, rightShare;  // of the plain road's brightness
  };
  const Case cases[] = {
      {"marks darken the road where they are", Layers::Road, true, false, 0.5f, 1},
      {"the shadow map darkens the road where it is dark", Layers::Road, false, true, 1, 40.0f / 255},
      {"both at once", Layers::Road, true, true, 0.5f, 40.0f / 255},
      {"other surfaces are left alone", 0, true, true, 1, 1},
  };
  Node& plain = Road(Layers::Road);
  const auto [plainLeft, plainRight] = LeftAndRight();
  ASSERT_GT(plainLeft, 0.2f);
  ASSERT_LT(plainLeft, 0.9f);
  EXPECT_NEAR(plainLeft, plainRight, 0.02f);
  Destroy(plain);
  Frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.marks) MarkLeftHalf();
    if (c.shadow) ShadeRightHalf();
    Node& road = Road(c.layer);
    const auto [left, right] = LeftAndRight();
    EXPECT_NEAR(left, plainLeft * c.leftShare, 0.02f);
    EXPECT_NEAR(right, plainRight * c.rightShare, 0.02f);
    Destroy(road);
    Frame();
    Shader::SetGlobalTexture("_Global_Stamp_Texture", nullptr);
    Shader::SetGlobalTexture("_Global_ShadowMap", nullptr);
  }
}

}  // namespace
