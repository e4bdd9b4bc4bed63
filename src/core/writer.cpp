// Writes the mask openings as new Shape elements (the save splices them into
// the file, at the end of Board/Shapes): one Shape per segment,
// straight continuations joined into "PolyLine" runs, then the openings of the
// selected shapes. Every number goes through the file's number text (TNumberText).
#include "writer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <future>
#include <new>
#include <numeric>
#include <optional>
#include <span>
#include <thread>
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

// The texts of the numbers written last, by their bits: consecutive segments
// share their joint and mostly their width, and making a number's text is the
// costly part of writing an element.
class TNumberTexts {
public:
  const char* Of(double x) {
    const uint64_t bits = std::bit_cast<uint64_t>(x);
    TEntry& entry = FEntries[(bits * 0x9E3779B97F4A7C15ULL) >> (64 - SlotBits)];
    if (!entry.Filled || entry.Bits != bits) entry = TEntry{bits, true, TNumberText(x)};
    return entry.Text.c_str();
  }

private:
  static constexpr int SlotBits = 8;
  struct TEntry {
    uint64_t Bits = 0;
    bool Filled = false;
    TNumberText Text{0.0};
  };
  std::array<TEntry, size_t{1} << SlotBits> FEntries{};
};

// The elements and attributes the writers add, parsed once into the document.
// A copy shares the names of its template (pugixml shares strings that live in
// a parsed buffer) where append_child and append_attribute would allocate each
// name anew: a million segments write millions of names.
class TTemplates {
public:
  explicit TTemplates(pugi::xml_node inDocument) : FRoot(inDocument.root()) {
    static constexpr char Text[] =
        "<Templates><Shape/><Points/><Point X=\"\" Y=\"\"/><Item X=\"\" Y=\"\"/>"
        "<Attributes Type=\"\" LineWidth=\"\" Layer=\"\"/></Templates>";
    if (!FRoot.append_buffer(Text, sizeof Text - 1, pugi::parse_default, pugi::encoding_utf8))
      throw std::bad_alloc();
    FScratch = FRoot.last_child();
    Shape = FScratch.child("Shape");
    Points = FScratch.child("Points");
    Point = FScratch.child("Point");
    Item = FScratch.child("Item");
    const pugi::xml_node attributes = FScratch.child("Attributes");
    Type = attributes.attribute("Type");
    LineWidth = attributes.attribute("LineWidth");
    Layer = attributes.attribute("Layer");
  }
  TTemplates(const TTemplates&) = delete;
  TTemplates& operator=(const TTemplates&) = delete;
  // The templates never reach the file.
  ~TTemplates() { FRoot.remove_child(FScratch); }

  pugi::xml_node Shape, Points, Point, Item;
  pugi::xml_attribute Type, LineWidth, Layer;
  // Not a template: what the writers keep from one number to the next.
  mutable TNumberTexts Numbers;

private:
  pugi::xml_node FRoot;
  pugi::xml_node FScratch;
};

// A point element, "Point" or "Item" (pointTemplate), with its X and Y.
void AppendPoint(const TTemplates& templates, pugi::xml_node points, const pugi::xml_node& pointTemplate,
                 const TDPoint& point, bool atFront = false) {
  pugi::xml_attribute x = (atFront ? points.prepend_copy(pointTemplate) : points.append_copy(pointTemplate))
                              .first_attribute();
  x.set_value(templates.Numbers.Of(point.x));
  x.next_attribute().set_value(templates.Numbers.Of(point.y));
}

void AppendAttribute(pugi::xml_node element, const pugi::xml_attribute& attributeTemplate, const char* value) {
  element.append_copy(attributeTemplate).set_value(value);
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

void JoinPoint(const TTemplates& templates, pugi::xml_node shape, const TDPoint& point, bool atFront) {
  shape.attribute("Type").set_value("PolyLine");
  AppendPoint(templates, shape.child("Points"), templates.Item, point, atFront);
}

// Tests a to d against the segment that opened the shape; true when S was joined.
bool TryJoin(const TTemplates& templates, TOpenShape& open, const TLineSegment& S) {
  const TLineSegment& R = *open.Reference;
  if (!Joinable(R, S)) return false;
  const TDPoint& rFirst = R.Points().front();
  const TDPoint& rLast = R.Points().back();
  const TDPoint& sFirst = S.Points().front();
  const TDPoint& sLast = S.Points().back();
  if (!open.EndExtended) {
    if (SamePoint(rLast, sFirst, JoinTolerance)) {
      JoinPoint(templates, open.Shape, sLast, false);
      open.EndExtended = true;
      return true;
    }
    if (SamePoint(rLast, sLast, JoinTolerance)) {
      JoinPoint(templates, open.Shape, sFirst, false);
      open.EndExtended = true;
      return true;
    }
  }
  if (!open.FrontExtended) {
    if (SamePoint(rFirst, sFirst, JoinTolerance)) {
      JoinPoint(templates, open.Shape, sLast, true);
      open.FrontExtended = true;
      return true;
    }
    if (SamePoint(rFirst, sLast, JoinTolerance)) {
      JoinPoint(templates, open.Shape, sFirst, true);
      open.FrontExtended = true;
      return true;
    }
  }
  return false;
}

// Type, LineWidth (none for a filled shape), Layer and the points of a fresh Shape.
void FillShape(const TTemplates& templates, pugi::xml_node shape, const char* type, std::optional<double> lineWidth,
               TSolderMaskLayer layer, std::span<const TDPoint> points, const pugi::xml_node& pointTemplate) {
  AppendAttribute(shape, templates.Type, type);
  if (lineWidth) AppendAttribute(shape, templates.LineWidth, templates.Numbers.Of(*lineWidth));
  if (const char* layerText = MaskLayerText(layer)) AppendAttribute(shape, templates.Layer, layerText);
  pugi::xml_node pointsElement = shape.append_copy(templates.Points);
  for (const TDPoint& point : points) AppendPoint(templates, pointsElement, pointTemplate, point);
}

void WriteSegmentShape(const TTemplates& templates, pugi::xml_node& shape, const TLineSegment& segment,
                       const TLineSegment*& reference, double maskSwell) {
  FillShape(templates, shape, segment.Arc() ? "Arc" : "Line", segment.Width() + 2 * maskSwell, segment.Layer(),
            segment.Points(), segment.Arc() ? templates.Item : templates.Point);
  if (segment.Arc()) {
    // An arc stands alone: the next segment starts a shape of its own.
    shape = pugi::xml_node();
    reference = nullptr;
  } else {
    reference = &segment;
  }
}

void WriteShape(const TTemplates& templates, pugi::xml_node& shape, const TShapeBase& T) {
  FillShape(templates, shape, ShapeTypeName(T.ShapeType()),
            T.IsFilled() ? std::nullopt : std::optional<double>(T.LineWidth()), T.Layer(), T.Points(),
            templates.Point);
}

int WriteRegion(TProgramState& state, int regionIndex) {
  pugi::xml_node shapes = state.XmlDocument.NewShapes();
  const TTemplates templates(shapes);
  int written = 0;
  ForEachVisitedTrace(state.NetList, regionIndex, [&](TNetTrace& trace) {
    TOpenShape open;
    for (const auto& segment : trace.Segments()) {
      const TLineSegment& S = *segment;
      // A skipped segment leaves the open shape open.
      if (!SegmentVisited(S, regionIndex) || !S.Correct()) continue;
      if (!SegmentOpeningFinite(S, state.MaskSwell)) continue;
      if (open.Shape && open.Reference && TryJoin(templates, open, S)) continue;
      open = TOpenShape{shapes.append_copy(templates.Shape), open.Reference};
      WriteSegmentShape(templates, open.Shape, S, open.Reference, state.MaskSwell);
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
  const TTemplates templates(shape);
  WriteSegmentShape(templates, shape, segment, reference, maskSwell);
}

int WriteSelectedSegments(TProgramState& state) { return WriteRegion(state, riSelectedSegments); }
int WriteSelectedTraces(TProgramState& state) { return WriteRegion(state, riSelectedTraces); }
int WriteSelectedNets(TProgramState& state) { return WriteRegion(state, riSelectedNets); }

TShapeOpenings SplitShapeOpenings(const TProgramState& state) {
  std::vector<const TShapeBase*> shapes;
  for (const auto& shape : state.ShapeList)
    if (shape->Enabled()) shapes.push_back(shape.get());
  // Each shape is split on its own, and a few large polygons take most of the
  // time: the workers take the largest first, then the rest one at a time, so
  // that no worker is left with a large polygon at the end.
  std::vector<size_t> order(shapes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&shapes](size_t a, size_t b) {
    return shapes[a]->Points().Count() > shapes[b]->Points().Count();
  });
  std::vector<std::optional<TShapeList>> pieces(shapes.size());
  std::atomic<size_t> next{0};
  const auto work = [&] {
    try {
      for (size_t k = next++; k < order.size(); k = next++) {
        TShapeList split = shapes[order[k]]->SplitToShapes(state.MaskSwell);
        // The check lists such shapes; this keeps "NAN" out of the file whoever calls.
        if (PiecesFinite(split)) pieces[order[k]] = std::move(split);
      }
    } catch (...) {
      next = order.size();  // the other workers stop after their current shape
      throw;
    }
  };
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::future<void>> helpers;
  for (unsigned w = 1; w < workers && w < shapes.size(); ++w) helpers.push_back(std::async(std::launch::async, work));
  // This thread works too; the first failure is the one raised.
  std::exception_ptr failure;
  try {
    work();
  } catch (...) {
    failure = std::current_exception();
  }
  for (std::future<void>& helper : helpers) {
    try {
      helper.get();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);

  TShapeOpenings openings;
  for (std::optional<TShapeList>& split : pieces)
    if (split) openings.push_back(std::move(*split));
  return openings;
}

int AppendShapeOpenings(TProgramState& state, const TShapeOpenings& openings) {
  pugi::xml_node shapes = state.XmlDocument.NewShapes();
  const TTemplates templates(shapes);
  int written = 0;
  for (const TShapeList& pieces : openings) {
    for (const auto& piece : pieces) {
      pugi::xml_node element = shapes.append_copy(templates.Shape);
      WriteShape(templates, element, *piece);
      ++written;
    }
  }
  return written;
}

int WriteShapeOpenings(TProgramState& state) { return AppendShapeOpenings(state, SplitShapeOpenings(state)); }

void WriteShape(pugi::xml_node& shape, const TShapeBase& T) {
  const TTemplates templates(shape);
  WriteShape(templates, shape, T);
}

}  // namespace coppervent
