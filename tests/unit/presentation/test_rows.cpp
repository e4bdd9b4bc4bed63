// What people read of the conflicts: lengths rounded to 4 decimals in the
// shown unit, counts without thousands separators, the totals line, and a
// shape named the same way in every list.
#include <gtest/gtest.h>

#include "base/units.h"
#include "board/shapes.h"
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
  // No thousands separator: "2,430" beside a gap of "-0,35" would read as a fraction.
  for (const auto& [n, text] : {std::pair<size_t, const char*>{0, "0"}, {999, "999"}, {1000, "1000"},
                                {2430, "2430"}, {1234567, "1234567"}})
    EXPECT_EQ(CountText(n), text);
  TConflictGroups groups;
  EXPECT_EQ(ConflictTotalsText(groups), "0 conflicts in 0 groups: 0 exposes, 0 web");
  groups.Groups.push_back({TConflictKind::Web, smlTop, 2369, {}, {}});
  groups.Groups.push_back({TConflictKind::Exposes, smlBottom, 61, {}, {}});
  EXPECT_EQ(ConflictTotalsText(groups), "2430 conflicts in 2 groups: 61 exposes, 2369 web");
  groups.Groups = {{TConflictKind::Exposes, smlTop, 1, {}, {}}};
  EXPECT_EQ(ConflictTotalsText(groups), "1 conflict in 1 group: 1 exposes, 0 web");
}

// A shape reads the same in the grids, the warning, the conflict rows and the
// terminal: its number, then the centre of its box in the shown unit.
TEST(ShapeLabelTest, NumberAndPlaceInTheShownUnit) {
  TBoardCopper copper;
  copper.Shapes.push_back({2, std::make_unique<TShapeFillRect>("Top", -1, TDPointList{{0, 0}, {2, 1}}), nullptr});
  copper.Shapes.push_back({4, std::make_unique<TShapeLine>("Top", 0.1, TDPointList{{10, 0}, {12, 0}}), nullptr});
  const TShapeBase* rect = copper.Shapes[0].Shape.get();
  struct Case {
    TShownUnits units;
    char separator;
    const char* label;
  } const cases[] = {
      {{luMm, luMm}, '.', "Shape #120 at (1, 0.5 mm)"},
      {{luMm, luMm}, ',', "Shape #120 at (1; 0,5 mm)"},  // ';' where ',' is the decimal mark
      {{luMm, luMil}, '.', "Shape #120 at (39.3701, 19.685 mil)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShapeLabel(120, rect, c.units, c.separator), c.label);
  EXPECT_EQ(ShapeLabel(120, nullptr, {}, '.'), "Shape #120");

  EXPECT_EQ(CopperShapeOf(copper, 4), copper.Shapes[1].Shape.get());
  EXPECT_EQ(CopperShapeOf(copper, 3), nullptr);
  const TCopperItem item{nullptr, -1, -1, 4};
  EXPECT_EQ(ConflictItemText(item, {luMm, luMm, &copper}, ','), "Shape #4 at (11; 0 mm), net (no net)");
  EXPECT_EQ(ConflictItemText(item), "Shape #4, net (no net)");
}

}  // namespace
}  // namespace coppervent
