// coppervent-cli: the window's job for scripts. Reads FILE, checks the chosen
// region against the swell, writes the mask openings and saves, exactly as "OK"
// in the window would; talks through stderr, stdout and the exit code.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/allocator.h"
#include "base/errors.h"
#include "base/texts.h"
#include "base/units.h"
#include "cli_options.h"
#include "console_ui.h"
#include "file/safe_save.h"
#include "mask/preview.h"
#include "mask/run_flow.h"
#include "mask/run_report.h"
#include "terminal_text.h"

using namespace coppervent;

namespace {

// The swell and the minimum web are given in --units, or in the file's own unit.
TOkOptions ApplyCommandLine(const TCliOptions& options, TProgramState& state) {
  const int units = options.Units < 0 ? state.FileUnitsIndex : options.Units;
  state.SwellUnitsIndex = units;  // the warning shows widths in the swell's unit, as the window does
  state.MaskSwell = ConvertUnits(units, state.FileUnitsIndex, TextToFloat(options.SwellText));
  TOkOptions okOptions = options.Ok;
  if (options.MinWeb) okOptions.MinWeb = ConvertUnits(units, state.FileUnitsIndex, *options.MinWeb);
  okOptions.CheckConflicts = !options.NoCheck;
  // Every pair goes into the report and the picture; the terminal shows groups.
  okOptions.KeepConflictPairs = !options.ReportPath.empty() || !options.Preview.empty();
  return okOptions;
}

void SaveText(const std::string& path, const std::string& text) {
  SaveAtomically(path, [&](TSaveStream& out) { return out.Put(text.data(), text.size()); });
}

std::string Counted(int n, std::string_view word) {
  return std::to_string(n) + " " + std::string(word) + (n == 1 ? "" : "s");
}

std::string Summary(const TOkOptions& options, const TProgramState& state, const TOkResult& result) {
  const std::string& file = SavePathOf(state, options);
  std::string text;
  if (!options.DryRun && !result.Saved) {
    text = texts::Format(texts::SummaryNothingNew, {file});
  } else {
    text = texts::Format(options.DryRun ? texts::SummaryWouldWrite : texts::SummaryWrote,
                         {Counted(result.SegmentShapes + result.ShapeOpenings, texts::CountMaskShape),
                          std::to_string(result.SegmentShapes), std::to_string(result.ShapeOpenings), file});
  }
  if (result.AlreadyOpen > 0)
    text += texts::Format(texts::SummaryAlreadyOpen, {Counted(result.AlreadyOpen, texts::CountOpening)});
  if (result.ExcludedSegments > 0)
    text += texts::Format(texts::SummaryLeftOut, {Counted(result.ExcludedSegments, texts::CountSegment)});
  if (result.ExcludedShapes > 0) {
    text += texts::Format(result.ExcludedSegments > 0 ? texts::SummaryLeftOutToo : texts::SummaryLeftOut,
                          {Counted(result.ExcludedShapes, texts::CountShape)});
  }
  return text;
}

// The run on the board loaded, with the report and the picture the command
// line asks for; returns the exit code.
int Run(const TCliOptions& options, TProgramState& state, IUserInterface& ui) {
  const TOkOptions okOptions = ApplyCommandLine(options, state);
  const auto saveReport = [&](const TOkResult& result) {
    if (!options.ReportPath.empty()) SaveText(options.ReportPath, RunReportJson(state, options.Region, okOptions, result));
  };
  // With a preview, the report and the picture are saved just before the board:
  // a preview that cannot be saved must leave the board untouched, or a second
  // run would add its openings twice. Without one, the report follows the run.
  TBeforeSave beforeSave;
  if (!options.Preview.empty()) {
    beforeSave = [&](const TOkResult& result) {
      saveReport(result);
      SaveText(options.Preview, PreviewSvg(state, result.SegmentShapes + result.ShapeOpenings, result.Conflicts.Pairs()));
    };
  }
  const TOkResult result = RunOk(state, options.Region, ui, okOptions, beforeSave);
  if (result.Outcome != TOkOutcome::Written && result.Outcome != TOkOutcome::Declined) return ExitSaveFailed;
  // The report is written for a declined run too: it lists why nothing was written.
  if (!beforeSave || result.Outcome == TOkOutcome::Declined) {
    try {
      saveReport(result);
    } catch (const ECoppervent& error) {
      std::cerr << TerminalText(error.what()) << '\n';
      return ExitSaveFailed;
    }
  }
  if (result.Outcome == TOkOutcome::Declined) return result.Conflicts.Empty() ? ExitIncompatible : ExitConflicts;
  if (!options.Quiet) std::cout << TerminalText(Summary(okOptions, state, result)) << '\n';
  return ExitDone;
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

  TConsoleUserInterface ui(options.Yes, options.Quiet);
  TProgramState state;
  if (!LoadBoard(state, options.File, ui)) return ExitUnreadable;
  return Run(options, state, ui);
}
