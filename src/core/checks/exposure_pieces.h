#pragma once
// The pieces the exposure check cuts its items into. Each item (a segment or a
// shape) becomes a few cores, straight pieces, arcs and the insides of filled
// outlines, each with the radius its copper or opening reaches beyond it. The
// store keeps the items and the arcs and outlines the pieces refer to, and
// boxes and measures the pieces.
#include <boost/container/deque.hpp>
#include <boost/geometry/core/cs.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/distance.h"
#include "geometry/filled_outline.h"
#include "checks/exposure.h"

namespace coppervent {

class TLineSegment;
class TShapeBase;

// A gap within a millionth of a file unit of its limit counts as reaching it:
// closer than that the answer is not to be trusted, and a conflict is never
// missed. The boxes looked up are widened by as much.
inline constexpr double GapTolerance = 1e-6;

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
using TPieces = boost::container::deque<TPiece, void, TMegabyteBlocks>;
using TCopperItems = boost::container::deque<TCopperItem, void, TMegabyteBlocks>;

using TPieceCorner = boost::geometry::model::point<double, 2, boost::geometry::cs::cartesian>;
using TPieceBox = boost::geometry::model::box<TPieceCorner>;

// Only hostile numbers reach beyond the doubles; no index can sort such a box.
inline bool BoxFinite(const TPieceBox& box) {
  return std::isfinite(box.min_corner().get<0>()) && std::isfinite(box.min_corner().get<1>()) &&
         std::isfinite(box.max_corner().get<0>()) && std::isfinite(box.max_corner().get<1>());
}

// The items of one side and what their pieces refer to. The pieces themselves
// go into lists of the caller's (a side's copper, its openings), and name their
// item by its number here. Shapes are cut with the tolerances of their board.
class TPieceStore {
public:
  explicit TPieceStore(const TTolerances& tol) : FTol(tol) {}

  // The number the item's pieces carry.
  uint32_t AddItem(const TCopperItem& item) {
    FItems.push_back(item);
    return static_cast<uint32_t>(FItems.size() - 1);
  }
  const TCopperItem& Item(uint32_t item) const { return FItems[item]; }
  // Copper without a net is a net of its own; two such never conflict.
  bool MayConflict(uint32_t a, uint32_t b) const { return FItems[a].Net != FItems[b].Net; }

  // A segment stroked at width (its copper's, or its opening's).
  void AddSegment(TPieces& out, uint32_t item, const TLineSegment& segment, double width);
  // A shape's copper, or a piece of its opening: the filled ones by their
  // outline, the others by their line stroked at their line width.
  void AddShape(TPieces& out, uint32_t item, const TShapeBase& shape);

  // Every point of the piece, widened by margin.
  TPieceBox BoxOf(const TPiece& piece, double margin) const;
  // The nearest points of the two pieces' cores (their radii left out); a
  // negative distance for a core end inside a filled outline, as far in as it lies.
  TNear Distance(const TPiece& s, const TPiece& t) const;

  // What an arc's or an inside's piece refers to.
  const TArc& ArcOf(const TPiece& piece) const { return FArcs[piece.Extra]; }
  const TFilled& FilledOf(const TPiece& piece) const { return FFilled[piece.Extra]; }

private:
  void AddStraight(TPieces& out, uint32_t item, const TDPoint& a, const TDPoint& b, double radius);
  void AddArc(TPieces& out, uint32_t item, const TDPoint& p0, const TDPoint& p1, const TDPoint& p2, double radius);
  void AddFilled(TPieces& out, uint32_t item, std::vector<TDPoint> ring, double radius);
  void AddRectangle(TPieces& out, uint32_t item, const TDPoint& p, const TDPoint& q, bool filled, double radius);
  void AddFilledObround(TPieces& out, uint32_t item, const TDPoint& p, const TDPoint& q);

  TTolerances FTol;
  TCopperItems FItems;
  std::vector<TArc> FArcs;
  std::vector<TFilled> FFilled;
};

}  // namespace coppervent
