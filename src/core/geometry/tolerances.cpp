#include "geometry/tolerances.h"

#include "base/units.h"

namespace coppervent {

double Epsilon = EpsilonMm;
double CoarseTolerance = CoarseToleranceMm;
double MediumTolerance = MediumToleranceMm;

void SetTolerancesForUnits(int unitIndex) {
  Epsilon = ConvertUnits(luMm, unitIndex, EpsilonMm);
  CoarseTolerance = ConvertUnits(luMm, unitIndex, CoarseToleranceMm);
  MediumTolerance = ConvertUnits(luMm, unitIndex, MediumToleranceMm);
}

}  // namespace coppervent
