#include "presentation/rows.h"

#include <cmath>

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

template <typename T, typename Container>
int IndexOf(const Container& items, const T* item) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == item) return static_cast<int>(i);
  return -1;
}

}  // namespace

TWarningRows FillWarningGrids(const TItemsLeftOut& leftOut, double swell, const TShownUnits& units, char separator) {
  TWarningRows rows;
  for (const TLineSegment* segment : leftOut.Segments) {
    const TNetTrace* trace = segment->Trace();
    const TNet* net = trace ? trace->Net() : nullptr;
    const int traceIndex = net ? IndexOf(net->Traces(), trace) : -1;
    const int segmentIndex = trace ? IndexOf(trace->Segments(), segment) : -1;
    rows.Segments.push_back({net ? net->Name() : std::string(), "#" + std::to_string(traceIndex),
                             "#" + std::to_string(segmentIndex), Display(units, separator, segment->Width()),
                             Display(units, separator, segment->Width() - ShrunkBy(swell))});
  }
  for (const TShapeBase* shape : leftOut.Shapes) {
    rows.Shapes.push_back({ShapeTypeName(shape->ShapeType()), shape->CopperLayer(), shape->NetName()});
  }
  return rows;
}

std::string ConflictItemText(const TCopperItem& item) {
  const std::string net = item.Net ? item.Net->Name() : std::string(texts::NoNet);
  if (item.IsShape()) return texts::Format(texts::ConflictShapeItem, {std::to_string(item.Shape), net});
  return texts::Format(texts::ConflictSegmentItem, {net, std::to_string(item.Trace), std::to_string(item.Segment)});
}

TConflictRow ConflictHeadings(const TShownUnits& units) {
  TConflictRow headings;
  for (size_t c = 0; c < ConflictColumns.size(); ++c) headings[c] = std::string(ConflictColumns[c]);
  for (const size_t c : {ConflictGapColumn, ConflictPositionColumn})
    headings[c] = texts::Format(texts::HeaderWithUnit, {ConflictColumns[c], UnitName(units.Shown)});
  return headings;
}

std::string ShownLength(double value, const TShownUnits& units, char separator) {
  // Rounded, a gap a hair below the limit reads as the limit, and no overlap
  // reads as "-0".
  const double shown = std::round(ConvertUnits(units.File, units.Shown, value) * 1e4) / 1e4 + 0.0;
  return separator == ',' ? FloatToDisplayText(shown) : FloatToFileText(shown);
}

TConflictRow ConflictGroupRow(const TConflictGroup& group, const TShownUnits& units, char separator) {
  TConflictRow row = ConflictPairRow(group.Worst, units, separator);
  auto net = [](const TCopperItem& item) { return item.Net ? item.Net->Name() : std::string(texts::NoNet); };
  row[0] = std::string(group.Kind == TConflictKind::Exposes ? texts::ConflictExposes : texts::ConflictWeb);
  row[1] = std::string(group.Side == smlBottom ? texts::SideBottom : texts::SideTop);
  row[2] = net(group.Worst.Item);
  row[3] = net(group.Worst.Other);
  row[4] = CountText(group.Count);
  return row;
}

TConflictRow ConflictPairRow(const TConflict& c, const TShownUnits& units, char separator) {
  TConflictRow row;
  row[ConflictGapColumn] = ShownLength(c.Gap, units, separator);
  row[ConflictPositionColumn] = texts::Format(
      texts::ConflictPosition, {ShownLength(c.At.x, units, separator), ShownLength(c.At.y, units, separator)});
  row[7] = ConflictItemText(c.Item);
  row[8] = ConflictItemText(c.Other);
  return row;
}

std::string CountText(size_t n) {
  std::string digits = std::to_string(n);
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string ConflictTotalsText(const TConflictGroups& groups) {
  const size_t count = groups.Count();
  auto counted = [](size_t n, std::string_view word) {
    return CountText(n) + " " + std::string(word) + (n == 1 ? "" : "s");
  };
  return texts::Format(texts::ConflictTotals,
                       {counted(count, texts::CountConflict), counted(groups.Groups.size(), texts::CountGroup),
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
