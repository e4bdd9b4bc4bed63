#include "preview_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWindow>
#include <array>
#include <cmath>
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
  auto* sideLabel = new QLabel(ToQString(texts::PreviewSideLabel), this);
  ComboSide = new QComboBox(this);
  ComboSide->setObjectName(QStringLiteral("ComboPreviewSide"));
  ComboSide->addItems(ToQStrings(std::array{texts::PreviewSideBoth, texts::PreviewSideTop, texts::PreviewSideBottom}));
  sideLabel->setBuddy(ComboSide);
  connect(ComboSide, &QComboBox::currentIndexChanged, this,
          [this](int index) { FView->SetSides(static_cast<TPreviewSides>(index)); });

  auto* top = new QHBoxLayout;
  top->addWidget(LabelTitle, 1);
  top->addWidget(sideLabel);
  top->addWidget(ComboSide);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(top);
  layout->addWidget(FView, 1);
  layout->addWidget(hint);

  FUpdateTimer.setSingleShot(true);
  FUpdateTimer.setInterval(SettleMilliseconds);
  connect(&FUpdateTimer, &QTimer::timeout, this, &TFormPreview::UpdateNow);
}

// The old picture says at once that a new one is on its way.
void TFormPreview::ShowChoices() {
  FView->SetBusy();
  FUpdateTimer.start();
}

void TFormPreview::Hold(bool held) {
  FHeld = held;
  if (!held && FUpdateWaits && isVisible()) FUpdateTimer.start();
}

void TFormPreview::UpdateNow() {
  FUpdateTimer.stop();
  FUpdateWaits = FHeld;
  if (FHeld) return;
  // The run is worked out on this thread: the sign goes up before it starts.
  FView->SetBusy();
  FView->repaint();
  std::string fault;
  TPreviewScene scene = PreviewChoices(FState, fault);
  Show(std::move(scene), fault);
  ++FUpdates;
}

// The scene under its title: the file, the swell, and the fault of the run if any.
void TFormPreview::Show(TPreviewScene scene, const std::string& fault) {
  const std::string name = std::filesystem::path(scene.FileName).filename().string();
  QString title = ToQString(
      texts::Format(texts::PreviewTitle, {name, FloatToDisplayText(scene.Swell), UnitName(scene.UnitsIndex)}));
  if (!fault.empty()) title += QStringLiteral("\n") + ToQString(fault);
  LabelTitle->setText(title);
  FView->SetScene(std::move(scene));
}

void TFormPreview::ShowScene(TPreviewScene scene) {
  FUpdateTimer.stop();
  Show(std::move(scene), {});
}

// On the conflict's side alone: the other side's copper over it would hide what it is about.
void TFormPreview::ShowConflict(const TConflict& c) {
  if (c.Side == smlTop || c.Side == smlBottom)
    ComboSide->setCurrentIndex(static_cast<int>(c.Side == smlTop ? TPreviewSides::Top : TPreviewSides::Bottom));
  const TDPoint centre{(c.At.x + c.OtherAt.x) / 2, (c.At.y + c.OtherAt.y) / 2};
  FView->CentreOn(centre, std::hypot(c.At.x - c.OtherAt.x, c.At.y - c.OtherAt.y) / 2);
}

// A window of its own, not one that belongs to the main window: the conflict
// question, modal to the main window, leaves it free to zoom and move.
void TFormPreview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (QWindow* window = windowHandle()) window->setTransientParent(nullptr);
}

void TFormPreview::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
    close();
  else
    QWidget::keyPressEvent(event);
}

void TFormPreview::closeEvent(QCloseEvent* event) {
  // Nothing is worked out for a window no one sees, nor for a board let go.
  FUpdateTimer.stop();
  event->accept();
}

}  // namespace coppervent
