#include "geometry/tolerances.h"

#include "base/units.h"

namespace coppervent {

double Epsilon = EpsilonMm;
double CoarseTolerance = CoarseToleranceMm;
double MediumTolerance = MediumToleranceMm;

void SetTolerancesForUnits(int unitIndex) {
  Epsilon = ConvertUnits(uiMm, unitIndex, EpsilonMm);
  CoarseTolerance = ConvertUnits(uiMm, unitIndex, CoarseToleranceMm);
  MediumTolerance = ConvertUnits(uiMm, unitIndex, MediumToleranceMm);
}

}  // namespace coppervent
