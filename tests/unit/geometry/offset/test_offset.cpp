// Offsetting closed outlines outward and inward, with the loop removal and the
// inward clean-up, checked on small worked outlines and on random convex ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "base/units.h"
#include "geometry/offset/offset.h"

namespace coppervent {
namespace {

using namespace offset_detail;
constexpr double pi = std::numbers::pi;

using GeometryOffset = ::testing::Test;

const TTolerances Tol = TolerancesForUnits(luMm);

TDPointList Offset(TDPointList points, double swell) {
  OffsetPolygon(points, swell, Tol);
  return points;
}

void ExpectNear(const TDPointList& actual, const std::vector<TDPoint>& expected, double tolerance) {
  ASSERT_EQ(actual.Count(), static_cast<int>(expected.size()));
  for (int i = 0; i < actual.Count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(actual[i].x, expected[i].x, tolerance);
    EXPECT_NEAR(actual[i].y, expected[i].y, tolerance);
  }
}

double DistanceToSegment(const TDPoint& p, const TDPoint& a, const TDPoint& b) {
  TDPoint closest;
  return p.DistanceToLine(a, b, closest);
}

double DistanceToInfiniteLine(const TDPoint& p, const TDPoint& a, const TDPoint& b) {
  const TDPoint d = b - a;
  return std::abs(d.Cross(p - a)) / d.Length();
}

// Every point at least d0 - Coarse from every edge of the ring and inside it.
void ExpectInsideAndClear(const TDPointList& shrunk, const TDPointList& ring, double d0) {
  const int n = ring.Count();
  for (int k = 0; k < shrunk.Count(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(shrunk[k].IsInPoly(ring, false, Tol));
    for (int e = 0; e < n; ++e)
      EXPECT_GE(DistanceToSegment(shrunk[k], ring[e], ring[(e + 1) % n]), d0 - Tol.Coarse) << "edge " << e;
  }
}

const TDPointList Square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST_F(GeometryOffset, SquareMovesByTheMitreWithEpsilonUnderTheRoot) {
  // 1 / sqrt(1 + 2e-6) of the distance per axis, not quite the whole of it.
  const double a = 0.999999;
  ExpectNear(Offset(Square, 1), {{-a, -a}, {10 + a, -a}, {10 + a, 10 + a}, {-a, 10 + a}}, 1e-9);
  ExpectNear(Offset({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1),
             {{-a, -a}, {-a, 10 + a}, {10 + a, 10 + a}, {10 + a, -a}}, 1e-9);
  ExpectNear(Offset(Square, -1), {{a, a}, {10 - a, a}, {10 - a, 10 - a}, {a, 10 - a}}, 1e-9);
  // A repeated closing point is skipped by the neighbour search and kept.
  ExpectNear(Offset({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 1),
             {{-a, -a}, {10 + a, -a}, {10 + a, 10 + a}, {-a, 10 + a}, {-a, -a}}, 1e-9);
}

TEST_F(GeometryOffset, WorkedOutlines) {
  struct Case {
    const char* name;
    TDPointList ring;
    double swell;
    std::vector<TDPoint> expected;
  };
  const TDPointList L{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
  const TDPointList U{{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}};
  const std::vector<Case> cases = {
      {"L outward", L, 1, {{-1, -1}, {11, -1}, {11, 5}, {5, 5}, {5, 11}, {-1, 11}}},
      // The right-angled inner corner keeps a single mitre point.
      {"L inward", L, -1, {{1, 1}, {9, 1}, {9, 3}, {3, 3}, {3, 9}, {1, 9}}},
      // The slot's mitres cross: the loop removal closes it.
      {"U closes its slot", U, 2.5, {{-2.5, -2.5}, {12.5, -2.5}, {12.5, 12.5}, {4.5, 12.5}, {-2.5, 12.5}}},
      {"U keeps its slot", U, 1, {{-1, -1}, {11, -1}, {11, 11}, {6, 11}, {6, 4}, {4, 4}, {4, 11}, {-1, 11}}},
      // The corner points pass through the square; no edge near their source is within reach.
      {"square shrunk past itself", Square, -100, {{100, 100}, {-90, 100}, {-90, -90}, {100, -90}}},
      // Two points enclose the segment between them: outward they move apart.
      {"two points outward", {{0, 0}, {10, 0}}, 1, {{-1, 0}, {11, 0}}},
      {"two points inward", {{0, 0}, {10, 0}}, -1, {{1, 0}, {9, 0}}},
      {"one point outward", {{1, 2}}, 1, {{1, 2}}},
      {"one point inward", {{1, 2}}, -1, {}},
      {"empty outward", {}, 1, {}},
      {"empty inward", {}, -1, {}},
      {"zero", L, 0, {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectNear(Offset(c.ring, c.swell), c.expected, 1e-4);
  }
  // Zero moves nothing at all.
  const TDPointList same = Offset(L, 0);
  for (int i = 0; i < L.Count(); ++i) {
    EXPECT_EQ(same[i].x, L[i].x);
    EXPECT_EQ(same[i].y, L[i].y);
  }
}

TEST_F(GeometryOffset, SquareShrunkByMoreThanHalfCollapses) {
  EXPECT_LT(Offset(Square, -6).Count(), 3);
}

TEST_F(GeometryOffset, SharpInnerNotchGetsAFivePointArcJoin) {
  const TDPointList notch{{0, 0}, {10, 0}, {10, 10}, {6, 10}, {5, 3}, {4, 10}, {0, 10}};
  const TDPointList shrunk = Offset(notch, -0.3);
  ASSERT_EQ(shrunk.Count(), 11);
  // Radius 0.3 around (5, 3), from the normal of the right edge to that of the
  // left edge, through the point straight below.
  const double first = std::atan2(-1.0, 7.0);
  const double last = std::atan2(-1.0, -7.0);
  const double mid = -pi / 2;
  const std::vector<double> angles{first, (first + mid) / 2, mid, (last + mid) / 2, last};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(shrunk[4 + k].x, 5 + 0.3 * std::cos(angles[k]), 1e-9);
    EXPECT_NEAR(shrunk[4 + k].y, 3 + 0.3 * std::sin(angles[k]), 1e-9);
  }
  EXPECT_NEAR(shrunk[4].x, 5.30, 0.005);
  EXPECT_NEAR(shrunk[4].y, 2.96, 0.005);
  ExpectInsideAndClear(shrunk, notch, 0.3);
}

TEST_F(GeometryOffset, SharpCornersSpikeUntilTheyBecomeNeedles) {
  // About 5.7 degrees: the mitre reaches about 30 along x.
  const TDPointList spike = Offset({{0, 0}, {10, 0}, {0, 1}}, 1);
  ASSERT_EQ(spike.Count(), 3);
  EXPECT_GT(spike[1].x, 29.5);
  EXPECT_LT(spike[1].x, 30.5);
  // About 0.57 degrees, below the needle limit: moved by the distance alone.
  const TDPoint tip(100, 0);
  const TDPointList needle = Offset({{0, 0}, tip, {0, 1}}, 1);
  ASSERT_EQ(needle.Count(), 3);
  EXPECT_NEAR(needle[1].Distance(tip), 1, 1e-12);
  EXPECT_GT(needle[1].x, 100);
}

TEST_F(GeometryOffset, CleanUpRepairsPointsThatCameTooClose) {
  // The arc join around (5, 1) would reach nearer than 1 to the bottom edge.
  const TDPointList V{{0, 0}, {10, 0}, {10, 10}, {5, 1}, {0, 10}};
  const TDPointList shrunk = Offset(V, -1);
  ASSERT_EQ(shrunk.Count(), 6);
  ExpectInsideAndClear(shrunk, V, 1);
  // The two pulled points sit on the band around the distance from the bottom edge.
  EXPECT_NEAR(shrunk[3].y, 1, Tol.Medium);
  EXPECT_NEAR(shrunk[4].y, 1, Tol.Medium);
}

TEST_F(GeometryOffset, CleanUpGivesUpOnAPointThatKeepsBouncing) {
  // Pulled off one edge, the bottom point of the notch lands too close to the
  // other one, for ever; after its sixteenth pull it is deleted instead.
  const TDPointList notched{{0, 0.1}, {0.04, 0.1}, {0.05, 0.03}, {0.06, 0.1}, {0.1, 0.1}, {0.1, 0}, {0, 0}};
  ExpectNear(Offset(notched, -0.05), {{0.046416865, -0.018662639}, {0.05, -0.02}, {0.053583135, -0.018662639}},
             1e-8);
}

TEST_F(GeometryOffset, CleanUpPullsAPointBackUpToSixteenTimes) {
  const double d0 = 1;
  auto ringWithPulls = [](int pulls) {
    return TRing{{{1, 1}, 0, 0}, {{9, 0.5}, 1, pulls}, {{9, 9}, 2, 0}, {{1, 9}, 3, 0}};
  };
  TRing pulled = ringWithPulls(15);
  CleanUpShrunkRing(pulled, Square, d0, Tol);
  ASSERT_EQ(pulled.size(), 4u);
  EXPECT_NEAR(pulled[1].Point.x, 9, 1e-12);
  EXPECT_NEAR(pulled[1].Point.y, d0, Tol.Medium);
  EXPECT_EQ(pulled[1].Pulls, 16);
  EXPECT_EQ(pulled[1].Source, 1);

  TRing worn = ringWithPulls(16);
  CleanUpShrunkRing(worn, Square, d0, Tol);
  ASSERT_EQ(worn.size(), 3u);
  EXPECT_EQ(worn[1].Source, 2);
}

std::vector<int> Sources(const TRing& R) {
  std::vector<int> sources;
  for (const TRingPoint& p : R) sources.push_back(p.Source);
  return sources;
}

TRing Tagged(const std::vector<TDPoint>& points) {
  TRing R;
  for (const TDPoint& p : points) R.push_back({p, static_cast<int>(R.size()), 10 * static_cast<int>(R.size())});
  return R;
}

TEST_F(GeometryOffset, LoopRemovalKeepsTheLongerPartWithItsTags) {
  // A small loop hanging below the bottom edge: the rest is kept.
  TRing ear = Tagged({{0, 0}, {6, 0}, {6, -1}, {4, -1}, {4, 0.5}, {10, 0.5}, {10, 10}, {0, 10}});
  RemoveLoops(ear, Tol);
  ASSERT_EQ(ear.size(), 6u);
  EXPECT_PRED3(Coincide, ear[1].Point, TDPoint(4, 0), Tol);  // the crossing takes the place of (6, 0)
  EXPECT_PRED3(Coincide, ear[2].Point, TDPoint(4, 0.5), Tol);
  EXPECT_EQ(Sources(ear), (std::vector<int>{0, 1, 4, 5, 6, 7}));
  EXPECT_EQ(ear[2].Pulls, 40);

  // A long loop below a short remainder: the loop is kept and starts at the crossing.
  TRing sack = Tagged({{0, 0.5}, {0, 0}, {6, 0}, {6, -10}, {4, -10}, {4, 0.5}});
  RemoveLoops(sack, Tol);
  ASSERT_EQ(sack.size(), 4u);
  EXPECT_PRED3(Coincide, sack[0].Point, TDPoint(4, 0), Tol);
  EXPECT_PRED3(Coincide, sack[1].Point, TDPoint(6, 0), Tol);
  EXPECT_PRED3(Coincide, sack[3].Point, TDPoint(4, -10), Tol);
  EXPECT_EQ(Sources(sack), (std::vector<int>{0, 2, 3, 4}));
  EXPECT_EQ(sack[1].Pulls, 20);
}

TEST_F(GeometryOffset, NeighbourSearchSkipsCoincidentPointsUpToItsLimit) {
  const TDPointList doubled{{0, 0}, {0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_PRED3(Coincide, PreviousNeighbour(doubled, 1, Tol), TDPoint(0, 10), Tol);
  EXPECT_PRED3(Coincide, NextNeighbour(doubled, 0, Tol), TDPoint(10, 0), Tol);
  EXPECT_PRED3(Coincide, NextNeighbour(doubled, 4, Tol), TDPoint(0, 0), Tol);

  TDPointList crowded(150, TDPoint(0, 0));
  crowded.Add({5, 5});
  EXPECT_PRED3(Coincide, NextNeighbour(crowded, 0, Tol), TDPoint(0, 0), Tol);   // gave up after 101 steps
  EXPECT_PRED3(Coincide, PreviousNeighbour(crowded, 0, Tol), TDPoint(5, 5), Tol);
  EXPECT_PRED3(Coincide, NextNeighbour(crowded, 60, Tol), TDPoint(5, 5), Tol);
}

TEST_F(GeometryOffset, CornerWithOneVanishedEdgeTurnsItsBisector) {
  // The next neighbour is never found, so W has no length and counts as parallel
  // to any direction: the mean of the two angles is not seen alike from both.
  TDPointList crowded(150, TDPoint(0, 0));
  crowded.Add({5, 5});
  const TCorner corner = CornerPoint(crowded, 0, 1, false, Tol);
  EXPECT_DOUBLE_EQ(corner.d, 1);
  EXPECT_DOUBLE_EQ(corner.phi, pi / 8 + pi / 2);
  EXPECT_NEAR(corner.Q.x, std::cos(5 * pi / 8), 1e-15);
  EXPECT_NEAR(corner.Q.y, std::sin(5 * pi / 8), 1e-15);
  EXPECT_TRUE(corner.MayLoop);
}

TEST_F(GeometryOffset, MitreDistance) {
  EXPECT_DOUBLE_EQ(MitreDistance(1, 2, Tol), 2);
  EXPECT_DOUBLE_EQ(MitreDistance(0.999, 2, Tol), 2);  // a needle
  EXPECT_DOUBLE_EQ(MitreDistance(0.998, 2, Tol), 2 / std::sqrt(0.001 + Tol.Epsilon));
  EXPECT_DOUBLE_EQ(MitreDistance(0, 1, Tol), 1 / std::sqrt(0.5 + Tol.Epsilon));
  EXPECT_DOUBLE_EQ(MitreDistance(-1, 1, Tol), 1 / std::sqrt(1 + Tol.Epsilon));
}

// A convex ring around the origin with every corner wider than 30 degrees, and
// the largest distance below a quarter of its inradius.
struct ConvexCase {
  TDPointList ring;
  double maxSwell = 0;
};

ConvexCase RandomConvex(std::mt19937& rng) {
  std::uniform_int_distribution<int> count(3, 12);
  std::uniform_real_distribution<double> unit(0, 1);
  for (;;) {
    const int n = count(rng);
    std::vector<double> angles;
    for (int i = 0; i < n; ++i) angles.push_back(2 * pi * unit(rng));
    std::sort(angles.begin(), angles.end());
    const double radius = 1 + 20 * unit(rng);
    const double stretch = 0.5 + unit(rng);
    const bool clockwise = unit(rng) < 0.5;
    ConvexCase c;
    for (int i = 0; i < n; ++i) {
      const double a = clockwise ? -angles[i] : angles[i];
      c.ring.Add({radius * stretch * std::cos(a), radius * std::sin(a)});
    }
    bool good = true;
    double inradius = 1e300;  // of the circle around the origin: a lower bound
    for (int i = 0; i < n && good; ++i) {
      const TDPoint& prev = c.ring[(i + n - 1) % n];
      const TDPoint& cur = c.ring[i];
      const TDPoint& next = c.ring[(i + 1) % n];
      if ((prev - cur).Length() < 0.01 || (next - cur).Length() < 0.01) good = false;
      if ((prev - cur).AngleCos(next - cur) > std::cos(pi / 6)) good = false;
      inradius = std::min(inradius, DistanceToInfiniteLine({0, 0}, cur, next));
    }
    if (!good || !TDPoint(0, 0).IsInPoly(c.ring, false, Tol)) continue;
    c.maxSwell = inradius / 4;
    return c;
  }
}

TEST_F(GeometryOffset, RandomConvexOutlinesKeepTheirDistance) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> unit(0.05, 1);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const ConvexCase c = RandomConvex(rng);
    const double s = c.maxSwell * unit(rng);
    const int n = c.ring.Count();

    const TDPointList grown = Offset(c.ring, s);
    ASSERT_EQ(grown.Count(), n);
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(DistanceToInfiniteLine(grown[i], c.ring[(i + n - 1) % n], c.ring[i]), s, 1e-4 * s);
      EXPECT_NEAR(DistanceToInfiniteLine(grown[i], c.ring[i], c.ring[(i + 1) % n]), s, 1e-4 * s);
      EXPECT_FALSE(grown[i].IsInPoly(c.ring, false, Tol));
    }

    const TDPointList shrunk = Offset(c.ring, -s);
    EXPECT_GE(shrunk.Count(), 3);
    ExpectInsideAndClear(shrunk, c.ring, s);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace coppervent
