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
#include "circle.h"
#include "exposure_distance.h"
#include "texts.h"
#include "units.h"

namespace coppervent {

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using TBgPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using TBox = bg::model::box<TBgPoint>;
using TIndexed = std::pair<TBox, uint32_t>;
using TTree = bgi::rtree<TIndexed, bgi::linear<16>>;

// A gap within a millionth of a file unit of its limit counts as reaching it:
// closer than that the answer is not to be trusted, and a conflict is never missed.
constexpr double Tolerance = 1e-6;

enum class TCore : uint8_t { Straight, Arc, Inside };

// A piece of an item's copper or opening: every point within Radius of its core.
struct TPiece {
  TDPoint A, B;  // the ends of a straight piece or an arc
  double Radius = 0;
  uint32_t Item = 0;
  // The arc or the filled outline, and the kind of core, in one word: the
  // check holds a piece for every segment twice over, copper and opening.
  uint32_t Extra : 30 = 0;
  TCore Core : 2 = TCore::Straight;
};
static_assert(sizeof(TPiece) == 48);
// Millions of pieces, kept in blocks of a megabyte: so they take memory the
// parsed tree gave back, where one array of that size would come fresh from the
// system (the allocator serves huge blocks apart) and one grown step by step
// would copy itself over and over.
using TBlocks = boost::container::deque_options_t<boost::container::block_bytes<size_t{1} << 20>>;
using TPieces = boost::container::deque<TPiece, void, TBlocks>;

bool BoxFinite(const TBox& box) {
  return std::isfinite(box.min_corner().get<0>()) && std::isfinite(box.min_corner().get<1>()) &&
         std::isfinite(box.max_corner().get<0>()) && std::isfinite(box.max_corner().get<1>());
}

// The arc from p0 through p1 to p2, counter-clockwise whichever way the points
// run; a full circle when p0 and p2 meet, none when the points are in a line.
std::optional<TArc> ArcThrough(const TDPoint& p0, const TDPoint& p1, const TDPoint& p2) {
  const double scale = std::max({Norm(p1 - p0), Norm(p2 - p1), Norm(p2 - p0)});
  TArc arc;
  if (Norm(p2 - p0) <= scale * 1e-12 && scale > 0) {
    arc.C = (p0 + p1) * 0.5;
    arc.R = Norm(p1 - p0) * 0.5;
    arc.Start = 0;
    arc.Sweep = TwoPi;
    return arc;
  }
  const std::optional<TDPoint> centre = CircleCentre(p0, p1, p2);
  if (!centre) return std::nullopt;
  arc.C = *centre;
  arc.R = Norm(p0 - arc.C);
  const double a0 = std::atan2(p0.y - arc.C.y, p0.x - arc.C.x);
  const double a1 = std::atan2(p1.y - arc.C.y, p1.x - arc.C.x);
  const double a2 = std::atan2(p2.y - arc.C.y, p2.x - arc.C.x);
  auto turn = [](double a) { return a < 0 ? a + TwoPi : a; };
  const double sweep = turn(std::fmod(a2 - a0, TwoPi));
  if (turn(std::fmod(a1 - a0, TwoPi)) <= sweep) {
    arc.Start = a0;
    arc.Sweep = sweep;
  } else {
    arc.Start = a2;
    arc.Sweep = TwoPi - sweep;
  }
  return arc;
}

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

  uint32_t AddItem(const TCopperItem& id) {
    FItems.push_back(id);
    return static_cast<uint32_t>(FItems.size() - 1);
  }

  void AddStraight(TPieces& out, uint32_t item, const TDPoint& a, const TDPoint& b, double radius) {
    if (!IsFinite(a) || !IsFinite(b)) return;
    out.push_back(TPiece{a, b, radius, item, 0, TCore::Straight});
  }

  // The arc from p0 through p1 to p2; a full circle when p0 and p2 meet, the two
  // straight pieces when the points are in a line.
  void AddArc(TPieces& out, uint32_t item, const TDPoint& p0, const TDPoint& p1, const TDPoint& p2,
              double radius) {
    if (!IsFinite(p0) || !IsFinite(p1) || !IsFinite(p2)) return;
    const std::optional<TArc> found = ArcThrough(p0, p1, p2);
    if (!found) {
      AddStraight(out, item, p0, p1, radius);
      AddStraight(out, item, p1, p2, radius);
      return;
    }
    const TArc& arc = *found;
    if (!std::isfinite(arc.R)) return;
    FArcs.push_back(arc);
    const bool full = arc.Sweep >= TwoPi;
    out.push_back(TPiece{full ? arc.At(0) : arc.At(arc.Start), full ? arc.At(0) : arc.At(arc.Start + arc.Sweep),
                         radius, item, static_cast<uint32_t>(FArcs.size() - 1), TCore::Arc});
  }

  void AddFilled(TPieces& out, uint32_t item, std::vector<TDPoint> ring, double radius) {
    if (ring.empty() || !std::all_of(ring.begin(), ring.end(), IsFinite)) return;
    for (size_t i = 0; i < ring.size(); ++i) AddStraight(out, item, ring[i], ring[(i + 1) % ring.size()], radius);
    if (ring.size() < 3) return;
    const TDPoint first = ring.front();
    FFilled.emplace_back(std::move(ring));
    out.push_back(TPiece{first, first, radius, item, static_cast<uint32_t>(FFilled.size() - 1), TCore::Inside});
  }

  // A shape's copper, or a piece of its opening: the filled ones by their
  // outline, the others by their line stroked at their line width.
  void AddShape(TPieces& out, uint32_t item, const TShapeBase& shape) {
    const auto& pts = shape.Points();
    const double width = shape.LineWidth();
    const double radius = std::isfinite(width) && width > 0 ? width / 2 : 0;
    switch (shape.ShapeType()) {
      case stLine:
        if (pts.Count() >= 2) AddStraight(out, item, pts[0], pts[1], radius);
        break;
      case stArc:
        if (pts.Count() >= 3) AddArc(out, item, pts[0], pts[1], pts[2], radius);
        break;
      case stPolyline:
        for (int i = 1; i < pts.Count(); ++i) AddStraight(out, item, pts[i - 1], pts[i], radius);
        break;
      case stRectangle:
      case stFillRect: {
        if (pts.Count() < 2) break;
        const double l = std::min(pts[0].x, pts[1].x), r = std::max(pts[0].x, pts[1].x);
        const double b = std::min(pts[0].y, pts[1].y), t = std::max(pts[0].y, pts[1].y);
        std::vector<TDPoint> ring{{l, t}, {r, t}, {r, b}, {l, b}};
        if (shape.ShapeType() == stFillRect) {
          AddFilled(out, item, std::move(ring), 0);
        } else {
          for (size_t i = 0; i < 4; ++i) AddStraight(out, item, ring[i], ring[(i + 1) % 4], radius);
        }
        break;
      }
      case stObround:
        for (const auto& part : shape.SplitToShapes(0)) AddShape(out, item, *part);
        break;
      case stFillObround: {
        if (pts.Count() < 2) break;
        const double l = std::min(pts[0].x, pts[1].x), r = std::max(pts[0].x, pts[1].x);
        const double b = std::min(pts[0].y, pts[1].y), t = std::max(pts[0].y, pts[1].y);
        const double cx = (l + r) / 2, cy = (b + t) / 2;
        if (r - l >= t - b) {
          const double half = (t - b) / 2;
          AddStraight(out, item, {l + half, cy}, {r - half, cy}, half);
        } else {
          const double half = (r - l) / 2;
          AddStraight(out, item, {cx, b + half}, {cx, t - half}, half);
        }
        break;
      }
      case stPolygon:
        AddFilled(out, item, std::vector<TDPoint>(pts.begin(), pts.end()), 0);
        break;
      default:
        break;
    }
  }

  void AddSegment(TPieces& out, uint32_t item, const TLineSegment& segment, double width) {
    const double radius = std::isfinite(width) && width > 0 ? width / 2 : 0;
    const auto& pts = segment.Points();
    if (segment.Arc() && pts.Count() >= 3)
      AddArc(out, item, pts[0], pts[1], pts[2], radius);
    else if (pts.Count() >= 2)
      AddStraight(out, item, pts[0], pts[1], radius);
  }

  TBox BoxOf(const TPiece& piece, double margin) const {
    double l, b, r, t;
    switch (piece.Core) {
      case TCore::Arc: {
        // The ends and the extremes of the circle the arc passes, a little
        // widened for the rounding of the points worked out on it.
        const TArc& arc = FArcs[piece.Extra];
        const bool full = arc.Sweep >= TwoPi;
        l = full || arc.Holds(std::numbers::pi) ? arc.C.x - arc.R : std::min(piece.A.x, piece.B.x);
        r = full || arc.Holds(0) ? arc.C.x + arc.R : std::max(piece.A.x, piece.B.x);
        b = full || arc.Holds(-std::numbers::pi / 2) ? arc.C.y - arc.R : std::min(piece.A.y, piece.B.y);
        t = full || arc.Holds(std::numbers::pi / 2) ? arc.C.y + arc.R : std::max(piece.A.y, piece.B.y);
        const double slack = 1e-9 * (arc.R + std::abs(arc.C.x) + std::abs(arc.C.y));
        l -= slack, r += slack, b -= slack, t += slack;
        break;
      }
      case TCore::Inside: {
        const TFilled& filled = FFilled[piece.Extra];
        l = filled.Min.x, r = filled.Max.x, b = filled.Min.y, t = filled.Max.y;
        break;
      }
      default:
        l = std::min(piece.A.x, piece.B.x), r = std::max(piece.A.x, piece.B.x);
        b = std::min(piece.A.y, piece.B.y), t = std::max(piece.A.y, piece.B.y);
    }
    const double m = piece.Radius + margin;
    return TBox(TBgPoint(l - m, b - m), TBgPoint(r + m, t + m));
  }

  TNear Distance(const TPiece& s, const TPiece& t) const {
    TNear near;
    if (s.Core == TCore::Inside || t.Core == TCore::Inside) {
      // Only a core wholly inside the outline is left to find: the outline's
      // edges are pieces of their own.
      if (s.Core == TCore::Inside && FFilled[s.Extra].Inside(t.A)) near.Take(0, t.A, t.A);
      if (t.Core == TCore::Inside && FFilled[t.Extra].Inside(s.A)) near.Take(0, s.A, s.A);
      return near;
    }
    if (s.Core == TCore::Straight && t.Core == TCore::Straight) {
      SegmentToSegment(near, s.A, s.B, t.A, t.B);
    } else if (s.Core == TCore::Straight) {
      SegmentToArc(near, s.A, s.B, FArcs[t.Extra], t.A, t.B, true);
    } else if (t.Core == TCore::Straight) {
      SegmentToArc(near, t.A, t.B, FArcs[s.Extra], s.A, s.B, false);
    } else {
      ArcToArc(near, FArcs[s.Extra], s.A, s.B, FArcs[t.Extra], t.A, t.B);
    }
    return near;
  }

  bool MayConflict(uint32_t a, uint32_t b) const {
    // Copper without a net is a net of its own; two such never conflict.
    return FItems[a].Net != FItems[b].Net;
  }

  // What one side found: each pair of items and kind once, with its least gap.
  struct TFound {
    std::unordered_map<uint64_t, size_t> Index;
    std::vector<TConflict> Conflicts;
  };

  void Record(TFound& found, TConflictKind kind, TSolderMaskLayer side, const TPiece& opening,
              const TPiece& other) const {
    const TNear near = Distance(opening, other);
    if (!std::isfinite(near.D)) return;
    const double gap = near.D - opening.Radius - other.Radius;
    const double limit = kind == TConflictKind::Exposes ? 0 : FMinWeb;
    if (!(gap <= limit + Tolerance)) return;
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
    const TConflict conflict{kind, side, FItems[a], FItems[b], at, otherAt, gap};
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
    TBox run;
    const TNet* net = nullptr;
    size_t count = 0;
    auto close = [&] {
      if (count == 0) return;
      boxes.emplace_back(run, static_cast<uint32_t>(index.Start.size() - 1));
      index.Start.push_back(static_cast<uint32_t>(index.Pieces.size()));
      count = 0;
    };
    for (size_t i = 0; i < pieces.size(); ++i) {
      const TBox box = BoxOf(pieces[i], 0);
      // Only hostile numbers reach beyond the doubles; the index cannot sort them.
      if (!BoxFinite(box)) continue;
      const TNet* pieceNet = FItems[pieces[i].Item].Net;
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
  void Query(const TIndex& index, const TPieces& others, const TBox& box, uint32_t item,
             TTake&& take) const {
    index.Tree.query(bgi::intersects(box), boost::make_function_output_iterator([&](const TIndexed& hit) {
                       const uint32_t* first = index.Pieces.data() + index.Start[hit.second];
                       const uint32_t* last = index.Pieces.data() + index.Start[hit.second + 1];
                       if (!MayConflict(item, others[*first].Item)) return;
                       for (const uint32_t* j = first; j != last; ++j)
                         if (bg::intersects(BoxOf(others[*j], 0), box)) take(*j);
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
    TBox all;
    bg::assign_inverse(all);
    bool any = false;
    for (size_t i = begin; i < end; ++i) {
      if (!BoxFinite(BoxOf(pieces[i], margin))) continue;  // never queried
      bg::expand(all, BoxOf(pieces[i], margin + Tolerance));
      any = true;
    }
    if (!any) return false;
    if (!BoxFinite(all)) return true;
    const size_t limit = 16 * (end - begin) + 64;
    size_t hits = 0;
    for (auto it = index.Tree.qbegin(bgi::intersects(all)); it != index.Tree.qend(); ++it) {
      const uint32_t first = index.Pieces[index.Start[it->second]];
      if (++hits > limit || MayConflict(pieces[begin].Item, others[first].Item)) return true;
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
        if (!BoxFinite(BoxOf(opening, 0))) return;
        Query(copper, side.Copper, BoxOf(opening, Tolerance), opening.Item, [&](uint32_t j) {
          Record(found, TConflictKind::Exposes, layer, opening, side.Copper[j]);
        });
      });
    }
    if (!(FMinWeb > 0)) return;
    const TIndex openings = Build(side.Openings);
    ForEachPieceToQuery(side.Openings, openings, side.Openings, FMinWeb, [&](size_t i) {
      const TPiece& opening = side.Openings[i];
      if (!BoxFinite(BoxOf(opening, FMinWeb))) return;
      Query(openings, side.Openings, BoxOf(opening, FMinWeb + Tolerance), opening.Item, [&](uint32_t j) {
        if (j <= i) return;  // each pair of pieces once
        Record(found, TConflictKind::Web, layer, opening, side.Openings[j]);
      });
    });
  }

  const TProgramState& FState;
  double FMinWeb;
  TSolderMaskLayer FLayer;
  boost::container::deque<TCopperItem, void, TBlocks> FItems;
  std::vector<TArc> FArcs;
  std::vector<TFilled> FFilled;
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
        const uint32_t item = AddItem(TCopperItem{&net, static_cast<int>(t), static_cast<int>(s), -1});
        AddSegment(FSide.Copper, item, segment, segment.Width());
        const bool opened = traceVisited && SegmentVisited(segment, regionIndex) && segment.Correct() &&
                            SegmentOpeningFinite(segment, swell);
        if (opened) AddSegment(FSide.Openings, item, segment, segment.Width() + 2 * swell);
      }
    }
  }

  std::unordered_map<const TShapeBase*, uint32_t> listedItems;
  for (const TCopperShape& copper : FState.BoardCopper.Shapes) {
    const TShapeBase& shape = *copper.Shape;
    if (shape.Layer() != FLayer) continue;
    const uint32_t item = AddItem(TCopperItem{shape.Net(), -1, -1, copper.Index});
    AddShape(FSide.Copper, item, shape);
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
                              : AddItem(TCopperItem{shape.Net(), -1, -1, i});
    for (const auto& piece : pieces) AddShape(FSide.Openings, item, *piece);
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
