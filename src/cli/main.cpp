// coppervent-cli: the window's job for scripts. Reads FILE, checks the chosen
// region against the swell, writes the mask openings and saves, exactly as "OK"
// in the window would; talks through stderr, stdout and the exit code.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "base/allocator.h"
#include "base/errors.h"
#include "base/texts.h"
#include "base/units.h"
#include "cli_options.h"
#include "file/safe_save.h"
#include "mask/preview.h"
#include "mask/run_flow.h"
#include "mask/run_report.h"
#include "terminal_text.h"

using namespace coppervent;

namespace {

// Columns padded to their widest cell, the way the dialog's grid lines them up.
template <size_t N>
void PrintTable(std::ostream& out, const std::array<std::string_view, N>& header,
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

class TConsoleUserInterface final : public IUserInterface {
public:
  explicit TConsoleUserInterface(bool yes) : FYes(yes) {}

  void ShowMessage(const std::string& text) override { std::cerr << TerminalText(text) << '\n'; }

  bool AskToContinue(const TWarningRows& rows) override {
    std::string text(texts::WarningText);
    if (const size_t at = text.find("\r\n"); at != std::string::npos) text.replace(at, 2, "\n");
    std::cerr << text << '\n';
    if (!rows.Segments.empty()) {
      PrintTable<5>(std::cerr,
                    {texts::HeaderNet, texts::HeaderTrace, texts::HeaderSegment, texts::HeaderWidth, texts::HeaderMask},
                    rows.Segments);
    }
    if (!rows.Shapes.empty()) {
      PrintTable<3>(std::cerr, {texts::HeaderShape, texts::HeaderCopperLayer, texts::HeaderNet}, rows.Shapes);
    }
    std::cerr << (FYes ? "Going on without them (--yes).\n" : "Nothing was written; give --yes to go on without them.\n");
    return FYes;
  }

  bool AskToWriteConflicts(const TConflictRows& rows) override {
    // A dense board has millions of rows: one write, not one per cell (stderr is unbuffered).
    std::ostringstream text;
    text << texts::ConflictText << '\n';
    PrintTable<5>(text,
                  {texts::HeaderItem, texts::HeaderOtherItem, texts::HeaderKind, texts::HeaderGap,
                   texts::HeaderPosition},
                  rows);
    text << (FYes ? "Writing them anyway (--yes).\n" : "Nothing was written; give --yes to write them anyway.\n");
    std::cerr << text.str();
    return FYes;
  }

private:
  bool FYes;
};

std::string Plural(int n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

std::string Summary(const TCliOptions& options, const TProgramState& state, const TOkResult& result, bool saved) {
  const int total = result.SegmentShapes + result.ShapeOpenings;
  const std::string& file = options.Ok.OutputPath.empty() ? state.SourceFileName : options.Ok.OutputPath;
  std::string text;
  if (!options.Ok.DryRun && !saved) {
    text = "Nothing was written to " + file + ": no new mask shape";
  } else {
    text = options.Ok.DryRun ? "Dry run: would write " : "Wrote ";
    text += Plural(total, "mask shape") + " (" + std::to_string(result.SegmentShapes) + " for segments, " +
            std::to_string(result.ShapeOpenings) + " for shapes) to " + file;
  }
  if (result.AlreadyOpen > 0) text += "; " + Plural(result.AlreadyOpen, "opening") + " already open";
  if (result.ExcludedSegments > 0) text += "; left out " + Plural(result.ExcludedSegments, "segment");
  if (result.ExcludedShapes > 0) {
    text += (result.ExcludedSegments > 0 ? " and " : "; left out ") + Plural(result.ExcludedShapes, "shape");
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const TCommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
  if (line.ExitCode) return *line.ExitCode;
  const TCliOptions& options = line.Options;
  if (const std::string fault = CheckWrittenPaths(options); !fault.empty()) {
    std::cerr << UsageMessage(fault);
    return ExitUsage;
  }
  PrepareAllocatorForLargeBoards();

  TConsoleUserInterface ui(options.Yes);
  TProgramState state;
  if (!LoadBoard(state, options.File, ui)) return ExitUnreadable;

  const int units = options.Units < 0 ? state.FileUnitsIndex : options.Units;
  state.SwellUnitsIndex = units;  // the warning shows widths in the swell's unit, as the window does
  state.MaskSwell = ConvertUnits(units, state.FileUnitsIndex, TextToFloat(options.SwellText));
  const double minWeb = options.MinWeb ? ConvertUnits(units, state.FileUnitsIndex, *options.MinWeb)
                                       : ConvertUnits(uiMm, state.FileUnitsIndex, DefaultMinWebMm);

  // With a preview, the picture is saved before the board: a preview that cannot
  // be saved must leave the board untouched, or a second run would add its
  // openings twice.
  TOkOptions okOptions = options.Ok;
  okOptions.MinWeb = minWeb;
  okOptions.CheckConflicts = !options.NoCheck;
  const bool savePreviewFirst = !options.Preview.empty() && !okOptions.DryRun;
  if (savePreviewFirst) okOptions.DryRun = true;
  const TOkResult result = RunOk(state, options.Region, ui, okOptions);
  // The report is written for a declined run too: it lists why nothing was written.
  if (!options.ReportPath.empty() &&
      (result.Outcome == TOkOutcome::Declined || result.Outcome == TOkOutcome::Written)) {
    try {
      const std::string json = RunReportJson(state, options.Region, okOptions.CheckConflicts ? minWeb : -1, result);
      SaveAtomically(options.ReportPath, [&](TSaveStream& out) { return out.Put(json.data(), json.size()); });
    } catch (const ECoppervent& error) {
      std::cerr << TerminalText(error.what()) << '\n';
      return ExitSaveFailed;
    }
  }
  if (result.Outcome == TOkOutcome::Declined) return result.Conflicts.empty() ? ExitIncompatible : ExitConflicts;
  if (result.Outcome != TOkOutcome::Written) return ExitSaveFailed;

  bool saved = result.Saved;
  try {
    if (!options.Preview.empty()) {
      const std::string svg = PreviewSvg(state, result.SegmentShapes + result.ShapeOpenings, result.Conflicts);
      SaveAtomically(options.Preview, [&](TSaveStream& out) { return out.Put(svg.data(), svg.size()); });
    }
    if (savePreviewFirst)
      saved = state.XmlDocument.SaveToFile(options.Ok.OutputPath.empty() ? state.SourceFileName : options.Ok.OutputPath);
  } catch (const ECoppervent& error) {
    std::cerr << TerminalText(error.what()) << '\n';
    return ExitSaveFailed;
  }
  if (!options.Quiet) std::cout << TerminalText(Summary(options, state, result, saved)) << '\n';
  return ExitDone;
}
