#pragma once
// Triangle strips for lines, trails and weapon ribbons, built on the CPU in world space for the renderer.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/math.h"

namespace engine {

struct RibbonMesh {
  std::vector<Vector3> vertices;
  std::vector<Color> colors;
  std::vector<Vector2> uvs;  // u runs along the ribbon 0..1, v across it 0..1
  std::vector<std::uint32_t> indices;

  void Clear();
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }

  // A strip through `points`, `widths[i]` wide at each, lying across `facing` (the strip's face turns
  // toward it, as a line seen from a camera along -facing).
  void BuildLine(const std::vector<Vector3>& points, const std::vector<float>& widths,
                 const std::vector<Color>& colours, Vector3 facing);
  // A strip between pairs of edge points (base, tip), one pair per sample.
  void BuildEdges(const std::vector<std::pair<Vector3, Vector3>>& edges, const std::vector<Color>& colours);
};

}  // namespace engine
