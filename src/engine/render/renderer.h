#pragma once
// Renderers draw meshes with materials: MeshRenderer draws the mesh of the MeshFilter on its node;
// SkinnedMeshRenderer draws its own mesh with every vertex rigidly following one bone. Material slot i
// draws submesh i (the last material draws any further submeshes).
//
// sharedMaterials are the materials as loaded, shared with every renderer that names them; material() and
// materials() give this renderer its own copies (made on first access and kept), so changing them changes
// no other object.

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/templates.h"

namespace engine {

class Renderer : public Component, public Describable {
 public:
  ~Renderer() override;

  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }
  void SetSharedMaterial(std::shared_ptr<Material> material);

  // This renderer's own copy of the first material; null when it has none.
  std::shared_ptr<Material> material();
  void SetMaterial(std::shared_ptr<Material> material);
  // Own copies of every material.
  std::vector<std::shared_ptr<Material>> materials();
  void SetMaterials(std::vector<std::shared_ptr<Material>> materials);

  // World-space bounds of what it draws.
  virtual Bounds bounds() const = 0;
  // Enabled on an active node, and inside the view of some enabled camera that draws its layer.
  bool isVisible() const;

  // Within one render queue, lower orders draw first.
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  void OnCreate() override;
  Json Describe(const Node& root) const override;
  // A material is a key or an inline material object.
  static const FieldList& TemplateFields();

 private:
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> owned_;
  int sortingOrder_ = 0;
};

class MeshFilter : public Component, public Describable {
 public:
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
  // This filter's own copy of the mesh, made on first access.
  std::shared_ptr<Mesh> mesh();
  void SetMesh(std::shared_ptr<Mesh> mesh);

  Json Describe(const Node& root) const override;
  static const FieldList& TemplateFields();

 private:
  std::shared_ptr<Mesh> mesh_;
  bool owned_ = false;
};

class MeshRenderer : public Renderer {
 public:
  Bounds bounds() const override;
  // The mesh of the MeshFilter on the same node, if any.
  const Mesh* drawnMesh() const;
};

class SkinnedMeshRenderer : public Renderer {
 public:
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
  const std::vector<Ref<Node>>& bones() const { return bones_; }
  void SetBones(std::vector<Ref<Node>> bones) { bones_ = std::move(bones); }
  Node* rootBone() const { return rootBone_.get(); }
  void SetRootBone(Node* bone) { rootBone_ = bone; }
  // A bone by node name; null when none of the bones has it.
  Node* FindBone(std::string_view name) const;

  Bounds bounds() const override;
  // World positions and normals of the vertices in the current bone poses; a missing bone leaves its
  // vertices with the renderer's node.
  void Skin(std::vector<Vector3>& positions, std::vector<Vector3>& normals) const;

  Json Describe(const Node& root) const override;
  // The renderer's fields, then its own.
  static const FieldList& TemplateFields();

 private:
  Matrix4x4 BoneMatrix(int bone) const;

  std::shared_ptr<Mesh> mesh_;
  std::vector<Ref<Node>> bones_;
  Ref<Node> rootBone_;
};

namespace detail {
// Every renderer that exists, in creation order (the draw pass walks it).
const std::vector<Renderer*>& AllRenderers();
}  // namespace detail

}  // namespace engine
