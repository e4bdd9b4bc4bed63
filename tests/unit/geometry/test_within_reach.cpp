// Outlines judged against an area along the whole of every edge, and rings
// that cross themselves told from pours whose cuts only touch.
#include <gtest/gtest.h>

#include <vector>

#include "base/units.h"
#include "geometry/ring_crossing.h"
#include "geometry/within_reach.h"

namespace coppervent {
namespace {

const TTolerances Tol = TolerancesForUnits(luMm);

// The square 0..10 with the hole 3..7, cut to from the left edge.
const TDPointList Ring{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {3, 5},
                       {3, 7}, {7, 7}, {7, 3}, {3, 3}, {3, 5}, {0, 5}};
// A U whose slot, x 1..5, runs from y 3 up to the top.
const TDPointList U{{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5, 3}, {1, 3}, {1, 10}, {0, 10}};

bool Within(const TDPointList& rings, const TDPointList& area, double reach, TAreaSide side) {
  return OutlineWithinReach(TFilledArea({&rings}), TFilledArea({&area}), reach, side);
}

TEST(WithinReach, EveryPointOfEveryEdgeCounts) {
  const TDPointList square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const TDPointList grown{{-1, -1}, {11, -1}, {11, 11}, {-1, 11}};
  // An outline on the area's own lies within any reach of it, on both sides.
  EXPECT_TRUE(Within(square, square, 1e-6, TAreaSide::Inside));
  EXPECT_TRUE(Within(square, square, 1e-6, TAreaSide::Outside));
  EXPECT_TRUE(Within(square, grown, 1e-6, TAreaSide::Inside));
  EXPECT_FALSE(Within(square, grown, 1e-6, TAreaSide::Outside));
  EXPECT_TRUE(Within(grown, square, 1e-6, TAreaSide::Outside));
  // The grown square's corners are sqrt(2) from the square.
  EXPECT_TRUE(Within(grown, square, 1.4143, TAreaSide::Inside));
  EXPECT_FALSE(Within(grown, square, 1.414, TAreaSide::Inside));
  // The square over the U: its top edge has its ends and its middle on the U,
  // but runs across the slot's mouth, 2 from the U at (3, 10).
  EXPECT_FALSE(Within(square, U, 1.9, TAreaSide::Inside));
  EXPECT_TRUE(Within(square, U, 2 + 1e-9, TAreaSide::Inside));
  // The hole's edges lie outside a square without the hole, the outline's on it.
  EXPECT_FALSE(Within(Ring, square, 1e-6, TAreaSide::Outside));
  EXPECT_TRUE(Within(Ring, square, 1e-6, TAreaSide::Inside));
  // A pad on the ring's cut: the cut has the ring's area on both sides, so it
  // is no outline and may lie inside the pad. A pad on the hole's edge may not.
  const TDPointList onTheCut{{1, 4}, {2, 4}, {2, 6}, {1, 6}};
  const TDPointList onTheHole{{2.5, 5.5}, {3.5, 5.5}, {3.5, 6.5}, {2.5, 6.5}};
  EXPECT_TRUE(Within(Ring, onTheCut, 1e-6, TAreaSide::Outside));
  EXPECT_FALSE(Within(Ring, onTheHole, 1e-6, TAreaSide::Outside));
}

TEST(WithinReach, ARingCrossesItselfOnlyWhereTwoEdgesPassThroughEachOther) {
  struct Case {
    const char* name;
    TDPointList ring;
    bool crosses;
  } const cases[] = {
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false},
      {"bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true},
      {"star", {{0, 10}, {6, -8}, {-9.5, 3}, {9.5, 3}, {-6, -8}}, true},
      {"a loop turned over", {{0, 0}, {20, 0}, {20, 10}, {5, 10}, {5, -5}, {10, -5}, {10, 5}, {0, 5}}, true},
      {"a pour with a hole cut to", Ring, false},
      {"a hole touching the outline at a point",
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {3, 6}, {3, 4}, {0, 5}}, false},
      {"a hole a rounding across the outline",
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {-1e-9, 5}, {3, 6}, {3, 4}, {0, 5}}, false},
      {"the first point repeated at the end", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(RingCrossesItself(c.ring, Tol), c.crosses) << c.name;
}

}  // namespace
}  // namespace coppervent
