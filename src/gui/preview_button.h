#pragma once
// "Preview" in the main window's button row, and the preview window it opens:
// the window follows the region and the swell from then on.
#include <QPointer>
#include <QPushButton>
#include <functional>

namespace coppervent {

struct TConflict;
struct TPreviewScene;
struct TProgramState;
class TFormPreview;
class TSolderMaskGroup;

class TPreviewButton final : public QPushButton {
  Q_OBJECT
public:
  // state and choices are borrowed from window, the button's parent, which owns
  // the preview window too; waiting tells whether window shows a board and waits.
  TPreviewButton(TProgramState& state, const TSolderMaskGroup& choices, std::function<bool()> waiting,
                 QWidget* window);

  // "OK" works on the same board: the preview waits until the run is over.
  void Hold(bool held);
  // The preview borrows the board too: closed before the board goes away.
  void ClosePreview();
  // Takes the preview window to the conflict; a window not open is opened on
  // the scene runScene makes (while "OK" runs it cannot work one out itself).
  void ShowConflict(const TConflict& conflict, const std::function<TPreviewScene()>& runScene);
  // The preview window, once opened.
  TFormPreview* Preview() const;

private:
  void Click();
  void ChoicesChange();

  TProgramState& FState;
  const TSolderMaskGroup& FChoices;
  std::function<bool()> FWaiting;
  QPointer<TFormPreview> FFormPreview;  // owned through Qt's parent link; made on the first click
};

}  // namespace coppervent
