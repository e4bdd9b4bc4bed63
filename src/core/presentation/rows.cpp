#include "presentation/rows.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "base/number_text.h"
#include "base/texts.h"
#include "base/units.h"
#include "openings/swell_check.h"

namespace coppervent {

namespace {

// A length of the file shown in the swell's unit.
std::string Display(const TShownUnits& units, char separator, double value) {
  return FloatToDisplayText(ConvertUnits(units.File, units.Shown, value), separator);
}

// Finds an item by its address, not its value, in a container of owning pointers; -1 if it is not
// there.
template <typename T, typename Container>
int IndexOf(const Container& items, const T* item) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == item) return static_cast<int>(i);
  return -1;
}

// A list's headings, the given length columns' with the shown unit.
template <size_t N>
std::array<std::string, N> Headings(const std::array<std::string_view, N>& columns, const TShownUnits& units,
                                    std::initializer_list<size_t> lengths) {
  std::array<std::string, N> headings;
  for (size_t c = 0; c < N; ++c) headings[c] = std::string(columns[c]);
  for (const size_t c : lengths) headings[c] = texts::Format(texts::HeaderWithUnit, {columns[c], UnitName(units.Shown)});
  return headings;
}

}  // namespace

TWarningRows FillWarningGrids(const TItemsLeftOut& leftOut, double swell, const TShownUnits& units, char separator) {
  TWarningRows rows;
  rows.SegmentHeadings = Headings(WarningSegmentColumns, units, {WarningWidthColumn, WarningMaskColumn});
  rows.ShapeHeadings = Headings(WarningShapeColumns, units, {});
  for (const TLineSegment* segment : leftOut.Segments) {
    const TNetTrace* trace = segment->Trace();
    const TNet* net = trace ? trace->Net() : nullptr;
    const int traceIndex = net ? IndexOf(net->Traces(), trace) : -1;
    const int segmentIndex = trace ? IndexOf(trace->Segments(), segment) : -1;
    rows.Segments.push_back({net ? net->Name() : std::string(), "#" + std::to_string(traceIndex),
                             "#" + std::to_string(segmentIndex), Display(units, separator, segment->Width()),
                             Display(units, separator, segment->Width() - ShrunkBy(swell))});
  }
  std::unordered_map<const TShapeBase*, int> numbers;
  if (units.Copper && !leftOut.Shapes.empty())
    for (const TCopperShape& copper : units.Copper->Shapes)
      if (copper.Listed) numbers.emplace(copper.Listed, copper.Index);
  for (const TShapeBase* shape : leftOut.Shapes) {
    const auto found = numbers.find(shape);
    rows.Shapes.push_back({ShapeLabel(found != numbers.end() ? found->second : -1, shape, units, separator),
                           ShapeTypeName(shape->ShapeType()), shape->CopperLayer(), shape->NetName()});
  }
  return rows;
}

std::string ShapeLabel(int number, const TShapeBase* shape, const TShownUnits& units, char separator) {
  const std::string named = texts::Format(texts::ShapeNumber, {std::to_string(number)});
  if (!shape) return named;
  const TDPoint centre = shape->BoundingBox().Centre();
  return texts::Format(separator == ',' ? texts::ShapePlaceDecimalComma : texts::ShapePlace,
                       {named, ShownLength(centre.x, units, separator), ShownLength(centre.y, units, separator),
                        UnitName(units.Shown)});
}

std::vector<int> SelectedShapeNumbers(const TBoard& board) {
  std::unordered_map<const TShapeBase*, int> numbers;
  for (const TCopperShape& copper : board.BoardCopper.Shapes)
    if (copper.Listed) numbers.emplace(copper.Listed, copper.Index);
  std::vector<int> result;
  result.reserve(static_cast<size_t>(board.ShapeList.Count()));
  for (const auto& shape : board.ShapeList) {
    const auto found = numbers.find(shape.get());
    result.push_back(found != numbers.end() ? found->second : -1);
  }
  return result;
}

// The reader keeps the board's copper in the order of the file.
const TShapeBase* CopperShapeOf(const TBoardCopper& copper, int number) {
  const auto found = std::lower_bound(copper.Shapes.begin(), copper.Shapes.end(), number,
                                      [](const TCopperShape& shape, int n) { return shape.Index < n; });
  return found != copper.Shapes.end() && found->Index == number ? found->Shape.get() : nullptr;
}

std::string ConflictItemText(const TCopperItem& item, const TShownUnits& units, char separator) {
  const std::string net = item.Net ? item.Net->Name() : std::string(texts::NoNet);
  if (item.IsShape()) {
    const TShapeBase* shape = units.Copper ? CopperShapeOf(*units.Copper, item.Shape) : nullptr;
    return texts::Format(texts::ConflictShapeItem, {ShapeLabel(item.Shape, shape, units, separator), net});
  }
  return texts::Format(texts::ConflictSegmentItem, {net, std::to_string(item.Trace), std::to_string(item.Segment)});
}

TConflictRow ConflictHeadings(const TShownUnits& units) {
  return Headings(ConflictColumns, units, {ConflictGapColumn, ConflictPositionColumn});
}

// Rounds to four decimals in the shown unit: 0.123456 becomes 0.1235. A value of -0.00001 rounds
// to negative zero, which adding 0.0 turns into plain zero.
std::string ShownLength(double value, const TShownUnits& units, char separator) {
  // Rounded, a gap a hair below the limit reads as the limit, and no overlap
  // reads as "-0".
  const double shown = std::round(ConvertUnits(units.File, units.Shown, value) * 1e4) / 1e4 + 0.0;
  // The separator only picks the formatter here; anything but a comma gives the file's number
  // format.
  return separator == ',' ? FloatToDisplayText(shown) : FloatToFileText(shown);
}

TConflictRow ConflictGroupRow(const TConflictGroup& group, const TShownUnits& units, char separator) {
  // This must come first, as it makes the whole row; the cells set below are the ones it leaves to
  // the group.
  TConflictRow row = ConflictPairRow(group.Worst, units, separator);
  auto net = [](const TCopperItem& item) { return item.Net ? item.Net->Name() : std::string(texts::NoNet); };
  row[0] = std::string(group.Kind == TConflictKind::Exposes ? texts::ConflictExposes : texts::ConflictWeb);
  // Any side other than the bottom reads as the top.
  row[1] = std::string(group.Side == smlBottom ? texts::SideBottom : texts::SideTop);
  row[2] = net(group.Worst.Item);
  row[3] = net(group.Worst.Other);
  row[4] = CountText(group.Count);
  return row;
}

TConflictRow ConflictPairRow(const TConflict& c, const TShownUnits& units, char separator) {
  TConflictRow row;
  row[ConflictGapColumn] = ShownLength(c.Gap, units, separator);
  row[ConflictPositionColumn] =
      texts::Format(separator == ',' ? texts::ConflictPositionDecimalComma : texts::ConflictPosition,
                    {ShownLength(c.At.x, units, separator), ShownLength(c.At.y, units, separator)});
  row[7] = ConflictItemText(c.Item, units, separator);
  row[8] = ConflictItemText(c.Other, units, separator);
  return row;
}

std::string CountText(size_t n) { return std::to_string(n); }

std::string Counted(size_t n, std::string_view word) {
  return CountText(n) + " " + std::string(word) + (n == 1 ? "" : "s");
}

std::string ConflictTotalsText(const TConflictGroups& groups) {
  return texts::Format(texts::ConflictTotals,
                       {Counted(groups.Count(), texts::CountConflict), Counted(groups.Groups.size(), texts::CountGroup),
                        CountText(groups.CountOf(TConflictKind::Exposes)), CountText(groups.CountOf(TConflictKind::Web))});
}

}  // namespace coppervent

namespace coppervent {

std::string EarlierRunsText(const std::vector<TEarlierRun>& runs, const TShownUnits& units, char separator) {
  std::string swells;
  for (const TEarlierRun& run : runs) {
    if (!swells.empty()) swells += texts::EarlierSwellsSeparator;
    // As typed, in the unit shown: the simplest number its widths allow.
    const double shown = ConvertUnits(units.File, units.Shown, run.Swell);
    const double tolerance = std::abs(ConvertUnits(units.File, units.Shown, run.Tolerance));
    swells += FloatToDisplayText(SimplestWithin(shown, tolerance), separator);
    swells.append(" ").append(UnitName(units.Shown));
  }
  const size_t count = ShapeCount(runs);
  const std::string openings = std::to_string(count) + " " + std::string(texts::CountOpening) + (count == 1 ? "" : "s");
  if (runs.size() == 1) return texts::Format(texts::EarlierRunOpenings, {openings, swells});
  return texts::Format(texts::EarlierRunsOpenings, {openings, std::to_string(runs.size()), swells});
}

}  // namespace coppervent
