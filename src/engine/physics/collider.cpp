/*
 * Holds the shape settings of box, sphere, capsule and mesh colliders, fits them to the node's
 * drawn mesh on creation, and computes their world boxes. Enabling registers a collider with the
 * physics world, and shape setters report through ShapeChanged() so that the world can react.
 * bounds() works from the node's pose and the stored settings alone, so it needs no registration.
 * Render meshes are turned into triangle lists that colliders share through a cache.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/node.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

std::uint32_t gNextSerial = 1;

Vector3 Abs(Vector3 v) { return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }

// The world box around a box given in the node's space.
Bounds BoxToWorld(const Node& node, Vector3 localCenter, Vector3 localExtents) {
  // Scale is applied in local axes before the rotation, and a negative scale mirrors the centre
  // but not the extents, which are made positive.
  detail::Pose pose = detail::PoseUnder(node, nullptr);
  Vector3 center = pose.position + pose.rotation * Vector3::Scale(pose.scale, localCenter);
  Vector3 e = Abs(Vector3::Scale(pose.scale, localExtents));
  Vector3 ax = Abs(pose.rotation * Vector3::right), ay = Abs(pose.rotation * Vector3::up),
          az = Abs(pose.rotation * Vector3::forward);
  Bounds bounds;
  bounds.center = center;
  // Each world extent adds up how far the three turned box axes reach along it. Half-sizes (1, 2,
  // 3) turned 90 degrees about z give ax = (0, 1, 0) and ay = (1, 0, 0), hence extents (2, 1, 3).
  bounds.extents = ax * e.x + ay * e.y + az * e.z;
  return bounds;
}

float MaxAbs(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

}  // namespace

Collider::Collider(ColliderShape shape) : shape_(shape), slot_(std::make_unique<detail::ColliderSlot>()) {
  slot_->serial = gNextSerial++;
}

Collider::~Collider() {
  if (slot_->registered)
    if (auto* world = detail::PhysicsWorld::Existing()) world->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetMaterial(std::shared_ptr<PhysicMaterial> material) { material_ = std::move(material); }

// The slot's body is read only while the collider is registered; otherwise the answer is null
// whatever the slot still holds.
RigidBody* Collider::attachedRigidBody() const { return slot_->registered ? slot_->body : nullptr; }

std::optional<Bounds> Collider::DrawnBounds() const {
  const Mesh* mesh = nullptr;
  if (auto* filter = node().Get<MeshFilter>()) mesh = filter->sharedMesh().get();
  // The skinned mesh is asked only when there is no MeshFilter or its mesh is null. A filter mesh
  // with no vertices does not fall through to it; the result is then empty and callers keep their
  // default sizes.
  if (!mesh)
    if (auto* skinned = node().Get<SkinnedMeshRenderer>()) mesh = skinned->sharedMesh().get();
  if (!mesh || mesh->vertexCount() == 0) return std::nullopt;
  return mesh->bounds();
}

void Collider::OnEnable() { detail::PhysicsWorld::Get().AddCollider(*this); }

void Collider::OnDisable() {
  if (auto* world = detail::PhysicsWorld::Existing()) world->RemoveCollider(*this);
}

void Collider::OnDestroy() {
  if (auto* world = detail::PhysicsWorld::Existing()) {
    world->RemoveCollider(*this);
    world->ForgetCollider(*this);
  }
}

void Collider::ShapeChanged() {
  if (auto* world = detail::PhysicsWorld::Existing()) world->ColliderChanged(*this);
  else slot_->built = false;
}

// Box

void BoxCollider::SetCenter(Vector3 center) {
  center_ = center;
  authored_ = true;
  ShapeChanged();
}

void BoxCollider::SetSize(Vector3 size) {
  size_ = size;
  authored_ = true;
  ShapeChanged();
}

void BoxCollider::OnCreate() {
  // One setter call before creation is enough to stop the fit: after SetCenter alone, the size
  // stays at its default of one.
  if (authored_) return;
  if (auto drawn = DrawnBounds()) {
    // Written straight to the fields, so a fit neither counts as authored nor sends a shape
    // change.
    center_ = drawn->center;
    size_ = drawn->size();
  }
}

Bounds BoxCollider::bounds() const { return BoxToWorld(node(), center_, size_ * 0.5f); }

// Sphere

void SphereCollider::SetCenter(Vector3 center) {
  center_ = center;
  authored_ = true;
  ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  authored_ = true;
  ShapeChanged();
}

void SphereCollider::OnCreate() {
  if (authored_) return;
  if (auto drawn = DrawnBounds()) {
    center_ = drawn->center;
    // The largest half-size wins: extents (1, 2, 0.5) give radius 2. The sphere reaches the
    // farthest faces of the box, not its corners.
    radius_ = MaxAbs(drawn->extents);
  }
}

Bounds SphereCollider::bounds() const {
  detail::Pose pose = detail::PoseUnder(node(), nullptr);
  Bounds bounds;
  bounds.center = pose.position + pose.rotation * Vector3::Scale(pose.scale, center_);
  // A sphere stays a sphere under uneven scale by taking the largest factor: radius 0.5 at scale
  // (1, 3, -2) becomes 1.5.
  float r = std::fabs(radius_) * MaxAbs(pose.scale);
  bounds.extents = Vector3(r, r, r);
  return bounds;
}

// Capsule

void CapsuleCollider::SetCenter(Vector3 center) {
  center_ = center;
  authored_ = true;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  authored_ = true;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  authored_ = true;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
  // bounds() uses the direction as an index into a vector, so it must stay within 0 to 2.
  direction_ = std::clamp(direction, 0, 2);
  authored_ = true;
  ShapeChanged();
}

void CapsuleCollider::OnCreate() {
  if (authored_) return;
  if (auto drawn = DrawnBounds()) {
    Vector3 e = Abs(drawn->extents);
    // The capsule runs along the longest side; ties go to y, then x. Extents (0.3, 0.9, 0.4) give
    // axis 1, height 1.8 and radius 0.4, the larger of the other two.
    int axis = e.y >= e.x && e.y >= e.z ? 1 : (e.x >= e.z ? 0 : 2);
    center_ = drawn->center;
    direction_ = axis;
    height_ = 2.0f * e[axis];
    radius_ = std::max(e[(axis + 1) % 3], e[(axis + 2) % 3]);
  }
}

Bounds CapsuleCollider::bounds() const {
  detail::Pose pose = detail::PoseUnder(node(), nullptr);
  Vector3 scale = Abs(pose.scale);
  float along = scale[direction_];
  float across = std::max(scale[(direction_ + 1) % 3], scale[(direction_ + 2) % 3]);
  float r = std::fabs(radius_) * across;
  // Half the straight part between the cap centres. Radius 0.5 and height 2 at scale one leave
  // 0.5, so an upright capsule has extents (0.5, 1, 0.5). A height below twice the radius gives 0,
  // a plain sphere.
  float half = std::max(0.0f, std::fabs(height_) * along * 0.5f - r);
  Vector3 axis;
  axis[direction_] = 1.0f;
  Bounds bounds;
  bounds.center = pose.position + pose.rotation * Vector3::Scale(pose.scale, center_);
  bounds.extents = Abs(pose.rotation * axis) * half + Vector3(r, r, r);
  return bounds;
}

// Mesh

void MeshCollider::SetMesh(std::shared_ptr<const TriangleMesh> mesh) {
  mesh_ = std::move(mesh);
  // The triangles no longer come from a render mesh, so the old one is let go.
  sharedMesh_.reset();
  ShapeChanged();
}

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  // Must come before `mesh` is moved from below.
  std::shared_ptr<const TriangleMesh> triangles = TrianglesOf(mesh);
  mesh_ = std::move(triangles);
  sharedMesh_ = std::move(mesh);
  ShapeChanged();
}

std::shared_ptr<const TriangleMesh> MeshCollider::TrianglesOf(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh) return nullptr;
  // One copy per mesh and version, so every segment built from one mesh shares one search tree.
  struct Entry {
    std::weak_ptr<Mesh> mesh;
    std::uint64_t version = 0;
    std::weak_ptr<const TriangleMesh> triangles;
  };
  static std::unordered_map<const Mesh*, Entry> cache;
  Entry& entry = cache[mesh.get()];
  // The key is a bare address, which a new mesh may reuse after an old one dies, so the weak
  // pointer has to match too. A changed version makes a fresh copy; colliders holding the earlier
  // one keep it.
  if (auto found = entry.triangles.lock(); found && entry.mesh.lock() == mesh && entry.version == mesh->version())
    return found;
  auto triangles = std::make_shared<TriangleMesh>();
  triangles->vertices = mesh->vertices();
  for (std::uint32_t index : mesh->triangles()) triangles->triangles.push_back(static_cast<int>(index));
  entry = Entry{mesh, mesh->version(), triangles};
  // Entries hold weak pointers, so they keep no mesh alive but stay behind when their triangles
  // go. The sweep spares the new entry, as `triangles` still owns its list.
  if (cache.size() > 256) std::erase_if(cache, [](const auto& e) { return e.second.triangles.expired(); });
  return triangles;
}

void MeshCollider::OnCreate() {
  // A mesh set before creation is kept.
  if (mesh_) return;
  if (auto* filter = node().Get<MeshFilter>(); filter && filter->sharedMesh()) SetSharedMesh(filter->sharedMesh());
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
  // Each call makes its own TriangleMesh, so colliders given equal arrays share nothing; pass one
  // shared pointer for that.
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->vertices = std::move(vertices);
  mesh->triangles = std::move(triangles);
  SetMesh(std::shared_ptr<const TriangleMesh>(std::move(mesh)));
}

void MeshCollider::SetConvex(bool convex) {
  if (convex == convex_) return;
  convex_ = convex;
  ShapeChanged();
}

Bounds MeshCollider::bounds() const {
  if (!mesh_ || mesh_->vertices.empty()) {
    Bounds bounds;
    bounds.center = node().position();
    return bounds;
  }
  // Scans the vertices on every call, including those no triangle uses. The local box is then
  // turned as a box, so the result can be larger than the tightest fit.
  Vector3 min = mesh_->vertices.front(), max = min;
  for (const Vector3& v : mesh_->vertices) {
    min = Vector3::Min(min, v);
    max = Vector3::Max(max, v);
  }
  return BoxToWorld(node(), (min + max) * 0.5f, (max - min) * 0.5f);
}

}  // namespace engine
