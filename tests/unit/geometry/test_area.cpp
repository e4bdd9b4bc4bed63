// True offsets of pours that arrive fractured (holes joined to the outline by
// zero-width cuts): pieces and holes kept, areas as worked out by hand, and the
// vertex offset kept, to the last digit, wherever it is right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/units.h"
#include "board/shapes.h"
#include "geometry/area.h"
#include "geometry/offset/offset.h"
#include "geometry/polygon_opening.h"
#include "opening_reach.h"
#include "openings/coverage_check.h"

namespace coppervent {
namespace {

using GeometryArea = ::testing::Test;

const TTolerances Tol = TolerancesForUnits(luMm);

// The square 0..10 with the holes 2..4 and 6..8, each cut to from the left edge.
const TDPointList TwoHoles{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 7}, {6, 7}, {6, 8}, {8, 8}, {8, 6}, {6, 6},
                           {6, 7}, {0, 7}, {0, 3}, {2, 3}, {2, 4}, {4, 4}, {4, 2}, {2, 2}, {2, 3}, {0, 3}};
// The squares 0..4 and 6..10, joined by a neck 0.5 wide between y 1.75 and 2.25.
const TDPointList Neck{{0, 0}, {4, 0}, {4, 1.75}, {6, 1.75}, {6, 0}, {10, 0},
                       {10, 4}, {6, 4}, {6, 2.25}, {4, 2.25}, {4, 4}, {0, 4}};
// The square 0..10 around the hole 3..7.
const TDPointList Ring{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {3, 5},
                       {3, 7}, {7, 7}, {7, 3}, {3, 3}, {3, 5}, {0, 5}};

struct TCase {
  const char* name;
  const TDPointList& ring;
  double swell;
  int pieces, holes;
  double area;
};

// Every case through the opening as it is written: the rings of the pieces,
// read back as the host reads them, have the pieces, holes and area expected.
TEST_F(GeometryArea, FracturedPoursKeepTheirHolesAndPieces) {
  const TCase cases[] = {
      {"two holes, out", TwoHoles, 0.5, 1, 2, 121 - 2 * 1},
      {"two holes, in", TwoHoles, -0.5, 1, 2, 81 - 2 * 9},
      {"neck kept", Neck, -0.2, 1, 0, 2 * 3.6 * 3.6 + 2.4 * 0.1},
      {"neck too narrow", Neck, -0.3, 2, 0, 2 * 3.4 * 3.4},
      {"ring, out", Ring, 0.5, 1, 1, 121 - 9},
      {"ring, in", Ring, -0.5, 1, 1, 81 - 25},
      {"ring whose hole closes", Ring, 2.5, 1, 0, 15 * 15},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<TArea> exact = TrueOffset(c.ring, c.swell);
    ASSERT_TRUE(exact);
    EXPECT_EQ(static_cast<int>(exact->size()), c.pieces);
    EXPECT_EQ(HoleCount(*exact), c.holes);
    EXPECT_NEAR(AreaOf(*exact, Tol), c.area, 1e-9 * c.area);

    const std::vector<TDPointList> rings = PolygonOpening(c.ring, c.swell, Tol);
    ASSERT_EQ(static_cast<int>(rings.size()), c.pieces);
    TArea written;
    double ringArea = 0;
    for (const TDPointList& ring : rings) {
      // The cuts cancel: the ring's own area is that of its piece.
      ringArea += std::abs(ring.SignedArea(Tol));
      const std::optional<TArea> read = AreaOfRing(ring);
      ASSERT_TRUE(read);
      ASSERT_EQ(read->size(), 1u);
      written.push_back(read->front());
    }
    EXPECT_EQ(HoleCount(written), c.holes);
    // The ring overlaps itself nowhere, and where the vertex offset is kept it
    // lies within its tolerance of the true one.
    EXPECT_NEAR(ringArea, AreaOf(written, Tol), 1e-9 * c.area);
    EXPECT_TRUE(SameArea(written, *exact, 0.05 * std::abs(c.swell) + AreaTolerance));
  }
}

// The fault the true offset mends: walking the fractured ring vertex by vertex
// spreads the opening over the holes.
TEST_F(GeometryArea, TheVertexOffsetOfAFracturedPourLosesItsHoles) {
  TDPointList walked(TwoHoles);
  OffsetPolygon(walked, 0.5, Tol);
  const std::optional<TArea> read = AreaOfRing(walked);
  ASSERT_TRUE(read);
  EXPECT_LT(HoleCount(*read), 2);
  const TShapePolygon pour("Top", -1, TwoHoles);
  const TShapeList opening = pour.SplitToShapes(0.5, Tol);
  ASSERT_EQ(opening.Count(), 1);
  EXPECT_EQ(HoleCount(*AreaOfRing(opening[0]->Points())), 2);
}

// Outlines a user draws: the opening is the vertex offset itself, bit for bit.
TEST_F(GeometryArea, DrawnOutlinesKeepTheVertexOffsetToTheLastDigit) {
  const TDPointList square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const TDPointList clockwise{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  const TDPointList L{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
  const TDPointList U{{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}};
  struct Case {
    const char* name;
    const TDPointList& ring;
    double swell;
  } const cases[] = {{"square out", square, 1},  {"square in", square, -1}, {"clockwise", clockwise, 1},
                     {"L out", L, 1},            {"L in", L, -1},           {"U", U, 1},
                     {"U closing its slot", U, 2.5}, {"square, no swell", square, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDPointList walked(c.ring);
    OffsetPolygon(walked, c.swell, Tol);
    const std::vector<TDPointList> rings = PolygonOpening(c.ring, c.swell, Tol);
    ASSERT_EQ(rings.size(), 1u);
    ASSERT_EQ(rings[0].size(), walked.size());
    for (size_t i = 0; i < walked.size(); ++i) {
      EXPECT_EQ(rings[0][i].x, walked[i].x) << i;
      EXPECT_EQ(rings[0][i].y, walked[i].y) << i;
    }
  }
}

// Outward, a corner is mitred while its mitre stays within two swells and
// squared off beyond: the opening reaches no farther, however sharp the
// corner, and still covers all of its copper. (The vertex offset alone puts a
// thin triangle's sharp corner 30 units out at a swell of 1: a spike over
// mask that no copper needs opened, so it is not written.) Two points 1e-5
// apart, whose edge points any way at all, make no spike either.
TEST_F(GeometryArea, CornersStayWithinTwoSwellsOfTheirCopper) {
  const auto wedge = [](double degrees) {
    const double a = degrees * std::acos(-1.0) / 180;
    return TDPointList{{0, 0}, {20, 0}, {20 * std::cos(a), 20 * std::sin(a)}};
  };
  struct Case {
    std::string name;
    TDPointList ring;
    double mostReach;  // in swells
  };
  std::vector<Case> cases{{"right angle", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, std::sqrt(2.0)},
                          {"15 degrees", wedge(15), 2},
                          {"3 degrees", wedge(3), 2},
                          {"needle, 2 degrees", wedge(2), 2},
                          {"needle, 0.1 degrees", wedge(0.1), 2},
                          {"thin triangle", {{0, 0}, {10, 0}, {0, 1}}, 2}};
  for (int degrees = 0; degrees < 360; degrees += 30) {
    const double a = degrees * std::acos(-1.0) / 180;
    const TDPoint noise(1e-5 * std::cos(a), 1e-5 * std::sin(a));
    cases.push_back({"near-duplicate on an edge, " + std::to_string(degrees),
                     {{0, 0}, {5, 0}, TDPoint(5, 0) + noise, {10, 0}, {10, 10}, {0, 10}}, 2});
    cases.push_back({"near-duplicate at a corner, " + std::to_string(degrees),
                     {{0, 0}, {10, 0}, TDPoint(10, 0) + noise, {10, 10}, {0, 10}}, 2});
  }
  for (const Case& c : cases) {
    for (const double swell : {1.0, 0.05}) {
      SCOPED_TRACE(c.name + ", swell " + std::to_string(swell));
      const std::vector<TDPointList> opening = PolygonOpening(c.ring, swell, Tol);
      std::vector<const TDPointList*> pieces;
      for (const TDPointList& ring : opening) pieces.push_back(&ring);
      EXPECT_LE(testing::ReachInSwells(c.ring, pieces, swell), c.mostReach + 1e-6);
      EXPECT_EQ(RingsWithin({&c.ring}, pieces, AreaTolerance), true);
      const TShapePolygon shape("Top", -1, c.ring);
      EXPECT_TRUE(OpeningFitsCopper(shape, shape.SplitToShapes(swell, Tol), swell));
    }
  }
}

// A polygon is listed for a negative swell only when nothing of it is left.
TEST_F(GeometryArea, APourThatLosesANeckKeepsItsPieces) {
  const TShapePolygon pour("Top", -1, Neck);
  EXPECT_TRUE(pour.IsCorrect(-0.3, Tol));
  EXPECT_EQ(pour.SplitToShapes(-0.3, Tol).Count(), 2);
  EXPECT_TRUE(pour.IsCorrect(-1.99, Tol));
  EXPECT_FALSE(pour.IsCorrect(-2, Tol));
  EXPECT_EQ(pour.SplitToShapes(-2, Tol).Count(), 0);
}

// A comb of 400 teeth: 1 wide, 1 apart, 1 long below a spine 1 high that runs 4
// on past the last tooth, so that the comb is no mirror image of itself. Teeth
// down, a line across them meets 800 edges, which Clipper's sweep takes a
// quarter turn round; teeth to the left it takes as it is. Both give the same
// area in the same place, and outward the exact one: a rectilinear outline
// grows by its perimeter times the swell, plus its four square corners.
TEST_F(GeometryArea, ACombGivesTheSameAreaWhicheverWayItsTeethPoint) {
  const int teeth = 400;
  TDPointList down, left;
  for (int k = 0; k < teeth; ++k)
    for (const TDPoint& p : {TDPoint(2 * k, 0), TDPoint(2 * k + 1, 0), TDPoint(2 * k + 1, 1), TDPoint(2 * k + 2, 1)})
      if (p.x <= 2 * teeth - 1) down.Add(p);
  for (const TDPoint& p : {TDPoint(2 * teeth + 3, 1), TDPoint(2 * teeth + 3, 2), TDPoint(0, 2)}) down.Add(p);
  for (const TDPoint& p : down) left.Add({-p.y, p.x});  // a quarter turn: teeth to the left
  const double area = 3 * teeth + 3, perimeter = 6 * teeth + 8;
  EXPECT_NEAR(AreaOf(*AreaOfRing(down), Tol), area, 1e-9 * area);
  for (const double swell : {0.25, -0.25}) {
    SCOPED_TRACE(swell);
    const std::optional<TArea> a = TrueOffset(down, swell), b = TrueOffset(left, swell);
    ASSERT_TRUE(a && b && !a->empty());
    EXPECT_EQ(a->size(), b->size());
    EXPECT_EQ(HoleCount(*a), HoleCount(*b));
    EXPECT_NEAR(AreaOf(*a, Tol), AreaOf(*b, Tol), 1e-9 * AreaOf(*b, Tol));
    // In place: no tooth under the spine's run past the last one.
    double lastTooth = -INFINITY;
    for (const TDPoint& p : a->front().Outline)
      if (p.y < 0.5) lastTooth = std::max(lastTooth, p.x);
    EXPECT_NEAR(lastTooth, 2 * teeth - 1 + swell, 1e-6);
    if (swell > 0) {
      EXPECT_NEAR(AreaOf(*a, Tol), area + perimeter * swell + 4 * swell * swell, 1e-9 * AreaOf(*a, Tol));
    }
  }
}

// Areas that differ by less than the tolerance are the same; a hole more, or a
// border moved by more, is not.
TEST_F(GeometryArea, SameAreaHoldsWithinTheToleranceOnly) {
  const TArea square = *AreaOfRing({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_TRUE(SameArea(square, *AreaOfRing({{0, 0}, {10, 0}, {10, 10.04}, {0, 10}}), 0.05));
  EXPECT_FALSE(SameArea(square, *AreaOfRing({{0, 0}, {10, 0}, {10, 10.06}, {0, 10}}), 0.05));
  EXPECT_FALSE(SameArea(square, *AreaOfRing({{0, 0}, {10, 0}, {10, 9.94}, {0, 10}}), 0.05));
  EXPECT_FALSE(SameArea(*AreaOfRing(Ring), *AreaOfRing({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 0.05));
  const TDPointList copper{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const TDPointList barelyShort{{0, 0}, {10, 0}, {10, 10}, {1e-7, 10}}, short_{{0, 0}, {10, 0}, {10, 10}, {1e-5, 10}};
  EXPECT_EQ(RingsWithin({&copper}, {&barelyShort}, AreaTolerance), true);
  EXPECT_EQ(RingsWithin({&copper}, {&short_}, AreaTolerance), false);
  EXPECT_EQ(RingsWithin({&Ring}, {&copper}, AreaTolerance), true);
  EXPECT_EQ(RingsWithin({&copper}, {&Ring}, AreaTolerance), false);
}

// A pour the fuzzer made: a zero-width outline, and holes that cross
// themselves. Clipper's union gives the sliver at its lowest point clockwise,
// and its offset, taking that for the orientation of every outline, would turn
// the whole area inside out and uncover most of the copper.
TEST_F(GeometryArea, ASliverAtTheBottomDoesNotTurnTheOffsetInsideOut) {
  TAreaPiece pour{{{-608.125, -96.125}, {-671.8125, 751.9375}}, {}};
  pour.Holes.push_back({{13.25, 62.8125}, {35.6875, -13.9375}});
  pour.Holes.push_back({{21.75, 1.0625},   {63.9375, 40.875},  {-12.125, -30.1875}, {57.125, -44.3125},
                        {24.875, -2.9375}, {-46.8125, 29.0625}, {6.0625, 49.75},    {-29.8125, 2.875},
                        {45.25, -10.5},    {-8.5625, 22.8125}, {13.3125, 13.4375},  {-47.6875, -16.8125},
                        {-11.625, -28.625}, {-1.625, -5.75},   {-19.5, 25.25},      {37.9375, -23.5625},
                        {-9.625, -27.875}, {56.8125, 37.6875}, {55.75, 52.75},      {35.125, 6.9375}});
  const TDPointList ring = FracturedRing(pour);
  const std::optional<TArea> opening = TrueOffset(ring, 14.125);
  ASSERT_TRUE(opening);
  std::vector<const TDPointList*> rings;
  for (const TAreaPiece& piece : *opening) {
    rings.push_back(&piece.Outline);
    for (const TDPointList& hole : piece.Holes) rings.push_back(&hole);
  }
  EXPECT_EQ(RingsWithin({&ring}, rings, AreaTolerance), true);
}

// A hole that touches its outline where the cut to the left starts (another
// piece of the fuzzer's): the crossing, worked out, rounds to just right of
// the hole's corner, and the hole must not be lost for it.
TEST_F(GeometryArea, AHoleTouchingItsOutlineIsStillCutTo) {
  const TAreaPiece piece{{{1574.125, 1574.125},
                          {-1574.1875, 1574.125},
                          {-0.062499, -0.0624998},
                          {-0.0625, -0.0625},
                          {-0.0624987, -0.0625001},
                          {1574.125, -1574.3125}},
                         {{{-0.0624987, -0.0625001}, {-0.062499, -0.0624998}, {15.9375, 3}, {15.4079262, 9.4632075},
                           {271.9375, -16}}}};
  const std::optional<TArea> read = AreaOfRing(FracturedRing(piece));
  ASSERT_TRUE(read);
  const double area = AreaOf({piece}, Tol);
  EXPECT_NEAR(AreaOf(*read, Tol), area, 1e-9 * area);
}

// A ring that winds both ways, a figure eight: both loops are copper, and the
// offset opens both.
TEST_F(GeometryArea, AFigureEightIsReadAsBothItsLoops) {
  const TDPointList eight{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  const std::optional<TArea> copper = AreaOfRing(eight);
  ASSERT_TRUE(copper);
  EXPECT_NEAR(AreaOf(*copper, Tol), 50, 1e-9 * 50);
  const std::optional<TArea> opening = TrueOffset(eight, 0.5);
  ASSERT_TRUE(opening);
  std::vector<const TDPointList*> rings;
  for (const TAreaPiece& piece : *opening) rings.push_back(&piece.Outline);
  EXPECT_EQ(RingsWithin({&eight}, rings, AreaTolerance), true);
}

// Coordinates the area arithmetic cannot take give no area rather than a wrong one.
TEST_F(GeometryArea, CoordinatesBeyondReachGiveNoArea) {
  EXPECT_FALSE(AreaOfRing({{0, 0}, {NAN, 0}, {1, 1}}));
  EXPECT_FALSE(TrueOffset({{0, 0}, {1, 0}, {1, 1}}, INFINITY));
  EXPECT_FALSE(TrueOffset({{0, 0}, {1, 0}, {1, 1}}, 1e110));
  ASSERT_TRUE(TrueOffset({{0, 0}, {1e90, 0}, {1e90, 1e90}}, 1));
  EXPECT_EQ(TrueOffset({{0, 0}, {1e90, 0}, {1e90, 1e90}}, 1)->size(), 1u);
}

}  // namespace
}  // namespace coppervent
