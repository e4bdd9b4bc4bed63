#pragma once
// The line that tells how a run ended: what was opened, for which items, with
// which choices, where it went, and what was left out. coppervent-cli prints
// it; the window shows it when "OK" found nothing new to write.
#include <string>

#include "run/run_flow.h"

namespace coppervent {

struct TSummaryChoices {
  TRegion Region = riSelectedSegments;
  double Swell = 0;       // as given, in SwellUnits
  int SwellUnits = luMm;
  std::string Board;      // FILE
  char DecimalSeparator = '.';  // of the swell: the terminal's '.', the window's ','
  int FileUnits = luMm;   // the board's: the swells of earlier runs are in it
};

// "Wrote 16 openings for 12 segments and 8 shapes (Selected Nets, swell 0.05 mm) to FILE".
std::string Summary(const TSummaryChoices& choices, const TRunOptions& options, const TRunResult& result);

}  // namespace coppervent
