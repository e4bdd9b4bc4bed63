/*
 * Lists the visited segments that lie on no mask side, as left-out entries that name the net and
 * the trace and segment positions.
 */
#include "mask/inner_layers.h"

#include <string>

#include "base/texts.h"
#include "mask/swell_check.h"

namespace coppervent {

std::vector<TLeftOut> ListInnerLayerSegments(const TProgramState& state, int regionIndex) {
  std::vector<TLeftOut> leftOut;
  ForEachVisitedTrace(state.NetList, regionIndex, [&](TNetTrace& trace) {
    const TNet* net = trace.Net();
    int traceIndex = -1;
    const auto& segments = trace.Segments();
    for (size_t i = 0; i < segments.size(); ++i) {
      const TLineSegment& segment = *segments[i];
      if (!SegmentVisited(segment, regionIndex) || SegmentOnMask(segment)) continue;
      // The trace's position is searched only at its first left-out segment and then reused; it
      // stays -1 when the trace has no net.
      if (traceIndex < 0 && net) {
        for (size_t t = 0; t < net->Traces().size(); ++t)
          if (net->Traces()[t].get() == &trace) traceIndex = static_cast<int>(t);
      }
      leftOut.push_back({TCopperItem{net, traceIndex, static_cast<int>(i), -1}, std::string(texts::LeftOutInnerLayer)});
    }
  });
  return leftOut;
}

}  // namespace coppervent
