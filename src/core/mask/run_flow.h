#pragma once
// The run flow: load, OK, cancel.
#include <functional>
#include <string>

#include "mask/exposure.h"
#include "mask/program_state.h"
#include "mask/rows.h"
#include "mask/user_interface.h"
#include "mask/writer.h"

namespace coppervent {

// Loads the file named by the first argument, refuses a file with nothing
// selected and drops the parsed tree. Every fault has been shown through ui when
// it returns false; the file is never written.
bool LoadBoard(TProgramState& state, const std::string& firstArgument, IUserInterface& ui);

// Lets go of the board LoadBoard read: the lists and the copper that borrow
// from the nets and shapes first, then those. The file is not touched.
void UnloadBoard(TProgramState& state);

struct TOkOptions {
  std::string OutputPath;  // empty: replace SourceFileName
  bool DryRun = false;     // check (and ask), write nothing
  // The narrowest strip of mask between openings of different nets, in file
  // units; 0 turns that check off. Negative: DefaultMinWebMm in the file's unit.
  double MinWeb = -1;
  bool CheckConflicts = true;  // false: no check of the openings against other nets at all
  // false: the conflicts are counted in their groups, only each group's worst
  // kept; a board where everything overlaps has millions of pairs.
  bool KeepConflictPairs = true;
};

// The minimum web the run checks the openings against, in file units.
double MinWebOf(const TProgramState& state, const TOkOptions& options);
// The file the run saves the board to.
const std::string& SavePathOf(const TProgramState& state, const TOkOptions& options);

enum class TOkOutcome {
  Written,    // saved (or, for a dry run or with nothing new to add, nothing to save)
  Declined,   // the user answered "No"; nothing written, the window stays
  Failed,     // writing or saving failed (or the file changed since it was read); shown through ui, nothing changed
  NoRegion,   // a region index outside 0..2: nothing to do
};

struct TOkResult {
  TOkOutcome Outcome = TOkOutcome::NoRegion;
  int SegmentShapes = 0;   // Shape elements written for segments
  int ShapeOpenings = 0;   // Shape elements written for the shapes' openings
  int ExcludedSegments = 0;
  int ExcludedShapes = 0;
  int InnerLayerSegments = 0;  // segments of the region on inner copper layers: no mask there, no opening
  TConflictGroups Conflicts;         // what the openings uncover or leave too thin
  // The items listed by the warning and left out, then the inner-layer segments.
  std::vector<TLeftOut> LeftOut;
  TWrittenOpenings Openings;  // one per new element, in their order
  int AlreadyOpen = 0;     // openings left out: the file holds the same mask shape already
  bool Saved = false;      // false: the file was not touched (dry run, or nothing to add)
  bool Copied = false;     // nothing to add, and OutputPath got the file as read

  // The items with an opening among the new elements.
  int SegmentsOpened() const;
  int ShapesOpened() const;
};

// Called once the questions are answered and the openings made, just before the
// board is saved (on a dry run too, where nothing is saved after it), with the
// result as it stands. What it throws fails the run as a failed save does: the
// message is shown and the board is left untouched. false holds the run there:
// nothing is saved, the outcome is Declined, and the rest of the result (the
// openings, the items left out, the conflicts) stays as complete as it was.
using TBeforeSave = std::function<bool(const TOkResult& result)>;

// "OK": check the items, ask about those left out, make the openings, ask about
// conflicts, save (splicing the new elements into the file read, when it still
// holds the bytes read). With an OutputPath and nothing new, the file as read is
// saved there, so that the output always holds the result. Empties the two
// lists at the end; the new elements stay in state.XmlDocument.NewShapes() for
// a preview.
TOkResult RunOk(TProgramState& state, int regionIndex, IUserInterface& ui, const TOkOptions& options = {},
                const TBeforeSave& beforeSave = {});

}  // namespace coppervent
