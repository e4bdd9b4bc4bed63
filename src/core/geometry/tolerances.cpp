#include "geometry/tolerances.h"

#include "base/units.h"

namespace coppervent {

TTolerances TolerancesForUnits(int unitIndex) {
  return {ConvertUnits(uiMm, unitIndex, EpsilonMm), ConvertUnits(uiMm, unitIndex, CoarseToleranceMm),
          ConvertUnits(uiMm, unitIndex, MediumToleranceMm)};
}

double Epsilon = EpsilonMm;
double CoarseTolerance = CoarseToleranceMm;
double MediumTolerance = MediumToleranceMm;

void SetTolerancesForUnits(int unitIndex) {
  const TTolerances tolerances = TolerancesForUnits(unitIndex);
  Epsilon = tolerances.Epsilon;
  CoarseTolerance = tolerances.Coarse;
  MediumTolerance = tolerances.Medium;
}

}  // namespace coppervent
