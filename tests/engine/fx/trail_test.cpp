// Line renderers, trail renderers and weapon ribbons, and the strips they bake.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/fx/line_renderer.h"
#include "engine/node.h"
#include "engine/templates.h"
#include "support/engine_fixture.h"

namespace engine {
namespace {

// Each test builds its own nodes. Frames(n) is what lets time-driven behaviour run, while the
// point and mesh calls answer at once without a frame.
class TrailTest : public testing_support::EngineFixture {};

TEST_F(TrailTest, LineRendererAppendsPointsAndBakesAStrip) {
  Node& node = Node::Create("trace");
  node.SetPosition({0, 0, 10});
  auto& line = node.Add<LineRenderer>();
  line.startWidth = 0.2f;
  line.endWidth = 0.4f;
  // Points go in as world positions here, so the node's own z of 10 stays out of WorldPosition
  // until useWorldSpace is turned off.
  for (int i = 0; i < 4; ++i) line.AddPosition({0, 0, static_cast<float>(i)});
  EXPECT_EQ(line.positionCount(), 4);
  EXPECT_EQ(line.WorldPosition(3), Vector3(0, 0, 3));
  line.useWorldSpace = false;
  // The stored point is unchanged. The flag only decides whether the node's transform is applied
  // on reading: 3 + 10 = 13.
  EXPECT_EQ(line.WorldPosition(3), Vector3(0, 0, 13));
  line.SetPosition(1, {1, 0, 1});
  EXPECT_EQ(line.GetPosition(1), Vector3(1, 0, 1));
  // An index past the end reads as zero instead of failing.
  EXPECT_EQ(line.GetPosition(9), Vector3::zero);
  line.SetPositionCount(6);
  // Growing from 4 to 6 fills the new slots with the last point, (0, 0, 3).
  EXPECT_EQ(line.GetPosition(5), Vector3(0, 0, 3));
  line.SetPositionCount(2);

  line.SetPositions({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}});
  line.useWorldSpace = true;
  RibbonMesh mesh;
  line.BakeMesh(mesh, Vector3::up);
  // Two vertices for each of 3 points, and two triangles for each of the 2 segments between them.
  ASSERT_EQ(mesh.vertices.size(), 6u);
  EXPECT_EQ(mesh.triangleCount(), 4);
  // Flat on the ground, across the line: the first pair 0.2 apart, the last 0.4.
  EXPECT_NEAR(Vector3::Distance(mesh.vertices[0], mesh.vertices[1]), 0.2f, 1e-4f);
  EXPECT_NEAR(Vector3::Distance(mesh.vertices[4], mesh.vertices[5]), 0.4f, 1e-4f);
  EXPECT_FLOAT_EQ(mesh.vertices[0].y, 0.0f);
}

TEST_F(TrailTest, TrailLeavesPointsThatExpire) {
  Node& node = Node::Create("wheel");
  auto& trail = node.Add<TrailRenderer>();
  trail.time = 0.5f;
  // The node moves in steps of 0.1, and 0.45 lies between four and five of them, so rounding
  // cannot shift the frame that adds a point.
  trail.minVertexDistance = 0.45f;
  for (int i = 0; i < 30; ++i) {
    node.SetPosition({0, 0, 0.1f * static_cast<float>(i)});
    Frames(1);
  }
  // Moving 0.1 a frame, a point every 5 frames; each lives 0.5 s.
  EXPECT_EQ(trail.positionCount(), 6);
  // Index 0 is the oldest point and the last index the newest.
  EXPECT_GT(trail.GetPosition(trail.positionCount() - 1).z, trail.GetPosition(0).z);
  trail.emitting = false;
  Frames(31);
  EXPECT_EQ(trail.positionCount(), 0);
  trail.emitting = true;
  // The first point after a restart needs no movement.
  Frames(1);
  EXPECT_EQ(trail.positionCount(), 1);
  node.SetActive(false);
  // Deactivating clears the trail at once, with no frame in between.
  EXPECT_EQ(trail.positionCount(), 0);
}

TEST_F(TrailTest, RibbonFollowsItsRootAndStopsAfterItsEmitTime) {
  // Node paths are resolved from the root of the layout, so the empty path means the rider itself.
  Json layout = Json::parse(R"({"name": "rider", "children": [
      {"name": "stick", "children": [{"name": "Base"}, {"name": "Tip", "position": [0, 1, 0]}],
       "components": [{"type": "RibbonTrail", "base": {"node": "stick/Base"}, "tip": {"node": "stick/Tip"},
                       "root": {"node": ""}, "lifeTime": 1, "minDistance": 0.01, "emit": false}]}]})");
  Node& rider = Templates::Build(layout, nullptr, "test");
  Node& stick = *rider.Find("stick");
  auto* ribbon = stick.Get<RibbonTrail>();
  ASSERT_NE(ribbon, nullptr);
  EXPECT_EQ(ribbon->root.get(), &rider);
  Frames(3);
  EXPECT_EQ(ribbon->sampleCount(), 0);
  ribbon->SetEmitTime(0.09f);
  ribbon->SetEmit(true);
  for (int i = 0; i < 12; ++i) {
    // With the tip 1 from the base, 10 degrees moves it about 0.17, well over minDistance.
    stick.SetLocalRotation(Quaternion::Euler(0, 0, 10.0f * static_cast<float>(i)));
    Frames(1);
  }
  EXPECT_FALSE(ribbon->emit());
  int samples = ribbon->sampleCount();
  EXPECT_EQ(samples, 5);  // 0.1 s of emission
  // The ribbon travels with the rider.
  auto before = ribbon->GetSample(0);
  // No frame runs between the two reads, so the shift shows that GetSample applies the root's
  // current transform.
  rider.SetPosition({0, 0, 5});
  auto after = ribbon->GetSample(0);
  EXPECT_EQ(after.second - before.second, Vector3(0, 0, 5));
  RibbonMesh mesh;
  ribbon->BakeMesh(mesh);
  EXPECT_EQ(mesh.triangleCount(), (samples - 1) * 2);
  EXPECT_EQ(mesh.vertices[0], after.first);
  EXPECT_EQ(mesh.vertices[1], after.second);
  Frames(60);
  EXPECT_EQ(ribbon->sampleCount(), 0);
}

}  // namespace
}  // namespace engine
