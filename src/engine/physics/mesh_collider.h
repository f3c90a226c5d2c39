#pragma once
// A collider made of triangles, for road segments and other static geometry. Triangles collide from
// both sides. Added to a node that draws a mesh, it takes that mesh. A convex mesh collider uses the hull of the vertices instead and may sit on a moving
// body; a non-convex one on a moving body also collides as its hull (Bullet has no moving triangle
// meshes here), and says so in the log once.

#include <memory>
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

class Mesh;

// Vertices in the node's local space, three indices per triangle. Share one mesh between colliders:
// its search tree is built once.
struct TriangleMesh {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
};

class MeshCollider final : public Collider {
 public:
  MeshCollider() : Collider(ColliderShape::Mesh) {}
  const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const TriangleMesh> mesh);
  void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
  // A render mesh's triangles (every submesh), as they are now.
  const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);
  bool convex() const { return convex_; }
  void SetConvex(bool convex);
  Bounds bounds() const override;
  void OnCreate() override;

 private:
  static std::shared_ptr<const TriangleMesh> TrianglesOf(const std::shared_ptr<Mesh>& mesh);

  std::shared_ptr<const TriangleMesh> mesh_;
  std::shared_ptr<Mesh> sharedMesh_;
  bool convex_ = false;
};

}  // namespace engine
