// The 2D geometry and colour helpers: one table of cases per family.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/halvik_utils.h"

namespace halvik {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using H = HalvikUtils;

// Absolute tolerance for coordinates and areas. The inputs here are small, so float rounding stays
// well below it; angles and HSV values are compared with a looser 1e-3.
constexpr float kTolerance = 1e-4f;

// A mismatch is reported at the line inside this helper, so the loops that call it set a
// SCOPED_TRACE to name the failing case.
void ExpectNear(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
}

void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
  EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// Counter-clockwise, side 4, area 16. The order matters to the tests below: the left of each edge
// is the inside, and the cutting and highlight results depend on where the list starts.
const std::vector<Vector2> kSquare{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
// A U open at the top: 6 wide, 4 high, with a 2 x 2 notch from the top in the middle; area 20.
const std::vector<Vector2> kU{{0, 0}, {6, 0}, {6, 4}, {4, 4}, {4, 2}, {2, 2}, {2, 4}, {0, 4}};

// Adds up index triples as Polygon2Triangles2D returns them. The size must be a multiple of three
// and the indices in range, or the reads run past the end; Triangulation checks both before it
// calls this.
float TrianglesArea(const std::vector<Vector2>& points, const std::vector<int>& triangles) {
  float area = 0;
  for (std::size_t i = 0; i < triangles.size(); i += 3)
    area += H::CalcTriangleArea2D(points[triangles[i]], points[triangles[i + 1]], points[triangles[i + 2]]);
  return area;
}

TEST(HalvikGeometry, IncludedAngle) {
  struct Case {
    Vector2 from, to;
    float degrees;
  };
  // The angle is signed, positive counter-clockwise from the first vector to the second, and
  // lengths do not matter. Exactly opposite vectors give -180, not 180, and a zero vector on
  // either side gives 0 instead of NaN.
  const Case cases[] = {
      {{1, 0}, {0, 1}, 90},  {{0, 1}, {1, 0}, -90}, {{1, 0}, {1, 1}, 45},   {{2, 0}, {1, -1}, -45},
      {{1, 0}, {-1, 0}, -180}, {{1, 0}, {3, 0}, 0},  {{0, 0}, {1, 0}, 0},   {{1, 1}, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    EXPECT_NEAR(H::CalcIncludedAngle2D(c.from, c.to), c.degrees, 1e-3);
  }
}

TEST(HalvikGeometry, ClosestPointOnLine) {
  // The distance carries a sign: positive when the point lies left of start -> end. (1, 1) is +1
  // from (0, 0)-(2, 0) and -1 from the same segment reversed. A foot outside the segment, or a
  // segment of no length, returns false with foot and distance both zero.
  struct Case {
    Vector2 point, start, end;
    bool inside;
    Vector2 foot;
    float distance;
  };
  const float root2 = std::sqrt(2.0f);
  const Case cases[] = {
      {{1, 1}, {0, 0}, {2, 0}, true, {1, 0}, 1},
      {{1, -2}, {0, 0}, {2, 0}, true, {1, 0}, -2},
      {{0, 2}, {0, 0}, {2, 2}, true, {1, 1}, root2},
      {{1, 1}, {2, 0}, {0, 0}, true, {1, 0}, -1},
      {{3, 1}, {0, 0}, {2, 0}, false, {0, 0}, 0},
      {{0, 1}, {0, 0}, {2, 0}, false, {0, 0}, 0},  // the ends themselves are outside
      {{1, 1}, {1, 1}, {1, 1}, false, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point << " on " << c.start << "-" << c.end);
    // The 9s are values no case expects, so a false return that left the outputs untouched would
    // fail too.
    Vector2 foot(9, 9);
    float distance = 9;
    EXPECT_EQ(H::ClosestPointOnLine2D(c.point, c.start, c.end, foot, distance), c.inside);
    ExpectNear(foot, c.foot);
    EXPECT_NEAR(distance, c.distance, kTolerance);
  }
}

TEST(HalvikGeometry, PointsAndLines) {
  // Holds a pointer so that the cases share the file's constant polygons without copying them.
  struct InPoly {
    Vector2 point;
    const std::vector<Vector2>* poly;
    bool inside;
  };
  // The even-odd rule decides the U: going right from (3, 3) crosses the edges at x = 4 and x = 6,
  // an even count, so the point is out; from (5, 3) it crosses x = 6 alone and is in.
  const InPoly inPoly[] = {
      {{1, 1}, &kSquare, true},  {{5, 1}, &kSquare, false}, {{-1, 2}, &kSquare, false},
      {{3, 3}, &kU, false},      // in the notch
      {{5, 3}, &kU, true},       {{3, 1}, &kU, true},
      {{2, 0}, &kSquare, true},  // on the bottom edge: counts in under the strict comparisons
      {{2, 4}, &kSquare, false}, // on the top edge: counts out
  };
  for (const InPoly& c : inPoly) {
    SCOPED_TRACE(testing::Message() << c.point);
    EXPECT_EQ(H::IsPointInPoly2D(c.point, *c.poly), c.inside);
  }

  struct Segments {
    Vector2 a, b, c, d;
    bool meet;
  };
  // Segments are closed, so a shared end, an end on the other segment and a collinear overlap all
  // count as meeting. In the second case (2, 2) lies on the infinite line through the first
  // segment, yet the segments do not meet.
  const Segments segments[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true},   // crossing
      {{0, 0}, {1, 1}, {2, 2}, {3, 5}, false},  // bounding boxes apart
      {{0, 0}, {2, 0}, {2, 0}, {3, 1}, true},   // touching at an end
      {{0, 0}, {2, 0}, {1, 0}, {3, 0}, true},   // collinear overlap
      {{0, 0}, {4, 0}, {1, 1}, {3, 2}, false},  // both ends on one side
      {{0, 0}, {4, 0}, {2, 0}, {2, 3}, true},   // a T
  };
  for (const Segments& c : segments) {
    SCOPED_TRACE(testing::Message() << c.a << "-" << c.b << " and " << c.c << "-" << c.d);
    EXPECT_EQ(H::IsLineSegmentIntersect(c.a, c.b, c.c, c.d), c.meet);
  }

  // The points define infinite lines, not segments: the second pair meets at (3, 1), well past the
  // end (1, 1) of its first line.
  ExpectNear(H::CalcLineIntersection2D({0, 0}, {2, 2}, {0, 2}, {2, 0}), {1, 1});
  ExpectNear(H::CalcLineIntersection2D({0, 1}, {1, 1}, {3, 0}, {3, 5}), {3, 1});
  // There is no failure flag for parallel lines; a caller has to test the result for a finite
  // value before using it.
  EXPECT_FALSE(std::isfinite(H::CalcLineIntersection2D({0, 0}, {1, 0}, {0, 1}, {1, 1}).x)) << "parallel lines";
  // The sign tells the side: positive left of the direction, negative right, zero on the line. It
  // says nothing about the segment's ends, as (5, 0) gives 0 although the segment stops at x = 2.
  EXPECT_GT(H::IsPointOnLine2D({1, 1}, {0, 0}, {2, 0}), 0);
  EXPECT_LT(H::IsPointOnLine2D({1, -1}, {0, 0}, {2, 0}), 0);
  EXPECT_EQ(H::IsPointOnLine2D({5, 0}, {0, 0}, {2, 0}), 0);
  // The result is twice the signed area of the triangle of the three points, here
  // counter-clockwise with area 0.5, so +1.
  EXPECT_DOUBLE_EQ(H::mult({1, 0}, {0, 1}, {0, 0}), 1.0);
}

TEST(HalvikGeometry, Areas) {
  struct Case {
    const char* what;
    std::vector<Vector2> points;
    float area;
  };
  // The U is its 6 x 4 box less the 2 x 2 notch, 24 - 4 = 20. Fewer than three points enclose
  // nothing and give 0.
  const Case cases[] = {
      {"triangle", {{0, 0}, {4, 0}, {0, 3}}, 6},
      {"square", kSquare, 16},
      {"concave U", kU, 20},
      {"two points", {{0, 0}, {1, 1}}, 0},
      {"none", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(H::CalcPolygonArea2D(c.points), c.area, kTolerance);
  }
  EXPECT_FLOAT_EQ(H::CalcTriangleArea2D({0, 0}, {4, 0}, Vector3(0, 3, 99)), 6) << "p3's z is ignored";
}

TEST(HalvikGeometry, CurvesAndPolygonOperations) {
  struct Bezier {
    const char* what;
    int precision;
    std::vector<Vector3> control;
    std::vector<Vector3> expected;
  };
  // Precision is the number of steps, so a curve has precision + 1 points, both ends included; a
  // single control point or none comes back as it is, whatever the precision. The quadratic's
  // middle at t = 0.5 is 0.25 * (0, 0) + 0.5 * (1, 2) + 0.25 * (2, 0) = (1, 1).
  const Bezier beziers[] = {
      {"precision 0 counts as 1: the two ends", 0, {{0, 0, 0}, {4, 2, 0}}, {{0, 0, 0}, {4, 2, 0}}},
      {"quadratic", 2, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}},
      {"straight line in four steps", 4, {{0, 0, 0}, {4, 0, 0}}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}},
      {"a single point", 5, {{1, 2, 3}}, {{1, 2, 3}}},
      {"no points", 5, {}, {}},
  };
  for (const Bezier& c : beziers) {
    SCOPED_TRACE(c.what);
    auto curve = H::BezierCurve(c.precision, c.control);
    ASSERT_EQ(curve.size(), c.expected.size());
    for (std::size_t i = 0; i < curve.size(); ++i) ExpectNear(curve[i], c.expected[i]);
    EXPECT_EQ(H::BezierCurveWithArray(c.precision, c.control).size(), c.expected.size());
  }

  // Smoothing: each corner becomes precision + 1 points from a point towards prev to one towards next.
  const std::vector<Vector3> rect{{0, 0, 5}, {8, 0, 5}, {8, 2, 5}, {0, 2, 5}};
  // Each corner moves by half the range along its edges: 0.5 / 2 = 0.25, so 0.25 * 2 = 0.5 towards
  // prev and 0.25 * 8 = 2 towards next. With the range at its limit of 1, neighbouring corners
  // meet in the middle of their edge and do not cross. The z of 5 is dropped, and 4 corners of 3
  // points make 12.
  auto smooth = H::SmoothingPolygon2D(rect, 0.5f, 2, false);
  ASSERT_EQ(smooth.size(), 12u);
  ExpectNear(smooth[0], {0, 0.5f, 0});  // a quarter of the way to prev (0, 2)
  ExpectNear(smooth[2], {2, 0, 0});     // a quarter of the way to next (8, 0)
  auto even = H::SmoothingPolygon2D(rect, 0.5f, 2, true);
  ExpectNear(even[0], {0, 0.5f, 0});
  ExpectNear(even[2], {0.5f, 0, 0});  // pulled to the shorter of the two distances
  EXPECT_EQ(H::SmoothingPolygon2D(rect, 3.0f, 1, false).size(), 8u) << "range is limited to 1";

  struct Optimize {
    const char* what;
    std::vector<Vector2> points;
    float optimization;
    std::vector<Vector2> expected;
  };
  // In the last case (2, 0.1) lies 0.1 off the line between its neighbours: small enough to go at
  // a limit of 0.5, while the real corners stay.
  const Optimize optimizations[] = {
      {"a point on an edge goes", {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}}, 0.01f, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}},
      {"nothing below the limit", kSquare, 0.01f, kSquare},
      {"a slight bend goes with a larger limit", {{0, 0}, {2, 0.1f}, {4, 0}, {4, 4}, {0, 4}}, 0.5f,
       {{0, 0}, {4, 0}, {4, 4}, {0, 4}}},
  };
  for (const Optimize& c : optimizations) {
    SCOPED_TRACE(c.what);
    auto out = H::OptimizePolygon2D(c.points, c.optimization);
    ASSERT_EQ(out.size(), c.expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) ExpectNear(out[i], c.expected[i]);
  }

  // The round trip loses z: the 5 of rect is dropped on the way to 2D and comes back as 0.
  auto flat = H::V3sToV2s(rect);
  ASSERT_EQ(flat.size(), 4u);
  ExpectNear(flat[1], {8, 0});
  EXPECT_EQ(H::V2sToV3s(flat)[1].z, 0);
}

TEST(HalvikGeometry, Cutting) {
  struct Case {
    const char* what;
    Vector2 start, end;
    std::vector<Vector2> polygon;
    bool cut;
    std::vector<std::pair<int, float>> pieces;  // side and area, in order
  };
  // Side -1 is right of start -> end and 1 is left of it. In the U the cut at y = 3 crosses x = 0,
  // 2, 4 and 6, which pair up into two cuts: each arm loses a 2 x 1 tip on the left, and 20 - 2 -
  // 2 = 16 remains on the right. Crossings are used in pairs, so a cut that starts or ends inside
  // leaves one without a partner, and the polygon stays whole.
  const Case cases[] = {
      {"straight through", {-1, 2}, {5, 2}, kSquare, true, {{-1, 8}, {1, 8}}},
      {"through the U's arms and notch", {-1, 3}, {7, 3}, kU, true, {{-1, 16}, {1, 2}, {1, 2}}},
      {"from inside: the first crossing is dropped", {2, 2}, {5, 2}, kSquare, false, {}},
      {"ending inside: the odd crossing is dropped", {-1, 2}, {2, 2}, kSquare, false, {}},
      {"missing the polygon", {-1, 9}, {5, 9}, kSquare, false, {}},
      {"too few points", {-1, 2}, {5, 2}, {{0, 0}, {4, 0}}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<H::PolygonPointSet> pieces;
    EXPECT_EQ(H::CutPolygon2D(c.start, c.end, c.polygon, pieces), c.cut);
    ASSERT_EQ(pieces.size(), c.pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].Side, c.pieces[i].first);
      EXPECT_NEAR(H::CalcPolygonArea2D(pieces[i].Points), c.pieces[i].second, kTolerance);
    }
  }

  std::vector<H::PolygonPointSet> strip;
  // This overload removes a strip centred on the cut: width 1 around y = 2 takes y from 1.5 to 2.5
  // and leaves two pieces of 4 x 1.5 = 6. Here the piece on side 1 comes first, the reverse of the
  // plain cut, so callers should go by Side and not by position.
  ASSERT_TRUE(H::CutPolygon2D({-1, 2}, {5, 2}, 1.0f, 0.5f, kSquare, strip));
  ASSERT_EQ(strip.size(), 2u);
  EXPECT_EQ(strip[0].Side, 1);
  EXPECT_NEAR(H::CalcPolygonArea2D(strip[0].Points), 6, kTolerance);
  EXPECT_EQ(strip[1].Side, -1);
  EXPECT_NEAR(H::CalcPolygonArea2D(strip[1].Points), 6, kTolerance);
  // True means that the polygon was cut, not that anything is left: both pieces have area 6, which
  // is not above minArea. The two pieces from the call before are cleared as well.
  ASSERT_TRUE(H::CutPolygon2D({-1, 2}, {5, 2}, 1.0f, 6.0f, kSquare, strip));
  EXPECT_TRUE(strip.empty()) << "pieces of minArea or less are dropped";
  EXPECT_FALSE(H::CutPolygon2D({-1, 9}, {5, 9}, 1.0f, 0.0f, kSquare, strip));
}

TEST(HalvikGeometry, Triangulation) {
  struct Case {
    const char* what;
    std::vector<Vector2> points;
    bool ok;
  };
  const std::vector<Vector2> arrow{{0, 0}, {4, 2}, {0, 4}, {1, 2}};  // a reflex vertex at (1, 2)
  const std::vector<Vector2> pentagon{{0, 0}, {2, -1}, {4, 0}, {3, 3}, {1, 3}};
  const Case cases[] = {
      {"square", kSquare, true},
      {"pentagon", pentagon, true},
      {"concave U", kU, true},
      {"arrow with a reflex vertex", arrow, true},
      {"two points", {{0, 0}, {1, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The stale 7 shows that the output list is replaced on success and emptied on failure, never
    // appended to.
    std::vector<int> triangles{7};
    ASSERT_EQ(H::Polygon2Triangles2D(c.points, triangles), c.ok);
    if (!c.ok) {
      EXPECT_TRUE(triangles.empty());
      continue;
    }
    // A simple polygon of n points splits into n - 2 triangles, so the U's 8 points give 6
    // triangles and 18 indices.
    ASSERT_EQ(triangles.size(), 3 * (c.points.size() - 2));
    for (int index : triangles) {
      EXPECT_GE(index, 0);
      EXPECT_LT(index, static_cast<int>(c.points.size()));
    }
    // The shoelace sum gives a reference area that does not depend on the helpers under test. For
    // the arrow it is 8 - 2 = 6, the outer triangle less the dent at (1, 2); fabs makes it hold
    // for either winding.
    float area = 0;
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      Vector2 a = c.points[i], b = c.points[(i + 1) % c.points.size()];
      area += (a.x * b.y - b.x * a.y) / 2;
    }
    EXPECT_NEAR(TrianglesArea(c.points, triangles), std::fabs(area), kTolerance) << "the pieces cover the polygon once";
  }
  std::vector<int> fromThree;
  EXPECT_TRUE(H::Polygon2Triangles2D(std::vector<Vector3>{{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, fromThree));
  EXPECT_EQ(fromThree, (std::vector<int>{0, 1, 2}));
}

TEST(HalvikGeometry, MeshBuilders) {
  struct Corner {
    const char* what;
    std::vector<Vector2> points;
    float width;
    Vector2 up, down;
  };
  // Up and down are where the two lines, shifted by half the width to the left and to the right,
  // meet at the middle point. For the left turn the left shifts y = 1 and x = 1 meet at (1, 1),
  // the right shifts y = -1 and x = 3 at (3, -1). Going straight on, the shifted lines coincide
  // and have no single crossing, so the middle point itself is shifted. Any other number of points
  // sets both to zero.
  const Corner corners[] = {
      {"right-angle turn left", {{0, 0}, {2, 0}, {2, 2}}, 2, {1, 1}, {3, -1}},
      {"straight on keeps the width", {{0, 0}, {1, 0}, {2, 0}}, 2, {1, 1}, {1, -1}},
      {"not three points", {{0, 0}, {1, 0}}, 2, {0, 0}, {0, 0}},
  };
  for (const Corner& c : corners) {
    SCOPED_TRACE(c.what);
    Vector2 up(9, 9), down(9, 9);
    H::CalcThreePointsIntersection2D(c.width, up, down, c.points);
    ExpectNear(up, c.up);
    ExpectNear(down, c.down);
  }

  const std::vector<Vector2> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  std::vector<Vector3> vertices;
  std::vector<Vector2> uvs;
  std::vector<int> triangles;
  // Without the last flag, neighbouring segments share the up and down vertices of their corner: 4
  // corners * 2 = 8 vertices, and 4 segments * 2 triangles * 3 = 24 indices. The last segment
  // closes the ring by going back to vertices 0 and 1.
  ASSERT_TRUE(H::CalcPolygonOutlineBorder2D(square, 1, vertices, uvs, triangles, false));
  ASSERT_EQ(vertices.size(), 8u);
  ExpectNear(vertices[0], {0.5f, 0.5f, 0});    // up of corner 0 lies inside (left of the line)
  ExpectNear(vertices[1], {-0.5f, -0.5f, 0});  // down outside
  EXPECT_EQ(uvs[0], Vector2(0.5f, 1));
  EXPECT_EQ(uvs[1], Vector2(0.5f, 0));
  ASSERT_EQ(triangles.size(), 24u);
  EXPECT_EQ(std::vector<int>(triangles.end() - 6, triangles.end()), (std::vector<int>{6, 7, 0, 7, 0, 1}));

  // With the flag, u follows the length of the outline, so corners cannot be shared: the point
  // (1.5, 0.5) needs u = 1.5 as the end of segment 0 and 2.5 as the start of segment 1. Each
  // segment therefore has its own 4 vertices, and segment i starts at vertex 4 * i.
  ASSERT_TRUE(H::CalcPolygonOutlineBorder2D(square, 1, vertices, uvs, triangles, true));
  ASSERT_EQ(vertices.size(), 16u);
  EXPECT_EQ(std::vector<int>(triangles.begin() + 6, triangles.begin() + 12), (std::vector<int>{4, 5, 6, 5, 6, 7}));
  EXPECT_NEAR(uvs[0].x, 0.5f, kTolerance);  // segment 0 from (0, 0): up at (0.5, 0.5)
  EXPECT_NEAR(uvs[2].x, 1.5f, kTolerance);  // up of corner 1 at (1.5, 0.5)
  EXPECT_NEAR(uvs[4].x, 2.5f, kTolerance);  // segment 1 starts at length 2: up (1.5, 0.5) is 0.5 along
  EXPECT_EQ(uvs[5].y, 0);
  // A failed call empties the vertices of the earlier result, so no old mesh is left to draw.
  EXPECT_FALSE(H::CalcPolygonOutlineBorder2D(std::vector<Vector2>{{0, 0}, {1, 0}}, 1, vertices, uvs, triangles, false));
  EXPECT_TRUE(vertices.empty());

  const std::vector<Vector3> triangle{{0, 0, 0}, {4, 0, 0}, {0, 4, 1}};
  // Here the width is measured from the edge to each side, so 0.5 makes a band 1 wide, while
  // CalcPolygonOutlineBorder2D takes the full width. Each corner gets a square that fills the
  // joint between the edge bands. For n = 3 the lists have 24 n = 72 vertices and 36 n = 108
  // indices, of which the corner quads fill the first 12 and 18, and the edge quads the next 12
  // and 18.
  H::CalcPolygonOutline(triangle, 0.5f, vertices, uvs, triangles);
  ASSERT_EQ(vertices.size(), 72u);
  ASSERT_EQ(triangles.size(), 108u);
  ExpectNear(vertices[0], {-0.5f, -0.5f, 0});
  ExpectNear(vertices[2], {0.5f, 0.5f, 0});
  EXPECT_EQ(std::vector<int>(triangles.begin(), triangles.begin() + 6), (std::vector<int>{0, 2, 1, 0, 3, 2}));
  ExpectNear(vertices[12], {0, 0.5f, 0});  // first edge (0,0)->(4,0), raised along its left normal
  ExpectNear(vertices[15], {4, -0.5f, 0});
  EXPECT_EQ(std::vector<int>(triangles.begin() + 18, triangles.begin() + 24), (std::vector<int>{12, 13, 14, 13, 15, 14}));
  EXPECT_EQ(vertices[24], Vector3::zero) << "slots past 8 n stay zero";
  // Index 36 is the first one past the 6 quads * 6 indices in use. Triangles made of zeros alone
  // have no area and draw nothing.
  EXPECT_EQ(triangles[36], 0);

  std::vector<Vector3> light;
  std::vector<int> lightTriangles;
  std::vector<Vector2> lightUv;
  H::CalcPolygonHighlightArea(kSquare, Vector2(1, 0), 1, light, lightTriangles, lightUv);
  // The top edge qualifies by the even-odd rule on its own boundary, then the left edge (0,4)->(0,0),
  // which faces away from light along +x.
  ASSERT_EQ(light.size(), 8u);
  // Each quad holds the edge's end, its start, then the start and the end moved by the width
  // against the light. The top edge runs along the light, so its start (4, 4) moves to (3, 4) on
  // the same line and the quad has no area; the left edge moves out to x = -1.
  ExpectNear(light[0], {0, 4, 0});
  ExpectNear(light[1], {4, 4, 0});
  ExpectNear(light[2], {3, 4, 0});
  ExpectNear(light[4], {0, 0, 0});
  ExpectNear(light[5], {0, 4, 0});
  ExpectNear(light[6], {-1, 4, 0});
  ExpectNear(light[7], {-1, 0, 0});
  EXPECT_EQ(lightTriangles, (std::vector<int>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
  EXPECT_EQ(lightUv[2], Vector2(0.5f, 1));
  // An empty polygon clears all three outputs, which still hold the two quads from above.
  H::CalcPolygonHighlightArea({}, Vector2(1, 0), 1, light, lightTriangles, lightUv);
  EXPECT_TRUE(light.empty() && lightTriangles.empty() && lightUv.empty());
}

TEST(HalvikGeometry, ColourConversions) {
  struct ToHsv {
    Color rgb;
    float h, s, v;
  };
  // Black has no hue and is marked with -1, while grey gets 0, so a caller has to expect a
  // negative hue. Orange is 60 * (0.5 - 0) / (1 - 0) = 30; magenta comes to 60 * (0 - 1) / 1 = -60
  // and is raised by 360 to 300.
  const ToHsv toHsv[] = {
      {{1, 0, 0}, 0, 1, 1},      {{0, 1, 0}, 120, 1, 1}, {{0, 0, 1}, 240, 1, 1},  {{1, 0, 1}, 300, 1, 1},
      {{0, 0, 0}, -1, 0, 0},     {{0.5f, 0.5f, 0.5f}, 0, 0, 0.5f},                {{1, 0.5f, 0}, 30, 1, 1},
      {{1, 1, 0.9995f}, 0, 0.0005f, 1},  // a difference of at most 0.001 has no hue
  };
  for (const ToHsv& c : toHsv) {
    SCOPED_TRACE(testing::Message() << c.rgb);
    float h = 9, s = 9, v = 9;
    H::RGB2HSV(c.rgb, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-3);
    EXPECT_NEAR(s, c.s, 1e-3);
    EXPECT_NEAR(v, c.v, 1e-3);
  }

  struct ToRgb {
    float h, s, v;
    Color rgb;
  };
  // The case of -30 gives the colour of 30, not that of 330, so a negative hue does not wrap round
  // the circle; 360 is red again. In the last case the largest channel is 0.8 and the smallest 0.8
  // * (1 - 0.5) = 0.4; a hue of 90 is halfway from yellow to green, which puts red halfway between
  // them at 0.6.
  const ToRgb toRgb[] = {
      {0, 1, 1, {1, 0, 0}},     {120, 1, 1, {0, 1, 0}},  {240, 1, 1, {0, 0, 1}}, {30, 1, 1, {1, 0.5f, 0}},
      {-30, 1, 1, {1, 0.5f, 0}}, {360, 1, 1, {1, 0, 0}}, {300, 1, 1, {1, 0, 1}}, {200, 0, 0.4f, {0.4f, 0.4f, 0.4f}},
      {60, 2, 2, {1, 1, 0}},    // saturation and value are limited to 1
      {90, 0.5f, 0.8f, {0.6f, 0.8f, 0.4f}},
  };
  for (const ToRgb& c : toRgb) {
    SCOPED_TRACE(testing::Message() << c.h << " " << c.s << " " << c.v);
    Color rgb = H::HSV2RGB(c.h, c.s, c.v, 0.25f);
    EXPECT_NEAR(rgb.r, c.rgb.r, 1e-4);
    EXPECT_NEAR(rgb.g, c.rgb.g, 1e-4);
    EXPECT_NEAR(rgb.b, c.rgb.b, 1e-4);
    // Alpha is passed through unchanged, and 0.25 is exact in binary, so plain equality holds.
    EXPECT_EQ(rgb.a, 0.25f);
  }
}

}  // namespace
}  // namespace halvik
