// Writes the mask openings as new Shape elements (the save splices them into
// the file, at the end of Board/Shapes): one Shape per segment,
// straight continuations joined into "PolyLine" runs, then the openings of the
// selected shapes. Every number goes through the file's number text (TNumberText).
#include "mask/writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

#include "mask/swell_check.h"

namespace coppervent {

namespace {

// The texts of the numbers written last, by their bits: consecutive segments
// share their joint and mostly their width, and making a number's text is the
// costly part of writing an element.
class TNumberTexts {
public:
  std::string_view Of(double x) {
    const uint64_t bits = std::bit_cast<uint64_t>(x);
    TEntry& entry = FEntries[(bits * 0x9E3779B97F4A7C15ULL) >> (64 - SlotBits)];
    if (!entry.Filled || entry.Bits != bits) entry = TEntry{bits, true, TNumberText(x)};
    return entry.Text.View();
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

// One Shape element's text, as pugixml prints it without layout: Type,
// LineWidth (none for a filled shape), Layer, then the points. Every value is
// a number or one of the writers' own words, none with a character to escape.
class TShapeText {
public:
  void Start(const char* type, std::optional<double> lineWidth, TSolderMaskLayer layer) {
    FText.assign("<Shape Type=\"").append(type).append("\"");
    if (lineWidth) FText.append(" LineWidth=\"").append(FNumbers.Of(*lineWidth)).append("\"");
    if (const std::string_view name = MaskLayerName(layer); !name.empty())
      FText.append(" Layer=\"").append(name).append("\"");
    FText.append("><Points");
    FPoints = 0;
  }
  // A point element: "Point", or "Item" for an arc's points and a joined end.
  void Point(const char* name, const TDPoint& point) {
    FText.append(FPoints++ == 0 ? "><" : "<").append(name).append(" X=\"").append(FNumbers.Of(point.x));
    FText.append("\" Y=\"").append(FNumbers.Of(point.y)).append("\"/>");
  }
  void Points(const char* name, std::span<const TDPoint> points) {
    for (const TDPoint& point : points) Point(name, point);
  }
  std::string_view Finish() {
    FText.append(FPoints == 0 ? "/></Shape>" : "</Points></Shape>");
    return FText;
  }

private:
  TNumberTexts FNumbers;
  std::string FText;
  size_t FPoints = 0;
};

// The straight run that later segments of the trace may join, from the
// segment that opened it. Each end of the run may grow once, by one point: a
// second growth of the same end would follow a trace that doubled back and
// draw an opening across bare board.
struct TOpenRun {
  const TLineSegment* Reference = nullptr;
  std::optional<TDPoint> Front;
  std::optional<TDPoint> Back;
  TWrittenOpening Written;  // the segments it covers, by their place in the trace
};

bool Joinable(const TLineSegment& R, const TLineSegment& S) {
  return !R.Arc() && !S.Arc() && R.Layer() == S.Layer() && SameValue(R.Width(), S.Width(), 0);
}

// Tests a to d against the segment that opened the run; true when S, the
// trace's segment number index, was joined.
bool TryJoin(TOpenRun& run, const TLineSegment& S, int index) {
  const TLineSegment& R = *run.Reference;
  if (!Joinable(R, S)) return false;
  const TDPoint& rFirst = R.Points().front();
  const TDPoint& rLast = R.Points().back();
  const TDPoint& sFirst = S.Points().front();
  const TDPoint& sLast = S.Points().back();
  // The end of S that meets the run; the other end is what the run grows by.
  const auto grow = [index](std::optional<TDPoint>& end, int& joined, const TDPoint& by) {
    end = by;
    joined = index;
    return true;
  };
  if (!run.Back) {
    if (SamePoint(rLast, sFirst, JoinTolerance)) return grow(run.Back, run.Written.JoinedBack, sLast);
    if (SamePoint(rLast, sLast, JoinTolerance)) return grow(run.Back, run.Written.JoinedBack, sFirst);
  }
  if (!run.Front) {
    if (SamePoint(rFirst, sFirst, JoinTolerance)) return grow(run.Front, run.Written.JoinedFront, sLast);
    if (SamePoint(rFirst, sLast, JoinTolerance)) return grow(run.Front, run.Written.JoinedFront, sFirst);
  }
  return false;
}

// A run grown at either end is a "PolyLine"; the points it grew by are Items.
void WriteRun(TNewShapes& out, TShapeText& text, const TOpenRun& run, double maskSwell) {
  const TLineSegment& R = *run.Reference;
  text.Start(run.Front || run.Back ? "PolyLine" : "Line", R.Width() + 2 * maskSwell, R.Layer());
  if (run.Front) text.Point("Item", *run.Front);
  text.Points("Point", R.Points());
  if (run.Back) text.Point("Item", *run.Back);
  out.Append(text.Finish());
}

void WriteArc(TNewShapes& out, TShapeText& text, const TLineSegment& arc, double maskSwell) {
  text.Start("Arc", arc.Width() + 2 * maskSwell, arc.Layer());
  text.Points("Item", arc.Points());
  out.Append(text.Finish());
}

void WriteShape(TNewShapes& out, TShapeText& text, const TShapeBase& T) {
  text.Start(ShapeTypeName(T.ShapeType()), T.IsFilled() ? std::nullopt : std::optional<double>(T.LineWidth()),
             T.Layer());
  text.Points("Point", T.Points());
  out.Append(text.Finish());
}

// The items of the enabled shapes, in list order: a shape is named by its
// place among the element children of Shapes, as the board's copper knows it.
std::vector<TCopperItem> EnabledShapeItems(const TProgramState& state) {
  std::unordered_map<const TShapeBase*, int> places;
  for (const TCopperShape& copper : state.BoardCopper.Shapes)
    if (copper.Listed) places.emplace(copper.Listed, copper.Index);
  std::vector<TCopperItem> items;
  for (const auto& shape : state.ShapeList) {
    if (!shape->Enabled()) continue;
    const auto found = places.find(shape.get());
    items.push_back({shape->Net(), -1, -1, found != places.end() ? found->second : -1});
  }
  return items;
}

}  // namespace

bool SameValue(double a, double b, double tolerance) {
  if (tolerance == 0) tolerance = std::max(std::min(std::abs(a), std::abs(b)) * 1e-12, 1e-12);
  return std::abs(a - b) <= tolerance;
}

bool SamePoint(const TDPoint& A, const TDPoint& B, double tolerance) {
  return SameValue(A.x, B.x, tolerance) && SameValue(A.y, B.y, tolerance);
}

int WriteSegmentOpenings(TProgramState& state, int regionIndex, TWrittenOpenings* log) {
  TNewShapes& shapes = state.XmlDocument.NewShapes();
  TShapeText text;
  TTraceNumbers traceNumbers;
  int written = 0;
  const auto logged = [log](const TWrittenOpening& opening) {
    if (log) log->push_back(opening);
  };
  ForEachVisitedTrace(state.NetList, regionIndex, [&](TNetTrace& trace) {
    const TCopperItem traceItem{trace.Net(), traceNumbers.Of(trace), -1, -1};
    // A run is written once no later segment can join it; an arc stands alone.
    TOpenRun run;
    const auto& segments = trace.Segments();
    for (size_t i = 0; i < segments.size(); ++i) {
      const TLineSegment& S = *segments[i];
      const int index = static_cast<int>(i);
      // A skipped segment leaves the run open.
      if (!SegmentVisited(S, regionIndex) || !S.Correct() || !SegmentOnMask(S)) continue;
      if (!SegmentOpeningFinite(S, state.MaskSwell)) continue;
      if (run.Reference && TryJoin(run, S, index)) continue;
      if (run.Reference) {
        WriteRun(shapes, text, run, state.MaskSwell);
        logged(run.Written);
      }
      run = TOpenRun{};
      TWrittenOpening opening{traceItem, -1, -1, S.Layer()};
      opening.Item.Segment = index;
      if (S.Arc()) {
        WriteArc(shapes, text, S, state.MaskSwell);
        logged(opening);
      } else {
        run.Reference = &S;
        run.Written = opening;
      }
      ++written;
    }
    if (run.Reference) {
      WriteRun(shapes, text, run, state.MaskSwell);
      logged(run.Written);
    }
  });
  return written;
}

int WriteSelectedSegments(TProgramState& state) { return WriteSegmentOpenings(state, riSelectedSegments); }
int WriteSelectedTraces(TProgramState& state) { return WriteSegmentOpenings(state, riSelectedTraces); }
int WriteSelectedNets(TProgramState& state) { return WriteSegmentOpenings(state, riSelectedNets); }

int AppendShapeOpenings(TProgramState& state, const TShapeOpenings& openings, TWrittenOpenings* log) {
  TNewShapes& shapes = state.XmlDocument.NewShapes();
  TShapeText text;
  const std::vector<TCopperItem> owners = log ? EnabledShapeItems(state) : std::vector<TCopperItem>{};
  int written = 0;
  for (size_t k = 0; k < openings.size(); ++k) {
    for (const auto& piece : openings[k]) {
      WriteShape(shapes, text, *piece);
      if (log) log->push_back({k < owners.size() ? owners[k] : TCopperItem{}, -1, -1, piece->Layer()});
      ++written;
    }
  }
  return written;
}

int WriteShapeOpenings(TProgramState& state) { return AppendShapeOpenings(state, SplitShapeOpenings(state)); }

}  // namespace coppervent
