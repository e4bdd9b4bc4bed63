// Checks every opening of the run against the copper on its side and against
// the other openings, in steps: each item is cut into pieces
// (exposure_pieces.h), an R-tree finds the pairs of pieces worth measuring
// (exposure_index.h), the distance between two cores is worked out exactly
// (geometry/distance.h), and here each pair of items keeps its least gap.
#include "mask/exposure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <unordered_map>
#include <unordered_set>

#include "base/texts.h"
#include "base/units.h"
#include "mask/exposure_index.h"
#include "mask/exposure_pieces.h"
#include "mask/swell_check.h"

namespace coppervent {

namespace {

using TVisitedTraces = std::unordered_set<const TNetTrace*>;

// The check of one side: the sides share no copper and no openings, so each
// has a check of its own and the two run at once. Reads the board model only.
class TSideCheck {
public:
  TSideCheck(const TProgramState& state, double minWeb, TSolderMaskLayer layer)
      : FState(state), FMinWeb(minWeb), FLayer(layer), FStore(state.Tolerances) {}

  // The groups of the side.
  TConflictGroups Run(int regionIndex, const TShapeOpenings& openings, const TVisitedTraces& visited,
                      bool keepPairs);

private:
  // The least gap of the item being queried to each other item, by the other's
  // number: the pairs of one item at a time, whose pieces come together.
  using TNearest = std::unordered_map<uint32_t, TConflict>;

  void CollectSegments(int regionIndex, const TVisitedTraces& visited);
  void CollectShapes(const TShapeOpenings& openings);
  void CheckExposes(TConflictGrouper& grouper) const;
  void CheckWebs(TConflictGrouper& grouper) const;
  void Measure(TNearest& nearest, TConflictKind kind, const TPiece& opening, const TPiece& other) const;

  const TProgramState& FState;  // borrowed
  double FMinWeb;
  TSolderMaskLayer FLayer;
  TPieceStore FStore;
  TPieces FCopper;
  TPieces FOpenings;
};

TConflictGroups TSideCheck::Run(int regionIndex, const TShapeOpenings& openings, const TVisitedTraces& visited,
                                bool keepPairs) {
  CollectSegments(regionIndex, visited);
  CollectShapes(openings);
  TConflictGrouper grouper(keepPairs);
  if (FOpenings.empty()) return std::move(grouper).Finish();
  CheckExposes(grouper);
  if (FMinWeb > 0) CheckWebs(grouper);
  return std::move(grouper).Finish();
}

// Every segment on the side is copper; those this run opens are openings too,
// at their width and the swell on either side.
void TSideCheck::CollectSegments(int regionIndex, const TVisitedTraces& visited) {
  const double swell = FState.MaskSwell;
  const auto& nets = FState.NetList.Items();
  for (size_t n = 0; n < nets.size(); ++n) {
    const TNet& net = *nets[n];
    for (size_t t = 0; t < net.Traces().size(); ++t) {
      const TNetTrace& trace = *net.Traces()[t];
      const bool traceVisited = visited.count(&trace) != 0;
      for (size_t s = 0; s < trace.Segments().size(); ++s) {
        const TLineSegment& segment = *trace.Segments()[s];
        if (segment.Layer() != FLayer) continue;
        const uint32_t item = FStore.AddItem(TCopperItem{&net, static_cast<int>(t), static_cast<int>(s), -1});
        FStore.AddSegment(FCopper, item, segment, segment.Width());
        const bool opened = traceVisited && SegmentVisited(segment, regionIndex) && segment.Correct() &&
                            SegmentOpeningFinite(segment, swell);
        if (opened) FStore.AddSegment(FOpenings, item, segment, segment.Width() + 2 * swell);
      }
    }
  }
}

// The board's copper shapes on the side, then the openings of the enabled
// shapes, which belong to the copper item of the same shape where there is one.
void TSideCheck::CollectShapes(const TShapeOpenings& openings) {
  std::unordered_map<const TShapeBase*, uint32_t> listedItems;
  for (const TCopperShape& copper : FState.BoardCopper.Shapes) {
    const TShapeBase& shape = *copper.Shape;
    if (shape.Layer() != FLayer) continue;
    const uint32_t item = FStore.AddItem(TCopperItem{shape.Net(), -1, -1, copper.Index});
    FStore.AddShape(FCopper, item, shape);
    if (copper.Listed) listedItems.emplace(copper.Listed, item);
  }

  // The openings belong to the enabled shapes, in list order.
  size_t k = 0;
  for (int i = 0; i < FState.ShapeList.Count() && k < openings.size(); ++i) {
    const TShapeBase& shape = *FState.ShapeList[i];
    if (!shape.Enabled()) continue;
    const TShapeList& pieces = openings[k++];
    if (shape.Layer() != FLayer) continue;
    const auto found = listedItems.find(&shape);
    const uint32_t item =
        found != listedItems.end() ? found->second : FStore.AddItem(TCopperItem{shape.Net(), -1, -1, i});
    for (const auto& piece : pieces) FStore.AddShape(FOpenings, item, *piece);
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

TConflictGroups FindConflictGroups(const TProgramState& state, int regionIndex, double minWeb,
                                   const TShapeOpenings& openings, bool keepPairs) {
  std::unordered_set<const TNetTrace*> visited;
  ForEachVisitedTrace(state.NetList, regionIndex, [&](TNetTrace& trace) { visited.insert(&trace); });
  // Each side's check reads the board model only.
  auto top = std::async(std::launch::async, [&] {
    return TSideCheck(state, minWeb, smlTop).Run(regionIndex, openings, visited, keepPairs);
  });
  TConflictGroups bottom = TSideCheck(state, minWeb, smlBottom).Run(regionIndex, openings, visited, keepPairs);
  return JoinGroups(std::move(bottom), top.get());
}

std::vector<TConflict> FindConflicts(const TProgramState& state, int regionIndex, double minWeb,
                                     const TShapeOpenings& openings) {
  return FindConflictGroups(state, regionIndex, minWeb, openings, true).Pairs();
}

}  // namespace coppervent
