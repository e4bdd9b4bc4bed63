/*
 * Checks length conversion between inch, mil and millimetre, and the lookup of units by name and
 * index. Results are compared exactly, because the order of the divisions and multiplications
 * decides the last bits.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "base/units.h"

using namespace coppervent;

namespace {

// Compares bits, since NaN equals nothing, not even itself.
bool IsFailedNumber(double v) { return std::bit_cast<uint64_t>(v) == UINT64_C(0xFFF8000000000000); }

}  // namespace

TEST(ConvertUnits, FollowsTheTableInItsOperationOrder) {
  EXPECT_EQ(ConvertUnits(luMm, luInch, 25.4), 1);
  EXPECT_EQ(ConvertUnits(luInch, luMil, 0.5), 500);
  // Mil to millimetre goes through inches: divide by 1000, then multiply by 25.4. A single
  // combined factor could round differently and fail.
  EXPECT_EQ(ConvertUnits(luMil, luMm, 1), 1.0 / 1000 * 25.4);
  EXPECT_EQ(ConvertUnits(luMm, luMil, 0.05), 0.05 / 25.4 * 1000);
  EXPECT_EQ(ConvertUnits(luInch, luMm, 2), 2 * 25.4);
  EXPECT_EQ(ConvertUnits(luMil, luInch, 7), 7.0 / 1000);
  EXPECT_EQ(ConvertUnits(luMm, luInch, 0.1), 0.1 / 25.4);
}

TEST(ConvertUnits, EqualUnitsKeepTheBitsAndBadIndicesGiveNaN) {
  const double tricky = 0.1 + 0.2;
  // Equal units must return the input untouched; a detour through another unit could change the
  // last bit of 0.30000000000000004.
  for (int u = 0; u <= 2; ++u)
    EXPECT_EQ(std::bit_cast<uint64_t>(ConvertUnits(u, u, tricky)), std::bit_cast<uint64_t>(tricky));
  EXPECT_TRUE(IsFailedNumber(ConvertUnits(3, 0, 1)));
  EXPECT_TRUE(IsFailedNumber(ConvertUnits(0, -1, 1)));
}

TEST(UnitNames, IndexAndName) {
  EXPECT_EQ(UnitIndexOf("inch"), 0);
  EXPECT_EQ(UnitIndexOf("mil"), 1);
  EXPECT_EQ(UnitIndexOf("mm"), 2);
  // Names match exactly, without folding case or trimming blanks.
  EXPECT_EQ(UnitIndexOf("MM"), -1);
  EXPECT_EQ(UnitIndexOf(" mm"), -1);
  EXPECT_EQ(UnitName(1), "mil");
}
