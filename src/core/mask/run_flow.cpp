// The run flow shared by the window and the CLI: load the board once (the one
// parse), then on "OK" check, ask, write and save.
#include "mask/run_flow.h"

#include <exception>
#include <future>
#include <vector>

#include "base/texts.h"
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

namespace {

int WriteRegion(TProgramState& state, int regionIndex) {
  switch (regionIndex) {
    case riSelectedSegments:
      return WriteSelectedSegments(state);
    case riSelectedTraces:
      return WriteSelectedTraces(state);
    default:
      return WriteSelectedNets(state);
  }
}

void SetListedItemsWritable(TProgramState& state, bool writable) {
  for (TLineSegment* segment : state.IncorrectSegments) segment->SetCorrect(writable);
  for (TShapeBase* shape : state.IncorrectShapes) shape->SetEnabled(writable);
}

std::vector<TConflict> CheckOpenings(const TProgramState& state, int regionIndex, const TOkOptions& options,
                                     const TShapeOpenings& openings) {
  const double minWeb =
      options.MinWeb < 0 ? ConvertUnits(uiMm, state.FileUnitsIndex, DefaultMinWebMm) : options.MinWeb;
  return FindConflicts(state, regionIndex, minWeb, openings);
}

// The new elements that would repeat, as written text, a mask shape the file
// already holds are left out and counted as already open: running twice with
// the same choices adds nothing.
void LeaveOutShapesAlreadyOpen(TProgramState& state, TOkResult& result) {
  const std::vector<bool> dropped = state.MaskShapesInFile.DropFrom(state.XmlDocument.NewShapes());
  const size_t segmentShapes = static_cast<size_t>(result.SegmentShapes);  // they come first
  for (size_t i = 0; i < dropped.size(); ++i) {
    if (!dropped[i]) continue;
    ++result.AlreadyOpen;
    --(i < segmentShapes ? result.SegmentShapes : result.ShapeOpenings);
  }
}

}  // namespace

TOkResult RunOk(TProgramState& state, int regionIndex, IUserInterface& ui, const TOkOptions& options) {
  TOkResult result;
  if (regionIndex < riSelectedSegments || regionIndex > riSelectedNets) return result;

  CheckSegments(state, regionIndex);
  CheckShapes(state);
  const TWarningRows rows = FillWarningGrids(state);
  const bool warn = !state.IncorrectSegments.empty() || !state.IncorrectShapes.empty();
  if (warn && !ui.AskToContinue(rows)) {
    result.Outcome = TOkOutcome::Declined;
  } else {
    result.ExcludedSegments = static_cast<int>(state.IncorrectSegments.size());
    result.ExcludedShapes = static_cast<int>(state.IncorrectShapes.size());
    result.LeftOut = ListLeftOut(state);
    SetListedItemsWritable(state, false);
    try {
      // The file is not parsed again: the save splices the new elements into
      // its bytes, once it has made sure they are still those read.
      state.XmlDocument.NewShapes().Clear();
      // The openings of the shapes depend on the board model alone, and offsetting
      // a large polygon takes as long as writing a million segments: both go on
      // at once. (On an exception the future waits for its task before it is dropped.)
      auto openings = std::async(std::launch::async, [&state] { return SplitShapeOpenings(state); }).share();
      // The new elements are only held in memory until the save, so they are made
      // while the openings are worked out and checked; a "No" drops them again.
      result.SegmentShapes = WriteRegion(state, regionIndex);
      std::future<std::vector<TConflict>> conflicts;
      if (options.CheckConflicts) {
        conflicts = std::async(std::launch::async, [&state, regionIndex, &options, openings] {
          return CheckOpenings(state, regionIndex, options, openings.get());
        });
      }
      result.ShapeOpenings = AppendShapeOpenings(state, openings.get());
      LeaveOutShapesAlreadyOpen(state, result);
      // Before anything is saved: "No" goes back to the window, as the warning does.
      if (conflicts.valid()) {
        result.Conflicts = conflicts.get();
        if (!result.Conflicts.empty() && !ui.AskToWriteConflicts(FillConflictRows(state, result.Conflicts)))
          result.Outcome = TOkOutcome::Declined;
      }
      if (result.Outcome == TOkOutcome::Declined) {
        state.XmlDocument.NewShapes().Clear();
        result.SegmentShapes = result.ShapeOpenings = result.AlreadyOpen = 0;
        SetListedItemsWritable(state, true);
      } else {
        if (!options.DryRun) {
          result.Saved =
              state.XmlDocument.SaveToFile(options.OutputPath.empty() ? state.SourceFileName : options.OutputPath);
        }
        result.Outcome = TOkOutcome::Written;
      }
    } catch (const std::exception& error) {
      ui.ShowMessage(error.what());
      result = TOkResult{};
      result.Outcome = TOkOutcome::Failed;
      // The window stays open: a retry writes every item again.
      state.XmlDocument.NewShapes().Clear();
      SetListedItemsWritable(state, true);
    }
    if (options.DryRun) SetListedItemsWritable(state, true);
  }
  state.IncorrectSegments.clear();
  state.IncorrectShapes.clear();
  return result;
}

}  // namespace coppervent
