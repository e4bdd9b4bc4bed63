#include "mask/rows.h"

#include "base/number_text.h"
#include "base/texts.h"
#include "base/units.h"
#include "mask/swell_check.h"

namespace coppervent {

namespace {

// A length of the file shown in the swell's unit.
std::string Display(const TProgramState& state, double value) {
  return FloatToDisplayText(ConvertUnits(state.FileUnitsIndex, state.SwellUnitsIndex, value),
                            state.DisplayDecimalSeparator);
}

template <typename T, typename Container>
int IndexOf(const Container& items, const T* item) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == item) return static_cast<int>(i);
  return -1;
}

}  // namespace

TWarningRows FillWarningGrids(const TProgramState& state) {
  TWarningRows rows;
  for (const TLineSegment* segment : state.IncorrectSegments) {
    const TNetTrace* trace = segment->Trace();
    const TNet* net = trace ? trace->Net() : nullptr;
    const int traceIndex = net ? IndexOf(net->Traces(), trace) : -1;
    const int segmentIndex = trace ? IndexOf(trace->Segments(), segment) : -1;
    rows.Segments.push_back({net ? net->Name() : std::string(), "#" + std::to_string(traceIndex),
                             "#" + std::to_string(segmentIndex), Display(state, segment->Width()),
                             Display(state, segment->PredSize())});
  }
  for (const TShapeBase* shape : state.IncorrectShapes) {
    rows.Shapes.push_back({ShapeTypeName(shape->ShapeType()), shape->CopperLayer(), shape->NetName()});
  }
  return rows;
}

std::vector<TLeftOut> ListLeftOut(const TProgramState& state) {
  std::vector<TLeftOut> leftOut;
  for (const TLineSegment* segment : state.IncorrectSegments) {
    const TNetTrace* trace = segment->Trace();
    const TNet* net = trace ? trace->Net() : nullptr;
    TCopperItem item{net, -1, -1, -1};
    if (net) {
      for (size_t t = 0; t < net->Traces().size(); ++t)
        if (net->Traces()[t].get() == trace) item.Trace = static_cast<int>(t);
      for (size_t i = 0; i < trace->Segments().size(); ++i)
        if (trace->Segments()[i].get() == segment) item.Segment = static_cast<int>(i);
    }
    const bool finite = SegmentOpeningFinite(*segment, state.MaskSwell);
    leftOut.push_back({item, std::string(finite ? texts::LeftOutTooNarrow : texts::LeftOutNotFinite)});
  }
  for (const TShapeBase* shape : state.IncorrectShapes) {
    TCopperItem item{shape->Net(), -1, -1, -1};
    for (const TCopperShape& copper : state.BoardCopper.Shapes)
      if (copper.Listed == shape) item.Shape = copper.Index;
    const bool finite = ShapeOpeningFinite(*shape, state.MaskSwell);
    leftOut.push_back({item, std::string(finite ? texts::LeftOutTooNarrow : texts::LeftOutNotFinite)});
  }
  return leftOut;
}

std::string ConflictItemText(const TCopperItem& item) {
  const std::string net = item.Net ? item.Net->Name() : std::string(texts::NoNet);
  if (item.IsShape()) return texts::Format(texts::ConflictShapeItem, {std::to_string(item.Shape), net});
  return texts::Format(texts::ConflictSegmentItem, {net, std::to_string(item.Trace), std::to_string(item.Segment)});
}

TConflictRows FillConflictRows(const TProgramState& state, const std::vector<TConflict>& conflicts) {
  TConflictRows rows;
  rows.reserve(conflicts.size());
  for (const TConflict& c : conflicts) {
    rows.push_back({ConflictItemText(c.Item), ConflictItemText(c.Other),
                    std::string(c.Kind == TConflictKind::Exposes ? texts::ConflictExposes : texts::ConflictWeb),
                    Display(state, c.Gap),
                    texts::Format(texts::ConflictPosition, {Display(state, c.At.x), Display(state, c.At.y)})});
  }
  return rows;
}

}  // namespace coppervent
