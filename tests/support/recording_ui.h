#pragma once
// A user interface for tests: records every message and every warning it is
// shown, and answers the warning question from a queue (then with a default).
#include <deque>
#include <string>
#include <vector>

#include "mask/program_state.h"

namespace coppervent::testing {

class TRecordingUi : public IUserInterface {
public:
  explicit TRecordingUi(bool defaultAnswer = false) : DefaultAnswer(defaultAnswer) {}

  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  bool AskToContinue(const TWarningRows& rows) override {
    Rows.push_back(rows);
    if (Answers.empty()) return DefaultAnswer;
    const bool answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  int Questions() const { return static_cast<int>(Rows.size()); }

  bool DefaultAnswer;
  std::deque<bool> Answers;  // true: "Yes"
  std::vector<std::string> Messages;
  std::vector<TWarningRows> Rows;
};

}  // namespace coppervent::testing
