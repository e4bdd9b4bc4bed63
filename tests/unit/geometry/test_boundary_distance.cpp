// Whether rings keep close to one another, against the plain answer: every
// vertex and edge middle measured against every edge.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/boundary_distance.h"
#include "geometry/offset/offset.h"

namespace coppervent {
namespace {

// The modulo closes the ring, joining the last vertex to the first. An empty ring has no edge and
// gives false, a single point is measured as an edge of zero length, and a distance exactly at the
// limit counts as near.
bool NearAnyEdge(const TDPoint& p, const TDPointList& ring, double distance) {
  for (size_t i = 0; i < ring.size(); ++i)
    if (offset_detail::DistanceToEdge(p, ring[i], ring[(i + 1) % ring.size()]) <= distance) return true;
  return false;
}

// One-way: `from` is sampled against `to`, so swapping them can change the answer. An empty `from`
// gives true.
bool PlainStayWithin(const TDPointList& from, const TDPointList& to, double distance) {
  for (size_t i = 0; i < from.size(); ++i)
    if (!NearAnyEdge(from[i], to, distance) || !NearAnyEdge(from[i].MidPoint(from[(i + 1) % from.size()]), to, distance))
      return false;
  return true;
}

// A wavy circle: many short edges along a long ring, the outline the grid
// must not crowd into few cells; with a few long spokes across it.
TDPointList Wavy(int n, double radius, double wave, double phase, bool spokes) {
  TDPointList ring;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * M_PI * i / n;
    // With spokes, every (n / 4)th vertex is pulled in by 0.9 of the radius: for n = 400 and
    // radius 30, vertices 0, 100, 200 and 300 drop to about 3. So n must be at least 4 there, or
    // the modulo divides by zero.
    const double r = radius + wave * std::sin(40 * t + phase) + (spokes && i % (n / 4) == 0 ? -radius * 0.9 : 0);
    ring.push_back({r * std::cos(t), r * std::sin(t)});
  }
  return ring;
}

TEST(BoundaryDistance, AgreesWithThePlainScanOnWavyRingsRandomRingsAndLongEdges) {
  // The fixed seed repeats the same random rings on each run, so a failing round can be
  // reproduced.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-50, 50);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    TDPointList a, b;
    if (round % 2 == 0) {
      a = Wavy(400 + 50 * round, 30, 0.5, 0, round % 4 == 0);
      b = Wavy(300 + 70 * round, 30, 0.5, 0.01 * round, false);
    } else {
      for (int i = 0; i < 12 + round; ++i) a.push_back({coordinate(random), coordinate(random)});
      for (int i = 0; i < 3 + round / 4; ++i) b.push_back({coordinate(random), coordinate(random)});
    }
    for (const double distance : {1e-6, 0.05, 0.4, 3.0, 40.0}) {
      SCOPED_TRACE(distance);
      EXPECT_EQ(RingsStayWithin({&a}, {&b}, distance), PlainStayWithin(a, b, distance));
      EXPECT_EQ(RingsStayWithin({&b}, {&a}, distance), PlainStayWithin(b, a, distance));
    }
  }
}

TEST(BoundaryDistance, FarOffAndDegenerateRings) {
  const TDPointList far{{1e12, 1e12}, {1e12 + 1, 1e12}, {1e12 + 1, 1e12 + 1}};
  // Doubles near 1e12 lie about 0.00012 apart, so 1.0001 is rounded to that grid, still well
  // within the 1e-3 allowed.
  const TDPointList near{{1e12, 1e12}, {1e12 + 1, 1e12}, {1e12 + 1, 1e12 + 1.0001}};
  const TDPointList point{{0, 0}};
  const TDPointList none;
  EXPECT_TRUE(RingsStayWithin({&far}, {&near}, 1e-3));
  EXPECT_FALSE(RingsStayWithin({&point}, {&far}, 1));
  EXPECT_FALSE(RingsStayWithin({&point}, {&none}, 1));
  EXPECT_TRUE(RingsStayWithin({&none}, {&point}, 1));
  EXPECT_TRUE(RingsStayWithin({&point}, {&point}, 0));
}

}  // namespace
}  // namespace coppervent
