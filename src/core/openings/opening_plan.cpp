// Makes the plan: one element per straight run, arc and shape piece, each with
// the text the save writes it as.
#include "openings/opening_plan.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <future>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "exchange/shape_text.h"
#include "openings/item_opening.h"
#include "openings/swell_check.h"

namespace coppervent {

namespace {

// The straight run that later segments of the trace may join, from the
// segment that opened it. Each end of the run may grow once, by one point: a
// second growth of the same end would follow a trace that doubled back and
// draw an opening across bare board.
struct TOpenRun {
  const TLineSegment* Reference = nullptr;
  std::optional<TDPoint> Front;
  std::optional<TDPoint> Back;
  TPlannedOpening Planned;  // the segments it covers
};

bool Joinable(const TLineSegment& R, const TLineSegment& S) {
  return !R.Arc() && !S.Arc() && R.Side() == S.Side() && SameValue(R.Width(), S.Width(), 0);
}

// Tests S against the segment that opened the run; true when it was joined.
bool TryJoin(TOpenRun& run, const TOpenedSegment& opened) {
  const TLineSegment& R = *run.Reference;
  const TLineSegment& S = *opened.Segment;
  if (!Joinable(R, S)) return false;
  const TDPoint& rFirst = R.Points().front();
  const TDPoint& rLast = R.Points().back();
  const TDPoint& sFirst = S.Points().front();
  const TDPoint& sLast = S.Points().back();
  // The end of S that meets the run; the other end is what the run grows by.
  const auto grow = [&](std::optional<TDPoint>& end, int& joined, const TDPoint& by) {
    end = by;
    joined = opened.Number;
    run.Planned.Segments[run.Planned.SegmentsUsed++] = opened;
    return true;
  };
  if (!run.Back) {
    if (SamePoint(rLast, sFirst, JoinTolerance)) return grow(run.Back, run.Planned.JoinedBack, sLast);
    if (SamePoint(rLast, sLast, JoinTolerance)) return grow(run.Back, run.Planned.JoinedBack, sFirst);
  }
  if (!run.Front) {
    if (SamePoint(rFirst, sFirst, JoinTolerance)) return grow(run.Front, run.Planned.JoinedFront, sLast);
    if (SamePoint(rFirst, sLast, JoinTolerance)) return grow(run.Front, run.Planned.JoinedFront, sFirst);
  }
  return false;
}

// A run grown at either end is a "PolyLine"; the points it grew by are Items.
TPlannedOpening FinishRun(TNewShapes& texts, TShapeText& text, TOpenRun& run) {
  const TLineSegment& R = *run.Reference;
  text.Start(run.Front || run.Back ? "PolyLine" : "Line", run.Planned.Segments[0].Width, R.Side());
  if (run.Front) text.Point("Item", run.Planned.Front = *run.Front);
  text.Points("Point", R.Points());
  if (run.Back) text.Point("Item", run.Planned.Back = *run.Back);
  run.Planned.Text = texts.Append(text.Finish());
  return run.Planned;
}

TPlannedOpening ArcOpening(TNewShapes& texts, TShapeText& text, TPlannedOpening planned) {
  const TOpenedSegment& arc = planned.Segments[0];
  text.Start("Arc", arc.Width, arc.Segment->Side());
  text.Points("Item", arc.Segment->Points());
  planned.Text = texts.Append(text.Finish());
  return planned;
}

// The segments' elements: the region's segments that lie on a side with a
// solder mask, are not left out and have a finite opening, trace by trace.
void PlanSegments(TOpeningPlan& plan, const TBoard& board, const TItemsLeftOut& leftOut) {
  const std::unordered_set<const TLineSegment*> left(leftOut.Segments.begin(), leftOut.Segments.end());
  TShapeText text;
  TTraceNumbers traceNumbers;
  ForEachVisitedTrace(board.NetList, plan.Region, [&](TNetTrace& trace) {
    const TCopperItem traceItem{trace.Net(), traceNumbers.Of(trace), -1, -1};
    // A run is finished once no later segment can join it; an arc stands alone.
    TOpenRun run;
    const auto& segments = trace.Segments();
    for (size_t i = 0; i < segments.size(); ++i) {
      const TLineSegment& S = *segments[i];
      // A skipped segment leaves the run open.
      if (!SegmentVisited(S, plan.Region) || left.count(&S) || !SegmentOnMask(S)) continue;
      if (!SegmentOpeningFinite(S, plan.Swell)) continue;
      const TOpenedSegment opened{&S, static_cast<int>(i), SegmentOpeningWidth(S, plan.Swell)};
      if (run.Reference && TryJoin(run, opened)) continue;
      if (run.Reference) plan.Openings.push_back(FinishRun(plan.Added, text, run));
      run = TOpenRun{};
      TPlannedOpening planned;
      planned.Item = traceItem;
      planned.Item.Segment = opened.Number;
      planned.Side = S.Side();
      planned.Segments[0] = opened;
      planned.SegmentsUsed = 1;
      if (S.Arc()) {
        plan.Openings.push_back(ArcOpening(plan.Added, text, planned));
      } else {
        run.Reference = &S;
        run.Planned = planned;
      }
    }
    if (run.Reference) plan.Openings.push_back(FinishRun(plan.Added, text, run));
  });
}

// One element's text for each piece.
std::vector<std::string> PieceTexts(const TShapePieces& pieces) {
  // A writer per thread: its number texts are worth keeping from shape to shape.
  thread_local TShapeText text;
  std::vector<std::string> texts;
  for (const auto& piece : pieces) {
    const TShapeBase& T = *piece;
    text.Start(ShapeTypeName(T.ShapeType()), T.IsFilled() ? std::nullopt : std::optional<double>(T.LineWidth()),
               T.Side());
    text.Points("Point", T.Points());
    texts.emplace_back(text.Finish());
  }
  return texts;
}

// The selected shapes not left out, in list order.
struct TSplitShapes {
  std::vector<TShapeOpening> Openings;
  std::vector<std::vector<std::string>> Texts;  // of each opening's pieces
};

// Each shape split into the pieces of its opening and their texts made, on
// every core; a shape whose pieces are not finite gets none.
TSplitShapes SplitShapes(const TBoard& board, double swell, const TItemsLeftOut& leftOut) {
  const std::unordered_set<const TShapeBase*> left(leftOut.Shapes.begin(), leftOut.Shapes.end());
  std::unordered_map<const TShapeBase*, int> places;
  for (const TCopperShape& copper : board.BoardCopper.Shapes)
    if (copper.Listed) places.emplace(copper.Listed, copper.Index);
  std::vector<const TShapeBase*> shapes;
  std::vector<int> listIndex;
  for (int i = 0; i < board.ShapeList.Count(); ++i) {
    if (left.count(board.ShapeList[i])) continue;
    shapes.push_back(board.ShapeList[i]);
    listIndex.push_back(i);
  }
  std::vector<std::optional<TShapePieces>> pieces(shapes.size());
  std::vector<std::vector<std::string>> texts(shapes.size());
  ForEachShapeLargestFirst(shapes, [&](size_t k) {
    TShapePieces split = ShapeOpeningPieces(*shapes[k], swell, board.Tolerances);
    // The check lists such shapes; this keeps "NAN" out of the file whoever calls.
    if (!PiecesFinite(split)) return;
    texts[k] = PieceTexts(split);
    pieces[k] = std::move(split);
  });
  TSplitShapes split;
  for (size_t k = 0; k < shapes.size(); ++k) {
    if (!pieces[k]) continue;
    const auto found = places.find(shapes[k]);
    split.Openings.push_back({shapes[k], listIndex[k],
                              TCopperItem{shapes[k]->Net(), -1, -1, found != places.end() ? found->second : -1},
                              std::move(*pieces[k])});
    split.Texts.push_back(std::move(texts[k]));
  }
  return split;
}

// The elements of the shapes' pieces, after the segments'.
void PlanShapes(TOpeningPlan& plan, TSplitShapes split) {
  plan.Shapes = std::move(split.Openings);
  for (size_t k = 0; k < plan.Shapes.size(); ++k) {
    const TShapeOpening& shape = plan.Shapes[k];
    for (int p = 0; p < shape.Pieces.Count(); ++p) {
      const TShapeBase& T = *shape.Pieces[p];
      TPlannedOpening planned;
      planned.Item = shape.Item;
      planned.Side = T.Side();
      planned.Shape = &shape;
      planned.Piece = &T;
      planned.Text = plan.Added.Append(split.Texts[k][static_cast<size_t>(p)]);
      plan.Openings.push_back(planned);
    }
  }
}

template <typename Predicate>
int CountOf(const std::vector<TPlannedOpening>& openings, Predicate predicate) {
  return static_cast<int>(std::count_if(openings.begin(), openings.end(), predicate));
}

}  // namespace

bool SameValue(double a, double b, double tolerance) {
  if (tolerance == 0) tolerance = std::max(std::min(std::abs(a), std::abs(b)) * 1e-12, 1e-12);
  return std::abs(a - b) <= tolerance;
}

bool SamePoint(const TDPoint& A, const TDPoint& B, double tolerance) {
  return SameValue(A.x, B.x, tolerance) && SameValue(A.y, B.y, tolerance);
}

int TOpeningPlan::SegmentElements() const {
  return CountOf(Openings, [](const TPlannedOpening& o) { return !o.InFile && !o.IsShape(); });
}

int TOpeningPlan::ShapeElements() const {
  return CountOf(Openings, [](const TPlannedOpening& o) { return !o.InFile && o.IsShape(); });
}

int TOpeningPlan::InFileCount() const {
  return CountOf(Openings, [](const TPlannedOpening& o) { return o.InFile; });
}

int TOpeningPlan::SegmentsOpened() const {
  int count = 0;
  for (const TPlannedOpening& opening : Openings)
    if (!opening.InFile) count += opening.SegmentCount();
  return count;
}

int TOpeningPlan::ShapesOpened() const {
  // A shape's pieces follow one another.
  int count = 0;
  const TShapeOpening* last = nullptr;
  for (const TPlannedOpening& opening : Openings) {
    if (opening.InFile || !opening.IsShape()) continue;
    if (opening.Shape != last) ++count;
    last = opening.Shape;
  }
  return count;
}

TOpeningPlan MakeOpeningPlan(const TBoard& board, const TMaskShapesInFile& inFile, const TRunChoices& choices,
                             const TItemsLeftOut& leftOut) {
  TOpeningPlan plan;
  plan.Region = choices.Region;
  plan.Swell = choices.Swell;
  // Offsetting a large polygon takes as long as writing a million segments:
  // both go on at once. (On an exception the future waits for its task.)
  auto shapes = std::async(std::launch::async, [&] { return SplitShapes(board, plan.Swell, leftOut); });
  PlanSegments(plan, board, leftOut);
  PlanShapes(plan, shapes.get());
  // An element that repeats, as written text, a mask shape the file holds
  // already is not written again: running twice with the same choices adds nothing.
  if (inFile.Empty()) return plan;
  for (TPlannedOpening& opening : plan.Openings) opening.InFile = inFile.Holds(opening.Text);
  // The texts of the others stay where they are: the elements still point to them.
  size_t i = 0;
  plan.Added.RemoveIf([&](std::string_view) { return plan.Openings[i++].InFile; });
  return plan;
}

void ForEachShapeLargestFirst(const std::vector<const TShapeBase*>& shapes, const std::function<void(size_t)>& work) {
  std::vector<size_t> order(shapes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&shapes](size_t a, size_t b) {
    return shapes[a]->Points().Count() > shapes[b]->Points().Count();
  });
  std::atomic<size_t> next{0};
  const auto worker = [&] {
    try {
      for (size_t k = next++; k < order.size(); k = next++) work(order[k]);
    } catch (...) {
      next = order.size();  // the other workers stop after their current shape
      throw;
    }
  };
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::future<void>> helpers;
  for (unsigned w = 1; w < workers && w < shapes.size(); ++w) helpers.push_back(std::async(std::launch::async, worker));
  // This thread works too; the first failure is the one raised.
  std::exception_ptr failure;
  try {
    worker();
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
}

}  // namespace coppervent
