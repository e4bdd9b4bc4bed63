/*
 * Names the three length units, finds a unit's index by its exact name and converts lengths, going
 * through inches when neither unit is the inch.
 */
#include "base/units.h"

#include "base/number_text.h"

namespace coppervent {

std::string_view UnitName(int unitIndex) {
  switch (unitIndex) {
    case luInch: return "inch";
    case luMil: return "mil";
    case luMm: return "mm";
    default: return {};
  }
}

int UnitIndexOf(std::string_view name) {
  for (int i = luInch; i <= luMm; ++i)
    if (UnitName(i) == name) return i;
  return -1;
}

double ConvertUnits(int from, int to, double x) {
  if (from < luInch || from > luMm || to < luInch || to > luMm) return FailedNumber();
  if (from == to) return x;
  switch (from) {
    case luInch: return to == luMil ? x * 1000 : x * 25.4;
    // 100 mil to mm: 100 / 1000 is 0.1 inch, and 0.1 * 25.4 gives 2.54.
    case luMil: return to == luInch ? x / 1000 : (x / 1000) * 25.4;
    default: return to == luInch ? x / 25.4 : (x / 25.4) * 1000;
  }
}

}  // namespace coppervent
