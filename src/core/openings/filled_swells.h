#pragma once
// The swells an earlier run may have opened filled copper with (a pour, a
// filled rectangle or obround). Such an opening has no line width to read the
// swell from, so it is estimated from how far the opening's outline lies from
// the copper's, and taken as the user typed it: the simplest decimal near the
// estimate in some unit, converted to the file's unit as a run converts it.
// Only a guess: the run's plan made again at it must match the file exactly.
#include <string>
#include <vector>

#include "board/board.h"
#include "geometry/point.h"

namespace coppervent {

// A filled mask shape of the file, as its text gives it.
struct TFilledMask {
  std::string Layer;
  std::string Type;
  std::vector<TDPoint> Points;
};

// The swells, one or a few for each of the board's filled shapes that a mask
// shape of its kind lies over, in file units; the same swell may come twice.
std::vector<double> FilledSwells(const TBoard& board, std::vector<TFilledMask> masks);

}  // namespace coppervent
