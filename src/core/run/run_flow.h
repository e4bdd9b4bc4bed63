#pragma once
// The run flow: load, OK, cancel.
#include <functional>
#include <memory>
#include <string>

#include "checks/exposure.h"
#include "run/program_state.h"
#include "presentation/rows.h"
#include "run/user_interface.h"
#include "openings/opening_plan.h"

namespace coppervent {

// Loads the file named by the first argument, refuses a file with nothing
// selected and drops the parsed tree. Every fault has been shown through ui when
// it returns false; the file is never written.
bool LoadBoard(TProgramState& state, const std::string& firstArgument, IUserInterface& ui);

// Lets go of the board LoadBoard read: the lists and the copper that borrow
// from the nets and shapes first, then those. The file is not touched.
void UnloadBoard(TProgramState& state);

struct TRunOptions {
  std::string OutputPath;  // empty: replace SourceFileName
  bool DryRun = false;     // check (and ask), write nothing
  bool CheckConflicts = true;  // false: no check of the openings against other nets at all
  // Beside the groups, the pairs themselves: kept for a dialog that shows
  // them, spooled for a report that lists them, or only counted in their
  // groups (each group's worst kept); a board where everything overlaps has
  // millions of pairs.
  TConflictPairs ConflictPairs = TConflictPairs::Kept;
  // A "No" stops the run just before the save instead of at its question: the
  // plan is made and checked as after "Yes", so that the result (and what the
  // before-save call makes of it) is complete, and nothing is saved. A front
  // end that cannot ask again, such as the command line, stops so.
  bool StopBeforeSave = false;
};

// The minimum web the run checks the openings against, in file units.
double MinWebOf(const TProgramState& state);
// The file the run saves the board to.
const std::string& SavePathOf(const TProgramState& state, const TRunOptions& options);

enum class TRunOutcome {
  Done,               // saved; or, for a dry run or with nothing new to add, nothing to save
  Declined,           // the user answered "No"; nothing written, the window stays
  StoppedAtQuestion,  // a "No" with StopBeforeSave: everything worked out, nothing written
  Failed,     // writing or saving failed (or the file changed since it was read); shown through ui, nothing changed
  NoRegion,   // a region index outside 0..2: nothing to do
};

// The questions a run may ask.
enum class TQuestion { None, LeftOut, Conflicts };

struct TRunResult {
  TRunOutcome Outcome = TRunOutcome::NoRegion;
  TQuestion StoppedAt = TQuestion::None;  // the first question answered "No"
  int ExcludedSegments = 0;
  int ExcludedShapes = 0;
  int InnerLayerSegments = 0;  // segments of the region on inner copper layers: no mask there, no opening
  TConflictGroups Conflicts;         // what the openings uncover or leave too thin
  // The items listed by the warning and left out, then the inner-layer segments.
  std::vector<TLeftOut> LeftOut;
  // The openings: what was (or, at a stop, would have been) written. Null when
  // none were made, or the run was declined or failed.
  std::shared_ptr<const TOpeningPlan> Plan;
  bool Saved = false;      // false: the file was not touched (dry run, or nothing to add)
  bool Copied = false;     // nothing to add, and OutputPath got the file as read

  // The elements the plan adds: for segments, for shapes' openings; and those
  // left out because the file holds them already.
  int SegmentElements() const { return Plan ? Plan->SegmentElements() : 0; }
  int ShapeElements() const { return Plan ? Plan->ShapeElements() : 0; }
  int Elements() const { return SegmentElements() + ShapeElements(); }
  int AlreadyOpen() const { return Plan ? Plan->InFileCount() : 0; }
  // The file's mask shapes of earlier runs the save removes.
  int Replaced() const { return Plan ? static_cast<int>(Plan->Removed.size()) : 0; }
  // The items with an opening among the elements added.
  int SegmentsOpened() const { return Plan ? Plan->SegmentsOpened() : 0; }
  int ShapesOpened() const { return Plan ? Plan->ShapesOpened() : 0; }
};

// Called once the questions are answered and the openings made, just before the
// board is saved (on a dry run and at a stop too, where nothing is saved after
// it), with the result as it stands. What it throws fails the run as a failed
// save does: the message is shown and the board is left untouched. false holds
// the run there: nothing is saved, the outcome is Declined, and the rest of the
// result (the openings, the items left out, the conflicts) stays as complete as it was.
using TBeforeSave = std::function<bool(const TRunResult& result)>;

// The job: check the items, ask about those left out, make the plan of the
// openings, check it against the copper and the other nets and ask about
// conflicts, save (splicing the new elements into the file read, when it
// still holds the bytes read). With an OutputPath and nothing new, the file as
// read is saved there, so that the output always holds the result.
// The choices are state.Choices.
TRunResult RunMaskJob(TProgramState& state, IUserInterface& ui, const TRunOptions& options = {},
                      const TBeforeSave& beforeSave = {});

}  // namespace coppervent
