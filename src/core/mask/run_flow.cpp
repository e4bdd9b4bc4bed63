// The run flow shared by the window and the CLI: load the board once (the one
// parse), then on "OK" check, ask, write and save.
#include "mask/run_flow.h"

#include <exception>
#include <future>
#include <iterator>
#include <vector>

#include "base/texts.h"
#include "mask/inner_layers.h"
#include "mask/coverage_check.h"
#include "mask/reader.h"
#include "mask/swell_check.h"
#include "mask/writer.h"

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
  state.HasSelection = false;
  const TProgressStepScope reading(state, TProgressStep::Reading);
  try {
    if (!LoadExchangeFile(state, firstArgument, ui)) return false;
    if (!state.HasSelection) {
      ui.ShowMessage(std::string(texts::NothingSelected));
      return false;
    }
    // Nothing of the tree is used any more: "OK" splices the new elements into
    // the file's bytes at the place found while it was parsed.
    state.XmlDocument.SetActive(false);
    return true;
  } catch (const ECancelled&) {
    return false;  // the user closed the window: nothing to say
  } catch (const std::exception& error) {
    ui.ShowMessage(error.what());
    return false;
  }
}

void UnloadBoard(TProgramState& state) {
  state.IncorrectSegments.clear();
  state.IncorrectShapes.clear();
  state.BoardCopper.Shapes.clear();
  state.ShapeList.Clear();
  state.NetList.Clear();
  state.CopperLayerIds.clear();
}

double MinWebOf(const TProgramState& state, const TOkOptions& options) {
  return options.MinWeb < 0 ? ConvertUnits(uiMm, state.FileUnitsIndex, DefaultMinWebMm) : options.MinWeb;
}

const std::string& SavePathOf(const TProgramState& state, const TOkOptions& options) {
  return options.OutputPath.empty() ? state.SourceFileName : options.OutputPath;
}

int TOkResult::SegmentsOpened() const {
  int count = 0;
  for (const TWrittenOpening& opening : Openings) count += opening.SegmentCount();
  return count;
}

int TOkResult::ShapesOpened() const {
  // A shape's pieces follow one another.
  int count = 0;
  const TCopperItem* last = nullptr;
  for (const TWrittenOpening& opening : Openings) {
    if (!opening.Item.IsShape()) continue;
    if (!last || last->Shape != opening.Item.Shape || last->Net != opening.Item.Net) ++count;
    last = &opening.Item;
  }
  return count;
}

namespace {

// The items the warning listed, left out of the run: marked so that the writers
// and the check pass them by, and put back however the run ends, so that the
// window's retry after "No" or a failure writes every item again.
class TLeftOutItems {
public:
  explicit TLeftOutItems(TProgramState& state) : FState(state) { SetWritable(false); }
  ~TLeftOutItems() { SetWritable(true); }
  TLeftOutItems(const TLeftOutItems&) = delete;
  TLeftOutItems& operator=(const TLeftOutItems&) = delete;

private:
  void SetWritable(bool writable) {
    for (TLineSegment* segment : FState.IncorrectSegments) segment->SetCorrect(writable);
    for (TShapeBase* shape : FState.IncorrectShapes) shape->SetEnabled(writable);
  }

  TProgramState& FState;  // borrowed: the run's state
};

// One "OK": its steps in the order they run, gathering the result as they go.
class TOkRun {
public:
  TOkRun(TProgramState& state, int regionIndex, IUserInterface& ui, const TOkOptions& options,
         const TBeforeSave& beforeSave)
      : FState(state), FRegion(regionIndex), FUi(ui), FOptions(options), FBeforeSave(beforeSave) {}

  TOkResult Run() {
    if (FRegion < riSelectedSegments || FRegion > riSelectedNets) return FResult;
    CheckItems();
    if (AskAboutLeftOut()) {
      try {
        const TLeftOutItems leftOut(FState);
        {
          const TProgressStepScope checking(FState, TProgressStep::Checking);
          MakeOpenings();
          CheckOpeningsCoverCopper();
        }
        if (AskAboutConflicts()) {
          const TProgressStepScope writing(FState, TProgressStep::Writing);
          Save();
        }
      } catch (const std::exception& error) {
        Fail(error);
      }
    }
    FState.IncorrectSegments.clear();
    FState.IncorrectShapes.clear();
    return FResult;
  }

private:
  // Lists the items that cannot take the swell.
  void CheckItems() {
    CheckSegments(FState, FRegion);
    CheckShapes(FState);
  }

  // True to go on, without the listed items.
  bool AskAboutLeftOut() {
    const TWarningRows rows = FillWarningGrids(FState);
    const bool warn = !FState.IncorrectSegments.empty() || !FState.IncorrectShapes.empty();
    if (warn && !FUi.AskToContinue(rows)) {
      FResult.Outcome = TOkOutcome::Declined;
      return false;
    }
    FResult.ExcludedSegments = static_cast<int>(FState.IncorrectSegments.size());
    FResult.ExcludedShapes = static_cast<int>(FState.IncorrectShapes.size());
    FResult.LeftOut = ListLeftOut(FState);
    std::vector<TLeftOut> inner = ListInnerLayerSegments(FState, FRegion);
    FResult.InnerLayerSegments = static_cast<int>(inner.size());
    FResult.LeftOut.insert(FResult.LeftOut.end(), std::make_move_iterator(inner.begin()),
                           std::make_move_iterator(inner.end()));
    return true;
  }

  void MakeOpenings() {
    // The file is not parsed again: the save splices the new elements into
    // its bytes, once it has made sure they are still those read.
    FState.XmlDocument.NewShapes().Clear();
    // The openings of the shapes depend on the board model alone, and offsetting
    // a large polygon takes as long as writing a million segments: both go on
    // at once. (On an exception the future waits for its task before it is dropped.)
    FOpenings = std::async(std::launch::async, [this] { return SplitShapeOpenings(FState); }).share();
    const auto& openings = FOpenings;
    // The new elements are only held in memory until the save, so they are made
    // while the openings are worked out and checked; a "No" drops them again.
    FResult.SegmentShapes = WriteSegmentOpenings(FState, FRegion, &FResult.Openings);
    std::future<TConflictGroups> conflicts;
    if (FOptions.CheckConflicts) {
      conflicts = std::async(std::launch::async, [this, openings] {
        return FindConflictGroups(FState, FRegion, MinWebOf(FState, FOptions), openings.get(),
                                  FOptions.KeepConflictPairs);
      });
    }
    FResult.ShapeOpenings = AppendShapeOpenings(FState, openings.get(), &FResult.Openings);
    LeaveOutShapesAlreadyOpen();
    if (conflicts.valid()) FResult.Conflicts = conflicts.get();
  }

  // An opening that misses its copper would be our fault, not the user's: the
  // run stops before anything is asked or saved.
  void CheckOpeningsCoverCopper() { CheckOpeningsFitCopper(FState, FOpenings.get()); }

  // The new elements that would repeat, as written text, a mask shape the file
  // already holds are left out and counted as already open: running twice with
  // the same choices adds nothing.
  void LeaveOutShapesAlreadyOpen() {
    const std::vector<bool> dropped = FState.MaskShapesInFile.DropFrom(FState.XmlDocument.NewShapes());
    const size_t segmentShapes = static_cast<size_t>(FResult.SegmentShapes);  // they come first
    TWrittenOpenings kept;
    for (size_t i = 0; i < dropped.size(); ++i) {
      if (!dropped[i]) {
        if (i < FResult.Openings.size()) kept.push_back(FResult.Openings[i]);
        continue;
      }
      ++FResult.AlreadyOpen;
      --(i < segmentShapes ? FResult.SegmentShapes : FResult.ShapeOpenings);
    }
    if (!dropped.empty()) FResult.Openings.swap(kept);
  }

  // True to go on. Before anything is saved: "No" goes back to the window, as
  // the warning does.
  bool AskAboutConflicts() {
    if (FResult.Conflicts.Empty() ||
        FUi.AskToWriteConflicts(FResult.Conflicts, {FState.FileUnitsIndex, FState.SwellUnitsIndex}))
      return true;
    FResult.Outcome = TOkOutcome::Declined;
    FState.XmlDocument.NewShapes().Clear();
    FResult.SegmentShapes = FResult.ShapeOpenings = FResult.AlreadyOpen = 0;
    FResult.Openings.clear();
    return false;
  }

  void Save() {
    FResult.Outcome = TOkOutcome::Written;
    if (FBeforeSave && !FBeforeSave(FResult)) {
      FResult.Outcome = TOkOutcome::Declined;
      return;
    }
    if (FOptions.DryRun) return;
    const std::string& path = SavePathOf(FState, FOptions);
    FResult.Saved = FState.XmlDocument.SaveToFile(path);
    if (!FResult.Saved && !FOptions.OutputPath.empty()) {
      FState.XmlDocument.SaveCopyToFile(path);
      FResult.Copied = true;
    }
  }

  void Fail(const std::exception& error) {
    FUi.ShowMessage(error.what());
    FResult = TOkResult{};
    FResult.Outcome = TOkOutcome::Failed;
    // The window stays open: a retry writes every item again.
    FState.XmlDocument.NewShapes().Clear();
  }

  TProgramState& FState;            // borrowed from the front end, as are the rest
  const int FRegion;
  IUserInterface& FUi;
  const TOkOptions& FOptions;
  const TBeforeSave& FBeforeSave;
  TOkResult FResult;
  std::shared_future<TShapeOpenings> FOpenings;
};

}  // namespace

TOkResult RunOk(TProgramState& state, int regionIndex, IUserInterface& ui, const TOkOptions& options,
                const TBeforeSave& beforeSave) {
  return TOkRun(state, regionIndex, ui, options, beforeSave).Run();
}

}  // namespace coppervent
