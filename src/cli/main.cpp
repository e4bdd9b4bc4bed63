// coppervent-cli: the window's job for scripts. Reads FILE, checks the chosen
// region against the swell, writes the mask openings and saves, exactly as "OK"
// in the window would; talks through stderr, stdout and the exit code.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/allocator.h"
#include "base/errors.h"
#include "base/number_text.h"
#include "base/texts.h"
#include "base/units.h"
#include "cli_options.h"
#include "console_ui.h"
#include "run/run_summary.h"
#include "file/save/safe_save.h"
#include "run/run_preview.h"
#include "run/run_flow.h"
#include "run/run_report.h"
#include "progress_meter.h"
#include "terminal_text.h"

using namespace coppervent;

namespace {

// The swell and the minimum web are given in --units, or in the file's own unit.
TRunOptions ApplyCommandLine(const TCliOptions& options, TProgramState& state) {
  const int fileUnits = state.Board.FileUnits;
  const int units = options.Units < 0 ? fileUnits : options.Units;
  TRunChoices& choices = state.Choices;
  choices.Region = options.Region;
  choices.SwellUnits = static_cast<TLengthUnit>(units);  // the warning shows widths in the swell's unit, as the window does
  choices.Swell = ConvertUnits(units, fileUnits, TextToFloat(options.SwellText));
  if (options.MinWeb) choices.MinWeb = ConvertUnits(units, fileUnits, *options.MinWeb);
  choices.ReplaceEarlier = options.ReplaceEarlier;
  state.DisplayDecimalSeparator = '.';
  TRunOptions runOptions = options.Run;
  runOptions.CheckConflicts = !options.NoCheck;
  // Every pair goes into the report and the picture, spooled as the check finds
  // them (there may be millions); the terminal shows groups.
  const bool listed = !options.ReportPath.empty() || !options.Preview.empty();
  runOptions.ConflictPairs = listed ? TConflictPairs::Spooled : TConflictPairs::GroupsOnly;
  // A question the command line does not answer (no --yes) stops the run at
  // the save, so that the preview draws the openings that would be written and
  // the report lists everything the run found.
  runOptions.StopBeforeSave = true;
  return runOptions;
}

void SaveText(const std::string& path, const std::string& text) {
  SaveAtomically(path, [&](TSaveStream& out) { return out.Put(text.data(), text.size()); });
}

// How a run ended, for the report and the exit code.
TReportEnd EndOf(const TRunResult& result) {
  if (result.Outcome == TRunOutcome::Failed || result.Outcome == TRunOutcome::NoRegion)
    return {TReportOutcome::Error, ExitSaveFailed};
  switch (result.StoppedAt) {
    case TQuestion::LeftOut: return {TReportOutcome::StoppedLeftOut, ExitIncompatible};
    case TQuestion::Conflicts: return {TReportOutcome::StoppedConflicts, ExitConflicts};
    case TQuestion::None: break;
  }
  const bool anything = result.Elements() > 0 || result.Replaced() > 0;
  return {anything ? TReportOutcome::Written : TReportOutcome::NothingNew, ExitDone};
}

// The run on the board loaded, with the report and the picture the command
// line asks for; returns the exit code.
int Run(const TCliOptions& options, TProgramState& state, IUserInterface& terminal, TProgressMeter& meter) {
  const TRunOptions runOptions = ApplyCommandLine(options, state);
  // Written as it is made: its conflicts are read back from where the check
  // spooled them, and never held whole.
  const auto saveReport = [&](const TRunResult& result, const TReportEnd& end) {
    if (options.ReportPath.empty()) return;
    SaveAtomically(options.ReportPath, [&](TSaveStream& out) {
      WriteRunReport(state, runOptions, result, end, [&](std::string_view text) { out.Put(text.data(), text.size()); });
      return !out.Failed();
    });
  };
  // The report and the picture are saved just before the board, also at a
  // question's stop: one that cannot be saved leaves the board untouched, or a
  // second run would add its openings twice.
  const TBeforeSave beforeSave = [&](const TRunResult& result) {
    saveReport(result, EndOf(result));
    if (!options.Preview.empty())
      SaveText(options.Preview, PreviewSvg(state, result.Plan.get(), result.Conflicts.Pairs(), options.PreviewPixels));
    return true;
  };
  const TRunResult result = RunMaskJob(state, terminal, runOptions, beforeSave);
  meter.Stop();  // what follows is the run's own output
  const TReportEnd end = EndOf(result);
  if (end.Outcome == TReportOutcome::Error) {
    // The report says so when it can; the failure itself has been shown.
    try {
      saveReport(result, end);
    } catch (const ECoppervent&) {
    }
  }
  // Openings of an earlier run that stay: said once, whatever else is said.
  if (result.Plan && !result.Plan->Earlier.empty() && result.Plan->Removed.empty())
    std::cerr << TerminalText(CliMessage(texts::Format(
                     texts::CliEarlierFound, {EarlierRunsText(result.Plan->Earlier, TShownUnits{state.Board.FileUnits, state.Choices.SwellUnits}, '.')})))
              << '\n';
  if (end.ExitCode == ExitDone && !options.Quiet) {
    const TSummaryChoices choices{options.Region, TextToFloat(options.SwellText), state.Choices.SwellUnits,
                                  state.Document.SourceFileName, '.', state.Board.FileUnits};
    std::cout << TerminalText(Summary(choices, runOptions, result)) << '\n';
  }
  return end.ExitCode;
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

  TConsoleUserInterface console(options.Yes, options.Quiet);
  TProgramState state;
  TProgressMeter meter(state.Progress, std::cerr, ProgressMeterWanted(options.Quiet));
  TMeteredUserInterface ui(console, meter);
  if (!LoadBoard(state, options.File, ui)) return ExitUnreadable;
  return Run(options, state, ui, meter);
}
