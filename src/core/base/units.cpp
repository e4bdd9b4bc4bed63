#include "base/units.h"

#include "base/number_text.h"

namespace coppervent {

std::string_view UnitName(int unitIndex) {
  switch (unitIndex) {
    case uiInch: return "inch";
    case uiMil: return "mil";
    case uiMm: return "mm";
    default: return {};
  }
}

int UnitIndexOf(std::string_view name) {
  for (int i = uiInch; i <= uiMm; ++i)
    if (UnitName(i) == name) return i;
  return -1;
}

double ConvertUnits(int from, int to, double x) {
  if (from < uiInch || from > uiMm || to < uiInch || to > uiMm) return FailedNumber();
  if (from == to) return x;
  switch (from) {
    case uiInch: return to == uiMil ? x * 1000 : x * 25.4;
    case uiMil: return to == uiInch ? x / 1000 : (x / 1000) * 25.4;
    default: return to == uiInch ? x / 25.4 : (x / 25.4) * 1000;
  }
}

}  // namespace coppervent
