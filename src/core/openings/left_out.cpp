/*
 * Turns the segments and shapes a run skips into report entries, segments first, finding each
 * one's place by its address and working out its reason afresh from the swell.
 */
#include "openings/left_out.h"

#include "base/texts.h"
#include "openings/swell_check.h"

namespace coppervent {

std::vector<TLeftOut> ListLeftOut(const TBoard& board, double swell, const TItemsLeftOut& items) {
  std::vector<TLeftOut> leftOut;
  for (const TLineSegment* segment : items.Segments) {
    const TNetTrace* trace = segment->Trace();
    const TNet* net = trace ? trace->Net() : nullptr;
    TCopperItem item{net, -1, -1, -1};
    // A null trace gives a null net, so this test guards trace as well; the third segment of a
    // net's second trace gets Trace 1, Segment 2.
    if (net) {
      for (size_t t = 0; t < net->Traces().size(); ++t)
        if (net->Traces()[t].get() == trace) item.Trace = static_cast<int>(t);
      for (size_t i = 0; i < trace->Segments().size(); ++i)
        if (trace->Segments()[i].get() == segment) item.Segment = static_cast<int>(i);
    }
    const bool finite = SegmentOpeningFinite(*segment, swell);
    leftOut.push_back({item, std::string(finite ? texts::LeftOutTooNarrow : texts::LeftOutNotFinite)});
  }
  for (const TShapeBase* shape : items.Shapes) {
    TCopperItem item{shape->Net(), -1, -1, -1};
    // Without a match Shape stays -1.
    for (const TCopperShape& copper : board.BoardCopper.Shapes)
      if (copper.Listed == shape) item.Shape = copper.Index;
    std::string_view reason = texts::LeftOutTooNarrow;
    // Crossing is tested first, so it is the reason given even when the opening is not finite too.
    if (ShapeCrossesItself(*shape, board.Tolerances)) reason = texts::LeftOutCrossesItself;
    else if (!ShapeOpeningFinite(*shape, swell, board.Tolerances)) reason = texts::LeftOutNotFinite;
    leftOut.push_back({item, std::string(reason)});
  }
  return leftOut;
}

}  // namespace coppervent
