#pragma once
// The plan of a run: every opening it writes, made once after the questions
// from the board, the choices and the items left out, and read by every step
// after it: the check of the openings against their copper and against the
// other nets, the save, the preview, the conflict picture and the report. No
// step works an opening out again.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "board/copper.h"
#include "board/mask_side.h"
#include "board/nets.h"
#include "board/shapes.h"
#include "exchange/already_open.h"
#include "file/save/new_shapes.h"
#include "board/board.h"
#include "openings/earlier_runs.h"
#include "openings/run_choices.h"
#include "openings/left_out.h"

namespace coppervent {

// The tolerance straight runs are joined with, in file units.
inline constexpr double JoinTolerance = 1e-8;

// |a - b| <= tolerance; a tolerance of 0 means max(min(|a|, |b|) * 1e-12, 1e-12).
bool SameValue(double a, double b, double tolerance);
bool SamePoint(const TDPoint& A, const TDPoint& B, double tolerance);

// A segment's copper and the width of its opening.
struct TOpenedSegment {
  const TLineSegment* Segment = nullptr;  // borrowed from the nets
  int Number = -1;                        // its place in its trace
  double Width = 0;
};

// One selected shape's opening: the pieces it is written as.
struct TShapeOpening {
  const TShapeBase* Copper = nullptr;  // borrowed from the selected shapes
  int ListIndex = -1;                  // its place among the selected shapes
  TCopperItem Item;                    // Shape: its place among the children of Shapes, -1 when unknown
  TShapePieces Pieces;
};

// One Shape element of the plan. A straight run of a trace is one element:
// the segment that opened it, with the segments joined at its front and its
// back; an arc stands alone; a shape's opening is an element per piece.
struct TPlannedOpening {
  TCopperItem Item;      // the segment that opened the run, or the shape
  int JoinedFront = -1;  // the trace's segment joined at the run's front, -1: none
  int JoinedBack = -1;
  TSolderMaskLayer Side = smlNone;
  // A run's or an arc's segments, the opening one first: the element is its
  // line (Front, its points, Back) at the first one's width.
  std::array<TOpenedSegment, 3> Segments{};
  uint8_t SegmentsUsed = 0;
  TDPoint Front, Back;  // the points a run grew by, where it was joined
  const TShapeOpening* Shape = nullptr;  // a shape's piece: the shape, borrowed from the plan
  const TShapeBase* Piece = nullptr;     // and the piece
  std::string_view Text;                 // the element as the save writes it, held by the plan
  bool InFile = false;  // the file holds this very element already: it is not written again

  bool IsShape() const { return Piece != nullptr; }
  bool IsArc() const { return !IsShape() && Segments[0].Segment->Arc(); }
  std::span<const TOpenedSegment> OpenedSegments() const { return {Segments.data(), SegmentsUsed}; }
  int SegmentCount() const { return IsShape() ? 0 : 1 + (JoinedFront >= 0) + (JoinedBack >= 0); }
};

class TOpeningPlan {
public:
  TOpeningPlan() = default;
  TOpeningPlan(const TOpeningPlan&) = delete;
  TOpeningPlan& operator=(const TOpeningPlan&) = delete;
  TOpeningPlan(TOpeningPlan&&) = default;
  TOpeningPlan& operator=(TOpeningPlan&&) = default;

  TRegion Region = riSelectedSegments;
  double Swell = 0;  // file units
  // Every selected shape that gets an opening, in list order; the elements'
  // pieces point into them, so the list is never changed once made.
  std::vector<TShapeOpening> Shapes;
  // The segments' elements in net and trace order, then the shapes' pieces.
  std::vector<TPlannedOpening> Openings;
  // The texts of the elements the save adds, in their order (those InFile left out).
  TNewShapes Added;
  // The earlier runs at other swells found for the region, and the file's mask
  // shapes the save removes: those of all of them when the choices replace
  // them, none otherwise (numbers in the file's TMaskShapesInFile, in file order).
  std::vector<TEarlierRun> Earlier;
  std::vector<uint32_t> Removed;

  // The elements the save adds (those the file does not hold already).
  int SegmentElements() const;
  int ShapeElements() const;
  int InFileCount() const;
  // The items with an opening among the elements the save adds.
  int SegmentsOpened() const;
  int ShapesOpened() const;
};

// The plan of a run of the choices' region at their swell, without the items
// left out. The shapes' openings are worked out on every core; the elements
// the file holds already are marked InFile.
TOpeningPlan MakeOpeningPlan(const TBoard& board, const TMaskShapesInFile& inFile, const TRunChoices& choices,
                             const TItemsLeftOut& leftOut);

// Calls work(k) once for every k of shapes, on every core (at most 8). A few
// large polygons take most of the time: the workers take the largest first,
// then the rest one at a time, so that no worker is left with a large polygon
// at the end. The first failure stops the others after their current shape and
// is the one raised.
void ForEachShapeLargestFirst(const std::vector<const TShapeBase*>& shapes, const std::function<void(size_t)>& work);

}  // namespace coppervent
