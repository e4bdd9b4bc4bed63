#include "question_stop.h"

namespace coppervent {

bool TQuestionStop::AskToContinue(const TWarningRows& rows) {
  if (FStop == TQuestionStopKind::None && !FTerminal.AskToContinue(rows)) FStop = TQuestionStopKind::LeftOut;
  return true;
}

// After a stop at the items left out the terminal has said why nothing is
// written; the conflicts go to the report alone.
bool TQuestionStop::AskToWriteConflicts(const TConflictGroups& groups, const TShownUnits& units) {
  if (FStop == TQuestionStopKind::None && !FTerminal.AskToWriteConflicts(groups, units))
    FStop = TQuestionStopKind::Conflicts;
  return true;
}

}  // namespace coppervent
