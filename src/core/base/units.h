#pragma once
// Length units and the conversion between them.
#include <string_view>

namespace coppervent {

// The units a board's lengths come in; the window's list shows them in this order.
enum TLengthUnit : int { luInch = 0, luMil = 1, luMm = 2 };

// "inch", "mil", "mm" for 0..2; empty otherwise.
std::string_view UnitName(int unitIndex);
// The index of an exact unit name, -1 when it is none of them.
int UnitIndexOf(std::string_view name);
// x from unit `from` into unit `to`; NaN for a bad index. Equal units return x bit for bit.
double ConvertUnits(int from, int to, double x);

}  // namespace coppervent
