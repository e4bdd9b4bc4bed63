#pragma once
// The openings an earlier run wrote at another swell for the copper a run
// opens, so that a run at a new swell can replace them instead of adding its
// own beside them. Only what is, element for element, what this tool writes
// for that copper at one swell counts: a mask shape drawn by the user, one that
// matches at no single swell, and a shape's opening of which some pieces are
// missing stay where they are.
#include <cstdint>
#include <optional>
#include <vector>

#include "board/board.h"
#include "exchange/already_open.h"
#include "openings/run_choices.h"

namespace coppervent {

// The openings of one earlier run.
struct TEarlierRun {
  double Swell = 0;              // file units, as the numbers it wrote give it
  double Tolerance = 0;          // how closely they give it: the swell typed is within it
  std::vector<uint32_t> Shapes;  // the file's mask shapes it wrote (their numbers in inFile), in file order
};

// The earlier runs of the region found in the file, each swell a set of its
// own, the largest set first. A run is told by its swell, which the line width
// of a stroked opening (a segment's, a line's, an arc's) gives, or, for a
// filled one, how far it lies from its copper, read as the swell typed in some
// unit (openings/filled_swells.h). At most MaxEarlierSwells are tried; a
// run at except (the current swell) is not looked for.
std::vector<TEarlierRun> FindEarlierRuns(const TBoard& board, const TMaskShapesInFile& inFile, TRegion region,
                                         std::optional<double> except = std::nullopt);
inline constexpr size_t MaxEarlierSwells = 8;

// The runs not made at swell: a run at the current swell is the one "already
// open" finds, not an earlier one.
std::vector<TEarlierRun> EarlierThan(std::vector<TEarlierRun> runs, double swell);

class TOpeningPlan;

// The runs without the shapes the plan finds open already (its InFile
// elements): one the run keeps as its own opening is never one it removes.
std::vector<TEarlierRun> KeepingOpen(std::vector<TEarlierRun> runs, const TMaskShapesInFile& inFile,
                                     const TOpeningPlan& plan);

// The shapes of all the runs, in file order: what a save removes to replace them.
std::vector<uint32_t> RemovedShapes(const std::vector<TEarlierRun>& runs);

// How many shapes the runs wrote.
size_t ShapeCount(const std::vector<TEarlierRun>& runs);

}  // namespace coppervent
