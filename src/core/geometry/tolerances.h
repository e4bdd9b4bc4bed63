#pragma once
// The process-wide tolerances of the geometry, in file units.

namespace coppervent {

// Tolerances in file units. They start in millimetres; SetTolerancesForUnits
// always converts from the millimetre values, so loading twice never converts twice.
inline constexpr double EpsilonMm = 0.000001;
inline constexpr double CoarseToleranceMm = 1.0 / 300;
inline constexpr double MediumToleranceMm = 1.0 / 3000;
extern double Epsilon;
extern double CoarseTolerance;
extern double MediumTolerance;
void SetTolerancesForUnits(int unitIndex);

// Below this a length or determinant counts as zero whatever the unit.
inline constexpr double NearZero = 1e-12;

}  // namespace coppervent
