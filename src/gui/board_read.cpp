#include "board_read.h"

#include <QThread>
#include <vector>

#include "run/run_flow.h"

namespace coppervent {

// What the read says, kept while it runs on its own thread and shown over the
// window once it has ended (a read the user cancelled says nothing).
class TCollectedMessages final : public IUserInterface {
public:
  void ShowMessage(const std::string& text) override { FMessages.push_back(text); }
  // The read asks nothing; were it to, it would get "No".
  bool AskToContinue(const TWarningRows&) override { return false; }
  bool AskToWriteConflicts(const TConflictGroups&, const TShownUnits&, const TOpeningPlan&) override {
    return false;
  }
  void ShowThrough(IUserInterface& ui) {
    for (const std::string& text : FMessages) ui.ShowMessage(text);
    FMessages.clear();
  }

private:
  std::vector<std::string> FMessages;
};

TBoardRead::TBoardRead(QObject* parent) : QObject(parent), FMessages(std::make_unique<TCollectedMessages>()) {}

// A thread still running when it is destroyed would end the program.
TBoardRead::~TBoardRead() { Stop(); }

void TBoardRead::Start(TProgramState& state, std::string firstArgument) {
  FState = &state;
  FThread.reset(QThread::create(
      [this, path = std::move(firstArgument)] { FBoardRead = LoadBoard(*FState, path, *FMessages); }));
  connect(FThread.get(), &QThread::finished, this, &TBoardRead::ThreadFinished);
  FThread->start();
}

// The read stops at its next net, or once the parse it is in has ended; the
// file was only ever read.
void TBoardRead::Stop() {
  if (!FThread) return;
  FState->Progress.Cancel();
  FThread->wait();
  FThread.reset();
}

void TBoardRead::ThreadFinished() {
  if (!FThread) return;  // stopped meanwhile: Stop has waited for the read
  FThread->wait();
  FThread.reset();
  emit Ended(FBoardRead);
}

void TBoardRead::ShowMessagesThrough(IUserInterface& ui) { FMessages->ShowThrough(ui); }

}  // namespace coppervent
