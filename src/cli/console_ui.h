#pragma once
// How the run talks to the user in the terminal: messages and the lists of the
// two questions on stderr, each question answered by --yes alone.
#include <string>

#include "mask/user_interface.h"

namespace coppervent {

class TConsoleUserInterface final : public IUserInterface {
public:
  explicit TConsoleUserInterface(bool yes) : FYes(yes) {}

  void ShowMessage(const std::string& text) override;
  bool AskToContinue(const TWarningRows& rows) override;
  bool AskToWriteConflicts(const TConflictRows& rows) override;

private:
  bool FYes;
};

}  // namespace coppervent
