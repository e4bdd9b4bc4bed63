/*
 * Converts the three millimetre tolerances to a board's unit, in the field order of TTolerances.
 */
#include "geometry/tolerances.h"

#include "base/units.h"

namespace coppervent {

TTolerances TolerancesForUnits(int unitIndex) {
  return {ConvertUnits(luMm, unitIndex, EpsilonMm), ConvertUnits(luMm, unitIndex, CoarseToleranceMm),
          ConvertUnits(luMm, unitIndex, MediumToleranceMm)};
}

}  // namespace coppervent
