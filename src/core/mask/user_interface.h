#pragma once
// The interface the flow talks to the user through, and the rows it shows.
#include <array>
#include <string>
#include <vector>

#include "mask/conflict.h"

namespace coppervent {

// The rows of the two warning grids, as display text in the swell's unit.
struct TWarningRows {
  // Net, Trace "#n", Segment "#n", Width, Mask (WarningSegmentColumns in rows.h)
  std::vector<std::array<std::string, 5>> Segments;
  // Shape, Copper Layer, Net (WarningShapeColumns)
  std::vector<std::array<std::string, 3>> Shapes;
};

// The units lengths are shown in: the file's, and the swell's as chosen.
struct TShownUnits {
  int File = 2;   // uiMm
  int Shown = 2;
};

// How the flow talks to the user: message boxes and the dialog in the window,
// stderr and --yes in the CLI, a recorder in tests.
class IUserInterface {
public:
  virtual ~IUserInterface() = default;
  virtual void ShowMessage(const std::string& text) = 0;
  // The warning question with its two lists; true for "Yes".
  virtual bool AskToContinue(const TWarningRows& rows) = 0;
  // Whether to write openings that uncover other nets' copper or leave too thin
  // a mask web; true for "Yes". Every front end answers it itself: one that
  // went on by default would write conflicts without a word.
  virtual bool AskToWriteConflicts(const TConflictGroups& groups, const TShownUnits& units) = 0;
};

}  // namespace coppervent
