#pragma once
// The run flow: load, OK, cancel.
#include <string>

#include "mask/exposure.h"
#include "mask/program_state.h"
#include "mask/rows.h"
#include "mask/user_interface.h"

namespace coppervent {

// Loads the file named by the first argument, refuses a file with nothing
// selected and drops the parsed tree. Every fault has been shown through ui when
// it returns false; the file is never written.
bool LoadBoard(TProgramState& state, const std::string& firstArgument, IUserInterface& ui);

struct TOkOptions {
  std::string OutputPath;  // empty: replace SourceFileName
  bool DryRun = false;     // check (and ask), write nothing
  // The narrowest strip of mask between openings of different nets, in file
  // units; 0 turns that check off. Negative: DefaultMinWebMm in the file's unit.
  double MinWeb = -1;
  bool CheckConflicts = true;  // false: no check of the openings against other nets at all
};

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
  std::vector<TConflict> Conflicts;  // what the openings uncover or leave too thin
  std::vector<TLeftOut> LeftOut;     // the items listed by the warning and left out
  int AlreadyOpen = 0;     // openings left out: the file holds the same mask shape already
  bool Saved = false;      // false: the file was not touched (dry run, or nothing to add)
};

// "OK": check, ask, mark, write, save (splicing the new elements into the file
// read, when it still holds the bytes read). Empties the two lists at the end;
// the new elements stay in state.XmlDocument.NewShapes() for a preview.
TOkResult RunOk(TProgramState& state, int regionIndex, IUserInterface& ui, const TOkOptions& options = {});

}  // namespace coppervent
