// The hit-flash colour helpers and the renderer-facing node helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/node.h"
#include "engine/physics/layers.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/time.h"
#include "framework/halvik_utils.h"
#include "framework/material_tool.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"

namespace halvik {
namespace {

using engine::Color;
using engine::Node;

// Checks the colour helpers and node helpers against small scenes built in each test. Renderer()
// builds a node whose materials start at a known colour, a helper then changes the scene, and
// ColorOf() reads the result back per slot. Colour tables are indexed by renderer first and
// material slot second, so a table read before a tint can serve as the target of the fade that
// undoes it. The fade test steps frames, because its result depends on elapsed game time; the
// skeleton test steps one so that a destroyed node is really gone.
class RenderHelpersTest : public testing_support::EngineFixture {
 protected:
  // A renderer with one material per shader name, each starting at `start` where it has a colour.
  engine::MeshRenderer& Renderer(const char* name, std::vector<const char*> shaders, Color start = Color::white) {
    Node& node = Node::Create(name);
    auto& renderer = node.Add<engine::MeshRenderer>();
    std::vector<std::shared_ptr<engine::Material>> materials;
    for (const char* shader : shaders) {
      auto material = std::make_shared<engine::Material>(shader);
      // Which colour property exists depends on the shader, so both are tried; Unlit/Texture ends
      // up with neither and serves as the slot without a colour.
      if (material->HasProperty("_Color")) material->SetColor("_Color", start);
      if (material->HasProperty("_TintColor")) material->SetColor("_TintColor", start);
      materials.push_back(material);
    }
    renderer.SetSharedMaterials(materials);
    return renderer;
  }
  // Reads materials() and not sharedMaterials(), so it sees the colours of this renderer alone.
  // The slot must be within the list given to Renderer().
  static Color ColorOf(engine::Renderer& renderer, int slot, const char* property = "_Color") {
    return renderer.materials()[static_cast<std::size_t>(slot)]->GetColor(property);
  }
};

::testing::AssertionResult SameColor(Color actual, Color expected) {
  // Compares channel by channel with a tolerance of 0.0001, since a faded colour is the result of
  // float arithmetic. The first channel that is off ends the check, and the message prints both
  // whole colours.
  for (int i = 0; i < 4; ++i)
    if (std::abs(actual[i] - expected[i]) > 1e-4f)
      return ::testing::AssertionFailure() << actual << " is not " << expected;
  return ::testing::AssertionSuccess();
}

TEST_F(RenderHelpersTest, TintAndRememberSkipMaterialsWithoutAColour) {
  auto& body = Renderer("body", {"Standard", "Unlit/Texture", "Particles/Additive"}, Color(0.2f, 0.4f, 0.6f, 1));
  auto& other = Renderer("other", {"Standard"});
  // Replaces the material that Renderer() made, so both renderers now point at the same material
  // objects. A tint written into a shared material would then show up on this second renderer.
  other.SetSharedMaterials(body.sharedMaterials());
  engine::Renderer* renderers[] = {&body};
  MaterialTool::ColorTable before;
  MaterialTool::ChangeToOneColor(renderers, Color::red, before);
  ASSERT_EQ(before.size(), 1u);
  // The table keeps one entry per slot, colourless ones included, so that an index in it still
  // matches the material's index.
  ASSERT_EQ(before[0].size(), 3u);
  EXPECT_TRUE(SameColor(before[0][0], Color(0.2f, 0.4f, 0.6f, 1)));
  EXPECT_TRUE(SameColor(before[0][1], Color(0, 0, 0, 0))) << "no colour property: an all-zero slot";
  EXPECT_TRUE(SameColor(before[0][2], Color(0.2f, 0.4f, 0.6f, 1))) << "_TintColor when there is no _Color";
  EXPECT_TRUE(SameColor(ColorOf(body, 0), Color::red));
  EXPECT_TRUE(SameColor(ColorOf(body, 2, "_TintColor"), Color::red));
  // Tinting must not give the colourless material a property it did not have.
  EXPECT_FALSE(body.materials()[1]->HasProperty("_Color"));

  EXPECT_TRUE(SameColor(ColorOf(other, 0), Color(0.2f, 0.4f, 0.6f, 1))) << "the shared material itself was not tinted";
  EXPECT_TRUE(SameColor(MaterialTool::GetRenderersColors(renderers)[0][0], Color::red));
}

TEST_F(RenderHelpersTest, HitFlashFadesBackOnScaledTimeAndRestartsOnASecondHit) {
  auto& body = Renderer("body", {"Standard"}, Color::white);
  engine::Renderer* renderers[] = {&body};
  // The colours are taken while the body is still white, before the tint; taken afterwards, the
  // fade would have red as its target.
  auto normal = MaterialTool::GetRenderersColors(renderers);
  // The fade belongs to a component on a node of its own, so deactivating that owner later leaves
  // the tinted body itself active.
  auto& owner = Node::Create("boss").Add<engine::Component>();

  MaterialTool::ChangeToOneColor(renderers, Color::red);
  MaterialTool::ChangeColorAsync(owner, renderers, normal, 0.3f);
  Frames(9);  // 0.15 s in (the first step ran inside the call, on the frame time then)
  Color half = ColorOf(body, 0);
  // Green goes from 0 in red to 1 in white, so it measures the progress. At 0.15 s of 0.3 s the
  // fade is halfway, and the wide range leaves room for the extra first step.
  EXPECT_GT(half.g, 0.3f);
  EXPECT_LT(half.g, 0.8f);

  engine::Time::SetScale(0);
  Frames(30);
  EXPECT_TRUE(SameColor(ColorOf(body, 0), half)) << "paused with the game";
  engine::Time::SetScale(1);

  // Tinting again while the first fade is unfinished is the second hit: two fades now exist for
  // the same renderer, and the newer must win.
  MaterialTool::ChangeToOneColor(renderers, Color::red);
  MaterialTool::ChangeColorAsync(owner, renderers, normal, 0.3f);
  Frames(2);
  EXPECT_LT(ColorOf(body, 0).g, 0.2f) << "the new fade starts from red; the old one no longer pulls";
  // 30 frames are 0.5 s, well past the 0.3 s fade.
  Frames(30);
  EXPECT_TRUE(SameColor(ColorOf(body, 0), Color::white)) << "ends exactly on the target";

  MaterialTool::ChangeToOneColor(renderers, Color::red);
  MaterialTool::ChangeColorAsync(owner, renderers, normal, 0);
  Frames(5);
  EXPECT_TRUE(SameColor(ColorOf(body, 0), Color::red)) << "a duration of 0 changes nothing";

  // The body is still red here because the call with duration 0 left it so. The owner is switched
  // off at once, and 0.5 s later a fade that had gone on would have brought green to 1.
  MaterialTool::ChangeColorAsync(owner, renderers, normal, 0.3f);
  owner.node().SetActive(false);
  Frames(30);
  EXPECT_LT(ColorOf(body, 0).g, 0.5f) << "a deactivated owner's fade stops";
}

TEST_F(RenderHelpersTest, SetAllRenderersLayerTouchesActiveRendererNodesOnly) {
  Node& root = Node::Create("root");
  root.Add<engine::MeshRenderer>();
  // This node has no renderer but has a child with one, which shows that the walk goes on below a
  // node it leaves unchanged.
  Node& plain = Node::Create("plain", &root);
  Node& drawn = Node::Create("drawn", &plain);
  drawn.Add<engine::MeshRenderer>();
  Node& hidden = Node::Create("hidden", &root);
  hidden.Add<engine::MeshRenderer>();
  // Has a renderer like the others, so being inactive is the one reason for its layer to stay 0.
  hidden.SetActive(false);
  HalvikUtils::SetAllRenderersLayer(root, "Road");
  EXPECT_EQ(root.layer(), engine::Layers::Road);
  EXPECT_EQ(drawn.layer(), engine::Layers::Road);
  EXPECT_EQ(plain.layer(), 0);
  EXPECT_EQ(hidden.layer(), 0);
}

TEST_F(RenderHelpersTest, Skin2SkeletonRebindsByNameAndKeepsUnmatchedSlots) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "Skin2Skeleton: no target bone named 'tail'");
  Node& rig = Node::Create("rig");
  Node& hips = Node::Create("hips", &rig);
  Node& head = Node::Create("head", &rig);
  Node& character = Node::Create("character");
  Node& newSkin = Node::Create("newSkin", &character);
  Node& ownHips = Node::Create("hips", &newSkin);
  Node& ownTail = Node::Create("tail", &newSkin);
  Node& ownHead = Node::Create("head", &newSkin);
  Node& meshNode = Node::Create("mesh", &newSkin);
  auto& mesh = meshNode.Add<engine::SkinnedMeshRenderer>();
  // The bone without a match sits in the middle on purpose: if it were dropped, head would move
  // from index 2 to index 1 and the mesh's vertices would follow the wrong bone.
  mesh.SetBones({&ownHips, &ownTail, &ownHead});
  mesh.SetRootBone(&ownHips);

  Node* targets[] = {&rig, &hips, &head};
  EXPECT_EQ(HalvikUtils::Skin2Skeleton(newSkin, targets), &mesh);
  // The mesh node moves up to the parent of the skin, which lets it outlive the skin node that is
  // destroyed.
  EXPECT_EQ(meshNode.parent(), &character);
  ASSERT_EQ(mesh.bones().size(), 3u) << "no bone is left out";
  // Both skeletons have a bone called hips; the pointer comparison proves that the target's bone
  // was taken and not the skin's own.
  EXPECT_EQ(mesh.bones()[0].get(), &hips);
  EXPECT_EQ(mesh.bones()[2].get(), &head) << "later bones keep their index";
  EXPECT_EQ(mesh.rootBone(), &hips);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "tail"));
  // The destruction takes effect by the next frame, after which references to nodes under the old
  // skin read as empty.
  Frames(1);
  EXPECT_FALSE(mesh.bones()[1]) << "the unmatched bone went with the destroyed skin";
  EXPECT_TRUE(engine::Ref<Node>(&meshNode));

  // A node without a skinned mesh gives null and not an error.
  Node& bare = Node::Create("bare");
  EXPECT_EQ(HalvikUtils::Skin2Skeleton(bare, targets), nullptr);
}

TEST_F(RenderHelpersTest, SnapshootReturnsATextureOfTheAskedSize) {
  auto& camera = Node::Create("camera").Add<engine::Camera>();
  // Width and height differ so that swapping them would be noticed.
  auto texture = HalvikUtils::Snapshoot(camera, 32, 16);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 32);
  EXPECT_EQ(texture->height(), 16);
  EXPECT_EQ(camera.targetTexture(), nullptr) << "the camera's own target is restored";
}

}  // namespace
}  // namespace halvik
