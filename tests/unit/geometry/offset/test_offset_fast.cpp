// The indexed side test and loop removal against the plain scans, which are
// the reference: on many random outlines, self-crossing ones included, every
// answer and every coordinate must be the same, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/units.h"
#include "geometry/offset/offset.h"
#include "geometry/offset/offset_loop_index.h"
#include "geometry/offset/offset_side_index.h"

namespace coppervent {
namespace {

using namespace offset_detail;
constexpr double pi = std::numbers::pi;

class OffsetIndexed : public ::testing::TestWithParam<int> {
protected:
  const TTolerances Tol = TolerancesForUnits(GetParam());
};

// ---- outlines -------------------------------------------------------------

using TRandom = std::mt19937_64;

double Uniform(TRandom& random, double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }
int Between(TRandom& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

// Spikes of random depth around a centre: long, thin edges that cross when moved.
TDPointList Star(TRandom& random, int n) {
  TDPointList ring;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * pi * (k + Uniform(random, 0, 0.8)) / n;
    const double r = k % 2 ? Uniform(random, 2, 10) : Uniform(random, 0.2, 3);
    ring.Add({r * std::cos(a), r * std::sin(a)});
  }
  return ring;
}

// Teeth over a straight base; a swell beyond half a tooth closes the gaps.
TDPointList ZigZag(TRandom& random, int teeth) {
  TDPointList ring;
  const double width = Uniform(random, 0.2, 2);
  for (int k = 0; k <= teeth; ++k) {
    ring.Add({k * width, 0});
    if (k < teeth) ring.Add({(k + 0.5) * width, Uniform(random, 1, 5)});
  }
  ring.Add({teeth * width, -1});
  ring.Add({0, -1});
  return ring;
}

// A wandering ring that crosses itself everywhere. On an integer grid, edges
// run along each other, end on each other and repeat points: the cases of the
// on-line tests. There, some steps end a quarter Epsilon off the grid point:
// the on-line test of such a short edge accepts points whole units away.
TDPointList RandomWalk(TRandom& random, int n, bool onGrid, const TTolerances& tol) {
  TDPointList ring;
  TDPoint p{0, 0};
  for (int k = 0; k < n; ++k) {
    ring.Add(p);
    if (onGrid && Between(random, 0, 9) == 0) ring.Add(p + TDPoint(tol.Epsilon / 4, k % 2 ? tol.Epsilon / 4 : 0));
    if (onGrid)
      p = p + TDPoint(Between(random, -3, 3), Between(random, -3, 3));
    else
      p = p + TDPoint(Uniform(random, -3, 3), Uniform(random, -3, 3));
  }
  return ring;
}

// Fine arc-like edges with noise, some points repeated or a hair apart.
TDPointList FineCircle(TRandom& random, int n, const TTolerances& tol) {
  TDPointList ring;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * pi * k / n;
    const double r = 10 + Uniform(random, -0.02, 0.02) + (k % 50 < 25 ? 0.3 : 0);
    ring.Add({r * std::cos(a), r * std::sin(a)});
    if (Between(random, 0, 40) == 0) ring.Add(ring.back());
    if (Between(random, 0, 40) == 0) ring.Add(ring.back() + TDPoint(tol.Epsilon * 0.3, -tol.Epsilon * 0.7));
  }
  return ring;
}

// Self-crossing rings whose two parts at a cut are of the same length; the
// order of adding up their edges decides, by rounding, which part is kept.
TDPointList Symmetric(TRandom& random, int kind) {
  switch (kind) {
    case 3: {  // bow tie whose upright sides are cut at mirrored heights
      std::vector<double> cuts;
      for (int k = 0; k < 40; ++k) cuts.push_back(Uniform(random, 0, 4));
      std::sort(cuts.begin(), cuts.end());
      TDPointList ring{{0, 0}, {4, 4}};
      for (auto c = cuts.rbegin(); c != cuts.rend(); ++c) ring.Add({4, *c});
      ring.Add({4, 0});
      ring.Add({0, 4});
      for (const double c : cuts) ring.Add({0, 4 - c});
      return ring;
    }
    case 0:  // bow tie
      return {{0, 0}, {4, 4}, {4, 0}, {0, 4}};
    case 1: {  // pentagram, drawn through its points
      TDPointList ring;
      for (int k = 0; k < 5; ++k) ring.Add({5 * std::cos(pi / 2 + 4 * pi * k / 5), 5 * std::sin(pi / 2 + 4 * pi * k / 5)});
      return ring;
    }
    default:  // figure eight on the grid, closing point repeated
      return {{0, 0}, {2, 2}, {4, 0}, {6, 2}, {4, 4}, {2, 2}, {0, 4}, {0, 0}};
  }
}

// Fingers over a base, about as wide and apart as the swell: many edges share
// two y values (or, turned, two x values), and the fingers merge or vanish.
TDPointList Comb(TRandom& random, int fingers, bool turned) {
  TDPointList ring;
  const double width = Uniform(random, 0.03, 0.1);
  const double gap = Uniform(random, 0.03, 0.1);
  const double length = Uniform(random, 0.2, 1);
  auto add = [&](double x, double y) { ring.Add(turned ? TDPoint(-y, x) : TDPoint(x, y)); };
  for (int k = 0; k < fingers; ++k) {
    const double x = k * (width + gap);
    add(x, 0);
    add(x, length);
    add(x + width, length);
    add(x + width, 0);
  }
  add(fingers * (width + gap) - gap, -Uniform(random, 0.1, 0.5));
  add(0, -0.3);
  return ring;
}

// A circle whose every other point stands out.
TDPointList ZigzagCircle(TRandom& random, int n) {
  TDPointList ring;
  const double r = Uniform(random, 2, 6);
  const double out = Uniform(random, 0.05, 0.3);
  for (int k = 0; k < n; ++k) {
    const double a = 2 * pi * k / n;
    ring.Add({(r + (k % 2 ? out : 0)) * std::cos(a), (r + (k % 2 ? out : 0)) * std::sin(a)});
  }
  return ring;
}

// Equal steps up a diagonal, closed under it.
TDPointList Stairs(TRandom& random, int steps) {
  TDPointList ring;
  const double dx = Uniform(random, 0.02, 0.1);
  const double dy = Uniform(random, 0.02, 0.1);
  for (int k = 0; k < steps; ++k) {
    ring.Add({k * dx, k * dy});
    ring.Add({(k + 1) * dx, k * dy});
  }
  ring.Add({steps * dx, -0.5});
  return ring;
}

// Fingers, steps and teeth in random order along a base.
TDPointList Mixture(TRandom& random, int pieces) {
  TDPointList ring;
  double x = 0;
  double y = 0;
  for (int k = 0; k < pieces; ++k) {
    const double w = Uniform(random, 0.03, 0.12);
    switch (Between(random, 0, 2)) {
      case 0:  // a finger
        ring.Add({x, y});
        ring.Add({x, y + Uniform(random, 0.1, 1)});
        ring.Add({x + w, ring.back().y});
        ring.Add({x + w, y});
        break;
      case 1:  // a step up or down
        ring.Add({x, y});
        y += Uniform(random, -0.1, 0.1);
        ring.Add({x, y});
        break;
      default:  // a tooth
        ring.Add({x, y});
        ring.Add({x + w / 2, y + Uniform(random, 0.05, 0.3)});
        break;
    }
    x += w + Uniform(random, 0.03, 0.1);
  }
  double lowest = 0;
  for (const TDPoint& p : ring) lowest = std::min(lowest, p.y);
  ring.Add({x, y});
  ring.Add({x, lowest - 0.5});
  ring.Add({0, lowest - 0.5});
  return ring;
}

std::vector<TDPointList> Outlines(uint64_t seed, int size, const TTolerances& tol) {
  TRandom random(seed);
  std::vector<TDPointList> outlines;
  for (int k = 0; k < 4; ++k) outlines.push_back(Symmetric(random, k));
  outlines.push_back(Star(random, size));
  outlines.push_back(ZigZag(random, size / 2));
  outlines.push_back(RandomWalk(random, size, true, tol));
  outlines.push_back(RandomWalk(random, size, false, tol));
  outlines.push_back(FineCircle(random, 4 * size, tol));
  outlines.push_back(Comb(random, size / 4, false));
  outlines.push_back(Comb(random, size / 4, true));
  outlines.push_back(ZigzagCircle(random, size));
  outlines.push_back(Stairs(random, size / 2));
  outlines.push_back(Mixture(random, size / 2));
  return outlines;
}

// ---- comparisons ----------------------------------------------------------

uint64_t Bits(double value) { return std::bit_cast<uint64_t>(value); }

void ExpectSameBits(const TDPointList& plain, const TDPointList& indexed) {
  ASSERT_EQ(plain.Count(), indexed.Count());
  for (int k = 0; k < plain.Count(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(Bits(plain[k].x), Bits(indexed[k].x)) << plain[k].x << " vs " << indexed[k].x;
    ASSERT_EQ(Bits(plain[k].y), Bits(indexed[k].y)) << plain[k].y << " vs " << indexed[k].y;
  }
}

TRing Tagged(const TDPointList& points) {
  TRing ring;
  for (int k = 0; k < points.Count(); ++k) ring.push_back({points[k], k, 0});
  return ring;
}

// ---- the side test --------------------------------------------------------

TEST_P(OffsetIndexed, SideIndexAnswersAsIsInPoly) {
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    TRandom random(seed * 77);
    // Small rings are scanned, larger ones put in bands of y, the largest in the tree.
    std::vector<TDPointList> rings = Outlines(seed, 60, Tol);
    for (TDPointList& ring : Outlines(seed, 20, Tol)) rings.push_back(std::move(ring));
    if (seed <= 2)
      for (TDPointList& ring : Outlines(seed, 320, Tol)) rings.push_back(std::move(ring));
    for (const TDPointList& ring : rings) {
      const TRingSideIndex index(ring, Tol);
      std::vector<TDPoint> probes;
      for (int k = 0; k < ring.Count(); ++k) {
        const TDPoint& v = ring[k];
        const TDPoint& w = ring[(k + 1) % ring.Count()];
        // On and around the vertex, within and just beyond Epsilon.
        for (const double f : {0.0, 0.5, 1.0, 1.0000001, 2.0})
          for (const TDPoint dir : {TDPoint(1, 0), TDPoint(-1, 1), TDPoint(0, -1)})
            probes.push_back(v + dir * (f * Tol.Epsilon));
        probes.push_back(v.MidPoint(w));                    // on the edge
        probes.push_back({Uniform(random, -12, 12), v.y});  // level with a vertex
        probes.push_back({Uniform(random, -12, 12), Uniform(random, -12, 12)});
      }
      // Each probe with the vertex it was made at as the start of the search,
      // with another vertex, and with none.
      for (size_t k = 0; k < probes.size(); ++k) {
        const TDPoint& probe = probes[k];
        const int near = static_cast<int>(k / 18);
        for (const int start : {near, ring.Count() - 1 - near, -1})
          ASSERT_EQ(index.IsInPoly(probe, start), probe.IsInPoly(ring, true, Tol))
              << "probe (" << probe.x << ", " << probe.y << ") in a ring of " << ring.Count() << " from " << start;
      }
    }
  }
}

TEST_P(OffsetIndexed, SideIndexOfDegenerateRings) {
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  const std::vector<TDPointList> rings = {
      {},
      {{0, 0}, {1, 1}},
      {{0, 0}, {0, 0}, {0, 0}},
      {{0, 0}, {10, 0}, {nan, 5}, {0, 10}},
      {{0, 0}, {inf, 0}, {10, inf}, {0, 10}},
      {{0, 0}, {10, 0}, {10, 10}, {-0.0, 10}, {0, 5}},
  };
  const std::vector<TDPoint> probes = {{0, 0}, {5, 5}, {0, 5}, {nan, 1}, {1, nan}, {inf, 5}, {5, -inf}, {-0.0, 7}};
  // Each again with points added along its last edge, to reach the bands and the tree.
  std::vector<TDPointList> all = rings;
  for (const int count : {40, GridSideRing + 10})
    for (TDPointList ring : rings) {
      if (ring.Count() < 3) continue;
      const TDPoint from = ring.back();
      const TDPoint to = ring.front();
      const int extra = count - ring.Count();
      for (int k = 1; k <= extra; ++k) ring.Add(from + (to - from) * (static_cast<double>(k) / (extra + 1)));
      all.push_back(ring);
    }
  for (const TDPointList& ring : all) {
    const TRingSideIndex index(ring, Tol);
    for (const TDPoint& probe : probes)
      EXPECT_EQ(index.IsInPoly(probe), probe.IsInPoly(ring, true, Tol))
          << "probe (" << probe.x << ", " << probe.y << ") in a ring of " << ring.Count();
  }
}

// ---- the loop removal -----------------------------------------------------

void ExpectSameLoopRemoval(const TDPointList& points, const TTolerances& tol) {
  TRing plain = Tagged(points);
  TRing indexed = plain;
  RemoveLoops(plain, tol);
  RemoveLoopsIndexed(indexed, tol);
  ASSERT_EQ(plain.size(), indexed.size());
  for (size_t k = 0; k < plain.size(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(Bits(plain[k].Point.x), Bits(indexed[k].Point.x));
    ASSERT_EQ(Bits(plain[k].Point.y), Bits(indexed[k].Point.y));
    ASSERT_EQ(plain[k].Source, indexed[k].Source);
  }
}

TEST_P(OffsetIndexed, LoopRemovalCutsAsThePlainOne) {
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    // Rings below SmallLoopRing points take the boxed scan, larger ones the tree.
    std::vector<TDPointList> rings = Outlines(seed, 150, Tol);
    for (TDPointList& ring : Outlines(seed, 16, Tol)) rings.push_back(std::move(ring));
    for (const TDPointList& ring : rings) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(ring.Count()) + " points");
      ExpectSameLoopRemoval(ring, Tol);
    }
  }
}

TEST_P(OffsetIndexed, LoopRemovalOfDegenerateRings) {
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  const std::vector<TDPointList> rings = {
      {},
      {{1, 1}},
      {{1, 1}, {1, 1}},
      {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
      {{0, 0}, {4, 0}, {4, 4}, {2, 0}, {2, 0}, {0, 4}},  // a vanished edge on another
      {{0, 0}, {1e-9, 0}, {4, 4}, {4, 0}, {0, 4}},       // an edge far shorter than Epsilon
      {{0, 0}, {10, 0}, {nan, 5}, {0, 10}, {5, -1}},
      {{0, 0}, {1e70, 0}, {0, 1e70}, {1e70, 1e70}},
      {{0, 0}, {inf, 0}, {3, 3}, {0, inf}, {5, -5}},
  };
  for (const TDPointList& ring : rings) {
    SCOPED_TRACE(std::to_string(ring.Count()) + " points");
    ExpectSameLoopRemoval(ring, Tol);
  }
}

// The corner points of smooth outlines, before any loop removal: most do not
// cross themselves at all, which the indexed removal finds out at once, and
// their last edge often meets the first at the closing point. Some get a
// point of another edge dropped onto an edge, or a corner moved into it, so
// that two edges touch without crossing, or the closing repeated a hair off.
TEST_P(OffsetIndexed, LoopRemovalOfRingsThatHardlyCrossThemselves) {
  TRandom random(5);
  for (int round = 0; round < 300; ++round) {
    const int n = Between(random, 6, 120);
    const double rx = Uniform(random, 0.5, 5);
    const double ry = Uniform(random, 0.5, 5);
    const double scale = round % 3 == 0 ? 1e6 : 1;
    TDPointList outline;
    for (int k = 0; k < n; ++k) {
      const double a = 2 * pi * k / n;
      outline.Add(TDPoint(scale + rx * std::cos(a), ry * std::sin(a) + (k % 7 == 3 ? 0.2 : 0)));
    }
    const double d0 = Uniform(random, 0.01, 0.6);
    TDPointList ring;
    for (int k = 0; k < n; ++k) ring.Add(CornerPoint(outline, k, d0, round % 2 == 0, Tol).Q);
    switch (round % 6) {
      case 1: {  // a point of an edge dropped onto an edge across
        const int a = Between(random, 0, n - 1);
        const int b = (a + n / 2) % n;
        ring[a] = ring[b].MidPoint(ring[(b + 1) % n]);
        break;
      }
      case 2:  // a point on the next edge but one
        ring[0] = ring[2].MidPoint(ring[3]);
        break;
      case 4: {  // a point on the first edge, or just across it
        const TDPoint m = ring[0].MidPoint(ring[1]);
        ring[n / 2] = m + (m - ring[n / 2]) * (Between(random, 0, 1) * 0.01);
        break;
      }
      case 3:  // the closing point repeated, exactly or a hair off
        ring.Add(ring[0] + TDPoint(Between(random, 0, 1) * Tol.Epsilon / 4, 0));
        break;
      default: break;
    }
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectSameLoopRemoval(ring, Tol);
  }
}

// The on-line test of a short slanting edge accepts points far off across it
// (the cross product stays below Epsilon): (5, 5)-(5 + 1e-7, 5 + 1e-7) takes
// (2, 8), an edge's end many edges back (with the millimetre Epsilon).
TEST(OffsetIndexedMillimetre, LoopRemovalReachesAcrossAShortSlantingEdge) {
  const TTolerances mm = TolerancesForUnits(luMm);
  TDPointList ring{{0, 12}, {2, 8}};
  for (int k = 0; k < 9; ++k) ring.Add(TDPoint(std::cos(3.0 + 0.1 * k), std::sin(3.0 + 0.1 * k)) * 40);
  for (const TDPoint p : {TDPoint(-30, -30), TDPoint(5, 5), TDPoint(5 + 1e-7, 5 + 1e-7), TDPoint(35, -25),
                          TDPoint(40, 12)})
    ring.Add(p);
  TRing cut = Tagged(ring);
  RemoveLoops(cut, mm);
  ASSERT_LT(cut.size(), ring.size());
  ExpectSameLoopRemoval(ring, mm);
}

// ---- the whole offset -----------------------------------------------------

TEST_P(OffsetIndexed, OffsetGivesThePlainPoints) {
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    TRandom random(seed);
    std::vector<TDPointList> rings = Outlines(seed, 120, Tol);
    for (TDPointList& ring : Outlines(seed, 24, Tol)) rings.push_back(std::move(ring));
    for (const TDPointList& ring : rings) {
      for (const double swell : {0.05, 0.7, 3.0, -0.05, -0.4, -2.0, 0.03, -0.03}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(ring.Count()) + " points, swell " +
                     std::to_string(swell));
        TDPointList plain = ring;
        TDPointList indexed = ring;
        OffsetPolygonBy<TPlainPath>(plain, swell, Tol);
        OffsetPolygonBy<TIndexedPath>(indexed, swell, Tol);
        ExpectSameBits(plain, indexed);
      }
    }
  }
}

// The corner with its lengths looked up and its quarter-turn test made
// without roots: the same bits as the plain corner, far from the origin too,
// where the direction to the corner point is mostly rounding, and with
// coincident points and vanished edges.
TEST_P(OffsetIndexed, MeasuredCornerIsThePlainCorner) {
  TRandom random(11);
  std::vector<TDPointList> rings = Outlines(3, 40, Tol);
  rings.push_back({{0, 0}, {0, 0}, {0, 0}});
  rings.push_back({{1, 1}});
  rings.push_back({{0, 0}, {10, 0}});
  TDPointList crowded(150, TDPoint(0, 0));
  crowded.Add({5, 5});
  rings.push_back(crowded);
  for (TDPointList& ring : Outlines(4, 24, Tol)) rings.push_back(std::move(ring));
  std::vector<double> lengths;
  for (const double shift : {0.0, 1e5, 1e9, 1e13}) {
    for (const TDPointList& outline : rings) {
      TDPointList ring = outline;
      for (TDPoint& p : ring) p = p + TDPoint(shift, -shift);
      MeasureEdges(ring, lengths);
      for (const double d0 : {1e-9, 1e-4, 0.05, 3.0}) {
        for (int i = 0; i < ring.Count(); ++i) {
          const bool inward = Between(random, 0, 1) == 1;
          const TCorner plain = CornerPoint(ring, i, d0, inward, Tol);
          const TCorner measured = MeasuredCornerPoint(ring, lengths, i, d0, inward, Tol);
          SCOPED_TRACE("shift " + std::to_string(shift) + ", d0 " + std::to_string(d0) + ", vertex " +
                       std::to_string(i) + " of " + std::to_string(ring.Count()));
          ASSERT_EQ(Bits(plain.phi), Bits(measured.phi));
          ASSERT_EQ(Bits(plain.d), Bits(measured.d));
          ASSERT_EQ(Bits(plain.Q.x), Bits(measured.Q.x));
          ASSERT_EQ(Bits(plain.Q.y), Bits(measured.Q.y));
          ASSERT_EQ(plain.MayLoop, measured.MayLoop);
        }
      }
    }
  }
}

// The clean-up that resumes its scan against the one that starts over, on the
// raw shrunk rings (before any loop removal, so with many points to repair)
// and on rings whose every point is too close.
TEST_P(OffsetIndexed, CleanUpRepairsAsThePlainOne) {
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    TRandom random(seed);
    for (TDPointList ring : Outlines(seed, 120, Tol)) {
      // Far from the origin the quick distance test has less to go on.
      if (seed == 4)
        for (TDPoint& p : ring) p = p + TDPoint(3e7, 1e5);
      for (const double d0 : {0.03, 0.05, 0.4}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(ring.Count()) + " points, d0 " +
                     std::to_string(d0));
        TRing raw;
        for (int k = 0; k < ring.Count(); ++k) {
          const TCorner corner = CornerPoint(ring, k, d0, true, Tol);
          raw.push_back({corner.Q, k, Between(random, 0, MaxPulls)});
        }
        TRing plain = raw;
        TRing resumed = raw;
        std::vector<double> lengths;
        MeasureEdges(ring, lengths);
        CleanUpShrunkRing(plain, ring, d0, Tol);
        CleanUpShrunkRingIndexed(resumed, ring, d0, lengths, Tol);
        ASSERT_EQ(plain.size(), resumed.size());
        for (size_t k = 0; k < plain.size(); ++k) {
          SCOPED_TRACE(k);
          ASSERT_EQ(Bits(plain[k].Point.x), Bits(resumed[k].Point.x));
          ASSERT_EQ(Bits(plain[k].Point.y), Bits(resumed[k].Point.y));
          ASSERT_EQ(plain[k].Source, resumed[k].Source);
          ASSERT_EQ(plain[k].Pulls, resumed[k].Pulls);
        }
      }
    }
  }
}

// Far-out coordinates beside an edge too short for its square to be held: the
// quick distance test of the clean-up once took the edge for a line through
// the origin and let a point pass that the plain test pulls back.
TEST_P(OffsetIndexed, OffsetBesideAnEdgeTooShortToSquare) {
  const TDPointList ring = {{0, -1e88}, {-1e91, -1e91}, {0, 0}, {0, 1e-200}};
  TDPointList plain = ring;
  TDPointList indexed = ring;
  OffsetPolygonBy<TPlainPath>(plain, -1e91, Tol);
  OffsetPolygonBy<TIndexedPath>(indexed, -1e91, Tol);
  ExpectSameBits(plain, indexed);
}

// Millimetre, inch and mil tolerances: Epsilon and the probe distance change.
INSTANTIATE_TEST_SUITE_P(Units, OffsetIndexed, ::testing::Values(2, 0, 1));

}  // namespace
}  // namespace coppervent
