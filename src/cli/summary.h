#pragma once
// The line coppervent-cli prints when a run ends: what was opened, for which
// items, with which choices, where it went, and what was left out.
#include <string>

#include "run/run_flow.h"

namespace coppervent {

struct TSummaryChoices {
  TRegion Region = riSelectedSegments;
  double Swell = 0;       // as given, in SwellUnits
  int SwellUnits = luMm;
  std::string Board;      // FILE
  int FileUnits = luMm;   // the board's: the swells of earlier runs are in it
};

// "Wrote 16 openings for 12 segments and 8 shapes (Selected Nets, swell 0.05 mm) to FILE".
std::string Summary(const TSummaryChoices& choices, const TRunOptions& options, const TRunResult& result);

}  // namespace coppervent
