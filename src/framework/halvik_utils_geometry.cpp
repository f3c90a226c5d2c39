// The 2D geometry and colour functions of HalvikUtils: pure functions of their inputs, in the x-y plane.

#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/halvik_utils.h"

namespace halvik {

using engine::Vector2;
using engine::Vector3;

namespace {

// A frame with its origin at `origin` whose x axis is turned by `degrees` about z (scale 1).
struct LineFrame {
  // The two frames share one scale, so a length or an area measured in local coordinates holds in
  // the world too. Cosine and sine are kept in double and results are narrowed to float only on
  // return.
  Vector2 origin;
  double cosine = 1;
  double sine = 0;

  LineFrame(Vector2 origin_, double degrees) : origin(origin_) {
    double radians = degrees * std::acos(-1.0) / 180.0;
    cosine = std::cos(radians);
    sine = std::sin(radians);
  }
  // The frame of the segment start -> end: x runs along it.
  static LineFrame Along(Vector2 start, Vector2 end) {
    // The angle is signed, so y in this frame is positive to the left of start -> end. A
    // zero-length segment gives angle 0 and therefore an unturned frame at start.
    return LineFrame(start, HalvikUtils::CalcIncludedAngle2D(Vector2(1, 0), end - start));
  }
  // Turns by minus the angle after moving the origin away; ToWorld undoes this in the reverse
  // order. With origin (1, -1) and 90 degrees, the point (0, 0) becomes (1, 1).
  Vector2 ToLocal(Vector2 p) const {
    double dx = p.x - origin.x, dy = p.y - origin.y;
    return {static_cast<float>(dx * cosine + dy * sine), static_cast<float>(-dx * sine + dy * cosine)};
  }
  Vector2 ToWorld(Vector2 p) const {
    return {static_cast<float>(origin.x + p.x * cosine - p.y * sine),
            static_cast<float>(origin.y + p.x * sine + p.y * cosine)};
  }
};

// A quarter turn counter-clockwise, length unchanged: (1, 0) gives (0, 1). The callers normalise
// first and then scale by half a width.
Vector2 LeftNormal(Vector2 v) { return {-v.y, v.x}; }

// Evaluates the curve by repeated interpolation between neighbours (de Casteljau). Two or more
// control points yield precision + 1 samples, both ends included; one point yields just itself and
// none yields an empty list.
std::vector<Vector3> Bezier(int precision, std::span<const Vector3> points) {
  std::vector<Vector3> out;
  if (points.empty()) return out;
  if (points.size() == 1) {
    out.push_back(points[0]);
    return out;
  }
  // Zero and negative values also land on 1, which keeps the division below valid and returns just
  // the first and last control points.
  if (precision < 2) precision = 1;
  std::vector<Vector3> work(points.size());
  out.reserve(static_cast<std::size_t>(precision) + 1);
  // The counter is wider than int because i has to go past precision to end the loop, which would
  // overflow at the largest int.
  for (long long i = 0; i <= precision; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(precision);
    // The reduction below overwrites work, so each sample starts from a fresh copy of the control
    // points.
    std::copy(points.begin(), points.end(), work.begin());
    // Each level leaves one point fewer. For x values 0, 1, 2 and y values 0, 2, 0 at t = 0.5, the
    // first level gives (0.5, 1) and (1.5, 1), the second gives (1, 1).
    for (std::size_t level = work.size() - 1; level > 0; --level)
      for (std::size_t k = 0; k < level; ++k) work[k] = Vector3::LerpUnclamped(work[k], work[k + 1], t);
    out.push_back(work[0]);
  }
  return out;
}

}  // namespace

// ---- measures and predicates ----

float HalvikUtils::CalcIncludedAngle2D(Vector2 from, Vector2 to) {
  double root = std::sqrt(static_cast<double>(from.sqrMagnitude()) * static_cast<double>(to.sqrMagnitude()));
  // A vector of (nearly) no length has no direction; returning 0 also avoids dividing by zero.
  if (root < 1e-15) return 0;
  double dot = static_cast<double>(from.x) * to.x + static_cast<double>(from.y) * to.y;
  // Rounding can push the quotient just past 1 or -1, where acos would return NaN.
  double cosine = std::clamp(dot / root, -1.0, 1.0);
  double angle = std::acos(cosine) * 180.0 / std::acos(-1.0);
  double cross = static_cast<double>(from.x) * to.y - static_cast<double>(from.y) * to.x;
  return static_cast<float>(cross > 0 ? angle : -angle);
}

// Drops a perpendicular onto the segment by working in its own frame, where the foot is simply
// (local.x, 0). d is signed: positive left of start -> end, negative right of it.
bool HalvikUtils::ClosestPointOnLine2D(Vector2 point, Vector2 start, Vector2 end, Vector2& retPoint, float& d) {
  LineFrame frame = LineFrame::Along(start, end);
  Vector2 local = frame.ToLocal(point);
  float length = frame.ToLocal(end).x;
  // Both ends are excluded, so a foot exactly on start or end, or any point against a zero-length
  // segment, takes the false path with zeroed outputs.
  if (local.x > 0 && local.x < length) {
    retPoint = frame.ToWorld(Vector2(local.x, 0));
    d = local.y;
    return true;
  }
  retPoint = Vector2(0, 0);
  d = 0;
  return false;
}

// Even-odd test: counts the edges crossed to the left of the point and flips the answer at each
// one, so the winding of the polygon does not matter. An empty polygon gives false, as the loop
// never runs and the wrapped value of j goes unread.
bool HalvikUtils::IsPointInPoly2D(Vector2 point, std::span<const Vector2> poly) {
  bool inside = false;
  std::size_t n = poly.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const Vector2& pi = poly[i];
    const Vector2& pj = poly[j];
    // The half-open comparison counts a vertex shared by two edges once when the outline passes
    // through its height. It also skips horizontal edges, so the division below never sees pi.y
    // equal to pj.y.
    if ((point.y < pj.y) != (point.y < pi.y) &&
        point.x > pi.x + (pi.y - point.y) * (pj.x - pi.x) / (pi.y - pj.y))
      inside = !inside;
  }
  return inside;
}

// Returns a cross product, not a yes or no: 0 means p is on the infinite line, positive means left
// of start -> end, negative right. Its size is twice the area of the triangle, so it grows with
// the segment's length.
float HalvikUtils::IsPointOnLine2D(Vector2 p, Vector2 start, Vector2 end) {
  return (start.x - p.x) * (end.y - p.y) - (start.y - p.y) * (end.x - p.x);
}

// Cross product of a - c and b - c. Coordinates are widened before subtracting, so the sign stays
// reliable for nearly collinear points.
double HalvikUtils::mult(Vector2 a, Vector2 b, Vector2 c) {
  return (static_cast<double>(a.x) - c.x) * (static_cast<double>(b.y) - c.y) -
         (static_cast<double>(b.x) - c.x) * (static_cast<double>(a.y) - c.y);
}

// Half the absolute shoelace sum, so point order does not matter and p3.z is ignored. (0, 0), (4,
// 0), (0, 3) gives 12 / 2 = 6.
float HalvikUtils::CalcTriangleArea2D(Vector2 p1, Vector2 p2, Vector3 p3) {
  return std::fabs(p1.y * p3.x + p1.x * p2.y + p2.x * p3.y - p1.x * p3.y - p1.y * p2.x - p2.y * p3.x) / 2.0f;
}

float HalvikUtils::CalcPolygonArea2D(std::span<const Vector2> points) {
  if (points.size() < 3) return 0;
  if (points.size() == 3) return CalcTriangleArea2D(points[0], points[1], points[2]);
  std::vector<int> triangles;
  // Summing unsigned triangle areas makes the result independent of the winding and lets concave
  // outlines be measured through their triangulation.
  Polygon2Triangles2D(points, triangles);
  float area = 0;
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
    area += CalcTriangleArea2D(points[triangles[i]], points[triangles[i + 1]], points[triangles[i + 2]]);
  return area;
}

// Treats both pairs as infinite lines, so the result may lie outside the segments. Precondition:
// the lines are not parallel, since a - b is then 0 and the divisions give no finite point;
// CalcThreePointsIntersection2D tests for this first. The diagonals (0, 0)-(2, 2) and (0, 2)-(2,
// 0) give a = 4, b = -4 and the point (1, 1).
Vector2 HalvikUtils::CalcLineIntersection2D(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4) {
  Vector2 d1 = p2 - p1;
  Vector2 d2 = p4 - p3;
  float a = d1.y * d2.x;
  float b = d1.x * d2.y;
  float x = (d1.x * (p3.y - p1.y) * d2.x + p1.x * a - p3.x * b) / (a - b);
  float y = (d1.y * (p3.x - p1.x) * d2.y + p1.y * d1.x * d2.y - d1.y * p3.y * d2.x) / (b - a);
  return {x, y};
}

bool HalvikUtils::IsLineSegmentIntersect(Vector2 aa, Vector2 bb, Vector2 cc, Vector2 dd) {
  // Besides being a cheap early exit, the bounding-box test decides collinear segments: their
  // cross products below are all 0 and would otherwise count as an intersection even when far
  // apart.
  if (std::max(aa.x, bb.x) < std::min(cc.x, dd.x) || std::max(aa.y, bb.y) < std::min(cc.y, dd.y) ||
      std::max(cc.x, dd.x) < std::min(aa.x, bb.x) || std::max(cc.y, dd.y) < std::min(aa.y, bb.y))
    return false;
  // The shared vector bb - aa is the second operand in one product and the first in the other. A
  // negative result therefore means cc and dd lie on the same side; 0 means a touch, which counts
  // as intersecting.
  if (mult(cc, bb, aa) * mult(bb, dd, aa) < 0) return false;
  if (mult(aa, dd, cc) * mult(dd, bb, cc) < 0) return false;
  return true;
}

// ---- curves and polygon operations ----

std::vector<Vector3> HalvikUtils::BezierCurve(int precision, std::span<const Vector3> points) {
  return Bezier(precision, points);
}

std::vector<Vector3> HalvikUtils::BezierCurveWithArray(int precision, std::span<const Vector3> points) {
  return Bezier(precision, points);
}

// Replaces each corner by a curve from a point on the previous edge to one on the next, with the
// corner as middle control point. The output is the curves in ring order, with z set to 0.
std::vector<Vector3> HalvikUtils::SmoothingPolygon2D(std::span<const Vector3> points, float range, int precision,
                                                     bool cornerEquidistance) {
  std::vector<Vector3> out;
  std::size_t n = points.size();
  // Halving limits each cut to half an edge, so the curves of neighbouring corners can meet at the
  // midpoint but not overlap.
  float r = engine::Mathf::Clamp01(range) / 2.0f;
  for (std::size_t i = 0; i < n; ++i) {
    Vector3 c = points[i];
    Vector3 prev = points[(i + n - 1) % n];
    Vector3 next = points[(i + 1) % n];
    Vector3 e = c + (prev - c) * r;
    Vector3 f = c + (next - c) * r;
    // Uses the shorter of the two cuts on both sides. With range 0.5 and edges of length 8 and 4,
    // r is 0.25 and the cuts are 2 and 1; here both become 1.
    if (cornerEquidistance) {
      float distance = std::min((c - e).magnitude(), (c - f).magnitude());
      e = c + (e - c).normalized() * distance;
      f = c + (f - c).normalized() * distance;
    }
    const Vector3 corner[] = {e, c, f};
    for (Vector3 p : Bezier(precision, corner)) out.emplace_back(p.x, p.y, 0.0f);
  }
  return out;
}

// Walks the ring once and drops a vertex when the triangle it forms with its current neighbours is
// smaller than the threshold. A midpoint on a straight edge has area 0 and goes with any positive
// threshold. A large threshold can shrink the ring below three points.
std::vector<Vector2> HalvikUtils::OptimizePolygon2D(std::span<const Vector2> inpoints, float optimization) {
  std::vector<Vector2> out;
  std::size_t n = inpoints.size();
  if (n == 0) return out;
  std::vector<std::size_t> next(n);
  for (std::size_t i = 0; i < n; ++i) next[i] = (i + 1) % n;
  const std::size_t first = 0;
  std::size_t v = first;
  while (true) {
    std::size_t w = next[v];
    std::size_t w2 = next[w];
    if (CalcTriangleArea2D(inpoints[v], inpoints[w], inpoints[w2]) < optimization) {
      // v stays put after a removal, so the next candidate is judged against the neighbour that is
      // really left, not the one just dropped.
      next[v] = w2;
      // Having reached the first vertex again, the pass is complete even though that vertex has
      // just been unlinked.
      if (w == first) break;
      if (w == v) break;  // the ring is down to one point
      continue;
    }
    v = w;
    if (v == first) break;
  }
  // Output starts at v because the first vertex may be gone; v is always still linked.
  std::size_t at = v;
  do {
    out.push_back(inpoints[at]);
    at = next[at];
  } while (at != v && out.size() < n);
  return out;
}

std::vector<Vector2> HalvikUtils::V3sToV2s(std::span<const Vector3> v3s) {
  return std::vector<Vector2>(v3s.begin(), v3s.end());
}

std::vector<Vector3> HalvikUtils::V2sToV3s(std::span<const Vector2> v2s) {
  return std::vector<Vector3>(v2s.begin(), v2s.end());
}

// ---- cutting ----

struct HalvikUtils::PolygonCutPoint {
  Vector2 pos;     // world
  Vector2 invPos;  // in the cut line's frame
  PolygonCutPoint* next = nullptr;
  PolygonCutPoint* prev = nullptr;
};

// Compares node addresses, not positions, because the two copies of a cut point share a position
// but belong to different rings.
bool HalvikUtils::HasPolygonCutPointInList(const PolygonCutPoint* point, std::span<PolygonCutPoint* const> list) {
  for (const PolygonCutPoint* start : list) {
    const PolygonCutPoint* at = start;
    // Bounded so that a malformed ring cannot loop forever.
    for (std::size_t steps = 0; at && steps < 100000; ++steps) {
      if (at == point) return true;
      at = at->next;
      if (at == start) break;
    }
  }
  return false;
}

// Cuts along start -> end and returns the pieces; only chords that cross the interior completely
// are cut. For the square (0, 0), (2, 0), (2, 2), (0, 2) and the cut (1, -1) -> (1, 3), crossings
// fall at local x 1 and 3, giving the right half with Side -1 and the left half with Side 1.
// Without a full chord it returns false and leaves polygons empty.
bool HalvikUtils::CutPolygon2D(Vector2 start, Vector2 end, std::span<const Vector2> points,
                               std::vector<PolygonPointSet>& polygons) {
  polygons.clear();
  if (points.size() < 3) return false;
  bool startInside = IsPointInPoly2D(start, points);
  LineFrame frame = LineFrame::Along(start, end);
  float length = frame.ToLocal(end).x;

  // Holding nodes by pointer keeps their addresses fixed while the vector grows, which the ring
  // links depend on.
  std::vector<std::unique_ptr<PolygonCutPoint>> storage;
  auto make = [&storage](Vector2 pos, Vector2 invPos) {
    storage.push_back(std::make_unique<PolygonCutPoint>());
    storage.back()->pos = pos;
    storage.back()->invPos = invPos;
    return storage.back().get();
  };
  std::vector<PolygonCutPoint*> ring;
  for (Vector2 p : points) ring.push_back(make(p, frame.ToLocal(p)));
  std::size_t n = ring.size();
  for (std::size_t i = 0; i < n; ++i) {
    ring[i]->next = ring[(i + 1) % n];
    ring[i]->prev = ring[(i + n - 1) % n];
  }

  std::vector<PolygonCutPoint*> crossings;  // ascending local x
  for (std::size_t i = 0; i < n; ++i) {
    PolygonCutPoint* p = ring[i];
    PolygonCutPoint* q = ring[(i + 1) % n];
    Vector2 a = p->invPos, b = q->invPos;
    // A vertex on the line counts as not above it. An outline that passes through such a vertex is
    // therefore cut once there, not on both of its edges.
    if ((a.y > 0) == (b.y > 0)) continue;
    if ((a.x < 0 && b.x < 0) || (a.x > length && b.x > length)) continue;
    // Splits the edge in proportion to the distances from the line: (0, 2) to (3, -1) gives 0 +
    // 2/3 * 3 = 2. One end is above the line, so the sum cannot be 0.
    float x = a.x + std::fabs(a.y) / (std::fabs(a.y) + std::fabs(b.y)) * (b.x - a.x);
    if (!(x > 0 && x < length)) continue;
    PolygonCutPoint* cut = make(frame.ToWorld(Vector2(x, 0)), Vector2(x, 0));
    cut->prev = p;
    cut->next = p->next;
    p->next->prev = cut;
    p->next = cut;
    // Sorting by position along the cut matters because the pairs formed later must be neighbours
    // on the line, not in the ring.
    auto at = std::find_if(crossings.begin(), crossings.end(),
                           [x](const PolygonCutPoint* c) { return c->invPos.x > x; });
    crossings.insert(at, cut);
  }

  auto unlink = [](PolygonCutPoint* c) {
    c->prev->next = c->next;
    c->next->prev = c->prev;
  };
  // Starting inside, the first crossing is a way out with no matching way in. Removing it makes
  // the remaining crossings alternate in, out.
  if (!crossings.empty() && startInside) {
    unlink(crossings.front());
    crossings.erase(crossings.begin());
  }
  // An odd one left at the far end means the cut stops inside, so that last entry has no exit and
  // is removed as well.
  if (crossings.size() % 2 == 1) {
    unlink(crossings.back());
    crossings.pop_back();
  }

  std::vector<PolygonCutPoint*> starts;
  for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
    PolygonCutPoint* a = crossings[i];
    PolygonCutPoint* b = crossings[i + 1];
    // Both neighbours are read before any link changes, since the relinking below overwrites
    // a->next and works through b's old predecessor.
    PolygonCutPoint* aNext = a->next;
    PolygonCutPoint* bPrev = b->prev;
    // Doubling both cut points lets each side own its border: one ring runs a -> b and on from b,
    // the other runs from b's old predecessor through b2 -> a2 to a's old successor.
    PolygonCutPoint* a2 = make(a->pos, a->invPos);
    PolygonCutPoint* b2 = make(b->pos, b->invPos);
    a2->next = aNext;
    aNext->prev = a2;
    b2->next = a2;
    a2->prev = b2;
    bPrev->next = b2;
    b2->prev = bPrev;
    a->next = b;
    b->prev = a;
    // A later chord may split a ring that already has a start. The check adds only the part that
    // no recorded start reaches, so a piece is not output twice.
    if (!HasPolygonCutPointInList(a2, starts)) starts.push_back(a2);
    if (!HasPolygonCutPointInList(a, starts)) starts.push_back(a);
  }

  for (PolygonCutPoint* first : starts) {
    PolygonPointSet piece;
    PolygonCutPoint* at = first;
    for (std::size_t steps = 0; steps < storage.size(); ++steps) {
      piece.Points.push_back(at->pos);
      // Cut points have a local y of exactly 0, so the side is taken from the first vertex that
      // lies off the line.
      if (piece.Side == 0 && at->invPos.y != 0) piece.Side = at->invPos.y > 0 ? 1 : -1;
      at = at->next;
      if (at == first) break;
    }
    polygons.push_back(std::move(piece));
  }
  return !polygons.empty();
}

// Cuts twice, along lines half the width to either side, and keeps the left pieces of the left cut
// and the right pieces of the right cut; the strip between them disappears. Both cuts must
// succeed. True can still come with an empty list if minArea rejects every piece.
bool HalvikUtils::CutPolygon2D(Vector2 start, Vector2 end, float cutLineWidth, float minArea,
                               std::span<const Vector2> points, std::vector<PolygonPointSet>& polygons) {
  polygons.clear();
  Vector2 offset = LeftNormal((end - start).normalized()) * (cutLineWidth / 2.0f);
  std::vector<PolygonPointSet> left, right;
  if (!CutPolygon2D(start + offset, end + offset, points, left)) return false;
  if (!CutPolygon2D(start - offset, end - offset, points, right)) return false;
  for (auto& piece : left)
    if (piece.Side == 1 && CalcPolygonArea2D(piece.Points) > minArea) polygons.push_back(std::move(piece));
  for (auto& piece : right)
    if (piece.Side == -1 && CalcPolygonArea2D(piece.Points) > minArea) polygons.push_back(std::move(piece));
  return true;
}

// ---- triangulation ----

bool HalvikUtils::Polygon2Triangles2D(std::span<const Vector2> points, std::vector<int>& triangles) {
  triangles.clear();
  if (points.size() < 3) return false;
  std::vector<int> ring(points.size());
  for (std::size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<int>(i);
  // n points give n - 2 triangles, so 5 points need 9 indices. The size is fixed here because the
  // splitting writes by position instead of appending.
  triangles.resize(3 * (points.size() - 2));
  int index = 0;
  SplitPolygon2Triangles2D(std::move(ring), points, triangles, index);
  return true;
}

bool HalvikUtils::Polygon2Triangles2D(std::span<const Vector3> points, std::vector<int>& triangles) {
  // Flattening keeps the order, so the resulting indices are valid for the original 3D points.
  std::vector<Vector2> flat = V3sToV2s(points);
  return Polygon2Triangles2D(flat, triangles);
}

// The ring holds point indices in ring order; ring[0] is where ties are broken from.
void HalvikUtils::SplitPolygon2Triangles2D(std::vector<int> ring, std::span<const Vector2> points,
                                           std::vector<int>& triangles, int& index) {
  // index is shared by reference through the recursion, so each call continues where the previous
  // one stopped. Triangles keep the ring's winding.
  auto emit = [&](int a, int b, int c) {
    triangles[static_cast<std::size_t>(index++)] = a;
    triangles[static_cast<std::size_t>(index++)] = b;
    triangles[static_cast<std::size_t>(index++)] = c;
  };
  while (ring.size() > 3) {
    std::size_t n = ring.size();
    std::size_t q = 0;
    // A leftmost vertex cannot be a reflex corner, which makes it a suitable corner to cut. The
    // strict comparison keeps the earliest one on a tie.
    for (std::size_t i = 1; i < n; ++i)
      if (points[ring[i]].x < points[ring[q]].x) q = i;
    std::size_t qNext = (q + 1) % n, qPrev = (q + n - 1) % n;
    const Vector2 corner[] = {points[ring[q]], points[ring[qNext]], points[ring[qPrev]]};
    std::size_t p = n;
    float best = 0;
    // Looks for vertices inside the corner's triangle; the one nearest to q becomes the other end
    // of the dividing diagonal.
    for (std::size_t i = 0; i < n; ++i) {
      if (i == q || i == qNext || i == qPrev) continue;
      Vector2 candidate = points[ring[i]];
      if (!IsPointInPoly2D(candidate, corner)) continue;
      float distance = (candidate - corner[0]).sqrMagnitude();
      if (p == n || distance < best) {
        p = i;
        best = distance;
      }
    }
    // Both parts contain q and p, so the triangle count is preserved: 6 points with q = 0 and p =
    // 3 split into 0, 1, 2, 3 and 0, 3, 4, 5, giving 2 + 2 = 6 - 2. As p is no neighbour of q,
    // each part has at least three points and is smaller than the ring.
    if (p != n) {
      // q, q.next ... p.prev, p goes to the recursion; q, p ... q.prev stays in the loop.
      std::vector<int> side, rest;
      for (std::size_t i = q;; i = (i + 1) % n) {
        side.push_back(ring[i]);
        if (i == p) break;
      }
      for (std::size_t i = p;; i = (i + 1) % n) {
        rest.push_back(ring[i]);
        if ((i + 1) % n == q) break;
      }
      rest.insert(rest.begin(), ring[q]);
      SplitPolygon2Triangles2D(std::move(side), points, triangles, index);
      ring = std::move(rest);
      continue;
    }
    emit(ring[q], ring[qNext], ring[qPrev]);
    std::vector<int> rest;
    // The corner is finished, so q leaves the ring and its successor becomes ring[0].
    for (std::size_t i = qNext; i != q; i = (i + 1) % n) rest.push_back(ring[i]);
    ring = std::move(rest);
  }
  if (ring.size() == 3) emit(ring[0], ring[1], ring[2]);
}

// ---- mesh builders ----

void HalvikUtils::CalcThreePointsIntersection2D(float width, Vector2& up, Vector2& down,
                                                std::span<const Vector2> threePoints) {
  up = Vector2(0, 0);
  down = Vector2(0, 0);
  if (threePoints.size() != 3) return;
  Vector2 a = threePoints[0], b = threePoints[1], c = threePoints[2];
  Vector2 d1 = b - a, d2 = c - b;
  d1 = d1.magnitude() <= 1e-5f ? Vector2(0, 0) : d1.normalized();
  d2 = d2.magnitude() <= 1e-5f ? Vector2(0, 0) : d2.normalized();
  Vector2 n1 = LeftNormal(d1) * (width / 2.0f);
  Vector2 n2 = LeftNormal(d2) * (width / 2.0f);
  // Parallel or zero-length sides have no meeting point: the band keeps its width straight through B.
  if (d1.y * d2.x - d1.x * d2.y == 0) {
    // A side too short to have a direction has a zero normal, so the other side's normal is used.
    // If both are too short, up and down fall on B.
    Vector2 n = n1.sqrMagnitude() > 0 ? n1 : n2;
    up = b + n;
    down = b - n;
    return;
  }
  up = CalcLineIntersection2D(a + n1, b + n1, b + n2, c + n2);
  down = CalcLineIntersection2D(a - n1, b - n1, b - n2, c - n2);
}

// Builds a closed band around the outline, with v = 1 on the left rim and 0 on the right. The flag
// chooses between shared corner vertices with a constant u, and separate vertices per segment
// whose u follows the length.
bool HalvikUtils::CalcPolygonOutlineBorder2D(std::span<const Vector2> linePoints, float width,
                                             std::vector<Vector3>& borderPoints, std::vector<Vector2>& uvs,
                                             std::vector<int>& triangles, bool calcUv) {
  borderPoints.clear();
  uvs.clear();
  triangles.clear();
  std::size_t n = linePoints.size();
  if (n < 3) return false;
  std::vector<Vector2> ups(n), downs(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2 three[] = {linePoints[(i + n - 1) % n], linePoints[i], linePoints[(i + 1) % n]};
    CalcThreePointsIntersection2D(width, ups[i], downs[i], three);
  }
  if (!calcUv) {
    int count = static_cast<int>(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
      borderPoints.emplace_back(ups[i]);
      borderPoints.emplace_back(downs[i]);
      uvs.emplace_back(0.5f, 1.0f);
      uvs.emplace_back(0.5f, 0.0f);
    }
    // The modulo joins the last corner to the first: for three points count is 6, and j = 4 gives
    // 4, 5, 0 and 5, 0, 1.
    for (int j = 0; j < count; j += 2) {
      triangles.insert(triangles.end(), {j, (j + 1) % count, (j + 2) % count});
      triangles.insert(triangles.end(), {(j + 1) % count, (j + 2) % count, (j + 3) % count});
    }
    return true;
  }
  float along = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t k = (i + 1) % n;
    Vector2 from = linePoints[i];
    Vector2 segment = linePoints[k] - from;
    Vector2 direction = segment.normalized();
    // Projects the vertex onto the segment, so slanted corner joints keep the texture undistorted.
    // On a counter-clockwise square of side 4 and width 2, the first segment's inner rim runs from
    // u = 1 to 3 and its outer rim from -1 to 5.
    auto u = [&](Vector2 vertex) { return along + Vector2::Dot(vertex - from, direction); };
    int o = static_cast<int>(borderPoints.size());
    // Corners are not shared here, because the same corner needs a different u at the end of one
    // segment and the start of the next.
    borderPoints.emplace_back(ups[i]);
    borderPoints.emplace_back(downs[i]);
    borderPoints.emplace_back(ups[k]);
    borderPoints.emplace_back(downs[k]);
    uvs.emplace_back(u(ups[i]), 1.0f);
    uvs.emplace_back(u(downs[i]), 0.0f);
    uvs.emplace_back(u(ups[k]), 1.0f);
    uvs.emplace_back(u(downs[k]), 0.0f);
    triangles.insert(triangles.end(), {o, o + 1, o + 2, o + 1, o + 2, o + 3});
    along += segment.magnitude();
  }
  return true;
}

void HalvikUtils::CalcPolygonOutline(std::span<const Vector3> polygonPoints, float radius,
                                     std::vector<Vector3>& borderPoints, std::vector<Vector2>& uvs,
                                     std::vector<int>& triangles) {
  std::size_t n = polygonPoints.size();
  // The loops fill the first 8n vertices and 12n indices. The remaining entries stay zero, and
  // index triples of 0, 0, 0 cover no area.
  borderPoints.assign(24 * n, Vector3::zero);
  uvs.assign(24 * n, Vector2::zero);
  triangles.assign(36 * n, 0);
  std::size_t v = 0, t = 0;
  // Puts a square of side 2 * radius with the full texture on every corner. These come before the
  // edge quads in the index list.
  for (std::size_t k = 0; k < n; ++k) {
    Vector3 p = polygonPoints[k];
    int i = static_cast<int>(v);
    borderPoints[v] = Vector3(p.x - radius, p.y - radius, 0);
    uvs[v++] = Vector2(0, 0);
    borderPoints[v] = Vector3(p.x + radius, p.y - radius, 0);
    uvs[v++] = Vector2(1, 0);
    borderPoints[v] = Vector3(p.x + radius, p.y + radius, 0);
    uvs[v++] = Vector2(1, 1);
    borderPoints[v] = Vector3(p.x - radius, p.y + radius, 0);
    uvs[v++] = Vector2(0, 1);
    for (int index : {i, i + 2, i + 1, i, i + 3, i + 2}) triangles[t++] = index;
  }
  for (std::size_t k = 0; k < n; ++k) {
    Vector3 p = polygonPoints[k];
    Vector3 q = polygonPoints[(k + 1) % n];
    Vector3 direction = (q - p).normalized();
    // Edge quads are as wide as the corner squares and sample only the texture's middle column (u
    // = 0.5). With a positive radius, they and the squares all wind clockwise in the x-y plane.
    Vector3 normal = Vector3(-direction.y, direction.x, 0) * radius;
    int i = static_cast<int>(v);
    borderPoints[v] = p + normal;
    uvs[v++] = Vector2(0.5f, 1);
    borderPoints[v] = q + normal;
    uvs[v++] = Vector2(0.5f, 1);
    borderPoints[v] = p - normal;
    uvs[v++] = Vector2(0.5f, 0);
    borderPoints[v] = q - normal;
    uvs[v++] = Vector2(0.5f, 0);
    for (int index : {i, i + 1, i + 2, i + 1, i + 3, i + 2}) triangles[t++] = index;
  }
}

// Adds a quad of the given width to every edge that meets the light from outside. Turning the
// polygon so that the light runs along +x reduces each extrusion to a shift in x.
void HalvikUtils::CalcPolygonHighlightArea(std::span<const Vector2> points, Vector2 lightDirection, float width,
                                           std::vector<Vector3>& vertices, std::vector<int>& triangles,
                                           std::vector<Vector2>& uv) {
  vertices.clear();
  triangles.clear();
  uv.clear();
  LineFrame frame(Vector2(0, 0), CalcIncludedAngle2D(Vector2(1, 0), lightDirection));
  std::vector<Vector2> local;
  local.reserve(points.size());
  for (Vector2 p : points) local.push_back(frame.ToLocal(p));
  std::size_t n = local.size();
  for (std::size_t i = 0; i < n; ++i) {
    Vector2 from = local[i];
    Vector2 to = local[(i + 1) % n];
    // Steps slightly against the light from the edge's midpoint. For a square and light (1, 0),
    // the left edge's probe lands outside and gets a quad, the right edge's lands inside and is
    // skipped.
    Vector2 probe = (from + to) * 0.5f - Vector2(0.001f, 0);
    if (IsPointInPoly2D(probe, local)) continue;
    int o = static_cast<int>(vertices.size());
    for (Vector2 corner : {to, from, from - Vector2(width, 0), to - Vector2(width, 0)})
      vertices.emplace_back(frame.ToWorld(corner));
    // v runs from 0 at the polygon's edge to 1 at the far side, matching the corner order above.
    uv.insert(uv.end(), {Vector2(0.5f, 0), Vector2(0.5f, 0), Vector2(0.5f, 1), Vector2(0.5f, 1)});
    triangles.insert(triangles.end(), {o, o + 1, o + 2, o, o + 2, o + 3});
  }
}

// ---- colour ----

void HalvikUtils::RGB2HSV(engine::Color rgb, float& h, float& s, float& v) {
  float max = std::max({rgb.r, rgb.g, rgb.b});
  float min = std::min({rgb.r, rgb.g, rgb.b});
  v = max;
  if (max == 0) {
    s = 0;
    // Black has no hue; -1 marks that, and the early return keeps it from being shifted to 359
    // below.
    h = -1;
    return;
  }
  float delta = max - min;
  s = delta / max;
  if (std::fabs(delta) <= 0.001f) {
    h = 0;
  } else if (rgb.r == max) {
    h = 60 * ((rgb.g - rgb.b) / delta);
  } else if (rgb.g == max) {
    h = 60 * (2 + (rgb.b - rgb.r) / delta);
  } else {
    h = 60 * (4 + (rgb.r - rgb.g) / delta);
  }
  // Only the red branch goes negative, when blue exceeds green: (1, 0, 0.5) gives -30, which
  // becomes 330.
  if (h < 0) h += 360;
}

// Picks one of six 60-degree sectors and blends within it. h = 210, s = 0.5, v = 0.8 gives sector
// 3.5, so e = 3, f = 0.5, p = 0.4, q = 0.6 and the colour (0.4, 0.6, 0.8). Alpha passes through
// unclamped.
engine::Color HalvikUtils::HSV2RGB(float h, float s, float v, float alpha) {
  s = engine::Mathf::Clamp01(s);
  v = engine::Mathf::Clamp01(v);
  if (s == 0) return {v, v, v, alpha};
  float sector = std::fmod(std::fabs(h), 360.0f) / 60.0f;
  // An infinite or NaN hue would make the conversion to int below undefined, so it is treated as
  // 0.
  if (!std::isfinite(sector)) sector = 0;
  int e = static_cast<int>(std::floor(sector));
  float f = sector - static_cast<float>(e);
  float p = v * (1 - s);
  float q = v * (1 - s * f);
  float t = v * (1 - s * (1 - f));
  switch (e) {
    case 0: return {v, t, p, alpha};
    case 1: return {q, v, p, alpha};
    case 2: return {p, v, t, alpha};
    case 3: return {p, q, v, alpha};
    case 4: return {t, p, v, alpha};
    default: return {v, p, q, alpha};
  }
}

}  // namespace halvik
