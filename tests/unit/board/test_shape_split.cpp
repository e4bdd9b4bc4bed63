// Splitting shapes into the shapes of their mask opening, and the polygon's
// swell test that rests on its split.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "base/units.h"
#include "board/nets.h"
#include "board/shapes.h"
#include "geometry/offset/offset.h"

namespace coppervent {
namespace {

class GeometrySplit : public ::testing::Test {
protected:
  const TTolerances Tol = TolerancesForUnits(luMm);
};

void ExpectPoints(const TShapeBase& shape, const std::vector<TDPoint>& expected) {
  const TDPointList& pts = shape.Points();
  ASSERT_EQ(pts.Count(), static_cast<int>(expected.size()));
  for (int i = 0; i < pts.Count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(pts[i].x, expected[i].x);
    EXPECT_DOUBLE_EQ(pts[i].y, expected[i].y);
  }
}

struct Piece {
  TShapeType type;
  std::vector<TDPoint> points;
};

void ExpectPieces(const TShapeList& list, const std::vector<Piece>& expected, double lineWidth) {
  ASSERT_EQ(list.Count(), static_cast<int>(expected.size()));
  for (int i = 0; i < list.Count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list[i]->ShapeType(), expected[i].type);
    EXPECT_DOUBLE_EQ(list[i]->LineWidth(), lineWidth);
    ExpectPoints(*list[i], expected[i].points);
  }
}

TEST_F(GeometrySplit, OutlinedShapesKeepTheirPointsAndWidenTheirStroke) {
  TNet net(1, "GND");
  TShapeLine line("Bottom", 0.15, {{0, 0}, {3, 4}});
  line.SetLineWidth(0.25);
  line.SetNet(&net);
  const TShapeList parts = line.SplitToShapes(0.1, Tol);
  ASSERT_EQ(parts.Count(), 1);
  const TShapeBase& piece = *parts[0];
  EXPECT_EQ(piece.ShapeType(), stLine);
  EXPECT_DOUBLE_EQ(piece.LineWidth(), 0.45);
  EXPECT_EQ(piece.CopperLayer(), "Bottom");
  EXPECT_EQ(piece.Side(), smlBottom);
  EXPECT_EQ(piece.Net(), &net);
  EXPECT_DOUBLE_EQ(piece.DefaultLineWidth(), 0.15);
  ExpectPoints(piece, {{0, 0}, {3, 4}});
  EXPECT_DOUBLE_EQ(line.LineWidth(), 0.25);

  // The arc is rebuilt from the same points and finds its centre again.
  TShapeArc arc("Top", 0.15, {{1, 0}, {0, 1}, {-1, 0}});
  const TShapeList arcParts = arc.SplitToShapes(0.1, Tol);  // line width never set: -1 + 0.2
  ASSERT_EQ(arcParts.Count(), 1);
  EXPECT_EQ(arcParts[0]->ShapeType(), stArc);
  EXPECT_DOUBLE_EQ(arcParts[0]->LineWidth(), -0.8);
  const auto* newArc = dynamic_cast<const TShapeArc*>(arcParts[0]);
  ASSERT_NE(newArc, nullptr);
  EXPECT_TRUE(newArc->HasCenter());
  EXPECT_PRED3(Coincide, newArc->Center(), TDPoint(0, 0), Tol);

  TShapePolyline polyline("Top", 0.15, {{0, 0}, {4, 1}, {2, -3}});
  polyline.SetLineWidth(0.3);
  ExpectPieces(polyline.SplitToShapes(-0.1, Tol), {{stPolyline, {{0, 0}, {4, 1}, {2, -3}}}}, 0.1);
}

TEST_F(GeometrySplit, RectangleBecomesAClosedPolyline) {
  TShapeRectangle rect("Top", 0.15, {{4, 3}, {0, 0}});
  rect.SetLineWidth(0.2);
  const TShapeList parts = rect.SplitToShapes(0.05, Tol);
  ExpectPieces(parts, {{stPolyline, {{0, 3}, {4, 3}, {4, 0}, {0, 0}, {0, 3}}}}, 0.3);
  EXPECT_STREQ(ShapeTypeName(parts[0]->ShapeType()), "Polyline");
  EXPECT_DOUBLE_EQ(parts[0]->DefaultLineWidth(), 0.15);
}

TEST_F(GeometrySplit, ObroundBecomesEdgesAndCapsClockwiseOrACircle) {
  const double sinPi = std::sin(std::numbers::pi);
  struct Case {
    const char* name;
    TDPointList corners;
    std::vector<Piece> pieces;
  };
  const std::vector<Case> cases = {
      {"along x",
       {{0, 0}, {10, 4}},
       {{stLine, {{2, 4}, {8, 4}}},
        {stArc, {{8, 4}, {10, 2}, {8, 0}}},
        {stLine, {{8, 0}, {2, 0}}},
        {stArc, {{2, 0}, {0, 2}, {2, 4}}}}},
      {"along y",
       {{0, 0}, {4, 10}},
       {{stLine, {{0, 2}, {0, 8}}},
        {stArc, {{0, 8}, {2, 10}, {4, 8}}},
        {stLine, {{4, 8}, {4, 2}}},
        {stArc, {{4, 2}, {2, 0}, {0, 2}}}}},
      // The far point uses the sine of the double nearest pi, not zero.
      {"circle", {{0, 0}, {4, 4}}, {{stArc, {{4, 2}, {0, 2 + 2 * sinPi}, {4, 2}}}}},
      {"circle within Epsilon", {{0, 0}, {4, 4 + 0.5e-6}}, {{stArc, {{4, 2 + 0.25e-6}, {0, 2 + 0.25e-6}, {4, 2 + 0.25e-6}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TShapeObround obround("Top", 0.15, c.corners);
    obround.SetLineWidth(0.2);
    const TShapeList parts = obround.SplitToShapes(0.05, Tol);
    ExpectPieces(parts, c.pieces, 0.3);
    for (const auto& piece : parts) EXPECT_DOUBLE_EQ(piece->DefaultLineWidth(), 0.15);
  }

  const TShapeList circle = TShapeObround("Top", 0.15, {{0, 0}, {4, 4}}).SplitToShapes(0, Tol);
  EXPECT_EQ(circle[0]->Points()[1].y, 2 + 2 * sinPi);
  EXPECT_FALSE(dynamic_cast<const TShapeArc*>(circle[0])->HasCenter());

  // Just beyond Epsilon the sides differ: four pieces.
  EXPECT_EQ(TShapeObround("Top", 0.15, {{0, 0}, {4, 4 + 2e-6}}).SplitToShapes(0, Tol).Count(), 4);
}

TEST_F(GeometrySplit, FilledBoxesMoveEverySideBySwell) {
  struct Case {
    double swell;
    TDPoint leftTop;
    TDPoint rightBottom;
  };
  for (const Case& c : {Case{0.5, {-0.5, 1.5}, {2.5, -0.5}}, Case{-0.25, {0.25, 0.75}, {1.75, 0.25}},
                        // A swell past half the height turns the box inside out, and so it is written.
                        Case{-0.6, {0.6, 0.4}, {1.4, 0.6}}}) {
    SCOPED_TRACE(c.swell);
    TShapeFillRect rect("Top", -1, {{0, 0}, {2, 1}});
    rect.SetLineWidth(0.4);
    ExpectPieces(rect.SplitToShapes(c.swell, Tol), {{stFillRect, {c.leftTop, c.rightBottom}}}, -1);
    TShapeFillObround obround("Top", -1, {{2, 1}, {0, 0}});
    ExpectPieces(obround.SplitToShapes(c.swell, Tol), {{stFillObround, {c.leftTop, c.rightBottom}}}, -1);
  }
}

TEST_F(GeometrySplit, PolygonIsOffsetAndCarriesNoLineWidth) {
  TNet net(2, "VCC");
  TShapePolygon polygon("Top", 0.7, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  polygon.SetLineWidth(0.3);
  polygon.SetNet(&net);
  const TShapeList parts = polygon.SplitToShapes(-1, Tol);
  ASSERT_EQ(parts.Count(), 1);
  const TShapeBase& piece = *parts[0];
  EXPECT_EQ(piece.ShapeType(), stPolygon);
  EXPECT_DOUBLE_EQ(piece.LineWidth(), -1);
  EXPECT_DOUBLE_EQ(piece.DefaultLineWidth(), -1);
  EXPECT_EQ(piece.Side(), smlTop);
  EXPECT_EQ(piece.Net(), &net);
  const std::vector<TDPoint> shrunk{{1, 1}, {9, 1}, {9, 9}, {1, 9}};
  ASSERT_EQ(piece.Points().Count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(piece.Points()[i].Distance(shrunk[i]) < 1e-5) << i;
  EXPECT_EQ(polygon.Points().Count(), 4);
  EXPECT_PRED3(Coincide, polygon.Points()[0], TDPoint(0, 0), Tol);
}

// Whatever is left of the area keeps its opening; only a polygon that loses
// everything is listed.
TEST_F(GeometrySplit, PolygonTakesASwellWhileItsInwardOffsetLeavesArea) {
  const TShapePolygon square("Top", -1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  struct Case {
    double swell;
    bool correct;
  };
  for (const Case& c : {Case{-1, true}, Case{-2.6, true}, Case{-4.99, true}, Case{-5, false}, Case{-6, false},
                        Case{-100, false}}) {
    SCOPED_TRACE(c.swell);
    EXPECT_EQ(square.IsCorrect(c.swell, Tol), c.correct);
  }
}

TEST_F(GeometrySplit, PolygonWhoseOutlineVanishesCannotTakeTheSwell) {
  // Two coincident points shrink to a single point: no box can be formed.
  const TShapePolygon speck("Top", -1, {{1, 1}, {1, 1}});
  ASSERT_EQ(speck.SplitToShapes(-0.1, Tol)[0]->Points().Count(), 1);
  EXPECT_FALSE(speck.IsCorrect(-0.1, Tol));
}

// A shrink distance beyond the polygon's reach carries the corner points
// through to the far side: the outline comes back turned inside out or larger
// than the copper, and must not pass for a shrunk one.
TEST_F(GeometrySplit, PolygonWhoseShrunkOutlineLeavesItCannotTakeTheSwell) {
  const TShapePolygon sliver("Top", -1, {{157.8330, -108.2295}, {157.8115, -108.2080}, {157.8330, -108.2080}});
  const TShapePolygon pair("Top", -1, {{0, 0}, {10, 10}});
  struct Case {
    const char* name;
    const TShapePolygon& polygon;
    double swell;
    bool correct;
  };
  const TShapePolygon square("Top", -1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const TShapePolygon clockwise("Top", -1, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  for (const Case& c : {Case{"sliver by 0.05", sliver, -0.05, false}, Case{"sliver by 0.2", sliver, -0.2, false},
                        Case{"two points", pair, -0.05, false}, Case{"square", square, -1, true},
                        Case{"clockwise square", clockwise, -1, true}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.polygon.IsCorrect(c.swell, Tol), c.correct);
  }
  // The vertex offset leaves an outline there, turned inside out; the opening
  // has nothing.
  TDPointList shrunk(sliver.Points());
  OffsetPolygon(shrunk, -0.05, Tol);
  EXPECT_GE(shrunk.Count(), 3);
  EXPECT_EQ(sliver.SplitToShapes(-0.05, Tol).Count(), 0);
}

}  // namespace
}  // namespace coppervent
