// Appends the mask openings to the re-read document: one Shape per segment,
// straight continuations joined into "PolyLine" runs, then the openings of the
// selected shapes. Every number goes through the file's number text (TNumberText).
#include "writer.h"

#include <algorithm>
#include <cmath>
#include <pugixml.hpp>

#include "checks.h"

namespace coppervent {

namespace {

// The Layer text of a mask side; nullptr for a value that has none.
const char* MaskLayerText(TSolderMaskLayer layer) {
  switch (layer) {
    case smlTop:
      return "Top Mask";
    case smlBottom:
      return "Bottom Mask";
    case smlNone:
      return "-1";
  }
  return nullptr;
}

void SetPointAttributes(pugi::xml_node element, const TDPoint& point) {
  element.append_attribute("X").set_value(TNumberText(point.x).c_str());
  element.append_attribute("Y").set_value(TNumberText(point.y).c_str());
}

// The Shape element that later segments of the trace may join, with the
// segment that opened it. Each end of the run may grow once: a second growth of
// the same end would follow a trace that doubled back and draw an opening
// across bare board.
struct TOpenShape {
  pugi::xml_node Shape;
  const TLineSegment* Reference = nullptr;
  bool EndExtended = false;
  bool FrontExtended = false;
};

bool Joinable(const TLineSegment& R, const TLineSegment& S) {
  return !R.Arc() && !S.Arc() && R.Layer() == S.Layer() && SameValue(R.Width(), S.Width(), 0);
}

void JoinPoint(pugi::xml_node shape, const TDPoint& point, bool atFront) {
  shape.attribute("Type").set_value("PolyLine");
  pugi::xml_node points = shape.child("Points");
  SetPointAttributes(atFront ? points.prepend_child("Item") : points.append_child("Item"), point);
}

// Tests a to d against the segment that opened the shape; true when S was joined.
bool TryJoin(TOpenShape& open, const TLineSegment& S) {
  const TLineSegment& R = *open.Reference;
  if (!Joinable(R, S)) return false;
  const TDPoint& rFirst = R.Points().front();
  const TDPoint& rLast = R.Points().back();
  const TDPoint& sFirst = S.Points().front();
  const TDPoint& sLast = S.Points().back();
  if (!open.EndExtended) {
    if (SamePoint(rLast, sFirst, JoinTolerance)) {
      JoinPoint(open.Shape, sLast, false);
      open.EndExtended = true;
      return true;
    }
    if (SamePoint(rLast, sLast, JoinTolerance)) {
      JoinPoint(open.Shape, sFirst, false);
      open.EndExtended = true;
      return true;
    }
  }
  if (!open.FrontExtended) {
    if (SamePoint(rFirst, sFirst, JoinTolerance)) {
      JoinPoint(open.Shape, sLast, true);
      open.FrontExtended = true;
      return true;
    }
    if (SamePoint(rFirst, sLast, JoinTolerance)) {
      JoinPoint(open.Shape, sFirst, true);
      open.FrontExtended = true;
      return true;
    }
  }
  return false;
}

int WriteRegion(TProgramState& state, int regionIndex) {
  pugi::xml_node shapes = FindShapesNode(state.XmlDocument.Document());
  int written = 0;
  ForEachVisitedTrace(state.NetList, regionIndex, [&](TNetTrace& trace) {
    TOpenShape open;
    for (const auto& segment : trace.Segments()) {
      const TLineSegment& S = *segment;
      // A skipped segment leaves the open shape open.
      if (!SegmentVisited(S, regionIndex) || !S.Correct()) continue;
      if (!SegmentOpeningFinite(S, state.MaskSwell)) continue;
      if (open.Shape && open.Reference && TryJoin(open, S)) continue;
      open = TOpenShape{shapes.append_child("Shape"), open.Reference};
      WriteSegmentShape(open.Shape, S, open.Reference, state.MaskSwell);
      ++written;
    }
  });
  return written;
}

}  // namespace

bool SameValue(double a, double b, double tolerance) {
  if (tolerance == 0) tolerance = std::max(std::min(std::abs(a), std::abs(b)) * 1e-12, 1e-12);
  return std::abs(a - b) <= tolerance;
}

bool SamePoint(const TDPoint& A, const TDPoint& B, double tolerance) {
  return SameValue(A.x, B.x, tolerance) && SameValue(A.y, B.y, tolerance);
}

void WriteSegmentShape(pugi::xml_node& shape, const TLineSegment& segment, const TLineSegment*& reference,
                       double maskSwell) {
  shape.append_attribute("Type").set_value(segment.Arc() ? "Arc" : "Line");
  shape.append_attribute("LineWidth").set_value(TNumberText(segment.Width() + 2 * maskSwell).c_str());
  if (const char* layer = MaskLayerText(segment.Layer())) shape.append_attribute("Layer").set_value(layer);
  pugi::xml_node points = shape.append_child("Points");
  const char* pointName = segment.Arc() ? "Item" : "Point";
  for (const TDPoint& point : segment.Points()) SetPointAttributes(points.append_child(pointName), point);
  if (segment.Arc()) {
    // An arc stands alone: the next segment starts a shape of its own.
    shape = pugi::xml_node();
    reference = nullptr;
  } else {
    reference = &segment;
  }
}

pugi::xml_node FindShapesNode(pugi::xml_document& document) {
  pugi::xml_node source = document.child("Source");
  if (!source) throw EXmlError("The board file has no \"Source\" element any more; it was changed on disk.");
  pugi::xml_node board = source.child("Board");
  if (!board) throw EXmlError("The board file has no \"Board\" element any more; it was changed on disk.");
  pugi::xml_node shapes = board.child("Shapes");
  return shapes ? shapes : board.append_child("Shapes");
}

int WriteSelectedSegments(TProgramState& state) { return WriteRegion(state, riSelectedSegments); }
int WriteSelectedTraces(TProgramState& state) { return WriteRegion(state, riSelectedTraces); }
int WriteSelectedNets(TProgramState& state) { return WriteRegion(state, riSelectedNets); }

TShapeOpenings SplitShapeOpenings(const TProgramState& state) {
  TShapeOpenings openings;
  for (const auto& shape : state.ShapeList) {
    if (!shape->Enabled()) continue;
    TShapeList pieces = shape->SplitToShapes(state.MaskSwell);
    // The check lists such shapes; this keeps "NAN" out of the file whoever calls.
    if (!PiecesFinite(pieces)) continue;
    openings.push_back(std::move(pieces));
  }
  return openings;
}

int AppendShapeOpenings(TProgramState& state, const TShapeOpenings& openings) {
  pugi::xml_node shapes = FindShapesNode(state.XmlDocument.Document());
  int written = 0;
  for (const TShapeList& pieces : openings) {
    for (const auto& piece : pieces) {
      pugi::xml_node element = shapes.append_child("Shape");
      WriteShape(element, *piece);
      ++written;
    }
  }
  return written;
}

int WriteShapeOpenings(TProgramState& state) { return AppendShapeOpenings(state, SplitShapeOpenings(state)); }

void WriteShape(pugi::xml_node& shape, const TShapeBase& T) {
  shape.append_attribute("Type").set_value(ShapeTypeName(T.ShapeType()));
  if (!T.IsFilled()) shape.append_attribute("LineWidth").set_value(TNumberText(T.LineWidth()).c_str());
  if (const char* layer = MaskLayerText(T.Layer())) shape.append_attribute("Layer").set_value(layer);
  pugi::xml_node points = shape.append_child("Points");
  for (const TDPoint& point : T.Points()) SetPointAttributes(points.append_child("Point"), point);
}

}  // namespace coppervent
