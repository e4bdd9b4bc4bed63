// The run flow shared by the window and the CLI: load the board once (the one
// parse), then on "OK" check, ask, write and save.
#include "mask/run_flow.h"

#include <exception>
#include <future>
#include <vector>

#include "base/texts.h"
#include "mask/coverage_check.h"
#include "mask/reader.h"
#include "mask/swell_check.h"
#include "mask/writer.h"

namespace coppervent {

bool LoadBoard(TProgramState& state, const std::string& firstArgument, IUserInterface& ui) {
  state.HasSelection = false;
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
        MakeOpenings();
        CheckOpeningsCoverCopper();
        if (AskAboutConflicts()) Save();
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
    FResult.SegmentShapes = WriteSegmentOpenings(FState, FRegion);
    std::future<std::vector<TConflict>> conflicts;
    if (FOptions.CheckConflicts) {
      conflicts = std::async(std::launch::async, [this, openings] {
        return FindConflicts(FState, FRegion, MinWebOf(FState, FOptions), openings.get());
      });
    }
    FResult.ShapeOpenings = AppendShapeOpenings(FState, openings.get());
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
    for (size_t i = 0; i < dropped.size(); ++i) {
      if (!dropped[i]) continue;
      ++FResult.AlreadyOpen;
      --(i < segmentShapes ? FResult.SegmentShapes : FResult.ShapeOpenings);
    }
  }

  // True to go on. Before anything is saved: "No" goes back to the window, as
  // the warning does.
  bool AskAboutConflicts() {
    if (FResult.Conflicts.empty() || FUi.AskToWriteConflicts(FillConflictRows(FState, FResult.Conflicts)))
      return true;
    FResult.Outcome = TOkOutcome::Declined;
    FState.XmlDocument.NewShapes().Clear();
    FResult.SegmentShapes = FResult.ShapeOpenings = FResult.AlreadyOpen = 0;
    return false;
  }

  void Save() {
    FResult.Outcome = TOkOutcome::Written;
    if (FBeforeSave) FBeforeSave(FResult);
    if (!FOptions.DryRun) FResult.Saved = FState.XmlDocument.SaveToFile(SavePathOf(FState, FOptions));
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
