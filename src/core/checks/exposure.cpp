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
#include <unordered_map>
#include <unordered_set>

#include "base/texts.h"
#include "base/units.h"
#include "checks/exposure_index.h"
#include "checks/exposure_pieces.h"
#include "openings/swell_check.h"

namespace coppervent {

namespace {

// The width of each segment's opening, by the segment.
using TOpenedWidths = std::unordered_map<const TLineSegment*, double>;

// The check of one side: the sides share no copper and no openings, so each
// has a check of its own and the two run at once. Reads the board model only.
class TSideCheck {
public:
  TSideCheck(const TBoard& board, const TOpeningPlan& plan, double minWeb, TSolderMaskLayer layer)
      : FBoard(board), FPlan(plan), FMinWeb(minWeb), FLayer(layer), FStore(board.Tolerances) {}

  // The groups of the side.
  TConflictGrouper Run(const TOpenedWidths& opened, TConflictPairs pairs);

private:
  // The least gap of the item being queried to each other item, by the other's
  // number: the pairs of one item at a time, whose pieces come together.
  using TNearest = std::unordered_map<uint32_t, TConflict>;

  void CollectSegments(const TOpenedWidths& opened);
  void CollectShapes();
  void CheckExposes(TConflictGrouper& grouper) const;
  void CheckWebs(TConflictGrouper& grouper) const;
  void Measure(TNearest& nearest, TConflictKind kind, const TPiece& opening, const TPiece& other) const;

  const TBoard& FBoard;  // borrowed, as is the plan
  const TOpeningPlan& FPlan;
  double FMinWeb;
  TSolderMaskLayer FLayer;
  TPieceStore FStore;
  TPieces FCopper;
  TPieces FOpenings;
};

TConflictGrouper TSideCheck::Run(const TOpenedWidths& opened, TConflictPairs pairs) {
  CollectSegments(opened);
  CollectShapes();
  TConflictGrouper grouper(pairs);
  if (FOpenings.empty()) return grouper;
  CheckExposes(grouper);
  if (FMinWeb > 0) CheckWebs(grouper);
  return grouper;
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
        if (const auto found = opened.find(&segment); found != opened.end())
          FStore.AddSegment(FOpenings, item, segment, found->second);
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

void TSideCheck::CheckExposes(TConflictGrouper& grouper) const {
  const TPieceIndex copper(FStore, FCopper);
  TNearest nearest;
  copper.ForEachItemToQuery(FOpenings, 0, [&](size_t begin, size_t end) {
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

void TSideCheck::CheckWebs(TConflictGrouper& grouper) const {
  const TPieceIndex openings(FStore, FOpenings);
  TNearest nearest;
  openings.ForEachItemToQuery(FOpenings, FMinWeb, [&](size_t begin, size_t end) {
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
  TOpenedWidths opened;
  opened.reserve(plan.Openings.size() + plan.Openings.size() / 2);
  for (const TPlannedOpening& opening : plan.Openings)
    for (const TOpenedSegment& segment : opening.OpenedSegments()) opened.emplace(segment.Segment, segment.Width);
  // Each side's check reads the board model and the plan only.
  auto top = std::async(std::launch::async, [&] {
    return TSideCheck(board, plan, minWeb, smlTop).Run(opened, pairs);
  });
  TConflictGrouper groups = TSideCheck(board, plan, minWeb, smlBottom).Run(opened, pairs);
  groups.Absorb(top.get());
  return std::move(groups).Finish();
}

std::vector<TConflict> FindConflicts(const TBoard& board, const TOpeningPlan& plan, double minWeb) {
  return FindConflictGroups(board, plan, minWeb, TConflictPairs::Kept).Pairs();
}

}  // namespace coppervent
