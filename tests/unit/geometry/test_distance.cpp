// The distance kernels of the exposure check on cores whose nearest points are
// known by hand, and the even-odd test of a filled outline.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "geometry/distance.h"
#include "geometry/filled_outline.h"

namespace coppervent {
namespace {

// Angles in these tests are in radians, counted counter-clockwise from the positive x axis; a
// sweep is added to its start, so an arc from -Pi / 2 with sweep Pi passes through angle 0.
constexpr double Pi = std::numbers::pi;
const double Root2 = std::sqrt(2.0);

// An arc with the ends its piece would hold.
struct TArcWithEnds {
  TArc Arc;
  TDPoint A, B;
};

// The ends come from the arc's own At, not from hand-written coordinates, so A and B agree with
// the angles to rounding. The kernels take the ends beside the arc, and a pair that did not match
// would make the nearer-end cases meaningless.
TArcWithEnds MakeArc(TDPoint centre, double radius, double start, double sweep) {
  const TArc arc{centre, radius, start, sweep};
  return {arc, arc.At(start), arc.At(start + sweep)};
}

// Its ends are (Root2 / 2, Root2 / 2) and (-Root2 / 2, Root2 / 2), and its top is (0, 1); the
// cases below use these points as expected answers.
const TArcWithEnds UpperQuarter = MakeArc({0, 0}, 1, Pi / 4, Pi / 2);  // 45 to 135 degrees
// Both ends fall on (1, 0) to rounding. It serves as the counterpart of UpperQuarter: the same
// query can find its foot or crossing here when the quarter's sweep leaves it out.
const TArcWithEnds FullCircle = MakeArc({0, 0}, 1, 0, TwoPi);

void ExpectNear(const TDPoint& found, const TDPoint& expected) {
  EXPECT_NEAR(found.x, expected.x, 1e-12);
  EXPECT_NEAR(found.y, expected.y, 1e-12);
}

// Measure calls one kernel on fixed cores. P and Q must stay with the first and second core, as
// the cases that swap the cores have the same D and differ only in which point is which.
struct TCase {
  const char* What;
  std::function<void(TNear&)> Measure;
  double D;
  TDPoint P, Q;  // the first core's nearest point, then the second's
};

void ExpectNearest(const std::vector<TCase>& cases) {
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // A new TNear for each case, so that no case starts from the distance another one left behind.
    TNear near;
    c.Measure(near);
    EXPECT_NEAR(near.D, c.D, 1e-12);
    ExpectNear(near.P, c.P);
    ExpectNear(near.Q, c.Q);
  }
}

// The last argument says whether the point is the first core; with false the same distance comes
// back with P and Q exchanged. For (7, 4) the foot on the line, (7, 0), is past the end, so (4, 0)
// is nearest: 3 across, 4 up, 5 away. Seen from the centre, (1, -3) lies at about -72 degrees,
// outside 45 to 135, so the quarter answers with its right end while the full circle answers with
// the foot, sqrt(10) - 1 away.
TEST(ExposureDistance, PointToSegmentAndArc) {
  const TArcWithEnds& q = UpperQuarter;
  ExpectNearest({
      {"point above the middle of a segment",
       [](TNear& n) { PointToSegment(n, {1, 2}, {0, 0}, {4, 0}, true); }, 2, {1, 2}, {1, 0}},
      {"beyond an end the end is nearest", [](TNear& n) { PointToSegment(n, {7, 4}, {0, 0}, {4, 0}, true); },
       5, {7, 4}, {4, 0}},
      {"the point as the second core", [](TNear& n) { PointToSegment(n, {1, 2}, {0, 0}, {4, 0}, false); }, 2,
       {1, 0}, {1, 2}},
      {"a segment of no length is its point", [](TNear& n) { PointToSegment(n, {4, 5}, {1, 1}, {1, 1}, true); },
       5, {4, 5}, {1, 1}},
      {"the foot on the circle within the sweep",
       [&](TNear& n) { PointToArc(n, {0, 3}, q.Arc, q.A, q.B, true); }, 2, {0, 3}, {0, 1}},
      {"the foot outside the sweep leaves the nearer end",
       [&](TNear& n) { PointToArc(n, {1, -3}, q.Arc, q.A, q.B, true); },
       std::hypot(1 - Root2 / 2, 3 + Root2 / 2), {1, -3}, {Root2 / 2, Root2 / 2}},
      {"the same point over a full circle",
       [&](TNear& n) { PointToArc(n, {1, -3}, FullCircle.Arc, FullCircle.A, FullCircle.B, true); },
       std::sqrt(10.0) - 1, {1, -3}, TDPoint(1, -3) / std::sqrt(10.0)},
      {"the arc as the first core", [&](TNear& n) { PointToArc(n, {0, 3}, q.Arc, q.A, q.B, false); }, 2, {0, 1},
       {0, 3}},
  });
}

// Crossing or touching segments must give distance 0 with P and Q both at the common point. In the
// parallel case every point of the second segment is 3 away; the expected pair fixes which one is
// reported, the second segment's first end (1, 3) over its foot (1, 0). The segment of no length
// checks that a zero direction does not spoil the result.
TEST(ExposureDistance, SegmentToSegment) {
  ExpectNearest({
      {"parallel, the nearer end's foot", [](TNear& n) { SegmentToSegment(n, {0, 0}, {4, 0}, {1, 3}, {3, 3}); },
       3, {1, 0}, {1, 3}},
      {"an end of the second over the first's inside",
       [](TNear& n) { SegmentToSegment(n, {0, 0}, {4, 0}, {2, 1}, {6, 5}); }, 1, {2, 0}, {2, 1}},
      {"crossing", [](TNear& n) { SegmentToSegment(n, {0, 0}, {4, 4}, {0, 4}, {4, 0}); }, 0, {2, 2}, {2, 2}},
      {"crossing the other way round, off the middle",
       [](TNear& n) { SegmentToSegment(n, {0, 0}, {4, 0}, {1, -1}, {1, 3}); }, 0, {1, 0}, {1, 0}},
      {"an end on the other", [](TNear& n) { SegmentToSegment(n, {0, 0}, {4, 0}, {2, 0}, {2, 3}); }, 0, {2, 0},
       {2, 0}},
      {"collinear and apart", [](TNear& n) { SegmentToSegment(n, {0, 0}, {1, 0}, {3, 0}, {5, 0}); }, 2, {1, 0},
       {3, 0}},
      {"one of no length", [](TNear& n) { SegmentToSegment(n, {1, 1}, {1, 1}, {0, 0}, {4, 0}); }, 1, {1, 1},
       {1, 0}},
  });
}

// The last argument is true when the segment is the first core. The segment at x = 0.3 meets the
// circle at y = -sqrt(0.91), about -0.954, below the quarter's sweep: that crossing must be
// refused, leaving the segment's end (0.3, -0.5) and the arc's right end, about 1.27 apart. Over
// the full circle the same crossing counts and the distance is 0. The last case starts inside the
// circle, where the gap is the radius less the distance from the centre, 1 - 0.25.
TEST(ExposureDistance, SegmentToArc) {
  const TArcWithEnds& q = UpperQuarter;
  ExpectNearest({
      {"the foot of the centre on the segment",
       [&](TNear& n) { SegmentToArc(n, {-2, 2}, {2, 2}, q.Arc, q.A, q.B, true); }, 1, {0, 2}, {0, 1}},
      {"the arc first", [&](TNear& n) { SegmentToArc(n, {-2, 2}, {2, 2}, q.Arc, q.A, q.B, false); }, 1, {0, 1},
       {0, 2}},
      {"an end of the arc to the segment's inside",
       [&](TNear& n) { SegmentToArc(n, {2, -2}, {2, 2}, q.Arc, q.A, q.B, true); }, 2 - Root2 / 2,
       {2, Root2 / 2}, {Root2 / 2, Root2 / 2}},
      {"crossing the circle within the sweep",
       [&](TNear& n) { SegmentToArc(n, {0, 0}, {0, 2}, q.Arc, q.A, q.B, true); }, 0, {0, 1}, {0, 1}},
      {"crossing the circle outside the sweep",
       [&](TNear& n) { SegmentToArc(n, {0.3, -0.5}, {0.3, -2}, q.Arc, q.A, q.B, true); },
       std::hypot(Root2 / 2 - 0.3, 0.5 + Root2 / 2), {0.3, -0.5}, {Root2 / 2, Root2 / 2}},
      {"the same segment across a full circle",
       [&](TNear& n) { SegmentToArc(n, {0.3, -0.5}, {0.3, -2}, FullCircle.Arc, FullCircle.A, FullCircle.B, true); },
       0, {0.3, -std::sqrt(0.91)}, {0.3, -std::sqrt(0.91)}},
      {"a segment of no length inside the circle",
       [&](TNear& n) { SegmentToArc(n, {0, 0.25}, {0, 0.25}, q.Arc, q.A, q.B, true); }, 0.75, {0, 0.25},
       {0, 1}},
  });
}

TEST(ExposureDistance, ArcToArc) {
  // The arcs that the cases pair up: right and left are half circles bulging towards each other,
  // so (1, 0) and (3, 0) face. lowerRight runs from (4, -1) to (5, 0), away from right, so its end
  // (4, -1) is nearest: sqrt(17) from the origin, less the radius 1. outerApart starts at (-2, 0)
  // and shares no direction with inner, so only ends can be nearest, (0, 1) to (-2, 0).
  const TArcWithEnds right = MakeArc({0, 0}, 1, -Pi / 2, Pi);
  const TArcWithEnds left = MakeArc({4, 0}, 1, Pi / 2, Pi);
  const TArcWithEnds lowerRight = MakeArc({4, 0}, 1, -Pi / 2, Pi / 2);
  const TArcWithEnds besideCircle = MakeArc({1, 0}, 1, 0, TwoPi);
  const TArcWithEnds inner = MakeArc({0, 0}, 1, 0, Pi / 2);
  const TArcWithEnds outerApart = MakeArc({0, 0}, 2, Pi, Pi / 4);
  const TArcWithEnds& f = FullCircle;
  ExpectNearest({
      {"facing on the line of the centres",
       [&](TNear& n) { ArcToArc(n, right.Arc, right.A, right.B, left.Arc, left.A, left.B); }, 2, {1, 0}, {3, 0}},
      {"the second turned away: its end over the first's inside",
       [&](TNear& n) { ArcToArc(n, right.Arc, right.A, right.B, lowerRight.Arc, lowerRight.A, lowerRight.B); },
       std::sqrt(17.0) - 1, TDPoint(4, -1) / std::sqrt(17.0), {4, -1}},
      {"crossing full circles",
       [&](TNear& n) { ArcToArc(n, f.Arc, f.A, f.B, besideCircle.Arc, besideCircle.A, besideCircle.B); }, 0,
       {0.5, std::sqrt(3.0) / 2}, {0.5, std::sqrt(3.0) / 2}},
      {"concentric, sweeps apart: the nearest ends",
       [&](TNear& n) { ArcToArc(n, inner.Arc, inner.A, inner.B, outerApart.Arc, outerApart.A, outerApart.B); },
       std::sqrt(5.0), {0, 1}, {-2, 0}},
  });

  // Concentric with sweeps overlapping: the radii apart all along the
  // overlap, wherever the pair is taken.
  const TArcWithEnds outerOverlapping = MakeArc({0, 0}, 2, Pi / 4, Pi / 2);
  TNear near;
  ArcToArc(near, inner.Arc, inner.A, inner.B, outerOverlapping.Arc, outerOverlapping.A, outerOverlapping.B);
  EXPECT_NEAR(near.D, 1, 1e-12);
  EXPECT_NEAR(Norm(near.P), 1, 1e-12);
  EXPECT_NEAR(Norm(near.Q), 2, 1e-12);
  // With P at 1 and Q at 2 from the common centre, a gap of exactly 1 is possible only if both lie
  // on the same ray, so this also checks that the pair shares a direction.
  EXPECT_NEAR(Norm(near.Q - near.P), 1, 1e-12);
  // The overlap runs from 45 to 90 degrees; a pair below 45 would lie on inner but outside the
  // outer arc's sweep.
  EXPECT_GE(std::atan2(near.P.y, near.P.x), Pi / 4 - 1e-12);
}

// The ring's edges cut into `parts` pieces each: more points, finer bands.
std::vector<TDPoint> Subdivided(const std::vector<TDPoint>& ring, int parts) {
  // k starts at 0, so each original corner is kept and the following corner is left to the next
  // edge; the modulo closes the ring. The shape is unchanged: the 8 corners below become 24 points
  // for 3 parts and 400 for 50.
  std::vector<TDPoint> out;
  for (size_t i = 0; i < ring.size(); ++i) {
    const TDPoint& a = ring[i];
    const TDPoint& b = ring[(i + 1) % ring.size()];
    for (int k = 0; k < parts; ++k) out.push_back(a + (b - a) * (static_cast<double>(k) / parts));
  }
  return out;
}

TEST(ExposureDistance, InsideARingWithANotchWhetherScannedOrIndexed) {
  // A 10 x 10 square with a slot 2 wide cut down from the top to y = 4.
  const std::vector<TDPoint> notched{{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 4}, {4, 4}, {4, 10}, {0, 10}};
  // Borders count as outside here, which the grid never puts to the test. The points on the slot's
  // heights lie off the border too, but a ray from them runs along the floor or through corners,
  // where a crossing is easily counted twice or missed. With 50 parts the outer sides also have
  // points at y = 4 and y = 5.
  auto truth = [](const TDPoint& p) {
    const bool inSquare = p.x > 0 && p.x < 10 && p.y > 0 && p.y < 10;
    const bool inSlot = p.x > 4 && p.x < 6 && p.y > 4;
    return inSquare && !inSlot;
  };
  for (const int parts : {1, 3, 50}) {
    const TFilled filled(Subdivided(notched, parts));
    // A grid whose lines miss the outline's by a hundredth at least.
    for (int i = 0; i < 30; ++i) {
      for (int j = 0; j < 30; ++j) {
        const TDPoint p(-0.5 + 0.37 * i, -0.5 + 0.37 * j);
        EXPECT_EQ(filled.Inside(p), truth(p)) << parts << " parts, " << p.x << ", " << p.y;
      }
    }
    // On the heights of the slot's floor and of its corners.
    for (const TDPoint& p : {TDPoint(2, 4), TDPoint(8, 4), TDPoint(2, 5), TDPoint(5, 5), TDPoint(5, 4.5)})
      EXPECT_EQ(filled.Inside(p), truth(p)) << parts << " parts, " << p.x << ", " << p.y;
  }
}

// A comb of upright teeth: a ray across it crosses every tooth, one along a
// tooth crosses two edges. The index must answer as a scan of every edge does.
TEST(ExposureDistance, AnIndexedOutlineAnswersAsAScanOfEveryEdge) {
  // The spine is 1 high and the teeth reach up to y = 10. Each of the 50 flat-topped teeth is
  // upright on its left and slanted on its right, so where a ray crosses depends on its height.
  std::vector<TDPoint> comb{{0, 0}, {100, 0}};
  for (int t = 49; t >= 0; --t) {
    comb.push_back({2.0 * t + 1.5, 10});
    comb.push_back({2.0 * t + 1.0, 10});
    comb.push_back({2.0 * t + 1.0, 1});
    comb.push_back({2.0 * t + 0.5, 1});
  }
  comb.push_back({0, 10});  // a last, wider tooth on the left edge
  // The plain even-odd rule. An edge counts only if exactly one end is above the ray, so a corner
  // shared by two edges is not counted twice, and a level edge never gets as far as the division
  // by its height.
  auto scanInside = [&](const TDPoint& p) {
    bool inside = false;
    for (size_t i = 0; i < comb.size(); ++i) {
      const TDPoint& a = comb[i];
      const TDPoint& b = comb[(i + 1) % comb.size()];
      if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
    }
    return inside;
  };
  auto scanDistance = [&](const TDPoint& p) {
    double least = 1e300;
    for (size_t i = 0; i < comb.size(); ++i)
      least = std::min(least, Norm(ClosestOnSegment(p, comb[i], comb[(i + 1) % comb.size()]) - p));
    return least;
  };
  const TFilled filled(comb);
  ASSERT_GE(comb.size(), 64u) << "large enough to be indexed";
  // A fixed seed gives the same numbers on each run, so a failure can be repeated. The unsigned
  // product wraps by definition, and next returns values from 0 up to, but not including, 1 in
  // steps of 0.00001.
  unsigned seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) % 100000) / 100000.0;
  };
  for (int k = 0; k < 2000; ++k) {
    // The points spread over the comb and a margin of 1 on each side, so outside points are tried
    // as well.
    const TDPoint p(-1 + 102 * next(), -1 + 12 * next());
    ASSERT_EQ(filled.Inside(p), scanInside(p)) << p.x << ", " << p.y;
    // Equality is exact: the index may choose which edges to measure but must not measure them
    // differently. A change in the arithmetic of DistanceToOutline can fail here even if it is
    // right to rounding.
    ASSERT_EQ(filled.DistanceToOutline(p), scanDistance(p)) << p.x << ", " << p.y;
  }
}

// Rings with no height or no width. (5, 0) and (0, 0) lie on the level ring itself and still count
// as outside; beside the upright one, (1, 5) and (-1, 5) are at the height of its middle points,
// where the ray meets corners.
TEST(ExposureDistance, AFlatRingHoldsNothing) {
  const TFilled level({{0, 0}, {5, 0}, {10, 0}, {5, 0}});
  const TFilled upright({{0, 0}, {0, 5}, {0, 10}, {0, 5}});
  for (const TDPoint& p : {TDPoint(5, 0), TDPoint(0, 0), TDPoint(5, 1), TDPoint(5, -1)})
    EXPECT_FALSE(level.Inside(p)) << p.x << ", " << p.y;
  for (const TDPoint& p : {TDPoint(1, 5), TDPoint(-1, 5), TDPoint(0, 12)})
    EXPECT_FALSE(upright.Inside(p)) << p.x << ", " << p.y;
}

}  // namespace
}  // namespace coppervent
