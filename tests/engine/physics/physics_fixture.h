#pragma once
// A small physics scene: a fresh engine per test, frames of exactly one physics step, and a log check
// that turns an engine error into a test failure.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace engine::testing {

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Scenes::CreateEmpty("Physics");
    log_ = std::make_unique<LogCapture>();
  }
  void TearDown() override {
    if (expectCleanLog_)
      for (const auto& line : log_->Lines(LogLevel::Error)) ADD_FAILURE() << "engine error: " << line;
    log_.reset();
    Engine::Reset();
  }

  // One frame per physics step (0.02 s).
  static void Steps(int count) {
    for (int i = 0; i < count; ++i) Engine::Tick(Time::kFixedDelta);
  }

  static Node& Box(const char* name, Vector3 position, Vector3 size, int layer = Layers::Default, Node* parent = nullptr) {
    Node& node = Node::Create(name, parent);
    node.SetLayer(layer);
    node.SetPosition(position);
    node.Add<BoxCollider>().SetSize(size);
    return node;
  }

  static Node& Ball(const char* name, Vector3 position, float radius, int layer = Layers::Default) {
    Node& node = Node::Create(name);
    node.SetLayer(layer);
    node.SetPosition(position);
    node.Add<SphereCollider>().SetRadius(radius);
    return node;
  }

  static RigidBody& Body(Node& node, float mass = 1.0f) {
    auto& body = node.Add<RigidBody>();
    body.SetMass(mass);
    return body;
  }

  // A flat strip of road along +z: `length` metres of two triangles per metre, `width` wide, at y = 0.
  static std::shared_ptr<const TriangleMesh> RoadMesh(float length, float width) {
    auto mesh = std::make_shared<TriangleMesh>();
    int segments = static_cast<int>(length);
    for (int i = 0; i <= segments; ++i) {
      float z = static_cast<float>(i);
      mesh->vertices.push_back(Vector3(-width * 0.5f, 0.0f, z));
      mesh->vertices.push_back(Vector3(width * 0.5f, 0.0f, z));
    }
    for (int i = 0; i < segments; ++i) {
      int a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
      mesh->triangles.insert(mesh->triangles.end(), {a, c, b, b, c, d});
    }
    return mesh;
  }

  static Node& Road(const char* name, Vector3 position, float length, float width, int layer = Layers::Road) {
    Node& node = Node::Create(name);
    node.SetLayer(layer);
    node.SetPosition(position);
    node.Add<MeshCollider>().SetMesh(RoadMesh(length, width));
    return node;
  }

  std::unique_ptr<LogCapture> log_;
  bool expectCleanLog_ = true;
};

}  // namespace engine::testing
