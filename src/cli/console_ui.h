#pragma once
// How the run talks to the user in the terminal: messages and the lists of the
// two questions on stderr, each question answered by --yes alone. Every line
// that speaks for the program starts with its name; the rows of a list do not.
#include <string>

#include "mask/user_interface.h"

namespace coppervent {

class TConsoleUserInterface final : public IUserInterface {
public:
  // quiet: no rows of the list of items left out; when the run stops there, their totals.
  explicit TConsoleUserInterface(bool yes, bool quiet = false) : FYes(yes), FQuiet(quiet) {}

  void ShowMessage(const std::string& text) override;
  bool AskToContinue(const TWarningRows& rows) override;
  bool AskToWriteConflicts(const TConflictRows& rows) override;

private:
  bool FYes;
  bool FQuiet;
};

}  // namespace coppervent
