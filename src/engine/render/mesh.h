#pragma once
// Triangle meshes on the CPU: positions, normals, texture coordinates, optional vertex colours, one index
// list per submesh (submesh i is drawn with material i), and for skinned meshes one bone per vertex with
// the bones' bind poses. Triangles are clockwise seen from their front, as everywhere in this left-handed
// world. The renderer uploads a mesh again whenever its version changes.
//
// Meshes load by key: "primitive:Cube" (also Sphere, Capsule, Cylinder, Plane, Quad), or a Wavefront OBJ
// file by address or resource path (positions, normals, texture coordinates, faces of three or more
// corners; "usemtl" starts a new submesh).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace engine {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

class Mesh {
 public:
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  // Empty, or one per vertex.
  const std::vector<Color>& colors() const { return colors_; }
  void SetVertices(std::vector<Vector3> vertices);
  void SetNormals(std::vector<Vector3> normals);
  void SetUVs(std::vector<Vector2> uv);
  void SetColors(std::vector<Color> colors);

  int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
  void SetSubMeshCount(int count);
  // Indices into the vertices, three per triangle. Empty for a submesh that does not exist.
  const std::vector<std::uint32_t>& GetTriangles(int submesh = 0) const;
  // Indices out of range are dropped with the rest of their triangle (logged).
  void SetTriangles(std::vector<std::uint32_t> triangles, int submesh = 0);
  // Every submesh's triangles, one list.
  std::vector<std::uint32_t> triangles() const;

  // One bone index per vertex (-1: the renderer's own node), and each bone's bind pose (the inverse of the
  // bone's local-to-world matrix when the mesh was bound).
  const std::vector<int>& boneIndices() const { return boneIndices_; }
  const std::vector<Matrix4x4>& bindposes() const { return bindposes_; }
  void SetBoneIndices(std::vector<int> indices);
  void SetBindposes(std::vector<Matrix4x4> bindposes);

  // Local bounds of the vertices (RecalculateBounds runs on SetVertices).
  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  // Smooth normals from the triangles, weighted by area.
  void RecalculateNormals();
  void Clear();

  std::uint64_t version() const { return version_; }
  void MarkChanged() { ++version_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }

  const std::string& source() const { return source_; }
  void SetSource(std::string source) { source_ = std::move(source); }

  // A shared, cached primitive: Cube 1 x 1 x 1, Sphere of diameter 1, Cylinder and Capsule 2 high and 1
  // across along y, Plane 10 x 10 in x and z facing up, Quad 1 x 1 in x and y facing -z.
  static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
  static std::optional<PrimitiveType> PrimitiveFromName(std::string_view name);
  static std::string PrimitiveName(PrimitiveType type);
  // A fresh primitive mesh the caller may change.
  static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);

  // Null (logged) when the text is not an OBJ mesh with at least one triangle.
  static std::shared_ptr<Mesh> ParseObj(std::string_view text, std::string_view what);
  static std::shared_ptr<Mesh> LoadFile(const std::filesystem::path& file);

 private:
  std::string name_;
  std::string source_;
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  std::vector<std::vector<std::uint32_t>> submeshes_{{}};
  std::vector<int> boneIndices_;
  std::vector<Matrix4x4> bindposes_;
  Bounds bounds_;
  std::uint64_t version_ = 1;
};

// "primitive:<Name>", a memory key, or an OBJ file by address or resource path; null (logged) when missing.
std::shared_ptr<Mesh> LoadMesh(std::string_view key);

}  // namespace engine
