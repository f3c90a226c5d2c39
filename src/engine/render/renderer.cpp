#include "engine/render/renderer.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/image/asset_keys.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/camera.h"

namespace engine {
namespace {

std::vector<Renderer*>& Registry() {
  static std::vector<Renderer*> renderers;
  return renderers;
}

Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
  Vector3 lo = local.min(), hi = local.max();
  Bounds out;
  bool first = true;
  for (int i = 0; i < 8; ++i) {
    Vector3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    Vector3 p = m.MultiplyPoint3x4(corner);
    if (first) {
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
const std::vector<Renderer*>& AllRenderers() { return Registry(); }
}  // namespace detail

Renderer::~Renderer() { std::erase(Registry(), this); }

void Renderer::OnCreate() { Registry().push_back(this); }

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  owned_.assign(materials_.size(), false);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
    owned_.push_back(false);
  } else {
    materials_.front() = std::move(material);
    owned_.front() = false;
  }
}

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
  if (!owned_.empty()) owned_.front() = true;
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
  for (std::size_t i = 0; i < materials_.size(); ++i) {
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
  Bounds b = bounds();
  int layerBit = 1 << node().layer();
  for (Camera* camera : Camera::allCameras())
    if ((camera->cullingMask() & layerBit) && camera->SeesBounds(b)) return true;
  return false;
}

void Renderer::ReadFields(const Json& j) {
  auto one = [](const Json& entry) -> std::shared_ptr<Material> {
    if (entry.is_string()) return LoadMaterial(entry.get<std::string>());
    if (entry.is_object()) return Material::FromJson(entry, "inline material");
    return nullptr;
  };
  if (const Json& list = fields::Field(j, "materials"); list.is_array()) {
    std::vector<std::shared_ptr<Material>> materials;
    for (const auto& entry : list) materials.push_back(one(entry));
    SetSharedMaterials(std::move(materials));
  } else if (const Json& single = fields::Field(j, "material"); !single.is_null()) {
    SetSharedMaterials({one(single)});
  }
  fields::Read(j, "sortingOrder", sortingOrder_);
}

Json Renderer::DescribeMaterials() const {
  Json list = Json::array();
  for (std::size_t i = 0; i < materials_.size(); ++i) {
    const auto& material = materials_[i];
    if (!material) {
      list.push_back(nullptr);
    } else if (owned_[i] || material->source().empty()) {
      // Own copies travel by value, so the copy gets its own copy too.
      list.push_back(material->ToJson());
    } else {
      list.push_back(material->source());
    }
  }
  return list;
}

Json Renderer::Describe(const Node&) const {
  Json j = Json::object();
  j["materials"] = DescribeMaterials();
  j["sortingOrder"] = sortingOrder_;
  return j;
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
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
  owned_ = true;
}

Json MeshFilter::Describe(const Node&) const {
  Json j = Json::object();
  j["mesh"] = mesh_ ? Json(KeyOf(mesh_)) : Json(nullptr);
  return j;
}

const Mesh* MeshRenderer::drawnMesh() const {
  const auto* filter = node().Get<MeshFilter>();
  return filter ? filter->sharedMesh().get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
  const Mesh* mesh = drawnMesh();
  if (!mesh) return Bounds(node().position(), Vector3::zero);
  return TransformBounds(mesh->bounds(), node().localToWorldMatrix());
}

Node* SkinnedMeshRenderer::FindBone(std::string_view name) const {
  for (const auto& bone : bones_)
    if (Node* node = bone.get(); node && node->name() == name) return node;
  return nullptr;
}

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

void SkinnedMeshRenderer::Skin(std::vector<Vector3>& positions, std::vector<Vector3>& normals) const {
  positions.clear();
  normals.clear();
  if (!mesh_) return;
  const auto& vertices = mesh_->vertices();
  const auto& meshNormals = mesh_->normals();
  const auto& boneOf = mesh_->boneIndices();
  positions.resize(vertices.size());
  normals.resize(vertices.size());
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
    normals[i] = i < meshNormals.size() ? matrices[slot].MultiplyVector(meshNormals[i]).normalized() : Vector3::up;
  }
}

Bounds SkinnedMeshRenderer::bounds() const {
  std::vector<Vector3> positions, normals;
  Skin(positions, normals);
  if (positions.empty()) return Bounds(node().position(), Vector3::zero);
  Bounds b(positions.front(), Vector3::zero);
  for (const auto& p : positions) b.Encapsulate(p);
  return b;
}

Json SkinnedMeshRenderer::Describe(const Node& root) const {
  Json j = Renderer::Describe(root);
  j["mesh"] = mesh_ ? Json(KeyOf(mesh_)) : Json(nullptr);
  Json bones = Json::array();
  for (const auto& bone : bones_) bones.push_back(fields::NodeRef(root, bone.get()));
  j["bones"] = std::move(bones);
  j["rootBone"] = fields::NodeRef(root, rootBone_.get());
  return j;
}

}  // namespace engine
