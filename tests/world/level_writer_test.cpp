// The level writer on assembled tracks: segment order and lengths, rounding, element order and keys,
// and the shadow-map swap and segment measures of the world tool.
#include <gtest/gtest.h>

#include "engine/assets.h"
#include "engine/image/texture2d.h"
#include "engine/node.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "tools/editor_scene.h"
#include "world/game_world_map.h"
#include "world/game_world_tool.h"
#include "world/map_unit_kinds.h"
#include "world_fixture.h"

namespace halvik {

namespace {

using LevelWriterTest = WorldFixture;

// Makes a segment whose x of 0.0625 shows the writer's rounding. The cube is scaled to meshLength
// and centred at half of it, so it reaches from the segment's origin forward to meshLength. A
// meshLength of 0 adds no mesh, and a negative boxLength adds no MapBlockBox.
engine::Node& Segment(engine::Node& parent, const char* name, float z, float meshLength = 0, float boxLength = -1) {
  engine::Node& node = engine::Node::Create(name, &parent);
  node.SetLocalPosition({0.0625f, 0, z});
  if (meshLength > 0) {
    engine::Node& mesh = engine::Node::Create("surface", &node);
    mesh.SetLocalPosition({0, 0, meshLength / 2});
    mesh.SetLocalScale({10, 1, meshLength});
    mesh.Add<engine::MeshFilter>().SetSharedMesh(engine::Mesh::Primitive(engine::PrimitiveType::Cube));
    mesh.Add<engine::MeshRenderer>().SetSharedMaterial(std::make_shared<engine::Material>("Standard"));
  }
  if (boxLength >= 0) node.Add<MapBlockBox>().length = boxLength;
  return node;
}

// Describes only the segment at z 50, the last one; the other two are the same in each case.
struct LastSegmentCase {
  const char* name;
  float boxLength;  // -1: no MapBlockBox
  float expected;
  bool logs;
};

TEST_F(LevelWriterTest, SegmentsAreSortedByZAndTheLastLengthComesFromANamesakeABoxOrTheMeshes) {
  const LastSegmentCase cases[] = {
      {"Seg/a", -1, 30.0f, false},  // an earlier namesake's measured length
      {"Seg/c", 25.0f, 25.0f, false},
      {"Seg/c", -1, 12.0f, true},  // 11.95 of mesh plus 0.1, truncated
  };
  for (const LastSegmentCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " box " + std::to_string(c.boxLength));
    engine::Node& map = engine::Node::Create("Map");
    map.Add<GameWorldMap>();
    engine::Node& segments = engine::Node::Create("MapSegments", &engine::Node::Create("Track", &map));
    // Created in the order 30, 50, 0, so that the expected output can only come from sorting.
    Segment(segments, "Seg/b", 30);
    Segment(segments, c.name, 50, 11.95f, c.boxLength);
    Segment(segments, "Seg/a", 0);
    engine::Node::Create("MapElements", &map);
    if (c.logs) testing_support::ExpectLog(engine::LogLevel::Error, "MapBlockBox");
    // Drops what building the scene and the earlier cases logged, so the count below belongs to
    // this write alone.
    log.Clear();
    LevelJson written = GameWorldMap::ToJson(map);
    const auto& list = written["MapSegments"];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].dump(), R"({"path":"Seg/a","posZ":0.0,"posX":0.062,"posY":0.0,"length":30.0})");
    EXPECT_EQ(list[1]["length"].dump(), "20.0");
    EXPECT_EQ(list[2]["length"].get<float>(), c.expected);
    EXPECT_EQ(segments.Child(0)->name(), "Seg/a") << "the scene takes the sorted order";
    // Writing also stores the track's full length on the map: the last start plus the last length,
    // 50 + 30 = 80 in the first case.
    EXPECT_EQ(map.Get<GameWorldMap>()->editor_size_z, 50.0f + c.expected);
    auto errors = log.Lines(engine::LogLevel::Error);
    if (c.logs) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0], EditorScene::LastLevelName +
                               ".txt 该地图最后一块长度计算可能不准，请为最后一块地图添加MapBlockBox组件手动算");
    } else {
      EXPECT_TRUE(errors.empty());
    }
    engine::DestroyImmediate(&map);
  }
  EXPECT_EQ(EditorScene::LastLevelName, "1001");
}

// Three elements share z 5, where x puts -1 before 1 and y then puts a before d; c at z 10 comes
// last. The inactive element would come first at z 1 if it were written at all.
TEST_F(LevelWriterTest, ActiveElementsAreWrittenInZThenXThenYOrder) {
  engine::Node& map = engine::Node::Create("Map");
  engine::Node& elements = engine::Node::Create("MapElements", &map);
  auto place = [&](const char* name, engine::Vector3 p, bool active = true) {
    engine::Node& node = engine::Node::Create(name, &elements);
    node.SetLocalPosition(p);
    node.Add<MapUnitAccelerator>();
    node.SetActive(active);
  };
  place("c", {0, 0, 10});
  place("b", {1, 0, 5});
  place("a", {-1, 0, 5});
  place("d", {-1, 2, 5});
  place("hidden", {0, 0, 1}, false);
  LevelJson written = GameWorldMap::ToJson(map);
  std::vector<std::string> order;
  for (const auto& element : written["MapElements"]) order.push_back(element["path"]);
  EXPECT_EQ(order, (std::vector<std::string>{"Entities/MapElement/Accelerator/a", "Entities/MapElement/Accelerator/d",
                                             "Entities/MapElement/Accelerator/b", "Entities/MapElement/Accelerator/c"}));
  // A map without a MapSegments node still writes the key, with an empty array and in first place,
  // while ShadowMap is left out altogether.
  EXPECT_EQ(written["MapSegments"], LevelJson::array());
  EXPECT_FALSE(written.contains("ShadowMap"));
  EXPECT_EQ(written.begin().key(), "MapSegments");
}

TEST_F(LevelWriterTest, TheShadowMapSwapUnloadsThePreviousTexture) {
  GameWorldTool::SetDefaultShadowMap();
  auto defaults = engine::Assets::Load<engine::Texture2D>("DefaultShadowMap");
  ASSERT_TRUE(defaults);
  EXPECT_EQ(engine::Shader::GetGlobalTexture("_Global_ShadowMap"), defaults);
  auto track = std::make_shared<engine::Texture2D>(4, 4);
  GameWorldTool::SetShadowMap(track, 200, 400, 3);
  EXPECT_EQ(engine::Shader::GetGlobalTexture("_Global_ShadowMap"), track);
  // Loading the default again gives a different object, which shows that the swap dropped the
  // earlier one from the asset cache; for the same reason a second unload of it reports false.
  EXPECT_NE(engine::Assets::Load<engine::Texture2D>("DefaultShadowMap"), defaults) << "read again once unloaded";
  EXPECT_FALSE(engine::Assets::Unload(defaults));
  // Setting the texture that is already in place changes only the numbers and must leave it bound.
  GameWorldTool::SetShadowMap(track, 1, 1, 0);
  EXPECT_EQ(engine::Shader::GetGlobalTexture("_Global_ShadowMap"), track);
}

// The part covers x -4.9375 to 5.0625 and z 5 to 25, the side cube x 7.5 to 8.5 and z -0.5 to 0.5.
// The union is therefore 8.5 + 4.9375 = 13.4375 wide and 25 + 0.5 = 25.5 long; in height the two
// meet at 0.5 and add up to 2. The length is a whole number and loses the half.
TEST_F(LevelWriterTest, SegmentSizeIsTheUnionOfTheMeshBounds) {
  engine::Node& segment = engine::Node::Create("seg");
  engine::Node& map = engine::Node::Create("holder");
  segment.SetParent(&map);
  Segment(segment, "part", 5, 20);
  engine::Node& side = engine::Node::Create("side", &segment);
  side.SetLocalPosition({8, 1, 0});
  side.Add<engine::MeshFilter>().SetSharedMesh(engine::Mesh::Primitive(engine::PrimitiveType::Cube));
  side.Add<engine::MeshRenderer>().SetSharedMaterial(std::make_shared<engine::Material>("Standard"));
  engine::Vector3 size = GameWorldTool::CalcMapSegmentSize(segment);
  EXPECT_NEAR(size.x, 13.4375f, 1e-4f);
  EXPECT_NEAR(size.y, 2.0f, 1e-4f);
  EXPECT_NEAR(size.z, 25.5f, 1e-4f);
  EXPECT_EQ(GameWorldTool::CalcMapSegmentLength(segment), 25);
}

}  // namespace

}  // namespace halvik
