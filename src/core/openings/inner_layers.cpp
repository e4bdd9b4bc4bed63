/*
 * Walks the region's traces and records each visited segment that SegmentOnMask rejects,
 * identified by net, trace number and place in its trace.
 */
#include "openings/inner_layers.h"

#include <string>

#include "base/texts.h"
#include "openings/swell_check.h"

namespace coppervent {

std::vector<TLeftOut> ListInnerLayerSegments(const TBoard& board, TRegion region) {
  std::vector<TLeftOut> leftOut;
  TTraceNumbers traceNumbers;
  ForEachVisitedTrace(board.NetList, region, [&](TNetTrace& trace) {
    const TNet* net = trace.Net();
    const int traceIndex = traceNumbers.Of(trace);
    const auto& segments = trace.Segments();
    for (size_t i = 0; i < segments.size(); ++i) {
      const TLineSegment& segment = *segments[i];
      if (!SegmentVisited(segment, region) || SegmentOnMask(segment)) continue;
      // The index i counts skipped segments too, so it stays the place in the trace's full list;
      // -1 means no shape.
      leftOut.push_back({TCopperItem{net, traceIndex, static_cast<int>(i), -1}, std::string(texts::LeftOutInnerLayer)});
    }
  });
  return leftOut;
}

}  // namespace coppervent
