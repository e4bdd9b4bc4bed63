// Checks every opening of the run against the copper on its side and against
// the other openings, in steps: each item is cut into pieces
// (exposure_pieces.h), an R-tree finds the pairs of pieces worth measuring
// (exposure_index.h), the distance between two cores is worked out exactly
// (geometry/distance.h), and here each pair of items keeps its least gap.
#include "checks/exposure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/texts.h"
#include "base/units.h"
#include "checks/exposure_index.h"
#include "checks/exposure_pieces.h"
#include "openings/swell_check.h"

namespace coppervent {

namespace {

// The width of each segment's opening, by the segment: sorted, a third of
// what a map of them takes.
class TOpenedWidths {
public:
  explicit TOpenedWidths(const TOpeningPlan& plan) {
    for (const TPlannedOpening& opening : plan.Openings)
      for (const TOpenedSegment& segment : opening.OpenedSegments())
        FWidths.emplace_back(segment.Segment, segment.Width);
    // A segment opened twice keeps its first width.
    const auto before = [](const auto& a, const auto& b) { return a.first < b.first; };
    const auto same = [](const auto& a, const auto& b) { return a.first == b.first; };
    std::stable_sort(FWidths.begin(), FWidths.end(), before);
    FWidths.erase(std::unique(FWidths.begin(), FWidths.end(), same), FWidths.end());
  }

  const double* Find(const TLineSegment* segment) const {
    const auto at = std::lower_bound(FWidths.begin(), FWidths.end(), segment,
                                     [](const auto& entry, const TLineSegment* s) { return entry.first < s; });
    return at != FWidths.end() && at->first == segment ? &at->second : nullptr;
  }

private:
  std::vector<std::pair<const TLineSegment*, double>> FWidths;
};

// The check of one side: the sides share no copper and no openings, so each
// has a check of its own and the two run at once. Reads the board model only.
class TSideCheck {
public:
  TSideCheck(const TBoard& board, const TOpeningPlan& plan, double minWeb, TSolderMaskLayer layer)
      : FBoard(board), FPlan(plan), FMinWeb(minWeb), FLayer(layer), FStore(board.Tolerances) {}

  // The groups of the side.
  // The conflicts of the side, found on threads at once, each joining what
  // it found into all (under joining) as it ends: the memory a thread took is
  // given back by that thread, for the others to take again.
  void Run(const TOpenedWidths& opened, TConflictPairs pairs, size_t threads, TConflictGrouper& all,
           std::mutex& joining);

private:
  // The least gap of the item being queried to each other item, by the other's
  // number: the pairs of one item at a time, whose pieces come together.
  using TNearest = std::unordered_map<uint32_t, TConflict>;

  void CollectSegments(const TOpenedWidths& opened);
  void CollectShapes();
  std::vector<size_t> Cuts(size_t threads) const;
  template <class TCheck>
  void OnStretches(const std::vector<size_t>& cuts, TConflictPairs pairs, TConflictGrouper& all,
                   std::mutex& joining, TCheck check) const;
  // The conflicts of the openings [from, to).
  void CheckExposes(const TPieceIndex& copper, size_t from, size_t to, TConflictGrouper& grouper) const;
  void CheckWebs(const TPieceIndex& openings, size_t from, size_t to, TConflictGrouper& grouper) const;
  void Measure(TNearest& nearest, TConflictKind kind, const TPiece& opening, const TPiece& other) const;

  const TBoard& FBoard;  // borrowed, as is the plan
  const TOpeningPlan& FPlan;
  double FMinWeb;
  TSolderMaskLayer FLayer;
  TPieceStore FStore;
  TPieces FCopper;
  TPieces FOpenings;
};

void TSideCheck::Run(const TOpenedWidths& opened, TConflictPairs pairs, size_t threads, TConflictGrouper& all,
                     std::mutex& joining) {
  CollectSegments(opened);
  CollectShapes();
  if (FOpenings.empty()) return;
  // The two checks in turn, each with its index alone.
  const std::vector<size_t> cuts = Cuts(threads);
  {
    const TPieceIndex copper(FStore, FCopper);
    OnStretches(cuts, pairs, all, joining, [&](size_t from, size_t to, TConflictGrouper& found) {
      CheckExposes(copper, from, to, found);
    });
  }
  if (FMinWeb > 0) {
    const TPieceIndex openings(FStore, FOpenings);
    OnStretches(cuts, pairs, all, joining, [&](size_t from, size_t to, TConflictGrouper& found) {
      CheckWebs(openings, from, to, found);
    });
  }
}

// Every segment on the side is copper; those the plan opens are openings too.
void TSideCheck::CollectSegments(const TOpenedWidths& opened) {
  const auto& nets = FBoard.NetList.Items();
  for (size_t n = 0; n < nets.size(); ++n) {
    const TNet& net = *nets[n];
    for (size_t t = 0; t < net.Traces().size(); ++t) {
      const TNetTrace& trace = *net.Traces()[t];
      for (size_t s = 0; s < trace.Segments().size(); ++s) {
        const TLineSegment& segment = *trace.Segments()[s];
        if (segment.Side() != FLayer) continue;
        const uint32_t item = FStore.AddItem(TCopperItem{&net, static_cast<int>(t), static_cast<int>(s), -1});
        FStore.AddSegment(FCopper, item, segment, segment.Width());
        if (const double* width = opened.Find(&segment)) FStore.AddSegment(FOpenings, item, segment, *width);
      }
    }
  }
}

// The board's copper shapes on the side, then the shapes' openings of the
// plan, which belong to the copper item of the same shape where there is one.
void TSideCheck::CollectShapes() {
  std::unordered_map<const TShapeBase*, uint32_t> listedItems;
  for (const TCopperShape& copper : FBoard.BoardCopper.Shapes) {
    const TShapeBase& shape = *copper.Shape;
    if (shape.Side() != FLayer) continue;
    const uint32_t item = FStore.AddItem(TCopperItem{shape.Net(), -1, -1, copper.Index});
    FStore.AddShape(FCopper, item, shape);
    if (copper.Listed) listedItems.emplace(copper.Listed, item);
  }

  for (const TShapeOpening& opening : FPlan.Shapes) {
    const TShapeBase& shape = *opening.Copper;
    if (shape.Side() != FLayer) continue;
    const auto found = listedItems.find(&shape);
    const uint32_t item = found != listedItems.end() ? found->second
                                                     : FStore.AddItem(TCopperItem{shape.Net(), -1, -1, opening.ListIndex});
    for (const auto& piece : opening.Pieces) FStore.AddShape(FOpenings, item, *piece);
  }
}

// The openings cut into as many stretches of whole items as there are
// threads: cuts[k] .. cuts[k + 1].
std::vector<size_t> TSideCheck::Cuts(size_t threads) const {
  std::vector<size_t> cuts{0};
  for (size_t k = 1; k < threads; ++k) {
    size_t at = std::max(cuts.back(), FOpenings.size() * k / threads);
    while (at > cuts.back() && at < FOpenings.size() && FOpenings[at].Item == FOpenings[at - 1].Item) ++at;
    if (at > cuts.back() && at < FOpenings.size()) cuts.push_back(at);
  }
  cuts.push_back(FOpenings.size());
  return cuts;
}

// check(from, to, grouper) on each stretch of the openings, each with a
// grouper of its own: the first on this thread, the others on a thread each.
template <class TCheck>
void TSideCheck::OnStretches(const std::vector<size_t>& cuts, TConflictPairs pairs, TConflictGrouper& all,
                             std::mutex& joining, TCheck check) const {
  const auto stretch = [&](size_t k) {
    TConflictGrouper found(pairs);
    check(cuts[k], cuts[k + 1], found);
    const std::lock_guard lock(joining);
    all.Absorb(std::move(found));
  };
  std::vector<std::future<void>> others;
  for (size_t k = 1; k + 1 < cuts.size(); ++k) others.push_back(std::async(std::launch::async, stretch, k));
  stretch(0);
  for (auto& other : others) other.get();
}

void TSideCheck::CheckExposes(const TPieceIndex& copper, size_t from, size_t to, TConflictGrouper& grouper) const {
  TNearest nearest;
  copper.ForEachItemToQuery(FOpenings, from, to, 0, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      const TPiece& opening = FOpenings[i];
      if (!BoxFinite(FStore.BoxOf(opening, 0))) continue;
      copper.Query(FStore.BoxOf(opening, GapTolerance), opening.Item, [&](uint32_t j) {
        Measure(nearest, TConflictKind::Exposes, opening, FCopper[j]);
      });
    }
    for (const auto& [other, conflict] : nearest) grouper.Add(conflict);
    nearest.clear();
  });
}

void TSideCheck::CheckWebs(const TPieceIndex& openings, size_t from, size_t to, TConflictGrouper& grouper) const {
  TNearest nearest;
  openings.ForEachItemToQuery(FOpenings, from, to, FMinWeb, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      const TPiece& opening = FOpenings[i];
      if (!BoxFinite(FStore.BoxOf(opening, FMinWeb))) continue;
      openings.Query(FStore.BoxOf(opening, FMinWeb + GapTolerance), opening.Item, [&](uint32_t j) {
        // Each pair of items once: an item's pieces come together, so the
        // pair is the earlier item's.
        if (j < end) return;
        Measure(nearest, TConflictKind::Web, opening, FOpenings[j]);
      });
    }
    for (const auto& [other, conflict] : nearest) grouper.Add(conflict);
    nearest.clear();
  });
}

// Keeps the pair's conflict when the gap reaches the limit and is the least yet
// found for the two items.
void TSideCheck::Measure(TNearest& nearest, TConflictKind kind, const TPiece& opening, const TPiece& other) const {
  const TNear near = FStore.Distance(opening, other);
  if (!std::isfinite(near.D)) return;
  const double gap = near.D - opening.Radius - other.Radius;
  const double limit = kind == TConflictKind::Exposes ? 0 : FMinWeb;
  if (!(gap <= limit + GapTolerance)) return;
  // From the cores out to the edges of the copper or openings; where they
  // overlap, the middle of the overlap.
  TDPoint at = near.P;
  TDPoint otherAt = near.Q;
  if (near.D > 0) {
    const TDPoint u = (near.Q - near.P) / near.D;
    at = near.P + u * opening.Radius;
    otherAt = near.Q - u * other.Radius;
    if (gap < 0) at = otherAt = (at + otherAt) * 0.5;
  }
  uint32_t a = opening.Item;
  uint32_t b = other.Item;
  if (kind == TConflictKind::Web && b < a) {
    std::swap(a, b);
    std::swap(at, otherAt);
  }
  const TConflict conflict{kind, FLayer, FStore.Item(a), FStore.Item(b), at, otherAt, gap};
  const auto [kept, added] = nearest.try_emplace(other.Item, conflict);
  if (added) return;
  // Of points equally near (copper overlapping along a length) the first
  // by position, whatever order the index finds them in.
  const bool nearer = gap < kept->second.Gap || (gap == kept->second.Gap && ByPosition(conflict, kept->second));
  if (nearer) kept->second = conflict;
}

}  // namespace

TConflictGroups FindConflictGroups(const TBoard& board, const TOpeningPlan& plan, double minWeb,
                                   TConflictPairs pairs) {
  const TOpenedWidths opened(plan);
  // Each side's check reads the board model and the plan only. Two threads a
  // side: each thread more takes megabytes of the allocator's own, and on a
  // board where everything overlaps the memory counts as much as the time.
  const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency() / 2, 1, 2);
  TConflictGrouper all(pairs);
  std::mutex joining;
  auto top = std::async(std::launch::async, [&] {
    TSideCheck(board, plan, minWeb, smlTop).Run(opened, pairs, threads, all, joining);
  });
  TSideCheck(board, plan, minWeb, smlBottom).Run(opened, pairs, threads, all, joining);
  top.get();
  return std::move(all).Finish();
}

std::vector<TConflict> FindConflicts(const TBoard& board, const TOpeningPlan& plan, double minWeb) {
  return FindConflictGroups(board, plan, minWeb, TConflictPairs::Kept).Pairs();
}

}  // namespace coppervent
