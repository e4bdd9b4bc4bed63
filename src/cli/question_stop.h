#pragma once
// A question the command line does not answer (no --yes) stops the run, but
// only just before the save: up to there it goes on as if answered "Yes", so
// that the preview draws the openings that would be written and the report
// lists everything the run found, the conflicts behind a left-out stop included.
#include "mask/user_interface.h"

namespace coppervent {

enum class TQuestionStopKind { None, LeftOut, Conflicts };

class TQuestionStop final : public IUserInterface {
public:
  // terminal: borrowed; it shows the lists and gives --yes's answer.
  explicit TQuestionStop(IUserInterface& terminal) : FTerminal(terminal) {}

  void ShowMessage(const std::string& text) override { FTerminal.ShowMessage(text); }
  bool AskToContinue(const TWarningRows& rows) override;
  bool AskToWriteConflicts(const TConflictGroups& groups, const TShownUnits& units) override;

  // The first question the terminal declined; None when the run may be saved.
  TQuestionStopKind Stop() const { return FStop; }

private:
  IUserInterface& FTerminal;
  TQuestionStopKind FStop = TQuestionStopKind::None;
};

}  // namespace coppervent
