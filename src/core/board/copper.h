#pragma once
// The board's copper as read. Every segment of every net, selected or not, is in
// the net list already; the signal shapes on the outer copper layers, selected
// or not, are kept here, so that an opening can be checked against them.
#include <memory>
#include <vector>

#include "board/shapes.h"

namespace coppervent {

class TNet;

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

struct TCopperShape {
  int Index = -1;                       // position among the element children of Shapes, from 0
  std::unique_ptr<TShapeBase> Shape;    // owned: a copy read by the same rules as the selected ones
  const TShapeBase* Listed = nullptr;   // borrowed: the same shape in ShapeList when it is selected
};

struct TBoardCopper {
  std::vector<TCopperShape> Shapes;
};

}  // namespace coppervent
