// The renderer's CPU side, headless: camera projections, meshes, materials, render textures, templates.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/vignetting.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/templates.h"
#include "support/log_watch.h"

namespace {

using namespace engine;

// Each test starts from a reset engine with one empty scene and resets again afterwards, so the
// nodes, shader globals and fog settings a test leaves behind do not reach the next one.
class RenderData : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Scenes::CreateEmpty("Data");
  }
  void TearDown() override { Engine::Reset(); }
};

TEST_F(RenderData, WorldAndScreenPointsRoundTripThroughEveryProjection) {
  Node& node = Node::Create("Camera");
  // The camera is moved off the origin and turned about two axes, so an error in the order of
  // translation and rotation shows up instead of cancelling out.
  node.SetPosition({1, 2, -3});
  node.SetEulerAngles({10, 20, 0});
  auto& camera = node.Add<Camera>();
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho);
    camera.SetOrthographic(ortho);
    // The points need only lie in front of the camera. The round trip works from depth and
    // direction, so it holds for points outside the screen too.
    for (Vector3 p : {Vector3(0, 0, 5), Vector3(3, -1, 20), Vector3(-4, 5, 60)}) {
      Vector3 screen = camera.WorldToScreenPoint(p);
      Vector3 back = camera.ScreenToWorldPoint(screen);
      EXPECT_NEAR((back - p).magnitude(), 0, 1e-3f) << p;
      // z is the distance in front of the camera.
      EXPECT_NEAR(screen.z, Vector3::Dot(p - node.position(), node.forward()), 1e-3f);
    }
  }
}

TEST_F(RenderData, TheScreenCentreLiesOnTheViewAxis) {
  // Sets the size before projecting, since the centre (360, 640) and the aspect below both come
  // from it.
  Screen::SetSize(720, 1280);
  auto& camera = Node::Create("Camera").Add<Camera>();
  Vector3 centre = camera.WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(centre.x, 360, 1e-3f);
  EXPECT_NEAR(centre.y, 640, 1e-3f);
  EXPECT_NEAR(centre.z, 10, 1e-4f);
  // Up on screen is up in the world, right is right (a left-handed world, z forward).
  EXPECT_GT(camera.WorldToScreenPoint({1, 0, 10}).x, 360);
  EXPECT_GT(camera.WorldToScreenPoint({0, 1, 10}).y, 640);
  // The top edge at depth d is d * tan(fov / 2) above the axis.
  Vector3 top = camera.ScreenToWorldPoint({360, 1280, 10});
  // A camera's default vertical field of view is 60 degrees, hence the 30: 10 * tan(30°) is about
  // 5.77 units above the axis.
  EXPECT_NEAR(top.y, 10 * std::tan(30 * Mathf::Deg2Rad), 1e-3f);
  EXPECT_NEAR(camera.aspect(), 720.0f / 1280.0f, 1e-6f);
}

TEST_F(RenderData, ScreenPointRaysStartOnTheNearPlaneAndPassThroughThePoint) {
  Node& node = Node::Create("Camera");
  node.SetPosition({0, 5, -10});
  node.SetEulerAngles({20, 0, 0});
  auto& camera = node.Add<Camera>();
  Vector3 target{2, 0, 8};
  Ray ray = camera.ScreenPointToRay(camera.WorldToScreenPoint(target));
  // The distance is measured along the camera's forward axis, not along the ray, because the near
  // plane is flat and a slanted ray travels further to reach it.
  EXPECT_NEAR(Vector3::Dot(ray.origin - node.position(), node.forward()), camera.nearClipPlane(), 1e-3f);
  // Projecting the target onto the direction gives the ray parameter directly, which relies on the
  // direction having unit length.
  float along = Vector3::Dot(target - ray.origin, ray.direction);
  EXPECT_NEAR((ray.GetPoint(along) - target).magnitude(), 0, 1e-3f);
  camera.SetOrthographic(true);
  // In an orthographic view the rays are parallel, so even a pixel near the corner gives the
  // camera's own forward direction.
  EXPECT_NEAR((camera.ScreenPointToRay({10, 10, 0}).direction - node.forward()).magnitude(), 0, 1e-5f);
}

TEST_F(RenderData, ARenderTextureTargetSetsThePixelSize) {
  auto& camera = Node::Create("Camera").Add<Camera>();
  camera.SetTargetTexture(std::make_shared<RenderTexture>(256, 2048, 0, RenderTextureFormat::R8));
  EXPECT_EQ(camera.pixelWidth(), 256);
  EXPECT_EQ(camera.pixelHeight(), 2048);
  // The rect is in fractions of the target: x = 0.5 * 256 = 128, width = 0.5 * 256 = 128, and the
  // full height of 2048.
  camera.SetRect({0.5f, 0, 0.5f, 1});
  EXPECT_EQ(camera.pixelRect(), Rect(128, 0, 128, 2048));
}

TEST_F(RenderData, MainCameraIsTheFirstEnabledCameraTaggedMainCamera) {
  Node& a = Node::Create("A");
  auto& first = a.Add<Camera>();
  // The camera is enabled but not tagged yet, so there is no main camera and the lookup gives
  // null.
  EXPECT_EQ(Camera::main(), nullptr);
  a.SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), &first);
  Node& b = Node::Create("B");
  b.SetTag("MainCamera");
  auto& second = b.Add<Camera>();
  // Created second but given a lower depth, so that creation order and depth order disagree and
  // the test shows which one decides.
  second.SetDepth(-1);
  EXPECT_EQ(Camera::main(), &second);  // lower depth first
  // A disabled camera drops out of both the main lookup and the count, although its component
  // still exists.
  second.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &first);
  EXPECT_EQ(Camera::allCamerasCount(), 1);
}

TEST_F(RenderData, PrimitivesHaveTheirSizesAndOutwardClockwiseFaces) {
  // Announces the error that the Torus lookup at the end of the test provokes on purpose.
  testing_support::ExpectLog(engine::LogLevel::Error, "Mesh 'primitive:Torus': no such primitive");
  struct Case {
    PrimitiveType type;
    Vector3 size;
  };
  // Sizes are full extents in units. A plane has no height and a quad no depth, so their bounds
  // are flat along one axis.
  const Case cases[] = {{PrimitiveType::Cube, {1, 1, 1}},     {PrimitiveType::Sphere, {1, 1, 1}},
                        {PrimitiveType::Cylinder, {1, 2, 1}}, {PrimitiveType::Capsule, {1, 2, 1}},
                        {PrimitiveType::Plane, {10, 0, 10}},  {PrimitiveType::Quad, {1, 1, 0}}};
  for (const Case& c : cases) {
    auto mesh = Mesh::Primitive(c.type);
    SCOPED_TRACE(mesh->name());
    EXPECT_NEAR((mesh->bounds().size() - c.size).magnitude(), 0, 1e-3f);
    EXPECT_NEAR(mesh->bounds().center.magnitude(), 0, 1e-3f);
    EXPECT_EQ(mesh->normals().size(), mesh->vertices().size());
    // Every triangle's (b - a) x (c - a) agrees with its vertices' normals: seen from the front it runs
    // clockwise, which the renderer's culling keeps.
    const auto tris = mesh->triangles();
    ASSERT_FALSE(tris.empty());
    int wrong = 0;
    // Indices come in threes, and only the first corner's normal is consulted for each triangle.
    for (std::size_t i = 0; i < tris.size(); i += 3) {
      const auto& v = mesh->vertices();
      Vector3 n = Vector3::Cross(v[tris[i + 1]] - v[tris[i]], v[tris[i + 2]] - v[tris[i]]);
      // Only a negative product counts as wrong. A triangle with no area has a zero cross product
      // and passes.
      if (Vector3::Dot(n, mesh->normals()[tris[i]]) < 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_EQ(Mesh::Primitive(PrimitiveType::Quad)->normals().front(), Vector3::back);
  // Primitive hands out one shared mesh per type, while CreatePrimitive builds a new one. Code
  // that edits vertices or bones needs the latter, or the change would reach each user of the
  // shared mesh.
  EXPECT_EQ(Mesh::Primitive(PrimitiveType::Cube), Mesh::Primitive(PrimitiveType::Cube));
  EXPECT_NE(Mesh::CreatePrimitive(PrimitiveType::Cube), Mesh::Primitive(PrimitiveType::Cube));
  EXPECT_EQ(LoadMesh("primitive:Sphere"), Mesh::Primitive(PrimitiveType::Sphere));
  LogCapture log;
  EXPECT_EQ(LoadMesh("primitive:Torus"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no such primitive"));
}

TEST_F(RenderData, ObjMeshesTurnIntoThisWorldsHandednessWithSubmeshes) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Mesh 'bad': line 1: a vertex needs three numbers");
  testing_support::ExpectLog(engine::LogLevel::Error, "Mesh 'bad': line 2: bad face corner '2'");
  testing_support::ExpectLog(engine::LogLevel::Error, "Mesh 'bad': line 3: a face needs three corners");
  testing_support::ExpectLog(engine::LogLevel::Error, "Mesh 'bad': line 1: no triangles");
  // The first face has four corners and is split into two triangles. The second counts backwards
  // from the newest vertex: with four vertices, -4, -3 and -2 mean the first, second and third.
  // Its double slash leaves out the texture coordinate.
  const char* obj =
      "# a square in the xy plane facing +z, and a triangle\n"
      "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n"
      "usemtl a\nf 1/1/1 2/2/1 3/3/1 4/4/1\n"
      "usemtl b\nf -4//1 -3//1 -2//1\n";
  auto mesh = Mesh::ParseObj(obj, "square");
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->subMeshCount(), 2);
  // Each usemtl line opens a submesh: the square gives 2 * 3 = 6 indices, the triangle 3.
  EXPECT_EQ(mesh->GetTriangles(0).size(), 6u);
  EXPECT_EQ(mesh->GetTriangles(1).size(), 3u);
  // x is mirrored; the normal keeps facing the same side.
  EXPECT_NEAR(mesh->bounds().min().x, -1, 1e-6f);
  EXPECT_EQ(mesh->normals().front(), Vector3(0, 0, 1));
  // Mirroring x alone would turn the faces inside out. The corners (0,0), (1,0), (1,1) become
  // (0,0), (-1,0), (-1,1), whose cross product points along -z, so the parser must also reverse
  // the corner order to keep the face on the normal's side.
  const auto& t = mesh->GetTriangles(0);
  const auto& v = mesh->vertices();
  Vector3 n = Vector3::Cross(v[t[1]] - v[t[0]], v[t[2]] - v[t[0]]);
  EXPECT_GT(Vector3::Dot(n, Vector3(0, 0, 1)), 0);

  struct Bad {
    const char* text;
    const char* why;
  };
  // Each row breaks one rule. In the second, corner 1 exists and corner 2 is the first one beyond
  // the single vertex, which is why the expected message names '2'.
  const Bad bad[] = {{"v 0 0\n", "three numbers"}, {"v 0 0 0\nf 1 2 3\n", "bad face corner"},
                     {"v 0 0 0\nv 1 0 0\nf 1 2\n", "three corners"}, {"# nothing\n", "no triangles"}};
  for (const Bad& b : bad) {
    // A new capture for each row keeps an earlier row's message from satisfying this one.
    LogCapture log;
    EXPECT_EQ(Mesh::ParseObj(b.text, "bad"), nullptr) << b.text;
    EXPECT_TRUE(log.Contains(LogLevel::Error, b.why)) << b.text;
  }
}

TEST_F(RenderData, MeshTrianglesOutOfRangeAreDropped) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Mesh '': triangles with a vertex index out of range were dropp");
  Mesh mesh;
  mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  LogCapture log;
  // The second triangle names vertex 7 of a mesh with three, so it goes as a whole. The valid one
  // before it stays, leaving 3 of the 6 indices.
  mesh.SetTriangles({0, 1, 2, 0, 1, 7});
  EXPECT_EQ(mesh.GetTriangles(0).size(), 3u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "out of range"));
}

TEST_F(RenderData, MaterialsReadTheirFileAndAnswerWhichPropertiesTheyHave) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "Shader 'No/Such' not found");
  testing_support::ExpectLog(engine::LogLevel::Error, "Material 'list': not a JSON object");
  // One file covers the named fields, the free-form floats and colors, a hex colour, a keyword and
  // a queue override, so the checks below can follow each through the parser.
  auto j = Json::parse(R"({"shader": "Particles/Additive", "color": [1, 0, 0, 0.5],
      "mainTextureOffset": [0.36, -0.125], "mainTextureScale": [0.5, 0.25],
      "floats": {"_EnableEmission": 1}, "colors": {"_Rim": "#00FF00"}, "keywords": ["_EMISSION"],
      "renderQueue": 3100})");
  auto material = Material::FromJson(j, "spark");
  ASSERT_NE(material, nullptr);
  // Particle shaders colour through _TintColor.
  EXPECT_TRUE(material->HasProperty("_TintColor"));
  EXPECT_FALSE(material->HasProperty("_Color"));
  EXPECT_EQ(material->GetColor("_TintColor"), Color(1, 0, 0, 0.5f));
  // The shader does not have to know this property: being listed in the file's floats is enough to
  // declare it, unlike a value set at run time further down.
  EXPECT_TRUE(material->HasProperty("_EnableEmission"));
  EXPECT_EQ(material->GetInt("_EnableEmission"), 1);
  EXPECT_EQ(material->GetColor("_Rim"), Color::green);
  EXPECT_EQ(material->mainTextureOffset(), Vector2(0.36f, -0.125f));
  EXPECT_EQ(material->mainTextureScale(), Vector2(0.5f, 0.25f));
  EXPECT_TRUE(material->IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(material->renderQueue(), 3100);
  // A value set at run time for a property the shader lacks is kept but not declared.
  material->SetFloat("_Other", 2);
  EXPECT_FALSE(material->HasProperty("_Other"));
  EXPECT_EQ(material->GetFloat("_Other"), 2);
  // The file form reads back the same.
  auto copy = Material::FromJson(material->ToJson(), "copy");
  // The copy is parsed from what ToJson wrote, so a field the writer forgets shows here as a
  // default value, and a lost declaration as a missing property.
  EXPECT_EQ(copy->color(), material->color());
  EXPECT_EQ(copy->mainTextureOffset(), material->mainTextureOffset());
  EXPECT_TRUE(copy->HasProperty("_EnableEmission"));
  EXPECT_EQ(copy->renderQueue(), 3100);

  LogCapture log;
  // An unknown shader is only a warning: the material is still made and falls back to Standard.
  // JSON that is not an object is an error and gives null.
  auto unknown = Material::FromJson(Json::parse(R"({"shader": "No/Such"})"), "odd");
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->shader()->name(), "Standard");
  EXPECT_EQ(Material::FromJson(Json::array(), "list"), nullptr);
}

TEST_F(RenderData, EachRendererGetsItsOwnMaterialCopyOnFirstAccess) {
  auto shared = std::make_shared<Material>("Standard");
  Node& a = Node::Create("A");
  Node& b = Node::Create("B");
  auto& ra = a.Add<MeshRenderer>();
  auto& rb = b.Add<MeshRenderer>();
  ra.SetSharedMaterial(shared);
  rb.SetSharedMaterial(shared);
  // The first call to material() clones the shared material and installs the clone in this
  // renderer. Later calls return that same clone.
  auto own = ra.material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(ra.material(), own);  // made once
  own->SetColor({0.63f, 0.5f, 0, 0.85f});
  // The edit went to the clone, so the shared material keeps its white, and the other renderer
  // still points to it.
  EXPECT_EQ(shared->color(), Color::white);
  EXPECT_EQ(rb.sharedMaterial(), shared);
  // After the clone is made, sharedMaterial() reports it too. The original is no longer attached
  // to this renderer.
  EXPECT_EQ(ra.sharedMaterial(), own);
  // Copying the object copies its own material by value.
  Node& copy = Templates::Instantiate(a);
  auto* copied = copy.Get<MeshRenderer>();
  ASSERT_NE(copied, nullptr);
  ASSERT_NE(copied->sharedMaterial(), nullptr);
  EXPECT_EQ(copied->sharedMaterial()->color(), Color(0.63f, 0.5f, 0, 0.85f));
  // The instance has a material of its own, so recolouring either object later does not touch the
  // other.
  EXPECT_NE(copied->sharedMaterial(), own);
}

TEST_F(RenderData, TemplatesCarryTheRenderComponents) {
  // The template mixes enum names, colour arrays, a layer list, an inline material and a child
  // object, so one Instantiate call exercises the parsing of each render component.
  auto tmpl = ObjectTemplate::Parse(R"({"name": "Rig", "tag": "MainCamera", "components": [
      {"type": "Camera", "orthographic": true, "orthographicSize": 7, "farClipPlane": 250, "depth": 2,
       "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 1], "cullingMask": [0, 5]},
      {"type": "Vignetting", "intensity": 4, "blurSpread": 3},
      {"type": "Light", "lightType": "Directional", "intensity": 0.8, "shadows": "Soft"}],
    "children": [{"name": "Body", "components": [
      {"type": "MeshFilter", "mesh": "primitive:Capsule"},
      {"type": "MeshRenderer", "materials": [{"shader": "Unlit/Color", "color": [0, 0, 1, 1]}]}]}]})",
                                    "rig");
  ASSERT_NE(tmpl, nullptr);
  Node& rig = Templates::Instantiate(*tmpl);
  auto* camera = rig.Get<Camera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->orthographic());
  EXPECT_EQ(camera->orthographicSize(), 7);
  EXPECT_EQ(camera->farClipPlane(), 250);
  EXPECT_EQ(camera->clearFlags(), CameraClearFlags::SolidColor);
  // The mask is written as a list of layer numbers, and each becomes one bit: 0 and 5 give 1 + 32
  // = 33.
  EXPECT_EQ(camera->cullingMask(), (1 << 0) | (1 << 5));
  EXPECT_EQ(Camera::main(), camera);
  ASSERT_NE(rig.Get<Vignetting>(), nullptr);
  EXPECT_EQ(rig.Get<Vignetting>()->intensity(), 4);
  ASSERT_NE(Light::First(), nullptr);
  EXPECT_EQ(Light::First()->shadows(), LightShadows::Soft);
  Node* body = rig.Find("Body");
  ASSERT_NE(body, nullptr);
  // The mesh name resolves to the shared primitive itself, so the pointers are equal and no second
  // capsule is built.
  EXPECT_EQ(body->Get<MeshFilter>()->sharedMesh(), Mesh::Primitive(PrimitiveType::Capsule));
  EXPECT_EQ(body->Get<MeshRenderer>()->sharedMaterial()->color(), Color::blue);
  // A live copy keeps the settings.
  Node& copy = Templates::Instantiate(rig);
  // This copy comes from the live object, not from the parsed template, so the components' own
  // copying is tested here and not the JSON path.
  EXPECT_EQ(copy.Get<Camera>()->orthographicSize(), 7);
  EXPECT_EQ(copy.Find("Body")->Get<MeshRenderer>()->sharedMaterial()->color(), Color::blue);
}

TEST_F(RenderData, RenderersKnowTheirWorldBoundsAndVisibilityHeadless) {
  Node& node = Node::Create("Box");
  node.SetPosition({0, 0, 10});
  // The cube is one unit wide, so the scale is also the size of its world bounds.
  node.SetLocalScale({2, 4, 2});
  node.Add<MeshFilter>().SetSharedMesh(Mesh::Primitive(PrimitiveType::Cube));
  auto& renderer = node.Add<MeshRenderer>();
  EXPECT_EQ(renderer.bounds().size(), Vector3(2, 4, 2));
  EXPECT_EQ(renderer.bounds().center, Vector3(0, 0, 10));
  // Visibility is worked out against the scene's cameras, so it needs no drawn frame, and without
  // a camera it is false.
  EXPECT_FALSE(renderer.isVisible());  // no camera
  // A new camera sits at the origin and looks along +z, so the box at z = 10 is in front of it and
  // at z = -10 behind.
  Node::Create("Camera").Add<Camera>();
  EXPECT_TRUE(renderer.isVisible());
  node.SetPosition({0, 0, -10});
  EXPECT_FALSE(renderer.isVisible());  // behind it
  EXPECT_FALSE(Graphics::available());
  Engine::Run(3);  // headless frames draw nothing and need no context
}

TEST_F(RenderData, TemporaryRenderTexturesAreReusedBySizeAndFormat) {
  auto a = RenderTexture::GetTemporary(256, 2048, 0, RenderTextureFormat::R8);
  EXPECT_EQ(a->width(), 256);
  EXPECT_EQ(a->format(), RenderTextureFormat::R8);
  RenderTexture::ReleaseTemporary(a);
  // Releasing gives up the texture's contents but not the object: the pointer held here stays
  // valid and goes back to the pool.
  EXPECT_FALSE(a->IsCreated());
  auto b = RenderTexture::GetTemporary(256, 2048, 0, RenderTextureFormat::R8);
  // The same object comes back for a matching request, so a pointer kept after release may end up
  // sharing a texture with its next user.
  EXPECT_EQ(a, b);
  EXPECT_TRUE(b->IsCreated());
  // The size is the same but the format is not, so the request gets another texture.
  auto c = RenderTexture::GetTemporary(256, 2048, 0, RenderTextureFormat::ARGB32);
  EXPECT_NE(c, b);
  // A one-channel texture keeps red only.
  std::vector<Color32> pixels(static_cast<std::size_t>(256 * 2048), Color32(200, 100, 50, 7));
  b->StoreRendered(pixels);
  // Green and blue read back as 0 and alpha as 255, whatever was stored: (200, 100, 50, 7) becomes
  // (200, 0, 0, 255).
  EXPECT_EQ(Color32(b->GetPixel(3, 3)), Color32(200, 0, 0, 255));
}

TEST_F(RenderData, ShaderGlobalsAndKeywordsLastUntilTheEngineResets) {
  Shader::SetGlobalFloat("_Global_WorldCurved_Y", -14);
  // A name maps to one id, so a value set by name can be read by id.
  int id = Shader::PropertyToID("_Global_WorldCurved_Y");
  EXPECT_EQ(Shader::GetGlobalFloat(id), -14);
  EXPECT_EQ(Shader::PropertyToID("_Global_WorldCurved_Y"), id);
  Shader::DisableKeyword("_CURVED_SHADOW");
  EXPECT_FALSE(Shader::IsKeywordEnabled("_CURVED_SHADOW"));
  Shader::EnableKeyword("_CURVED_SHADOW");
  EXPECT_TRUE(Shader::IsKeywordEnabled("_CURVED_SHADOW"));
  auto texture = std::make_shared<Texture2D>(4, 4);
  Shader::SetGlobalTexture("_Global_ShadowMap", texture);
  EXPECT_EQ(Shader::GetGlobalTexture("_Global_ShadowMap"), texture);
  // Setting null removes the texture, so the global no longer holds on to it.
  Shader::SetGlobalTexture("_Global_ShadowMap", nullptr);
  EXPECT_EQ(Shader::GetGlobalTexture("_Global_ShadowMap"), nullptr);
  RenderSettings::SetFog(true);
  // Resets in the middle of the test, on top of the fixture's own resets, to see the globals go.
  // The id from before stays usable afterwards, and an unset float reads as 0.
  Engine::Reset();
  EXPECT_EQ(Shader::GetGlobalFloat(id), 0);
  EXPECT_FALSE(Shader::IsKeywordEnabled("_CURVED_SHADOW"));
  EXPECT_FALSE(RenderSettings::fog());
}

TEST_F(RenderData, FogVisibilityFollowsTheMode) {
  RenderSettings::SetFog(true);
  RenderSettings::SetFogStartDistance(10);
  RenderSettings::SetFogEndDistance(110);
  // Linear visibility is (end - distance) / (end - start), clamped to 0..1: at 60 it is 50 / 100 =
  // 0.5, at 5 it would exceed 1, and at 200 it would be negative.
  EXPECT_EQ(RenderSettings::FogVisibility(5), 1);
  EXPECT_NEAR(RenderSettings::FogVisibility(60), 0.5f, 1e-6f);
  EXPECT_EQ(RenderSettings::FogVisibility(200), 0);
  RenderSettings::SetFogMode(FogMode::Exponential);
  RenderSettings::SetFogDensity(0.01f);
  // Exponential fog gives exp(-density * distance), here exp(-0.01 * 100).
  EXPECT_NEAR(RenderSettings::FogVisibility(100), std::exp(-1.0f), 1e-6f);
  RenderSettings::SetFogMode(FogMode::ExponentialSquared);
  // At 100 the product is 1 and its square is also 1, so both exponential modes agree. Only at
  // 200, where 2 squared is 4, does the squared mode show itself.
  EXPECT_NEAR(RenderSettings::FogVisibility(100), std::exp(-1.0f), 1e-6f);
  EXPECT_NEAR(RenderSettings::FogVisibility(200), std::exp(-4.0f), 1e-6f);
}

}  // namespace
