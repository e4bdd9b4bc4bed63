// Shape construction, kinds, layers, the arc centre, the obround box, the base
// swell test, Assign and the owning list.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/units.h"
#include "board/nets.h"
#include "board/shapes.h"

namespace coppervent {
namespace {

TDPointList Pts(std::initializer_list<TDPoint> points) { return TDPointList(points); }

TEST(ShapeClasses, TypeNamesAndNoneForAnythingElse) {
  // The position in this list is the kind's number, so the order must follow the numbering of the
  // kinds.
  const char* names[] = {"Line", "Arc", "Rectangle", "FillRect", "Obround", "FillObround", "Polyline", "Polygon"};
  for (int i = 0; i < 8; ++i) EXPECT_STREQ(ShapeTypeName(i), names[i]);
  for (int other : {-1, -2, 8, 127}) EXPECT_STREQ(ShapeTypeName(other), "None") << other;
}

TEST(ShapeClasses, EachClassSetsItsKindAndFilledFlag) {
  const TDPointList two = Pts({{0, 0}, {1, 1}});
  const TDPointList three = Pts({{0, 0}, {1, 1}, {2, 0}});
  struct Case {
    // The owning pointer makes a case impossible to copy, so the loop below takes each by
    // reference.
    std::unique_ptr<TShapeBase> shape;
    TShapeType type;
    bool filled;
  };
  Case cases[] = {
      {std::make_unique<TShapeLine>("Top", 0.1, two), stLine, false},
      {std::make_unique<TShapeArc>("Top", 0.1, three), stArc, false},
      {std::make_unique<TShapeRectangle>("Top", 0.1, two), stRectangle, false},
      {std::make_unique<TShapeFillRect>("Top", -1, two), stFillRect, true},
      {std::make_unique<TShapeObround>("Top", 0.1, two), stObround, false},
      {std::make_unique<TShapeFillObround>("Top", -1, two), stFillObround, true},
      {std::make_unique<TShapePolyline>("Top", 0.1, three), stPolyline, false},
      {std::make_unique<TShapePolygon>("Top", -1, three), stPolygon, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.shape->ShapeType(), c.type);
    EXPECT_EQ(c.shape->IsFilled(), c.filled) << ShapeTypeName(c.type);
  }
}

TEST(ShapeClasses, NewShapeDefaultsAndOwnCopyOfPoints) {
  TDPointList points = Pts({{1, 2}, {3, 4}});
  TShapeLine line("Bottom", 0.12, points);
  points.Clear();  // the caller may refill its list at once
  points.Add({9, 9});
  // A line width of -1 means none was set. The width given to the constructor is kept apart as the
  // default and does not show up here.
  EXPECT_EQ(line.LineWidth(), -1);
  EXPECT_EQ(line.DefaultLineWidth(), 0.12);
  EXPECT_EQ(line.Net(), nullptr);
  EXPECT_EQ(line.NetName(), "");
  EXPECT_EQ(line.CopperLayer(), "Bottom");
  ASSERT_EQ(line.Points().Count(), 2);
  EXPECT_EQ(line.Points()[1].x, 3);
  EXPECT_EQ(line.Points()[1].y, 4);
}

TEST(ShapeClasses, MaskLayerOnlyForExactTopAndBottom) {
  const TDPointList two = Pts({{0, 0}, {1, 1}});
  EXPECT_EQ(TShapeLine("Top", 0, two).Side(), smlTop);
  EXPECT_EQ(TShapeLine("Bottom", 0, two).Side(), smlBottom);
  // Only the exact spelling selects a mask side; a different case, a trailing blank or an inner
  // layer gives none.
  for (const char* other : {"top", "TOP", "Top ", "", "Inner1"}) EXPECT_EQ(TShapeLine(other, 0, two).Side(), smlNone) << other;
}

TEST(ShapeClasses, ArcCentreThroughThreePoints) {
  TShapeArc arc("Top", 0.1, Pts({{1, 0}, {0, 1}, {-1, 0}}));
  ASSERT_TRUE(arc.HasCenter());
  EXPECT_NEAR(arc.Center().x, 0, 1e-15);
  EXPECT_NEAR(arc.Center().y, 0, 1e-15);

  // The three points lie 4 away from (18, 12.19), on its left, below it and on its right.
  TShapeArc offCentre("Top", 0.1, Pts({{14, 12.19}, {18, 8.19}, {22, 12.19}}));
  ASSERT_TRUE(offCentre.HasCenter());
  EXPECT_NEAR(offCentre.Center().x, 18, 1e-12);
  EXPECT_NEAR(offCentre.Center().y, 12.19, 1e-12);
}

TEST(ShapeClasses, ArcWithoutCentre) {
  // No circle passes through three points on one line. With equal first and last points only two
  // distinct points remain, and they fit any number of circles.
  EXPECT_FALSE(TShapeArc("Top", 0.1, Pts({{0, 0}, {1, 1}, {2, 2}})).HasCenter());   // collinear
  EXPECT_FALSE(TShapeArc("Top", 0.1, Pts({{1, 0}, {-1, 0}, {1, 0}})).HasCenter());  // full circle
  TShapeArc tooFew("Top", 0.1, Pts({{1, 0}, {0, 1}}));
  EXPECT_FALSE(tooFew.HasCenter());
  // Without a centre, Center still returns (0, 0), which is also a valid centre; HasCenter must be
  // asked first.
  EXPECT_EQ(tooFew.Center().x, 0);
  EXPECT_EQ(tooFew.Center().y, 0);
}

TEST(ShapeClasses, ObroundBoxFromCornersInAnyOrder) {
  TShapeObround obround("Top", 0.1, Pts({{3, 1}, {1, 2}}));
  EXPECT_EQ(obround.ObroundWidth(), 2);
  EXPECT_EQ(obround.ObroundHeight(), 1);
  EXPECT_EQ(obround.ObroundCentre().x, 2);
  EXPECT_EQ(obround.ObroundCentre().y, 1.5);
}

TEST(ShapeClasses, BaseSwellTest) {
  const TTolerances tol = TolerancesForUnits(luMm);
  TShapeLine line("Top", 0.1, Pts({{0, 0}, {1, 0}}));
  line.SetLineWidth(0.2);
  // A swell counts on both sides of the line: 0.2 - 2 * 0.1 leaves 0, while -0.09 leaves 0.02.
  EXPECT_FALSE(line.IsCorrect(-0.1, tol));  // nothing left of the line
  EXPECT_TRUE(line.IsCorrect(-0.09, tol));
  EXPECT_TRUE(line.IsCorrect(5, tol));
  EXPECT_TRUE(line.IsCorrect(-tol.Epsilon / 2, tol));
  // Here Epsilon / 2 of width is left, which is positive but still counts as nothing.
  EXPECT_FALSE(line.IsCorrect(-0.1 + tol.Epsilon / 4, tol));  // a width within Epsilon is no width

  TShapePolyline unset("Top", 0.1, Pts({{0, 0}, {1, 0}, {1, 1}}));
  // No line width is set, and the default of 0.1 does not stand in for it: a zero swell passes,
  // but even a shrink of twice Epsilon is refused.
  EXPECT_TRUE(unset.IsCorrect(0, tol));
  EXPECT_FALSE(unset.IsCorrect(-2 * tol.Epsilon, tol));
  EXPECT_FALSE(unset.IsCorrect(-1, tol));
}

TEST(ShapeClasses, AssignCopiesLayerWidthNetAndOptionallyPoints) {
  // Declared before the shapes, so it outlives them; they keep only a pointer to it and read its
  // name through that.
  TNet net(7, "GND");
  TShapeLine source("Bottom", 0.3, Pts({{5, 5}, {6, 6}}));
  source.SetLineWidth(0.25);
  source.SetNet(&net);

  TShapeRectangle target("Top", 0.1, Pts({{0, 0}, {1, 1}}));
  // A null source changes nothing.
  target.Assign(nullptr, true);
  EXPECT_EQ(target.Side(), smlTop);
  EXPECT_EQ(target.LineWidth(), -1);

  target.Assign(&source, false);
  // The side now follows the source although the copper layer text checked below still says "Top",
  // so after Assign the two can disagree.
  EXPECT_EQ(target.Side(), smlBottom);
  EXPECT_EQ(target.LineWidth(), 0.25);
  EXPECT_EQ(target.NetName(), "GND");
  EXPECT_EQ(target.Points()[0].x, 0);
  // Never copied: the kind, the copper layer text, the default width.
  EXPECT_EQ(target.ShapeType(), stRectangle);
  EXPECT_EQ(target.CopperLayer(), "Top");
  EXPECT_EQ(target.DefaultLineWidth(), 0.1);

  target.Assign(&source, true);
  EXPECT_EQ(target.Points()[0].x, 5);
  EXPECT_EQ(target.Points()[1].y, 6);
}

// Counts its destructions, so the list's ownership can be seen.
int LiveNets = 0;
// The destructor overrides a virtual one, so destruction through a TNet pointer would be counted
// too.
struct TCountedNet : TNet {
  TCountedNet() : TNet(1, "N") { ++LiveNets; }
  ~TCountedNet() override { --LiveNets; }
};

TEST(ShapeClasses, ShapeNeverDestroysItsNet) {
  TCountedNet net;
  {
    TShapeList list;
    // Add takes over the shape and returns access to it, so the net can be set once the list holds
    // it. The end of the block destroys the list; had the line deleted its net, the count would be
    // 0.
    list.Add(std::make_unique<TShapeLine>("Top", 0.1, Pts({{0, 0}, {1, 0}})))->SetNet(&net);
  }
  EXPECT_EQ(LiveNets, 1);
  EXPECT_EQ(net.Name(), "N");
}

}  // namespace
}  // namespace coppervent
