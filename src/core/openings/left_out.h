#pragma once
// The items a run leaves out, and why.
#include <string>
#include <vector>

#include "board/copper.h"
#include "board/nets.h"
#include "board/shapes.h"
#include "board/board.h"
#include "openings/run_choices.h"

namespace coppervent {

// An item the run leaves out (it cannot take the swell), and why.
struct TLeftOut {
  TCopperItem Item;
  std::string Reason;
};

// The items the warning listed: they get no opening in this run. The board
// itself is not changed.
struct TItemsLeftOut {
  std::vector<const TLineSegment*> Segments;  // borrowed from the nets
  std::vector<const TShapeBase*> Shapes;      // borrowed from the selected shapes
  bool Empty() const { return Segments.empty() && Shapes.empty(); }
};

// Each of them, in their order, with the reason it is left out.
std::vector<TLeftOut> ListLeftOut(const TBoard& board, double swell, const TItemsLeftOut& items);

}  // namespace coppervent
