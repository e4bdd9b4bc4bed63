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
};

bool Joinable(const TLineSegment& R, const TLineSegment& S) {
  return !R.Arc() && !S.Arc() && R.Layer() == S.Layer() && SameValue(R.Width(), S.Width(), 0);
}

// Tests a to d against the segment that opened the run; true when S was joined.
bool TryJoin(TOpenRun& run, const TLineSegment& S) {
  const TLineSegment& R = *run.Reference;
  if (!Joinable(R, S)) return false;
  const TDPoint& rFirst = R.Points().front();
  const TDPoint& rLast = R.Points().back();
  const TDPoint& sFirst = S.Points().front();
  const TDPoint& sLast = S.Points().back();
  // The end of S that meets the run; the other end is what the run grows by.
  const auto grow = [](std::optional<TDPoint>& end, const TDPoint& by) {
    end = by;
    return true;
  };
  if (!run.Back) {
    if (SamePoint(rLast, sFirst, JoinTolerance)) return grow(run.Back, sLast);
    if (SamePoint(rLast, sLast, JoinTolerance)) return grow(run.Back, sFirst);
  }
  if (!run.Front) {
    if (SamePoint(rFirst, sFirst, JoinTolerance)) return grow(run.Front, sLast);
    if (SamePoint(rFirst, sLast, JoinTolerance)) return grow(run.Front, sFirst);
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

}  // namespace

bool SameValue(double a, double b, double tolerance) {
  if (tolerance == 0) tolerance = std::max(std::min(std::abs(a), std::abs(b)) * 1e-12, 1e-12);
  return std::abs(a - b) <= tolerance;
}

bool SamePoint(const TDPoint& A, const TDPoint& B, double tolerance) {
  return SameValue(A.x, B.x, tolerance) && SameValue(A.y, B.y, tolerance);
}

int WriteSegmentOpenings(TProgramState& state, int regionIndex) {
  TNewShapes& shapes = state.XmlDocument.NewShapes();
  TShapeText text;
  int written = 0;
  ForEachVisitedTrace(state.NetList, regionIndex, [&](TNetTrace& trace) {
    // A run is written once no later segment can join it; an arc stands alone.
    TOpenRun run;
    for (const auto& segment : trace.Segments()) {
      const TLineSegment& S = *segment;
      // A skipped segment leaves the run open.
      if (!SegmentVisited(S, regionIndex) || !S.Correct()) continue;
      if (!SegmentOpeningFinite(S, state.MaskSwell)) continue;
      if (run.Reference && TryJoin(run, S)) continue;
      if (run.Reference) WriteRun(shapes, text, run, state.MaskSwell);
      run = TOpenRun{};
      if (S.Arc()) {
        WriteArc(shapes, text, S, state.MaskSwell);
      } else {
        run.Reference = &S;
      }
      ++written;
    }
    if (run.Reference) WriteRun(shapes, text, run, state.MaskSwell);
  });
  return written;
}

int WriteSelectedSegments(TProgramState& state) { return WriteSegmentOpenings(state, riSelectedSegments); }
int WriteSelectedTraces(TProgramState& state) { return WriteSegmentOpenings(state, riSelectedTraces); }
int WriteSelectedNets(TProgramState& state) { return WriteSegmentOpenings(state, riSelectedNets); }

int AppendShapeOpenings(TProgramState& state, const TShapeOpenings& openings) {
  TNewShapes& shapes = state.XmlDocument.NewShapes();
  TShapeText text;
  int written = 0;
  for (const TShapeList& pieces : openings) {
    for (const auto& piece : pieces) {
      WriteShape(shapes, text, *piece);
      ++written;
    }
  }
  return written;
}

int WriteShapeOpenings(TProgramState& state) { return AppendShapeOpenings(state, SplitShapeOpenings(state)); }

}  // namespace coppervent
