#pragma once
// The framework's static helpers: nodes by name, asset addresses from short names, instantiation under a
// parent with a local pose, the root canvas and the safe area, layer masks, packaged files, and a library
// of 2D geometry and colour functions (halvik_utils_geometry.cpp). The class holds no state.
//
// Lookups take handles, so a destroyed parent reads as null; what they return is for use within the
// frame (hold a Ref to keep it longer).

#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.h"
#include "engine/math/math.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/templates.h"

namespace engine {
class Camera;
class SkinnedMeshRenderer;
class Texture2D;
namespace ui {
class Canvas;
}
}  // namespace engine

namespace halvik {

class HalvikUtils {
 public:
  static constexpr std::string_view kMovedFolder = "Assets/Game/Resources_moved/";

  // The first direct child named exactly `name`; null for none or for a null or destroyed parent.
  static engine::Node* FindNodeByName(engine::Ref<engine::Node> parent, std::string_view name);
  // The first descendant named `name`: at each level the direct children first, then each child's
  // subtree in child order (the subtree of an earlier child is searched completely before a later one).
  // The parent itself is never matched; "/" in a name is not a path.
  static engine::Node* FindNodeInAllChildren(engine::Ref<engine::Node> parent, std::string_view name);
  template <class T>
  static T* FindComponent(engine::Ref<engine::Node> node, std::string_view name) {
    engine::Node* found = FindNodeInAllChildren(node, name);
    return found ? found->Get<T>() : nullptr;
  }

  static std::string GetTemplateAddress(std::string_view name);  // kMovedFolder + name + ".prefab"
  static std::string GetTextureAddress(std::string_view name);   // kMovedFolder + name + ".psd"
  static std::string GetMovedAddress(std::string_view name);     // kMovedFolder + name

  // Starts loading the asset at GetTemplateAddress(name); the caller waits for the handle.
  template <class T = engine::ObjectTemplate>
  static std::shared_ptr<engine::AssetLoad<T>> GetTempHandle(std::string_view name) {
    return engine::Assets::LoadAsync<T>(GetTemplateAddress(name));
  }

  // Synchronous loads of an object template by resource path, copied into the active scene or under
  // `parent` (keeping the template's local pose, or with the one given). A missing resource throws
  // engine::NullReference at the caller.
  static engine::Node& Instantiate(std::string_view resourcePath);
  static engine::Node& Instantiate(std::string_view resourcePath, engine::Node* parent);
  static engine::Node& Instantiate(std::string_view resourcePath, engine::Node* parent, engine::Vector3 localPosition,
                                   engine::Quaternion localRotation, engine::Vector3 localScale);
  static engine::Node& Instantiate(const engine::ObjectTemplate& original, engine::Node* parent,
                                   engine::Vector3 localPosition, engine::Quaternion localRotation,
                                   engine::Vector3 localScale);
  static engine::Node& Instantiate(const engine::Node& original, engine::Node* parent, engine::Vector3 localPosition,
                                   engine::Quaternion localRotation, engine::Vector3 localScale);

  // Sets the parent, then the local position, rotation and scale, in that order.
  static engine::Node& AddChild(engine::Node& child, engine::Node* parent, engine::Vector3 localPosition,
                                engine::Quaternion localRotation, engine::Vector3 localScale);
  static engine::Node& AddChild(engine::Node& child, engine::Node* parent);

  // A new empty node under `parent` (the active scene's top when null). A node is its own placement here,
  // so there is no separate variant that returns the placement.
  static engine::Node& CreateNode(std::string_view name, engine::Node* parent);
  static engine::Node& CreateNode(std::string_view name, engine::Node* parent, engine::Vector3 localPosition,
                                  engine::Quaternion localRotation, engine::Vector3 localScale);

  // The canvas of the active node named "Canvas", looked up on every call.
  static engine::ui::Canvas* RootCanvas();

  // The safe area's insets as fractions of the screen size.
  static float safeAreaLeft();
  static float safeAreaTop();
  static float safeAreaRight();
  static float safeAreaBottom();

  // The bit of each named layer; an unknown or empty name adds no bit (a warning, once per name).
  static int NameToLayer(std::span<const std::string_view> layerNames);
  static int NameToLayer(std::initializer_list<std::string_view> layerNames) {
    return NameToLayer(std::span<const std::string_view>(layerNames.begin(), layerNames.size()));
  }
  // Sets the layer of every active node at or below `node` that carries a renderer.
  static void SetAllRenderersLayer(engine::Node& node, std::string_view layerName);

  // The text of a file below the packaged read-only folder; nothing for a missing, unreadable or empty
  // file, or for a path that would leave the folder.
  static std::optional<std::string> ReadPackagedFile(std::string_view relativePath);

  // One frame of `camera` rendered into a new width x height texture.
  static std::shared_ptr<engine::Texture2D> Snapshoot(engine::Camera& camera, int width, int height);

  // Moves the first skinned mesh below `newSkin` to newSkin's parent and rebinds its bones to the target
  // bones of the same names; a bone without a namesake keeps its place (logged) so later indices hold.
  // Destroys newSkin and returns the mesh, or null when newSkin has none.
  static engine::SkinnedMeshRenderer* Skin2Skeleton(engine::Node& newSkin, std::span<engine::Node* const> targetBones);

  // ---- 2D geometry, in the x-y plane (halvik_utils_geometry.cpp) ----

  // One piece of a cut polygon: Side is +1 left of the cut line, -1 right, 0 not known.
  struct PolygonPointSet {
    std::vector<engine::Vector2> Points;
    int Side = 0;
  };

  // Signed angle in degrees from `from` to `to`, counter-clockwise positive; collinear opposite is -180;
  // 0 for a zero vector.
  static float CalcIncludedAngle2D(engine::Vector2 from, engine::Vector2 to);
  // The foot of the perpendicular from `point` on the segment start-end, and the signed distance
  // (positive on the left); false, (0, 0) and 0 when the foot lies outside the segment's ends.
  static bool ClosestPointOnLine2D(engine::Vector2 point, engine::Vector2 start, engine::Vector2 end,
                                   engine::Vector2& retPoint, float& d);
  // Even-odd rule.
  static bool IsPointInPoly2D(engine::Vector2 point, std::span<const engine::Vector2> poly);
  // Zero on the line start-end; the sign gives the side.
  static float IsPointOnLine2D(engine::Vector2 p, engine::Vector2 start, engine::Vector2 end);
  // Cross product of a - c and b - c.
  static double mult(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c);
  static float CalcTriangleArea2D(engine::Vector2 p1, engine::Vector2 p2, engine::Vector3 p3);
  // 0 below three points; more than three: the sum over the triangulation.
  static float CalcPolygonArea2D(std::span<const engine::Vector2> points);
  // Where the infinite lines p1-p2 and p3-p4 meet; parallel lines give non-finite coordinates.
  static engine::Vector2 CalcLineIntersection2D(engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 p3,
                                                engine::Vector2 p4);
  // Whether segments aa-bb and cc-dd meet (touching counts).
  static bool IsLineSegmentIntersect(engine::Vector2 aa, engine::Vector2 bb, engine::Vector2 cc, engine::Vector2 dd);

  // precision + 1 points of the Bezier curve of the control points (de Casteljau); precision below 2
  // counts as 1; no points give none, one point gives itself.
  static std::vector<engine::Vector3> BezierCurve(int precision, std::span<const engine::Vector3> points);
  static std::vector<engine::Vector3> BezierCurveWithArray(int precision, std::span<const engine::Vector3> points);
  // Rounds every corner with a quadratic Bezier between points `range` / 2 of the way to each neighbour.
  static std::vector<engine::Vector3> SmoothingPolygon2D(std::span<const engine::Vector3> points, float range,
                                                         int precision, bool cornerEquidistance);
  // Drops vertices whose triangle with their two successors is smaller than `optimization`.
  static std::vector<engine::Vector2> OptimizePolygon2D(std::span<const engine::Vector2> inpoints, float optimization);
  static std::vector<engine::Vector2> V3sToV2s(std::span<const engine::Vector3> v3s);
  static std::vector<engine::Vector3> V2sToV3s(std::span<const engine::Vector2> v2s);

  // Cuts a polygon (at least 3 points) along the segment start-end; true when a piece results.
  static bool CutPolygon2D(engine::Vector2 start, engine::Vector2 end, std::span<const engine::Vector2> points,
                           std::vector<PolygonPointSet>& polygons);
  // The polygon minus a strip of cutLineWidth along the segment; pieces of minArea or less are dropped.
  static bool CutPolygon2D(engine::Vector2 start, engine::Vector2 end, float cutLineWidth, float minArea,
                           std::span<const engine::Vector2> points, std::vector<PolygonPointSet>& polygons);
  // 3 (n - 2) indices into the points; false (and none) below three points.
  static bool Polygon2Triangles2D(std::span<const engine::Vector2> points, std::vector<int>& triangles);
  static bool Polygon2Triangles2D(std::span<const engine::Vector3> points, std::vector<int>& triangles);

  // The corners of a band of `width` around the polyline A-B-C at B; (0, 0) unless exactly three points.
  static void CalcThreePointsIntersection2D(float width, engine::Vector2& up, engine::Vector2& down,
                                            std::span<const engine::Vector2> threePoints);
  // A closed band along a closed line (at least 3 points).
  static bool CalcPolygonOutlineBorder2D(std::span<const engine::Vector2> linePoints, float width,
                                         std::vector<engine::Vector3>& borderPoints, std::vector<engine::Vector2>& uvs,
                                         std::vector<int>& triangles, bool calcUv);
  // Square corner quads and edge quads of `radius` around a polygon.
  static void CalcPolygonOutline(std::span<const engine::Vector3> polygonPoints, float radius,
                                 std::vector<engine::Vector3>& borderPoints, std::vector<engine::Vector2>& uvs,
                                 std::vector<int>& triangles);
  // Quads of `width` behind every edge that faces away from the light; all empty when none does.
  static void CalcPolygonHighlightArea(std::span<const engine::Vector2> points, engine::Vector2 lightDirection,
                                       float width, std::vector<engine::Vector3>& vertices, std::vector<int>& triangles,
                                       std::vector<engine::Vector2>& uv);

  // ---- colour ----

  // h in degrees (0 <= h < 360; -1 for black), s and v in 0..1.
  static void RGB2HSV(engine::Color rgb, float& h, float& s, float& v);
  static engine::Color HSV2RGB(float h, float s, float v, float alpha);

 private:
  struct PolygonCutPoint;
  static bool HasPolygonCutPointInList(const PolygonCutPoint* point, std::span<PolygonCutPoint* const> list);
  static void SplitPolygon2Triangles2D(std::vector<int> ring, std::span<const engine::Vector2> points,
                                       std::vector<int>& triangles, int& index);
};

}  // namespace halvik
