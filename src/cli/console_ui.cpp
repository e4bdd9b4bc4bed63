#include "console_ui.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "base/texts.h"
#include "presentation/rows.h"
#include "terminal_text.h"

namespace coppervent {

namespace {

// Columns padded to their widest cell, the way the dialog's grid lines them up.
template <size_t N>
void PrintTable(std::ostream& out, const std::array<std::string, N>& header,
                const std::vector<std::array<std::string, N>>& rows) {
  std::array<size_t, N> widths{};
  for (size_t c = 0; c < N; ++c) widths[c] = header[c].size();
  for (const auto& row : rows)
    for (size_t c = 0; c < N; ++c) widths[c] = std::max(widths[c], TerminalText(row[c]).size());
  const auto line = [&](auto cell) {
    std::string text = "  ";
    for (size_t c = 0; c < N; ++c) {
      const std::string value(cell(c));
      text += value + (c + 1 < N ? std::string(widths[c] - value.size() + 2, ' ') : "");
    }
    out << text << '\n';
  };
  line([&](size_t c) { return header[c]; });
  for (const auto& row : rows) line([&](size_t c) { return TerminalText(row[c]); });
}

// "3 segments and 1 shape cannot take the swell. Nothing was written; ..."
std::string LeftOutTotals(size_t segments, size_t shapes) {
  std::string counts;
  if (segments > 0) counts = Counted(segments, texts::CountSegment);
  if (shapes > 0) counts += (counts.empty() ? "" : " and ") + Counted(shapes, texts::CountShape);
  return texts::Format(texts::CliLeftOutTotals, {counts, texts::CliLeftOutNo});
}

}  // namespace

void TConsoleUserInterface::ShowMessage(const std::string& text) {
  std::cerr << CliMessage(TerminalText(text)) << '\n';
}

bool TConsoleUserInterface::AskToContinue(const TWarningRows& rows) {
  if (FQuiet) {
    // Quiet: no rows; at a stop, how many, so that the exit code is explained.
    if (!FYes) std::cerr << CliMessage(LeftOutTotals(rows.Segments.size(), rows.Shapes.size())) << '\n';
    return FYes;
  }
  std::string text(texts::WarningText);
  if (const size_t at = text.find("\r\n"); at != std::string::npos) text.replace(at, 2, "\n");
  std::cerr << CliMessage(text) << '\n';
  if (!rows.Segments.empty()) PrintTable(std::cerr, rows.SegmentHeadings, rows.Segments);
  if (!rows.Shapes.empty()) PrintTable(std::cerr, rows.ShapeHeadings, rows.Shapes);
  std::cerr << CliMessage(FYes ? texts::CliLeftOutYes : texts::CliLeftOutNo) << '\n';
  return FYes;
}

// One line a group, worst first, as many as a terminal can show, then the
// totals; every pair is in the report. Quiet, only the totals, and only when
// the run stops at the question.
// The terminal draws no picture: the plan is not needed here.
bool TConsoleUserInterface::AskToWriteConflicts(const TConflictGroups& groups, const TShownUnits& units,
                                                const TOpeningPlan&) {
  std::ostringstream text;  // one write: stderr is unbuffered
  if (!FQuiet) {
    text << CliMessage(texts::ConflictText) << '\n';
    const size_t shown = std::min(groups.Groups.size(), MaxConflictLines);
    std::vector<TConflictRow> rows;
    for (size_t g = 0; g < shown; ++g) rows.push_back(ConflictGroupRow(groups.Groups[g], units, '.'));
    PrintTable(text, ConflictHeadings(units), rows);
    if (groups.Groups.size() > shown)
      text << texts::Format(texts::ConflictMoreGroups, {CountText(groups.Groups.size() - shown)}) << '\n';
  }
  if (!FQuiet || !FYes) text << CliMessage(ConflictTotalsText(groups)) << '\n';
  if (!FQuiet) text << CliMessage(FYes ? texts::CliConflictsYes : texts::CliConflictsNo) << '\n';
  std::cerr << text.str();
  return FYes;
}

}  // namespace coppervent
