/*
 * Checks the point, segment and polygon primitives, and the tolerances they take, against values
 * worked out by hand. The tests share only a fixture holding the millimetre tolerances, made anew
 * for each test, so they can run in any order. Results that come out exact are compared with
 * EXPECT_EQ and many of the rounded ones with EXPECT_DOUBLE_EQ. Much of the weight is on
 * degenerate input: zero vectors, segments of no length, parallel lines, lists of fewer than three
 * points and NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "base/errors.h"
#include "base/units.h"
#include "geometry/point.h"

using namespace coppervent;

namespace {

constexpr double pi = std::numbers::pi;

class Primitives : public ::testing::Test {
protected:
  const TTolerances Tol = TolerancesForUnits(luMm);
};

// With y upwards the default order is counter-clockwise and has a positive signed area, 100; the
// clockwise one gives -100.
TDPointList Square(bool clockwise) {
  if (clockwise) return {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  return {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
}

}  // namespace

// The expected values repeat the conversion step by step, divide by 25.4 and then, for mils,
// multiply by 1000, because EXPECT_EQ allows no difference in the last digit.
TEST_F(Primitives, TolerancesAlwaysConvertFromMillimetres) {
  const TTolerances mil = TolerancesForUnits(luMil);
  EXPECT_EQ(mil.Epsilon, 0.000001 / 25.4 * 1000);
  EXPECT_EQ(mil.Medium, 1.0 / 3000 / 25.4 * 1000);
  const TTolerances inch = TolerancesForUnits(luInch);
  EXPECT_EQ(inch.Coarse, 1.0 / 300 / 25.4);
  EXPECT_EQ(inch.Medium, 1.0 / 3000 / 25.4);
  const TTolerances mm = TolerancesForUnits(luMm);
  EXPECT_EQ(mm.Epsilon, 0.000001);
  EXPECT_EQ(mm.Medium, 1.0 / 3000);
  // Millimetres unless told otherwise.
  const TTolerances unset;
  EXPECT_EQ(unset.Epsilon, mm.Epsilon);
  EXPECT_EQ(unset.Coarse, mm.Coarse);
  EXPECT_EQ(unset.Medium, mm.Medium);
}

TEST_F(Primitives, PointsCoincideWithinEpsilonOfTheirUnitAndNeverWithNaN) {
  const TDPoint a(1, 1);
  const TDPoint b(1 + Tol.Epsilon / 2, 1 - Tol.Epsilon / 2);
  EXPECT_TRUE(Coincide(a, b, Tol));
  // The points differ by half a millimetre epsilon, 5e-7, in each coordinate; the inch epsilon is
  // only about 3.9e-8, so the same numbers no longer coincide.
  EXPECT_FALSE(Coincide(a, b, TolerancesForUnits(luInch)));
  EXPECT_FALSE(Coincide(a, TDPoint(1 + 2 * Tol.Epsilon, 1), Tol));
  const TDPoint n(std::numeric_limits<double>::quiet_NaN(), 1);
  EXPECT_FALSE(Coincide(a, n, Tol));
}

TEST_F(Primitives, NormalizeAngleCosAndLength) {
  TDPoint zero(0, 0);
  // A zero vector has no direction and must stay zero, where dividing by its length would give
  // NaN.
  zero.Normalize(Tol);
  EXPECT_EQ(zero.x, 0);
  EXPECT_EQ(zero.y, 0);
  TDPoint p(3, 4);
  const TDPoint n = p.Normalized(Tol);
  EXPECT_DOUBLE_EQ(n.x, 0.6);
  EXPECT_DOUBLE_EQ(n.y, 0.8);
  EXPECT_EQ(p.x, 3);
  p.Normalize(Tol);
  EXPECT_DOUBLE_EQ(p.y, 0.8);

  // Against a zero vector the cosine is defined as 1, as if the directions agreed, not NaN.
  EXPECT_EQ(TDPoint(1, 0).AngleCos(TDPoint(0, 0)), 1);
  EXPECT_EQ(TDPoint(1, 0).AngleCos(TDPoint(-2, 0)), -1);
  EXPECT_EQ(TDPoint(1, 0).AngleCos(TDPoint(0, 5)), 0);

  EXPECT_EQ(TDPoint(3, 4).Length(), 5);
  // Squaring 1e300 directly would overflow to infinity, so Length has to scale or use something
  // like hypot.
  EXPECT_EQ(TDPoint(1e300, 1e300).Length(), 1e300 * std::sqrt(2.0));  // no overflow
  EXPECT_EQ(TDPoint(0, 0).Length(), 0);
}

// Distance is to the segment, not the endless line: (12, 0) lies on the line but is 2 from the end
// (10, 0), and (-3, 4) is 5 from (0, 0). The nearest point comes back in closest, also for a
// segment of no length.
TEST_F(Primitives, DistanceToLine) {
  TDPoint closest;
  EXPECT_EQ(TDPoint(5, 3).DistanceToLine({0, 0}, {10, 0}, closest), 3);
  EXPECT_EQ(closest.x, 5);
  EXPECT_EQ(closest.y, 0);
  EXPECT_EQ(TDPoint(12, 0).DistanceToLine({0, 0}, {10, 0}, closest), 2);
  EXPECT_EQ(closest.x, 10);
  EXPECT_EQ(TDPoint(-3, 4).DistanceToLine({0, 0}, {10, 0}, closest), 5);
  EXPECT_EQ(closest.x, 0);
  EXPECT_DOUBLE_EQ(TDPoint(-1, 1).DistanceToLine({0, 0}, {0, 0}, closest), std::sqrt(2.0));
  EXPECT_EQ(closest.x, 0);
  EXPECT_EQ(closest.y, 0);
}

TEST_F(Primitives, IsOnLineIncludesBothEndsWithoutTolerance) {
  EXPECT_TRUE(TDPoint(5, 0).IsOnLine({0, 0}, {10, 0}, Tol));
  EXPECT_TRUE(TDPoint(10, 0).IsOnLine({0, 0}, {10, 0}, Tol));
  EXPECT_TRUE(TDPoint(0, 0).IsOnLine({0, 0}, {10, 0}, Tol));
  // The cross product is 0 here, so only the check against the segment's extent can reject the
  // point.
  EXPECT_FALSE(TDPoint(10.001, 0).IsOnLine({0, 0}, {10, 0}, Tol));
  EXPECT_FALSE(TDPoint(-0.001, 0).IsOnLine({0, 0}, {10, 0}, Tol));
  EXPECT_FALSE(TDPoint(5, 0.001).IsOnLine({0, 0}, {10, 0}, Tol));
  // The tolerance bounds the cross product, so it is stricter on long segments.
  EXPECT_TRUE(TDPoint(0.5, 1e-6).IsOnLine({0, 0}, {1, 0}, Tol));
  // The cross product is 1000 * 1e-6 = 1e-3, far over the epsilon of 1e-6; on the unit segment
  // above it is 1e-6 itself, which still passes.
  EXPECT_FALSE(TDPoint(500, 1e-6).IsOnLine({0, 0}, {1000, 0}, Tol));
}

TEST_F(Primitives, IsInPolyInBothOrientations) {
  for (bool clockwise : {false, true}) {
    const TDPointList sq = Square(clockwise);
    EXPECT_TRUE(TDPoint(5, 5).IsInPoly(sq, false, Tol)) << clockwise;
    EXPECT_FALSE(TDPoint(15, 5).IsInPoly(sq, false, Tol)) << clockwise;
    EXPECT_FALSE(TDPoint(5, -0.5).IsInPoly(sq, false, Tol)) << clockwise;
    // With the second argument true, corners belong to the polygon, even from half an epsilon
    // outside.
    EXPECT_TRUE(TDPoint(0, 0).IsInPoly(sq, true, Tol)) << clockwise;
    EXPECT_TRUE(TDPoint(10 + Tol.Epsilon / 2, 10).IsInPoly(sq, true, Tol)) << clockwise;
  }
  TDPointList closed = Square(false);
  closed.Add({0, 0});
  EXPECT_TRUE(TDPoint(5, 5).IsInPoly(closed, false, Tol));
  const TDPointList two{{0, 0}, {10, 0}};
  // Fewer than three points enclose nothing, so even a listed corner is refused with borders
  // included.
  EXPECT_FALSE(TDPoint(0, 0).IsInPoly(two, true, Tol));
  EXPECT_FALSE(TDPoint(5, 0).IsInPoly(two, false, Tol));
  // A notch: the point inside the notch is outside the polygon.
  const TDPointList u{{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}};
  EXPECT_FALSE(TDPoint(5, 6).IsInPoly(u, false, Tol));
  EXPECT_TRUE(TDPoint(5, 2).IsInPoly(u, false, Tol));
  EXPECT_TRUE(TDPoint(1, 8).IsInPoly(u, false, Tol));
}

TEST_F(Primitives, LineIntersection) {
  TDPoint X;
  EXPECT_TRUE(LineIntersection({0, 0}, {10, 10}, {0, 10}, {10, 0}, X, Tol));
  EXPECT_DOUBLE_EQ(X.x, 5);
  EXPECT_DOUBLE_EQ(X.y, 5);
  EXPECT_TRUE(LineIntersection({0, 0}, {10, 0}, {10, 0}, {10, 5}, X, Tol));
  EXPECT_DOUBLE_EQ(X.x, 10);
  EXPECT_DOUBLE_EQ(X.y, 0);
  // False means the segments do not meet, yet X still holds the crossing of their lines: (2.5,
  // 2.5) is beyond the first segment's end (1, 1). For parallel lines X is set to infinity, so it
  // must not be used without a check.
  EXPECT_FALSE(LineIntersection({0, 0}, {1, 1}, {5, 0}, {0, 5}, X, Tol));
  EXPECT_DOUBLE_EQ(X.x, 2.5);
  EXPECT_DOUBLE_EQ(X.y, 2.5);
  EXPECT_FALSE(LineIntersection({0, 0}, {10, 0}, {0, 1}, {10, 1}, X, Tol));
  EXPECT_EQ(X.x, std::numeric_limits<double>::infinity());
  EXPECT_EQ(X.y, std::numeric_limits<double>::infinity());
  EXPECT_FALSE(LineIntersection({0, 0}, {10, 0}, {5, 0}, {15, 0}, X, Tol));  // collinear overlap
}

// b is moved by whole turns until it is within half a turn of a. With a = 0, 5 pi loses two turns
// and becomes pi, while -5 pi becomes -pi: exactly half a turn is accepted on either side.
TEST_F(Primitives, AlignAngle) {
  const struct {
    double a, b, expected;
  } cases[] = {{0, 3 * pi / 2, 3 * pi / 2 - 2 * pi},
               {0, pi, pi},
               {0, 5 * pi, 5 * pi - 2 * pi * 2},
               {0, -5 * pi, -5 * pi + 2 * pi * 2},
               {1, 1.5, 1.5},
               {pi, -pi + 0.1, -pi + 0.1 + 2 * pi}};
  for (const auto& c : cases) {
    double b = c.b;
    AlignAngle(c.a, b);
    EXPECT_DOUBLE_EQ(b, c.expected) << c.a << " " << c.b;
  }
}

TEST_F(Primitives, PointOperators) {
  const TDPoint a(1, 2), b(3, 5);
  EXPECT_EQ((a + b).x, 4);
  EXPECT_EQ((b - a).y, 3);
  EXPECT_EQ((a * 2).y, 4);
  EXPECT_EQ((2 * a).x, 2);
  EXPECT_EQ((b / 2).x, 1.5);
  EXPECT_EQ(a.Dot(b), 13);
  EXPECT_EQ(a.Cross(b), -1);
  EXPECT_EQ(a.MidPoint(b).x, 2);
  EXPECT_EQ(a.MidPoint(b).y, 3.5);
  EXPECT_EQ(a.Distance(TDPoint(4, 6)), 5);
  TDPoint c(1, 1);
  c.Offset(2, -3);
  EXPECT_EQ(c.x, 3);
  EXPECT_EQ(c.y, -2);
}

TEST_F(Primitives, SignedArea) {
  EXPECT_EQ(Square(false).SignedArea(Tol), 100);
  EXPECT_EQ(Square(true).SignedArea(Tol), -100);
  TDPointList closed{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  EXPECT_EQ(closed.SignedArea(Tol), 1);
  EXPECT_EQ(closed.Count(), 5);
  TDPointList open{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  EXPECT_EQ(open.SignedArea(Tol), 1);
  EXPECT_EQ(open.Count(), 4);  // closing the ring happens on a copy
  // Fewer than three points give NaN, not 0, which keeps them apart from a real but flat ring such
  // as the collinear one below.
  EXPECT_TRUE(std::isnan(TDPointList{{0, 0}, {1, 0}}.SignedArea(Tol)));
  EXPECT_TRUE(std::isnan(TDPointList{{0, 0}}.SignedArea(Tol)));
  EXPECT_TRUE(std::isnan(TDPointList{}.SignedArea(Tol)));
  // The outer parentheses keep the macro from splitting its argument at the commas inside the
  // braces.
  EXPECT_EQ((TDPointList{{0, 0}, {1, 1}, {2, 2}}.SignedArea(Tol)), 0);
}

TEST_F(Primitives, PointListAssignCopiesAndItemChecksTheIndex) {
  TDPointList source{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
  TDPointList copy{{9, 9}};
  copy.Assign(source);
  ASSERT_EQ(copy.Count(), 5);
  // Writing to the copy must leave source alone, so Assign may not share the points; it also drops
  // what the list held before, here (9, 9).
  copy[0].x = 7;
  EXPECT_EQ(source[0].x, 1);
  copy.Assign(TDPointList{});
  EXPECT_EQ(copy.Count(), 0);
  EXPECT_THROW(source.Item(5), EListIndexError);
  EXPECT_THROW(source.Item(-1), EListIndexError);
  EXPECT_EQ(source.Item(4).y, 5);
}
