#pragma once
// What the conflict dialog draws of one conflict: the copper of both items and
// of everything else on that side around them, the openings of the items, and
// the gap between the two nearest points, in file units, as plain values.
#include <vector>

#include "mask/conflict.h"
#include "mask/program_state.h"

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

// The scene around the conflict, with the board's copper as state holds it
// and the openings of its swell.
TConflictScene ConflictScene(const TProgramState& state, const TConflict& conflict);

}  // namespace coppervent
