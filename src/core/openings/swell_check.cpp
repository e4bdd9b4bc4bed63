// Which segments a region opens the mask for, and which items cannot take the
// swell: too narrow for a negative one, copper whose width is unknown or not
// positive (its opening would get a line width of zero or less whatever the
// swell), or numbers that would not be finite in the file (a huge swell, a
// shape whose line width is not a number).
#include "openings/swell_check.h"

#include "geometry/ring_crossing.h"
#include "openings/item_opening.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace coppervent {

namespace {

bool IsNegative(double swell) { return swell < 0; }  // -0 and NaN are not

// A copper width the opening can be built on; false for NaN too. A shape
// without LineWidth reads as -1: its width is unknown.
bool PositiveWidth(double width) { return width > 0; }

bool PointsFinite(std::span<const TDPoint> points) {
  return std::all_of(points.begin(), points.end(),
                     [](const TDPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

}  // namespace

double ShrunkBy(double swell) { return 2 * std::abs(swell); }

bool SegmentOnMask(const TLineSegment& segment) { return segment.Side() != smlNone; }

bool SegmentOpeningFinite(const TLineSegment& segment, double maskSwell) {
  return std::isfinite(SegmentOpeningWidth(segment, maskSwell)) && PointsFinite(segment.Points());
}

bool ShapeOpeningFinite(const TShapeBase& shape, double maskSwell, const TTolerances& tol) {
  // Splitting moves points by at most a few thousand swells (the sharpest mitre)
  // and widens lines by twice the swell, and the loop removal of a polygon's
  // offset multiplies three coordinates, so moderate numbers cannot overflow:
  // only the rare extreme shape is split to find out (a polygon's split is an
  // offset, as costly as writing it).
  constexpr double Moderate = 1e90;
  const auto moderate = [](double v) { return std::abs(v) < Moderate; };
  const bool bounded = moderate(maskSwell) && (shape.IsFilled() || moderate(shape.LineWidth())) &&
                       std::all_of(shape.Points().begin(), shape.Points().end(),
                                   [&](const TDPoint& p) { return moderate(p.x) && moderate(p.y); });
  return bounded || PiecesFinite(ShapeOpeningPieces(shape, maskSwell, tol));
}

bool ShapeCrossesItself(const TShapeBase& shape, const TTolerances& tol) {
  return shape.ShapeType() == stPolygon && RingCrossesItself(shape.Points(), tol);
}

bool PiecesFinite(const TShapePieces& pieces) {
  return std::all_of(pieces.begin(), pieces.end(), [](const std::unique_ptr<TShapeBase>& piece) {
    return PointsFinite(piece->Points()) && (piece->IsFilled() || std::isfinite(piece->LineWidth()));
  });
}

void ForEachVisitedTrace(const TNetList& nets, TRegion region, const std::function<void(TNetTrace&)>& visit) {
  for (const auto& net : nets.Items()) {
    switch (region) {
      case riSelectedSegments:
        if (net->SelectedSegmentsCount() == 0) continue;
        for (const auto& trace : net->Traces())
          if (trace->SelectedSegmentsCount() != 0) visit(*trace);
        break;
      case riSelectedTraces:
        if (net->SelectedTracesCount() == 0) continue;
        for (const auto& trace : net->Traces())
          if (trace->Selected()) visit(*trace);
        break;
      case riSelectedNets:
        if (net->SelectedTracesCount() == 0) continue;
        for (const auto& trace : net->Traces()) visit(*trace);
        break;
      default:
        return;
    }
  }
}

int TTraceNumbers::Of(const TNetTrace& trace) {
  const TNet* net = trace.Net();
  if (!net) return -1;
  if (net != FNet) {
    FNet = net;
    FNext = 0;
  }
  const auto& traces = net->Traces();
  while (FNext < traces.size() && traces[FNext].get() != &trace) ++FNext;
  return FNext < traces.size() ? static_cast<int>(FNext++) : -1;
}

bool SegmentVisited(const TLineSegment& segment, TRegion region) {
  return region != riSelectedSegments || segment.Selected();
}

std::vector<const TLineSegment*> CheckSegments(const TBoard& board, const TRunChoices& choices) {
  std::vector<const TLineSegment*> listed;
  const double swell = choices.Swell;
  const TRegion region = choices.Region;
  ForEachVisitedTrace(board.NetList, region, [&](TNetTrace& trace) {
    for (const auto& segment : trace.Segments()) {
      if (!SegmentVisited(*segment, region) || !SegmentOnMask(*segment)) continue;
      const bool tooNarrow = IsNegative(swell) && segment->Width() - ShrunkBy(swell) <= 0;
      const bool unwritable = !PositiveWidth(segment->Width()) || !SegmentOpeningFinite(*segment, swell);
      if (tooNarrow || unwritable) listed.push_back(segment.get());
    }
  });
  return listed;
}

std::vector<const TShapeBase*> CheckShapes(const TBoard& board, double swell) {
  std::vector<const TShapeBase*> listed;
  for (const auto& shape : board.ShapeList) {
    // A shape too narrow for the swell is listed without splitting it.
    // An outline's opening is drawn LineWidth + 2 x swell wide: the shape's own
    // test lets swells within Epsilon pass, but the file never gets a width of
    // zero or less.
    const bool noOutline = !shape->IsFilled() && (!PositiveWidth(shape->LineWidth()) ||
                                                  !PositiveWidth(shape->LineWidth() + 2 * swell));
    const bool listed_ =
        ShapeCrossesItself(*shape, board.Tolerances) || (IsNegative(swell) && !shape->IsCorrect(swell, board.Tolerances)) || noOutline ||
        !ShapeOpeningFinite(*shape, swell, board.Tolerances);
    if (listed_) listed.push_back(shape.get());
  }
  return listed;
}

}  // namespace coppervent
