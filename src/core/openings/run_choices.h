#pragma once
// What the user chose for a run: which items get openings, and how far the
// openings reach beyond their copper.
#include "base/units.h"

namespace coppervent {

// What the mask is opened for; the window's list shows them in this order.
enum TRegion : int { riSelectedSegments = 0, riSelectedTraces = 1, riSelectedNets = 2 };

// The default minimum web, in millimetres.
inline constexpr double DefaultMinWebMm = 0.1;

struct TRunChoices {
  TRegion Region = riSelectedSegments;
  double Swell = 0;            // file units
  TLengthUnit SwellUnits = luMm;  // the unit the swell was given in; lists show lengths in it
  // The narrowest strip of mask between openings of different nets, in file
  // units; 0 turns that check off. Negative: DefaultMinWebMm in the file's unit.
  double MinWeb = -1;
  // Whether the run removes the openings earlier runs at other swells wrote
  // for the copper it opens (openings/earlier_runs.h).
  bool ReplaceEarlier = false;
};

// The minimum web the run checks the openings against, in file units.
inline double MinWebIn(const TRunChoices& choices, int fileUnitsIndex) {
  return choices.MinWeb < 0 ? ConvertUnits(luMm, fileUnitsIndex, DefaultMinWebMm) : choices.MinWeb;
}

}  // namespace coppervent
