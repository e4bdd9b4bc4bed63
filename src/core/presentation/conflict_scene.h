#pragma once
// What the conflict dialog draws of one conflict: the copper of both items and
// of everything else on that side around them, the openings of the items, and
// the gap between the two nearest points, in file units, as plain values.
#include <vector>

#include "checks/conflict.h"
#include "board/board.h"
#include "openings/opening_plan.h"

namespace coppervent {

enum class TSceneRole { Copper, ItemCopper, OtherCopper, ItemOpening, OtherOpening };

// A path stroked at Width with round ends, or, Filled, the area it rings.
struct TSceneStroke {
  TSceneRole Role = TSceneRole::Copper;
  std::vector<TDPoint> Path;
  double Width = 0;
  bool Filled = false;
};

struct TConflictScene {
  TDPoint Min, Max;  // the part of the board shown
  std::vector<TSceneStroke> Strokes;  // copper first, then the openings over it
  TConflict Conflict;
};

// The scene around the conflict, with the board's copper
// and the openings of the plan the conflict was found in.
TConflictScene ConflictScene(const TBoard& board, const TOpeningPlan& plan, const TConflict& conflict);

}  // namespace coppervent
