// The run flow shared by the window and the CLI: load the board once (the one
// parse), then on "OK" check, ask, write and save.
#include "run/run_flow.h"

#include <exception>
#include <iterator>
#include <vector>

#include "base/texts.h"
#include "openings/inner_layers.h"
#include "openings/coverage_check.h"
#include "exchange/reader.h"
#include "openings/swell_check.h"
#include "openings/opening_plan.h"

namespace coppervent {

namespace {

// The step a front end shows while a part of the flow runs, ended however it ends.
class TProgressStepScope {
public:
  TProgressStepScope(const TProgramState& state, TProgressStep step) : FProgress(state.Progress) {
    FProgress.Start(step);
  }
  ~TProgressStepScope() { FProgress.Finish(); }
  TProgressStepScope(const TProgressStepScope&) = delete;
  TProgressStepScope& operator=(const TProgressStepScope&) = delete;

private:
  TProgress& FProgress;  // borrowed from the state
};

}  // namespace

bool LoadBoard(TProgramState& state, const std::string& firstArgument, IUserInterface& ui) {
  state.Board.HasSelection = false;
  const TProgressStepScope reading(state, TProgressStep::Reading);
  try {
    if (!LoadExchangeFile(state.Board, state.Document, state.Progress, firstArgument, ui)) return false;
    // Lengths are shown in the file's unit until the user picks another.
    state.Choices.SwellUnits = state.Board.FileUnits;
    if (!state.Board.HasSelection) {
      ui.ShowMessage(std::string(texts::NothingSelected));
      return false;
    }
    // Nothing of the tree is used any more: "OK" splices the new elements into
    // the file's bytes at the place found while it was parsed.
    state.Document.XmlDocument.SetActive(false);
    return true;
  } catch (const ECancelled&) {
    return false;  // the user closed the window: nothing to say
  } catch (const std::exception& error) {
    ui.ShowMessage(error.what());
    return false;
  }
}

void UnloadBoard(TProgramState& state) {
  state.Board.BoardCopper.Shapes.clear();
  state.Board.ShapeList.Clear();
  state.Board.NetList.Clear();
  state.Board.CopperLayerIds.clear();
}

double MinWebOf(const TProgramState& state) { return MinWebIn(state.Choices, state.Board.FileUnits); }

const std::string& SavePathOf(const TProgramState& state, const TRunOptions& options) {
  return options.OutputPath.empty() ? state.Document.SourceFileName : options.OutputPath;
}

namespace {

// One run of the job: its steps in the order they run, gathering the result as they go.
class TMaskJob {
public:
  TMaskJob(TProgramState& state, IUserInterface& ui, const TRunOptions& options, const TBeforeSave& beforeSave)
      : FState(state),
        FChoices(state.Choices),
        FUnits{state.Board.FileUnits, state.Choices.SwellUnits, &state.Board.BoardCopper},
        FUi(ui),
        FOptions(options),
        FBeforeSave(beforeSave) {}

  TRunResult Run() {
    if (FChoices.Region < riSelectedSegments || FChoices.Region > riSelectedNets) return FResult;
    FLeftOut = {CheckSegments(FState.Board, FChoices), CheckShapes(FState.Board, FChoices.Swell)};
    if (!AskAboutLeftOut()) return FResult;
    try {
      {
        const TProgressStepScope checking(FState, TProgressStep::Checking);
        MakePlan();
        CheckPlan();
      }
      if (AskAboutConflicts()) {
        const TProgressStepScope writing(FState, TProgressStep::Writing);
        Save();
      }
    } catch (const std::exception& error) {
      Fail(error);
    }
    return FResult;
  }

private:
  // Asks the question; true to go on. With StopBeforeSave a "No" goes on too,
  // to stop at the save; after a first "No" nothing more is asked.
  template <typename TAsk>
  bool Ask(TQuestion question, TAsk ask) {
    if (FResult.StoppedAt != TQuestion::None || ask()) return true;
    if (!FOptions.StopBeforeSave) {
      FResult.Outcome = TRunOutcome::Declined;
      return false;
    }
    FResult.StoppedAt = question;
    return true;
  }

  // True to go on, without the listed items.
  bool AskAboutLeftOut() {
    if (!FLeftOut.Empty()) {
      const TWarningRows rows = FillWarningGrids(FLeftOut, FChoices.Swell, FUnits, FState.DisplayDecimalSeparator);
      if (!Ask(TQuestion::LeftOut, [&] { return FUi.AskToContinue(rows); })) return false;
    }
    FResult.ExcludedSegments = static_cast<int>(FLeftOut.Segments.size());
    FResult.ExcludedShapes = static_cast<int>(FLeftOut.Shapes.size());
    FResult.LeftOut = ListLeftOut(FState.Board, FChoices.Swell, FLeftOut);
    std::vector<TLeftOut> inner = ListInnerLayerSegments(FState.Board, FChoices.Region);
    FResult.InnerLayerSegments = static_cast<int>(inner.size());
    FResult.LeftOut.insert(FResult.LeftOut.end(), std::make_move_iterator(inner.begin()),
                           std::make_move_iterator(inner.end()));
    return true;
  }

  void MakePlan() {
    const TMaskShapesInFile& inFile = FState.Document.MaskShapesInFile;
    TOpeningPlan plan = MakeOpeningPlan(FState.Board, inFile, FChoices, FLeftOut);
    // Not looked for at the run's own swell: what it finds there is "already open".
    plan.Earlier = KeepingOpen(FindEarlierRuns(FState.Board, inFile, FChoices.Region, FChoices.Swell), inFile, plan);
    if (FChoices.ReplaceEarlier) plan.Removed = RemovedShapes(plan.Earlier);
    FResult.Plan = std::make_shared<const TOpeningPlan>(std::move(plan));
  }

  // An opening that misses its copper would be our fault, not the user's: the
  // run stops before anything is asked or saved. The two checks take turns:
  // each spreads over the cores itself, and together their memory would add up.
  // The coverage first: what it takes is given back before the conflicts,
  // which stay to the end of the run, are found.
  void CheckPlan() {
    CheckOpeningsFitCopper(*FResult.Plan);
    if (FOptions.CheckConflicts)
      FResult.Conflicts =
          FindConflictGroups(FState.Board, *FResult.Plan, MinWebOf(FState), FOptions.ConflictPairs);
  }

  // True to go on. Before anything is saved: "No" goes back to the window, as
  // the warning does.
  bool AskAboutConflicts() {
    if (FResult.Conflicts.Empty()) return true;
    if (Ask(TQuestion::Conflicts, [&] { return FUi.AskToWriteConflicts(FResult.Conflicts, FUnits, *FResult.Plan); }))
      return true;
    FResult.Plan.reset();
    return false;
  }

  void Save() {
    FResult.Outcome = FResult.StoppedAt == TQuestion::None ? TRunOutcome::Done : TRunOutcome::StoppedAtQuestion;
    if (FBeforeSave && !FBeforeSave(FResult)) {
      FResult.Outcome = TRunOutcome::Declined;
      return;
    }
    if (FOptions.DryRun || FResult.StoppedAt != TQuestion::None) return;
    const std::string& path = SavePathOf(FState, FOptions);
    const TMaskShapesInFile& inFile = FState.Document.MaskShapesInFile;
    std::vector<TByteSpan> removed;
    for (const uint32_t shape : FResult.Plan->Removed) removed.push_back(inFile.Span(shape));
    FResult.Saved = FState.Document.XmlDocument.SaveToFile(path, FResult.Plan->Added, removed);
    if (!FResult.Saved && !FOptions.OutputPath.empty()) {
      FState.Document.XmlDocument.SaveCopyToFile(path);
      FResult.Copied = true;
    }
  }

  void Fail(const std::exception& error) {
    FUi.ShowMessage(error.what());
    FResult = TRunResult{};
    FResult.Outcome = TRunOutcome::Failed;
  }

  TProgramState& FState;            // borrowed from the front end, as are the rest
  const TRunChoices FChoices;  // as they were when the run started
  const TShownUnits FUnits;    // what the questions show lengths in, and where shapes lie
  IUserInterface& FUi;
  const TRunOptions& FOptions;
  const TBeforeSave& FBeforeSave;
  TItemsLeftOut FLeftOut;
  TRunResult FResult;
};

}  // namespace

TRunResult RunMaskJob(TProgramState& state, IUserInterface& ui, const TRunOptions& options,
                      const TBeforeSave& beforeSave) {
  return TMaskJob(state, ui, options, beforeSave).Run();
}

}  // namespace coppervent
