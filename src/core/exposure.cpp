// Checks every opening of the run against the copper on its side and against
// the other openings. Each item (a segment or a shape) becomes a few cores,
// straight pieces, arcs and the insides of filled outlines, each with the
// radius its copper or opening reaches beyond it; an R-tree finds the pairs
// worth measuring and the distance between two cores is worked out exactly.
#include "exposure.h"

#include <algorithm>
#include <boost/container/deque.hpp>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>
#include <cmath>
#include <cstdint>
#include <future>
#include <limits>
#include <numbers>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "checks.h"
#include "exposure_pieces.h"
#include "texts.h"
#include "units.h"

namespace coppervent {

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using TIndexed = std::pair<TPieceBox, uint32_t>;
using TTree = bgi::rtree<TIndexed, bgi::linear<16>>;

// The check of one side: the sides share no copper and no openings, so each
// has a checker of its own and the two run at once.
class TChecker {
public:
  TChecker(const TProgramState& state, double minWeb, TSolderMaskLayer layer)
      : FState(state), FMinWeb(minWeb), FLayer(layer) {}

  // The conflicts of the side, unsorted.
  std::vector<TConflict> Run(int regionIndex, const TShapeOpenings& openings,
                             const std::unordered_set<const TNetTrace*>& visited);

private:
  struct TSide {
    TPieces Copper;
    TPieces Openings;
  };

  // What one side found: each pair of items and kind once, with its least gap.
  struct TFound {
    std::unordered_map<uint64_t, size_t> Index;
    std::vector<TConflict> Conflicts;
  };

  void Record(TFound& found, TConflictKind kind, TSolderMaskLayer side, const TPiece& opening,
              const TPiece& other) const {
    const TNear near = FStore.Distance(opening, other);
    if (!std::isfinite(near.D)) return;
    const double gap = near.D - opening.Radius - other.Radius;
    const double limit = kind == TConflictKind::Exposes ? 0 : FMinWeb;
    if (!(gap <= limit + GapTolerance)) return;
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
    const uint64_t key = (static_cast<uint64_t>(a) << 32 | b) * 2 + (kind == TConflictKind::Web ? 1 : 0);
    const auto [at_, added] = found.Index.try_emplace(key, found.Conflicts.size());
    if (!added) {
      // Of points equally near (copper overlapping along a length) the first
      // by position, whatever order the index finds them in.
      const TConflict& kept = found.Conflicts[at_->second];
      const bool nearer = gap < kept.Gap || (gap == kept.Gap && std::make_tuple(at.x, at.y, otherAt.x, otherAt.y) <
                                                                      std::make_tuple(kept.At.x, kept.At.y,
                                                                                      kept.OtherAt.x, kept.OtherAt.y));
      if (!nearer) return;
    }
    const TConflict conflict{kind, side, FStore.Item(a), FStore.Item(b), at, otherAt, gap};
    if (added)
      found.Conflicts.push_back(conflict);
    else
      found.Conflicts[at_->second] = conflict;
  }

  // The R-tree holds runs of up to eight pieces of one net that follow one
  // another and touch (a trace's segments, a pour's edges), each run boxed as
  // a whole: a third of the entries, and a query skips a run of its own net
  // at once. A run's pieces are then tested one by one as the index would.
  struct TIndex {
    TTree Tree;
    std::vector<uint32_t> Pieces;  // run k: Pieces[Start[k] .. Start[k + 1])
    std::vector<uint32_t> Start{0};
  };

  TIndex Build(const TPieces& pieces) const {
    TIndex index;
    index.Pieces.reserve(pieces.size());
    std::vector<TIndexed> boxes;
    TPieceBox run;
    const TNet* net = nullptr;
    size_t count = 0;
    auto close = [&] {
      if (count == 0) return;
      boxes.emplace_back(run, static_cast<uint32_t>(index.Start.size() - 1));
      index.Start.push_back(static_cast<uint32_t>(index.Pieces.size()));
      count = 0;
    };
    for (size_t i = 0; i < pieces.size(); ++i) {
      const TPieceBox box = FStore.BoxOf(pieces[i], 0);
      // Only hostile numbers reach beyond the doubles; the index cannot sort them.
      if (!BoxFinite(box)) continue;
      const TNet* pieceNet = FStore.Item(pieces[i].Item).Net;
      if (count > 0 && (count == 8 || pieceNet != net || !bg::intersects(box, run))) close();
      if (count == 0) {
        run = box;
        net = pieceNet;
      } else {
        bg::expand(run, box);
      }
      index.Pieces.push_back(static_cast<uint32_t>(i));
      ++count;
    }
    close();
    index.Tree = TTree(boxes.begin(), boxes.end());  // packed in one go
    return index;
  }

  // Calls take(j) for each piece j of index within box of another net than item.
  template <class TTake>
  void Query(const TIndex& index, const TPieces& others, const TPieceBox& box, uint32_t item,
             TTake&& take) const {
    index.Tree.query(bgi::intersects(box), boost::make_function_output_iterator([&](const TIndexed& hit) {
                       const uint32_t* first = index.Pieces.data() + index.Start[hit.second];
                       const uint32_t* last = index.Pieces.data() + index.Start[hit.second + 1];
                       if (!FStore.MayConflict(item, others[*first].Item)) return;
                       for (const uint32_t* j = first; j != last; ++j)
                         if (bg::intersects(FStore.BoxOf(others[*j], 0), box)) take(*j);
                     }));
  }

  // Calls query(i) for each opening piece that may come near another net's
  // piece in index (made of others). An item's pieces come one after another;
  // a pour's opening has hundreds of thousands, and on a routed board nothing
  // of another net comes near the box around them all: one look at that box
  // spares a query per piece. The look gives up after a number of hits in
  // proportion to the item's pieces, so it never costs more than the queries
  // it may spare.
  template <class TQuery>
  void ForEachPieceToQuery(const TPieces& pieces, const TIndex& index, const TPieces& others,
                           double margin, TQuery&& query) const {
    for (size_t begin = 0; begin < pieces.size();) {
      size_t end = begin + 1;
      while (end < pieces.size() && pieces[end].Item == pieces[begin].Item) ++end;
      if (end - begin == 1 || RunMayConflict(pieces, begin, end, index, others, margin)) {
        for (size_t i = begin; i < end; ++i) query(i);
      }
      begin = end;
    }
  }

  bool RunMayConflict(const TPieces& pieces, size_t begin, size_t end, const TIndex& index,
                      const TPieces& others, double margin) const {
    TPieceBox all;
    bg::assign_inverse(all);
    bool any = false;
    for (size_t i = begin; i < end; ++i) {
      if (!BoxFinite(FStore.BoxOf(pieces[i], margin))) continue;  // never queried
      bg::expand(all, FStore.BoxOf(pieces[i], margin + GapTolerance));
      any = true;
    }
    if (!any) return false;
    if (!BoxFinite(all)) return true;
    const size_t limit = 16 * (end - begin) + 64;
    size_t hits = 0;
    for (auto it = index.Tree.qbegin(bgi::intersects(all)); it != index.Tree.qend(); ++it) {
      const uint32_t first = index.Pieces[index.Start[it->second]];
      if (++hits > limit || FStore.MayConflict(pieces[begin].Item, others[first].Item)) return true;
    }
    return false;
  }

  // Reads the pieces only.
  void CheckSide(TFound& found) const {
    const TSide& side = FSide;
    const TSolderMaskLayer layer = FLayer;
    if (side.Openings.empty()) return;
    {
      const TIndex copper = Build(side.Copper);
      ForEachPieceToQuery(side.Openings, copper, side.Copper, 0, [&](size_t i) {
        const TPiece& opening = side.Openings[i];
        if (!BoxFinite(FStore.BoxOf(opening, 0))) return;
        Query(copper, side.Copper, FStore.BoxOf(opening, GapTolerance), opening.Item, [&](uint32_t j) {
          Record(found, TConflictKind::Exposes, layer, opening, side.Copper[j]);
        });
      });
    }
    if (!(FMinWeb > 0)) return;
    const TIndex openings = Build(side.Openings);
    ForEachPieceToQuery(side.Openings, openings, side.Openings, FMinWeb, [&](size_t i) {
      const TPiece& opening = side.Openings[i];
      if (!BoxFinite(FStore.BoxOf(opening, FMinWeb))) return;
      Query(openings, side.Openings, FStore.BoxOf(opening, FMinWeb + GapTolerance), opening.Item, [&](uint32_t j) {
        if (j <= i) return;  // each pair of pieces once
        Record(found, TConflictKind::Web, layer, opening, side.Openings[j]);
      });
    });
  }

  const TProgramState& FState;
  double FMinWeb;
  TSolderMaskLayer FLayer;
  TPieceStore FStore;
  TSide FSide;
};

std::vector<TConflict> TChecker::Run(int regionIndex, const TShapeOpenings& openings,
                                     const std::unordered_set<const TNetTrace*>& visited) {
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
        FStore.AddSegment(FSide.Copper, item, segment, segment.Width());
        const bool opened = traceVisited && SegmentVisited(segment, regionIndex) && segment.Correct() &&
                            SegmentOpeningFinite(segment, swell);
        if (opened) FStore.AddSegment(FSide.Openings, item, segment, segment.Width() + 2 * swell);
      }
    }
  }

  std::unordered_map<const TShapeBase*, uint32_t> listedItems;
  for (const TCopperShape& copper : FState.BoardCopper.Shapes) {
    const TShapeBase& shape = *copper.Shape;
    if (shape.Layer() != FLayer) continue;
    const uint32_t item = FStore.AddItem(TCopperItem{shape.Net(), -1, -1, copper.Index});
    FStore.AddShape(FSide.Copper, item, shape);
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
    const uint32_t item = found != listedItems.end()
                              ? found->second
                              : FStore.AddItem(TCopperItem{shape.Net(), -1, -1, i});
    for (const auto& piece : pieces) FStore.AddShape(FSide.Openings, item, *piece);
  }

  TFound found;
  CheckSide(found);
  return std::move(found.Conflicts);
}

std::string Display(const TProgramState& state, double value) {
  return FloatToDisplayText(ConvertUnits(state.FileUnitsIndex, state.SwellUnitsIndex, value));
}

}  // namespace

std::vector<TConflict> FindConflicts(const TProgramState& state, int regionIndex, double minWeb,
                                     const TShapeOpenings& openings) {
  std::unordered_set<const TNetTrace*> visited;
  ForEachVisitedTrace(state.NetList, regionIndex, [&](TNetTrace& trace) { visited.insert(&trace); });
  // Each side's checker reads the board model only.
  auto top = std::async(std::launch::async,
                        [&] { return TChecker(state, minWeb, smlTop).Run(regionIndex, openings, visited); });
  std::vector<TConflict> conflicts = TChecker(state, minWeb, smlBottom).Run(regionIndex, openings, visited);
  std::vector<TConflict> topConflicts = top.get();
  conflicts.insert(conflicts.end(), topConflicts.begin(), topConflicts.end());
  std::sort(conflicts.begin(), conflicts.end(), [](const TConflict& a, const TConflict& b) {
    auto key = [](const TConflict& c) {
      return std::make_tuple(c.At.x, c.At.y, c.OtherAt.x, c.OtherAt.y, static_cast<int>(c.Kind),
                             static_cast<int>(c.Side), c.Item.Shape, c.Item.Trace, c.Item.Segment, c.Other.Shape,
                             c.Other.Trace, c.Other.Segment);
    };
    if (key(a) != key(b)) return key(a) < key(b);
    // Two nets uncovering each other at one point, by the same trace and
    // segment numbers: the nets' names decide, not the order found.
    auto name = [](const TNet* net) { return net ? std::string_view(net->Name()) : std::string_view(); };
    return std::make_pair(name(a.Item.Net), name(a.Other.Net)) < std::make_pair(name(b.Item.Net), name(b.Other.Net));
  });
  return conflicts;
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
