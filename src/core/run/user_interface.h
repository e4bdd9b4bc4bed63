#pragma once
// The interface the flow talks to the user through, and the rows it shows.
#include <array>
#include <string>
#include <vector>

#include "base/message_sink.h"
#include "checks/conflict.h"
#include "openings/opening_plan.h"
#include "presentation/rows.h"

namespace coppervent {

// How the flow talks to the user: message boxes and the dialog in the window,
// stderr and --yes in the CLI, a recorder in tests.
class IUserInterface : public IMessageSink {
public:
  // The warning question with its two lists; true for "Yes".
  virtual bool AskToContinue(const TWarningRows& rows) = 0;
  // Whether to write openings that uncover other nets' copper or leave too thin
  // a mask web; true for "Yes". Every front end answers it itself: one that
  // went on by default would write conflicts without a word. The plan holds
  // the openings the conflicts were found in, for a picture of them.
  virtual bool AskToWriteConflicts(const TConflictGroups& groups, const TShownUnits& units,
                                   const TOpeningPlan& plan) = 0;
};

}  // namespace coppervent
