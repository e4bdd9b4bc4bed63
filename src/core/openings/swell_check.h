#pragma once
// Which segments a region visits, and the checks against a negative swell.
#include <cstddef>
#include <functional>

#include "board/board.h"
#include "openings/run_choices.h"

namespace coppervent {

// Calls visit for each trace the region visits, in net and trace order.
void ForEachVisitedTrace(const TNetList& nets, TRegion region, const std::function<void(TNetTrace&)>& visit);
// The place of each visited trace in its net, found by walking on from the
// last one: the region visits a net's traces in their order.
class TTraceNumbers {
public:
  int Of(const TNetTrace& trace);

private:
  const TNet* FNet = nullptr;  // borrowed
  size_t FNext = 0;
};

// Whether a segment of a visited trace is visited by the region.
bool SegmentVisited(const TLineSegment& segment, TRegion region);

// Whether the segment lies on a side with a solder mask: an inner copper layer
// has none, so it gets no opening and is not checked against the swell.
bool SegmentOnMask(const TLineSegment& segment);

// Whether every number the opening puts into the file is finite: a segment's
// widened width and its points; the points of a shape's split pieces and the
// line width of those that are not filled. Items failing this are never written.
bool SegmentOpeningFinite(const TLineSegment& segment, double maskSwell);
bool ShapeOpeningFinite(const TShapeBase& shape, double maskSwell, const TTolerances& tol);
bool PiecesFinite(const TShapePieces& pieces);

// Whether the shape is a polygon whose outline crosses itself: what it
// encloses is then no area an opening could be judged against, so it gets
// none, whatever the swell.
bool ShapeCrossesItself(const TShapeBase& shape, const TTolerances& tol);

// How much narrower a segment's opening is than its copper at a negative swell
// (the warning's Mask column shows its width less this).
double ShrunkBy(double swell);

// The items that cannot take the swell, which the warning lists: the region's
// segments on a side with a solder mask, and the selected shapes.
std::vector<const TLineSegment*> CheckSegments(const TBoard& board, const TRunChoices& choices);
std::vector<const TShapeBase*> CheckShapes(const TBoard& board, double swell);

}  // namespace coppervent
