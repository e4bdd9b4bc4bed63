#pragma once
// The tolerances of the geometry, in file units.

namespace coppervent {

// The tolerances in millimetres; a board in another unit converts them.
inline constexpr double EpsilonMm = 0.000001;
inline constexpr double CoarseToleranceMm = 1.0 / 300;
inline constexpr double MediumToleranceMm = 1.0 / 3000;

// The tolerances of one board, in its file's unit. They travel with the board
// rather than living in the process, so that two boards in different units
// (or two tests) never see each other's.
struct TTolerances {
  double Epsilon = EpsilonMm;         // coordinates this close count as equal
  double Coarse = CoarseToleranceMm;  // how much nearer than the distance a shrunk outline may come to its input
  double Medium = MediumToleranceMm;  // the offset's probe distance and the precision of its repairs
};

// The millimetre values converted to the unit; always from the millimetre
// values, so that a board read twice is never converted twice.
TTolerances TolerancesForUnits(int unitIndex);

// Below this a length or determinant counts as zero whatever the unit.
inline constexpr double NearZero = 1e-12;

}  // namespace coppervent
