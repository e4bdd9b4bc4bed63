#pragma once
// How the run talks to the user in the terminal: messages and the lists of the
// two questions on stderr, each question answered by --yes alone. Every line
// that speaks for the program starts with its name; the rows of a list do not.
#include <cstddef>
#include <string>

#include "run/user_interface.h"

namespace coppervent {

class TConsoleUserInterface final : public IUserInterface {
public:
  // The most conflict groups listed, worst first.
  static constexpr size_t MaxConflictLines = 50;

  // quiet: no rows of any list; when the run stops at a question, its totals.
  TConsoleUserInterface(bool yes, bool quiet) : FYes(yes), FQuiet(quiet) {}

  void ShowMessage(const std::string& text) override;
  bool AskToContinue(const TWarningRows& rows) override;
  bool AskToWriteConflicts(const TConflictGroups& groups, const TShownUnits& units,
                           const TOpeningPlan& plan) override;

private:
  bool FYes;
  bool FQuiet;
};

}  // namespace coppervent
