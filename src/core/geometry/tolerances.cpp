#include "geometry/tolerances.h"

#include "base/units.h"

namespace coppervent {

TTolerances TolerancesForUnits(int unitIndex) {
  return {ConvertUnits(uiMm, unitIndex, EpsilonMm), ConvertUnits(uiMm, unitIndex, CoarseToleranceMm),
          ConvertUnits(uiMm, unitIndex, MediumToleranceMm)};
}

}  // namespace coppervent
