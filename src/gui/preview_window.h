#pragma once
// The preview window: the board's copper and the openings of the current
// choices, drawn as the CLI's --preview draws them, and worked out anew when
// the region or the swell change, one side of the board or both. It writes
// nothing; Esc closes it.
#include <QTimer>
#include <QWidget>
#include <string>

#include "checks/conflict.h"

class QComboBox;
class QLabel;

namespace coppervent {

struct TProgramState;
struct TPreviewScene;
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
  // Shows scene, the run's own (its openings and conflicts), in place of the choices'.
  void ShowScene(TPreviewScene scene);
  // Zooms in on the conflict, with its side alone shown.
  void ShowConflict(const TConflict& conflict);
  // How many times the picture has been worked out.
  int Updates() const { return FUpdates; }
  const TPreviewView& View() const { return *FView; }

protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void Show(TPreviewScene scene, const std::string& fault);

  TProgramState& FState;  // borrowed from the main window
  int FUpdates = 0;
  bool FHeld = false;
  bool FUpdateWaits = false;  // asked for while held
  QTimer FUpdateTimer;
  // Widgets are owned by this window through Qt's parent links.
  QLabel* LabelTitle = nullptr;
  QComboBox* ComboSide = nullptr;  // items in the order of TPreviewSides
  TPreviewView* FView = nullptr;
};

}  // namespace coppervent
