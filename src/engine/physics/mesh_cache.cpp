/*
 * Builds the Bullet search tree for a triangle mesh once and hands the same one to later callers
 * while somebody still holds it. The lookup table keeps only weak pointers, so callers own the
 * result.
 */
#include <unordered_map>

#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"

namespace engine::detail {
namespace {

struct CacheEntry {
  std::weak_ptr<const TriangleMesh> mesh;
  std::weak_ptr<MeshCache> cache;
};

std::unordered_map<const TriangleMesh*, CacheEntry>& Entries() {
  static std::unordered_map<const TriangleMesh*, CacheEntry> entries;
  return entries;
}

}  // namespace

std::shared_ptr<MeshCache> MeshCache::For(const std::shared_ptr<const TriangleMesh>& mesh) {
  if (!mesh) return nullptr;
  auto& entries = Entries();
  // Sweeps before the reference below is taken, since erasing that entry would leave the reference
  // dangling.
  if (entries.size() > 64)
    std::erase_if(entries, [](const auto& e) { return e.second.cache.expired() || e.second.mesh.expired(); });
  CacheEntry& entry = entries[mesh.get()];
  // An address can be reused by a later mesh, so the entry must also point to this very mesh.
  if (auto cache = entry.cache.lock(); cache && entry.mesh.lock() == mesh) return cache;

  auto cache = std::make_shared<MeshCache>();
  const int vertexCount = static_cast<int>(mesh->vertices.size());
  for (std::size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
    int a = mesh->triangles[i], b = mesh->triangles[i + 1], c = mesh->triangles[i + 2];
    // Bullet would read outside the vertex array on a bad index, so the whole triangle is dropped.
    // One or two leftover indices at the end are ignored by the loop.
    if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
    cache->indices.insert(cache->indices.end(), {a, b, c});
  }
  // Past this point at least one index is valid, so the vertex list is not empty and front() may
  // be called.
  if (cache->indices.empty()) {
    entries.erase(mesh.get());
    return nullptr;
  }
  cache->vertices.reserve(mesh->vertices.size() * 3);
  cache->min = cache->max = mesh->vertices.front();
  for (const Vector3& v : mesh->vertices) {
    cache->vertices.insert(cache->vertices.end(), {v.x, v.y, v.z});
    cache->min = Vector3::Min(cache->min, v);
    cache->max = Vector3::Max(cache->max, v);
  }
  // Bullet keeps these pointers and copies nothing: both vectors must live as long as the shape
  // and not be resized afterwards.
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(cache->indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(cache->indices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = vertexCount;
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(cache->vertices.data());
  part.m_vertexStride = 3 * sizeof(float);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  cache->array = std::make_unique<btTriangleIndexVertexArray>();
  cache->array->addIndexedMesh(part, PHY_INTEGER);
  cache->bvh = std::make_unique<btBvhTriangleMeshShape>(cache->array.get(), true, true);
  cache->edges = std::make_unique<btTriangleInfoMap>();
  // Also attaches the edge map to the shape, so the cache has to own both.
  btGenerateInternalEdgeInfo(cache->bvh.get(), cache->edges.get());
  entry.mesh = mesh;
  entry.cache = cache;
  return cache;
}

}  // namespace engine::detail
