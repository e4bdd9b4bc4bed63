#pragma once
// The opening of one item of copper at a swell: the one place that knows what
// an opening is. A segment's is its line widened by the swell on either side;
// a shape's is its pieces (a polygon's offset by the swell, with its holes).
#include "board/nets.h"
#include "board/shapes.h"

namespace coppervent {

inline double SegmentOpeningWidth(const TLineSegment& segment, double swell) { return segment.Width() + 2 * swell; }

inline TShapePieces ShapeOpeningPieces(const TShapeBase& shape, double swell, const TTolerances& tol) {
  return shape.SplitToShapes(swell, tol);
}

}  // namespace coppervent
