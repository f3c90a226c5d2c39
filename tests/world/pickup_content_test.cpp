// The content the pickups and the world curve use: the effects they play, the treasure and rocket
// templates with the nodes they look up, and every level's curve texture, catalogued and loadable.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/world_tables.h"
#include "engine/assets.h"
#include "engine/fx/particle_system.h"
#include "engine/image/texture2d.h"
#include "engine/render/renderer.h"
#include "engine/templates.h"
#include "framework/halvik_utils.h"
#include "framework/resource_collector.h"
#include "world_fixture.h"

namespace halvik {

namespace {

using PickupContentTest = WorldFixture;

// Each path has to resolve to a catalogue entry of kind "template" and produce a node with a
// particle system in it. An effect that loads but has nothing to play would fail at the last step.
TEST_F(PickupContentTest, TheEffectsThePickupsPlayAreCataloguedTemplates) {
  for (const char* path : {"Effect/RayLight/RayLight", "Effect/trail/trail", "Effect/Explode/Explode",
                           "Effect/Diamonds/Diamonds"}) {
    SCOPED_TRACE(path);
    const engine::AssetLocation* location = engine::Assets::Locate(HalvikUtils::GetTemplateAddress(path));
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->kind, "template");
    engine::Node& effect = HalvikUtils::Instantiate(path);
    EXPECT_NE(effect.GetInChildren<engine::ParticleSystem>(true), nullptr);
  }
  // Preload comes before the effect is played by its short name, which goes through GameManager
  // instead of a template path.
  Preload();
  EXPECT_NE(GameManager::PlayITOEffect("baozha", nullptr, 5), nullptr);
}

// These nodes are found by their names, so renaming one in the content breaks the lookup without
// any compile error. Nesting counts too: "warheadRotate" is searched from "warheadRoot" and
// "warhead" from "weaponRocket", not from the top of the template.
TEST_F(PickupContentTest, TheTreasureAndTheRocketCarryTheNodesTheirCodeLooksUp) {
  Preload();
  auto treasure = ResourceCollector::GetTreasure();
  ASSERT_TRUE(treasure);
  engine::Node& box = engine::Templates::Instantiate(*treasure);
  engine::Node* root = HalvikUtils::FindNodeByName(&box, "warheadRoot");
  ASSERT_NE(root, nullptr);
  EXPECT_NE(HalvikUtils::FindNodeByName(root, "warheadRotate"), nullptr);
  EXPECT_NE(HalvikUtils::FindNodeByName(&box, "gunsight"), nullptr);
  EXPECT_NE(HalvikUtils::FindNodeByName(&box, "box"), nullptr);

  auto platform = engine::Assets::Load<engine::ObjectTemplate>(
      HalvikUtils::GetTemplateAddress("Entities/MapElement/Accelerator/jump_rocket01"));
  ASSERT_TRUE(platform);
  engine::Node& ramp = engine::Templates::Instantiate(*platform);
  engine::Node* rocket = HalvikUtils::FindNodeByName(&ramp, "weaponRocket");
  ASSERT_NE(rocket, nullptr);
  engine::Node* warhead = HalvikUtils::FindNodeByName(rocket, "warhead");
  ASSERT_NE(warhead, nullptr);
  EXPECT_NE(warhead->Get<engine::MeshRenderer>(), nullptr);
}

TEST_F(PickupContentTest, EveryLevelsCurveTextureIsCataloguedAndReadable) {
  // A set, so that a texture shared by several levels is checked once. Null rows and levels
  // without a curve are left out.
  std::set<std::string> curves;
  for (const LevelTemplate* row : LevelTemplate::Lis())
    if (row && !row->curvedMap.empty()) curves.insert(row->curvedMap);
  // With no curves at all the loop below would pass without checking anything.
  ASSERT_FALSE(curves.empty());
  for (const std::string& curve : curves) {
    SCOPED_TRACE(curve);
    const engine::AssetLocation* location = engine::Assets::Locate(curve);
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->kind, "texture");
    auto texture = engine::Assets::Load<engine::Texture2D>(curve);
    ASSERT_TRUE(texture);
    // Bends stay gentle: the shaders turn 0.5 into a 10 m swing at 100 m.
    for (int y = 0; y < texture->height(); ++y) {
      // Red and green must both stay between 0.25 and 0.75, where 0.5 means no bend. Only the
      // first column is read, over the full height.
      engine::Color c = texture->GetPixel(0, y);
      EXPECT_LE(std::abs(c.r - 0.5f), 0.25f);
      EXPECT_LE(std::abs(c.g - 0.5f), 0.25f);
    }
  }
}

}  // namespace

}  // namespace halvik
