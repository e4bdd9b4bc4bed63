// What people read of the conflicts: lengths rounded to 4 decimals in the
// shown unit, counts with thousands separators, the totals line.
#include <gtest/gtest.h>

#include "base/units.h"
#include "presentation/rows.h"

namespace coppervent {
namespace {

TEST(ConflictRowsTest, LengthsAreRoundedInTheShownUnit) {
  struct Case {
    double value;
    TShownUnits units;
    char separator;
    const char* shown;
  } const cases[] = {
      {0.1 - 1e-12, {luMm, luMm}, '.', "0.1"},  // a web at the limit reads as the limit
      {-1e-12, {luMm, luMm}, '.', "0"},         // never "-0"
      {-0.04999, {luMm, luMm}, ',', "-0,05"},
      {0.123456, {luMm, luMm}, '.', "0.1235"},
      {-0.4, {luMm, luMil}, ',', "-15,748"},
      {0.001, {luInch, luMm}, '.', "0.0254"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownLength(c.value, c.units, c.separator), c.shown) << c.value;
}

TEST(ConflictRowsTest, CountsAndTotalsReadAsWords) {
  for (const auto& [n, text] : {std::pair<size_t, const char*>{0, "0"}, {999, "999"}, {1000, "1,000"},
                                {2430, "2,430"}, {1234567, "1,234,567"}})
    EXPECT_EQ(CountText(n), text);
  TConflictGroups groups;
  EXPECT_EQ(ConflictTotalsText(groups), "0 conflicts in 0 groups: 0 exposes, 0 web");
  groups.Groups.push_back({TConflictKind::Web, smlTop, 2369, {}, {}});
  groups.Groups.push_back({TConflictKind::Exposes, smlBottom, 61, {}, {}});
  EXPECT_EQ(ConflictTotalsText(groups), "2,430 conflicts in 2 groups: 61 exposes, 2,369 web");
  groups.Groups = {{TConflictKind::Exposes, smlTop, 1, {}, {}}};
  EXPECT_EQ(ConflictTotalsText(groups), "1 conflict in 1 group: 1 exposes, 0 web");
}

}  // namespace
}  // namespace coppervent
