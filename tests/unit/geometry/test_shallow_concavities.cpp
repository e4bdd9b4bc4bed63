// The runs of shallow concave corners that the true offset replaces by chords
// before it offsets an outline: what goes and what stays, and the offset with
// them gone against the offset of every corner (the reference) on the real
// board's pours and on outlines made to have many such corners.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>
#include <vector>

#include "base/units.h"
#include "geometry/area.h"
#include "geometry/true_offset/shallow_concavities.h"
#include "recording_ui.h"
#include "run/run_flow.h"

namespace coppervent {
namespace {

const TTolerances Tol = TolerancesForUnits(luMm);
constexpr double pi = std::numbers::pi;

struct TGridPoint {
  double X, Y;
};
using TGridRing = std::vector<TGridPoint>;

// A square 0..1000 whose top edge sags down by `sag` in an arc of `edges` edges.
TGridRing SaggingSquare(double sag, int edges) {
  TGridRing ring{{0, 0}, {1000, 0}};
  for (int k = 0; k <= edges; ++k) {
    const double x = 1000 - 1000.0 * k / edges;
    ring.push_back({x, 1000 - sag * std::sin(pi * k / edges)});
  }
  return ring;
}

// Every point of from lies within tolerance of to's boundary.
bool PointsNear(const TGridRing& from, const TGridRing& to, double tolerance) {
  for (const TGridPoint& p : from) {
    double nearest = INFINITY;
    for (size_t i = 0; i < to.size(); ++i)
      nearest = std::min(nearest, shallow_detail::DistanceToSegment(p, to[i], to[(i + 1) % to.size()]));
    if (nearest > tolerance) return false;
  }
  return true;
}

TEST(ShallowConcavities, OnlyCornersTurningAgainstTheOffsetGoAndTheOutlineStaysWithinTolerance) {
  struct TCase {
    const char* name;
    double sag, swell, tolerance;
    bool shortened;
  } const cases[] = {
      {"a shallow sag, outward", 0.5, 1, 1, true},
      {"a shallow sag, inward: the corners turn with the offset", 0.5, -1, 1, false},
      {"a bulge, inward", -0.5, -1, 1, true},
      {"a bulge, outward", -0.5, 1, 1, false},
      {"a sag deeper than the tolerance", 50, 1, 1, true},
      {"no tolerance", 0.5, 1, 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TGridRing ring = SaggingSquare(c.sag, 400);
    TGridRing thinned = ring;
    DropShallowConcavities(thinned, c.swell, c.tolerance, 1e-3);
    EXPECT_EQ(thinned.size() < ring.size(), c.shortened);
    // The four corners stay, and nothing strays.
    EXPECT_GE(thinned.size(), 4u);
    EXPECT_TRUE(PointsNear(ring, thinned, c.tolerance + 1e-9));
    EXPECT_TRUE(PointsNear(thinned, ring, 1e-9));
  }
  // A shallow sag within the tolerance becomes one chord where its ends may
  // turn the edges at the square's corners by its slope there (about 1.6e-3);
  // where they may not, the chords stop short of the corners.
  TGridRing flat = SaggingSquare(0.5, 400);
  DropShallowConcavities(flat, 1, 1, 1e-2);
  EXPECT_EQ(flat.size(), 4u);
  TGridRing stopped = SaggingSquare(0.5, 400);
  DropShallowConcavities(stopped, 1, 1, 1e-3);
  EXPECT_GT(stopped.size(), 4u);
  EXPECT_LT(stopped.size(), 20u);
  // The deep one keeps a chain of chords that follows it.
  TGridRing deep = SaggingSquare(50, 400);
  DropShallowConcavities(deep, 1, 1, 1e-3);
  EXPECT_GT(deep.size(), 10u);
  // Straight corners and a ring too small to thin stay as they are.
  TGridRing straight{{0, 0}, {500, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
  DropShallowConcavities(straight, 1, 1, 1e-3);
  EXPECT_EQ(straight.size(), 5u);
  TGridRing triangle{{0, 0}, {1000, 0}, {0, 1000}};
  DropShallowConcavities(triangle, -1, 1e9, 1e-3);
  EXPECT_EQ(triangle.size(), 3u);
}

// The board's pours, as the host writes them (fractured).
std::vector<TDPointList> RealFills() {
  TProgramState board;
  testing::TRecordingUi ui(true);
  std::vector<TDPointList> fills;
  const std::filesystem::path path = std::filesystem::path(COPPERVENT_FIXTURES) / "boards" / "buspirate6-rev2b.xml";
  if (!LoadBoard(board, path.string(), ui)) return fills;
  for (const auto& shape : board.Board.ShapeList)
    if (shape->ShapeType() == stPolygon) fills.push_back(shape->Points());
  return fills;
}

// Outlines with many shallow concave corners: a wavy ring, a circle with every
// other point out (its dents deep, and shallow only where it is fine), and a
// square with fine random dents.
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
  return made;
}

double RingLength(const TDPointList& ring) {
  double length = 0;
  for (size_t i = 0; i < ring.size(); ++i) length += ring[i].Distance(ring[(i + 1) % ring.size()]);
  return length;
}

double Perimeter(const TArea& area) {
  double length = 0;
  for (const TAreaPiece& piece : area) {
    length += RingLength(piece.Outline);
    for (const TDPointList& hole : piece.Holes) length += RingLength(hole);
  }
  return length;
}

// The offset with the shallow corners gone has the pieces and holes of the
// offset of every corner, its boundary within the fraction of the swell (twice
// that where a mitre carries it out), and an area that differs by no more than
// the boundary moved that far would sweep.
void ExpectSameAsEveryCorner(const TDPointList& ring, double swell) {
  const std::optional<TArea> thinned = TrueOffset(ring, swell), every = TrueOffsetOfEveryCorner(ring, swell);
  ASSERT_TRUE(thinned && every);
  ASSERT_EQ(thinned->size(), every->size());
  EXPECT_EQ(HoleCount(*thinned), HoleCount(*every));
  EXPECT_TRUE(SameArea(*thinned, *every, 2 * ShallowConcavityFraction * std::abs(swell) + AreaTolerance));
  EXPECT_NEAR(AreaOf(*thinned, Tol), AreaOf(*every, Tol),
              ShallowConcavityFraction * std::abs(swell) * Perimeter(*every) + 1e-9);
}

TEST(ShallowConcavities, TheTrueOffsetMatchesTheOffsetOfEveryCornerOnTheRealPours) {
  const std::vector<TDPointList> fills = RealFills();
  ASSERT_GT(fills.size(), 10u);
  for (const double swell : {0.05, -0.05, 0.2, -0.1})
    for (size_t i = 0; i < fills.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "fill " << i << " swell " << swell);
      ExpectSameAsEveryCorner(fills[i], swell);
    }
}

TEST(ShallowConcavities, TheTrueOffsetMatchesTheOffsetOfEveryCornerOnFineOutlines) {
  const std::vector<TDPointList> made = MadeOutlines();
  for (const double swell : {0.05, -0.05, 0.5, -0.01})
    for (size_t i = 0; i < made.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "outline " << i << " swell " << swell);
      ExpectSameAsEveryCorner(made[i], swell);
    }
}

}  // namespace
}  // namespace coppervent
