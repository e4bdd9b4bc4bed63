#pragma once
// What the window and the terminal show people of a run: the rows of the
// warning and conflict lists, and the items left out, in the swell's unit.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/texts.h"
#include "checks/exposure.h"
#include "openings/earlier_runs.h"
#include "openings/left_out.h"

namespace coppervent {

// The rows of the two warning grids, as display text in the swell's unit.
struct TWarningRows {
  // Net, Trace "#n", Segment "#n", Width, Mask (WarningSegmentColumns in rows.h)
  std::vector<std::array<std::string, 5>> Segments;
  // Shape, Copper Layer, Net (WarningShapeColumns)
  std::vector<std::array<std::string, 3>> Shapes;
};

// The units lengths are shown in: the file's, and the swell's as chosen.
struct TShownUnits {
  int File = 2;   // luMm
  int Shown = 2;
};

// The column headings of each list, in the order of its rows' cells.
inline constexpr std::array<std::string_view, 5> WarningSegmentColumns = {
    texts::HeaderNet, texts::HeaderTrace, texts::HeaderSegment, texts::HeaderWidth, texts::HeaderMask};
inline constexpr std::array<std::string_view, 3> WarningShapeColumns = {texts::HeaderShape, texts::HeaderCopperLayer,
                                                                        texts::HeaderNet};
inline constexpr std::array<std::string_view, 9> ConflictColumns = {
    texts::HeaderKind, texts::HeaderSide,     texts::HeaderNet,  texts::HeaderOtherNet,  texts::HeaderConflicts,
    texts::HeaderGap,  texts::HeaderPosition, texts::HeaderItem, texts::HeaderOtherItem};
// The columns of ConflictColumns that hold lengths.
inline constexpr size_t ConflictGapColumn = 5;
inline constexpr size_t ConflictPositionColumn = 6;
using TConflictRow = std::array<std::string, ConflictColumns.size()>;

// The rows of the warning dialog for the items it lists at the swell (file
// units), their lengths in the shown unit with the given decimal separator.
TWarningRows FillWarningGrids(const TItemsLeftOut& leftOut, double swell, const TShownUnits& units, char separator);

// "Net GND, trace #0, segment #2" or "Shape #4 (FillRect, net GND)".
std::string ConflictItemText(const TCopperItem& item);
// The headings of the conflict lists, the lengths' with their unit: "Gap (mm)".
TConflictRow ConflictHeadings(const TShownUnits& units);
// A length of the file in the shown unit, rounded to 4 decimals, with the
// given decimal separator: the window's ',' or the terminal's '.'.
std::string ShownLength(double value, const TShownUnits& units, char separator);
// A group's row: its kind, side, nets and count, then its worst conflict.
TConflictRow ConflictGroupRow(const TConflictGroup& group, const TShownUnits& units, char separator);
// A pair's row: the group's cells left empty, then the pair's gap, place and items.
TConflictRow ConflictPairRow(const TConflict& conflict, const TShownUnits& units, char separator);
// "2,430 conflicts in 151 groups: 61 exposes, 2,369 web"
std::string ConflictTotalsText(const TConflictGroups& groups);
// "15 openings of an earlier run at 0.05 mm", or "30 openings of 2 earlier
// runs at 0.05 mm, 0.2 mm": the swells in the shown unit.
std::string EarlierRunsText(const std::vector<TEarlierRun>& runs, const TShownUnits& units, char separator);
// A count with thousands separators: "2,430".
std::string CountText(size_t n);

}  // namespace coppervent
