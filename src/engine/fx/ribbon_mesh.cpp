/*
 * Builds ribbons as two vertices per sample, one for each edge, with matching colours and uvs.
 * Both builders clear the old mesh first and let Strip join neighbouring pairs; fewer than two
 * samples leave it empty.
 */
#include "engine/fx/ribbon_mesh.h"

namespace engine {
namespace {

void Strip(RibbonMesh& mesh, std::size_t pairs) {
  // Pair 1 has a = 2 and yields triangles 2, 3, 4 and 4, 3, 5. Writing i + 1 < pairs avoids
  // unsigned wraparound at zero.
  for (std::size_t i = 0; i + 1 < pairs; ++i) {
    auto a = static_cast<std::uint32_t>(i * 2);
    mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  }
}

}  // namespace

void RibbonMesh::Clear() {
  vertices.clear();
  colors.clear();
  uvs.clear();
  indices.clear();
}

void RibbonMesh::BuildLine(const std::vector<Vector3>& points, const std::vector<float>& widths,
                           const std::vector<Color>& colours, Vector3 facing) {
  Clear();
  std::size_t n = points.size();
  if (n < 2) return;
  for (std::size_t i = 0; i < n; ++i) {
    Vector3 along = (i + 1 < n ? points[i + 1] - points[i] : points[i] - points[i - 1]);
    // Inner points use the line between both neighbours, so the ribbon turns evenly at a bend.
    if (i > 0 && i + 1 < n) along = points[i + 1] - points[i - 1];
    Vector3 side = Vector3::Cross(along, facing).normalized();
    // The cross product vanishes when points coincide or the line runs along `facing`; the
    // fallbacks keep the width from collapsing.
    if (side == Vector3::zero) side = Vector3::Cross(along, Vector3::up).normalized();
    if (side == Vector3::zero) side = Vector3::right;
    float half = (i < widths.size() ? widths[i] : 1.0f) * 0.5f;
    Color colour = i < colours.size() ? colours[i] : Color::white;
    float u = static_cast<float>(i) / static_cast<float>(n - 1);
    vertices.push_back(points[i] - side * half);
    vertices.push_back(points[i] + side * half);
    colors.insert(colors.end(), {colour, colour});
    uvs.insert(uvs.end(), {Vector2{u, 0.0f}, Vector2{u, 1.0f}});
  }
  Strip(*this, n);
}

void RibbonMesh::BuildEdges(const std::vector<std::pair<Vector3, Vector3>>& edges, const std::vector<Color>& colours) {
  Clear();
  std::size_t n = edges.size();
  if (n < 2) return;
  for (std::size_t i = 0; i < n; ++i) {
    Color colour = i < colours.size() ? colours[i] : Color::white;
    // At least two samples are guaranteed here, so the divisor is never zero.
    float u = static_cast<float>(i) / static_cast<float>(n - 1);
    vertices.push_back(edges[i].first);
    vertices.push_back(edges[i].second);
    colors.insert(colors.end(), {colour, colour});
    uvs.insert(uvs.end(), {Vector2{u, 0.0f}, Vector2{u, 1.0f}});
  }
  Strip(*this, n);
}

}  // namespace engine
