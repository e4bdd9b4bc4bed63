#pragma once
// A user interface for tests: records every message and every list it is
// shown, and the order they came in, and answers each question from its queue
// (then with its default).
#include <deque>
#include <string>
#include <vector>

#include "run/program_state.h"
#include "run/user_interface.h"

namespace coppervent::testing {

class TRecordingUi : public IUserInterface {
public:
  // The conflict question is answered "Yes" unless the test asks otherwise:
  // most tests are about what the run writes, not about that question.
  explicit TRecordingUi(bool defaultAnswer = false, bool defaultConflictAnswer = true)
      : DefaultAnswer(defaultAnswer), DefaultConflictAnswer(defaultConflictAnswer) {}

  void ShowMessage(const std::string& text) override {
    Messages.push_back(text);
    Events.push_back("message " + text);
  }
  bool AskToContinue(const TWarningRows& rows) override {
    Rows.push_back(rows);
    Events.push_back("warning");
    return Answer(Answers, DefaultAnswer);
  }
  bool AskToWriteConflicts(const TConflictGroups& groups, const TShownUnits& units, const TOpeningPlan&) override {
    Conflicts.push_back(groups);
    ConflictUnits.push_back(units);
    Events.push_back("conflicts");
    return Answer(ConflictAnswers, DefaultConflictAnswer);
  }
  int Questions() const { return static_cast<int>(Rows.size()); }

  bool DefaultAnswer;
  bool DefaultConflictAnswer;
  std::deque<bool> Answers;          // true: "Yes"
  std::deque<bool> ConflictAnswers;  // likewise
  std::vector<std::string> Messages;
  std::vector<TWarningRows> Rows;
  std::vector<TConflictGroups> Conflicts;
  std::vector<TShownUnits> ConflictUnits;
  // "message <text>", "warning" and "conflicts", as they came: the conflict
  // question must come after the warning and before anything is written.
  std::vector<std::string> Events;

private:
  static bool Answer(std::deque<bool>& answers, bool otherwise) {
    if (answers.empty()) return otherwise;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace coppervent::testing
