/*
 * Shows the board for the current choices under a title that also carries a fault's text. A
 * request only restarts a single-shot timer; when that runs out, UpdateNow builds a scene from the
 * shared program state and hands it to the view. An update that falls due while the window is held
 * is put off until Hold(false) starts the timer again.
 */
#include "preview_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <filesystem>

#include "base/number_text.h"
#include "base/texts.h"
#include "base/units.h"
#include "form_look.h"
#include "presentation/preview_scene.h"
#include "run/run_preview.h"
#include "preview_view.h"

namespace coppervent {

namespace {

// Typing "0,05" changes the swell three times: the openings are worked out
// once the typing pauses.
constexpr int SettleMilliseconds = 150;

}  // namespace

TFormPreview::TFormPreview(TProgramState& state, QWidget* parent) : QWidget(parent, Qt::Window), FState(state) {
  setObjectName(QStringLiteral("FormPreview"));
  setWindowTitle(ToQString(texts::PreviewCaption));
  setFont(FormFont());
  setWindowIcon(AppIcon());
  resize(900, 700);

  LabelTitle = new QLabel(this);
  LabelTitle->setObjectName(QStringLiteral("LabelPreviewTitle"));
  LabelTitle->setTextFormat(Qt::PlainText);  // it quotes the file's name
  auto* hint = new QLabel(ToQString(texts::PreviewHint), this);
  hint->setObjectName(QStringLiteral("LabelPreviewHint"));
  FView = new TPreviewView(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(LabelTitle);
  layout->addWidget(FView, 1);
  layout->addWidget(hint);

  FUpdateTimer.setSingleShot(true);
  FUpdateTimer.setInterval(SettleMilliseconds);
  connect(&FUpdateTimer, &QTimer::timeout, this, &TFormPreview::UpdateNow);
}

// Starting a running timer begins its wait anew: changes at 0, 100 and 200 ms give one update, at
// about 350 ms.
void TFormPreview::ShowChoices() { FUpdateTimer.start(); }

void TFormPreview::Hold(bool held) {
  FHeld = held;
  if (!held && FUpdateWaits && isVisible()) FUpdateTimer.start();
}

void TFormPreview::UpdateNow() {
  FUpdateTimer.stop();
  // Set on both paths: a held update is noted for Hold(false), and one that goes ahead clears the
  // earlier note.
  FUpdateWaits = FHeld;
  if (FHeld) return;
  std::string fault;
  TPreviewScene scene = PreviewChoices(FState, fault);
  const std::string name = std::filesystem::path(scene.FileName).filename().string();
  QString title = ToQString(
      texts::Format(texts::PreviewTitle, {name, FloatToDisplayText(scene.Swell), UnitName(scene.UnitsIndex)}));
  if (!fault.empty()) title += QStringLiteral("\n") + ToQString(fault);
  LabelTitle->setText(title);
  // Moved only now, since the title above still reads the scene's name, swell and unit.
  FView->SetScene(std::move(scene));
  ++FUpdates;
}

void TFormPreview::closeEvent(QCloseEvent* event) {
  // Nothing is worked out for a window no one sees, nor for a board let go.
  FUpdateTimer.stop();
  event->accept();
}

}  // namespace coppervent
