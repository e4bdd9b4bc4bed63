#pragma once
// The board's read on a thread of its own: the window meanwhile repaints,
// moves, and takes a close, which stops the read.
#include <QObject>
#include <memory>
#include <string>

class QThread;

namespace coppervent {

struct TProgramState;
class IUserInterface;
class TCollectedMessages;

class TBoardRead final : public QObject {
  Q_OBJECT
public:
  explicit TBoardRead(QObject* parent = nullptr);
  ~TBoardRead() override;

  // Reads the board at firstArgument into state, which must outlive the read.
  // Ended follows on this object's thread once the read is over.
  void Start(TProgramState& state, std::string firstArgument);
  // Stops a read that still runs and waits for it; Ended then never comes.
  void Stop();
  bool Running() const { return FThread != nullptr; }
  // What the read said, shown once it has ended (a stopped read says nothing).
  void ShowMessagesThrough(IUserInterface& ui);

signals:
  // boardRead: the board was read and can be shown.
  void Ended(bool boardRead);

private:
  void ThreadFinished();

  TProgramState* FState = nullptr;
  std::unique_ptr<QThread> FThread;
  std::unique_ptr<TCollectedMessages> FMessages;
  bool FBoardRead = false;
};

}  // namespace coppervent
