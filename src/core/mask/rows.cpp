/*
 * Turns the results of a run into text for people. FillWarningGrids and ListLeftOut both walk the
 * state's two Incorrect lists, so they give rows only between the checks that fill those lists and
 * the end of the run, which empties them. The conflict functions build on one another: a group row
 * starts as the row of its worst pair, and that row takes its lengths from ShownLength and its
 * item names from ConflictItemText. Nothing here changes the state.
 */
#include "mask/rows.h"

#include <cmath>

#include "base/number_text.h"
#include "base/texts.h"
#include "base/units.h"
#include "mask/swell_check.h"

namespace coppervent {

namespace {

// A length of the file shown in the swell's unit.
std::string Display(const TProgramState& state, double value) {
  return FloatToDisplayText(ConvertUnits(state.FileUnitsIndex, state.SwellUnitsIndex, value),
                            state.DisplayDecimalSeparator);
}

// Compares addresses, not contents, so two equal items stay distinct; -1 means the container does
// not hold this very object.
template <typename T, typename Container>
int IndexOf(const Container& items, const T* item) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == item) return static_cast<int>(i);
  return -1;
}

}  // namespace

TWarningRows FillWarningGrids(const TProgramState& state) {
  TWarningRows rows;
  for (const TLineSegment* segment : state.IncorrectSegments) {
    // A segment without a trace, or a trace without a net, still gets its row: the net name is
    // empty and an index that cannot be found shows as "#-1".
    const TNetTrace* trace = segment->Trace();
    const TNet* net = trace ? trace->Net() : nullptr;
    const int traceIndex = net ? IndexOf(net->Traces(), trace) : -1;
    const int segmentIndex = trace ? IndexOf(trace->Segments(), segment) : -1;
    rows.Segments.push_back({net ? net->Name() : std::string(), "#" + std::to_string(traceIndex),
                             "#" + std::to_string(segmentIndex), Display(state, segment->Width()),
                             Display(state, segment->PredSize())});
  }
  for (const TShapeBase* shape : state.IncorrectShapes) {
    rows.Shapes.push_back({ShapeTypeName(shape->ShapeType()), shape->CopperLayer(), shape->NetName()});
  }
  return rows;
}

// Each item keeps a pointer to its net, so the list must not be used after the state's nets are
// cleared.
std::vector<TLeftOut> ListLeftOut(const TProgramState& state) {
  std::vector<TLeftOut> leftOut;
  for (const TLineSegment* segment : state.IncorrectSegments) {
    const TNetTrace* trace = segment->Trace();
    const TNet* net = trace ? trace->Net() : nullptr;
    TCopperItem item{net, -1, -1, -1};
    if (net) {
      for (size_t t = 0; t < net->Traces().size(); ++t)
        if (net->Traces()[t].get() == trace) item.Trace = static_cast<int>(t);
      // The trace cannot be null here, since the net was reached through it.
      for (size_t i = 0; i < trace->Segments().size(); ++i)
        if (trace->Segments()[i].get() == segment) item.Segment = static_cast<int>(i);
    }
    // The reason is worked out again from the current swell, so the swell must be the one the
    // items were checked with.
    const bool finite = SegmentOpeningFinite(*segment, state.MaskSwell);
    leftOut.push_back({item, std::string(finite ? texts::LeftOutTooNarrow : texts::LeftOutNotFinite)});
  }
  for (const TShapeBase* shape : state.IncorrectShapes) {
    TCopperItem item{shape->Net(), -1, -1, -1};
    // Shapes are matched by address through Listed; without a match the index stays -1.
    for (const TCopperShape& copper : state.BoardCopper.Shapes)
      if (copper.Listed == shape) item.Shape = copper.Index;
    const bool finite = ShapeOpeningFinite(*shape, state.MaskSwell, state.Tolerances);
    leftOut.push_back({item, std::string(finite ? texts::LeftOutTooNarrow : texts::LeftOutNotFinite)});
  }
  return leftOut;
}

std::string ConflictItemText(const TCopperItem& item) {
  const std::string net = item.Net ? item.Net->Name() : std::string(texts::NoNet);
  if (item.IsShape()) return texts::Format(texts::ConflictShapeItem, {std::to_string(item.Shape), net});
  return texts::Format(texts::ConflictSegmentItem, {net, std::to_string(item.Trace), std::to_string(item.Segment)});
}

TConflictRow ConflictHeadings(const TShownUnits& units) {
  TConflictRow headings;
  for (size_t c = 0; c < ConflictColumns.size(); ++c) headings[c] = std::string(ConflictColumns[c]);
  // Only these two columns hold lengths, so only they name the unit.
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
  // The pair row comes first because the assignments below overwrite its cells 0 to 4 with the
  // group's own values.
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
  // Working from the right keeps the positions still to come valid: 1234567 becomes 1234,567 and
  // then 1,234,567, while 999 is left alone.
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string ConflictTotalsText(const TConflictGroups& groups) {
  const size_t count = groups.Count();
  auto counted = [](size_t n, std::string_view word) {
    // Zero takes the plural too.
    return CountText(n) + " " + std::string(word) + (n == 1 ? "" : "s");
  };
  return texts::Format(texts::ConflictTotals,
                       {counted(count, texts::CountConflict), counted(groups.Groups.size(), texts::CountGroup),
                        CountText(groups.CountOf(TConflictKind::Exposes)), CountText(groups.CountOf(TConflictKind::Web))});
}

}  // namespace coppervent
