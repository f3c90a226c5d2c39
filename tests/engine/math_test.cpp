/*
 * Pins the conventions of the math types with worked values: rotations, matrices, vectors,
 * scalars, colours and boxes. Many tests walk a table of cases and print the failing input, and
 * Near and SameRotation turn a miss into a readable message. Angles are in degrees, with x right,
 * y up and z forward. EXPECT_EQ on vectors and quaternions goes through their own tolerant ==,
 * while on plain floats it is exact. The tests share no state, but some steps within a test build
 * on the value left by the step before.
 */
#include "engine/math/math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <sstream>

namespace engine {
namespace {

std::string Str(Vector3 v) {
  std::ostringstream out;
  // Seven significant digits show small misses that the stream's default of six could hide.
  out.precision(7);
  out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
  return out.str();
}

::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  // The tolerance bounds the length of the difference, not each component. A NaN makes the
  // comparison false and so counts as a miss.
  if ((actual - expected).magnitude() <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Str(actual) << " is not within " << tolerance << " of " << Str(expected);
}

// Same rotation: every axis lands in the same place.
::testing::AssertionResult SameRotation(Quaternion a, Quaternion b, float tolerance = 1e-4f) {
  // Images of the axes are compared instead of components, because q and -q turn vectors alike
  // though their signs differ.
  for (Vector3 axis : {Vector3::right, Vector3::up, Vector3::forward}) {
    if ((a * axis - b * axis).magnitude() > tolerance) {
      return ::testing::AssertionFailure() << "maps " << Str(axis) << " to " << Str(a * axis) << ", not "
                                           << Str(b * axis);
    }
  }
  return ::testing::AssertionSuccess();
}

// Taking the shortest way round makes 359.99 and 0 only 0.01 apart.
float AngleDistance(float a, float b) { return std::fabs(Mathf::DeltaAngle(a, b)); }

// ---- Rotations ----

TEST(Quaternion, EulerAppliesZThenXThenY) {
  // A direction off the axes keeps a part along the turning axis, which the axis-to-axis rows do
  // not exercise.
  const Vector3 diagonal = Vector3(1, 1, 1).normalized();
  struct Case {
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
  } cases[] = {
      {{0, 90, 0}, Vector3::forward, Vector3::right},
      {{90, 0, 0}, Vector3::forward, Vector3::down},
      {{0, 0, 90}, Vector3::right, Vector3::up},
      {{0, -90, 0}, Vector3::forward, Vector3::left},
      {{-90, 0, 0}, Vector3::forward, Vector3::up},
      // Each of these lands elsewhere under any other order.
      {{90, 0, 90}, Vector3::right, Vector3::forward},
      {{90, 90, 0}, Vector3::forward, Vector3::down},
      {{0, 90, 90}, Vector3::right, Vector3::up},
      {{90, 90, 90}, Vector3::right, Vector3::right},
      {{0, 120, 0}, diagonal, Quaternion::AngleAxis(120, Vector3::up) * diagonal},
  };
  // The row {90, 90, 90} in steps: z takes right to up, x takes up to forward, and y takes forward
  // back to right.
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected)) << "Euler " << Str(c.euler);
  }
  // The rightmost factor acts first, so this is z by 60, then x by 30, then y by 45, although
  // Euler takes its arguments as x, y, z.
  const Quaternion composed = Quaternion::AngleAxis(45, Vector3::up) * Quaternion::AngleAxis(30, Vector3::right) *
                              Quaternion::AngleAxis(60, Vector3::forward);
  EXPECT_TRUE(SameRotation(Quaternion::Euler(30, 45, 60), composed));
}

TEST(Quaternion, EulerAnglesReadBackInZeroTo360) {
  // Negative input wraps, so -30 reads as 330. Straight down, 30 and 20 leave 30 - 20 = 10 in y,
  // and straight up they leave 30 + 20 = 50, with z read as 0 both times.
  struct Case {
    Vector3 in;
    Vector3 expected;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-30, -45, -60}, {330, 315, 300}},
      {{0, 360, 0}, {0, 0, 0}},
      {{0, 725, 0}, {0, 5, 0}},
      {{0, 180, 0}, {0, 180, 0}},
      {{100, 0, 0}, {80, 180, 180}},  // past vertical reads back as flipped yaw and roll
      {{89.9f, 30, 20}, {89.9f, 30, 20}},
      {{-89.5f, 200, 10}, {270.5f, 200, 10}},
      // At exactly +-90 only y -+ z is defined, and it all goes into y.
      {{90, 30, 0}, {90, 30, 0}},
      {{90, 30, 20}, {90, 10, 0}},
      {{-90, 30, 20}, {270, 50, 0}},
  };
  for (const Case& c : cases) {
    const Quaternion q = Quaternion::Euler(c.in);
    const Vector3 out = q.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      // The range is half open: a full turn has to read as 0, not 360.
      EXPECT_GE(out[i], 0.0f);
      EXPECT_LT(out[i], 360.0f);
      // The wrapped distance accepts a value just under 360 where 0 is expected. Near vertical,
      // tiny changes in the quaternion move the angles far more, hence the wide bound.
      EXPECT_LT(AngleDistance(out[i], c.expected[i]), 0.02f) << "Euler " << Str(c.in) << " read " << Str(out);
    }
    // The angles may differ from the input, as with a pitch of 100, but they must still build the
    // same rotation.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(out), q)) << "Euler " << Str(c.in);
  }
}

TEST(Quaternion, EulerAnglesRoundTripOverAGrid) {
  // 17 * 9 * 9 = 1377 rotations. The steps are exact in binary, so the grid lands on pitches of
  // exactly +-90 and includes the end value of 180.
  for (float x = -180; x <= 180; x += 22.5f) {
    for (float y = -180; y <= 180; y += 45) {
      for (float z = -180; z <= 180; z += 45) {
        const Quaternion q = Quaternion::Euler(x, y, z);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(q.eulerAngles()), q)) << x << ' ' << y << ' ' << z;
      }
    }
  }
}

TEST(Quaternion, AngleAxisAndToAngleAxis) {
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::up) * Vector3::forward, Vector3::right));
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::right) * Vector3::forward, Vector3::down));
  EXPECT_TRUE(Near(Quaternion::AngleAxis(180, Vector3::forward) * Vector3::up, Vector3::down));
  // The axis need not have unit length.
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3(0, 5, 0)) * Vector3::forward, Vector3::right));
  // A zero axis gives no direction to turn about, so the result is no rotation.
  EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::zero), Quaternion::identity);

  float angle = 0;
  Vector3 axis;
  Quaternion::AngleAxis(250, Vector3::up).ToAngleAxis(angle, axis);  // the short way: 110 about down
  EXPECT_NEAR(angle, 110, 1e-3);
  EXPECT_TRUE(Near(axis, Vector3::down));
  Quaternion::identity.ToAngleAxis(angle, axis);
  EXPECT_EQ(angle, 0);
  // No rotation has no particular axis, so only its unit length is checked. Callers can still use
  // it as a direction.
  EXPECT_NEAR(axis.magnitude(), 1, 1e-6);
}

TEST(Quaternion, LookRotation) {
  // Neither direction has to be a unit vector. With forward along z and right as the up hint, up
  // has to roll onto right, which is -90 about z. A zero forward gives the identity.
  struct Case {
    Vector3 forward;
    Vector3 up;
    Quaternion expected;
  } cases[] = {
      {Vector3::forward, Vector3::up, Quaternion::identity},
      {Vector3::right, Vector3::up, Quaternion::Euler(0, 90, 0)},
      {Vector3::back, Vector3::up, Quaternion::Euler(0, 180, 0)},
      {Vector3::down, Vector3::forward, Quaternion::Euler(90, 0, 0)},
      {Vector3(0, 0, 3), Vector3::right, Quaternion::Euler(0, 0, -90)},
      {Vector3(1, 0, 1), Vector3(0, 2, 0), Quaternion::Euler(0, 45, 0)},
      {Vector3::zero, Vector3::up, Quaternion::identity},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(c.forward, c.up), c.expected)) << Str(c.forward);
  }
  // Up not at right angles: forward is exact, up leans toward the hint.
  const Quaternion q = Quaternion::LookRotation(Vector3(0, 1, 1), Vector3::up);
  EXPECT_TRUE(Near(q * Vector3::forward, Vector3(0, 1, 1).normalized()));
  // The hint loses its part along forward: (0, 1, 0) - (0, 0.5, 0.5) = (0, 0.5, -0.5), which is
  // then scaled to unit length.
  EXPECT_TRUE(Near(q * Vector3::up, Vector3(0, 1, -1).normalized()));
  // Up parallel to forward still faces forward.
  EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::up) * Vector3::forward, Vector3::up));
}

TEST(Quaternion, FromToRotationAndInverse) {
  // Opposite directions have a zero cross product, so it cannot supply the turning axis. Two such
  // pairs are tried, along different axes.
  const Vector3 pairs[][2] = {
      {Vector3::forward, Vector3::right},
      {Vector3(1, 2, 3), Vector3(-2, 0.5f, 1)},
      {Vector3::up, Vector3::up},
      {Vector3::up, Vector3::down},
      {Vector3::right, Vector3::left},
  };
  for (const auto& pair : pairs) {
    const Quaternion q = Quaternion::FromToRotation(pair[0], pair[1]);
    // A rotation keeps length, and the second pair has lengths of about 3.74 and 2.29, so only
    // directions can match.
    EXPECT_TRUE(Near(q * pair[0].normalized(), pair[1].normalized())) << Str(pair[0]) << " -> " << Str(pair[1]);
  }
  const Quaternion q = Quaternion::Euler(12, -70, 33);
  const Vector3 v(0.3f, -2, 5);
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
  EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity));
  // Turning by a product equals turning by the right factor first and then by the left one.
  EXPECT_TRUE(Near((q * Quaternion::Euler(0, 90, 0)) * v, q * (Quaternion::Euler(0, 90, 0) * v)));
}

TEST(Quaternion, InterpolationAngleAndEquality) {
  const Quaternion a = Quaternion::identity;
  const Quaternion b = Quaternion::Euler(0, 90, 0);
  EXPECT_NEAR(Quaternion::Angle(a, b), 90, 1e-3);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.25f)), 22.5f, 1e-3);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 2.0f)), 90, 1e-3);  // clamped
  // Unclamped, the turn carries on past b: 1.5 * 90 = 135.
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::SlerpUnclamped(a, b, 1.5f)), 135, 1e-3);
  // The blend is brought back to unit length, so the turned vector keeps length 1.
  EXPECT_TRUE(Near(Quaternion::Lerp(a, b, 0.5f) * Vector3::forward, Vector3(1, 0, 1).normalized()));
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 30)), 30, 1e-3);
  // The step of 100 exceeds the 90 between the two, so it stops on the target.
  EXPECT_EQ(Quaternion::RotateTowards(a, b, 100), b);
  // Slerp takes the short way even when the two have opposite signs.
  const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
  // Without the sign check the blend would go the long way round and end 135 from a instead of 45.
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, negB, 0.5f)), 45, 1e-3);

  EXPECT_EQ(b, negB);  // q and -q are the same rotation
  EXPECT_NE(a, b);
  EXPECT_EQ(Quaternion::Euler(0, 90, 0), Quaternion::Euler(0, 90.0001f, 0));
  // All zeros cannot be scaled to unit length. The identity comes back instead of NaN.
  EXPECT_EQ(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity);
}

// ---- Matrices ----

TEST(Matrix4x4, TrsAppliesScaleThenRotationThenTranslation) {
  const Vector3 position(1, 2, 3);
  const Quaternion rotation = Quaternion::Euler(20, 50, -10);
  const Vector3 scale(2, 0.5f, 3);
  const Matrix4x4 trs = Matrix4x4::TRS(position, rotation, scale);
  const Vector3 p(0.5f, -1, 4);
  // Built by hand to be independent of the matrix: p scales to (1, -0.5, 12), is turned, and is
  // then moved.
  const Vector3 expected = position + rotation * Vector3::Scale(scale, p);
  EXPECT_TRUE(Near(trs.MultiplyPoint3x4(p), expected));
  EXPECT_TRUE(Near(trs.MultiplyPoint(p), expected));
  // A direction takes scale and rotation but not the translation.
  EXPECT_TRUE(Near(trs.MultiplyVector(p), rotation * Vector3::Scale(scale, p)));
  EXPECT_TRUE(Near(trs.GetPosition(), position));
  EXPECT_TRUE(Near(trs.lossyScale(), scale));
  EXPECT_TRUE(SameRotation(Matrix4x4::TRS(position, rotation, Vector3::one).rotation(), rotation));
  EXPECT_EQ(trs(0, 3), 1.0f);  // translation sits in the last column
  // Storage runs column by column, so row 1 of column 3 is at 3 * 4 + 1 = 13, which holds the y
  // translation.
  EXPECT_EQ(trs.m[13], 2.0f);

  const Matrix4x4 inverse = trs.inverse();
  EXPECT_TRUE(Near(inverse.MultiplyPoint3x4(trs.MultiplyPoint3x4(p)), p));
  EXPECT_TRUE((trs * inverse).isIdentity());
  // Flattening y cannot be undone. A matrix without an inverse yields all zeros, which callers can
  // test for.
  EXPECT_EQ(Matrix4x4::Scale(Vector3(1, 0, 1)).inverse(), Matrix4x4::zero);

  const Matrix4x4 other = Matrix4x4::TRS(Vector3(-4, 0, 1), Quaternion::Euler(0, 90, 0), Vector3::one);
  // As with quaternions, the right factor acts first.
  EXPECT_TRUE(Near((other * trs).MultiplyPoint(p), other.MultiplyPoint(trs.MultiplyPoint(p))));
  EXPECT_EQ(trs.transpose().transpose(), trs);
  EXPECT_EQ(trs.transpose()(1, 0), trs(0, 1));
  EXPECT_EQ(trs.GetRow(2).w, 3.0f);
}

TEST(Matrix4x4, ProjectionsMapNearAndFarToMinusOneAndOne) {
  const Matrix4x4 perspective = Matrix4x4::Perspective(90, 2, 1, 100);
  // The camera looks down negative z, so distances 1 and 100 are z = -1 and z = -100.
  // MultiplyPoint also divides by w, which these results depend on.
  EXPECT_TRUE(Near(perspective.MultiplyPoint(Vector3(0, 0, -1)), Vector3(0, 0, -1)));
  EXPECT_TRUE(Near(perspective.MultiplyPoint(Vector3(0, 0, -100)), Vector3(0, 0, 1)));
  // 90 degrees high: at distance 10 the top edge is y = 10, the right edge x = 20.
  const Vector3 corner = perspective.MultiplyPoint(Vector3(20, 10, -10));
  EXPECT_NEAR(corner.x, 1, 1e-5);
  EXPECT_NEAR(corner.y, 1, 1e-5);

  const Matrix4x4 ortho = Matrix4x4::Ortho(-4, 4, -2, 2, 0.5f, 10);
  // Near and far are given as positive distances, so 0.5 means z = -0.5. There is no perspective,
  // and x and y scale alike at both ends.
  EXPECT_TRUE(Near(ortho.MultiplyPoint(Vector3(4, -2, -0.5f)), Vector3(1, -1, -1)));
  EXPECT_TRUE(Near(ortho.MultiplyPoint(Vector3(-4, 2, -10)), Vector3(-1, 1, 1)));

  const Matrix4x4 look = Matrix4x4::LookAt(Vector3(0, 5, 0), Vector3(10, 5, 0), Vector3::up);
  // This matrix places an object and is not a camera's view matrix: the local point 2 ahead lands
  // 2 along x from the eye.
  EXPECT_TRUE(Near(look.MultiplyPoint3x4(Vector3(0, 0, 2)), Vector3(2, 5, 0)));
}

// ---- Vectors ----

TEST(Vector, NormalizedIsZeroBelowOneHundredThousandth) {
  // The lengths 9e-6 and 2e-5 sit on either side of the limit. Below it the result is the zero
  // vector, so callers get no NaN from tiny input but must not count on unit length.
  struct Case {
    float length;
    bool unit;
  } cases[] = {{0, false}, {1e-6f, false}, {9e-6f, false}, {2e-5f, true}, {1, true}, {1e6f, true}};
  for (const Case& c : cases) {
    const float expected = c.unit ? 1.0f : 0.0f;
    // 0.6 and 0.8 are the legs of a right triangle with hypotenuse 1, so the vector is as long as
    // the case says.
    EXPECT_NEAR(Vector3(c.length * 0.6f, 0, c.length * 0.8f).normalized().magnitude(), expected, 1e-5) << c.length;
    EXPECT_NEAR(Vector2(0, -c.length).normalized().magnitude(), expected, 1e-5) << c.length;
    EXPECT_NEAR(Vector4(0, 0, 0, c.length).normalized().magnitude(), expected, 1e-5) << c.length;
  }
  Vector3 v(3, 0, 4);
  v.Normalize();
  EXPECT_TRUE(Near(v, Vector3(0.6f, 0, 0.8f), 1e-6f));
}

TEST(Vector, EqualityHasATolerance) {
  // A difference of 5e-6 still counts as equal, and 2e-5 does not.
  EXPECT_EQ(Vector3(1, 2, 3), Vector3(1 + 5e-6f, 2, 3));
  EXPECT_NE(Vector3(1, 2, 3), Vector3(1 + 2e-5f, 2, 3));
  EXPECT_EQ(Vector2(1, 2), Vector2(1, 2 - 5e-6f));
  EXPECT_NE(Vector2(1, 2), Vector2(1, 2.001f));
}

TEST(Vector, ConversionsBetweenTwoAndThree) {
  // Both conversions are implicit. Going up sets z to 0, and going down drops it without notice.
  const Vector3 fromTwo = Vector2(1, 2);
  EXPECT_EQ(fromTwo.z, 0.0f);
  const Vector2 fromThree = Vector3(1, 2, 3);
  EXPECT_EQ(fromThree, Vector2(1, 2));
  EXPECT_EQ(Vector3(1, 2, 3)[2], 3.0f);
  EXPECT_EQ(Vector3(1, 2, 3) * 2.0f, 2.0f * Vector3(1, 2, 3));
  EXPECT_EQ(-Vector3(1, 2, 3) / 2.0f, Vector3(-0.5f, -1, -1.5f));
}

TEST(Vector, AnglesProjectionsAndSteps) {
  EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::right), 90, 1e-4);
  EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3(0, 0, -2)), 180, 1e-4);
  // A zero vector has no direction, and the angle is 0 instead of NaN.
  EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0);
  // The sign depends on the axis: seen about up, forward to right is positive and forward to left
  // is negative.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90, 1e-4);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90, 1e-4);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90, 1e-4);
  EXPECT_NEAR(Vector2::Angle(Vector2::right, Vector2(-1, -1)), 135, 1e-4);

  EXPECT_TRUE(Near(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right));
  // The length of the second vector cancels out: 8 / 4 = 2, times (0, 2, 0), is (0, 4, 0).
  EXPECT_TRUE(Near(Vector3::Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(0, 4, 0)));
  EXPECT_TRUE(Near(Vector3::Project(Vector3(3, 4, 5), Vector3::zero), Vector3::zero));
  EXPECT_TRUE(Near(Vector3::ProjectOnPlane(Vector3(3, 4, 5), Vector3::up), Vector3(3, 0, 5)));
  // The part along the normal flips and the rest stays.
  EXPECT_TRUE(Near(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0)));
  EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), 3), Vector3(3, 0, 0)));
  // A step longer than the remaining distance ends on the target.
  EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero, Vector3(1, 0, 0), 3), Vector3(1, 0, 0)));
  // The length is 10, so everything is halved. A vector already within the limit is left as it is.
  EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(0, 6, 8), 5), Vector3(0, 3, 4)));
  EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(0, 3, 0), 5), Vector3(0, 3, 0)));
  EXPECT_TRUE(Near(Vector3::Lerp(Vector3::zero, Vector3::one, 2), Vector3::one));
  EXPECT_TRUE(Near(Vector3::LerpUnclamped(Vector3::zero, Vector3::one, 2), Vector3(2, 2, 2)));
  // Min and Max work on each component, so the result can be neither of the two inputs.
  EXPECT_TRUE(Near(Vector3::Min(Vector3(1, 5, -2), Vector3(3, 0, -1)), Vector3(1, 0, -2)));
  EXPECT_TRUE(Near(Vector3::Max(Vector3(1, 5, -2), Vector3(3, 0, -1)), Vector3(3, 5, -1)));
  EXPECT_NEAR(Vector3::Distance(Vector3(1, 1, 1), Vector3(1, 4, 5)), 5, 1e-5);
}

TEST(Vector, SlerpTurnsDirectionAndLerpsLength) {
  const float h = std::sqrt(0.5f);
  EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward, Vector3::right, 0.5f), Vector3(h, 0, h)));
  // Direction and length blend separately: 45 degrees round, and halfway from 1 to 3 is 2.
  EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward, Vector3(3, 0, 0), 0.5f), Vector3(h, 0, h) * 2));
  EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward, Vector3::right, 5), Vector3::right));
  // Opposite vectors leave the plane of the turn open, so only the length and the right angle to
  // the start are checked.
  const Vector3 halfway = Vector3::Slerp(Vector3::forward, Vector3::back, 0.5f);
  EXPECT_NEAR(halfway.magnitude(), 1, 1e-4);
  EXPECT_NEAR(Vector3::Dot(halfway, Vector3::forward), 0, 1e-4);
}

TEST(SmoothDamp, ConvergesWithoutOvershootAndRespectsMaxSpeed) {
  const float dt = 1.0f / 60.0f;
  float value = 0;
  float velocity = 0;
  float previous = 0;
  for (int frame = 0; frame < 180; ++frame) {
    // The velocity is carried from call to call by reference. It has to persist between frames and
    // be reset for a new motion, as below.
    value = Mathf::SmoothDamp(value, 10, velocity, 0.3f, dt);
    EXPECT_LE(value, 10.0f);
    EXPECT_GE(value, previous);
    previous = value;
  }
  // 180 frames are 3 s, ten times the smoothing time.
  EXPECT_NEAR(value, 10, 0.01f);

  value = 0;
  velocity = 0;
  // Capped at 5 a second, one second covers about 5 less the time spent speeding up, far short of
  // 100.
  for (int frame = 0; frame < 60; ++frame) value = Mathf::SmoothDamp(value, 100, velocity, 0.1f, dt, 5.0f);
  EXPECT_GT(value, 4.0f);  // about maxSpeed * 1 s
  EXPECT_LT(value, 5.5f);

  Vector3 position(0, 0, 0);
  Vector3 velocity3;
  for (int frame = 0; frame < 180; ++frame) {
    position = Vector3::SmoothDamp(position, Vector3(3, -4, 12), velocity3, 0.3f, dt);
  }
  EXPECT_TRUE(Near(position, Vector3(3, -4, 12), 0.02f));

  // A step that would carry past the target stops on it, at rest.
  velocity = 100;
  // At a speed of 100, a 0.1 s step would run far past 1. The velocity is cleared too, or the next
  // call would set off again.
  EXPECT_EQ(Mathf::SmoothDamp(0, 1, velocity, 0.3f, 0.1f), 1);
  EXPECT_EQ(velocity, 0);
  Vector3 fast(100, 0, 0);
  EXPECT_EQ(Vector3::SmoothDamp(Vector3::zero, Vector3::right, fast, 0.3f, 0.1f), Vector3::right);
  EXPECT_EQ(fast, Vector3::zero);

  // At the target with no time passing: stays put with a finite velocity.
  velocity = 0;
  // With zero time, deriving velocity as distance over time would be 0 / 0.
  EXPECT_EQ(Mathf::SmoothDamp(4, 4, velocity, 0.3f, 0), 4);
  EXPECT_EQ(velocity, 0);
  Vector3 still;
  EXPECT_EQ(Vector3::SmoothDamp(Vector3::one, Vector3::one, still, 0.3f, 0), Vector3::one);
  EXPECT_FALSE(std::isnan(still.x));

  float angularVelocity = 0;
  float angle = 350;
  // The short way from 350 to 10 is +20, so the value heads for 370 and is not wrapped back. Hence
  // the wrapped comparison below.
  for (int frame = 0; frame < 180; ++frame) angle = Mathf::SmoothDampAngle(angle, 10, angularVelocity, 0.2f, dt);
  EXPECT_LT(AngleDistance(angle, 10), 0.01f);  // went up through 360, not down
  EXPECT_GT(angle, 359.0f);
}

// ---- Scalars ----

TEST(Mathf, RoundsHalvesToEven) {
  // Near a million, floats are 0.0625 apart, so the added 0.5 is held exactly and is a true tie,
  // which goes to the even 1000000.
  const std::pair<float, int> cases[] = {{0.5f, 0},  {1.5f, 2},   {2.5f, 2},   {3.5f, 4},   {-0.5f, 0},
                                         {-1.5f, -2}, {-2.5f, -2}, {0.49f, 0},  {0.51f, 1},  {-0.51f, -1},
                                         {7.0f, 7},   {1e6f + 0.5f, 1000000}, {-2.4f, -2}};
  for (const auto& [in, expected] : cases) {
    EXPECT_EQ(Mathf::RoundToInt(in), expected) << in;
    EXPECT_EQ(Mathf::Round(in), static_cast<float>(expected)) << in;
  }
  // Floor goes down and ceil goes up for negatives too, not toward zero.
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
  EXPECT_EQ(Mathf::CeilToInt(1.01f), 2);
  // Out of range saturates instead of being undefined.
  EXPECT_EQ(Mathf::RoundToInt(1e20f), INT_MAX);
  EXPECT_EQ(Mathf::FloorToInt(-1e20f), INT_MIN);
  // NaN has no nearest integer and gives 0.
  EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(Mathf, RepeatPingPongAndAngles) {
  // Repeat stays in [0, length) for negatives too: -1 becomes -1 + 3 = 2, and 3 itself becomes 0.
  // PingPong has a period of 6, so 4 reads as 6 - 4 = 2.
  struct Case {
    float t, length, repeat, pingPong;
  } wraps[] = {
      {0, 3, 0, 0}, {1, 3, 1, 1}, {3, 3, 0, 3}, {4, 3, 1, 2}, {7.5f, 3, 1.5f, 1.5f}, {-1, 3, 2, 1}, {-4, 3, 2, 2},
  };
  for (const Case& c : wraps) {
    EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5) << c.t;
    EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5) << c.t;
  }

  // The result is the short signed way round: 0 to 270 is -90. A half turn from 0 to 180 comes out
  // as +180.
  struct AngleCase {
    float current, target, delta;
  } deltas[] = {{0, 90, 90}, {0, 270, -90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {720, 45, 45}, {-45, 45, 90}};
  for (const AngleCase& c : deltas) EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4) << c.current;

  // The result is start plus part of the short way, not wrapped: 350 + 20 * 0.5 = 360. A t of 2 is
  // clamped to 1.
  struct LerpCase {
    float a, b, t, expected;
  } lerps[] = {{350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 90, 0.5f, 45}, {0, 270, 0.5f, -45}, {0, 90, 2, 90}};
  for (const LerpCase& c : lerps) EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, c.t), c.expected, 1e-4) << c.a << "->" << c.b;

  EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355, 1e-4);
  // The gap is only 20, so the step of 50 gives the target as passed in, 10 and not 370.
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 50), 10, 1e-4);
  EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
  EXPECT_EQ(Mathf::MoveTowards(0, -10, 30), -10);
}

TEST(Mathf, SmallHelpers) {
  // Zero counts as positive, so Sign does not return 0 here.
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
  EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
  EXPECT_EQ(Mathf::Clamp(0.5f, 0, 1), 0.5f);
  // Mixed int and float arguments must meet in float, or 1.5 would be cut to 1.
  static_assert(std::is_same_v<decltype(Mathf::Max(0, 1.5f)), float>);
  EXPECT_EQ(Mathf::Max(0, -1.5f), 0.0f);
  EXPECT_EQ(Mathf::Min({4.0f, -2.0f, 7.0f}), -2.0f);
  EXPECT_EQ(Mathf::Max({4, -2, 7}), 7);
  EXPECT_EQ(Mathf::Clamp01(-3), 0);
  EXPECT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
  // An empty range gives 0 instead of dividing by zero.
  EXPECT_EQ(Mathf::InverseLerp(10, 10, 15), 0);
  EXPECT_EQ(Mathf::Lerp(0, 10, 1.5f), 10);
  EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15);
  EXPECT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
  EXPECT_NEAR(Mathf::Log(8, 2), 3, 1e-6);

  // Zero and negatives give 0. Ties go up: 6 is as far from 4 as from 8 and gives 8, while 5 gives
  // 4.
  const std::tuple<int, bool, int, int> powers[] = {
      // value, IsPowerOfTwo, NextPowerOfTwo, ClosestPowerOfTwo
      {0, false, 0, 0}, {1, true, 1, 1}, {3, false, 4, 4}, {5, false, 8, 4}, {6, false, 8, 8},
      {64, true, 64, 64}, {100, false, 128, 128}, {-4, false, 0, 0},
  };
  for (const auto& [value, isPower, next, closest] : powers) {
    EXPECT_EQ(Mathf::IsPowerOfTwo(value), isPower) << value;
    EXPECT_EQ(Mathf::NextPowerOfTwo(value), next) << value;
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(value), closest) << value;
  }
}

TEST(Mathf, PerlinNoiseIsSmoothDeterministicAndInRange) {
  // At whole-number coordinates the noise sits at its middle value, so sampling only at integers
  // would give a flat result.
  EXPECT_EQ(Mathf::PerlinNoise(3, 7), 0.5f);
  float low = 1;
  float high = 0;
  for (int i = 0; i < 2000; ++i) {
    // The fractional steps move the samples through different places within the cells, and x
    // starts negative.
    const float x = static_cast<float>(i) * 0.173f - 50;
    const float y = static_cast<float>(i) * 0.091f + 3;
    const float n = Mathf::PerlinNoise(x, y);
    ASSERT_GE(n, 0.0f);
    ASSERT_LE(n, 1.0f);
    EXPECT_EQ(n, Mathf::PerlinNoise(x, y));
    // A step of 0.001 may change the value by less than 0.01, so there are no jumps between cells.
    EXPECT_LT(std::fabs(Mathf::PerlinNoise(x + 0.001f, y) - n), 0.01f);
    low = std::min(low, n);
    high = std::max(high, n);
  }
  // A constant 0.5 would pass the checks in the loop. These two demand real spread.
  EXPECT_LT(low, 0.3f);
  EXPECT_GT(high, 0.7f);
  EXPECT_EQ(Mathf::PerlinNoise(std::numeric_limits<float>::infinity(), 0), 0.5f);
}

// ---- Colours ----

TEST(Color, ByteConversionRoundsHalvesToEven) {
  // Input is clamped to 0..1 before it becomes a byte. 0.5 * 255 = 127.5 goes to the even 128,
  // while 2.5 goes down to 2.
  const std::pair<float, int> cases[] = {{0, 0}, {1, 255}, {0.5f, 128}, {0.502f, 128}, {-0.2f, 0}, {1.7f, 255},
                                         {0.1f, 26}, {2.5f / 255, 2}, {4.5f / 255, 4}};  // x.5 exactly
  for (const auto& [in, expected] : cases) EXPECT_EQ(Color32(Color(in, 0, 0)).r, expected) << in;
  const Color32 bytes(255, 0, 51, 255);
  EXPECT_EQ(Color(bytes), Color(1, 0, 0.2f, 1));
  EXPECT_EQ(Color32(Color(bytes)), bytes);
  // Three components mean opaque, but a default colour is fully transparent.
  EXPECT_EQ(Color(0.1f, 0.2f, 0.3f).a, 1.0f);
  EXPECT_EQ(Color().a, 0.0f);
}

TEST(Color, HsvRoundTripAndArithmetic) {
  // Hue runs from 0 to 1, not in degrees: orange at 30 degrees is 30 / 360 = 1/12. Grey has no hue
  // and reports 0.
  struct Case {
    Color rgb;
    float h, s, v;
  } cases[] = {{Color::red, 0, 1, 1},           {Color::green, 1 / 3.0f, 1, 1}, {Color::blue, 2 / 3.0f, 1, 1},
               {Color(0.5f, 0.5f, 0.5f), 0, 0, 0.5f}, {Color(1, 0.5f, 0), 1 / 12.0f, 1, 1}, {Color::magenta, 5 / 6.0f, 1, 1}};
  for (const Case& c : cases) {
    float h, s, v;
    Color::RGBToHSV(c.rgb, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-5);
    EXPECT_NEAR(s, c.s, 1e-5);
    EXPECT_NEAR(v, c.v, 1e-5);
    EXPECT_EQ(Color::HSVToRGB(c.h, c.s, c.v), c.rgb) << c.rgb;
  }
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 3), Color::white);
  // Scaling affects alpha as well as the colour.
  EXPECT_EQ(Color::white * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(Color::red * Color(0.5f, 1, 1, 0.25f), Color(0.5f, 0, 0, 0.25f));
  // Sums are not clamped, so two opaque colours give an alpha of 2.
  EXPECT_EQ(Color::red + Color::blue, Color(1, 0, 1, 2));
  EXPECT_NEAR(Color::white.grayscale(), 1, 1e-6);
  EXPECT_NEAR(Color(0.5f, 0.5f, 0.5f).linear().gamma().r, 0.5f, 1e-5);
}

TEST(Color, HtmlStrings) {
  // The leading # is required. Short forms double each digit, so 8 becomes 88, which is 136, and a
  // fourth digit is alpha.
  struct Case {
    const char* text;
    bool ok;
    Color32 expected;
  } cases[] = {
      {"#FF8000", true, {255, 128, 0, 255}}, {"#ff800080", true, {255, 128, 0, 128}}, {"#F80", true, {255, 136, 0, 255}},
      {"#F808", true, {255, 136, 0, 136}},   {"FF8000", false, {}},                  {"#FF80", true, {255, 255, 136, 0}},
      {"#GG0000", false, {}},                {"#12345", false, {}},                  {"", false, {}},
      {"#", false, {}},
  };
  for (const Case& c : cases) {
    // Starting from cyan shows that a failed parse leaves the caller's colour untouched.
    Color color = Color::cyan;
    EXPECT_EQ(ColorUtility::TryParseHtmlString(c.text, color), c.ok) << c.text;
    EXPECT_EQ(Color32(color), c.ok ? c.expected : Color32(Color::cyan)) << c.text;
  }
  // 0.5 rounds to byte 128, which is 80 in hex.
  EXPECT_EQ(ColorUtility::ToHtmlStringRGB(Color(1, 0.5f, 0)), "FF8000");
  EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(Color(0, 0, 1, 0)), "0000FF00");
}

// ---- Rect and Bounds ----

TEST(Rect, EdgesContainsAndOverlaps) {
  // The arguments are x, y, width and height, unlike MinMaxRect, which takes both corners.
  const Rect r(1, 2, 4, 6);
  EXPECT_EQ(r.xMax(), 5);
  EXPECT_EQ(r.yMax(), 8);
  EXPECT_EQ(r.center(), Vector2(3, 5));
  EXPECT_EQ(Rect::MinMaxRect(1, 2, 5, 8), r);
  EXPECT_TRUE(r.Contains(Vector2(1, 2)));   // min edge in
  EXPECT_FALSE(r.Contains(Vector2(5, 3)));  // max edge out
  // The two share the small patch from (4, 7) to (5, 8).
  EXPECT_TRUE(r.Overlaps(Rect(4, 7, 3, 3)));
  EXPECT_FALSE(r.Overlaps(Rect(5, 2, 3, 3)));  // touching only
  Rect moved = r;
  // Moving the left edge keeps the right edge in place, so the width grows from 4 to 5.
  moved.SetXMin(0);
  EXPECT_EQ(moved.xMax(), 5);
  EXPECT_EQ(moved.width, 5);
}

TEST(Bounds, GrowsContainsAndIntersects) {
  Bounds b(Vector3(1, 1, 1), Vector3(2, 4, 6));  // centre and size
  // Extents are half the size, measured from the centre to each face.
  EXPECT_EQ(b.extents, Vector3(1, 2, 3));
  EXPECT_EQ(b.min(), Vector3(0, -1, -2));
  EXPECT_EQ(b.max(), Vector3(2, 3, 4));
  EXPECT_TRUE(b.Contains(Vector3(2, 3, 4)));  // faces are inside
  EXPECT_FALSE(b.Contains(Vector3(2.01f, 0, 0)));
  // The other box starts at x = 2, where this one ends. Unlike Rect, touching counts here.
  EXPECT_TRUE(b.Intersects(Bounds(Vector3(3, 1, 1), Vector3(2, 2, 2))));  // touching
  EXPECT_FALSE(b.Intersects(Bounds(Vector3(3.5f, 1, 1), Vector3(2, 2, 2))));
  // Each coordinate is clamped to the box on its own, and a point inside comes back unchanged.
  EXPECT_EQ(b.ClosestPoint(Vector3(10, 0, -10)), Vector3(2, 0, -2));
  EXPECT_EQ(b.ClosestPoint(Vector3(1, 0, 0)), Vector3(1, 0, 0));

  // From here on each step changes the same box, so the order matters. Only the low x side has to
  // move for this point.
  b.Encapsulate(Vector3(-2, 0, 0));
  EXPECT_EQ(b.min(), Vector3(-2, -1, -2));
  EXPECT_EQ(b.max(), Vector3(2, 3, 4));
  b.Encapsulate(Bounds(Vector3(0, 10, 0), Vector3::one));
  // The added box reaches half its size above its centre: 10 + 0.5.
  EXPECT_EQ(b.max(), Vector3(2, 10.5f, 4));
  b.Expand(2);
  // The amount is the growth of the whole size, so each face moves out by 1.
  EXPECT_EQ(b.min(), Vector3(-3, -2, -3));
  // Sets both corners outright and discards what the box held before.
  b.SetMinMax(Vector3::zero, Vector3(2, 2, 2));
  EXPECT_EQ(b.center, Vector3::one);
  EXPECT_EQ(b.size(), Vector3(2, 2, 2));
}

}  // namespace
}  // namespace engine
