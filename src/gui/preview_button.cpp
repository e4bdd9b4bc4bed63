/*
 * Opens a single preview window on demand and keeps it in step with the choices in the main
 * window. The first click, or the first conflict to be shown, makes the window, and later calls
 * reuse it; until then holding and closing do nothing. A changed choice is passed on only while
 * the preview is visible and the main window waits.
 */
#include "preview_button.h"

#include <QComboBox>
#include <QLineEdit>

#include "base/texts.h"
#include "form_look.h"
#include "presentation/preview_scene.h"
#include "preview_window.h"
#include "replace_earlier_box.h"
#include "solder_mask_group.h"

namespace coppervent {

TPreviewButton::TPreviewButton(TProgramState& state, const TSolderMaskGroup& choices, std::function<bool()> waiting,
                               QWidget* window)
    : QPushButton(window), FState(state), FChoices(choices), FWaiting(std::move(waiting)) {
  setObjectName(QStringLiteral("BtnPreview"));
  setText(ToQString(texts::ButtonPreview));
  setEnabled(false);
  connect(this, &QPushButton::clicked, this, &TPreviewButton::Click);
  // Connected after the handlers that keep MaskSwell, so the preview sees the new swell.
  connect(&choices.Region(), &QComboBox::currentIndexChanged, this, &TPreviewButton::ChoicesChange);
  connect(&choices.Swell(), &QLineEdit::textChanged, this, &TPreviewButton::ChoicesChange);
  connect(&choices.ReplaceEarlier(), &QCheckBox::toggled, this, &TPreviewButton::ChoicesChange);
}

void TPreviewButton::Hold(bool held) {
  if (FFormPreview) FFormPreview->Hold(held);
}

void TPreviewButton::ClosePreview() {
  if (FFormPreview) FFormPreview->close();
}

void TPreviewButton::Click() {
  if (!FWaiting()) return;
  if (!FFormPreview) FFormPreview = new TFormPreview(FState, parentWidget());
  FFormPreview->show();
  FFormPreview->raise();
  FFormPreview->activateWindow();
  // Needed on every click: changes made while the preview was hidden were skipped by
  // ChoicesChange.
  FFormPreview->ShowChoices();
}

TFormPreview* TPreviewButton::Preview() const { return FFormPreview; }

void TPreviewButton::ShowConflict(const TConflict& conflict, const std::function<TPreviewScene()>& runScene) {
  if (!FFormPreview) FFormPreview = new TFormPreview(FState, parentWidget());
  // A preview already on screen keeps its scene, so runScene is called only for a hidden one, and
  // before the conflict is looked up in it.
  if (!FFormPreview->isVisible()) {
    FFormPreview->show();
    FFormPreview->ShowScene(runScene());
  }
  FFormPreview->raise();
  FFormPreview->ShowConflict(conflict);
}

void TPreviewButton::ChoicesChange() {
  if (FWaiting() && FFormPreview && FFormPreview->isVisible())
    FFormPreview->ShowChoices();
}

}  // namespace coppervent
