// The true offset without ClipperOffset's loops at concave corners, against
// ClipperOffset itself (the reference): the same pieces and holes, each area
// within a millionth of a unit of the other and equal to a millionth, on the
// real board's pours and the small fractured ones, on outlines with many
// concave corners of every kind, on small outlines at large swells and on
// random ones.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>
#include <vector>

#include "base/units.h"
#include "geometry/area.h"
#include "recording_ui.h"
#include "run/run_flow.h"

namespace coppervent {
namespace {

const TTolerances Tol = TolerancesForUnits(luMm);
constexpr double pi = std::numbers::pi;

// The pours of a board file, as the host writes them (fractured).
std::vector<TDPointList> PoursOf(const std::filesystem::path& path) {
  TProgramState board;
  testing::TRecordingUi ui(true);
  std::vector<TDPointList> pours;
  if (!LoadBoard(board, path.string(), ui)) return pours;
  for (const auto& shape : board.Board.ShapeList)
    if (shape->ShapeType() == stPolygon) pours.push_back(shape->Points());
  return pours;
}

const std::filesystem::path Fixtures(COPPERVENT_FIXTURES);

// A pour with columns x rows slots 0.3 by 0.15 on a pitch of 0.45 by 0.3,
// fractured: every slot cut to the outline's left edge.
TDPointList SlotGrid(int columns, int rows) {
  TAreaPiece piece{{{0, 0}, {0.15 + 0.45 * columns, 0}, {0.15 + 0.45 * columns, 0.15 + 0.3 * rows}, {0, 0.15 + 0.3 * rows}},
                   {}};
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const double x = 0.15 + 0.45 * c, y = 0.15 + 0.3 * r;
      piece.Holes.push_back({{x, y}, {x, y + 0.15}, {x + 0.3, y + 0.15}, {x + 0.3, y}});
    }
  return FracturedRing(piece);
}

// Outlines with many concave corners: a wavy ring, a circle with every other
// point out (sharp dents), a square with fine random dents, a staircase, a
// comb and a grid of slots.
std::vector<TDPointList> MadeOutlines() {
  std::vector<TDPointList> made;
  for (const int n : {400, 4000}) {
    TDPointList wavy, zigzag;
    for (int k = 0; k < n; ++k) {
      const double a = 2 * pi * k / n;
      const double r = 50 * (1 + 0.02 * std::sin(40 * a));
      wavy.Add({r * std::cos(a), r * std::sin(a)});
      const double z = 5 + (k % 2 ? 0.2 : 0);
      zigzag.Add({z * std::cos(a), z * std::sin(a)});
    }
    made.push_back(wavy);
    made.push_back(zigzag);
  }
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> dent(0, 2e-4);
  TDPointList dented;
  for (int side = 0; side < 4; ++side)
    for (int k = 0; k < 500; ++k) {
      const double t = 10.0 * k / 500, d = dent(random);
      const TDPoint p[4] = {{t, d}, {10 - d, t}, {10 - t, 10 - d}, {d, 10 - t}};
      dented.Add(p[side]);
    }
  made.push_back(dented);
  TDPointList stairs, comb;
  for (int k = 0; k < 500; ++k) {
    for (const TDPoint& p : {TDPoint(0.05 * k, 0.05 * k), TDPoint(0.05 * (k + 1), 0.05 * k)}) stairs.Add(p);
    for (const TDPoint& p : {TDPoint(0.12 * k, 0), TDPoint(0.12 * k, 1), TDPoint(0.12 * k + 0.06, 1),
                             TDPoint(0.12 * k + 0.06, 0)})
      comb.Add(p);
  }
  stairs.Add({25, -1});
  comb.Add({0.12 * 500 - 0.06, -1});
  comb.Add({0, -1});
  made.push_back(stairs);
  made.push_back(comb);
  made.push_back(SlotGrid(12, 10));
  return made;
}

// Each piece as one ring, its holes cut to its outline, as RingsWithin reads them.
std::vector<TDPointList> FracturedRings(const TArea& area) {
  std::vector<TDPointList> rings;
  for (const TAreaPiece& piece : area) rings.push_back(FracturedRing(piece));
  return rings;
}

std::vector<const TDPointList*> Borrowed(const std::vector<TDPointList>& rings) {
  std::vector<const TDPointList*> borrowed;
  for (const TDPointList& ring : rings) borrowed.push_back(&ring);
  return borrowed;
}

// The same area: each within a millionth of a unit of the other, of the same
// size to a millionth, and as many pieces and holes, every vertex of either
// within a ten-thousandth of the other's boundary (where two moved edges cross
// at a shallow angle, the tip of a sliver, the crossing is worked out here by
// the mitre's formula and by Clipper from the rounded edges there, and a step
// of the grid across is many along); or, where a hole touches its outline at
// a point (which Clipper gives as a hole or as a pinch of the outline, as its
// input falls), one hole fewer and the outline the longer.
void ExpectSameAsEveryCorner(const TDPointList& ring, double swell) {
  const std::optional<TArea> loopless = TrueOffset(ring, swell), every = TrueOffsetOfEveryCorner(ring, swell);
  ASSERT_TRUE(loopless && every);
  EXPECT_EQ(loopless->size(), every->size());
  EXPECT_LE(std::abs(HoleCount(*loopless) - HoleCount(*every)), 1);
  const std::vector<TDPointList> a = FracturedRings(*loopless), b = FracturedRings(*every);
  EXPECT_EQ(RingsWithin(Borrowed(a), Borrowed(b), AreaTolerance), true);
  EXPECT_EQ(RingsWithin(Borrowed(b), Borrowed(a), AreaTolerance), true);
  if (HoleCount(*loopless) == HoleCount(*every)) {
    EXPECT_TRUE(SameArea(*loopless, *every, 100 * AreaTolerance));
  }
  const double area = AreaOf(*every, Tol);
  EXPECT_NEAR(AreaOf(*loopless, Tol), area, 1e-6 * area + 1e-12);
}

TEST(RawOffset, TheTrueOffsetMatchesClipperOffsetOnTheRealPours) {
  // The real board's, and the small fractured ones of the openings' tests
  // (two holes, a neck, a ring round a hole).
  std::vector<TDPointList> fills = PoursOf(Fixtures / "boards" / "buspirate6-rev2b.xml");
  ASSERT_GT(fills.size(), 10u);
  const std::vector<TDPointList> small = PoursOf(Fixtures / "openings" / "fractured-pours.xml");
  ASSERT_EQ(small.size(), 3u);
  fills.insert(fills.end(), small.begin(), small.end());
  for (const double swell : {0.05, -0.05, 0.2, -0.1, 0.5, -0.3})
    for (size_t i = 0; i < fills.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "fill " << i << " swell " << swell);
      ExpectSameAsEveryCorner(fills[i], swell);
    }
}

TEST(RawOffset, TheTrueOffsetMatchesClipperOffsetOnOutlinesWithManyConcaveCorners) {
  const std::vector<TDPointList> made = MadeOutlines();
  for (const double swell : {0.05, -0.05, 0.5, -0.01, 0.2, -0.2})
    for (size_t i = 0; i < made.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "outline " << i << " swell " << swell);
      ExpectSameAsEveryCorner(made[i], swell);
    }
}

// Small outlines whose corners' loops crowd each other at large swells, and
// random star-shaped outlines of sharp and shallow corners at random swells.
TEST(RawOffset, TheTrueOffsetMatchesClipperOffsetWhereLoopsCrowdAndOnRandomOutlines) {
  const TDPointList square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const TDPointList L{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
  const TDPointList U{{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}};
  const TDPointList thin{{0, 0}, {10, 0}, {0, 1}};
  const TDPointList ring{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {3, 5}, {3, 7}, {7, 7}, {7, 3}, {3, 3}, {3, 5}, {0, 5}};
  for (const TDPointList* outline : {&square, &L, &U, &thin, &ring})
    for (const double swell : {-6.0, -4.9, -2.0, -1.5, 1.0, 1.9, 2.5, 3.0}) {
      SCOPED_TRACE(::testing::Message() << outline->size() << " points, swell " << swell);
      ExpectSameAsEveryCorner(*outline, swell);
    }
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> radius(0.5, 5), swell(-1.5, 1.5);
  for (int k = 0; k < 200; ++k) {
    TDPointList star;
    const int n = 5 + k;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * pi * i / n, r = radius(random);
      star.Add({r * std::cos(a), r * std::sin(a)});
    }
    const double s = swell(random);
    SCOPED_TRACE(::testing::Message() << "star " << k << " swell " << s);
    ExpectSameAsEveryCorner(star, s);
  }
}

}  // namespace
}  // namespace coppervent

namespace coppervent {
namespace {

// AreaOfRing takes a fill's cuts out before Clipper sees it: the area must be
// the one the ring encloses as it stands (RingsWithin reads it so), with the
// ring's own size, on the real pours, the small fractured ones, the grid of
// slots and the outlines without cuts.
TEST(CutRemoval, TheAreaOfARingIsTheSameWithItsCutsTakenOut) {
  std::vector<TDPointList> rings = PoursOf(Fixtures / "boards" / "buspirate6-rev2b.xml");
  const std::vector<TDPointList> small = PoursOf(Fixtures / "openings" / "fractured-pours.xml");
  rings.insert(rings.end(), small.begin(), small.end());
  const std::vector<TDPointList> made = MadeOutlines();
  rings.insert(rings.end(), made.begin(), made.end());
  rings.push_back(SlotGrid(30, 20));
  for (size_t i = 0; i < rings.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "ring " << i);
    const std::optional<TArea> area = AreaOfRing(rings[i]);
    ASSERT_TRUE(area);
    const std::vector<TDPointList> pieces = FracturedRings(*area);
    EXPECT_EQ(RingsWithin(Borrowed(pieces), {&rings[i]}, AreaTolerance), true);
    EXPECT_EQ(RingsWithin({&rings[i]}, Borrowed(pieces), AreaTolerance), true);
    const double size = std::abs(rings[i].SignedArea(Tol));
    EXPECT_NEAR(AreaOf(*area, Tol), size, 1e-9 * size + 1e-12);
  }
  const std::optional<TArea> slots = AreaOfRing(SlotGrid(30, 20));
  ASSERT_TRUE(slots);
  EXPECT_EQ(slots->size(), 1u);
  EXPECT_EQ(HoleCount(*slots), 600);
}

}  // namespace
}  // namespace coppervent
