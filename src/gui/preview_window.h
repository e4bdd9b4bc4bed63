#pragma once
// The preview window: the board's copper and the openings of the current
// choices, drawn as the CLI's --preview draws them, and worked out anew when
// the region or the swell change. It writes nothing.
#include <QTimer>
#include <QWidget>
#include <string>

class QLabel;

namespace coppervent {

struct TProgramState;
class TPreviewView;

class TFormPreview final : public QWidget {
  Q_OBJECT
public:
  // state is borrowed from the main window, which owns this window and closes
  // it before it lets go of the board.
  TFormPreview(TProgramState& state, QWidget* parent);

  // Works out the openings of region with the state's swell once the choices
  // have stopped changing for a moment.
  void ShowChoices();
  // The same at once; while held, once the hold ends.
  void UpdateNow();
  // While "OK" runs, the state is the run's own, also while its questions wait
  // for the user: no preview may be worked out on it until the run has ended.
  void Hold(bool held);
  // How many times the picture has been worked out.
  int Updates() const { return FUpdates; }
  const TPreviewView& View() const { return *FView; }

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  TProgramState& FState;  // borrowed from the main window
  int FUpdates = 0;
  bool FHeld = false;
  bool FUpdateWaits = false;  // asked for while held
  QTimer FUpdateTimer;
  // Widgets are owned by this window through Qt's parent links.
  QLabel* LabelTitle = nullptr;
  TPreviewView* FView = nullptr;
};

}  // namespace coppervent
