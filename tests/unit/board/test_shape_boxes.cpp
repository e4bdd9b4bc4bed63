// Bounding boxes: the box record's operations, every shape's box, and the
// swell test of the filled rectangle and filled obround.
#include <gtest/gtest.h>

#include <memory>

#include "base/units.h"
#include "board/shapes.h"

namespace coppervent {
namespace {

// Arguments run left, top, right, bottom. The y axis points up, so an ordered box has its top at
// or above its bottom.
void ExpectBox(const TShapeBoundingBox& box, double L, double T, double R, double B) {
  EXPECT_DOUBLE_EQ(box.Left, L);
  EXPECT_DOUBLE_EQ(box.Top, T);
  EXPECT_DOUBLE_EQ(box.Right, R);
  EXPECT_DOUBLE_EQ(box.Bottom, B);
}

class GeometryBoxes : public ::testing::Test {
protected:
  const TTolerances Tol = TolerancesForUnits(luMm);
};

TEST_F(GeometryBoxes, CreateOrdersAndMeasures) {
  // Left 3 and right 1 are swapped, and so are top 1 and bottom 2.
  TShapeBoundingBox box = TShapeBoundingBox::Create(3, 1, 1, 2);
  ExpectBox(box, 1, 2, 3, 1);
  EXPECT_PRED3(Coincide, box.LeftTop(), TDPoint(1, 2), Tol);
  EXPECT_PRED3(Coincide, box.RightBottom(), TDPoint(3, 1), Tol);
  EXPECT_PRED3(Coincide, box.Centre(), TDPoint(2, 1.5), Tol);
  EXPECT_DOUBLE_EQ(box.Width(), 2);
  EXPECT_DOUBLE_EQ(box.Height(), 1);
}

TEST_F(GeometryBoxes, InflateLeavesAnUnorderedBoxUntilMeasured) {
  TShapeBoundingBox grown = TShapeBoundingBox::Create(0, 1, 2, 0);
  grown.Inflate(0.5, 0.25);
  ExpectBox(grown, -0.5, 1.25, 2.5, -0.25);

  TShapeBoundingBox shrunk = TShapeBoundingBox::Create(0, 1, 1, 0);
  // Taking 0.6 from each side of a 1 by 1 box makes the sides cross: left becomes 0.6 and right
  // 0.4. The crossed box is kept as it is.
  shrunk.Inflate(-0.6, -0.6);
  ExpectBox(shrunk, 0.6, 0.4, 0.4, 0.6);
  // Centre and Merge do not reorder either.
  EXPECT_PRED3(Coincide, shrunk.Centre(), TDPoint(0.5, 0.5), Tol);
  // Measuring has a side effect: Width puts the sides back in order, which the next check sees.
  // Code that reads the fields directly gets different values before and after it.
  EXPECT_NEAR(shrunk.Width(), 0.2, 1e-12);
  ExpectBox(shrunk, 0.4, 0.6, 0.6, 0.4);
}

TEST_F(GeometryBoxes, InflateOrdersFirst) {
  TShapeBoundingBox box;
  // The fields are set directly because Create would order them. Inflate first turns them into 0,
  // 1, 2, 0 and then grows each side by 1; growing the crossed sides instead would shrink the box.
  box.Left = 2;
  box.Right = 0;
  box.Top = 0;
  box.Bottom = 1;
  box.Inflate(1, 1);
  ExpectBox(box, -1, 2, 3, -1);
}

TEST_F(GeometryBoxes, MergeAndMerged) {
  TShapeBoundingBox box = TShapeBoundingBox::Create(0, 10, 10, 0);
  box.Merge(TShapeBoundingBox::Create(2, 8, 8, 2));
  ExpectBox(box, 0, 10, 10, 0);
  // Each side moves only outward: left goes to -1 and top to 12, while right 10 and bottom 0
  // already reach further.
  box.Merge(TShapeBoundingBox::Create(-1, 12, 5, 5));
  ExpectBox(box, -1, 12, 10, 0);

  const TShapeBoundingBox own = TShapeBoundingBox::Create(0, 1, 1, 0);
  // Merged returns a new box and leaves its own object alone, unlike Merge.
  ExpectBox(own.Merged(TShapeBoundingBox::Create(3, 4, 5, -2)), 0, 4, 5, -2);
  ExpectBox(own, 0, 1, 1, 0);

  // Merged starts from a reordered copy; Merge keeps whatever order it finds.
  TShapeBoundingBox unordered;
  unordered.Left = 1;
  unordered.Right = 0;
  unordered.Top = 0;
  unordered.Bottom = 1;
  ExpectBox(unordered.Merged(unordered), 0, 1, 1, 0);
  // With left 1 and right 0 kept crossed, the smaller left and the larger right are both 0.5, and
  // likewise for top and bottom, so the box collapses to a point.
  unordered.Merge(TShapeBoundingBox::Create(0.5, 0.5, 0.5, 0.5));
  ExpectBox(unordered, 0.5, 0.5, 0.5, 0.5);
}

TEST_F(GeometryBoxes, ShapesReportTheBoxOfTheirDefiningPoints) {
  TShapeLine line("Top", 0.2, {{5, 5}, {1, 2}});
  line.SetLineWidth(3);  // the line width is not part of the box
  ExpectBox(line.BoundingBox(), 1, 5, 5, 2);

  // The curve passes through (-1, 0) and (0, 1), outside the box of its points.
  TShapeArc arc("Top", 0.2, {{1, 0}, {-0.6, 0.8}, {0, -1}});
  // Callers that need the true extent of an arc cannot take it from this box, which covers its
  // three points only.
  ExpectBox(arc.BoundingBox(), -0.6, 0.8, 1, -1);

  TShapePolyline polyline("Top", 0.2, {{0, 0}, {4, 1}, {2, -3}, {1, 5}});
  ExpectBox(polyline.BoundingBox(), 0, 5, 4, -3);
  TShapePolygon polygon("Top", -1, {{0, 0}, {4, 1}, {2, -3}, {1, 5}});
  ExpectBox(polygon.BoundingBox(), 0, 5, 4, -3);

  // Two-point kinds ignore any further point.
  const TDPointList corners{{3, 1}, {1, 2}, {100, 100}};
  ExpectBox(TShapeRectangle("Top", 0.2, corners).BoundingBox(), 1, 2, 3, 1);
  ExpectBox(TShapeFillRect("Top", -1, corners).BoundingBox(), 1, 2, 3, 1);
  ExpectBox(TShapeObround("Top", 0.2, corners).BoundingBox(), 1, 2, 3, 1);
  ExpectBox(TShapeFillObround("Top", -1, corners).BoundingBox(), 1, 2, 3, 1);
}

TEST_F(GeometryBoxes, FilledShapesTakeASwellWhileTheirSmallerSideExceedsTwiceIt) {
  struct Case {
    double swell;
    bool correct;
  };
  // A 2 by 1 box.
  for (const Case& c : {Case{-0.4, true}, Case{-0.5, false}, Case{-0.6, false}, Case{0.4, true},
                        Case{0.5, false}, Case{0, true}}) {
    SCOPED_TRACE(c.swell);
    EXPECT_EQ(TShapeFillRect("Top", -1, {{0, 0}, {2, 1}}).IsCorrect(c.swell, Tol), c.correct);
    // The corners are given in reverse here, which must not change the answer.
    EXPECT_EQ(TShapeFillObround("Bottom", -1, {{2, 1}, {0, 0}}).IsCorrect(c.swell, Tol), c.correct);
  }
}

}  // namespace
}  // namespace coppervent
