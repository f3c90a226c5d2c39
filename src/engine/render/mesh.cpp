/*
 * Stores mesh data on the CPU, builds the built-in shapes, and reads meshes from OBJ text. The
 * setters move whole arrays in and raise the version, which tells the renderer to upload again.
 * Triangles are checked against the vertices present at that moment, so both the shape builder and
 * the OBJ parser set vertices first, then triangles, and compute normals last if they have to.
 * LoadMesh ties the parts together by sending a key to the shared primitives, the in-memory meshes
 * or the asset loader.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "engine/assets.h"
#include "engine/image/asset_keys.h"
#include "engine/log.h"

namespace engine {

// Replaces only the positions and the bounds derived from them. Normals, UVs, colours, bone
// indices and triangles stay as they were, so a caller that changes the vertex count must set
// those again as well.
void Mesh::SetVertices(std::vector<Vector3> vertices) {
  vertices_ = std::move(vertices);
  RecalculateBounds();
  MarkChanged();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
  normals_ = std::move(normals);
  MarkChanged();
}

void Mesh::SetUVs(std::vector<Vector2> uv) {
  uv_ = std::move(uv);
  MarkChanged();
}

void Mesh::SetColors(std::vector<Color> colors) {
  colors_ = std::move(colors);
  MarkChanged();
}

void Mesh::SetSubMeshCount(int count) {
  // At least one submesh remains, so 0 or a negative count gives 1. Shrinking discards the index
  // lists past the new count, and growing adds empty ones.
  submeshes_.resize(static_cast<std::size_t>(std::max(1, count)));
  MarkChanged();
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int submesh) const {
  // The result is a reference, so the empty list needs static storage to outlive the call. A
  // reference to a real list lasts only until the submeshes are resized or that list is replaced.
  static const std::vector<std::uint32_t> kEmpty;
  if (submesh < 0 || submesh >= subMeshCount()) return kEmpty;
  return submeshes_[static_cast<std::size_t>(submesh)];
}

// Replaces one submesh's list, copying over only whole triangles whose three indices are all below
// the current vertex count. A negative submesh is ignored without raising the version.
void Mesh::SetTriangles(std::vector<std::uint32_t> triangles, int submesh) {
  if (submesh < 0) return;
  // A submesh past the end is created along with any before it: setting submesh 3 on a new mesh
  // leaves 0, 1 and 2 empty.
  if (submesh >= subMeshCount()) submeshes_.resize(static_cast<std::size_t>(submesh) + 1);
  // Integer division cuts off an incomplete last triangle: 7 indices become 7 / 3 * 3 = 6. The
  // loop below relies on this when it reads i + 1 and i + 2.
  triangles.resize(triangles.size() / 3 * 3);
  const auto count = static_cast<std::uint32_t>(vertices_.size());
  std::vector<std::uint32_t> kept;
  kept.reserve(triangles.size());
  bool dropped = false;
  for (std::size_t i = 0; i < triangles.size(); i += 3) {
    if (triangles[i] >= count || triangles[i + 1] >= count || triangles[i + 2] >= count) {
      dropped = true;
      continue;
    }
    kept.insert(kept.end(), {triangles[i], triangles[i + 1], triangles[i + 2]});
  }
  // Logged once per call, however many triangles were dropped.
  if (dropped) Log::Error("Mesh '" + name_ + "': triangles with a vertex index out of range were dropped");
  submeshes_[static_cast<std::size_t>(submesh)] = std::move(kept);
  MarkChanged();
}

std::vector<std::uint32_t> Mesh::triangles() const {
  std::vector<std::uint32_t> all;
  // Joined in submesh order, so the boundaries between submeshes are lost in the result. It is a
  // new vector on each call, and changing it does not touch the mesh.
  for (const auto& list : submeshes_) all.insert(all.end(), list.begin(), list.end());
  return all;
}

void Mesh::SetBoneIndices(std::vector<int> indices) {
  boneIndices_ = std::move(indices);
  MarkChanged();
}

void Mesh::SetBindposes(std::vector<Matrix4x4> bindposes) {
  bindposes_ = std::move(bindposes);
  MarkChanged();
}

// Grows a box over the vertices. It does not raise the version itself; SetVertices does that after
// calling it.
void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starts from the first vertex rather than from zero, which would pull the origin into the box
  // of a mesh that lies away from it.
  Vector3 lo = vertices_.front(), hi = vertices_.front();
  for (const Vector3& v : vertices_) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds_.SetMinMax(lo, hi);
}

// Adds each triangle's cross product to its three corners, then normalises the sums. Only corners
// that share an index are smoothed together; vertices at the same position with different indices
// keep separate normals, which leaves a crease. Every stored index must still lie within
// vertices_, as there is no check here.
void Mesh::RecalculateNormals() {
  std::vector<Vector3> normals(vertices_.size());
  for (const auto& list : submeshes_) {
    for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
      const Vector3& a = vertices_[list[i]];
      const Vector3& b = vertices_[list[i + 1]];
      const Vector3& c = vertices_[list[i + 2]];
      // Clockwise front faces in a left-handed world: (b - a) x (c - a) points out of the front.
      Vector3 n = Vector3::Cross(b - a, c - a);
      // The cross product is left unnormalised because its length is twice the triangle's area,
      // and that is what gives the weighting: legs of 1 and 1 add length 1, legs of 3 and 3 add
      // length 9.
      normals[list[i]] += n;
      normals[list[i + 1]] += n;
      normals[list[i + 2]] += n;
    }
  }
  // A vertex that no triangle uses has a zero sum, and normalising leaves it zero.
  for (auto& n : normals) n = n.normalized();
  normals_ = std::move(normals);
  MarkChanged();
}

// Returns to the single empty submesh of a new mesh but keeps the name and source. The version
// goes up rather than back to 1, so a renderer holding the old data still sees a change.
void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  submeshes_.assign(1, {});
  boneIndices_.clear();
  bindposes_.clear();
  bounds_ = Bounds();
  MarkChanged();
}

namespace {

// Collects vertices and triangles; every triangle is turned to face `outward`.
struct Builder {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<std::uint32_t> indices;

  // Appends to the three arrays together so that they stay the same length, and returns the new
  // vertex's index for use in Triangle and Quad.
  std::uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
    positions.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    return static_cast<std::uint32_t>(positions.size() - 1);
  }
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // The summed corner normals stand for the outside. If the winding's own normal points against
    // them, swapping two corners reverses it, so the shape functions can pass corners in either
    // direction. The vertex normals must therefore be right before a triangle is added.
    Vector3 outward = normals[a] + normals[b] + normals[c];
    Vector3 n = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
    if (Vector3::Dot(n, outward) < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
  // The corners must run around the outline, in either direction, because the split is along the
  // diagonal from a to c.
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // Moves the arrays out, so a builder is good for one mesh. Vertices go in before triangles,
  // since SetTriangles would drop every triangle while the mesh has no vertices.
  std::shared_ptr<Mesh> Finish(std::string name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetName(std::move(name));
    mesh->SetVertices(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetUVs(std::move(uvs));
    mesh->SetTriangles(std::move(indices));
    return mesh;
  }
};

// Each face gets its own four vertices, 24 in all, because a corner shared by three faces would
// need three different normals.
void AddCube(Builder& b) {
  struct Face {
    Vector3 normal, u, v;
  };
  const Face faces[] = {
      {Vector3::right, Vector3::forward, Vector3::up}, {Vector3::left, Vector3::back, Vector3::up},
      {Vector3::up, Vector3::right, Vector3::forward}, {Vector3::down, Vector3::right, Vector3::back},
      {Vector3::forward, Vector3::left, Vector3::up},  {Vector3::back, Vector3::right, Vector3::up},
  };
  for (const Face& f : faces) {
    Vector3 c = f.normal * 0.5f;
    // Turns signs into a corner of the face: the centre lies half a unit along the normal, and su
    // and sv each move half a unit along the face's two axes.
    auto p = [&](float su, float sv) { return c + f.u * (su * 0.5f) + f.v * (sv * 0.5f); };
    std::uint32_t i0 = b.Vertex(p(-1, -1), f.normal, {0, 0});
    std::uint32_t i1 = b.Vertex(p(1, -1), f.normal, {1, 0});
    std::uint32_t i2 = b.Vertex(p(1, 1), f.normal, {1, 1});
    std::uint32_t i3 = b.Vertex(p(-1, 1), f.normal, {0, 1});
    b.Quad(i0, i1, i2, i3);
  }
}

// A sphere of `radius`, the upper half raised by `halfGap` and the lower half lowered by it (a capsule).
void AddRoundBody(Builder& b, float radius, float halfGap, int segments, int rings) {
  // For the capsule, radius 0.5 and halfGap 0.5 give 2 * (0.5 + 0.5) = 2.
  const float totalHeight = 2 * (radius + halfGap);
  std::vector<std::vector<std::uint32_t>> grid;
  auto ring = [&](float latitude, float lift) {
    std::vector<std::uint32_t> row;
    float y = std::sin(latitude), r = std::cos(latitude);
    // Runs to segments inclusive: the last vertex repeats the first one's position but has u = 1
    // instead of 0, so the texture does not run backwards across the seam.
    for (int s = 0; s <= segments; ++s) {
      float lon = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
      Vector3 n(std::sin(lon) * r, y, std::cos(lon) * r);
      Vector3 p = n * radius + Vector3(0, lift, 0);
      // A capsule takes v from height so the texture spreads evenly over its straight wall: with a
      // total height of 2, the lower equator at y = -0.5 gets 0.25 and the upper one 0.75. A
      // sphere takes v from latitude.
      float v = halfGap > 0 ? (p.y + totalHeight / 2) / totalHeight : latitude / Mathf::PI + 0.5f;
      row.push_back(b.Vertex(p, n, {static_cast<float>(s) / static_cast<float>(segments), v}));
    }
    grid.push_back(std::move(row));
  };
  for (int i = 0; i <= rings; ++i) {
    float latitude = -Mathf::PI / 2 + Mathf::PI * static_cast<float>(i) / static_cast<float>(rings);
    bool upper = i * 2 > rings;
    // The capsule's equator is laid down twice, once per half, and the quads between the two rows
    // form the straight wall. This needs an even ring count; with 12 rings it happens at i = 6 and
    // gives 14 rows instead of 13.
    if (halfGap > 0 && i * 2 == rings) {
      ring(latitude, -halfGap);
      ring(latitude, halfGap);
      continue;
    }
    ring(latitude, halfGap > 0 ? (upper ? halfGap : -halfGap) : 0.0f);
  }
  for (std::size_t i = 0; i + 1 < grid.size(); ++i)
    for (int s = 0; s < segments; ++s) {
      auto k = static_cast<std::size_t>(s);
      // Named in order around the cell: a and c on the lower row, d and e above them, as Quad
      // needs.
      std::uint32_t a = grid[i][k], c = grid[i][k + 1], d = grid[i + 1][k + 1], e = grid[i + 1][k];
      // The pole rows collapse to a point: skip their empty triangles.
      if (i == 0) {
        b.Triangle(a, d, e);
      } else if (i + 2 == grid.size()) {
        b.Triangle(a, c, d);
      } else {
        b.Quad(a, c, d, e);
      }
    }
}

// The wall and the caps do not share vertices, since the wall's normals point sideways and the
// caps' point along y. With 20 segments that is 42 wall vertices and 22 for each cap.
void AddCylinder(Builder& b, int segments) {
  const float radius = 0.5f, half = 1.0f;
  std::vector<std::uint32_t> bottom, top;
  for (int s = 0; s <= segments; ++s) {
    float lon = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
    Vector3 n(std::sin(lon), 0, std::cos(lon));
    float u = static_cast<float>(s) / static_cast<float>(segments);
    bottom.push_back(b.Vertex(n * radius + Vector3(0, -half, 0), n, {u, 0}));
    top.push_back(b.Vertex(n * radius + Vector3(0, half, 0), n, {u, 1}));
  }
  for (int s = 0; s < segments; ++s) {
    auto k = static_cast<std::size_t>(s);
    b.Quad(bottom[k], bottom[k + 1], top[k + 1], top[k]);
  }
  for (float side : {-1.0f, 1.0f}) {
    Vector3 n(0, side, 0);
    std::uint32_t centre = b.Vertex({0, side * half, 0}, n, {0.5f, 0.5f});
    std::vector<std::uint32_t> rim;
    for (int s = 0; s <= segments; ++s) {
      float lon = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
      Vector3 p(std::sin(lon) * radius, side * half, std::cos(lon) * radius);
      // The rim lies within -0.5 to 0.5 in x and z, so adding 0.5 places the cap as a disc filling
      // the 0 to 1 texture square.
      rim.push_back(b.Vertex(p, n, {p.x + 0.5f, p.z + 0.5f}));
    }
    for (int s = 0; s < segments; ++s) b.Triangle(centre, rim[static_cast<std::size_t>(s)], rim[static_cast<std::size_t>(s) + 1]);
  }
}

// Lays a grid of cells by cells quads centred on the origin, in x and y when xy is set and
// otherwise in x and z. The normal must be perpendicular to that plane, because it decides which
// side the triangles face.
void AddPlane(Builder& b, float size, int cells, Vector3 normal, bool xy) {
  std::vector<std::uint32_t> grid;
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) {
      float u = static_cast<float>(i) / static_cast<float>(cells);
      float v = static_cast<float>(j) / static_cast<float>(cells);
      Vector3 p = xy ? Vector3((u - 0.5f) * size, (v - 0.5f) * size, 0) : Vector3((u - 0.5f) * size, 0, (v - 0.5f) * size);
      grid.push_back(b.Vertex(p, normal, {u, v}));
    }
  // Rows hold cells + 1 vertices, one more than the cells. With 10 cells, at(1, 1) is 1 * 11 + 1 =
  // 12.
  auto at = [&](int i, int j) { return grid[static_cast<std::size_t>(j * (cells + 1) + i)]; };
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) b.Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
}

std::shared_ptr<Mesh> BuildPrimitive(PrimitiveType type) {
  Builder b;
  switch (type) {
    case PrimitiveType::Cube:
      AddCube(b);
      break;
    case PrimitiveType::Sphere:
      AddRoundBody(b, 0.5f, 0.0f, 20, 12);
      break;
    case PrimitiveType::Capsule:
      AddRoundBody(b, 0.5f, 0.5f, 20, 12);
      break;
    case PrimitiveType::Cylinder:
      AddCylinder(b, 20);
      break;
    case PrimitiveType::Plane:
      AddPlane(b, 10.0f, 10, Vector3::up, false);
      break;
    case PrimitiveType::Quad:
      AddPlane(b, 1.0f, 1, Vector3::back, true);
      break;
  }
  auto mesh = b.Finish(Mesh::PrimitiveName(type));
  // The source is the same key that LoadMesh accepts, so a shared primitive can be found again
  // from it.
  mesh->SetSource("primitive:" + Mesh::PrimitiveName(type));
  return mesh;
}

}  // namespace

// Builds each type on first use and keeps it for the rest of the program. Every caller gets the
// same object, so a change through one pointer shows everywhere; CreatePrimitive is for meshes
// that will be edited.
std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
  static std::map<PrimitiveType, std::shared_ptr<Mesh>> cache;
  auto& slot = cache[type];
  if (!slot) slot = BuildPrimitive(type);
  return slot;
}

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
  // A copy to change is not the shared primitive: it gets a memory key when a layout names it.
  auto mesh = BuildPrimitive(type);
  mesh->SetSource("");
  return mesh;
}

// The match is exact, including case. "Box" is a second name for the cube, so a mesh asked for as
// "Box" still reports "Cube" from PrimitiveName.
std::optional<PrimitiveType> Mesh::PrimitiveFromName(std::string_view name) {
  static const std::pair<std::string_view, PrimitiveType> kNames[] = {
      {"Sphere", PrimitiveType::Sphere}, {"Capsule", PrimitiveType::Capsule}, {"Cylinder", PrimitiveType::Cylinder},
      {"Cube", PrimitiveType::Cube},     {"Box", PrimitiveType::Cube},        {"Plane", PrimitiveType::Plane},
      {"Quad", PrimitiveType::Quad}};
  for (const auto& [text, type] : kNames)
    if (text == name) return type;
  return std::nullopt;
}

std::string Mesh::PrimitiveName(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Sphere: return "Sphere";
    case PrimitiveType::Capsule: return "Capsule";
    case PrimitiveType::Cylinder: return "Cylinder";
    case PrimitiveType::Cube: return "Cube";
    case PrimitiveType::Plane: return "Plane";
    case PrimitiveType::Quad: return "Quad";
  }
  return "Cube";
}

namespace {

// Numbers beyond count are left unread, so a vertex line with a fourth value is accepted.
bool ParseFloats(std::istringstream& line, float* out, int count) {
  for (int i = 0; i < count; ++i)
    if (!(line >> out[i])) return false;
  return true;
}

// "v", "v/t", "v//n" or "v/t/n", 1-based or negative (from the end).
bool ParseCorner(const std::string& token, int counts[3], int out[3]) {
  // -1 marks a part that was not given. With enough positions and normals, "3//2" yields {2, -1,
  // 1}.
  out[0] = out[1] = out[2] = -1;
  std::size_t start = 0;
  for (int part = 0; part < 3 && start <= token.size(); ++part) {
    std::size_t end = token.find('/', start);
    std::string_view piece(token.data() + start, (end == std::string::npos ? token.size() : end) - start);
    if (!piece.empty()) {
      int value = 0;
      auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
      // The whole piece must be a number, so "1x" fails. 0 fails too, since OBJ counts from 1.
      if (ec != std::errc() || ptr != piece.data() + piece.size() || value == 0) return false;
      // Negative values count back from the elements read so far: with 4 positions, -1 becomes 4 +
      // -1 = 3. An index to something defined further down the file is out of range here.
      int index = value > 0 ? value - 1 : counts[part] + value;
      if (index < 0 || index >= counts[part]) return false;
      out[part] = index;
    } else if (part == 0) {
      return false;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

}  // namespace

// Reads line by line, gathering raw positions, UVs and normals, and turns each distinct corner
// into one output vertex. Tags other than those handled below are skipped, and the first malformed
// line rejects the whole mesh.
std::shared_ptr<Mesh> Mesh::ParseObj(std::string_view text, std::string_view what) {
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uvs;
  std::vector<Vector3> outPositions, outNormals;
  std::vector<Vector2> outUvs;
  std::vector<std::vector<std::uint32_t>> submeshes(1);
  // Maps a position, UV and normal triple to its output vertex. OBJ indexes the three separately
  // while a mesh has one index for all, so a position used with two normals becomes two vertices,
  // and a repeated triple is reused.
  std::map<std::tuple<int, int, int>, std::uint32_t> corners;
  bool hasNormals = true;
  std::istringstream input{std::string(text)};
  std::string raw;
  int lineNumber = 0;
  auto fail = [&](const std::string& why) -> std::shared_ptr<Mesh> {
    Log::Error("Mesh '" + std::string(what) + "': line " + std::to_string(lineNumber) + ": " + why);
    return nullptr;
  };
  while (std::getline(input, raw)) {
    ++lineNumber;
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    std::istringstream line(raw);
    std::string tag;
    if (!(line >> tag)) continue;
    float f[3] = {0, 0, 0};
    // OBJ is right-handed with counter-clockwise front faces: x is mirrored into this left-handed world
    // and every face's corners are reversed, so its front stays its front and runs clockwise.
    if (tag == "v") {
      if (!ParseFloats(line, f, 3)) return fail("a vertex needs three numbers");
      positions.emplace_back(-f[0], f[1], f[2]);
    } else if (tag == "vn") {
      if (!ParseFloats(line, f, 3)) return fail("a normal needs three numbers");
      normals.emplace_back(-f[0], f[1], f[2]);
    } else if (tag == "vt") {
      if (!ParseFloats(line, f, 2)) return fail("a texture coordinate needs two numbers");
      uvs.emplace_back(f[0], f[1]);
    } else if (tag == "usemtl") {
      // A new submesh starts only once the current one has triangles, so a "usemtl" before the
      // first face does not leave submesh 0 empty. The material's name is not kept.
      if (!submeshes.back().empty()) submeshes.emplace_back();
    } else if (tag == "f") {
      std::vector<std::uint32_t> face;
      std::string token;
      // In the order of the parts in a corner: position, texture coordinate, normal. ParseCorner
      // uses the same position in both arrays.
      int counts[3] = {static_cast<int>(positions.size()), static_cast<int>(uvs.size()),
                       static_cast<int>(normals.size())};
      while (line >> token) {
        int idx[3];
        if (!ParseCorner(token, counts, idx)) return fail("bad face corner '" + token + "'");
        auto key = std::make_tuple(idx[0], idx[1], idx[2]);
        auto it = corners.find(key);
        if (it == corners.end()) {
          outPositions.push_back(positions[static_cast<std::size_t>(idx[0])]);
          outUvs.push_back(idx[1] >= 0 ? uvs[static_cast<std::size_t>(idx[1])] : Vector2());
          // One corner without a normal makes the whole mesh use computed normals. A zero is still
          // pushed so that the arrays stay in step.
          if (idx[2] < 0) hasNormals = false;
          outNormals.push_back(idx[2] >= 0 ? normals[static_cast<std::size_t>(idx[2])] : Vector3());
          it = corners.emplace(key, static_cast<std::uint32_t>(outPositions.size() - 1)).first;
        }
        face.push_back(it->second);
      }
      if (face.size() < 3) return fail("a face needs three corners");
      // Splits the face into a fan around its first corner: corners 0 1 2 3 give 0 2 1 and 0 3 2.
      // A fan suits convex faces.
      for (std::size_t i = 1; i + 1 < face.size(); ++i)
        submeshes.back().insert(submeshes.back().end(), {face[0], face[i + 1], face[i]});
    }
  }
  // A "usemtl" with no faces after it leaves an empty last submesh, which would otherwise take up
  // a material slot.
  if (submeshes.size() > 1 && submeshes.back().empty()) submeshes.pop_back();
  bool any = false;
  for (const auto& list : submeshes) any = any || !list.empty();
  if (!any) return fail("no triangles");
  auto mesh = std::make_shared<Mesh>();
  mesh->SetName(std::string(what));
  mesh->SetVertices(std::move(outPositions));
  mesh->SetUVs(std::move(outUvs));
  mesh->SetSubMeshCount(static_cast<int>(submeshes.size()));
  for (std::size_t i = 0; i < submeshes.size(); ++i) mesh->SetTriangles(std::move(submeshes[i]), static_cast<int>(i));
  if (hasNormals) {
    mesh->SetNormals(std::move(outNormals));
  } else {
    // Has to follow SetTriangles, as the normals are summed from the stored triangles.
    mesh->RecalculateNormals();
  }
  return mesh;
}

std::shared_ptr<Mesh> Mesh::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("Mesh '" + file.string() + "': cannot be read");
    return nullptr;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  auto mesh = ParseObj(buffer.str(), file.stem().string());
  // Only a mesh read from a file gets a source here; one made directly through ParseObj keeps an
  // empty one.
  if (mesh) mesh->SetSource(PackagedKey(file));
  return mesh;
}

// An empty key means no mesh and returns null without logging. Otherwise the form of the key picks
// the route, with anything not recognised as a primitive or memory key treated as an asset.
std::shared_ptr<Mesh> LoadMesh(std::string_view key) {
  if (key.empty()) return nullptr;
  if (key.starts_with("primitive:")) {
    // 10 is the length of "primitive:", so "primitive:Cube" leaves "Cube".
    auto type = Mesh::PrimitiveFromName(key.substr(10));
    if (!type) {
      Log::Error("Mesh '" + std::string(key) + "': no such primitive");
      return nullptr;
    }
    return Mesh::Primitive(*type);
  }
  if (IsMemoryKey(key)) {
    auto mesh = FindInMemory<Mesh>(key);
    if (!mesh) Log::Error("Mesh '" + std::string(key) + "' is gone");
    return mesh;
  }
  auto mesh = Assets::Load<Mesh>(key);
  if (!mesh) Log::Error("Mesh '" + std::string(key) + "' not found");
  return mesh;
}

}  // namespace engine
