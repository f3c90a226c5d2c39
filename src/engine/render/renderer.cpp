/*
 * Holds the materials and meshes that renderers draw with, and computes their world bounds,
 * visibility and skinned vertices. Materials and filter meshes start out shared and are copied on
 * first access through the non-shared getters, with owned_ flags recording which copies belong to
 * the component. Bounds feed the camera visibility test, and skinned bounds come from the same
 * skinning pass that yields the vertices. Each TemplateFields list pairs a JSON reader with a
 * writer for most fields, and Describe runs over that list.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/image/asset_keys.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/template_fields.h"

namespace engine {
namespace {

// These pointers do not own anything: OnCreate adds a renderer and the destructor takes it out.
std::vector<Renderer*>& Registry() {
  static std::vector<Renderer*> renderers;
  return renderers;
}

// Boxes the eight transformed corners, since under rotation any of them can become an extreme. The
// bits of i pick the corner: i = 5 (binary 101) takes hi.x, lo.y and hi.z.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
  Vector3 lo = local.min(), hi = local.max();
  Bounds out;
  bool first = true;
  for (int i = 0; i < 8; ++i) {
    Vector3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    Vector3 p = m.MultiplyPoint3x4(corner);
    if (first) {
      // The first point seeds the box, so the default Bounds value cannot stretch the result.
      out = Bounds(p, Vector3::zero);
      first = false;
    } else {
      out.Encapsulate(p);
    }
  }
  return out;
}

}  // namespace

namespace detail {
// This is the live list, so creating or destroying a renderer while looping over it can invalidate
// the loop's iterators.
const std::vector<Renderer*>& AllRenderers() { return Registry(); }
}  // namespace detail

Renderer::~Renderer() { std::erase(Registry(), this); }

void Renderer::OnCreate() { Registry().push_back(this); }

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  // owned_ runs parallel to materials_ and must keep the same length; false means the slot is
  // still shared and must be copied before it is changed.
  owned_.assign(materials_.size(), false);
}

// Replaces only the first slot, adding one if there is none; later slots keep their materials and
// flags.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
    owned_.push_back(false);
  } else {
    materials_.front() = std::move(material);
    owned_.front() = false;
  }
}

// The first call swaps the shared material for an instance, and later calls return that same
// instance. Edits through the result therefore stay with this renderer; code that only reads
// should avoid this getter, as it causes the copy.
std::shared_ptr<Material> Renderer::material() {
  if (materials_.empty() || !materials_.front()) return nullptr;
  if (!owned_.front()) {
    materials_.front() = Material::Instance(*materials_.front());
    owned_.front() = true;
  }
  return materials_.front();
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
  SetSharedMaterial(std::move(material));
  // Marked as owned so that material() returns this very object instead of copying it.
  if (!owned_.empty()) owned_.front() = true;
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
  for (std::size_t i = 0; i < materials_.size(); ++i) {
    // Empty slots stay null and unowned, so positions in the list do not shift.
    if (materials_[i] && !owned_[i]) {
      materials_[i] = Material::Instance(*materials_[i]);
      owned_[i] = true;
    }
  }
  return materials_;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  owned_.assign(materials_.size(), true);
}

bool Renderer::isVisible() const {
  if (!isActiveAndEnabled()) return false;
  // Computed once before the camera loop because a skinned renderer has to skin its whole mesh for
  // this.
  Bounds b = bounds();
  // The layer number becomes a mask bit: layer 3 gives 8, which is tested against each camera's
  // culling mask.
  int layerBit = 1 << node().layer();
  for (Camera* camera : Camera::allCameras())
    if ((camera->cullingMask() & layerBit) && camera->SeesBounds(b)) return true;
  return false;
}

const FieldList& Renderer::TemplateFields() {
  // A string is loaded by key and an object is read as an inline material. Anything else gives
  // null, which still fills its slot so that later entries keep their index.
  static const auto one = [](const Json& entry) -> std::shared_ptr<Material> {
    if (entry.is_string()) return LoadMaterial(entry.get<std::string>());
    if (entry.is_object()) return Material::FromJson(entry, "inline material");
    return nullptr;
  };
  static const FieldList list{
      fields::Custom<Renderer>(
          "materials",
          [](Renderer& self, const Json& j, const std::string& key, TemplateContext&) {
            if (const Json& entries = fields::Field(j, key); entries.is_array()) {
              std::vector<std::shared_ptr<Material>> materials;
              for (const auto& entry : entries) materials.push_back(one(entry));
              self.SetSharedMaterials(std::move(materials));
            }
          },
          [](const Renderer& self, const Node&) {
            Json described = Json::array();
            for (std::size_t i = 0; i < self.materials_.size(); ++i) {
              const auto& material = self.materials_[i];
              if (!material) {
                // Written as null to hold the slot, which the reader turns back into an empty one.
                described.push_back(nullptr);
              } else if (self.owned_[i] || material->source().empty()) {
                // Own copies travel by value, so the copy gets its own copy too.
                described.push_back(material->ToJson());
              } else {
                described.push_back(material->source());
              }
            }
            return described;
          }),
      // Read only without "materials".
      fields::Custom<Renderer>("material",
                               [](Renderer& self, const Json& j, const std::string& key, TemplateContext&) {
                                 if (fields::Field(j, "materials").is_array()) return;
                                 if (const Json& single = fields::Field(j, key); !single.is_null())
                                   self.SetSharedMaterials({one(single)});
                               }),
      fields::Member("sortingOrder", &Renderer::sortingOrder_),
  };
  return list;
}

Json Renderer::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

std::shared_ptr<Mesh> MeshFilter::mesh() {
  // Copies the shared mesh once, on first access, so edits do not reach other users of it. The
  // copy loses its source string because it may no longer match the loaded mesh.
  if (mesh_ && !owned_) {
    mesh_ = std::make_shared<Mesh>(*mesh_);
    mesh_->SetSource("");
    mesh_->MarkChanged();
    owned_ = true;
  }
  return mesh_;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  // The given mesh counts as owned, so mesh() hands it back without copying.
  owned_ = true;
}

const FieldList& MeshFilter::TemplateFields() {
  static const FieldList list{fields::Custom<MeshFilter>(
          "mesh",
          [](MeshFilter& self, const Json& j, const std::string& name, TemplateContext&) {
            std::string key;
            fields::Read(j, name, key);
            // A missing or empty key leaves the current mesh in place.
            if (!key.empty()) self.SetSharedMesh(LoadMesh(key));
          },
          [](const MeshFilter& self, const Node&) { return self.sharedMesh() ? Json(KeyOf(self.sharedMesh())) : Json(); })};
  return list;
}

Json MeshFilter::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

const Mesh* MeshRenderer::drawnMesh() const {
  const auto* filter = node().Get<MeshFilter>();
  // Reads the shared mesh on purpose, since mesh() would make a copy just for drawing. The pointer
  // is borrowed and lasts only as long as something holds the mesh.
  return filter ? filter->sharedMesh().get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
  const Mesh* mesh = drawnMesh();
  // Without a mesh the bounds shrink to a point at the node.
  if (!mesh) return Bounds(node().position(), Vector3::zero);
  return TransformBounds(mesh->bounds(), node().localToWorldMatrix());
}

Node* SkinnedMeshRenderer::FindBone(std::string_view name) const {
  // Bones whose node is gone are skipped, and the first match wins if names repeat.
  for (const auto& bone : bones_)
    if (Node* node = bone.get(); node && node->name() == name) return node;
  return nullptr;
}

// The bind pose is applied first, taking a vertex from mesh space into the bone's space, and then
// the bone's node takes it to world space. A missing pose counts as identity. A bad index, a lost
// bone node or no mesh falls back to this renderer's own matrix.
Matrix4x4 SkinnedMeshRenderer::BoneMatrix(int bone) const {
  if (bone >= 0 && bone < static_cast<int>(bones_.size()) && mesh_) {
    if (Node* node = bones_[static_cast<std::size_t>(bone)].get()) {
      const auto& poses = mesh_->bindposes();
      Matrix4x4 bind = bone < static_cast<int>(poses.size()) ? poses[static_cast<std::size_t>(bone)] : Matrix4x4::identity;
      return node->localToWorldMatrix() * bind;
    }
  }
  return node().localToWorldMatrix();
}

// Produces world-space positions and normals, each vertex following a single bone. Both outputs
// end up as long as the vertex list, or empty without a mesh.
void SkinnedMeshRenderer::Skin(std::vector<Vector3>& positions, std::vector<Vector3>& normals) const {
  positions.clear();
  normals.clear();
  if (!mesh_) return;
  const auto& vertices = mesh_->vertices();
  const auto& meshNormals = mesh_->normals();
  const auto& boneOf = mesh_->boneIndices();
  positions.resize(vertices.size());
  normals.resize(vertices.size());
  // One matrix per bone, worked out on first use, plus a last slot for vertices without a valid
  // bone. With 3 bones, an index of -1 or 7 goes to slot 3.
  std::vector<Matrix4x4> matrices(bones_.size() + 1);
  std::vector<bool> ready(bones_.size() + 1, false);
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    int bone = i < boneOf.size() ? boneOf[i] : -1;
    std::size_t slot = bone >= 0 && bone < static_cast<int>(bones_.size()) ? static_cast<std::size_t>(bone) : bones_.size();
    if (!ready[slot]) {
      matrices[slot] = BoneMatrix(slot == bones_.size() ? -1 : static_cast<int>(slot));
      ready[slot] = true;
    }
    positions[i] = matrices[slot].MultiplyPoint3x4(vertices[i]);
    // Scale in the matrix changes a normal's length, so it is normalised again; vertices without a
    // normal get up.
    normals[i] = i < meshNormals.size() ? matrices[slot].MultiplyVector(meshNormals[i]).normalized() : Vector3::up;
  }
}

Bounds SkinnedMeshRenderer::bounds() const {
  std::vector<Vector3> positions, normals;
  // Skins the full mesh on every call, so the cost grows with the vertex count.
  Skin(positions, normals);
  if (positions.empty()) return Bounds(node().position(), Vector3::zero);
  Bounds b(positions.front(), Vector3::zero);
  for (const auto& p : positions) b.Encapsulate(p);
  return b;
}

const FieldList& SkinnedMeshRenderer::TemplateFields() {
  static const FieldList list = fields::Join(Renderer::TemplateFields(), {
      fields::Custom<SkinnedMeshRenderer>(
          "mesh",
          [](SkinnedMeshRenderer& self, const Json& j, const std::string& name, TemplateContext&) {
            std::string key;
            fields::Read(j, name, key);
            if (!key.empty()) self.SetSharedMesh(LoadMesh(key));
          },
          [](const SkinnedMeshRenderer& self, const Node&) { return self.sharedMesh() ? Json(KeyOf(self.sharedMesh())) : Json(); }),
      fields::Custom<SkinnedMeshRenderer>(
          "bones",
          [](SkinnedMeshRenderer& self, const Json& j, const std::string& key, TemplateContext& context) {
            const Json& bones = fields::Field(j, key);
            if (!bones.is_array()) return;
            // Held by shared pointer because the callbacks below can outlive this function. Each
            // one fills its own index, so bones keep their order whatever order they resolve in,
            // and unresolved ones stay null.
            auto bonesFound = std::make_shared<std::vector<Ref<Node>>>(bones.size());
            for (std::size_t i = 0; i < bones.size(); ++i)
              context.ResolveNode(bones[i], [bonesFound, i](Node* node) { (*bonesFound)[i] = node; });
            // Waits until the nodes are resolved before handing over the whole list; the Ref skips
            // this if the renderer has been destroyed meanwhile.
            context.AfterResolve([ref = Ref<SkinnedMeshRenderer>(&self), bonesFound] {
              if (ref) ref->SetBones(*bonesFound);
            });
          },
          [](const SkinnedMeshRenderer& self, const Node& root) {
            Json bones = Json::array();
            for (const auto& bone : self.bones_) bones.push_back(fields::NodeRef(root, bone.get()));
            return bones;
          }),
      fields::Custom<SkinnedMeshRenderer>(
          "rootBone",
          [](SkinnedMeshRenderer& self, const Json& j, const std::string& key, TemplateContext& context) {
            context.ResolveNode(fields::Field(j, key), [ref = Ref<SkinnedMeshRenderer>(&self)](Node* node) {
              if (ref) ref->SetRootBone(node);
            });
          },
          [](const SkinnedMeshRenderer& self, const Node& root) { return fields::NodeRef(root, self.rootBone_.get()); }),
  });
  return list;
}

Json SkinnedMeshRenderer::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

}  // namespace engine
