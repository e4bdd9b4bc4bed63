#pragma once
// Openings that would uncover another net's copper, or leave a strip of mask
// (the web) between two openings of different nets narrower than can be made.
// Top Mask openings are checked against the top copper, Bottom Mask ones
// against the bottom; nothing on inner layers or without a side is checked.
#include <string>
#include <vector>

#include "mask/program_state.h"
#include "mask/shape_openings.h"

namespace coppervent {

enum class TConflictKind { Exposes, Web };

// An item of the board's copper: a segment of a net (trace and segment counted
// from 0 within the net and the trace) or a shape (its position among the
// element children of Shapes).
struct TCopperItem {
  const TNet* Net = nullptr;  // borrowed; null for copper without a net
  int Trace = -1;             // -1 for a shape
  int Segment = -1;
  int Shape = -1;             // -1 for a segment
  bool IsShape() const { return Shape >= 0; }
};

struct TConflict {
  TConflictKind Kind = TConflictKind::Exposes;
  TSolderMaskLayer Side = smlNone;
  TCopperItem Item;    // whose opening it is
  TCopperItem Other;   // the copper it uncovers, or the item of the other opening
  TDPoint At;          // the nearest point of the opening
  TDPoint OtherAt;     // the nearest point of the other item's copper or opening
  double Gap = 0;      // file units; negative for an overlap
};

// The default minimum web, in millimetres.
inline constexpr double DefaultMinWebMm = 0.1;

// Every conflict of the openings this run writes: the segments the region
// visits that are still Correct and the enabled shapes, whose split pieces are
// given in `openings` (as SplitShapeOpenings makes them). A minWeb of 0 or less
// turns the web check off. Once per pair of items and kind, sorted by position.
std::vector<TConflict> FindConflicts(const TProgramState& state, int regionIndex, double minWeb,
                                     const TShapeOpenings& openings);

}  // namespace coppervent
