/*
 * Pins down the conventions and edge cases of the vector, quaternion, angle and smoothing
 * functions, mostly with tables of inputs and expected results. Angles are in degrees, and
 * rotations are compared by the angle between them, because two different quaternions or Euler
 * triples can mean the same turn. The smoothing tests measure smoothDamp against referenceStep, a
 * second copy of the spring formula, and then cover what smoothDamp adds to it: the speed limit,
 * the smallest smooth time and the stop at the target. Exact comparison is used where a result
 * must be hit precisely, and a tolerance where rounding is expected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "platform/math.h"
#include "platform/smoothing.h"

namespace dt {

// Readable failure messages; internal linkage so other test files may define their own.
static void PrintTo(Vec2 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads stand in dt beside the
// types. In the unnamed namespace below, that lookup would not see them.
static void PrintTo(Vec3 v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
static void PrintTo(Quat q, std::ostream* os) {
  *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

namespace {

constexpr float kTol = 1e-4f;

// Compares component by component with an absolute tolerance, which suits the small values used
// here. A tolerance of zero asks for exact equality.
void expectNear(Vec3 actual, Vec3 expected, float tol = kTol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// Compares rotations, not components: q and -q are the same rotation.
void expectSameRotation(Quat a, Quat b, float tolDegrees = 0.01f) {
  // The angle is zero for equal rotations whatever the sign of the quaternions. A NaN angle fails
  // as well, since the comparison is then false.
  EXPECT_LE(angleBetween(a, b), tolDegrees)
      << "(" << a.x << "," << a.y << "," << a.z << "," << a.w << ") vs (" << b.x << "," << b.y
      << "," << b.z << "," << b.w << ")";
}

// Angles equal modulo 360.
void expectAngleNear(float actual, float expected, float tol) {
  // Goes through the shortest turn, so 359.999 and 0 count as 0.001 apart and not as almost a full
  // circle.
  EXPECT_NEAR(std::fabs(deltaAngle(actual, expected)), 0.0f, tol)
      << actual << " vs " << expected;
}

TEST(Vec3Ops, ArithmeticAndProducts) {
  Vec3 a{1, 2, 3};
  Vec3 b{4, -5, 6};
  EXPECT_EQ(a + b, (Vec3{5, -3, 9}));
  EXPECT_EQ(a - b, (Vec3{-3, 7, -3}));
  EXPECT_EQ(-a, (Vec3{-1, -2, -3}));
  EXPECT_EQ(a * 2.0f, 2.0f * a);
  EXPECT_EQ(a * 2.0f, (Vec3{2, 4, 6}));
  EXPECT_EQ(b / 2.0f, (Vec3{2, -2.5f, 3}));
  EXPECT_EQ(scale(a, b), (Vec3{4, -10, 18}));
  EXPECT_FLOAT_EQ(dot(a, b), 12.0f);
  EXPECT_EQ(cross(Vec3{1, 0, 0}, Vec3{0, 1, 0}), (Vec3{0, 0, 1}));
  // Worked out: 2*6 - 3*(-5) = 27, 3*4 - 1*6 = 6 and 1*(-5) - 2*4 = -13. Swapped operands would
  // flip all three signs.
  EXPECT_EQ(cross(a, b), (Vec3{27, 6, -13}));
  Vec3 c = a;
  c += b;
  c -= Vec3{1, 1, 1};
  c *= 2.0f;
  // (1,2,3) + (4,-5,6) is (5,-3,9), less one each is (4,-4,8), doubled is (8,-8,16). Small whole
  // numbers are exact in float, so no tolerance is needed.
  EXPECT_EQ(c, (Vec3{8, -8, 16}));
  EXPECT_NE(a, b);
}

TEST(Vec3Ops, LengthsAndNormalising) {
  Vec3 v{3, 4, 12};
  EXPECT_FLOAT_EQ(lengthSquared(v), 169.0f);
  EXPECT_FLOAT_EQ(length(v), 13.0f);
  EXPECT_FLOAT_EQ(distance(Vec3{1, 1, 1}, Vec3{4, 5, 13}), 13.0f);
  expectNear(normalized(v), Vec3{3.0f / 13, 4.0f / 13, 12.0f / 13}, 1e-6f);
  // A zero vector has no direction; it comes back as zero instead of NaN from a division by its
  // length.
  EXPECT_EQ(normalized(Vec3{}), Vec3{});
}

TEST(Vec2Ops, Basics) {
  Vec2 a{3, 4};
  EXPECT_EQ((a + Vec2{1, 1}), (Vec2{4, 5}));
  EXPECT_EQ((a - Vec2{1, 1}), (Vec2{2, 3}));
  EXPECT_EQ(a * 2.0f, (Vec2{6, 8}));
  EXPECT_EQ(2.0f * a, (Vec2{6, 8}));
  EXPECT_FLOAT_EQ(length(a), 5.0f);
  EXPECT_NE(a, (Vec2{4, 3}));
}

TEST(ColorOps, DefaultsToOpaqueWhite) {
  EXPECT_EQ(Color{}, (Color{1, 1, 1, 1}));
  EXPECT_NE(Color{}, (Color{1, 0, 0, 1}));
}

// A rotation given as pitch (x), yaw (y) and roll (z) in degrees, a vector to turn, and where that
// vector must end up.
struct AxisCase {
  Vec3 euler;
  Vec3 input;
  Vec3 expected;
};

TEST(QuatConvention, EulerAxesTurnTheDocumentedWay) {
  const std::vector<AxisCase> cases = {
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // yaw: forward to right
      {{0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},  //
      {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // pitch: forward down
      {{-90, 0, 0}, {0, 0, 1}, {0, 1, 0}},   //
      {{0, 0, 90}, {0, 1, 0}, {-1, 0, 0}},   // roll: up to left
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    //
      {{0, 180, 0}, {1, 0, 0}, {-1, 0, 0}},  //
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    expectNear(fromEuler(c.euler) * c.input, c.expected);
  }
}

TEST(QuatConvention, EulerOrderIsRollThenPitchThenYaw) {
  // Pitch 90 then yaw 90: forward goes down first, and down is unchanged by yaw.
  expectNear(fromEuler(90, 90, 0) * Vec3{0, 0, 1}, Vec3{0, -1, 0});
  // Roll 90 then yaw 90: right goes up first and stays up; up goes left, then yaw takes left
  // (-x) to forward (+z).
  expectNear(fromEuler(0, 90, 90) * Vec3{1, 0, 0}, Vec3{0, 1, 0});
  expectNear(fromEuler(0, 90, 90) * Vec3{0, 1, 0}, Vec3{0, 0, 1});
  // The rightmost factor acts first, so this is roll 10, then pitch 20, then yaw 30. fromEuler
  // takes the same angles in x, y, z order, which is not the order they are applied in.
  Quat composed = angleAxis(30, {0, 1, 0}) * angleAxis(20, {1, 0, 0}) * angleAxis(10, {0, 0, 1});
  expectSameRotation(fromEuler(20, 30, 10), composed);
  expectSameRotation(fromEuler(Vec3{20, 30, 10}), fromEuler(20, 30, 10));
}

TEST(QuatOps, CompositionAppliesRightOperandFirst) {
  Quat yaw = angleAxis(90, {0, 1, 0});
  Quat pitch = angleAxis(90, {1, 0, 0});
  Vec3 v{0, 0, 1};
  expectNear((yaw * pitch) * v, yaw * (pitch * v));
  expectNear((pitch * yaw) * v, pitch * (yaw * v));
  // The two orders differ, so the test above can tell them apart.
  expectNear((yaw * pitch) * v, Vec3{0, -1, 0});
  // Yaw first takes forward to right (+x), which is the pitch axis, so the pitch leaves it there.
  expectNear((pitch * yaw) * v, Vec3{1, 0, 0});
}

TEST(QuatOps, InverseUndoesAndIdentityKeeps) {
  Quat q = fromEuler(33, -71, 12);
  Vec3 v{0.3f, -2.0f, 5.0f};
  expectNear(inverse(q) * (q * v), v);
  expectSameRotation(q * inverse(q), Quat::identity(), 1e-3f);
  // Zero tolerance: the identity must return the vector unchanged, without rounding.
  expectNear(Quat::identity() * v, v, 0.0f);
  // A non-unit quaternion still inverts as a quaternion.
  Quat s{0, 0, 0, 2};
  // The inverse has to divide by the squared length: w = 2 gives 2/4 = 0.5, and 2 * 0.5 = 1.
  // Negating x, y and z alone would leave a product of 4.
  EXPECT_EQ(s * inverse(s), Quat::identity());
}

TEST(QuatOps, NormalizedHasUnitLengthAndZeroGivesIdentity) {
  Quat q = normalized(Quat{1, 2, 3, 4});
  EXPECT_NEAR(dot(q, q), 1.0f, 1e-6f);
  // The input has x to w as 1 to 4, and scaling to unit length must keep that ratio.
  EXPECT_NEAR(q.x * 4, q.w, 1e-6f);
  // A zero quaternion stands for no rotation, so the identity is returned and callers get
  // something they can use.
  EXPECT_EQ(normalized(Quat{0, 0, 0, 0}), Quat::identity());
}

// Every pitch in the table lies within 90 degrees of level, so the same triple must come back, up
// to whole turns. The result range is 0 up to but not including 360.
TEST(QuatEuler, RoundTripsStayInRange) {
  const std::vector<Vec3> cases = {
      {0, 0, 0},     {10, 20, 30},  {350, 10, 5},   {45, 270, 180}, {89, 123, 45},
      {271, 5, 359}, {0, 359.5f, 0}, {30, 180, 90}, {300, 45, 200}, {1, 1, 1},
      // Tiny negative angles: wrapping must not round up to 360 itself.
      {-0.00001f, -0.00001f, -0.00001f},
  };
  for (const Vec3& e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    Vec3 back = toEuler(fromEuler(e));
    for (float a : {back.x, back.y, back.z}) {
      EXPECT_GE(a, 0.0f);
      // Strictly below: floats just under 360 are about 0.00003 apart, so -0.00001 + 360 rounds to
      // 360 itself and has to be brought back to 0.
      EXPECT_LT(a, 360.0f);
    }
    EXPECT_TRUE(back.x <= 90.0f || back.x >= 270.0f) << back.x;
    expectAngleNear(back.x, e.x, 2e-3f);
    expectAngleNear(back.y, e.y, 2e-3f);
    expectAngleNear(back.z, e.z, 2e-3f);
  }
}

TEST(QuatEuler, AnyRotationSurvivesTheRoundTrip) {
  // A sweep over the whole sphere, including near the poles, on a fixed grid.
  for (float x = -180.0f; x < 180.0f; x += 7.5f) {
    for (float y = 0.0f; y < 360.0f; y += 25.0f) {
      for (float z = -170.0f; z < 180.0f; z += 40.0f) {
        Quat q = fromEuler(x, y, z);
        Vec3 back = toEuler(q);
        ASSERT_TRUE(back.x <= 90.0f || back.x >= 270.0f) << x << "," << y << "," << z;
        // Compares rotations and not angles, because pitches beyond 90 degrees come back as a
        // different triple.
        expectSameRotation(fromEuler(back), q, 0.01f);
        // The helper's checks do not stop the test, so this ends the sweep at the first bad
        // combination instead of reporting thousands.
        if (HasFailure()) return;
      }
    }
  }
}

TEST(QuatEuler, PitchBeyondNinetyComesBackAsTheEquivalentTriple) {
  // Pitch 120 is pitch 60 seen from behind and upside down.
  Vec3 back = toEuler(fromEuler(120, 0, 0));
  // The equivalent triple has pitch 180 - 120 = 60, with half a turn added to both yaw and roll.
  expectAngleNear(back.x, 60, 2e-3f);
  expectAngleNear(back.y, 180, 2e-3f);
  expectAngleNear(back.z, 180, 2e-3f);
  expectSameRotation(fromEuler(back), fromEuler(120, 0, 0));
}

// Looking straight up or down, yaw and roll turn about the same axis, so only their combination
// can be recovered. The convention is roll 0 with yaw taking it all: (90, 40, 10) equals yaw 40 -
// 10 = 30, and (-90, 40, 10) equals yaw 40 + 10 = 50.
TEST(QuatEuler, PolesFoldRollIntoYaw) {
  struct PoleCase {
    Vec3 euler;
    float pitch;
  };
  const std::vector<PoleCase> cases = {
      {{90, 40, 10}, 90}, {{-90, 40, 10}, 270}, {{90, 0, 0}, 90}, {{270, 200, 30}, 270}};
  for (const PoleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    Quat q = fromEuler(c.euler);
    Vec3 back = toEuler(q);
    // Looser than elsewhere because the sine is flat near 90 degrees: an error of 1e-7 in it
    // already moves the angle by about 0.026 degrees.
    expectAngleNear(back.x, c.pitch, 0.05f);
    EXPECT_EQ(back.z, 0.0f);
    expectSameRotation(fromEuler(back), q);
  }
}

TEST(QuatLook, ForwardAndUpLandWhereAsked) {
  const std::vector<Vec3> forwards = {
      {0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-3, 0, 0}, {1, 1, 1}, {0.2f, -0.7f, -0.4f}, {0, 1, 0.01f}};
  for (const Vec3& f : forwards) {
    SCOPED_TRACE(testing::Message() << f.x << "," << f.y << "," << f.z);
    Quat q = lookRotation(f);
    // The inputs need not have unit length; only their direction counts.
    expectNear(q * Vec3{0, 0, 1}, normalized(f));
    Vec3 up = q * Vec3{0, 1, 0};
    // Up is the world up made perpendicular to forward: no sideways lean.
    EXPECT_NEAR(dot(up, cross(Vec3{0, 1, 0}, normalized(f))), 0.0f, kTol);
    // The check above would also pass upside down; this one rules that out.
    EXPECT_GE(up.y, 0.0f);
    EXPECT_NEAR(dot(q, q), 1.0f, 1e-5f);
  }
}

TEST(QuatLook, MatchesEulerAndHandlesDegenerateInput) {
  expectSameRotation(lookRotation({1, 0, 0}), fromEuler(0, 90, 0));
  expectSameRotation(lookRotation({0, -1, 1}), fromEuler(45, 0, 0));
  // An up vector pointing left (-x) is the same as rolling 90 degrees, matching the roll rows of
  // the axis table.
  expectSameRotation(lookRotation({0, 0, 1}, {-1, 0, 0}), fromEuler(0, 0, 90));
  // No direction to look in gives the identity instead of NaN.
  EXPECT_EQ(lookRotation({0, 0, 0}), Quat::identity());
  // Up parallel to forward: forward is still honoured.
  expectNear(lookRotation({0, -2, 0}) * Vec3{0, 0, 1}, Vec3{0, -1, 0});
  // Up exactly opposite to forward leaves the sideways axis undefined too, so some other axis must
  // be used while forward still holds.
  expectNear(lookRotation({0, 0, -1}, {0, 0, 1}) * Vec3{0, 0, 1}, Vec3{0, 0, -1});
}

TEST(QuatAngles, AngleBetweenAndRotateTowards) {
  Quat a = fromEuler(0, 10, 0);
  Quat b = fromEuler(0, 100, 0);
  EXPECT_NEAR(angleBetween(a, b), 90.0f, 1e-3f);
  EXPECT_NEAR(angleBetween(b, a), 90.0f, 1e-3f);
  // Negating all four components gives the same rotation, so the angle must be 0 and not 360.
  EXPECT_NEAR(angleBetween(a, Quat{-a.x, -a.y, -a.z, -a.w}), 0.0f, 1e-3f);
  // A tiny angle is hard to get from the dot product alone: here it is about 1 - 9.5e-8, while
  // floats just below 1 are 6e-8 apart. That rounding alone would miss this tolerance.
  EXPECT_NEAR(angleBetween(Quat::identity(), fromEuler(0, 0, 0.05f)), 0.05f, 1e-3f);
  EXPECT_NEAR(angleBetween(Quat::identity(), fromEuler(0, 270, 0)), 90.0f, 1e-3f);

  expectSameRotation(rotateTowards(a, b, 30.0f), fromEuler(0, 40, 0));
  expectSameRotation(rotateTowards(a, b, 90.0f), b, 1e-3f);
  // With more than enough room the target itself is returned, bit for bit, so callers can test for
  // arrival with ==.
  EXPECT_EQ(rotateTowards(a, b, 500.0f), b);
  expectSameRotation(rotateTowards(a, b, 0.0f), a);
}

TEST(Slerp, EndpointsMidpointAndClamping) {
  Quat a = fromEuler(0, 0, 0);
  Quat b = fromEuler(0, 120, 0);
  expectSameRotation(slerp(a, b, 0.0f), a, 1e-3f);
  expectSameRotation(slerp(a, b, 1.0f), b, 1e-3f);
  expectSameRotation(slerp(a, b, 0.5f), fromEuler(0, 60, 0));
  expectSameRotation(slerp(a, b, 0.25f), fromEuler(0, 30, 0));
  // Factors outside 0 to 1 are clamped to the ends and do not swing past them.
  expectSameRotation(slerp(a, b, -1.0f), a, 1e-3f);
  expectSameRotation(slerp(a, b, 2.0f), b, 1e-3f);
}

TEST(Slerp, TakesTheShortWayAndCopesWithNearlyEqualInputs) {
  // Yaw 350 from yaw 10 is 20 degrees the short way; the midpoint is yaw 0, not 180.
  Quat a = fromEuler(0, 10, 0);
  Quat b = fromEuler(0, 350, 0);
  expectSameRotation(slerp(a, b, 0.5f), Quat::identity());
  // The same rotation with the opposite sign. Blending the raw components would take the long way
  // round, so the sign has to be evened out first.
  Quat flipped{-b.x, -b.y, -b.z, -b.w};
  expectSameRotation(slerp(a, flipped, 0.5f), Quat::identity());
  Quat c = fromEuler(0, 10.001f, 0);
  // The inputs are 0.001 degrees apart, where the usual slerp weights divide by a sine close to
  // zero. The result must still have unit length and lie midway.
  Quat mid = slerp(a, c, 0.5f);
  EXPECT_NEAR(dot(mid, mid), 1.0f, 1e-6f);
  EXPECT_NEAR(angleBetween(mid, a), angleBetween(mid, c), 1e-3f);
}

// Shared by two tables: k is the blend factor in the Lerp test and the largest step in the
// MoveTowards test.
struct LerpCase {
  float a, b, k, expected;
};

TEST(Lerp, ClampsFactorButUnclampedDoesNot) {
  const std::vector<LerpCase> cases = {
      {0, 10, 0.25f, 2.5f}, {0, 10, -1, 0}, {0, 10, 2, 10}, {5, -5, 0.5f, 0}, {3, 3, 0.7f, 3}};
  for (const LerpCase& c : cases) {
    EXPECT_FLOAT_EQ(lerp(c.a, c.b, c.k), c.expected) << c.a << " " << c.b << " " << c.k;
  }
  // Extrapolates past the end: 0 + 10 * 2 = 20, where lerp stops at 10.
  EXPECT_FLOAT_EQ(lerpUnclamped(0, 10, 2), 20.0f);
  EXPECT_FLOAT_EQ(lerpUnclamped(0, 10, -0.5f), -5.0f);
  EXPECT_EQ(lerp(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 0.5f), (Vec3{1, 2, 3}));
  EXPECT_EQ(lerp(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 3.0f), (Vec3{2, 4, 6}));
  EXPECT_EQ(lerp(Vec2{0, 0}, Vec2{2, 4}, -3.0f), (Vec2{0, 0}));
  EXPECT_EQ(lerp(Vec2{0, 0}, Vec2{2, 4}, 0.5f), (Vec2{1, 2}));
}

TEST(MoveTowards, StepsByAtMostTheLimit) {
  const std::vector<LerpCase> cases = {// a, b, maxDelta, expected
                                       {0, 10, 3, 3},  {0, 10, 10, 10}, {0, 10, 20, 10},
                                       {5, -5, 4, 1},  {2, 2, 1, 2},    {0, 1, 0, 0}};
  for (const LerpCase& c : cases) {
    EXPECT_FLOAT_EQ(moveTowards(c.a, c.b, c.k), c.expected) << c.a << " " << c.b << " " << c.k;
  }
  // The limit applies to the length: the distance is 5, so a step of 2.5 covers half of each
  // component.
  expectNear(moveTowards(Vec3{0, 0, 0}, Vec3{3, 4, 0}, 2.5f), Vec3{1.5f, 2, 0}, 1e-6f);
  EXPECT_EQ(moveTowards(Vec3{0, 0, 0}, Vec3{3, 4, 0}, 5.0f), (Vec3{3, 4, 0}));
  // Start and target coincide, so the distance is 0 and must not be divided by.
  EXPECT_EQ(moveTowards(Vec3{1, 1, 1}, Vec3{1, 1, 1}, 0.0f), (Vec3{1, 1, 1}));
}

// One step of the spring written out with the constants of the formula, for comparison.
float referenceStep(float current, float target, float& v, float t, float dt) {
  float omega = 2.0f / t;
  float x = omega * dt;
  // A rational approximation of exp(-x), close for small x: at x = 0.1333 it gives 0.8753 against
  // a true 0.8752.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float c = current - target;
  // Uses the old velocity, so it must be computed before v is overwritten on the next line.
  float k = (v + omega * c) * dt;
  v = (v - omega * k) * e;
  // current - c is the target again. The form matters for rounding, because some tests compare
  // this result with exact equality.
  return (current - c) + (c + k) * e;
}

TEST(SmoothDamp, SingleStepFollowsTheSpring) {
  float v = 0.0f;
  float vRef = 0.0f;
  float out = smoothDamp(0.0f, 10.0f, v, 0.3f, kNoSpeedLimit, 0.02f);
  // In numbers: omega = 6.667, c = -10 and k = -1.333, which gives a new velocity of about 7.78
  // and a position of about 0.08.
  float expected = referenceStep(0.0f, 10.0f, vRef, 0.3f, 0.02f);
  EXPECT_EQ(out, expected);
  EXPECT_EQ(v, vRef);
  EXPECT_GT(out, 0.0f);
  EXPECT_LT(out, 10.0f);
  EXPECT_GT(v, 0.0f);
}

TEST(SmoothDamp, ConvergesWithoutOvershootFromEitherSide) {
  for (float start : {-20.0f, 0.0f, 37.5f}) {
    SCOPED_TRACE(start);
    float target = 5.0f;
    float value = start;
    float v = 0.0f;
    // 600 steps of 1/60 make 10 seconds, or 40 smooth times, which is ample for settling within
    // 0.001.
    for (int i = 0; i < 600; ++i) {
      float next = smoothDamp(value, target, v, 0.25f, kNoSpeedLimit, 1.0f / 60.0f);
      ASSERT_FALSE(std::isnan(next));
      // Never past the target and never moving away from it.
      if (start < target) {
        ASSERT_LE(next, target);
        ASSERT_GE(next, value);
      } else {
        ASSERT_GE(next, target);
        ASSERT_LE(next, value);
      }
      value = next;
    }
    EXPECT_NEAR(value, target, 1e-3f);
  }
}

TEST(SmoothDamp, GuardSnapsToTargetAndStopsTheSpring) {
  // A large velocity towards and beyond the target would overshoot in one step.
  float v = 1000.0f;
  // Unguarded, this step would land near 67. Setting the velocity to zero matters as much as the
  // snap, since what was left of it would push the next step past the target.
  float out = smoothDamp(0.0f, 1.0f, v, 0.5f, kNoSpeedLimit, 0.1f);
  EXPECT_EQ(out, 1.0f);
  EXPECT_EQ(v, 0.0f);
  // Same from above.
  v = -1000.0f;
  out = smoothDamp(2.0f, 1.0f, v, 0.5f, kNoSpeedLimit, 0.1f);
  EXPECT_EQ(out, 1.0f);
  EXPECT_EQ(v, 0.0f);
}

// Smooth times below 0.0001, including zero and negative ones, are raised to that value; otherwise
// 2 / t would be infinite or negative. The tiny time step keeps the result short of the target, so
// the comparison still says something.
TEST(SmoothDamp, ZeroSmoothTimeBehavesAsTheMinimum) {
  for (float t : {0.0f, -1.0f, 0.00005f}) {
    SCOPED_TRACE(t);
    float v = 0.0f;
    float vMin = 0.0f;
    float out = smoothDamp(3.0f, 8.0f, v, t, kNoSpeedLimit, 0.00001f);
    float outMin = referenceStep(3.0f, 8.0f, vMin, 0.0001f, 0.00001f);
    EXPECT_EQ(out, outMin);
    EXPECT_EQ(v, vMin);
    EXPECT_FALSE(std::isnan(out));
    EXPECT_GT(out, 3.0f);
  }
}

TEST(SmoothDamp, SpeedLimitCapsTheDistanceTheSpringSees) {
  // With limit M, the spring behaves as if the target were at most M*T away.
  float v = 0.0f;
  float vRef = 0.0f;
  float out = smoothDamp(0.0f, 100.0f, v, 0.5f, 4.0f, 0.02f);
  // The limit of 4 times the smooth time of 0.5 gives 2, so the step equals one towards a target
  // of 2 and not 100.
  float expected = referenceStep(0.0f, 2.0f, vRef, 0.5f, 0.02f);
  EXPECT_FLOAT_EQ(out, expected);
  EXPECT_FLOAT_EQ(v, vRef);
  float vFree = 0.0f;
  EXPECT_LT(out, smoothDamp(0.0f, 100.0f, vFree, 0.5f, kNoSpeedLimit, 0.02f));
}

TEST(SmoothDamp, VectorVersionMatchesFloatOnAnAxisAndGuards) {
  Vec3 v{};
  float vf = 0.0f;
  Vec3 out = smoothDamp(Vec3{0, 0, 0}, Vec3{0, 10, 0}, v, 0.3f, kNoSpeedLimit, 0.02f);
  float outF = smoothDamp(0.0f, 10.0f, vf, 0.3f, kNoSpeedLimit, 0.02f);
  EXPECT_FLOAT_EQ(out.y, outF);
  EXPECT_FLOAT_EQ(v.y, vf);
  EXPECT_EQ(out.x, 0.0f);

  // Limited in length, not per component: direction is kept.
  Vec3 vl{};
  Vec3 limited = smoothDamp(Vec3{0, 0, 0}, Vec3{30, 40, 0}, vl, 0.5f, 2.0f, 0.02f);
  // The offset (30, 40, 0) of length 50 is cut to 2 * 0.5 = 1. Clamping each component alone would
  // make x and y equal, where the ratio must stay 30/40.
  EXPECT_NEAR(limited.x / limited.y, 0.75f, 1e-5f);
  float vRef = 0.0f;
  EXPECT_NEAR(length(limited), referenceStep(0.0f, 1.0f, vRef, 0.5f, 0.02f), 1e-5f);

  Vec3 fast{1000, 0, 0};
  Vec3 snapped = smoothDamp(Vec3{0, 0, 0}, Vec3{1, 0, 0}, fast, 0.5f, kNoSpeedLimit, 0.1f);
  EXPECT_EQ(snapped, (Vec3{1, 0, 0}));
  // The whole velocity vector is cleared on the snap, as in the float version.
  EXPECT_EQ(fast, Vec3{});
}

TEST(SmoothDamp, VectorConvergesWithInfiniteLimitAndNoNaN) {
  Vec3 value{-4, 9, 2};
  Vec3 target{1, 2, 3};
  Vec3 v{};
  for (int i = 0; i < 600; ++i) {
    value = smoothDamp(value, target, v, 0.2f, kNoSpeedLimit, 1.0f / 60.0f);
    // Checked at each step, because a NaN would otherwise spread through value and v and hide
    // where it began.
    ASSERT_FALSE(std::isnan(value.x) || std::isnan(value.y) || std::isnan(value.z));
  }
  expectNear(value, target, 1e-3f);
}

struct AngleCase {
  float angle, min, max, expected;
};

// Whole turns are removed but the sign stays: -350 remains -350 and clamps to -25, although it
// points the same way as 10. 370 becomes 10 and -370 becomes -10 before the clamp.
TEST(ClampAngle, RemainderKeepsSignThenClamps) {
  const std::vector<AngleCase> cases = {
      {-350, -25, 85, -25},  {370, -360, 360, 10}, {30, -25, 85, 30},   {100, -25, 85, 85},
      {-720, -10, 10, 0},    {-370, -360, 360, -10}, {725, 0, 360, 5}, {-30, -25, 85, -25},
  };
  for (const AngleCase& c : cases) {
    EXPECT_FLOAT_EQ(clampAngle(c.angle, c.min, c.max), c.expected)
        << c.angle << " [" << c.min << ", " << c.max << "]";
  }
}

TEST(DeltaAngle, ShortestSignedTurn) {
  struct Case {
    float a, b, expected;
  };
  // An exact half turn comes out as +180 from either side, so the range excludes -180; one degree
  // more, 181, flips to -179. Whole turns in the inputs drop out, as with 540 and -720.
  const std::vector<Case> cases = {{10, 30, 20},   {30, 10, -20}, {350, 10, 20}, {10, 350, -20},
                                   {0, 180, 180},  {180, 0, 180}, {0, 540, 180}, {-720, 45, 45},
                                   {90, 90, 0},    {0, 181, -179}};
  for (const Case& c : cases) {
    EXPECT_NEAR(deltaAngle(c.a, c.b), c.expected, 1e-4f) << c.a << " -> " << c.b;
  }
}

TEST(Repeat, WrapsIntoRange) {
  struct Case {
    float t, length, expected;
  };
  // Unlike std::fmod, a negative input wraps upwards (-1 in a length of 5 gives 4), and the length
  // itself wraps to 0.
  const std::vector<Case> cases = {{7, 5, 2}, {-1, 5, 4}, {5, 5, 0}, {2.5f, 5, 2.5f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(repeat(c.t, c.length), c.expected) << c.t << " mod " << c.length;
  }
}

TEST(DisplayedSeconds, RoundsHalfToEven) {
  struct Case {
    float seconds;
    int shown;
  };
  // Exact halves go to the even neighbour: 62.5 shows 62 and 63.5 shows 64. Adding 0.5 and cutting
  // off would show 63 for the first. Halves are exact in float, so these rows really do hit the
  // tie.
  const std::vector<Case> cases = {{62.5f, 62},  {63.5f, 64},   {0.5f, 0},    {1.5f, 2},
                                   {2.5f, 2},    {-0.5f, 0},    {-1.5f, -2},  {-2.5f, -2},
                                   {62.49f, 62}, {62.51f, 63},  {0.0f, 0},    {119.7f, 120}};
  for (const Case& c : cases) {
    EXPECT_EQ(displayedSeconds(c.seconds), c.shown) << c.seconds;
  }
}

}  // namespace
}  // namespace dt
