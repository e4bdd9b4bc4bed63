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

// The rows of the two warning grids, as display text in the swell's unit,
// under their headings (the lengths' with their unit: "Width (mm)").
struct TWarningRows {
  // Net, Trace "#n", Segment "#n", Width, Mask (WarningSegmentColumns in rows.h)
  std::array<std::string, 5> SegmentHeadings;
  std::vector<std::array<std::string, 5>> Segments;
  // Shape "Shape #n at (x, y unit)", Type, Copper Layer, Net (WarningShapeColumns)
  std::array<std::string, 4> ShapeHeadings;
  std::vector<std::array<std::string, 4>> Shapes;
};

// The units lengths are shown in: the file's, and the swell's as chosen.
struct TShownUnits {
  int File = 2;   // luMm
  int Shown = 2;
  // Borrowed: the board's copper, for where a shape named by its number lies.
  // Without it a shape is named by its number alone.
  const TBoardCopper* Copper = nullptr;
};

// The column headings of each list, in the order of its rows' cells.
inline constexpr std::array<std::string_view, 5> WarningSegmentColumns = {
    texts::HeaderNet, texts::HeaderTrace, texts::HeaderSegment, texts::HeaderWidth, texts::HeaderMask};
inline constexpr std::array<std::string_view, 4> WarningShapeColumns = {
    texts::HeaderShape, texts::HeaderShapeType, texts::HeaderCopperLayer, texts::HeaderNet};
// The columns of WarningSegmentColumns that hold lengths.
inline constexpr size_t WarningWidthColumn = 3;
inline constexpr size_t WarningMaskColumn = 4;
// The columns of the main window's shapes grid.
inline constexpr std::array<std::string_view, 4> SelectedShapeColumns = {texts::HeaderShape, texts::HeaderShapeType,
                                                                         texts::HeaderLayer, texts::HeaderNet};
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

// A shape as every list names it: "Shape #120 at (12.7, 30.48 mm)", or with
// ',' as the decimal mark "Shape #120 at (12,7; 30,48 mm)". number is its place
// among the children of Shapes, from 0; the place is the centre of its box, in
// the shown unit. Without the shape, "Shape #120".
std::string ShapeLabel(int number, const TShapeBase* shape, const TShownUnits& units, char separator);
// The number of each selected shape (its place among the children of Shapes),
// in the order of ShapeList; -1 for one the board's copper does not hold.
std::vector<int> SelectedShapeNumbers(const TBoard& board);
// The board's copper shape of that number, or null.
const TShapeBase* CopperShapeOf(const TBoardCopper& copper, int number);

// "Net GND, trace #0, segment #2" or "Shape #4 at (1.5, 2 mm), net GND" (the
// place only where units hold the board's copper).
std::string ConflictItemText(const TCopperItem& item, const TShownUnits& units = {}, char separator = '.');
// The headings of the conflict lists, the lengths' with their unit: "Gap (mm)".
TConflictRow ConflictHeadings(const TShownUnits& units);
// A length of the file in the shown unit, rounded to 4 decimals, with the
// given decimal separator: the window's ',' or the terminal's '.'.
std::string ShownLength(double value, const TShownUnits& units, char separator);
// A group's row: its kind, side, nets and count, then its worst conflict.
TConflictRow ConflictGroupRow(const TConflictGroup& group, const TShownUnits& units, char separator);
// A pair's row: the group's cells left empty, then the pair's gap, place and items.
TConflictRow ConflictPairRow(const TConflict& conflict, const TShownUnits& units, char separator);
// "2430 conflicts in 151 groups: 61 exposes, 2369 web"
std::string ConflictTotalsText(const TConflictGroups& groups);
// "15 openings of an earlier run at 0.05 mm", or "30 openings of 2 earlier
// runs at 0.05 mm, 0.2 mm": the swells in the shown unit.
std::string EarlierRunsText(const std::vector<TEarlierRun>& runs, const TShownUnits& units, char separator);
// A count as people read it: "2430". No thousands separator: where ',' is the
// decimal mark, "2,430" beside a gap of "-0,35" would read as a fraction.
std::string CountText(size_t n);
// A count and its word: "1 segment", "2 segments".
std::string Counted(size_t n, std::string_view word);

}  // namespace coppervent
